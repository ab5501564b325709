#pragma once
// Texts compared without regard to letter case, as the store compares the strings of its
// case-insensitive keys: only the letters A to Z and a to z are folded (the record buffers'
// other letters, é and É say, stay different, as the store has them), and blanks at the end do
// not count, since a field is blank-padded in its buffer and trimmed in the store.  Every
// comparison of references, keys and locator values goes through these, so that the program
// never finds two values equal that the store's keys hold apart, or the other way round.

#include <string>
#include <string_view>

namespace velmora::data {

constexpr char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text with a to z turned into A to Z; every other byte as it was.
std::string upperCaseAscii(std::string_view text);

// `a` and `b` are the same text but for the case of A to Z and blanks at the end.
bool equalNoCase(std::string_view a, std::string_view b);

}  // namespace velmora::data
