#pragma once
// What reaches a browse: window events, the list's reports, button presses and the frame's
// toolbar commands, all as one event type so that a browse handles them in one place and in
// one order, whether they come from the screen, from the browse itself (posted) or from a test.

#include <cstdint>

namespace velmora::browse {

// The browse's own controls.  Toolbar commands keep their frame numbers (2000 to 2012).
enum BrowseControl : int32_t {
    NoControl = 0,
    ListBox = 1,  // the list control
    SelectButton = 2,
    InsertButton = 3,
    ChangeButton = 4,
    DeleteButton = 5,
    ExitButton = 6,
    HelpButton = 7,
};

enum class ScrollAction : uint8_t { None, RowUp, RowDown, PageUp, PageDown, Top, Bottom };

// Keys the list reports.  Character carries the typed character in the record buffers'
// single-byte set; a key that types nothing is Character with character 0.
enum class ListKey : uint8_t {
    DoubleClick,
    Insert,
    Delete,
    CtrlEnter,
    Enter,  // alone: picks the row in select mode, opens it otherwise
    Backspace,
    Space,
    Character
};

enum class EventKind : uint8_t {
    InputRejected,  // a control refused what was typed
    WindowOpened,
    GainedFocus,
    Resized,
    CloseDown,     // the application is closing down
    Accepted,      // a button pressed, or a toolbar command forwarded by the frame
    NewSelection,  // the list's highlight moved (or is to be taken up)
    Scroll,        // row or page up or down, top, bottom
    Key,           // one of the keys the list reports
    ThumbDrag,     // the thumb dragged to `value`, 0..100
    Locate,        // the toolbar's locate, which the list does not act on
};

struct BrowseEvent {
    EventKind kind = EventKind::Accepted;
    int32_t control = NoControl;
    ScrollAction scroll = ScrollAction::None;
    ListKey key = ListKey::Character;
    char character = 0;
    int value = 0;
    // A new selection the right mouse button caused (the list wants its menu).
    bool rightButton = false;

    static BrowseEvent window(EventKind kind) { return {kind}; }
    static BrowseEvent pressed(int32_t control) { return {EventKind::Accepted, control}; }
    static BrowseEvent newSelection(bool rightButton = false) {
        BrowseEvent e{EventKind::NewSelection, ListBox};
        e.rightButton = rightButton;
        return e;
    }
    static BrowseEvent scrolled(ScrollAction action) {
        BrowseEvent e{EventKind::Scroll, ListBox};
        e.scroll = action;
        return e;
    }
    static BrowseEvent listKey(ListKey key, char character = 0) {
        BrowseEvent e{EventKind::Key, ListBox};
        e.key = key;
        e.character = character;
        return e;
    }
    static BrowseEvent typed(char character) { return listKey(ListKey::Character, character); }
    static BrowseEvent thumbDragged(int value) {
        BrowseEvent e{EventKind::ThumbDrag, ListBox};
        e.value = value;
        return e;
    }
};

}  // namespace velmora::browse
