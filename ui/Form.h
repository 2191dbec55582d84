#pragma once

#include "ui/Accessibility.h"
#include "ui/Props.h"

#include <QWidget>

#include <memory>
#include <vector>

class QEventLoop;
class QTimer;
class QScrollArea;

namespace Kordex::ui {

class FrameWatch;
class Panel;

enum class DialogResult { None, OK, Cancel, Yes, No };
enum class StartPosition { WindowsDefaultLocation, CenterScreen };
enum class FormBorderStyle { Sizable, Fixed3D, FixedDialog };
enum class FormWindowState { Normal, Maximized };

// The base of every window. A form is built once by its constructor, raises
// Load once before it is first displayed, and is shown modally (ShowDialog)
// or modelessly (Show). Enter and Escape have no form-wide meaning.
class FormBase : public QWidget {
    Q_OBJECT
public:
    ~FormBase() override;

    // Modal display, owned by owner or, without one, by the active window.
    // Returns the verdict: the DialogResult set before closing, or Cancel.
    DialogResult ShowDialog(QWidget* owner = nullptr);
    // Modeless display without owner; Load has run when it returns. A form
    // that closes itself in its Load is never shown.
    void Show();
    void Close();
    void setDialogResult(DialogResult result) { dialogResult_ = result; }
    DialogResult dialogResult() const { return dialogResult_; }
    // Sets the verdict, then closes: the end of a confirm or cancel step.
    void CloseWith(DialogResult result);

    // The help text of control in the form's current state: what its hover
    // handler writes into the status line, and what describes the control to
    // assistive technology. Null for a control the form has no help for.
    virtual QString helpFor(const QObject& /*control*/) const { return {}; }

signals:
    void Closed();

protected:
    struct FormSettings {
        const char* name = "";
        QString text;
        Extent clientSize;
        StartPosition startPosition = StartPosition::WindowsDefaultLocation;
        FormBorderStyle formBorderStyle = FormBorderStyle::Sizable;
        bool maximizeBox = true;
        FormWindowState windowState = FormWindowState::Normal;
        bool showInTaskbar = true;
        bool autoScroll = false;
    };

    FormBase();

    // Where the form's own controls go: the form, or the scrolled area of an
    // AutoScroll form.
    QWidget* clientArea() const;
    // Places a newly built control: parent, stacking behind its earlier
    // siblings, anchor and tab order.
    void place(QWidget* control, const Props& props);
    // The form's own settings, then the end of building: focus order and the
    // design size that anchors measure against.
    void applySettings(const FormSettings& settings);

    virtual void raiseLoad() = 0;

    // Non-visual components (timers) live here and go with the form.
    QObject components;

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Placement {
        QWidget* control;
        QWidget* parent;
        Point location;
        Anchor anchor;
        int tab;
        const char* caption;
        const char* captionPart;
    };

    bool loadOnce();
    void fitIntoWorkArea();
    void prepareFirstShow();
    void showWindow();
    void centreOnScreen();
    void centreOverOwner();
    bool frameCentredOnServer() const;
    // Where the rows of a scrolled form go in a viewport of a given size, and
    // the extent they reach.
    struct ScrolledArrangement {
        std::vector<const Placement*> rows;
        std::vector<QPoint> places;
        QSize extent;
    };

    void enableAutoScroll();
    static QPoint anchoredShift(const Placement& placement, QSize change);
    void applyAnchors();
    ScrolledArrangement arrangeScrolled(QSize viewport) const;
    void applyFixedBorder();
    void noteSizeByTiler();
    bool keepsDesignSize() const;
    QSize restoredSize() const;
    void askForDesignSize();
    void takeBackSize();
    void awaitDragEnd(QSize before);
    bool shrunkPastFitting(QSize fitted) const;
    QSize workAreaRoom() const;
    bool takesFocus(const QWidget* control) const;
    void appendFocusChain(QWidget* parent, std::vector<QWidget*>& chain) const;
    void nameByCaptions();

    std::vector<Placement> placements_;
    FormSettings settings_;
    QScrollArea* scroll_ = nullptr;
    QWidget* client_ = nullptr;
    QEventLoop* modalLoop_ = nullptr;
    std::unique_ptr<FrameWatch> frameWatch_;
    QTimer* dragEnd_ = nullptr;
    DialogResult dialogResult_ = DialogResult::None;
    bool loaded_ = false;
    bool closed_ = false;
    bool centresFrameOnMapping_ = false;
    // The window manager tiles the window: its size is the manager's alone.
    bool sizedByTiler_ = false;
};

// Shows a form modelessly without owner and discards it once it is closed:
// the opener keeps no reference.
void showModeless(std::unique_ptr<FormBase> form);

// The events a row wires, each to a handler of the form (or of the object
// the row's events belong to). Hover handlers receive the sender; a control
// whose hover is wired is described by the helpFor text of the same object.
template <class Target>
struct Events {
    void (Target::*Click)() = nullptr;
    void (Target::*CheckedChanged)() = nullptr;
    void (Target::*SelectedIndexChanged)() = nullptr;
    void (Target::*Leave)() = nullptr;
    void (Target::*MouseHover)(QObject* sender) = nullptr;
    void (Target::*MouseLeave)() = nullptr;
};

// Connects the events of a row to their handlers on target.
template <class Kind, class Target>
void wire(Kind* control, Target* target, const Events<Target>& on)
{
    const auto connectPlain = [&](auto signal, void (Target::*handler)()) {
        if (handler)
            QObject::connect(control, signal, control, [target, handler] { (target->*handler)(); });
    };
    if constexpr (requires { &Kind::Click; })
        connectPlain(&Kind::Click, on.Click);
    if constexpr (requires { &Kind::CheckedChanged; })
        connectPlain(&Kind::CheckedChanged, on.CheckedChanged);
    if constexpr (requires { &Kind::SelectedIndexChanged; })
        connectPlain(&Kind::SelectedIndexChanged, on.SelectedIndexChanged);
    if constexpr (requires { &Kind::Leave; })
        connectPlain(&Kind::Leave, on.Leave);
    if constexpr (requires { &Kind::MouseLeave; })
        connectPlain(&Kind::MouseLeave, on.MouseLeave);
    if constexpr (requires { &Kind::MouseHover; }) {
        if (on.MouseHover) {
            QObject::connect(control, &Kind::MouseHover, control,
                             [target, control, handler = on.MouseHover] { (target->*handler)(control); });
            Accessibility::describeBy(*control, [target, control] { return target->helpFor(*control); });
        }
    }
}

// A window class Self builds itself in InitializeComponent: one add() per row
// of its control table, in row order, then configure() with its form settings.
template <class Self>
class Form : public FormBase {
protected:
    template <class Kind>
    Kind* add(const Props& props, const Events<Self>& on = {})
    {
        auto* control = new Kind(props.parent ? props.parent : clientArea(), props);
        place(control, props);
        wire(control, static_cast<Self*>(this), on);
        return control;
    }

    // The form settings and the Load handler, after the last row.
    void configure(const FormSettings& settings, void (Self::*load)() = nullptr)
    {
        load_ = load;
        applySettings(settings);
    }

private:
    void raiseLoad() override
    {
        if (load_)
            (static_cast<Self*>(this)->*load_)();
    }

    void (Self::*load_)() = nullptr;
};

}  // namespace Kordex::ui
