#pragma once
// Windows-1252, the single-byte character set of the record buffers, to and from UTF-8.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmora::data {

// Whether every byte is below 0x80: the same text in Windows-1252 and in UTF-8.
bool plainAscii(std::string_view s);
// Every byte has a character (the five bytes Windows-1252 leaves undefined map to the C1
// controls of the same number), so this never fails and round-trips exactly.
std::string cp1252ToUtf8(std::string_view bytes);
// Fails on malformed UTF-8 and on characters that have no Windows-1252 byte.
std::optional<std::string> utf8ToCp1252(std::string_view utf8);
// The same into `out`, cut at its size; the number of bytes written.  Reading a record uses it
// for every field, so it makes no string.
std::optional<size_t> utf8ToCp1252(std::string_view utf8, std::span<char> out);

}  // namespace velmora::data
