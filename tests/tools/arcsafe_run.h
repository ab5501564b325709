#pragma once
// Shared by the tests that run the built arcsafe.exe as a child process on data files made by
// the program's own store.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "archive_format.h"
#include "arcsafe_fixture.h"
#include "data/errors.h"
#include "data/store.h"
#include "file_swap.h"
#include "staging_dir.h"
#include "support/temp_dir.h"

namespace arcsafe::test {

using namespace velmora::data;

// The one QCoreApplication of a test program that includes this.
class CoreApplication : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "arcsafe-test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QCoreApplication> app_;
};
[[maybe_unused]] inline ::testing::Environment* const coreApplication =
    ::testing::AddGlobalTestEnvironment(new CoreApplication);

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
        // Plain files only: a pipe of that name would never end the read.
        struct stat st;
        if (::lstat((dir + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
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

// Tests and programs share the build's bin folder.
inline std::string velmoraData() {
    const char* bin = std::getenv("VELMORA_BIN");
    const QString folder =
        bin && *bin ? QString::fromLocal8Bit(bin) : QCoreApplication::applicationDirPath();
    return (folder + "/velmora-data").toStdString();
}

// Runs velmora-data on `dir`; its exit status, and what it printed on either stream.
inline ChildRun runVelmoraData(const std::string& dir, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(qs(velmoraData()), QStringList{"--dir", qs(dir)} + arguments);
    ChildRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "velmora-data did not end";
    }
    run.output = process.readAll().toStdString();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// A folder with all five files (40 records each) and a backup of another set (7 records each).
struct RestoreFixture {
    velmora::test::TempDir data;
    velmora::test::TempDir other;
    velmora::test::TempDir out;
    std::string archive;
    DirContents oldSet;
    DirContents newSet;

    RestoreFixture() {
        makeAllDataFiles(data.path());
        oldSet = dataFilesOf(data.path());
        makeDataFiles(
            other.path(),
            {FileId::Roster, FileId::Roadname, FileId::Rrcat, FileId::Scales, FileId::Rruser}, 7);
        newSet = dataFilesOf(other.path());
        archive = out.file("other.vma");
        const ChildRun run = runArcsafe(other.path(), {"--archive", qs(archive), "--yes"});
        EXPECT_EQ(run.exitCode, 0) << run.output;
    }
    ChildRun restore(const QStringList& more = {}) {
        return runArcsafe(data.path(), QStringList{"-r", "--archive", qs(archive), "--yes"} + more);
    }
};

// A Velmora program in a child process: it opens ROSTER and holds it until it is killed.
class Holder {
  public:
    explicit Holder(const std::string& dir) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_ = fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            Store store(dir);
            DataFile roster(FileId::Roster, store);
            const char answer = roster.open() == NoError ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        char answer = 0;
        EXPECT_EQ(::read(ready[0], &answer, 1), 1);
        EXPECT_EQ(answer, 'y') << "the holder could not open ROSTER";
        ::close(ready[0]);
    }
    ~Holder() { kill(); }
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
};

// Runs a restore of `fixture`'s other set in a child process that is killed at its `killAt`th
// rename (or just after it), as a crash or a power cut would stop it; 0 kills it after the
// rename that completes the swap, when only tidying up is left.
inline void killRestoreAtRename(RestoreFixture& fixture, int killAt, bool afterIt = false) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        arcsafe::StagingDir staging;
        QStringList names;
        if (!staging.make(qs(fixture.data.path())).ok) {
            _exit(3);
        }
        for (const auto& [name, bytes] : fixture.newSet) {
            names << qs(name);
            if (!staging.write(qs(name), bytes).ok) {
                _exit(3);
            }
        }
        arcsafe::SwapOperations killed = arcsafe::realSwapOperations();
        const auto rename = killed.rename;
        int renames = 0;
        killed.rename = [&](const QString& from, const QString& to) {
            const bool last = ++renames == killAt;
            if (last && !afterIt) {
                raise(SIGKILL);
            }
            const bool renamed = rename(from, to);
            if (last) {
                raise(SIGKILL);
            }
            return renamed;
        };
        arcsafe::swapInFiles(qs(fixture.data.path()), staging.path(), names, killed);
        _exit(4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the restore was not killed: " << WEXITSTATUS(status);
}

}  // namespace arcsafe::test
