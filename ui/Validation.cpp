#include "ui/Validation.h"

#include "ui/MessageBox.h"

#include <limits>

namespace Kordex::ui {

namespace {
constexpr const char* reportHeader = "The following errors found in your input:\n\n";

bool isWhiteSpace(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}
}  // namespace

ValidationReport::ValidationReport() : text_(QString::fromLatin1(reportHeader)) {}

void ValidationReport::check(bool fails, const char* message)
{
    if (!fails)
        return;
    text_.append(QString::fromUtf8(message));
    hasErrors_ = true;
}

ValidationReport::Chain& ValidationReport::Chain::check(bool fails, const char* message)
{
    if (!failed_ && fails) {
        report_.check(true, message);
        failed_ = true;
    }
    return *this;
}

bool ValidationReport::Show() const
{
    if (hasErrors_)
        MessageBox::Show(text_, QStringLiteral("Errors Found in the Input"), MessageBoxButtons::OK,
                         MessageBoxIcon::Warning);
    return hasErrors_;
}

std::optional<qint32> parseInt32(QStringView text)
{
    qsizetype i = 0;
    const qsizetype end = text.size();
    while (i < end && isWhiteSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype digitsStart = i;
    // Accumulated as a negative number, whose range includes -2147483648.
    constexpr qint64 lowest = std::numeric_limits<qint32>::min();
    qint64 value = 0;
    while (i < end && text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10 - (text[i].unicode() - u'0');
        if (value < lowest)
            return std::nullopt;
        ++i;
    }
    if (i == digitsStart)
        return std::nullopt;
    while (i < end && isWhiteSpace(text[i]))
        ++i;
    if (i != end)
        return std::nullopt;
    if (!negative) {
        value = -value;
        if (value > std::numeric_limits<qint32>::max())
            return std::nullopt;
    }
    return qint32(value);
}

bool confirmed(const QString& text, const QString& caption)
{
    return MessageBox::Show(text, caption, MessageBoxButtons::YesNo, MessageBoxIcon::Question) ==
           DialogResult::Yes;
}

}  // namespace Kordex::ui
