#pragma once
// The archive file: the data files of one backup, each with its size and SHA-256, the whole
// closed by a SHA-256 over everything before it.  Big-endian throughout:
//
//   magic "\x89VMA\r\n\x1a\n", u16 version, u16 flags (0), i64 made (ms since 1970, UTC),
//   u32 file count, then per file: u16 name length, UTF-8 name, (from version 2) u16 marks
//   (bit 0: the file was damaged when it was backed up), u64 size, 32-byte SHA-256 of the file,
//   u32 stored length, stored bytes (zlib through qCompress; empty for an empty file), and last
//   the 32-byte SHA-256 of every byte before it.  An archive in which no file is marked is
//   written as version 1.
//
// The magic's high byte and line endings show at once a copy that went through a text filter.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

#include "result.h"

namespace arcsafe {

inline constexpr char ArchiveSuffix[] = ".vma";
inline constexpr quint16 ArchiveVersion = 2;  // the newest that is read

struct FileImage {
    QString name;
    QByteArray bytes;
    bool damaged = false;  // so when it was backed up
};

struct Archive {
    QDateTime made;
    std::vector<FileImage> files;
};

// Whether a file starting with `head` (at least its first 8 bytes) is one of ours at all.
bool looksLikeArchive(QByteArrayView head);
// Writes any names given; only decoding insists on data file names.
QByteArray encodeArchive(const Archive& archive);
// Checks everything before handing anything out: the closing digest, the layout, that only
// data file names occur and each once, and every file's size and digest.
Result decodeArchive(const QByteArray& bytes, Archive* archive);
// "velmora-backup-2026-12-20.vma"
QString datedArchiveName(const QDate& day);

}  // namespace arcsafe
