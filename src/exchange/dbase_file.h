#pragma once
// A dBase III table written from a record of the data dictionary: text fields become character
// fields (C) as wide as the text, real fields numeric fields (N) of width 9 with 2 decimals,
// named by their label after the colon, in upper case, in the record's order.  No memo file.
// The header declares the texts' code page: Windows ANSI (1252).
//
// Records are appended through a buffer; the header's record count and the end-of-file mark
// are brought up to date by flush() and close().  Emptying the table writes a new one beside
// it, which takes the old one's place (by rename) at the next flush.  Only a plain file is
// opened or replaced under the table's name: never a link, a folder, a pipe or a device.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/dictionary.h"
#include "data/file_opening.h"
#include "data/record.h"

namespace velmora::exchange {

struct DBaseField {
    std::string name;  // at most 11 characters
    char type;         // 'C' or 'N'
    int width;
    int decimals;
    int offset;  // in the dBase record, after the deletion flag
};

class DBaseFile : public data::TableFile {
  public:
    DBaseFile(const data::FileDef& def, std::string path);
    ~DBaseFile() override;
    DBaseFile(const DBaseFile&) = delete;
    DBaseFile& operator=(const DBaseFile&) = delete;

    const std::vector<DBaseField>& fields() const { return fields_; }
    int headerLength() const { return 32 * static_cast<int>(fields_.size()) + 33; }
    int recordLength() const { return recordLength_; }
    const std::string& path() const { return path_; }
    // The file's name without its folder, for messages.
    std::string name() const override;

    // Store error codes, with the OS error in the error state: 2 missing, 90 the system refused
    // (e.g. another program holds the file: 333 "Lock Violation").
    // Writes an empty table (header, no records), replacing what was there.
    int create() override;
    // Opens the table for reading and writing, for this program alone.
    int open();
    // Opens it for reading and writing beside other programs, as the data files are opened
    // when a window starts; the export itself asks for the table alone with open().
    int openShared() override;
    bool isOpen() const { return fd_ >= 0; }
    void close() override;
    // Starts a new table with no records, which replaces this one at the next flush (until
    // then the old one stays as it was).
    int empty();
    // Appends the record (converted by the field rules).
    int add(const data::Record& record);
    // Writes the buffered records, the record count, the date and the end-of-file mark; does
    // nothing when no record was added since the last flush.  close() flushes first.
    int flush();
    int64_t records() const { return records_; }

  private:
    int openFile(bool alone);
    int openPlainFile(int& fd) const;
    int refusal(mode_t mode) const;
    int lockAlone(int fd) const;
    int startReplacement();
    std::string folder() const;  // with its trailing slash; empty for the current one
    std::string replacementPrefix() const;
    void removeLeftReplacements() const;
    static bool holdsLock(int fd, const std::string& path);
    int startEmptyTable();
    int finishReplacement();
    void discardReplacement();
    int writeHeader();
    int writeAt(int64_t offset, const char* data, size_t size);

    const data::FileDef* def_;
    std::string path_;
    std::vector<DBaseField> fields_;
    int recordLength_ = 1;
    int fd_ = -1;
    // The new table being written while the old one stays in place.
    int replacement_ = -1;
    std::string replacementPath_;
    int64_t records_ = 0;   // records added
    int64_t written_ = 0;   // of those, already in the file
    bool changed_ = false;  // records added since the header and end mark were written
    std::vector<char> pending_;
};

}  // namespace velmora::exchange
