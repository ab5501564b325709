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
#include <cstdint>

namespace velmora::app {

enum ToolbarControl : int32_t {
    ToolbarInsert = 2000,
    ToolbarChange = 2001,
    ToolbarDelete = 2002,
    ToolbarSelect = 2003,
    ToolbarLastPage = 2004,
    ToolbarFirstPage = 2005,
    ToolbarNextPage = 2006,
    ToolbarPriorPage = 2007,
    ToolbarNextRecord = 2008,
    ToolbarPriorRecord = 2009,
    ToolbarLocate = 2010,
    ToolbarHistory = 2011,
    ToolbarHelp = 2012,
};

inline constexpr int32_t kFirstToolbarControl = ToolbarInsert;
inline constexpr int32_t kLastToolbarControl = ToolbarHelp;
inline constexpr int kToolbarControlCount = kLastToolbarControl - kFirstToolbarControl + 1;

constexpr bool isToolbarControl(int control) {
    return control >= kFirstToolbarControl && control <= kLastToolbarControl;
}

struct ToolbarButtonDef {
    int32_t control;
    const char* name;
    const char* toolTip;  // as the frame opens
    const char* icon;
    bool hidden;  // keeps its place in the row but is never shown
};

// The buttons, left to right.
inline constexpr std::array<ToolbarButtonDef, 12> kToolbarButtons{{
    {ToolbarFirstPage, "ToolbarFirstPage", "Go to the First Page", "VCRFIRST.ICO", false},
    {ToolbarPriorPage, "ToolbarPriorPage", "Go to the Prior Page", "VCRPRIOR.ICO", false},
    {ToolbarPriorRecord, "ToolbarPriorRecord", "Go to the Prior Record", "VCRUP.ICO", false},
    {ToolbarLocate, "ToolbarLocate", "Locate record", "FIND.ICO", true},
    {ToolbarNextRecord, "ToolbarNextRecord", "Go to the Next Record", "VCRDOWN.ICO", false},
    {ToolbarNextPage, "ToolbarNextPage", "Go to the Next Page", "VCRNEXT.ICO", false},
    {ToolbarLastPage, "ToolbarLastPage", "Go to the Last Page", "VCRLAST.ICO", false},
    {ToolbarSelect, "ToolbarSelect", "Select This Record", "MARK.ICO", true},
    {ToolbarInsert, "ToolbarInsert", "Add", "INSERT.ICO", false},
    {ToolbarChange, "ToolbarChange", "View/Change the Highlighted Record", "EDIT.ICO", false},
    {ToolbarDelete, "ToolbarDelete", "Delete The Highlighted Record", "DELETE.ICO", false},
    {ToolbarHistory, "ToolbarHistory", "Previous value", "DITTO.ICO", false},
}};

// The text after the buttons (ToolbarHelp), shown in blue.
inline constexpr char kToolbarHelpText[] = "F1 key = Help";

// The definition of a button; nullptr for ToolbarHelp and numbers outside the block.
const ToolbarButtonDef* toolbarButtonDef(int control);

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

}  // namespace velmora::app
