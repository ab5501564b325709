/*
 * Folds text to upper case and compares texts without regard to case or trimmed endings.
 */
#include "data/nocase.h"

#include "data/record.h"

namespace velmora::data {

std::string upperCaseAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = upperAscii(c);
    }
    return upper;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    a = trimRight(a);
    b = trimRight(b);
    // Checked after trimming; equal sizes also keep b[i] within range below.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace velmora::data
