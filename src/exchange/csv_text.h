#pragma once
// Comma- and tab-separated text as spreadsheets and other programs write it: fields quoted
// with doubled quotes inside, delimiters and line breaks within quotes, CRLF or LF line ends,
// UTF-8 with or without a byte-order mark, or Windows-1252.  The reader streams: a file of any
// length costs the memory of its longest line.

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::exchange {

enum class TextEncoding { Utf8, Windows1252 };

struct CsvFormat {
    char delimiter = ',';
    TextEncoding encoding = TextEncoding::Utf8;
};

// What a file looks like: UTF-8 when every byte of it decodes as UTF-8 (a byte-order mark or
// not), Windows-1252 otherwise; the delimiter is whichever of comma, semicolon and tab its
// first line holds most of outside quotes (a comma when it holds none).  Reads the whole
// stream; the caller rewinds it.
CsvFormat detectCsvFormat(std::istream& in);

// "comma", "semicolon", "tab", or the character itself, for reports.
std::string delimiterName(char delimiter);
// From the command line: "," ";" "tab" "\t" and their names.
std::optional<char> delimiterNamed(std::string_view word);
std::string_view encodingName(TextEncoding encoding);
std::optional<TextEncoding> encodingNamed(std::string_view word);

struct CsvLine {
    int64_t lineNumber = 0;           // of the file, where the record starts (from 1)
    std::vector<std::string> fields;  // UTF-8
};

class CsvReader {
  public:
    CsvReader(std::istream& in, CsvFormat format);

    // The next record; false at the end of the text.  A blank line is a record with one empty
    // field.
    bool next(CsvLine& line);
    // The text ended inside a quoted field (the last record then holds the rest of the text).
    bool endedInQuote() const { return endedInQuote_; }

  private:
    int get();
    int peek();

    std::istream& in_;
    CsvFormat format_;
    int64_t line_ = 1;
    bool started_ = false;
    bool endedInQuote_ = false;
    std::string buffer_;
    size_t at_ = 0;
};

// Every record of a text at once, for small texts (previews, tests).
std::vector<CsvLine> readCsvText(std::string_view text, CsvFormat format);

// Appends `value` (UTF-8) as one field, quoted when it holds the delimiter, a quote, a line
// break or blanks at either end, with its quotes doubled.
void appendCsvField(std::string& out, std::string_view value, char delimiter);

}  // namespace velmora::exchange
