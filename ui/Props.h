#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace Kordex::ui {

// Locations and sizes are logical pixels at the 5 x 13 scaling base; Qt's own
// high-DPI scaling keeps every form in proportion on other displays.
struct Point {
    int x = 0;
    int y = 0;
};

struct Extent {
    int width = 0;
    int height = 0;
};

// Top|Left keeps the distance from the top-left corner; None keeps the offset
// from the centre on both axes; Left is flush left and centred vertically.
enum class Anchor { TopLeft, None, Left };

enum class SystemColor { Default, ControlDarkDark, ControlLightLight, Info };

enum class Align { TopLeft, MiddleLeft, MiddleCenter };

enum FontStyle : int { Regular = 0, Bold = 1, Underline = 2 };

// A font as the control tables give it: family, points and style. The family
// is the table's own name; the layer maps it to an installed face.
struct Font {
    const char* family = nullptr;
    double points = 0;
    int style = Regular;
};

// The visual settings of a row: colours, font and text alignment. Forms name
// their few styles (field caption, dialog heading, ...) as Look constants.
struct Look {
    SystemColor back = SystemColor::Default;
    SystemColor fore = SystemColor::Default;
    Font font{};
    Align align = Align::TopLeft;
};

// One row of a control table. Every kind reads the common fields and the
// settings that belong to it; the rest keep their defaults.
struct Props {
    const char* name = "";
    QWidget* parent = nullptr;  // a Panel; the form itself when unset
    QString text{};
    Point location;
    Extent size;
    int tab = 0;
    Anchor anchor = Anchor::TopLeft;
    Look look{};
    bool multiline = false;       // TextBox
    QChar passwordChar{};         // TextBox
    bool readOnly = false;        // TextBox
    QStringList items{};          // ComboBox, ListBox, CheckedListBox
    bool sorted = false;          // ComboBox
    bool checkOnClick = false;    // CheckedListBox
    bool threeDCheckBoxes = false;  // CheckedListBox
    bool horizontalScrollbar = false;  // CheckedListBox
    bool allowDrop = false;       // CheckedListBox
    int value = 0;                // ProgressBar
    // The row name of the label that captions this input control: the one it
    // stands beside, under or lies on. Its text is the control's accessible
    // name. A combo box that no label captions names its own row, and takes
    // its first text as its name.
    const char* caption = nullptr;
    // Where one caption serves several controls: the part of it this control
    // sets, which follows the caption in its name.
    const char* captionPart = nullptr;
};

}  // namespace Kordex::ui
