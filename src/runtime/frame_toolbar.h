#pragma once
// The frame's toolbar as the browses and forms see it: twelve buttons and the help text,
// numbered 2000 to 2012.  The frame shows them; the browse or form the user works in enables
// and disables them, sets their tooltips and acts on their presses, which the frame forwards to
// it (Procedure::onToolbarCommand).  The state lives here, apart from the widgets, so that a
// browse runs the same with or without a frame on the screen.
//
//     FrameToolbar& toolbar = FrameToolbar::instance();
//     toolbar.setEnabled(ToolbarLastPage, ToolbarLocate, true);
//     toolbar.setToolTip(ToolbarInsert, "Insert a new Record");

#include <QObject>
#include <QString>

#include <array>

#include "runtime/toolbar_controls.h"

namespace velmora::runtime {

class FrameToolbar : public QObject {
    Q_OBJECT

  public:
    static FrameToolbar& instance();

    // Back to the state the frame opens with: every button disabled, the help text enabled,
    // the designed tooltips.
    void reset();

    void setEnabled(int control, bool enabled);
    // Every control from `first` to `last`, both included.
    void setEnabled(int first, int last, bool enabled);
    bool isEnabled(int control) const;
    void setToolTip(int control, const QString& toolTip);
    QString toolTip(int control) const;

  signals:
    void changed(int control);

  private:
    FrameToolbar();

    struct State {
        bool enabled = false;
        QString toolTip;
    };
    std::array<State, kToolbarControlCount> states_;
};

}  // namespace velmora::runtime
