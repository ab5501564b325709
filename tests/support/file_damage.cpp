/*
 * Damages SQLite data files behind the store's back: one function patches a single byte of the raw
 * file, the other edits through SQL while a trigger is dropped. Both report trouble as test
 * failures.
 */
#include "support/file_damage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

namespace velmora::test {
namespace {

// What the page belongs to: a table's or an index's name.
std::string ownerOfPage(const std::string& path, long long page) {
    // The name stays empty when the file does not open, dbstat cannot be queried or no table or
    // index uses the page; the caller then passes over that hit.
    sqlite3* db = nullptr;
    std::string owner;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM dbstat WHERE pageno = ?", -1, &stmt,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(stmt, 1, page);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                owner = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return owner;
}

}  // namespace

void flipRecordText(const std::string& path, const std::string& text) {
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GE(bytes.size(), 100u) << path;
    // Bytes 16 and 17 of the header hold the page size, high byte first: 16 and 0 give 4096, while
    // 1 stands for 65536, which two bytes cannot hold.
    const unsigned field =
        static_cast<unsigned char>(bytes[16]) * 256u + static_cast<unsigned char>(bytes[17]);
    const size_t pageSize = field == 1 ? 65536 : field;
    for (size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) {
        // Pages count from 1: with 4096-byte pages, offset 9000 lies on page 3. Hits in index
        // pages are skipped, so the keys keep the old text.
        if (ownerOfPage(path, static_cast<long long>(at / pageSize) + 1) != "records")
            continue;
        char& last = bytes[at + text.size() - 1];
        // Steps down from Z or 9 so that a capital or digit stays one: Z becomes Y, A becomes B.
        last =
            last == 'Z' || last == '9' ? static_cast<char>(last - 1) : static_cast<char>(last + 1);
        // Opened for reading as well, since opening for writing alone would empty the file.
        std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(at + text.size() - 1));
        out.write(&last, 1);
        return;
    }
    ADD_FAILURE() << "no page of the records of " << path << " holds " << text;
}

void bypassWordIndex(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'x_words_au'", -1, &s,
                       nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW) << "no word index in " << path;
    const std::string trigger = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    // The trigger's own saved text recreates it once sql has run unseen by it.
    const std::string all = "DROP TRIGGER x_words_au; " + sql + "; " + trigger;
    EXPECT_EQ(sqlite3_exec(db, all.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

}  // namespace velmora::test
