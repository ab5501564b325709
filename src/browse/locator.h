#pragma once
// The incremental locator's typed text: characters build up a search value, Backspace takes
// the last one back.  Only the first 30 characters are kept, but the count goes on, so that
// as many Backspaces as characters typed are needed before the value shortens again.

#include <string>

#include "browse/browse_events.h"

namespace velmora::browse {

inline constexpr int kLocatorWidth = 30;

struct IncrementalLocator {
    std::string LocatorValue = std::string(kLocatorWidth, ' ');
    int LocatorLength = 0;

    // Takes a key; false when it changed nothing (so the list is not positioned).
    bool type(ListKey key, char character);
    void clear();
};

// A character that types nothing: a blank, or a key without a character.
inline bool isBlankCharacter(char c) {
    return c == 0 || c == ' ';
}

}  // namespace velmora::browse
