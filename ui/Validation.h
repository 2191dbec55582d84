#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace Kordex::ui {

// The report a dialog's InputValidation builds: the header, then one line per
// failed rule in evaluation order. A failure never stops the evaluation.
class ValidationReport {
public:
    // Rules that test one field in sequence: the first failure appends its
    // message and the rest of the chain is passed over.
    class Chain {
    public:
        Chain& check(bool fails, const char* message);

    private:
        friend class ValidationReport;
        explicit Chain(ValidationReport& report) : report_(report) {}
        ValidationReport& report_;
        bool failed_ = false;
    };

    ValidationReport();

    void check(bool fails, const char* message);
    Chain chain() { return Chain(*this); }

    bool hasErrors() const { return hasErrors_; }
    QString text() const { return text_; }
    // Shows the report when a rule failed ("Errors Found in the Input", OK,
    // Warning) and returns the error flag.
    bool Show() const;

private:
    QString text_;
    bool hasErrors_ = false;
};

// The "legitimate number" test: optional white space (space, tab to carriage
// return), at most one sign, one or more digits 0-9, optional white space, and
// a value in the signed 32-bit range. Independent of locale.
std::optional<qint32> parseInt32(QStringView text);
inline bool isLegitimateNumber(QStringView text) { return parseInt32(text).has_value(); }

// The confirmation question of a dialog (YesNo, Question); true on Yes.
bool confirmed(const QString& text, const QString& caption);

}  // namespace Kordex::ui
