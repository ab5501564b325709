/*
 * Runs the list of a browse window: it holds one page of rows read through a view in the active
 * sort order, and turns events into reads, highlight moves, searches and calls of the update form.
 * handle() takes one event at a time and dispatch() routes it; presses and new selections are
 * posted back as further events. refreshList() decides whether the page must be rebuilt,
 * positionList() and reloadPage() rebuild it, and readRows() does the reading. They pass their
 * work through state_: how many rows to read, in which direction, and which row is current. A form
 * call ends the event, and formReturned() resumes the work.
 */
#include "browse/browse_list.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "browse/menu_text.h"
#include "data/codepage.h"
#include "data/errors.h"
#include "data/nocase.h"
#include "data/warnings.h"
#include "runtime/toolbar_controls.h"

namespace velmora::browse {

using data::NoError;
using data::NoRecordErr;
using runtime::RequestChange;
using runtime::RequestDelete;
using runtime::RequestInsert;
using runtime::ResponseCancelled;
using runtime::ResponseCompleted;

namespace {

struct ToolbarTip {
    int32_t control;
    const char* text;
};

// The tips a browse puts on the frame's toolbar while it drives it.
constexpr ToolbarTip kToolbarTips[] = {
    {runtime::ToolbarNextRecord, "Go to the Next Record"},
    {runtime::ToolbarLastPage, "Go to the Last Page"},
    {runtime::ToolbarFirstPage, "Go to the First Page"},
    {runtime::ToolbarNextPage, "Go to the Next Page"},
    {runtime::ToolbarPriorPage, "Go to the Prior Page"},
    {runtime::ToolbarPriorRecord, "Go to the Prior Record"},
    {runtime::ToolbarInsert, "Insert a new Record"},
};

}  // namespace

// Without `hooks` the list falls back on its own defaultHooks_, so hooks_ is called everywhere
// without a null check.
BrowseList::BrowseList(BrowseSpec spec, data::DataFile& file, BrowsePorts ports,
                       int32_t openingRequest, BrowseHooks* hooks)
    : spec_(std::move(spec)),
      view_(file),
      ports_(ports),
      hooks_(hooks ? hooks : &defaultHooks_),
      positionRecord_(file.def()) {
    // sortIndex() and activeSortOrder() need at least one order to point at.
    if (spec_.sorts.empty()) {
        spec_.sorts.push_back(SortOrder{});
    }
    // One entry more than there are row fields: sizes 4, 30 and 8 give 0, 4, 34 and 42, so field i
    // lies between entries i and i + 1, the last one included.
    rowFieldStarts_.push_back(0);
    for (int field : spec_.rowFields) {
        rowFieldStarts_.push_back(rowFieldStarts_.back() + file.def().fields.at(field).size);
    }
    // A page row keeps only the row fields; the buffer is looked at for the search fields too.
    std::vector<int> shown = spec_.rowFields;
    for (const SortOrder& sort : spec_.sorts) {
        if (sort.searchField >= 0) {
            shown.push_back(sort.searchField);
        }
    }
    // A computed field is handed the whole record, not just the row fields, so the view is told
    // whether there are any.
    view_.setFieldsShown(std::move(shown), !spec_.computedFields.empty());
    // These four lists run parallel to spec_.sorts and are indexed by sortIndex(); an order added
    // to one must be added to the others.
    for (const SortOrder& sort : spec_.sorts) {
        stops_.push_back(blankThumbStops(searchFieldWidth(sort)));
        stopEnds_.emplace_back();
        endsRead_.emplace_back();
        locators_.emplace_back();
    }
    state_.BrowseRequest = openingRequest;
    state_.OpeningRequest = openingRequest;
    // A window closed without a choice counts as cancelled.
    state_.BrowseResponse = ResponseCancelled;
    state_.ForceReload = false;
    view_.setSort(spec_.sorts.front());
}

void BrowseList::open() {
    state_.AddRows = true;
    page_.clear();
    ports_.list->pageChanged();
    setButton(SelectButton, selectMode());
    setButton(InsertButton, !spec_.insertDisabled);
}

int32_t BrowseList::closingResponse() const {
    return state_.BrowseResponse == 0 ? ResponseCancelled : state_.BrowseResponse;
}

// ActiveSort counts from 1 while the lists count from 0. With three orders, 0 and 1 give index 0,
// 3 gives 2, and 5 is clamped to 2 as well.
int BrowseList::sortIndex() const {
    return std::clamp(state_.ActiveSort, 1, static_cast<int>(spec_.sorts.size())) - 1;
}

const SortOrder& BrowseList::activeSortOrder() const {
    return spec_.sorts[sortIndex()];
}

int BrowseList::searchFieldWidth(const SortOrder& sort) const {
    if (sort.searchField < 0) {
        return 0;
    }
    return view_.file().def().fields.at(sort.searchField).size;
}

// `row` counts from 1 and `rowField` from 0. The result points into the page row, so it must be
// used before the page changes.
std::string_view BrowseList::rowFieldBytes(int row, int rowField) const {
    const PageRow& r = page_.at(row - 1);
    const size_t start = rowFieldStarts_.at(rowField);
    return std::string_view(r.fields).substr(start, rowFieldStarts_.at(rowField + 1) - start);
}

std::string BrowseList::rowFieldText(int row, int rowField) const {
    const std::string_view stored = rowFieldBytes(row, rowField);
    const data::FieldDef& field = view_.file().def().fields.at(fileFieldOf(rowField));
    if (field.type == data::FieldType::String) {
        return data::cp1252ToUtf8(data::trimRight(stored));
    }
    // Numbers are shown through the column's picture; give them as plain text.
    data::Record scratch(view_.file().def());
    // The row holds the field's raw bytes, so they are put back in their place in a scratch record
    // and converted there. The file's own record buffer is left as it is.
    auto bytes = scratch.fieldBytes(fileFieldOf(rowField));
    std::copy(stored.begin(), stored.end(), bytes.begin());
    return scratch.text(fileFieldOf(rowField));
}

// --- events ----------------------------------------------------------------------------------

void BrowseList::handle(const BrowseEvent& event) {
    if (waitingForForm_ || handling_) {
        // The form has the user, or a box or menu of this browse waits for its answer: what
        // reaches the browse meanwhile is taken up afterwards, in order.
        deferred_.push_back(event);
        return;
    }
    // Set before dispatching, because a message box or menu opened on the way can let further
    // events in; those then go to deferred_.
    handling_ = true;
    beginReads();
    dispatch(event);
    endReads();
    handling_ = false;
    // When the event called the form, what was deferred stays put until finishUpdate() posts it.
    if (!waitingForForm_) {
        flushDeferred();
    }
}

// The list is swapped out first, so that events put aside while these are being posted go into a
// fresh list and not into the one being walked.
void BrowseList::flushDeferred() {
    std::vector<BrowseEvent> deferred;
    deferred.swap(deferred_);
    for (const BrowseEvent& event : deferred) {
        post(event);
    }
}

// A burst already open is kept. Once endReads() has run in the middle of an event, later reads of
// that event are outside it, except those for which refreshWindow() opens its own.
void BrowseList::beginReads() {
    if (!burst_) {
        burst_.emplace(view_.file().store());
    }
}

void BrowseList::endReads() {
    // Whatever happens next (the event ends, a box or the form waits for the user), the list
    // shows the page as it now stands.
    showPage();
    // A second call within the same event, as after callForm(), finds no burst and a page already
    // shown, and does nothing.
    burst_.reset();
}

void BrowseList::dispatch(const BrowseEvent& event) {
    switch (event.kind) {
        case EventKind::InputRejected:
            ports_.window->rejectInput(event.control);
            return;
        case EventKind::WindowOpened:
            // The targets say which button a toolbar command presses. 0 stands for a button the
            // window lacks, and postPressed() ignores it.
            state_.targets.LISTBOX = ListBox;
            state_.targets.INSERTBUTTON = spec_.hasInsert ? InsertButton : 0;
            state_.targets.CHANGEBUTTON = spec_.hasChange ? ChangeButton : 0;
            state_.targets.DELETEBUTTON = spec_.hasDelete ? DeleteButton : 0;
            state_.targets.SELECTBUTTON = spec_.hasSelect ? SelectButton : 0;
            showToolbar();
            // Gaining the focus may have come first and filled the list already; it is not read
            // twice then.
            if (!state_.WindowReady) {
                refreshWindow();
                state_.WindowReady = true;
            }
            ports_.list->focus();
            return;
        case EventKind::GainedFocus:
            // Records may have changed while the user was elsewhere, so the page is read again
            // even if order and range are the same.
            state_.ForceReload = true;
            refreshWindow();
            state_.WindowReady = true;
            return;
        case EventKind::Resized:
            ports_.window->applyResize();
            // A new height can mean another number of visible rows, which only a reload takes up.
            state_.ForceReload = true;
            refreshWindow();
            return;
        case EventKind::CloseDown:
            ports_.window->releaseResize();
            return;
        default:
            // showToolbar() sets mode 2. Until then toolbar commands are passed over; afterwards
            // list and button events come through here too, which keeps the toolbar's buttons in
            // step.
            if (state_.ToolbarMode == 2) {
                onToolbarCommand(event);
            }
            break;
    }

    if (event.control == ListBox) {
        switch (event.kind) {
            case EventKind::NewSelection:
                onNewSelection(event);
                break;
            case EventKind::Scroll:
                onScrollEvent(event.scroll);
                break;
            case EventKind::Key:
                onListKey(event);
                break;
            case EventKind::ThumbDrag:
                onThumbDrag(event.value);
                break;
            default:
                break;  // the toolbar's locate: nothing to do
        }
        return;
    }
    if (event.kind == EventKind::Accepted) {
        onButton(event.control);
    }
}

void BrowseList::onButton(int32_t control) {
    if (control < SelectButton || control > HelpButton) {
        return;  // a toolbar command, dealt with by onToolbarCommand
    }
    const auto button = static_cast<BrowseControl>(control);
    // A press posted to a button the window lacks, or one that is disabled, is not a press.
    if (!hasButton(button) || !buttonEnabled(button)) {
        return;
    }
    switch (button) {
        case SelectButton:
            // The highlighted record is read in full before the window closes, since a page row
            // holds only some of its fields.
            fetchHighlighted();
            state_.BrowseResponse = ResponseCompleted;
            ports_.window->postCloseWindow();
            break;
        case InsertButton:
            // Insert soon clears the record, but this also sets CurrentRow to the highlight, the
            // row finishUpdate() returns to if the insert is cancelled.
            fetchHighlighted();
            insertRecord();
            break;
        case ChangeButton:
            if (fetchHighlighted()) {
                changeRecord();
            } else {
                // The record has gone, so the form is not called. A cancelled change makes
                // finishUpdate() read the page again around the same place.
                updateKind_ = UpdateKind::Change;
                state_.BrowseResponse = ResponseCancelled;
                finishUpdate();
            }
            break;
        case DeleteButton:
            if (fetchHighlighted()) {
                deleteRecord();
            } else {
                // As for Change: there is nothing to delete, only a page to read again.
                updateKind_ = UpdateKind::Change;
                state_.BrowseResponse = ResponseCancelled;
                finishUpdate();
            }
            break;
        case ExitButton:
            fetchHighlighted();
            state_.BrowseResponse = ResponseCancelled;
            ports_.window->postCloseWindow();
            break;
        case HelpButton:
            fetchHighlighted();
            // Reads end before help opens, so that no burst is held while the user looks at it.
            endReads();
            ports_.window->contextHelp();
            break;
        default:
            break;
    }
}

bool BrowseList::hasButton(BrowseControl button) const {
    switch (button) {
        case SelectButton:
            return spec_.hasSelect;
        case InsertButton:
            return spec_.hasInsert;
        case ChangeButton:
            return spec_.hasChange;
        case DeleteButton:
            return spec_.hasDelete;
        case HelpButton:
            return spec_.hasHelp;
        case ExitButton:
        case ListBox:
            return true;
        default:
            return false;
    }
}

// enabled_ is indexed by the control's number, 1 to 7; 0 is NoControl. A button the window lacks
// counts as disabled.
bool BrowseList::buttonEnabled(BrowseControl button) const {
    const int index = static_cast<int>(button);
    return index > 0 && index < 8 && hasButton(button) && enabled_[index];
}

// The state is kept here as well as in the window, because presses and the toolbar are checked
// against enabled_.
void BrowseList::setButton(BrowseControl button, bool enabled) {
    const int index = static_cast<int>(button);
    if (index <= 0 || index >= 8 || !hasButton(button)) {
        return;
    }
    enabled_[index] = enabled;
    ports_.window->setButtonEnabled(button, enabled);
}

void BrowseList::post(const BrowseEvent& event) {
    ports_.window->post(event);
}

void BrowseList::postPressed(int32_t control) {
    if (control != 0) {
        post(BrowseEvent::pressed(control));
    }
}

// --- the frame's toolbar -----------------------------------------------------------------------

void BrowseList::setToolbar(int32_t control, bool enabled) {
    // The toolbar is told only what it does not already show: most events change nothing on
    // it, and another window may have changed it meanwhile.
    ToolbarPort& toolbar = *ports_.toolbar;
    if (toolbar.isEnabled(control) != enabled) {
        toolbar.setEnabled(control, enabled);
    }
}

void BrowseList::showToolbar() {
    // Relies on the toolbar numbers from ToolbarLastPage to ToolbarLocate being consecutive.
    for (int32_t c = runtime::ToolbarLastPage; c <= runtime::ToolbarLocate; ++c) {
        setToolbar(c, true);
    }
    if (spec_.hasHelp) {
        setToolbar(runtime::ToolbarHelp, buttonEnabled(HelpButton));
    }
    // The update commands mirror the window's buttons. Where a button is missing its command is
    // left as it was; onToolbarCommand() switches off Change and Delete in that case.
    const ToolbarTargets& t = state_.targets;
    if (t.SELECTBUTTON != 0) {
        setToolbar(runtime::ToolbarSelect, buttonEnabled(SelectButton));
    }
    if (t.INSERTBUTTON != 0) {
        setToolbar(runtime::ToolbarInsert, buttonEnabled(InsertButton));
    }
    if (t.CHANGEBUTTON != 0) {
        setToolbar(runtime::ToolbarChange, buttonEnabled(ChangeButton));
    }
    if (t.DELETEBUTTON != 0) {
        setToolbar(runtime::ToolbarDelete, buttonEnabled(DeleteButton));
    }
    setToolbar(runtime::ToolbarHistory, false);
    state_.ToolbarMode = 2;
    ToolbarPort& toolbar = *ports_.toolbar;
    bool changed = false;
    for (const ToolbarTip& tip : kToolbarTips) {
        if (toolbar.toolTip(tip.control) != tip.text) {
            toolbar.setToolTip(tip.control, tip.text);
            changed = true;
        }
    }
    // The toolbar is redrawn only when a tip differed, since this runs after nearly any event.
    if (changed) {
        toolbar.redisplayToolbar();
    }
}

void BrowseList::onToolbarCommand(const BrowseEvent& event) {
    // Events other than a press have no command in them; with NoControl the rest of the method
    // just brings the toolbar up to date.
    const int32_t control = event.kind == EventKind::Accepted ? event.control : NoControl;
    const ToolbarTargets& t = state_.targets;
    if (control == runtime::ToolbarSelect) {
        // Posted rather than carried out, so that the press arrives as an event of its own and
        // passes the checks in onButton().
        postPressed(t.SELECTBUTTON);
    }
    showToolbar();
    if (t.LISTBOX != 0) {
        switch (control) {
            case runtime::ToolbarLastPage:
                post(BrowseEvent::scrolled(ScrollAction::Bottom));
                break;
            case runtime::ToolbarFirstPage:
                post(BrowseEvent::scrolled(ScrollAction::Top));
                break;
            case runtime::ToolbarNextPage:
                post(BrowseEvent::scrolled(ScrollAction::PageDown));
                break;
            case runtime::ToolbarPriorPage:
                post(BrowseEvent::scrolled(ScrollAction::PageUp));
                break;
            case runtime::ToolbarNextRecord:
                post(BrowseEvent::scrolled(ScrollAction::RowDown));
                break;
            case runtime::ToolbarPriorRecord:
                post(BrowseEvent::scrolled(ScrollAction::RowUp));
                break;
            case runtime::ToolbarLocate:
                post(BrowseEvent{EventKind::Locate, ListBox});
                break;
            default:
                break;
        }
    }
    if (control == runtime::ToolbarHelp) {
        endReads();
        ports_.window->contextHelp();
    }
    setToolbar(runtime::ToolbarDelete, t.DELETEBUTTON != 0 && buttonEnabled(DeleteButton));
    setToolbar(runtime::ToolbarChange, t.CHANGEBUTTON != 0 && buttonEnabled(ChangeButton));
    switch (control) {
        case runtime::ToolbarInsert:
            postPressed(t.INSERTBUTTON);
            break;
        case runtime::ToolbarChange:
            postPressed(t.CHANGEBUTTON);
            break;
        case runtime::ToolbarDelete:
            postPressed(t.DELETEBUTTON);
            break;
        default:
            break;
    }
}

// --- refreshing --------------------------------------------------------------------------------

void BrowseList::refreshWindow() {
    // ForceReload stays set on this early return, so a reload asked for now is done by the next
    // refresh that gets through.
    if (ports_.window->acceptAllInProgress()) {
        return;
    }
    // The window refreshes of its own accord too (its sheet's tab changed, a lookup answered):
    // its reads are one step like an event's.
    data::ReadBurst burst(view_.file().store());
    refreshList();
    if (spec_.thumb) {
        ports_.list->setThumb(state_.ThumbPosition);
    }
    ports_.window->redisplayWindow();
    state_.ForceReload = false;
}

// With the page emptied first, reloadPage() has no row to keep: it restarts the view and
// highlights row 1.
void BrowseList::reloadFromTop() {
    emptyPage();
    state_.ReloadMode = ReloadTop;
    reloadPage();
    postNewSelection();
}

void BrowseList::refreshList() {
    BrowseState& s = state_;
    // LastSort is 0 on the first refresh, which is how the first load is told from a later change
    // of order.
    s.LastSort = s.ActiveSort;
    s.SortChanged = false;
    s.ActiveSort =
        std::clamp(hooks_->currentSort(s.ActiveSort), 1, static_cast<int>(spec_.sorts.size()));
    if (s.ActiveSort == s.LastSort) {
        // The range is checked only while the order stays the same; a new order takes its range
        // anew anyway.
        s.SortChanged = hooks_->rangeChanged(s.ActiveSort);
    } else if (s.LastSort != 0 && activeSortOrder().clearsLocatorOnEntry) {
        clearLocator();
    }
    if (s.ActiveSort != s.LastSort || s.SortChanged || s.ForceReload) {
        // takeRange() comes before rangeValue(), so the view is given the range just taken.
        hooks_->takeRange(s.ActiveSort);
        view_.setSort(activeSortOrder(), hooks_->rangeValue(s.ActiveSort));
        // Back from elsewhere, the highlighted record may have changed meanwhile: it is read
        // again.  A change of tab within the window places the new order on the row as shown.
        if (s.ForceReload) {
            fetchHighlighted();
        } else {
            takeHighlighted();
        }
        restartView();
        if (s.LastSort == 0) {
            // On the first load the page is empty, so the record buffer still holds what was put
            // there before the window opened. Select mode starts the list at that value; otherwise
            // it starts at the top.
            if (selectMode()) {
                positionList(PositionOnValue);
            } else {
                reloadFromTop();
            }
        } else if (s.SortChanged) {
            // After a change of range the old row may lie outside it, so the list starts from the
            // top.
            reloadFromTop();
        } else {
            // A new order, or the same one read again, keeps its place by the highlighted record's
            // values.
            positionList(PositionOnValue);
        }
        if (RowCount() > 0) {
            recordFromRow(s.CurrentRow);
        }
        buildThumbStops();
    } else if (RowCount() > 0) {
        recordFromRow(s.CurrentRow);
    }
}

// --- the page ------------------------------------------------------------------------------------

int BrowseList::visibleRows() const {
    // At least one row, even if the list reports none, so that a page read asks for something.
    return std::max(1, ports_.list->visibleRows());
}

// Needs a page with rows, as clamping to 1..0 is undefined; the callers check RowCount() first. On
// a page of 12, a selection of 15 gives 12, and no selection gives the current row, or 1 if that
// was 0.
int BrowseList::clampedSelection() const {
    const int selected = ports_.list->selectedRow();
    if (selected < 1) {
        return std::clamp(state_.CurrentRow, 1, RowCount());
    }
    return std::min(selected, RowCount());
}

// The list control is not told yet: showPage() does that once the new rows are in, so the user
// does not see the page empty in between.
void BrowseList::emptyPage() {
    page_.clear();
    pageDirty_ = true;
}

void BrowseList::showPage() {
    if (pageDirty_) {
        // Cleared before the call, so that a call back into showPage() does not announce the same
        // page twice.
        pageDirty_ = false;
        ports_.list->pageChanged();
    }
}

void BrowseList::selectInList(int row) {
    // The list forgets its highlight when it takes a new page.
    showPage();
    ports_.list->selectRow(row);
}

PageRow BrowseList::rowFromRecord() {
    PageRow row;
    const data::Record& record = view_.file().record();
    row.fields.reserve(rowFieldStarts_.back());
    for (int field : spec_.rowFields) {
        auto bytes = record.fieldBytes(field);
        row.fields.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    for (const ComputedField& computed : spec_.computedFields)
        row.computed.push_back(computed(record));
    row.MARK = 0;
    row.recordNumber = view_.file().recordNumber();
    // The row remembers the key it was read by, because its position may be asked for after
    // setSort() has put the view in another order, as refreshList() does.
    row.key = view_.key();
    // A position is built now only if the row's own fields could not yield it later. An empty
    // POSITION tells position() to make it on demand.
    if (!rowsHoldKey()) {
        row.POSITION = view_.position();
    }
    return row;
}

// Record order (a negative key) needs no fields, as the record number is enough. For a key, one
// component missing from the row fields makes the answer false.
bool BrowseList::rowsHoldKey() const {
    const int key = view_.key();
    if (key < 0) {
        return true;
    }
    for (int component : view_.file().def().keys[key].components) {
        if (std::find(spec_.rowFields.begin(), spec_.rowFields.end(), component) ==
            spec_.rowFields.end()) {
            return false;
        }
    }
    return true;
}

// Built at the first request and kept in the row. positionRecord_ serves as scratch: fields
// outside the row may be left over from another row, which does not matter because rowsHoldKey()
// found the key's components among the row fields.
const std::string& BrowseList::position(PageRow& row) {
    if (row.POSITION.empty() && row.recordNumber != 0) {
        for (size_t i = 0; i < spec_.rowFields.size(); ++i) {
            const size_t start = rowFieldStarts_[i];
            std::copy(row.fields.begin() + static_cast<std::ptrdiff_t>(start),
                      row.fields.begin() + static_cast<std::ptrdiff_t>(rowFieldStarts_[i + 1]),
                      positionRecord_.fieldBytes(spec_.rowFields[i]).begin());
        }
        row.POSITION = view_.file().position(row.key, row.recordNumber, positionRecord_);
    }
    return row.POSITION;
}

// Copies just the row fields into the file's record buffer; its other fields keep what the last
// read left there, and the file's current record does not move. A row outside the page, such as
// CurrentRow 0, is ignored.
void BrowseList::recordFromRow(int row) {
    if (row < 1 || row > RowCount()) {
        return;
    }
    data::Record& record = view_.file().record();
    for (size_t i = 0; i < spec_.rowFields.size(); ++i) {
        const std::string_view stored = rowFieldBytes(row, static_cast<int>(i));
        std::copy(stored.begin(), stored.end(), record.fieldBytes(spec_.rowFields[i]).begin());
    }
}

void BrowseList::readFailed() {
    endReads();  // nobody waits for a lock while the user reads the box
    data::ShowWarning(data::WarningRecordRetrieval, view_.file().def().lowerLabel());
    // From now on readRows() and buildThumbStops() return at once, so the failure is not reported
    // again while the window closes.
    failed_ = true;
    ports_.window->postCloseWindow();
}

// Reads up to RowsToRead rows and counts it down. What is left afterwards tells the caller how
// many rows were missing when the order ended; 10 wanted and 3 found leaves 7.
void BrowseList::readRows() {
    BrowseState& s = state_;
    if (failed_) {
        return;
    }
    const bool forward = s.ReadDirection == ReadForward;
    std::string anchor;
    if (RowCount() > 0) {
        // Reading goes on from the page's edge row: the last one forwards, the first one
        // backwards. A copy is needed because the page changes afterwards.
        anchor = position(forward ? page_.back() : page_.front());
        view_.reset(anchor);
        s.SkipAnchor = true;
    } else {
        s.SkipAnchor = false;
    }
    // The rows read are gathered aside, in the order read, and join the page at its edge at
    // once, as many dropped at the other edge.
    std::vector<PageRow>& read = readAside_;
    read.clear();
    while (s.RowsToRead > 0) {
        const int code = forward ? view_.next() : view_.previous();
        if (code == NoRecordErr) {
            break;
        }
        if (code != NoError) {
            // Rows read before the failure still join the page, so readAside_ is left empty.
            addToPage(forward);
            readFailed();
            return;
        }
        // The view restarts at the anchor, so the first record read is normally the anchor itself
        // and is not counted. If that record has been deleted, the first one read is a new row and
        // is kept.
        if (s.SkipAnchor) {
            s.SkipAnchor = false;
            if (view_.position() == anchor) {
                continue;
            }
        }
        // positionList() turns AddRows off to learn whether there is a row at all; the row still
        // counts in RowsToRead.
        if (s.AddRows) {
            read.push_back(rowFromRecord());
        }
        --s.RowsToRead;
    }
    addToPage(forward);
    s.AddRows = true;
}

void BrowseList::addToPage(bool forward) {
    std::vector<PageRow>& rows = readAside_;
    if (rows.empty()) {
        return;
    }
    pageDirty_ = true;
    // A page the list has grown too small for keeps its rows until it is rebuilt.
    const size_t keep = std::max(page_.size(), static_cast<size_t>(visibleRows()));
    // Rows read backwards come nearest first, so they are turned round to stand in the order's
    // sequence.
    if (!forward) {
        std::reverse(rows.begin(), rows.end());
    }
    if (page_.empty()) {
        // A page read whole is the rows as read: the two lists trade places, each keeping its
        // room for the next read.
        page_.swap(rows);
    } else if (forward) {
        page_.insert(page_.end(), std::make_move_iterator(rows.begin()),
                     std::make_move_iterator(rows.end()));
    } else {
        page_.insert(page_.begin(), std::make_move_iterator(rows.begin()),
                     std::make_move_iterator(rows.end()));
    }
    rows.clear();
    // As many rows leave at the far edge as are too many: on a full page of 10, three read
    // forwards make 13 and the first three go.
    if (page_.size() > keep) {
        if (forward) {
            page_.erase(page_.begin(), page_.end() - static_cast<std::ptrdiff_t>(keep));
        } else {
            page_.resize(keep);
        }
    }
}

// Rebuilds the page while keeping the highlight on the same record. ReloadFromView starts the page
// at the record the view stands on; otherwise it starts at the page's present first row or, if the
// page is empty, from an end of the order.
void BrowseList::reloadPage() {
    BrowseState& s = state_;
    ports_.window->setBusy(true);
    if (s.ReloadMode == ReloadFromView) {
        s.KeepPosition = view_.position();
        keepNumber_ = view_.file().recordNumber();
        // Set back to the same record, so that the first read below returns it and not the one
        // after it.
        view_.reset(s.KeepPosition);
        s.ReloadMode = ReloadTop;
    } else if (RowCount() > 0) {
        // A current row beyond the page falls back to the last one: when row 5 of 5 has just been
        // deleted, row 4 is kept.
        const int row = s.CurrentRow >= 1 && s.CurrentRow <= RowCount() ? s.CurrentRow : RowCount();
        s.KeepPosition = position(page_[row - 1]);
        keepNumber_ = page_[row - 1].recordNumber;
        view_.reset(position(page_.front()));
    } else {
        s.KeepPosition.clear();
        restartView();
    }

    const bool bottom = s.ReloadMode == ReloadBottom;
    // Emptied only now, since the positions above come from its rows. On an empty page readRows()
    // uses no anchor and starts where the view has been set.
    emptyPage();
    s.RowsToRead = visibleRows();
    s.ReadDirection = bottom ? ReadBackward : ReadForward;
    readRows();
    if (!s.KeepPosition.empty() && s.RowsToRead > 0) {
        // The order ended before the page was full: fill it from the other side.
        if (RowCount() == 0) {
            restartView();
        }
        // With room for 10 and 4 rows read forwards, the 6 still wanted are read backwards from
        // the first row, which thereby becomes row 7.
        s.ReadDirection = bottom ? ReadForward : ReadBackward;
        readRows();
    }

    if (RowCount() > 0) {
        int current = 0;
        if (s.KeepPosition.empty()) {
            current = bottom ? RowCount() : 1;
        } else {
            for (int i = 0; i < RowCount(); ++i) {
                PageRow& row = page_[i];
                // The record number is compared first, so that a position is not built for rows
                // that cannot match.
                const bool maybe = !row.POSITION.empty() || row.recordNumber == keepNumber_;
                if (maybe && position(row) == s.KeepPosition) {
                    current = i + 1;
                    break;
                }
            }
            // The kept record is no longer on the page, so the last row takes the highlight.
            if (current == 0) {
                current = RowCount();
            }
        }
        s.CurrentRow = current;
        selectInList(s.CurrentRow);
        recordFromRow(s.CurrentRow);
        setButton(ChangeButton, true);
        setButton(DeleteButton, true);
        hooks_->pageEmpty(false);
    } else {
        // Without rows, the buffer must not go on holding the fields of a record that is not in
        // the list.
        view_.file().record().clear();
        s.CurrentRow = 0;
        setButton(ChangeButton, false);
        setButton(DeleteButton, false);
        hooks_->pageEmpty(true);
    }
    ports_.window->setBusy(false);
    s.ReloadMode = ReloadNone;
}

void BrowseList::warnViewOpen() {
    endReads();
    data::ShowWarning(data::WarningViewOpen);
}

// Rebuilds the page around a place in the order: the record the view stands on (PositionOnEdited),
// or the values now in the file's record buffer (PositionOnValue). The caller must have filled
// those fields beforehand.
void BrowseList::positionList(uint8_t mode) {
    BrowseState& s = state_;
    s.PositionMode = mode;
    view_.close();
    int code = NoError;
    if (mode == PositionOnEdited) {
        s.KeepPosition = view_.position();
        keepNumber_ = view_.file().recordNumber();
        code = view_.reset(s.KeepPosition);
        if (!activeSortOrder().keyed()) {
            s.KeepPosition.clear();
        }
    } else {
        // The range's own value goes into the buffer first, so that the search starts within the
        // range.
        hooks_->putRangeValue(s.ActiveSort, view_.file().record());
        code = view_.setAtValue();
    }
    if (code != NoError) {
        warnViewOpen();
    }
    if (view_.open() != NoError) {
        warnViewOpen();
    }

    emptyPage();
    // One row is read on trial, without joining the page. If there is one, the page starts at it.
    // If not, the value lies past the end and the last page is shown: searching for "T" where the
    // last name is "Smith" highlights "Smith".
    s.RowsToRead = 1;
    s.ReadDirection = ReadForward;
    s.AddRows = false;
    readRows();
    // Set again because readRows() leaves it false when a read fails.
    s.AddRows = true;
    s.ReloadMode = s.RowsToRead > 0 ? ReloadBottom : ReloadFromView;
    reloadPage();
    postNewSelection();
    s.PositionMode = PositionNone;
}

// Afterwards next() gives the first row of the order and previous() the last; buildThumbStops()
// and scrollToEnd() rely on both.
void BrowseList::restartView() {
    view_.close();
    if (view_.setStart() != NoError) {
        warnViewOpen();
    }
    if (view_.open() != NoError) {
        warnViewOpen();
    }
}

// Takes the highlighted row's fields from the page, without a read, when they are enough to place
// the view. setSort() has already run, so rowsHoldKey() answers for the new order.
void BrowseList::takeHighlighted() {
    // Record order is placed on the file's current record, which only a read makes.
    if (RowCount() > 0 && view_.key() >= 0 && rowsHoldKey()) {
        state_.CurrentRow = clampedSelection();
        recordFromRow(state_.CurrentRow);
        return;
    }
    fetchHighlighted();
}

bool BrowseList::fetchHighlighted() {
    // An empty page is not a failure: Insert and Exit need no record, and reloadPage() disables
    // Change and Delete when it leaves the page empty.
    if (RowCount() == 0) {
        return true;
    }
    state_.CurrentRow = clampedSelection();
    if (view_.regetWatched(position(page_[state_.CurrentRow - 1])) == NoError) {
        return true;
    }
    // The record is gone (another station deleted it).  Keep what the row shows, and leave
    // the file without a current record, so that nothing written next lands on another one.
    recordFromRow(state_.CurrentRow);
    view_.file().getByNumber(0);
    return false;
}

// --- scrolling and selection -----------------------------------------------------------------

void BrowseList::onScrollEvent(ScrollAction action) {
    BrowseState& s = state_;
    if (RowCount() == 0) {
        return;
    }
    s.ScrollAction = action;
    switch (action) {
        case ScrollAction::RowUp:
        case ScrollAction::RowDown:
            scrollOneRow(action);
            break;
        case ScrollAction::PageUp:
        case ScrollAction::PageDown:
            scrollOnePage(action);
            break;
        case ScrollAction::Top:
        case ScrollAction::Bottom:
            scrollToEnd(action);
            break;
        default:
            return;
    }
    if (RowCount() > 0) {
        selectInList(s.CurrentRow);
    }
    postNewSelection();
    // The highlight has left the place the typed text led to, so the next character starts a new
    // search. The blanked search field is filled again from the row when the posted selection
    // arrives.
    if (activeSortOrder().locator == LocatorKind::Incremental) {
        clearLocator();
    }
    if (spec_.thumbKind(activeSortOrder()) == ThumbKind::Approximate) {
        s.ThumbPosition = 50;
        if (RowCount() != visibleRows()) {
            s.ThumbPosition = 0;
        } else if (s.RowsToRead > 0) {
            s.ThumbPosition = action == ScrollAction::RowUp ? 0 : 100;
        }
    }
}

// Within the page just the highlight moves and nothing is read. At the edge one more row is read,
// which shifts the page by one.
void BrowseList::scrollOneRow(ScrollAction action) {
    BrowseState& s = state_;
    const bool up = action == ScrollAction::RowUp;
    if (up && s.CurrentRow > 1) {
        --s.CurrentRow;
    } else if (!up && s.CurrentRow < RowCount()) {
        ++s.CurrentRow;
    } else {
        s.RowsToRead = 1;
        s.ReadDirection = up ? ReadBackward : ReadForward;
        readRows();
        // The highlight stays on the edge row.
        s.CurrentRow = up ? std::min(1, RowCount()) : RowCount();
    }
}

void BrowseList::scrollOnePage(ScrollAction action) {
    BrowseState& s = state_;
    const bool up = action == ScrollAction::PageUp;
    s.RowsToRead = visibleRows();
    s.ReadDirection = up ? ReadBackward : ReadForward;
    readRows();
    // After a full page the highlight keeps its row number. If the order ended first, it moves on
    // by the rows missing: with 10 visible and 3 found, row 2 becomes 9, and row 5 stops at 10.
    if (s.RowsToRead > 0) {
        if (up) {
            s.CurrentRow = std::max(1, s.CurrentRow - s.RowsToRead);
        } else {
            s.CurrentRow = std::min(RowCount(), s.CurrentRow + s.RowsToRead);
        }
    }
}

void BrowseList::scrollToEnd(ScrollAction action) {
    BrowseState& s = state_;
    const bool top = action == ScrollAction::Top;
    // Emptied so that readRows() starts at the end of the order and not at an edge row.
    emptyPage();
    restartView();
    s.RowsToRead = visibleRows();
    s.ReadDirection = top ? ReadForward : ReadBackward;
    readRows();
    s.CurrentRow = top ? std::min(1, RowCount()) : RowCount();
}

// One selection waits at a time, however often a step asks for it; onNewSelection() clears the
// flag and so allows the next.
void BrowseList::postNewSelection() {
    if (!state_.SelectionPosted) {
        state_.SelectionPosted = true;
        post(BrowseEvent::newSelection());
    }
}

void BrowseList::onNewSelection(const BrowseEvent& event) {
    BrowseState& s = state_;
    s.SelectionPosted = false;
    if (event.rightButton) {
        // The right click highlighted its row; the menu's items act on that row, and so does
        // whatever the user does after dismissing the menu.
        if (RowCount() > 0) {
            s.CurrentRow = clampedSelection();
            recordFromRow(s.CurrentRow);
        }
        showRightClickMenu();
        return;
    }
    if (RowCount() > 0) {
        s.CurrentRow = clampedSelection();
        recordFromRow(s.CurrentRow);
    }
    const ThumbKind thumb = spec_.thumbKind(activeSortOrder());
    if (spec_.thumb) {
        // A page that is not full shows no scroll bar.
        if (RowCount() == visibleRows()) {
            if (!ports_.list->scrollBarVisible()) {
                ports_.list->setScrollBarVisible(true);
            }
            // thumbFromRecord() reads the search field from the record buffer, which
            // recordFromRow() has just filled.
            if (thumb == ThumbKind::Stops) {
                thumbFromRecord();
            }
        } else if (ports_.list->scrollBarVisible()) {
            ports_.list->setScrollBarVisible(false);
        }
    }
    refreshWindow();
}

void BrowseList::showRightClickMenu() {
    std::vector<MenuTextEntry> entries;
    std::vector<BrowseControl> targets;
    const bool rows = RowCount() > 0;
    for (const MenuItem& item : spec_.menu) {
        bool enabled = true;
        switch (item.enabled) {
            case MenuEnable::Always:
                break;
            case MenuEnable::WithRows:
                enabled = rows;
                break;
            case MenuEnable::InSelectModeWithRows:
                enabled = rows && selectMode();
                break;
        }
        entries.push_back({item.text, enabled});
        // Separators go into the menu's text but not into the targets, because the choice is taken
        // as counting items alone: in "Change", "-", "Delete", choice 2 presses Delete.
        if (item.text != "-") {
            targets.push_back(item.presses);
        }
    }
    state_.MenuText = buildMenuText(entries);
    if (targets.empty()) {
        return;
    }
    endReads();
    const int chosen = ports_.window->popupMenu(state_.MenuText);
    // A number outside the targets, such as 0, presses nothing.
    if (chosen >= 1 && chosen <= static_cast<int>(targets.size())) {
        postPressed(targets[chosen - 1]);
    }
}

// The typing keys depend on the active order's locator, so the answer can change with the tab; the
// other keys come from the window's spec.
bool BrowseList::reportsKey(ListKey key) const {
    switch (key) {
        case ListKey::Backspace:
        case ListKey::Space:
        case ListKey::Character:
            return activeSortOrder().locator != LocatorKind::None;
        case ListKey::Enter:
            // Wherever Ctrl+Enter opens the highlighted record, Enter does too.
            return reportsKey(ListKey::CtrlEnter);
        default:
            return std::find(spec_.reportedKeys.begin(), spec_.reportedKeys.end(), key) !=
                   spec_.reportedKeys.end();
    }
}

void BrowseList::onListKey(const BrowseEvent& event) {
    if (!reportsKey(event.key)) {
        return;
    }
    if (RowCount() > 0) {
        switch (event.key) {
            case ListKey::DoubleClick:
                if (selectMode()) {
                    postPressed(SelectButton);
                    // The Select press closes the window, so no new selection is posted for it.
                    return;
                }
                postPressed(ChangeButton);
                recordFromRow(state_.CurrentRow);
                break;
            case ListKey::Insert:
                postPressed(InsertButton);
                break;
            case ListKey::Delete:
                postPressed(DeleteButton);
                break;
            case ListKey::CtrlEnter:
                postPressed(ChangeButton);
                break;
            case ListKey::Enter:
                postPressed(selectMode() ? SelectButton : ChangeButton);
                break;
            default:
                if (activeSortOrder().locator == LocatorKind::Step) {
                    stepLocate(event.key == ListKey::Character ? event.character : ' ');
                } else if (activeSortOrder().locator == LocatorKind::Incremental) {
                    typeLocate(event.key, event.character);
                }
                break;
        }
    } else if (event.key == ListKey::Insert) {
        postPressed(InsertButton);
    }
    postNewSelection();
}

void BrowseList::onThumbDrag(int value) {
    const ThumbKind thumb = spec_.thumbKind(activeSortOrder());
    if (thumb == ThumbKind::None) {
        return;
    }
    // Values from 2 to 99 pick a stop, 50 being stops_[...][49]; the two ends go to the first and
    // last page. An approximate thumb responds at the ends only.
    if (value <= 1) {
        post(BrowseEvent::scrolled(ScrollAction::Top));
    } else if (value >= 100) {
        post(BrowseEvent::scrolled(ScrollAction::Bottom));
    } else if (thumb == ThumbKind::Stops) {
        const SortOrder& sort = activeSortOrder();
        view_.file().record().setString(sort.searchField, stops_[sortIndex()][value - 1]);
        positionList(PositionOnValue);
    }
}

// --- thumb stops and locators ------------------------------------------------------------------

void BrowseList::buildThumbStops() {
    // Makes the thumb's stops from the search values of the order's first and last records.
    // Reading them overwrites the file's record buffer and moves the view; the callers have a new
    // selection posted, which puts the highlighted row's fields back.
    const SortOrder& sort = activeSortOrder();
    if (spec_.thumbKind(sort) != ThumbKind::Stops || failed_) {
        return;
    }
    EndsRead now;
    std::optional<EndsRead>& lastRead = endsRead_[sortIndex()];
    bool known = view_.file().changeMark(&now.mark);
    if (known) {
        now.reads = view_.readsKey();
        known = !now.reads.empty();
    }
    // The same change mark and the same reads mean the same ends, which saves two reads. If the
    // file gives no mark, the ends are read each time.
    if (known && lastRead == now) {
        return;
    }
    // Forgotten until both reads have succeeded, so that after an early return the next call tries
    // again.
    lastRead.reset();
    data::Record& record = view_.file().record();
    restartView();
    int code = view_.previous();
    if (code == NoRecordErr) {
        return;  // an empty order keeps the stops it had
    }
    if (code != NoError) {
        readFailed();
        return;
    }
    // Copied, because reading the first record overwrites the buffer.
    const std::string last = record.string(sort.searchField);
    restartView();
    code = view_.next();
    if (code != NoError) {
        if (code != NoRecordErr) {
            readFailed();
        }
        return;
    }
    std::pair<std::string, std::string> ends{record.string(sort.searchField), last};
    auto& madeFrom = stopEnds_[sortIndex()];
    // A changed file often still has the same ends; the stops are then kept as they are.
    if (madeFrom != ends) {
        stops_[sortIndex()] = makeThumbStops(ends.first, ends.second, searchFieldWidth(sort));
        madeFrom = std::move(ends);
    }
    if (known) {
        lastRead = std::move(now);
    }
}

void BrowseList::thumbFromRecord() {
    const SortOrder& sort = activeSortOrder();
    state_.ThumbPosition =
        thumbFromStops(stops_[sortIndex()], view_.file().record().string(sort.searchField));
}

void BrowseList::positionOnSearchValue(const std::string& value) {
    const SortOrder& sort = activeSortOrder();
    data::Record& record = view_.file().record();
    record.setString(sort.searchField, value);
    // Clears the further fields the order names, so that values left by the highlighted row do not
    // count in the search.
    for (int field : sort.clearedByLocator) {
        record.clearField(field);
    }
    positionList(PositionOnValue);
}

// Typing the first letter of the highlighted row again steps to the next row with it. Among Baker,
// Bell and Cole, "b" moves from Baker to Bell; the next "b" reaches Cole, which does not match, so
// "b" is searched for anew. On the order's last row the highlight stays if that row matches.
void BrowseList::stepLocate(char c) {
    if (isBlankCharacter(c)) {
        return;
    }
    const SortOrder& sort = activeSortOrder();
    data::Record& record = view_.file().record();
    auto firstCharacter = [&] { return data::upperAscii(record.string(sort.searchField).front()); };
    if (firstCharacter() == data::upperAscii(c)) {
        state_.ScrollAction = ScrollAction::RowDown;
        scrollOneRow(ScrollAction::RowDown);
        recordFromRow(state_.CurrentRow);
    }
    if (firstCharacter() == data::upperAscii(c)) {
        selectInList(state_.CurrentRow);
    } else {
        positionOnSearchValue(std::string(1, c));
    }
}

void BrowseList::typeLocate(ListKey key, char c) {
    IncrementalLocator& locator = locators_[sortIndex()];
    if (!locator.type(key, c)) {
        return;
    }
    positionOnSearchValue(locator.LocatorValue);
}

// Clears the typed text and blanks the search field in the record buffer; callers that need the
// row's value there must copy it back.
void BrowseList::clearLocator() {
    const SortOrder& sort = activeSortOrder();
    locators_[sortIndex()].clear();
    if (sort.searchField >= 0) {
        view_.file().record().setString(sort.searchField, "");
    }
}

// --- updates -----------------------------------------------------------------------------------

void BrowseList::clearForNewRecord() {
    // Leaves the file without a current record before the buffer is cleared, so that the new
    // record is not tied to the one read last.
    view_.file().getByNumber(0);
    view_.file().record().clear();
}

void BrowseList::insertRecord() {
    clearForNewRecord();
    // Comes after the clearing, which would otherwise wipe the values the hook puts in.
    hooks_->prepareInsert(state_.ActiveSort, view_.file().record());
    state_.BrowseRequest = RequestInsert;
    runUpdate(UpdateKind::Insert);
}

void BrowseList::changeRecord() {
    state_.BrowseRequest = RequestChange;
    runUpdate(UpdateKind::Change);
}

void BrowseList::deleteRecord() {
    state_.BrowseRequest = RequestDelete;
    runUpdate(UpdateKind::Delete);
}

void BrowseList::runUpdate(UpdateKind kind) {
    updateKind_ = kind;
    // The view stays closed while the form is open; afterForm() opens it again before anything is
    // read through it.
    view_.close();
    callForm();
}

void BrowseList::callForm() {
    // Set before the call, because formReturned() ignores a result nobody is waiting for.
    waitingForForm_ = true;
    // The form waits for the user: no read lock may be held meanwhile.
    endReads();
    ports_.form->callUpdateForm(state_.BrowseRequest);
}

void BrowseList::formReturned(runtime::CallResult result) {
    if (!waitingForForm_) {
        return;
    }
    // Cleared before afterForm(), which may call the form again and set it anew.
    waitingForForm_ = false;
    beginReads();
    afterForm(result);
    endReads();
}

void BrowseList::afterForm(runtime::CallResult result) {
    BrowseState& s = state_;
    s.BrowseResponse = result.response;
    // 0 means the user is done with the form. A toolbar command means the form was left to move
    // on: the browse moves, then the form is called again for the record reached.
    switch (result.navigation) {
        case 0:
            restartView();
            finishUpdate();
            return;
        case runtime::ToolbarInsert:
            // Insert pressed while changing a record turns the call into an insert and falls
            // through to clear the record.
            if (s.BrowseRequest == RequestChange) {
                s.BrowseRequest = RequestInsert;
            }
            [[fallthrough]];
        case runtime::ToolbarNextRecord:
            // While inserting, the next record is another blank one; otherwise the list moves down
            // a row.
            if (s.BrowseRequest == RequestInsert) {
                clearForNewRecord();
            } else {
                beforeNavigation();
                scrollOneRow(ScrollAction::RowDown);
                afterNavigation();
            }
            break;
        case runtime::ToolbarPriorRecord:
            beforeNavigation();
            scrollOneRow(ScrollAction::RowUp);
            afterNavigation();
            break;
        case runtime::ToolbarNextPage:
            beforeNavigation();
            scrollOnePage(ScrollAction::PageDown);
            afterNavigation();
            break;
        case runtime::ToolbarPriorPage:
            beforeNavigation();
            scrollOnePage(ScrollAction::PageUp);
            afterNavigation();
            break;
        case runtime::ToolbarFirstPage:
            beforeNavigation();
            scrollToEnd(ScrollAction::Top);
            afterNavigation();
            break;
        case runtime::ToolbarLastPage:
            beforeNavigation();
            scrollToEnd(ScrollAction::Bottom);
            afterNavigation();
            break;
        default:
            break;
    }
    if (failed_ || (s.BrowseRequest != RequestInsert && RowCount() == 0)) {
        // Nothing left to move to (or the file cannot be read): the form is not called for a
        // record that is not there.
        restartView();
        finishUpdate();
        return;
    }
    callForm();
}

// Places the page on the record the form was showing, so that the move counts from there and the
// row shows what was saved.
void BrowseList::beforeNavigation() {
    restartView();
    positionList(PositionOnEdited);
    refreshWindow();
}

void BrowseList::afterNavigation() {
    BrowseState& s = state_;
    if (RowCount() == 0) {
        return;
    }
    selectInList(s.CurrentRow);
    // Called directly, since the form opens again before a posted selection would be handled.
    onNewSelection(BrowseEvent::newSelection());
    // Read from the file, because the form needs the whole record and the page row holds only some
    // fields. The view is then closed, as runUpdate() does before a form call.
    view_.regetWatched(position(page_[s.CurrentRow - 1]));
    view_.close();
}

void BrowseList::finishUpdate() {
    BrowseState& s = state_;
    const bool completed = s.BrowseResponse == ResponseCompleted;
    if (updateKind_ == UpdateKind::Delete) {
        if (completed && s.CurrentRow >= 1 && s.CurrentRow <= RowCount()) {
            // The deleted row leaves the page first, so that its place goes to the row below:
            // after row 4 is deleted, the old row 5 is row 4 and is kept by reloadPage().
            page_.erase(page_.begin() + (s.CurrentRow - 1));
            pageDirty_ = true;
        }
        s.ReloadMode = ReloadFromPage;
        reloadPage();
    } else if (completed) {
        // An inserted or changed record may now stand elsewhere in the order, so the page is
        // rebuilt around it.
        positionList(PositionOnEdited);
    } else {
        s.ReloadMode = ReloadFromPage;
        reloadPage();
    }
    // The update may have changed the first or last record, on which the stops depend.
    buildThumbStops();
    postNewSelection();
    ports_.list->focus();
    // The form calls overwrote the request; the browse goes back to the one it was opened with.
    s.BrowseRequest = s.OpeningRequest;
    s.BrowseResponse = ResponseCancelled;
    refreshWindow();
    // Comes last, so that events held back during the form find the rebuilt page.
    flushDeferred();
}

}  // namespace velmora::browse
