/*
 * Converts text between Windows-1252 and UTF-8. Plain ASCII is the same in both, so it is copied
 * as it is, and only other text is converted character by character. The two forms of
 * utf8ToCp1252() share decodeToCp1252() and differ in the callback they give it: one appends to a
 * string, the other fills the caller's buffer. No substitute character is ever put in: a character
 * without a Windows-1252 byte makes the conversion fail.
 */
#include "data/codepage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace velmora::data {
namespace {

// Code points of the bytes 0x80 ... 0x9F; the rest are Latin-1.
constexpr char32_t High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                               0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The five bytes without a character of their own, such as 0x81, map to the code point of the same
// number, so every byte survives the way to UTF-8 and back.
char32_t toCodePoint(unsigned char b) {
    return b >= 0x80 && b < 0xA0 ? High[b - 0x80] : b;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Three bytes are enough, as the largest code point in High is 0x2122. The euro sign,
        // 0x20AC, becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::optional<unsigned char> toByte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<unsigned char>(cp);
    // Code points 0x80 to 0x9F come here too and are found only if the table holds them: 0x81 is,
    // 0x80 is not.
    for (int i = 0; i < 32; ++i) {
        if (High[i] == cp)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

}  // namespace

bool plainAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

std::string cp1252ToUtf8(std::string_view bytes) {
    if (plainAscii(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            appendUtf8(out, toCodePoint(b));
        }
    }
    return out;
}

namespace {

// Decodes UTF-8 and hands each character's byte to `put` until it returns false (the output is
// full); false on malformed UTF-8 or a character Windows-1252 lacks before that.
template <typename Put>
bool decodeToCp1252(std::string_view utf8, Put put) {
    for (size_t i = 0; i < utf8.size();) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            if (!put(static_cast<char>(b)))
                return true;
            ++i;
            continue;
        }
        int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // Tested before the following bytes are read, so a character cut off at the end of the
        // text fails here. E2 82 alone needs index 2 in a text of size 2.
        if (extra < 0 || i + static_cast<size_t>(extra) >= utf8.size())
            return false;
        // Keeps the payload bits of the first byte: 5, 4 or 3 of them for 1, 2 or 3 further bytes.
        // C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        char32_t cp = b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char cont = static_cast<unsigned char>(utf8[i + k]);
            if ((cont & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cont & 0x3F);
        }
        auto byte = toByte(cp);
        if (!byte)
            return false;
        // A full output is not an error, so the rest of the text is left unread and unchecked.
        if (!put(static_cast<char>(*byte)))
            return true;
        i += extra + 1;
    }
    return true;
}

}  // namespace

std::optional<std::string> utf8ToCp1252(std::string_view utf8) {
    if (plainAscii(utf8))
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    if (!decodeToCp1252(utf8, [&](char c) {
            out += c;
            return true;
        })) {
        return std::nullopt;
    }
    return out;
}

// Returns the number of bytes written and cuts the text when the buffer is full, so a result equal
// to out.size() can mean an exact fit or a cut. After nullopt the buffer may already hold part of
// the text.
std::optional<size_t> utf8ToCp1252(std::string_view utf8, std::span<char> out) {
    // Plain ASCII, the common case, copies in one pass.
    size_t n = 0;
    const size_t end = std::min(utf8.size(), out.size());
    // Eight bytes at a time while none has its high bit set.
    for (uint64_t word; n + 8 <= end; n += 8) {
        // memcpy reads the eight bytes at any alignment, and the test of the high bits gives the
        // same answer in either byte order.
        std::memcpy(&word, utf8.data() + n, 8);
        if (word & 0x8080808080808080ULL)
            break;
        std::memcpy(out.data() + n, &word, 8);
    }
    while (n < end && static_cast<unsigned char>(utf8[n]) < 0x80) {
        out[n] = utf8[n];
        ++n;
    }
    if (n == utf8.size() || n == out.size())
        return n;
    // The decoder starts again from the first character, so the count does too and the ASCII bytes
    // already copied are written once more.
    n = 0;
    if (!decodeToCp1252(utf8, [&](char c) {
            if (n == out.size())
                return false;
            out[n++] = c;
            return true;
        })) {
        return std::nullopt;
    }
    return n;
}

}  // namespace velmora::data
