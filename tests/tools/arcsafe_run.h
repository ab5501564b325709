#pragma once
// Shared by the tests that run the built arcsafe.exe as a child process on data files made by
// the program's own store.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <string>
#include <vector>

#include "archive_format.h"
#include "arcsafe_fixture.h"
#include "data/store.h"

namespace arcsafe::test {

using namespace velmora::data;

inline const std::vector<std::string> DataNames{"ROSTER.vdb", "ROADNAME.vdb", "RRCAT.vdb",
                                                "SCALES.vdb", "RRUSER.vdb"};

inline QString arcsafePath() {
    const QByteArray bin = qgetenv("VELMORA_BIN");
    return bin.isEmpty() ? QStringLiteral(ARCSAFE_EXE)
                         : QString::fromLocal8Bit(bin) + "/arcsafe.exe";
}

struct ChildRun {
    int exitCode = -1;
    std::string output;
};

// `guardMs` only stops a child that waits for ever; no test depends on how long a run takes.
inline ChildRun runArcsafe(const std::string& dir, const QStringList& arguments,
                           int guardMs = 120000) {
    QProcess process;
    process.setWorkingDirectory(qs(dir));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(arcsafePath(), arguments);
    ChildRun run;
    if (!process.waitForFinished(guardMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "arcsafe.exe did not end: " << arguments.join(' ').toStdString();
    }
    run.output = process.readAll().toStdString();
    if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    return run;
}

// Fills every field from the record's number, so that files differ and keys stay unique.
inline void addRecords(DataFile& file, int first, int count) {
    for (int n = first; n < first + count; ++n) {
        file.record().clear();
        const auto& fields = file.def().fields;
        for (int i = 0; i < int(fields.size()); ++i) {
            if (fields[i].type == FieldType::String) {
                file.record().setString(i, std::string(fields[i].name()) + std::to_string(n));
            } else if (fields[i].type == FieldType::Decimal) {
                file.record().setDecimal(i, Decimal(n, fields[i].places));
            }
        }
        ASSERT_EQ(file.add(), 0) << file.name();
    }
}

inline void makeDataFiles(const std::string& dir, const std::vector<FileId>& ids,
                          int records = 40) {
    Store store(dir);
    for (FileId id : ids) {
        DataFile file(id, store);
        ASSERT_EQ(file.create(), 0);
        ASSERT_EQ(file.open(), 0);
        addRecords(file, 1, id == FileId::Rruser ? 1 : records);
    }
}

inline void makeAllDataFiles(const std::string& dir) {
    makeDataFiles(
        dir, {FileId::Roster, FileId::Roadname, FileId::Rrcat, FileId::Scales, FileId::Rruser});
}

inline int64_t recordsIn(const std::string& dir, FileId id) {
    Store store(dir);
    DataFile file(id, store);
    if (file.open() != 0) {
        return -1;
    }
    return file.records();
}

inline DirContents dataFilesOf(const std::string& dir) {
    DirContents files;
    for (const std::string& name : DataNames) {
        if (QFileInfo::exists(qs(dir + "/" + name))) {
            files[name] = readBytes(qs(dir + "/" + name));
        }
    }
    return files;
}

inline arcsafe::Archive decodedArchive(const std::string& path) {
    arcsafe::Archive archive;
    const arcsafe::Result result = arcsafe::decodeArchive(readBytes(qs(path)), &archive);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    return archive;
}

inline DirContents filesOf(const arcsafe::Archive& archive) {
    DirContents files;
    for (const arcsafe::FileImage& file : archive.files) {
        files[file.name.toStdString()] = file.bytes;
    }
    return files;
}

}  // namespace arcsafe::test
