/*
 * Guesses the format of CSV text, reads it line by line and quotes fields for writing. The
 * detection reads its stream to the end, so a caller who wants to read the same stream must clear
 * and rewind it before giving it to a reader. The reader draws single bytes from blocks of 64 KB,
 * splits them into fields and hands these out as UTF-8 whatever the encoding of the input.
 * Delimiters, quotes and line breaks are found in the raw bytes, before any conversion.
 */
#include "exchange/csv_text.h"

#include <array>
#include <sstream>

#include "data/codepage.h"

namespace velmora::exchange {
namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";
constexpr char Delimiters[] = {',', ';', '\t'};

// Follows UTF-8 across blocks: how many continuation bytes are still due, and whether any
// byte so far broke the form.
class Utf8Check {
  public:
    void take(unsigned char b) {
        if (broken_)
            return;
        if (due_ > 0) {
            // The narrowed range holds only for the byte right after the lead byte; later ones
            // need just the continuation form. E2 82 AC passes, with `due_` going 2, 1, 0, while
            // E0 80 fails because 80 is below A0.
            if ((b & 0xC0) != 0x80 || (first_ && b < low_) || (first_ && b > high_)) {
                broken_ = true;
                return;
            }
            first_ = false;
            --due_;
            return;
        }
        low_ = 0x80, high_ = 0xBF, first_ = true;
        if (b < 0x80)
            return;
        // C0 and C1 are refused because they could only start overlong forms of ASCII characters.
        if (b >= 0xC2 && b <= 0xDF) {
            due_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            due_ = 2;
            // Overlong forms and the surrogates are not UTF-8.
            if (b == 0xE0)
                low_ = 0xA0;
            if (b == 0xED)
                high_ = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            due_ = 3;
            if (b == 0xF0)
                low_ = 0x90;
            if (b == 0xF4)
                high_ = 0x8F;
        } else {
            broken_ = true;
        }
    }
    // Bytes still due mean that the text ended in the middle of a character.
    bool valid() const { return !broken_ && due_ == 0; }

  private:
    int due_ = 0;
    bool first_ = false;
    unsigned char low_ = 0x80, high_ = 0xBF;
    bool broken_ = false;
};

}  // namespace

CsvFormat detectCsvFormat(std::istream& in) {
    CsvFormat format;
    std::array<int64_t, 3> counts{};
    bool firstLine = true, quoted = false;
    Utf8Check utf8;
    char block[1 << 16];
    // The last, shorter block makes read fail but still has a count, so it is handled before the
    // loop ends.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        const std::streamsize n = in.gcount();
        for (std::streamsize i = 0; i < n; ++i) {
            const char c = block[i];
            utf8.take(static_cast<unsigned char>(c));
            // Only the first line votes on the delimiter; the rest is read just to check the
            // UTF-8.
            if (!firstLine)
                continue;
            // A doubled quote flips the state twice and so leaves it as it was. Delimiters and
            // line breaks inside quotes do not count.
            if (c == '"') {
                quoted = !quoted;
            } else if (!quoted && (c == '\n' || c == '\r')) {
                firstLine = false;
            } else if (!quoted) {
                for (size_t d = 0; d < counts.size(); ++d) counts[d] += c == Delimiters[d];
            }
        }
    }
    format.encoding = utf8.valid() ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    // On a tie the earlier delimiter wins: "a;b,c" has one of each and gives the comma, as does a
    // line with none of the three.
    size_t best = 0;
    for (size_t d = 1; d < counts.size(); ++d) {
        if (counts[d] > counts[best])
            best = d;
    }
    format.delimiter = Delimiters[best];
    return format;
}

std::string delimiterName(char delimiter) {
    switch (delimiter) {
        case ',':
            return "comma";
        case ';':
            return "semicolon";
        case '\t':
            return "tab";
    }
    return std::string(1, delimiter);
}

std::optional<char> delimiterNamed(std::string_view word) {
    if (word == "," || word == "comma")
        return ',';
    if (word == ";" || word == "semicolon")
        return ';';
    if (word == "\t" || word == "tab" || word == "\\t")
        return '\t';
    // Any other single character will do, such as "|", except those the reader needs for itself:
    // the quote and the line breaks.
    if (word.size() == 1 && word[0] != '"' && word[0] != '\n' && word[0] != '\r')
        return word[0];
    return std::nullopt;
}

std::string_view encodingName(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? "UTF-8" : "Windows-1252";
}

std::optional<TextEncoding> encodingNamed(std::string_view word) {
    // Case, hyphens and underscores are dropped, so "UTF-8" and "utf_8" both match "utf8". Only A
    // to Z are lowered, whatever the locale.
    std::string lower;
    for (char c : word) {
        if (c != '-' && c != '_')
            lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (lower == "utf8")
        return TextEncoding::Utf8;
    if (lower == "windows1252" || lower == "cp1252" || lower == "latin1" || lower == "ansi")
        return TextEncoding::Windows1252;
    return std::nullopt;
}

CsvReader::CsvReader(std::istream& in, CsvFormat format) : in_(in), format_(format) {}

int CsvReader::peek() {
    // The next block overwrites the one that is used up. At the end of the input the buffer stays
    // empty and each further call gives -1.
    if (at_ == buffer_.size()) {
        buffer_.resize(1 << 16);
        in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.resize(static_cast<size_t>(in_.gcount()));
        at_ = 0;
        if (buffer_.empty())
            return -1;
    }
    // Through unsigned char, so that the byte FF becomes 255 and is not taken for the end.
    return static_cast<unsigned char>(buffer_[at_]);
}

int CsvReader::get() {
    const int c = peek();
    if (c >= 0)
        ++at_;
    return c;
}

bool CsvReader::next(CsvLine& line) {
    if (!started_) {
        started_ = true;
        // Also when the file is read as Windows-1252: there the three bytes would be letters
        // no header starts with.
        size_t matched = 0;
        while (matched < Bom.size() && peek() == static_cast<unsigned char>(Bom[matched])) {
            get();
            ++matched;
        }
        if (matched > 0 && matched < Bom.size())
            at_ -= matched;  // not a mark after all: those bytes are text
    }
    // Tested only at the start of a line, so a break at the very end adds no line, while a blank
    // line in between gives one empty field.
    if (peek() < 0)
        return false;
    // The number where the record starts; breaks inside quotes are counted too, so the next
    // record's number still fits the file.
    line.lineNumber = line_;
    line.fields.clear();
    std::string field;
    bool quoted = false, wasQuoted = false;
    auto endField = [&] {
        line.fields.push_back(format_.encoding == TextEncoding::Utf8 ? std::move(field)
                                                                     : data::cp1252ToUtf8(field));
        // A moved-from string has no definite content, so it is cleared before the next field.
        field.clear();
        wasQuoted = false;
    };
    for (;;) {
        int c = get();
        if (c < 0) {
            endedInQuote_ = quoted;
            break;
        }
        if (quoted) {
            // Traced on "a""b",c with its quotes: the first opens, the pair adds one quote, the
            // fourth closes, and the fields are a"b and c.
            if (c == '"') {
                if (peek() == '"') {
                    get();
                    field += '"';
                } else {
                    quoted = false;
                }
            } else {
                // A CRLF inside quotes counts once, at its LF, and both bytes stay in the field.
                if (c == '\n' || (c == '\r' && peek() != '\n'))
                    ++line_;
                field += static_cast<char>(c);
            }
            continue;
        }
        if (c == format_.delimiter) {
            endField();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && peek() == '\n')
                get();
            ++line_;
            // A quote opens a field only at its start; in 5" rail it is plain text.
            break;
        } else if (c == '"' && field.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else {
            field += static_cast<char>(c);
        }
    }
    // The last field has no delimiter after it. A line "a," therefore gives two fields, the second
    // empty.
    endField();
    return true;
}

std::vector<CsvLine> readCsvText(std::string_view text, CsvFormat format) {
    std::istringstream in{std::string(text)};
    CsvReader reader(in, format);
    std::vector<CsvLine> lines;
    CsvLine line;
    while (reader.next(line)) lines.push_back(line);
    return lines;
}

void appendCsvField(std::string& out, std::string_view value, char delimiter) {
    // Spaces at either end are quoted too, so that they visibly belong to the value. The test for
    // empty comes first because front and back need a character.
    bool quote = !value.empty() && (value.front() == ' ' || value.back() == ' ');
    for (char c : value) quote = quote || c == delimiter || c == '"' || c == '\n' || c == '\r';
    if (!quote) {
        out += value;
        return;
    }
    out += '"';
    // Inner quotes are doubled, as the reader expects: 5" rail becomes "5"" rail".
    for (char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace velmora::exchange
