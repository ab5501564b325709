#pragma once
// The list control of a browse: it shows exactly the engine's page, with the columns of the
// browse, and turns what the user does into the engine's events.  Its own scrolling is off; a
// scroll bar of 0..100 beside it shows the engine's thumb (101, a record after the last stop,
// as the bottom) and reports arrow clicks, page clicks, drags and the ends as row, page, top,
// bottom and thumb events.  The wheel and the keys Up, Down, PgUp, PgDn, Home and End (with
// Ctrl or without) scroll the same way; a click or a right click highlights a row (a right click
// also asks for the menu); a double click, Insert, Delete, Enter, Ctrl+Enter, Backspace, the space
// bar and typed characters are reported as keys.
//
//     auto* list = new ListControl(spec, window);
//     list->onEvent = [&](const BrowseEvent& e) { engine.handle(e); };
//     list->setBrowse(&engine);   // the page to show

#include <QPoint>
#include <QWidget>

#include <functional>

#include "browse/browse_events.h"
#include "browse/browse_ports.h"
#include "browse/browse_spec.h"

class QScrollBar;
class QTableView;

namespace velmora::browse {

class BrowseList;
class PageModel;

class ListControl : public QWidget, public ListPort {
    Q_OBJECT

  public:
    ListControl(const BrowseSpec& spec, QWidget* parent = nullptr);
    ~ListControl() override;

    void setBrowse(const BrowseList* browse);
    // Where the events go.
    std::function<void(const BrowseEvent&)> onEvent;

    QTableView* table() const { return table_; }
    QScrollBar* scrollBar() const { return scrollBar_; }
    // Where the last right click was, on the screen: the menu opens there.
    QPoint lastRightClick() const { return lastRightClick_; }
    int rowHeight() const;

    // ListPort
    int visibleRows() const override;
    int selectedRow() const override;
    void selectRow(int row) override;
    void pageChanged() override;
    void setThumb(int position) override;
    bool scrollBarVisible() const override;
    void setScrollBarVisible(bool visible) override;
    void focus() override;

  signals:
    void focusEntered();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void report(const BrowseEvent& event);
    bool keyPressed(QKeyEvent* event);
    bool mousePressed(QMouseEvent* event);
    void wheelTurned(QWheelEvent* event);
    void scrollBarAction(int action);
    void layOut();
    void applyColumns();

    BrowseSpec spec_;
    QTableView* table_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    PageModel* model_ = nullptr;
    int thumb_ = 0;
    bool scrollBarShown_ = false;
    int wheelAngle_ = 0;
    QPoint lastRightClick_;
};

}  // namespace velmora::browse
