// The folders the report pages are written in: private to the user, stepping around a shared
// name that is not, and a leftover told by its lock alone (never by the process number).

#include "reports/page_image_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace velmora::reports {
namespace {

// A temporary folder of its own: the programs of other tests starting beside this one clear
// the system's.
QTemporaryDir makeBase() {
    return QTemporaryDir(QDir::tempPath() + QStringLiteral("/pages-XXXXXX"));
}

bool isPrivateFolderOfOurs(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// A program that takes its page folder in `bases` and tells its path; it then stays (until
// `release` is written to) or ends at once without removing anything, as a killed one would.
struct OtherProgram {
    pid_t pid = -1;
    QString folder;
    int release = -1;

    OtherProgram(const QStringList& bases, bool stays) {
        int told[2];
        int wait[2];
        if (::pipe(told) != 0 || ::pipe(wait) != 0) {
            return;
        }
        pid = ::fork();
        if (pid == 0) {
            ::close(told[0]);
            ::close(wait[1]);
            auto* own = new PageImageFolder(bases);  // never destroyed: nothing is cleaned up
            const QByteArray path = QFile::encodeName(own->path()) + '\n';
            (void)!::write(told[1], path.constData(), static_cast<size_t>(path.size()));
            char c;
            if (stays) {
                (void)!::read(wait[0], &c, 1);
            }
            ::_exit(0);
        }
        ::close(told[1]);
        ::close(wait[0]);
        release = wait[1];
        std::string path;
        char c;
        while (::read(told[0], &c, 1) == 1 && c != '\n') {
            path += c;
        }
        ::close(told[0]);
        folder = QString::fromStdString(path);
    }
    // Ended but not yet waited for: a zombie, whose number still belongs to it.
    bool isZombie() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid;
    }
    // Waits until it has ended, its zombie left; false when it has not in ten seconds.
    bool endsAsZombie() const {
        for (int i = 0; i < 1000 && !isZombie(); ++i) {
            ::usleep(10000);
        }
        return isZombie();
    }
    ~OtherProgram() {
        ::close(release);
        ::waitpid(pid, nullptr, 0);
    }
};

TEST(PageImageFolderTest, LeftoversGoByTheirLockWhateverProcessHasTheirNumber) {
    QTemporaryDir base = makeBase();
    ASSERT_TRUE(base.isValid());
    const QStringList bases{base.path()};
    PageImageFolder own(bases);
    ASSERT_FALSE(own.path().isEmpty());
    const QDir user(QFileInfo(own.path()).path());
    EXPECT_TRUE(isPrivateFolderOfOurs(user.path()));

    OtherProgram running(bases, true);
    OtherProgram killed(bases, false);
    ASSERT_FALSE(running.folder.isEmpty());
    ASSERT_FALSE(killed.folder.isEmpty());
    ASSERT_TRUE(killed.endsAsZombie());
    QFile(killed.folder + QStringLiteral("/r1p1.pic")).open(QIODevice::WriteOnly);
    // Named by the number of a process that runs (this test's parent), with no lock held: an
    // earlier program of that number that was stopped before it could take one.
    const QString reused = user.filePath(QString::number(::getppid()));
    ASSERT_TRUE(QDir().mkpath(reused));
    QFile(reused + QStringLiteral("/running.lock")).open(QIODevice::WriteOnly);
    const QString lockless = user.filePath(QString::number(::getppid()) + QStringLiteral("-x"));
    ASSERT_TRUE(QDir().mkpath(lockless));

    PageImageFolder::removeLeftovers(bases);
    const struct {
        const char* what;
        QString folder;
        bool stays;
    } cases[] = {
        {"this program's own", own.path(), true},
        {"a running program's", running.folder, true},
        {"a killed program's, its zombie still there", killed.folder, false},
        {"one of a reused number, its lock free", reused, false},
        {"one without a lock file", lockless, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QFileInfo::exists(c.folder), c.stays) << c.what;
    }
}

TEST(PageImageFolderTest, ASharedNameThatIsNotOursAloneIsSteppedAround) {
    const QString shared = QStringLiteral("velmora-%1").arg(::getuid());
    const struct {
        const char* what;
        std::function<bool(const QString& base)> plant;
    } cases[] = {
        {"another user's folder",
         [&](const QString& base) {
             const QByteArray path = QFile::encodeName(base + QLatin1Char('/') + shared);
             return ::mkdir(path.constData(), 0700) == 0 &&
                    (::getuid() != 0 || ::chown(path.constData(), 65534, 65534) == 0);
         }},
        {"a folder of ours that others may write in",
         [&](const QString& base) {
             const QByteArray path = QFile::encodeName(base + QLatin1Char('/') + shared);
             return ::mkdir(path.constData(), 0700) == 0 && ::chmod(path.constData(), 0777) == 0;
         }},
        {"a link to a private folder of ours",
         [&](const QString& base) {
             return QDir(base).mkdir(QStringLiteral("elsewhere")) &&
                    QFile::link(base + QStringLiteral("/elsewhere"),
                                base + QLatin1Char('/') + shared);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir base = makeBase();
        ASSERT_TRUE(base.isValid());
        if (std::string(c.what) == "another user's folder" && ::getuid() != 0) {
            continue;  // only root can give a folder away; as a user, another user's is root's
        }
        ASSERT_TRUE(c.plant(base.path()));
        const QStringList bases{base.path()};
        {
            PageImageFolder folder(bases);
            ASSERT_FALSE(folder.path().isEmpty()) << "reports must not be blocked";
            const QString user = QFileInfo(folder.path()).path();
            EXPECT_TRUE(user.startsWith(base.path() + QLatin1Char('/') + shared + QLatin1Char('-')))
                << user.toStdString();
            EXPECT_TRUE(isPrivateFolderOfOurs(user));
            EXPECT_FALSE(QFileInfo::exists(base.path() + QStringLiteral("/elsewhere/") +
                                           QFileInfo(folder.path()).fileName()));
        }
        // The next start finds the same folder again, and its leftovers with it.
        OtherProgram killed(bases, false);
        ASSERT_TRUE(killed.endsAsZombie());
        PageImageFolder next(bases);
        EXPECT_EQ(QFileInfo(next.path()).path(), QFileInfo(killed.folder).path());
        PageImageFolder::removeLeftovers(bases);
        EXPECT_FALSE(QFileInfo::exists(killed.folder));
    }
}

TEST(PageImageFolderTest, TheSessionsRuntimeFolderComesFirst) {
    QTemporaryDir runtime = makeBase();
    ASSERT_TRUE(runtime.isValid());
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QStringList bases = PageImageFolder::systemBases();
    PageImageFolder folder(bases);
    EXPECT_TRUE(folder.path().startsWith(runtime.path() + QLatin1Char('/')))
        << folder.path().toStdString();
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(PageImageFolder::systemBases().isEmpty()) << "the temporary folder without it";
    EXPECT_FALSE(PageImageFolder::systemBases().contains(runtime.path()));
    if (!previous.isEmpty()) {
        qputenv("XDG_RUNTIME_DIR", previous);
    }
}

}  // namespace
}  // namespace velmora::reports
