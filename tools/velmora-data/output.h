#pragma once
// Standard output gathered in large blocks: a dump of a million records must not pay for a
// write (or a flush) per line.

#include <cstdio>
#include <string>
#include <string_view>

namespace velmora::tool {

class OutputBuffer {
  public:
    explicit OutputBuffer(std::FILE* stream = stdout) : stream_(stream) { buffer_.reserve(Block); }
    ~OutputBuffer() { flush(); }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void put(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= Block)
            flush();
    }
    void put(char c) { buffer_.push_back(c); }
    // Ends a line; writes the block out when it is full.
    void endLine() {
        buffer_.push_back('\n');
        if (buffer_.size() >= Block)
            flush();
    }
    // Appends a value of a tab-separated line: tabs, line breaks, backslashes and every other
    // control character inside it are escaped, so that every record stays one line of the
    // same number of columns.
    void putValue(std::string_view text);
    // False once a write failed (a full disk, a closed pipe).
    bool flush();
    bool failed() const { return failed_; }

  private:
    static constexpr size_t Block = 1 << 20;
    std::FILE* stream_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace velmora::tool
