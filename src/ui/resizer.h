#pragma once
// The window resizer: when a browse or form window is resized or maximised, its controls follow
// in proportion to the new size, except that buttons keep their size and stay with the nearest
// window edges and one-line entries keep their height.  A window hands its controls over once
// it is open and showing, after setting its minimum size to its designed size:
//
//     window->setMinimumSize(window->size());
//     resizer_.SetUpResizer(window);                 // records every control's designed place
//     RestoreWindowPosition(window, kSettingsFileName, "Browseroadname");
//     resizer_.LayOutControls();                     // for the restored size
//     connect(&resizer_, &WindowResizer::controlsLaidOut, ...);   // redisplay after a resize
//
// From then on every resize of the window lays the controls out again by itself (a move, or a
// resize to the size last laid out, does nothing).  Every layout starts from the designed
// places, so repeated resizing does not drift.
//
// The controls are the window's child widgets, found in creation order; group boxes, plain
// frames and plain widgets are looked into, and so are the pages of a tab widget, whose
// controls are placed in window coordinates like the rest.  Composite widgets (lists, combo
// boxes, custom controls) count as one control.  A window may declare a control's kind with
// setControlKind(), ControlKind::None keeping it out of the resizing.  A prompt that names an
// entry (its buddy) keeps its text on that entry's line: it moves down with the entry and keeps
// its height, while across it moves and stretches as any control.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

#include "ui/resizer_layout.h"

namespace velmora::ui {

// What the resizer takes a widget for: a declared kind first, else one from its class.
ControlKind controlKindOf(const QWidget* widget);
// Declares the kind of a control, overriding the one from its class.
void setControlKind(QWidget* widget, ControlKind kind);
// Marks a label that shows a value and takes the width of its text: the resizer moves it and
// gives it its height but leaves its width to its content.
void setSizesItself(QWidget* widget, bool sizesItself = true);

class WindowResizer : public QObject {
    Q_OBJECT

  public:
    explicit WindowResizer(QObject* parent = nullptr);
    ~WindowResizer() override;

    // Records the window's size as its designed size and every control's place, and follows
    // the window's resizes from now on.  `window` may also be the QMdiSubWindow holding it.
    void SetUpResizer(QWidget* window);
    // Lays the controls out for the window's current size; does nothing when the width and
    // height are those of the last layout.  Returns whether it moved the controls.
    bool LayOutControls();
    // Forgets the controls and stops following the window.
    void DropResizer();

    QSize designedSize() const { return designed_.size(); }
    std::vector<ControlRecord> controls() const;

  signals:
    // The controls have been laid out for a new size; the window redisplays them.
    void controlsLaidOut();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct TrackedControl {
        QPointer<QWidget> widget;
        ControlRecord record;  // designed place in window coordinates
        // The nearest tracked ancestor (-1: the window itself) and where the control's parent
        // lies inside it; a control is moved in its parent's coordinates.
        int anchor = -1;
        QPoint parentOffset;
        // For a prompt: the entry it names (-1: none tracked).
        int buddy = -1;
    };

    void collectControls(QWidget* container, int anchor);
    void track(QWidget* widget, ControlKind kind, int anchor);

    QPointer<QWidget> window_;
    QRect designed_;
    QRect lastLaidOut_;
    std::vector<TrackedControl> controls_;
};

}  // namespace velmora::ui
