#pragma once

#include <QSize>

#include <functional>
#include <memory>

class QScrollArea;
class QTimer;
class QWidget;

namespace Kordex::desktop {

class FrameWatch;

// How one top-level window meets the window manager: where it opens (its
// whole frame centred on the screen, or over its owner), how a fixed border
// keeps its design size while it stays maximisable, how it fits into a work
// area too small for it, and what it asks before it is shown. It knows the
// window and the sizes it is given, nothing of what the window holds.
class WindowPolicy {
public:
    struct Design {
        // The client size the window was designed at.
        QSize size{0, 0};
        // The border does not resize the window; a sizable one it does.
        bool fixedBorder = false;
        bool maximizeBox = true;
        bool startsMaximised = false;
        // Else over its owner, where the window system lets it open.
        bool centredOnScreen = false;
        bool onTaskBar = true;
    };

    explicit WindowPolicy(QWidget& window);
    ~WindowPolicy();
    WindowPolicy(const WindowPolicy&) = delete;
    WindowPolicy& operator=(const WindowPolicy&) = delete;

    // The design to keep; the sizes and border hints follow from it once
    // applyFixedBorder runs.
    void setDesign(const Design& design);
    // Sets the size hints that let the border resize the window or not, by
    // its state now.
    void applyFixedBorder();
    // Before the first show: a sizable window that would reach past the work
    // area opens as large as the work area allows. scrollContent makes the
    // window scroll what it holds and gives the area that scrolls it.
    void fitIntoWorkArea(const std::function<QScrollArea&()>& scrollContent);
    // Before every show: centred on the screen, or over the owner.
    void place();
    // Shows the window as the window manager is to meet it, and activates it.
    void show();
    // From the window's resize and state change events.
    void resized(QSize oldSize);
    void stateChanged();

private:
    void centreOnScreen();
    void centreOverOwner();
    bool frameCentredOnServer() const;
    void noteSizeByTiler();
    void noteMaximisedOnScreen();
    bool maximiseAgainIfNotMaximised();
    bool keepsDesignSize() const;
    QSize restoredSize() const;
    void askForDesignSize();
    void takeBackSize();
    void awaitDragEnd(QSize before);
    bool shrunkPastFitting(QSize fitted) const;
    QSize workAreaRoom() const;

    QWidget& window_;
    Design design_;
    std::unique_ptr<FrameWatch> frameWatch_;
    QTimer* dragEnd_ = nullptr;
    bool centresFrameOnMapping_ = false;
    // The window manager tiles the window: its size is the manager's alone.
    bool sizedByTiler_ = false;
    // Shown to open maximised, and not yet seen maximised on screen.
    bool awaitingMaximise_ = false;
    bool maximiseAskedAgain_ = false;
};

}  // namespace Kordex::desktop
