/*
 * Keeps a search value padded to 30 characters beside a count of the accepted keys, which may
 * exceed 30; typing and Backspace rebuild the value from that count.
 */
#include "browse/locator.h"

#include <algorithm>

namespace velmora::browse {

namespace {

// The first `length` characters followed by `c`, kept at the locator's width.
std::string extended(const std::string& value, int length, char c) {
    std::string s = value.substr(0, std::min(length, kLocatorWidth));
    s.resize(std::min(length, kLocatorWidth), ' ');
    // With 30 or more already counted this makes 31 characters, and the resize below cuts the new
    // one off again.
    s += c;
    s.resize(kLocatorWidth, ' ');
    return s;
}

}  // namespace

bool IncrementalLocator::type(ListKey key, char character) {
    switch (key) {
        case ListKey::Backspace: {
            if (LocatorLength == 0) {
                return false;
            }
            --LocatorLength;
            // After 32 typed characters the first Backspace leaves a count of 31, and min(31, 30)
            // keeps the whole value.
            std::string kept = LocatorValue.substr(0, std::min(LocatorLength, kLocatorWidth));
            kept.resize(kLocatorWidth, ' ');
            LocatorValue = kept;
            return true;
        }
        case ListKey::Space:
            LocatorValue = extended(LocatorValue, LocatorLength, ' ');
            ++LocatorLength;
            return true;
        case ListKey::Character:
            if (isBlankCharacter(character)) {
                return false;
            }
            LocatorValue = extended(LocatorValue, LocatorLength, character);
            ++LocatorLength;
            return true;
        default:
            return false;
    }
}

void IncrementalLocator::clear() {
    LocatorValue.assign(kLocatorWidth, ' ');
    LocatorLength = 0;
}

}  // namespace velmora::browse
