// The archive format: what goes in comes out, and no damage gets past the checks.

#include <gtest/gtest.h>

#include "archive_format.h"

using arcsafe::Archive;
using arcsafe::decodeArchive;
using arcsafe::encodeArchive;
using arcsafe::FileImage;

namespace {

// Three rounds of 256 values make 768 bytes, so zero bytes, line ends and values above 127 must
// all survive the round trip.
QByteArray everyByteValue() {
    QByteArray bytes;
    for (int round = 0; round < 3; ++round) {
        for (int value = 0; value < 256; ++value) {
            bytes.append(char(value));
        }
    }
    return bytes;
}

// With `marked`, one file was damaged when it was backed up.
Archive sampleArchive(bool marked = false) {
    Archive archive;
    archive.made = QDateTime::fromMSecsSinceEpoch(1797465600123, Qt::UTC);
    // Mixed bytes, an empty file and a long run of one byte are the three contents. The time above
    // ends in 123 milliseconds, which a format that kept whole seconds would lose.
    archive.files = {{"ROSTER.vdb", everyByteValue()},
                     {"SCALES.vdb", QByteArray()},
                     {"RRUSER.vdb", QByteArray(5000, 'x'), marked}};
    return archive;
}

TEST(ArchiveFormat, WhatIsWrittenReadsBackExactly) {
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "a file marked damaged" : "no file marked");
        const Archive written = sampleArchive(marked);
        Archive read;
        const arcsafe::Result result = decodeArchive(encodeArchive(written), &read);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(read.made, written.made);
        // Asserted before the loop, which indexes both lists with the same i.
        ASSERT_EQ(read.files.size(), written.files.size());
        for (size_t i = 0; i < read.files.size(); ++i) {
            EXPECT_EQ(read.files[i].name, written.files[i].name);
            EXPECT_EQ(read.files[i].bytes, written.files[i].bytes) << i;
            EXPECT_EQ(read.files[i].damaged, written.files[i].damaged) << i;
        }
    }
}

// Every single flipped byte and every cut, wherever it falls, is refused and yields no files.
TEST(ArchiveFormat, EveryFlippedByteAndEveryCutIsRefused) {
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "a file marked damaged" : "no file marked");
        const QByteArray good = encodeArchive(sampleArchive(marked));
        for (qsizetype at = 0; at < good.size(); ++at) {
            QByteArray flipped = good;
            // Flipping the lowest bit guarantees a byte that differs from the good one, whatever
            // its value.
            flipped[at] = char(flipped[at] ^ 0x01);
            Archive read;
            ASSERT_FALSE(decodeArchive(flipped, &read).ok) << "flipped byte " << at;
            // A caller must not find files decoded before the damage was noticed.
            ASSERT_TRUE(read.files.empty());
        }
        // Starts with an empty input and ends one byte short of the whole archive.
        for (qsizetype length = 0; length < good.size(); ++length) {
            Archive read;
            ASSERT_FALSE(decodeArchive(good.left(length), &read).ok) << "cut to " << length;
            ASSERT_TRUE(read.files.empty());
        }
        Archive read;
        EXPECT_FALSE(decodeArchive(good + 'x', &read).ok) << "a byte added at the end";
    }
}

// An archive whose checksums are right may still have been made by someone else: it must not
// reach outside the data directory or write anything but the data files.
TEST(ArchiveFormat, OnlyDataFileNamesAreAccepted) {
    for (const char* name : {"../ROSTER.vdb", "/tmp/ROSTER.vdb", "sub/ROSTER.vdb", "roster.vdb",
                             "ROSTER.vdb-journal", "trainlst.dbf", ".arcsafe-restore", ""}) {
        Archive crafted;
        crafted.made = QDateTime::currentDateTimeUtc();
        // The bad name stands after a good one, so refusing it must also discard the file that was
        // already decoded. The names try paths out of the folder and into a subfolder, wrong case,
        // a journal, a foreign extension, the restore's own note and no name.
        crafted.files = {{"RRCAT.vdb", "fine"}, {QString::fromUtf8(name), "payload"}};
        Archive read;
        const arcsafe::Result result = decodeArchive(encodeArchive(crafted), &read);
        EXPECT_FALSE(result.ok) << name;
        EXPECT_TRUE(read.files.empty()) << name;
    }
    Archive twice;
    // Both entries use an acceptable name; the repetition is what this case is about.
    twice.files = {{"RRCAT.vdb", "one"}, {"RRCAT.vdb", "two"}};
    Archive read;
    EXPECT_FALSE(decodeArchive(encodeArchive(twice), &read).ok) << "a name that occurs twice";
}

TEST(ArchiveFormat, OtherFilesAreToldApartFromDamagedBackups) {
    Archive read;
    // The input begins with the zip signature. It has to be called a foreign file, not a damaged
    // backup.
    const arcsafe::Result notOurs = decodeArchive("PK\x03\x04 some zip file", &read);
    EXPECT_EQ(notOurs.error.toStdString(), "The file is not a Velmora backup.");
    QByteArray newer = encodeArchive(sampleArchive());
    // Only the version byte is raised and no checksum is recomputed, so the newer version must be
    // reported even though the checksums may no longer match.
    newer[9] = char(arcsafe::ArchiveVersion + 1);
    EXPECT_TRUE(decodeArchive(newer, &read).error.contains("newer version"));
}

TEST(ArchiveFormat, DatedName) {
    EXPECT_EQ(arcsafe::datedArchiveName(QDate(2026, 12, 20)).toStdString(),
              "velmora-backup-2026-12-20.vma");
    // Month and day are padded to two digits, which makes the names sort by date.
    EXPECT_EQ(arcsafe::datedArchiveName(QDate(2027, 1, 5)).toStdString(),
              "velmora-backup-2027-01-05.vma");
}

}  // namespace
