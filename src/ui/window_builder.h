#pragma once
// Makes the widgets of a WindowDesign (window_design.h): the window with its title, font,
// icon, size and minimum, background, menu bar and status bar, and every control at its
// designed place with its font, colours, icon, tooltip, status message and accessible name,
// in tab order.  Each control is declared to the window resizer as the kind the table gives,
// and a resizable window's DesignedWindow follows its resizes through the resizer:
//
//     DesignedWindow built = buildWindow(design, [this](const ControlDesign& c, QWidget* on) {
//         return c.kind == Kind::List ? new ListControl(spec_, on) : nullptr;
//     });
//     ...window shown...
//     built.setUpResizer();          // before the saved position is restored
//     built.layOutControls();        // after it
//
// Icons on buttons all follow one rule (iconSide): the button's height less 8 dialog units,
// between 12 and 32 pixels.  A caption too wide for its button is broken onto two lines.

#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialog_units.h"
#include "ui/window_design.h"

class QAction;
class QLabel;
class QMenuBar;
class QStatusBar;
class QWidget;

namespace velmora::ui {

class WindowBuilder;
class WindowResizer;

// Makes the widget of a control the window makes itself (a list control over its engine, say),
// on `parent` (the window or the page, group or panel it lies on); nullptr lets the builder
// make its own.  The builder places it and gives it its name, font and tooltip.
using ControlMaker = std::function<QWidget*(const ControlDesign& control, QWidget* parent)>;

struct BuiltControl {
    const ControlDesign* design = nullptr;
    QWidget* widget = nullptr;
};

class DesignedWindow {
  public:
    DesignedWindow();
    DesignedWindow(DesignedWindow&&) noexcept;
    DesignedWindow& operator=(DesignedWindow&&) noexcept;
    ~DesignedWindow();

    const WindowDesign* design() const { return design_; }
    // The window: a top-level widget until the procedure puts it in the frame.
    QWidget* window() const { return window_; }
    const DialogUnits& units() const { return units_; }

    // Controls in table order.
    const std::vector<BuiltControl>& controls() const { return controls_; }
    // The control of that name; null when the design has none.
    QWidget* control(const char* name) const;
    // The control of that name and type that the window's code binds.  A name the design lacks
    // or a widget of another type is a fault of the code, not of the user's doing: it stops the
    // program there and then, naming the window, the control and the type, so that a typo
    // shows the first time the window is built instead of leaving a button that does nothing.
    template <typename T>
    T* require(const char* name) const {
        QWidget* found = control(name);
        T* typed = qobject_cast<T*>(found);
        if (!typed) {
            missingControl(name, T::staticMetaObject.className(), found);
        }
        return typed;
    }
    QWidget* controlNumbered(int number) const;
    // The controls that show a record field, in table order.
    std::vector<BuiltControl> fieldControls() const;

    QMenuBar* menuBar() const { return menuBar_; }
    QAction* menuAction(int number) const;
    QStatusBar* statusBar() const { return statusBar_; }
    // Zone 1 to n of a status bar with zones; null for a bar without them.
    QLabel* statusZone(int zone) const;

    // A resizable window's controls go to the window resizer once the window shows at its
    // designed size (`frameWindow`: the window itself or the document window holding it), and
    // are laid out anew after every resize; both do nothing for a window of fixed size.
    // `onLaidOut` runs after each layout for a new size.
    void setUpResizer(QWidget* frameWindow = nullptr, std::function<void()> onLaidOut = {});
    void layOutControls();
    void dropResizer();

  private:
    friend class WindowBuilder;

    [[noreturn]] void missingControl(const char* name, const char* type,
                                     const QWidget* found) const;

    const WindowDesign* design_ = nullptr;
    QPointer<QWidget> window_;
    DialogUnits units_;
    std::vector<BuiltControl> controls_;
    std::map<std::string, size_t> byName_;
    QMenuBar* menuBar_ = nullptr;
    std::map<int, QAction*> actions_;
    QStatusBar* statusBar_ = nullptr;
    std::vector<QLabel*> statusZones_;
    std::unique_ptr<WindowResizer> resizer_;
};

// Builds the window of `design`, into `window` when given (its flags and parent stay).  The
// design must outlive the result.
DesignedWindow buildWindow(const WindowDesign& design, const ControlMaker& maker = {},
                           QWidget* window = nullptr);

// The font of a control (or window) of this design over `base`.
QFont designedFont(const FontDesign& font, const QFont& base);
// The side of the icon on a button of this height in pixels.
int iconSide(int buttonHeight, const DialogUnits& units);
// A text without access-key marks and outer blanks, as a screen reader should say it.
QString spokenText(const QString& text);

}  // namespace velmora::ui
