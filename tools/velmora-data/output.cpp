#include "output.h"

#include <cstdio>

namespace velmora::tool {

void OutputBuffer::putValue(std::string_view text) {
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const char* escape = c == '\t'   ? "\\t"
                             : c == '\n' ? "\\n"
                             : c == '\r' ? "\\r"
                             : c == '\\' ? "\\\\"
                                         : nullptr;
        // Any other control character (a form feed, a vertical tab, an escape) would break
        // the line for many readers, or act on a terminal: it is written as \xNN.
        char hex[5];
        if (!escape && (c < 0x20 || c == 0x7f)) {
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            escape = hex;
        }
        if (!escape)
            continue;
        buffer_.append(text.substr(plain, i - plain));
        buffer_.append(escape);
        plain = i + 1;
    }
    buffer_.append(text.substr(plain));
}

bool OutputBuffer::flush() {
    if (!buffer_.empty() && !failed_) {
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size()) {
            failed_ = true;
        }
    }
    buffer_.clear();
    if (!failed_ && std::fflush(stream_) != 0)
        failed_ = true;
    return !failed_;
}

}  // namespace velmora::tool
