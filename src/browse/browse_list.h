#pragma once
// The browse engine: one page of a file's records, exactly as many as the list shows, read
// through a view from remembered positions.  Scrolling past an edge reads on at that edge and
// drops rows at the other; the highlighted record is remembered by its position, so that after
// any change the page is rebuilt around it.  The engine never counts records and never reads
// more than a page and one probe record (two partial reads when a reload completes the page
// from the other side of its anchor).
//
// It knows no widgets: the list, the window, the frame's toolbar and the update form are
// reached through BrowsePorts, and everything the window or the user does arrives through
// handle().  A form call returns through formReturned(), at once or later.
//
//     BrowseList browse(roadnameSpec(), roadname.file, ports, thread.CallRequest);
//     browse.open();
//     browse.handle(BrowseEvent::window(EventKind::WindowOpened));
//     browse.handle(BrowseEvent::scrolled(ScrollAction::PageDown));

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "browse/browse_events.h"
#include "browse/browse_ports.h"
#include "browse/browse_spec.h"
#include "browse/browse_view.h"
#include "browse/locator.h"
#include "browse/thumb_stops.h"
#include "data/store.h"
#include "runtime/call_protocol.h"

namespace velmora::browse {

// One row of the page: the row fields as they stand in the record buffer (their raw bytes, one
// after another), BRW1::MARK and BRW1::POSITION.  Only a few rows of a page are ever placed
// again (its edges, the highlighted one), so a row whose fields hold its key keeps its record
// number and key and has its position made from them when first asked (BrowseList::position).
struct PageRow {
    std::string fields;
    std::vector<std::string> computed;  // the BrowseSpec's computed fields, in order
    uint8_t MARK = 0;
    std::string POSITION;
    int64_t recordNumber = 0;
    int key = -1;
};

enum ReadDirection : uint8_t { ReadBackward = 1, ReadForward = 2 };

enum ReloadMode : uint8_t {
    ReloadNone = 0,
    ReloadFromView = 1,  // the view's current record becomes the top row
    ReloadFromPage = 2,  // keep the highlighted row
    ReloadTop = 3,
    ReloadBottom = 4,
};

enum PositionMode : uint8_t { PositionNone = 0, PositionOnValue = 2, PositionOnEdited = 3 };

// The controls toolbar commands are routed to; 0 where the browse has no such control.
struct ToolbarTargets {
    int32_t LISTBOX = 0;
    int32_t INSERTBUTTON = 0;
    int32_t CHANGEBUTTON = 0;
    int32_t DELETEBUTTON = 0;
    int32_t SELECTBUTTON = 0;
};

// The browse state, one set per open browse.
struct BrowseState {
    int CurrentRow = 0;
    int RowsToRead = 0;
    uint8_t ReadDirection = ReadForward;
    browse::ScrollAction ScrollAction = browse::ScrollAction::None;
    uint8_t ReloadMode = ReloadNone;
    uint8_t PositionMode = PositionNone;
    std::string KeepPosition;
    bool SkipAnchor = false;
    bool AddRows = true;
    bool SelectionPosted = false;
    int ThumbPosition = 0;
    int ActiveSort = 0;
    int LastSort = 0;
    bool SortChanged = false;
    bool ForceReload = false;
    std::string MenuText;
    int32_t BrowseRequest = 0;
    int32_t OpeningRequest = 0;
    int32_t BrowseResponse = runtime::ResponseCancelled;
    int32_t ToolbarMode = 0;
    bool WindowReady = false;
    ToolbarTargets targets;
};

class BrowseList {
  public:
    // `file` is the instance the browse reads (opened by the procedure); `openingRequest` the
    // CallRequest the browse was opened with.  `hooks` may be null.
    BrowseList(BrowseSpec spec, data::DataFile& file, BrowsePorts ports, int32_t openingRequest,
               BrowseHooks* hooks = nullptr);

    // The engine's part of opening: an empty page, Select disabled unless in select mode.
    void open();
    // Every event of the window, its list and buttons, and the frame's toolbar commands.
    void handle(const BrowseEvent& event);
    // Refreshes the window as the engine does after its own events: the window's code calls it
    // when the sort order or a range value may have changed under it (a tab, a lookup browse).
    void refreshWindow();
    // The update form has returned with its CallResponse and NavigationRequest.
    void formReturned(runtime::CallResult result);
    // The CallResponse to hand back when the browse closes.
    int32_t closingResponse() const;

    // --- What the windows and tests look at ---------------------------------------------------
    const BrowseSpec& spec() const { return spec_; }
    const BrowseState& state() const { return state_; }
    const std::vector<PageRow>& PageRows() const { return page_; }
    int RowCount() const { return static_cast<int>(page_.size()); }
    bool selectMode() const { return state_.OpeningRequest == runtime::RequestSelect; }
    bool buttonEnabled(BrowseControl button) const;
    bool waitingForForm() const { return waitingForForm_; }
    const SortOrder& activeSortOrder() const;
    const ThumbStops& thumbStops(int sort) const { return stops_.at(sort - 1); }
    const IncrementalLocator& locator(int sort) const { return locators_.at(sort - 1); }
    BrowseView& view() { return view_; }
    data::DataFile& file() { return view_.file(); }
    // A row field's raw bytes, and the same as text (UTF-8, trailing blanks kept off) for the
    // list's columns.
    std::string_view rowFieldBytes(int row, int rowField) const;
    std::string rowFieldText(int row, int rowField) const;
    // Which key components make up a row field: the file field it copies.
    int fileFieldOf(int rowField) const { return spec_.rowFields.at(rowField); }
    // Whether a row field is one of the BrowseSpec's computed fields, and its text.
    bool isComputed(int rowField) const {
        return rowField >= static_cast<int>(spec_.rowFields.size());
    }
    const std::string& computedText(int row, int rowField) const {
        return page_.at(row - 1).computed.at(rowField - spec_.rowFields.size());
    }

  private:
    enum class UpdateKind : uint8_t { Insert, Change, Delete };

    void dispatch(const BrowseEvent& event);
    void flushDeferred();
    // The reads of one event share a read lock; it is given up before anything waits for the
    // user (a box, the menu, the help, the form).
    void beginReads();
    void endReads();

    // Window and controls.
    void onToolbarCommand(const BrowseEvent& event);
    void showToolbar();
    void setToolbar(int32_t control, bool enabled);
    void onButton(int32_t control);
    void setButton(BrowseControl button, bool enabled);
    bool hasButton(BrowseControl button) const;
    void post(const BrowseEvent& event);
    void postPressed(int32_t control);

    // Refreshing.
    void refreshList();
    void reloadFromTop();

    // The page.
    void readRows();
    // Joins the rows read aside (readAside_) to the page at its edge.
    void addToPage(bool forward);
    PageRow rowFromRecord();
    // The row's position, made once.
    const std::string& position(PageRow& row);
    // Whether the page rows of the view's key carry every component of it.
    bool rowsHoldKey() const;
    void recordFromRow(int row);
    void emptyPage();
    // The page is built in place while a step reads; the list is told once, when the step
    // is done with it (or before it highlights a row of it).
    void showPage();
    void selectInList(int row);
    void reloadPage();
    void positionList(uint8_t mode);
    void restartView();
    bool fetchHighlighted();
    // The highlighted row into the record buffer, for placing a new order on its key: from the
    // page where the rows carry that key, read again where they do not (or in record order).
    void takeHighlighted();
    int visibleRows() const;
    int clampedSelection() const;

    // Scrolling and selection.
    void onScrollEvent(ScrollAction action);
    void scrollOneRow(ScrollAction action);
    void scrollOnePage(ScrollAction action);
    void scrollToEnd(ScrollAction action);
    void postNewSelection();
    void onNewSelection(const BrowseEvent& event);
    void showRightClickMenu();
    void onListKey(const BrowseEvent& event);
    bool reportsKey(ListKey key) const;
    void onThumbDrag(int value);

    // Thumb stops and locators.
    void buildThumbStops();
    void thumbFromRecord();
    void stepLocate(char c);
    void typeLocate(ListKey key, char c);
    void clearLocator();
    void positionOnSearchValue(const std::string& value);
    int searchFieldWidth(const SortOrder& sort) const;
    int sortIndex() const;

    // Updates.
    void insertRecord();
    void changeRecord();
    void deleteRecord();
    void runUpdate(UpdateKind kind);
    void callForm();
    void afterForm(runtime::CallResult result);
    void finishUpdate();
    void beforeNavigation();
    void afterNavigation();
    void clearForNewRecord();

    void warnViewOpen();
    void readFailed();

    BrowseSpec spec_;
    BrowseView view_;
    BrowsePorts ports_;
    BrowseHooks defaultHooks_;
    BrowseHooks* hooks_;
    BrowseState state_;
    std::vector<PageRow> page_;
    bool pageDirty_ = false;
    std::vector<PageRow> readAside_;
    // Where each row field starts in a row's bytes; one more entry for the end.
    std::vector<size_t> rowFieldStarts_;
    // A row's key fields put back into a record, for making its position.
    data::Record positionRecord_;
    // The record number of KeepPosition, to find its row without making every row's position.
    int64_t keepNumber_ = 0;
    std::vector<ThumbStops> stops_;
    // The first and last keys each order's stops were made from: the same ends make the same
    // stops, so a refresh that finds them again keeps the stops it has.
    std::vector<std::optional<std::pair<std::string, std::string>>> stopEnds_;
    // When each order's ends were read last: while neither the file nor what the view reads of
    // it has changed, the ends stand and are not read again.
    struct EndsRead {
        data::DataFile::ChangeMark mark;
        std::string reads;
        friend bool operator==(const EndsRead&, const EndsRead&) = default;
    };
    std::vector<std::optional<EndsRead>> endsRead_;
    std::vector<IncrementalLocator> locators_;
    bool enabled_[8] = {false, true, false, true, true, true, true, true};

    std::optional<data::ReadBurst> burst_;
    bool handling_ = false;
    bool waitingForForm_ = false;
    UpdateKind updateKind_ = UpdateKind::Change;
    std::vector<BrowseEvent> deferred_;
    // A read failed and the window is closing: no further reads, no further warnings.
    bool failed_ = false;
};

}  // namespace velmora::browse
