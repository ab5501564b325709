// The archiver against what lies in the data folder and where an archive is to go: names and
// links that lead back to the folder's own files, pipes and folders where plain files belong,
// a presence file removed or replaced under a running program, a folder renamed after a
// restore was cut short, and a restore killed while it unpacked.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDate>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive_format.h"
#include "arcsafe_fixture.h"
#include "arcsafe_run.h"
#include "arcsafe_window.h"
#include "data/errors.h"
#include "data/store.h"
#include "file_swap.h"
#include "operations.h"
#include "staging_dir.h"
#include "support/temp_dir.h"

using namespace velmora::data;
using namespace arcsafe::test;
using velmora::test::TempDir;

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Long enough for any run that does not hang; a hang is a failure, not a wait.
constexpr int HangGuardMs = 20000;

// The name the archiver gives an archive when --archive is a folder: the case below that plants
// this name passes only the folder.
std::string todaysArchive() {
    return arcsafe::datedArchiveName(QDate::currentDate()).toStdString();
}

// Finds the restore's note and staging folders, whose names begin with .arcsafe-, and files set
// aside as .old. Hidden has to be asked for, or the dot names would not be listed. Only the top
// level of the folder is searched.
QStringList leftovers(const std::string& dir) {
    return QDir(qs(dir)).entryList({".arcsafe-*", "*.old"}, QDir::AllEntries | QDir::Hidden);
}

// ---------------------------------------------------------------------------------------------
// Where the archive goes.

TEST(BackupTargets, AnArchiveIsOnlyEverANewFileNeverOneOfTheDataFoldersOwn) {
    const struct {
        const char* what;
        // Plants what is in the way in the data folder `d` and the backup folder `bk`, and
        // gives the --archive argument.
        std::function<std::string(const std::string& d, const std::string& bk)> plant;
    } cases[] = {
        {"a link to a data file, in the data folder",
         [](const std::string& d, const std::string&) {
             // The link's target is relative, so it leads to the ROSTER.vdb beside it. Writing
             // through last.vma would overwrite that data file.
             EXPECT_EQ(::symlink("ROSTER.vdb", (d + "/last.vma").c_str()), 0);
             return std::string("last.vma");
         }},
        {"a dated name planted in the backup folder",
         [](const std::string& d, const std::string& bk) {
             // The argument returned is just the folder, so the archiver forms the dated name
             // itself and meets the link there.
             EXPECT_EQ(::symlink((d + "/RRUSER.vdb").c_str(), (bk + "/" + todaysArchive()).c_str()),
                       0);
             return bk;
         }},
        {"a hard link to a data file",
         [](const std::string& d, const std::string& bk) {
             // A hard link looks like any plain file; only its device and inode numbers show that
             // it is ROSTER.vdb. Truncating b.vma in place would destroy the data.
             EXPECT_EQ(::link((d + "/ROSTER.vdb").c_str(), (bk + "/b.vma").c_str()), 0);
             return bk + "/b.vma";
         }},
        {"a hard link to velmora.main",
         [](const std::string& d, const std::string& bk) {
             EXPECT_EQ(::link((d + "/velmora.main").c_str(), (bk + "/b.vma").c_str()), 0);
             return bk + "/b.vma";
         }},
        {"a hard link to the presence file",
         [](const std::string& d, const std::string& bk) {
             EXPECT_EQ(::link((d + "/velmora.presence").c_str(), (bk + "/b.vma").c_str()), 0);
             return bk + "/b.vma";
         }},
        {"the presence file by its name",
         [](const std::string&, const std::string&) { return std::string("velmora.presence"); }},
        {"velmora.main by its name",
         [](const std::string&, const std::string&) { return std::string("velmora.main"); }},
        {"a journal's name",
         [](const std::string&, const std::string&) { return std::string("RRCAT.vdb-journal"); }},
        {"a data file's name while that file is missing",
         [](const std::string& d, const std::string&) {
             // With the file gone there is nothing at the target to compare with, so the refusal
             // has to come from the name alone.
             EXPECT_EQ(::unlink((d + "/SCALES.vdb").c_str()), 0);
             return std::string("SCALES.vdb");
         }},
        {"a link to a file outside", [](const std::string&, const std::string& bk) {
             writeBytes(qs(bk + "/keep.txt"), "someone's");
             // Here no data file is in danger, yet the run is still refused. The comparison of the
             // backup folder shows that keep.txt kept its bytes and that b.vma is still a link.
             EXPECT_EQ(::symlink("keep.txt", (bk + "/b.vma").c_str()), 0);
             return bk + "/b.vma";
         }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir data;
        TempDir backups;
        makeAllDataFiles(data.path());
        const std::string archive = c.plant(data.path(), backups.path());
        // Both pictures are taken after the planting, so the planted entry belongs to the state
        // that must survive, and any difference found later comes from the run.
        const DirContents dataBefore = contentsOf(qs(data.path()));
        const DirContents backupsBefore = contentsOf(qs(backups.path()));
        const ChildRun run = runArcsafe(data.path(), {"--archive", qs(archive), "--yes"});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_TRUE(contains(run.output, "Nothing was backed up.")) << run.output;
        EXPECT_FALSE(contains(run.output, "Backed up ")) << run.output;
        EXPECT_EQ(contentsOf(qs(data.path())), dataBefore) << namesOf(contentsOf(qs(data.path())));
        EXPECT_EQ(contentsOf(qs(backups.path())), backupsBefore);
        EXPECT_EQ(recordsIn(data.path(), FileId::Roster), 40);
    }
}

// An old archive is replaced as a name: another name of the same file elsewhere keeps what it
// held.
TEST(BackupTargets, AnOldArchiveIsReplacedByANewFileOfItsName) {
    TempDir data;
    TempDir backups;
    makeAllDataFiles(data.path());
    writeBytes(qs(backups.file("keep.txt")), "someone's");
    // Two names now share one file, so writing into the old archive would change keep.txt too.
    // Only a new file put under the name b.vma leaves the other name with its bytes. Unlike a hard
    // link to a data file, this target is accepted.
    ASSERT_EQ(::link(backups.file("keep.txt").c_str(), backups.file("b.vma").c_str()), 0);
    const ChildRun run = runArcsafe(data.path(), {"--archive", qs(backups.file("b.vma")), "--yes"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(readBytes(qs(backups.file("keep.txt"))), "someone's");
    // The new file must also be a complete backup, equal to the data files byte for byte.
    EXPECT_EQ(filesOf(decodedArchive(backups.file("b.vma"))), dataFilesOf(data.path()));
}

// ---------------------------------------------------------------------------------------------
// Pipes, folders and links where the archiver or the program opens a plain file.

TEST(OddFiles, NothingThatIsNotAPlainFileIsWaitedOn) {
    // The same obstacle is expected in two wordings, because the two runs react differently: a
    // backup leaves out the affected data file and goes on, while a restore refuses as a whole.
    const struct {
        const char* what;
        const char* name;
        bool fifo;  // a pipe; otherwise a folder
        const char* backupSays;
        const char* restoreSays;
    } cases[] = {
        {"a pipe as a journal", "ROSTER.vdb-journal", true,
         "ROSTER.vdb (its journal ROSTER.vdb-journal is a pipe, not a plain file)",
         "ROSTER.vdb-journal is a pipe, not a plain file"},
        {"a pipe as a data file", "RRCAT.vdb", true, "RRCAT.vdb (it is a pipe, not a plain file)",
         "RRCAT.vdb is a pipe, not a plain file"},
        {"a folder as a journal", "SCALES.vdb-journal", false,
         "SCALES.vdb (its journal SCALES.vdb-journal is a folder, not a plain file)",
         "SCALES.vdb-journal is a folder, not a plain file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RestoreFixture fixture;
        const std::string dir = fixture.data.path();
        // The name is cleared first because mkfifo and mkdir fail on an existing one. The result
        // of unlink is not checked: a journal need not be there, and a data file that stayed would
        // fail the assertion on the next step.
        const std::string path = dir + "/" + c.name;
        ::unlink(path.c_str());
        ASSERT_EQ(c.fifo ? ::mkfifo(path.c_str(), 0644) : ::mkdir(path.c_str(), 0755), 0);
        // contentsOf notes a pipe by a fixed text instead of reading it, so taking the picture
        // cannot hang. It lists files only, which means that the empty folder planted as a journal
        // does not appear in it.
        const DirContents before = contentsOf(qs(dir));

        // Opening a pipe for reading normally blocks until someone opens it for writing, and
        // nobody does so here. The time limit turns such a wait into a failure.
        ChildRun run =
            runArcsafe(dir, {"--archive", qs(fixture.out.file("b.vma")), "--yes"}, HangGuardMs);
        EXPECT_EQ(run.exitCode, arcsafe::ExitIncomplete) << run.output;
        EXPECT_TRUE(contains(run.output, std::string("Left out: ") + c.backupSays)) << run.output;
        run = runArcsafe(dir, {"-r", "--archive", qs(fixture.archive), "--yes"}, HangGuardMs);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_TRUE(contains(run.output, c.restoreSays)) << run.output;
        EXPECT_TRUE(contains(run.output, "Nothing was restored.")) << run.output;
        // The program names it too.
        const QString label = QString::fromLatin1(c.name).section('.', 0, 0);
        // The label is what stands before the first dot, so ROSTER.vdb-journal is checked as
        // ROSTER.
        run = runVelmoraData(dir, {"check", label});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_TRUE(contains(run.output, c.name)) << run.output;
        // One comparison covers the backup, the refused restore and the check: none of them may
        // have changed a file.
        EXPECT_EQ(contentsOf(qs(dir)), before);
    }
}

// ---------------------------------------------------------------------------------------------
// What a backup holds.

void truncateToHalf(const std::string& path) {
    // The division rounds down, so a file of 4097 bytes is cut to 2048. A failed assertion leaves
    // only this helper; the calling test carries on.
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    ASSERT_EQ(::truncate(path.c_str(), st.st_size / 2), 0);
}

void spoilHeader(const std::string& path) {
    QByteArray bytes = readBytes(qs(path));
    // Sixteen bytes replace sixteen, so the length stays the same and everything after the header
    // is intact. The damage can be noticed only by looking at the content.
    bytes.replace(0, 16, QByteArray(16, 'x'));
    writeBytes(qs(path), bytes);
}

TEST(BackupCoverage, EveryFileLeftOutIsNamedAndDamagedOnesAreKeptAsTheyAre) {
    // spoil gets the path of ROSTER.vdb and a folder outside the data folder, which only the link
    // case uses. backedUp decides the expected exit code, the expected contents of the archive and
    // whether a restore is tried.
    const struct {
        const char* what;
        std::function<void(const std::string& roster, const std::string& elsewhere)> spoil;
        bool backedUp;  // as bytes, marked damaged; otherwise left out
        const char* says;
    } cases[] = {
        {"a pipe",
         [](const std::string& roster, const std::string&) {
             ASSERT_EQ(::unlink(roster.c_str()), 0);
             ASSERT_EQ(::mkfifo(roster.c_str(), 0644), 0);
         },
         false, "Left out: ROSTER.vdb (it is a pipe, not a plain file)"},
        {"a folder",
         [](const std::string& roster, const std::string&) {
             ASSERT_EQ(::unlink(roster.c_str()), 0);
             ASSERT_EQ(::mkdir(roster.c_str(), 0755), 0);
         },
         false, "Left out: ROSTER.vdb (it is a folder, not a plain file)"},
        {"a link",
         [](const std::string& roster, const std::string& elsewhere) {
             // The real file moves out and the link leads to it by its full path, so sound content
             // could still be read through it. It is left out all the same, because of what lies
             // in the data folder.
             ASSERT_EQ(::rename(roster.c_str(), (elsewhere + "/ROSTER.vdb").c_str()), 0);
             ASSERT_EQ(::symlink((elsewhere + "/ROSTER.vdb").c_str(), roster.c_str()), 0);
         },
         false, "Left out: ROSTER.vdb (it is a link, not a plain file)"},
        {"a damaged header",
         [](const std::string& roster, const std::string&) { spoilHeader(roster); }, true,
         "Damaged, and backed up as they are: ROSTER.vdb"},
        {"a truncated file",
         [](const std::string& roster, const std::string&) { truncateToHalf(roster); }, true,
         "Damaged, and backed up as they are: ROSTER.vdb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir data;
        TempDir elsewhere;
        TempDir out;
        makeAllDataFiles(data.path());
        {
            // Enough records that half the file is well past its first pages.
            Store store(data.path());
            DataFile roster(FileId::Roster, store);
            ASSERT_EQ(roster.open(), 0);
            addRecords(roster, 100, 400);
        }
        // The block above has closed the store by now, so the file is spoiled while this test no
        // longer has it open.
        c.spoil(data.file("ROSTER.vdb"), elsewhere.path());
        // Taken after the spoiling, so in the damaged cases it holds the spoiled bytes, and the
        // archive must contain exactly those. Where the file is left out, its entry is erased
        // below; erase does nothing if the name is not in the map.
        const DirContents sound = dataFilesOf(data.path());
        const ChildRun run =
            runArcsafe(data.path(), {"--archive", qs(out.file("b.vma")), "--yes"}, HangGuardMs);
        // A damaged file whose bytes were saved still counts as backed up, so the run ends with
        // ExitDone. Only a file that is left out makes the backup incomplete.
        EXPECT_EQ(run.exitCode, c.backedUp ? int(arcsafe::ExitDone) : int(arcsafe::ExitIncomplete))
            << run.output;
        EXPECT_TRUE(contains(run.output, c.says)) << run.output;
        const arcsafe::Archive archive = decodedArchive(out.file("b.vma"));
        DirContents expected = sound;
        if (!c.backedUp) {
            expected.erase("ROSTER.vdb");
        }
        EXPECT_EQ(filesOf(archive), expected);
        // The mark must be on ROSTER.vdb alone, and on no file at all when the roster was left
        // out.
        for (const arcsafe::FileImage& file : archive.files) {
            EXPECT_EQ(file.damaged, c.backedUp && file.name == "ROSTER.vdb")
                << file.name.toStdString();
        }
        if (c.backedUp) {
            // A restore of it names the file and restores nothing, as with any damaged payload.
            TempDir target;
            // The target starts with a full set of its own, so a restore that put back the
            // undamaged files before it met the marked one would show as a difference.
            makeAllDataFiles(target.path());
            const DirContents before = contentsOf(qs(target.path()));
            const ChildRun restore =
                runArcsafe(target.path(), {"-r", "--archive", qs(out.file("b.vma")), "--yes"});
            EXPECT_EQ(restore.exitCode, 1) << restore.output;
            EXPECT_TRUE(contains(restore.output,
                                 "ROSTER.vdb in the backup cannot be restored: it was damaged "
                                 "when it was backed up"))
                << restore.output;
            EXPECT_EQ(contentsOf(qs(target.path())), before);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The presence of running programs.

TEST(Presence, ARemovedOrReplacedPresenceFileStillKeepsARestoreOut) {
    const struct {
        const char* what;
        std::function<void(const std::string& presence)> defeat;
    } cases[] = {
        {"removed", [](const std::string& presence) { ASSERT_EQ(::unlink(presence.c_str()), 0); }},
        {"replaced by another file",
         [](const std::string& presence) {
             // The rename puts a different file under the name, so a lock the running program
             // holds on the earlier file cannot be found by opening that name again.
             writeBytes(qs(presence + ".x"), "");
             ASSERT_EQ(::rename((presence + ".x").c_str(), presence.c_str()), 0);
         }},
        {"backed up over", [](const std::string& presence) {
             const std::string dir = QFileInfo(qs(presence)).absolutePath().toStdString();
             // The exit code is not looked at: whether or not the backup is refused, the restore
             // below must still notice the program.
             runArcsafe(dir, {"--archive", "velmora.presence", "--yes"});
         }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RestoreFixture fixture;
        const std::string dir = fixture.data.path();
        // The program has to be running before the presence file is tampered with; started later,
        // it would meet the changed file instead.
        Holder program(dir);
        c.defeat(dir + "/velmora.presence");
        const ChildRun run = fixture.restore();
        EXPECT_EQ(run.exitCode, 1) << run.output;
        // The space after "program" rules out the plural, so the message must count one program
        // and no more.
        EXPECT_TRUE(contains(run.output, "1 Velmora program ")) << run.output;
        EXPECT_EQ(dataFilesOf(dir), fixture.oldSet);
        // The second restore runs in the same folder with the same presence file. Its success
        // shows that the refusal came from the running program and not from what was done to the
        // file.
        program.kill();
        EXPECT_EQ(fixture.restore().exitCode, 0) << "the folder is free once the program ends";
        EXPECT_EQ(dataFilesOf(dir), fixture.newSet);
    }
}

TEST(Presence, AnOddPresenceFileKeepsEveryProgramOut) {
    // plant returns the result of its system call, 0 on success, so one check below serves every
    // kind of file.
    const struct {
        const char* what;
        std::function<int(const std::string& presence)> plant;
    } cases[] = {
        {"a pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644); }},
        {"a folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0755); }},
        {"a device",
         [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)); }},
        {"a link", [](const std::string& p) { return ::symlink("/dev/null", p.c_str()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir data;
        makeAllDataFiles(data.path());
        const std::string presence = data.file("velmora.presence");
        // Making the data files also leaves a presence file, which has to go before something else
        // can take its name.
        ASSERT_EQ(::unlink(presence.c_str()), 0);
        // A kind that cannot be made, for instance a device without the privilege for it, is
        // reported as a failure, and the loop goes on with the next kind.
        if (c.plant(presence) != 0) {
            ADD_FAILURE() << "cannot plant it: " << std::strerror(errno);
            continue;
        }
        {
            Store store(data.path());
            DataFile roster(FileId::Roster, store);
            // The open has to come back with an error that names the presence file; on a pipe,
            // waiting for a partner would hang the test here.
            EXPECT_EQ(roster.open(), InvalidFilenameErr);
            EXPECT_TRUE(contains(lastError().text, "velmora.presence")) << lastError().text;
        }
        // The same rule is tried from a separate program that wants to write: the add must fail
        // and name the presence file too.
        const ChildRun run =
            runVelmoraData(data.path(), {"add", "ROSTER", "ROS:MODMODEL=Meanwhile"});
        EXPECT_NE(run.exitCode, 0) << run.output;
        EXPECT_TRUE(contains(run.output, "velmora.presence")) << run.output;
    }
}

// ---------------------------------------------------------------------------------------------
// A restore cut short, then the folder renamed; a restore killed while it unpacked.

// The note as the archiver before this one wrote it: the staging folder by its full path.
void giveNoteFullStagingPath(const std::string& dir) {
    const QString marker = qs(dir + "/.arcsafe-restore");
    QList<QByteArray> lines = readBytes(marker).split('\n');
    ASSERT_GE(lines.size(), 3);
    ASSERT_TRUE(lines[2].startsWith("staging "));
    // The third line is "staging ", eight characters, and then the folder. With no slash in it
    // lastIndexOf gives -1 and mid(0) keeps the whole name, so a bare name works as well as a
    // path. For the folder /tmp/d, "staging .arcsafe-staging-x" becomes "staging
    // /tmp/d/.arcsafe-staging-x".
    const QByteArray staging = lines[2].mid(8);
    const QByteArray name = staging.mid(staging.lastIndexOf('/') + 1);
    lines[2] = "staging " + QByteArray::fromStdString(dir) + "/" + name;
    const QString fresh = marker + ".x";
    // Written under another name and renamed over the note, so the note is swapped whole. The
    // rename also uses up the .x name, which would otherwise count among the leftovers.
    writeBytes(fresh, lines.join('\n'));
    ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(marker).constData()),
              0);
}

TEST(UnfinishedRestore, IsFinishedInTheFolderUnderItsNewName) {
    for (const bool oldNote : {false, true}) {
        SCOPED_TRACE(oldNote ? "a note with the full path" : "a note as written now");
        RestoreFixture fixture;
        // The killed restore leaves its note in the folder, which the old-note case rewrites
        // before the folder is moved.
        killRestoreAtRename(fixture, 3);
        if (oldNote) {
            giveNoteFullStagingPath(fixture.data.path());
        }
        TempDir parent;
        const std::string renamed = parent.file("renamed");
        // From here on a full path in the note leads to a place that no longer exists. The finish
        // can succeed only by looking for the staging folder inside the renamed one.
        ASSERT_EQ(::rename(fixture.data.path().c_str(), renamed.c_str()), 0);
        const ChildRun run = runArcsafe(renamed, {"-r", "--finish", "--yes"});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(dataFilesOf(renamed), fixture.newSet);
        EXPECT_TRUE(leftovers(renamed).isEmpty()) << leftovers(renamed).join(' ').toStdString();
        // Moved back to the path the fixture knows, so that its own cleanup finds the folder.
        ASSERT_EQ(::rename(renamed.c_str(), fixture.data.path().c_str()), 0);
    }
}

// Reports how far the restore is, and kills it as it starts to unpack its third file.
class KillWhileUnpacking : public arcsafe::Progress {
  public:
    void step(int, int, const QString& what) override {
        // Other messages do not count, since the second condition is evaluated only after the
        // first one holds. SIGKILL cannot be caught, so no destructor or cleanup runs and the
        // staging folder stays as it was at that moment.
        if (what.startsWith("Unpacking") && ++unpacked_ == 3) {
            raise(SIGKILL);
        }
    }
    void note(const QString&) override {}

  private:
    int unpacked_ = 0;
};

TEST(KilledWhileStaging, TheNextRunRemovesWhatItLeft) {
    // The kill comes before any data file is replaced. A finish or an undo therefore has only the
    // staging folder to remove and leaves the old set, while a new restore tidies up and then puts
    // in the new set.
    const struct {
        const char* what;
        QStringList arguments;  // of the run after the kill; empty: a restore
        bool restored;
    } cases[] = {
        {"a restore", {}, true},
        {"a finish", {"-r", "--finish", "--yes"}, false},
        {"an undo", {"-r", "--undo", "--yes"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RestoreFixture fixture;
        const std::string dir = fixture.data.path();
        // The restore runs inside a forked child, not as a separate program, so that it can be
        // given the progress object that kills it.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            arcsafe::Archive archive;
            KillWhileUnpacking progress;
            QString summary;
            if (!arcsafe::readBackup(qs(fixture.archive), &archive, progress).ok) {
                // 3 and 4 show that the kill did not happen: the backup could not be read, or the
                // restore came back. The parent prints the code. The child must not return into
                // the test either, where the fixture's destructors would remove folders the parent
                // still uses.
                _exit(3);
            }
            arcsafe::restoreDataFiles(qs(dir), archive, qs(fixture.archive), 1000, progress,
                                      &summary);
            _exit(4);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the restore was not killed: " << WEXITSTATUS(status);
        // Without a staging folder left behind, the last check of this test would pass without
        // proving anything.
        ASSERT_FALSE(
            QDir(qs(dir)).entryList({".arcsafe-staging-*"}, QDir::Dirs | QDir::Hidden).isEmpty())
            << "it left nothing to tidy";
        // Unpacking went into the staging folder, so the data files must still be the old set,
        // whole.
        EXPECT_EQ(dataFilesOf(dir), fixture.oldSet);

        const ChildRun run =
            c.arguments.isEmpty() ? fixture.restore() : runArcsafe(dir, c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(dataFilesOf(dir), c.restored ? fixture.newSet : fixture.oldSet);
        // Checked in the finish and undo cases too, where the data files stay the same and the
        // tidying is the only visible effect.
        EXPECT_TRUE(leftovers(dir).isEmpty()) << leftovers(dir).join(' ').toStdString();
    }
}

}  // namespace
