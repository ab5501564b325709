#pragma once
// What makes one browse different from another: its file, sort orders, page row, columns,
// right-click menu, which buttons it has and which keys its list reports.  The engine
// (BrowseList) and the windows take one of these; the browses themselves are tables of them.

#include <functional>
#include <string>
#include <vector>

#include "browse/browse_events.h"
#include "data/dictionary.h"
#include "data/record.h"
#include "data/word_filter.h"

namespace velmora::browse {

enum class LocatorKind : uint8_t {
    None,
    Step,         // a typed character walks through the keys beginning with it
    Incremental,  // typed characters build a search value
};

enum class ThumbKind : uint8_t {
    Stops,        // a keyed order: the thumb follows the thumb stops of the search field
    Approximate,  // record order: top, middle or bottom after each scroll
    None,         // the browse leaves the scroll bar alone
};

// A text a browse works out from the record read, for a column beside the record's fields; UTF-8.
using ComputedField = std::function<std::string(const data::Record&)>;

// Records the view keeps; an empty function keeps all.
using RecordFilter = std::function<bool(const data::Record&)>;

// A sort order's range: its reads keep to the records whose `field` equals the value in force,
// or is not blank.  The value in force is the window's choice of a lookup record, kept in the
// order's reset variable, which the filter names; the view seeks from it, the filter then
// decides on every record read.
enum class RangeKind : uint8_t { None, Equal, NotBlank };

struct SortRange {
    RangeKind kind = RangeKind::None;
    int field = -1;  // the field of the browse's file the range holds: ROS:MODROAD
    // Equal: where its value comes from, the lookup file and its field (ROADNAME, ROA:RPTMARK),
    // and the reset variable that keeps it ("BRW1::Sort1:Reset:roa:rptmark").
    data::FileId lookup = data::FileId::Roadname;
    int lookupField = -1;
    const char* resetName = nullptr;
};

struct SortOrder {
    int key = -1;          // index of the file's key; -1 reads the file in record order
    int searchField = -1;  // the key component the thumb stops and the locator work on
    LocatorKind locator = LocatorKind::None;
    // The key components after the search field, cleared when a locator positions the list.
    std::vector<int> clearedByLocator{};
    RecordFilter filter{};
    // A condition over the names the procedure made known ("(ros:modmfgr>'')"), compiled when
    // the view opens; both it and `filter` must hold.
    std::string filterText{};
    SortRange range{};
    // Models found by words, which the store's reads keep to; null: no words.
    const data::WordFilter* words = nullptr;
    // Entering this order forgets what was typed for it.
    bool clearsLocatorOnEntry = false;

    bool keyed() const { return key >= 0; }
};

enum class Align : uint8_t { Default, Left, Center, Right };

// One column of the list, sizes in dialog units.
struct ListColumn {
    int rowField = 0;  // index into BrowseSpec::rowFields
    int width = 0;
    Align align = Align::Left;
    int indent = 0;
    std::string header;
    Align headerAlign = Align::Default;
    int headerIndent = 0;
    std::string picture;  // "@s40", "@n_12", "@n10.2"
    bool rightBorder = false;
    bool resizable = false;
};

// When a right-click menu item can be chosen.
enum class MenuEnable : uint8_t {
    Always,
    WithRows,              // the page has rows
    InSelectModeWithRows,  // select mode, and the page has rows
};

struct MenuItem {
    std::string text;  // "-" is a separator line
    BrowseControl presses = NoControl;
    MenuEnable enabled = MenuEnable::Always;
};

struct BrowseSpec {
    // The procedure's name, which is also its settings section ("Browseroadname").
    std::string procedure{};
    // The update form the browse calls to insert, change and delete ("Updateroadname").
    std::string updateForm{};
    data::FileId file = data::FileId::Roadname;
    // The files the browse opens, in this order; empty: its own file alone.  The entire roster
    // keeps the lookup files open for the model forms it calls.
    std::vector<data::FileId> files{};
    // The record fields a page row carries, in order; the first ones are shown as columns.
    std::vector<int> rowFields{};
    // Texts a page row carries after its record fields: a column's row field
    // rowFields.size() + i shows computedFields[i]'s text of the row's record.
    std::vector<ComputedField> computedFields{};
    std::vector<SortOrder> sorts{};
    std::vector<ListColumn> columns{};
    std::vector<MenuItem> menu{};
    // Buttons the window has (each also a target of the frame's toolbar).
    bool hasSelect = true;
    bool hasInsert = true;
    bool hasChange = true;
    bool hasDelete = true;
    bool hasHelp = true;
    // The Add button is there but disabled by design and never enabled: a press on it (the
    // Insert key, the right-click menu) does nothing, and the frame's Insert stays disabled.
    bool insertDisabled = false;
    // Keys the list reports besides those for the locator.
    std::vector<ListKey> reportedKeys{ListKey::DoubleClick, ListKey::Insert, ListKey::Delete,
                                      ListKey::CtrlEnter};
    // False: the browse neither shows, hides nor moves the list's scroll bar.
    bool thumb = true;

    ThumbKind thumbKind(const SortOrder& sort) const {
        if (!thumb) {
            return ThumbKind::None;
        }
        if (!sort.keyed()) {
            return ThumbKind::Approximate;
        }
        return sort.searchField >= 0 ? ThumbKind::Stops : ThumbKind::None;
    }
};

// Points where a browse with ranges or tabs departs from the plain engine.  The default does
// what a browse with one unrestricted order needs.
class BrowseHooks {
  public:
    virtual ~BrowseHooks() = default;
    // The sort order to use now, 1-based; `active` is the one in force (0 before the first
    // refresh).
    virtual int currentSort(int active) { return active == 0 ? 1 : active; }
    // Whether the range values of `sort` changed since takeRange.
    virtual bool rangeChanged(int sort) {
        (void)sort;
        return false;
    }
    // Remembers the range values of `sort` as the ones in force.
    virtual void takeRange(int sort) { (void)sort; }
    // The value in force of the range of `sort` (its reset variable).
    virtual std::string rangeValue(int sort) {
        (void)sort;
        return {};
    }
    // Puts the range values of `sort` into the record buffer before the list is positioned on
    // the value there.
    virtual void putRangeValue(int sort, data::Record& record) {
        (void)sort;
        (void)record;
    }
    // Fills a cleared record buffer for a new record started by the user (not by navigation).
    virtual void prepareInsert(int sort, data::Record& record) {
        (void)sort;
        (void)record;
    }
    // The page has become empty, or has rows again.
    virtual void pageEmpty(bool empty) { (void)empty; }
};

}  // namespace velmora::browse
