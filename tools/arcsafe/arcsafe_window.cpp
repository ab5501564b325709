/*
 * Runs one backup or restore from a dialog. start() picks the job; paths and questions are settled
 * on the window's thread, and the slow work goes through runJob(), which runs it on a worker
 * thread and brings the result back as a queued call. A restore takes two such jobs: one reads the
 * archive into archive_ and, once the user has agreed, the other writes the files. The outcome
 * goes to finish(), which keeps the exit code and shows the message, and reject() closes the
 * window and emits ended() once.
 */
#include "arcsafe_window.h"

#include <cstdio>
#include <memory>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>

#include "archive_target.h"
#include "folder_locks.h"

namespace arcsafe {
namespace {

// Shared by backup and restore, so the folder last used for one is offered for the other.
constexpr char FolderKey[] = "lastFolder";
const QString BackupFilter = QStringLiteral("Velmora backups (*.vma)");

// Hands the job's reports to the window's thread.
class WindowProgress : public Progress {
  public:
    explicit WindowProgress(ArcsafeWindow* window) : window_(window) {}
    // Called on the worker thread. The call is queued with copies of the arguments, since the job
    // has moved on by the time it runs. Qt delivers calls posted by one thread in order, so the
    // steps show up before the job's result.
    void step(int done, int total, const QString& what) override {
        QMetaObject::invokeMethod(
            window_, [w = window_, done, total, what] { w->showStep(done, total, what); },
            Qt::QueuedConnection);
    }
    void note(const QString& text) override {
        QMetaObject::invokeMethod(
            window_, [w = window_, text] { w->showNote(text); }, Qt::QueuedConnection);
    }

  private:
    ArcsafeWindow* window_;
};

// Each name starts its own line, so the text can directly follow a colon and needs no line break
// at the end.
QString bulleted(const QStringList& names) {
    QString text;
    for (const QString& name : names) {
        text += QStringLiteral("\n    ") + name;
    }
    return text;
}

}  // namespace

ArcsafeWindow::ArcsafeWindow(RunOptions options, QWidget* parent)
    : QDialog(parent), options_(std::move(options)) {
    // The jobs that finish or undo a restore go under the restore title too.
    const bool backup = options_.job == Job::Backup;
    setWindowTitle(backup ? QStringLiteral("Velmora Backup") : QStringLiteral("Velmora Restore"));
    setAccessibleName(windowTitle());
    setMinimumWidth(460);

    // A copy of a club roster lies in a private folder whose name tells the user nothing.
    const QString what =
        options_.clubRoster.isEmpty()
            ? QStringLiteral("the data files in %1").arg(QDir::toNativeSeparators(options_.dataDir))
            : QStringLiteral("the club roster on %1").arg(options_.clubRoster);
    auto* heading = new QLabel(
        (backup ? QStringLiteral("Backing up %1") : QStringLiteral("Restoring %1")).arg(what),
        this);
    heading->setWordWrap(true);
    heading->setAccessibleName(QStringLiteral("Data folder"));

    status_ = new QLabel(QStringLiteral("Starting"), this);
    status_->setWordWrap(true);
    status_->setAccessibleName(QStringLiteral("Status"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    progress_ = new QProgressBar(this);
    progress_->setAccessibleName(QStringLiteral("Progress"));
    // A range of 0 to 0 would show Qt's busy animation instead of an empty bar. With 0 to 1,
    // finish() can fill the bar even when no step was ever reported.
    progress_->setRange(0, 1);
    progress_->setValue(0);

    log_ = new QPlainTextEdit(this);
    log_->setReadOnly(true);
    log_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    log_->setAccessibleName(QStringLiteral("Messages"));
    log_->setMinimumHeight(120);
    auto* logLabel = new QLabel(QStringLiteral("&Messages:"), this);
    // The log has no caption of its own, so the label's mnemonic is what moves the focus to it.
    logLabel->setBuddy(log_);

    close_ = new QPushButton(QStringLiteral("&Close"), this);
    close_->setAccessibleName(QStringLiteral("Close"));
    close_->setEnabled(false);
    close_->setAutoDefault(true);
    close_->setDefault(true);
    // Close, Escape and the title bar's button all end in reject(), which alone decides whether
    // the window may go.
    connect(close_, &QPushButton::clicked, this, &ArcsafeWindow::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(progress_);
    layout->addWidget(status_);
    layout->addWidget(logLabel);
    layout->addWidget(log_, 1);
    layout->addWidget(close_, 0, Qt::AlignRight);
}

// The job uses this window, and destroying a QThread that still runs aborts the program, so this
// blocks until the work is over. A result call still queued then is dropped with the window, which
// is why the thread has to be deleted here.
ArcsafeWindow::~ArcsafeWindow() {
    if (worker_) {
        worker_->wait();
        delete worker_;
    }
}

// May return while the job is still running: the outcome arrives later through ended(), or during
// this call when a path or a question ends the run at once.
void ArcsafeWindow::start() {
    switch (options_.job) {
        case Job::Backup:
            beginBackup();
            break;
        case Job::Restore:
            beginRestore();
            break;
        case Job::FinishRestore:
            resolveRestore(Resolution::Finish);
            break;
        case Job::UndoRestore:
            resolveRestore(Resolution::Undo);
            break;
    }
}

void ArcsafeWindow::resolveRestore(Resolution resolution) {
    // A copy for the worker thread, so that the job does not read the window's members.
    const RunOptions options = options_;
    runJob(
        [options, resolution](Progress&, QString* summary) {
            // Qualified, because the member of the same name hides the free function.
            return arcsafe::resolveRestore(options.dataDir, resolution, options.waitMs, summary);
        },
        [this](const Result& result, const QString& summary) {
            result.ok ? finish(ExitDone, summary) : finish(ExitFailed, result.error);
        });
}

// On false, finish() has already reported the outcome and the caller just returns.
// chooseBackupPath() and chooseRestorePath() keep the same rule.
bool ArcsafeWindow::chooseResolution(Resolution* resolution) {
    const QString unfinished =
        QStringLiteral(
            "A restore of the data files in %1 was not finished, so they may be a "
            "mix of two sets.")
            .arg(QDir::toNativeSeparators(options_.dataDir));
    // "Yes" would say too little here: the user says which set he keeps.
    if (options_.assumeYes || !canAskUser()) {
        finish(ExitFailed, unfinished + QStringLiteral("  ") + howToResolve() +
                               QStringLiteral("  Nothing was restored."));
        return false;
    }
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    unfinished + QStringLiteral("\n\nFinish it (the data files of the backup) or "
                                                "undo it (the data files as they were before)?"),
                    QMessageBox::NoButton, this);
    QPushButton* finishButton =
        box.addButton(QStringLiteral("&Finish the Restore"), QMessageBox::AcceptRole);
    QPushButton* undoButton =
        box.addButton(QStringLiteral("&Undo the Restore"), QMessageBox::DestructiveRole);
    // Cancel is the default and also what Escape or closing the box counts as, so neither set of
    // files is chosen by accident.
    QPushButton* cancelButton = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancelButton);
    box.exec();
    if (box.clickedButton() == finishButton) {
        *resolution = Resolution::Finish;
        return true;
    }
    if (box.clickedButton() == undoButton) {
        *resolution = Resolution::Undo;
        return true;
    }
    finish(ExitCancelled, QStringLiteral("Nothing was changed."));
    return false;
}

void ArcsafeWindow::beginBackup() {
    QString path;
    if (!chooseBackupPath(&path)) {
        return;
    }
    // Refused before anything is asked: no answer could make such a name right.
    if (const Result target = checkArchiveTarget(options_.dataDir, path); !target.ok) {
        finish(ExitFailed, thenSay(target.error, QStringLiteral("Nothing was backed up.")));
        return;
    }
    // Whatever exists here is an ordinary file, since checkArchiveTarget() has refused links and
    // anything but a plain file.
    if (QFileInfo::exists(path)) {
        switch (ask(QStringLiteral("%1 already exists.\n\nReplace it with a new backup?")
                        .arg(QDir::toNativeSeparators(path)))) {
            case Answer::Yes:
                break;
            case Answer::No:
                finish(ExitCancelled, QStringLiteral("Nothing was backed up."));
                return;
            case Answer::NoScreen:
                finish(ExitFailed, QStringLiteral("%1 already exists; give --yes to replace it.  "
                                                  "Nothing was backed up.")
                                       .arg(path));
                return;
        }
    }
    archivePath_ = path;
    const RunOptions options = options_;
    // Written on the job's thread, read on ours once it has ended.
    auto complete = std::make_shared<bool>(true);
    // The job gets copies of the options and the path. The flag is held by a shared pointer
    // because both functions outlive this method.
    runJob(
        [options, path, complete](Progress& progress, QString* summary) {
            return backupDataFiles(options.dataDir, path, options.waitMs, progress, summary,
                                   complete.get());
        },
        [this, complete](const Result& result, const QString& summary) {
            // A backup that succeeded but left files out ends with ExitIncomplete (3) and not 0,
            // so that the calling program can tell the two apart.
            result.ok ? finish(*complete ? ExitDone : ExitIncomplete, summary)
                      : finish(ExitFailed, result.error);
        });
}

void ArcsafeWindow::beginRestore() {
    // An unfinished restore comes first, and settling it is all this run does, even when --archive
    // named a backup: restoring that one takes another run.
    if (swapPending(options_.dataDir)) {
        Resolution resolution = Resolution::Undo;
        if (chooseResolution(&resolution)) {
            resolveRestore(resolution);
        }
        return;
    }
    QString path;
    if (!chooseRestorePath(&path)) {
        return;
    }
    archivePath_ = path;
    // The worker fills archive_ directly. It needs no lock, because the window's thread reads it
    // only from the result call on, which comes after the thread has ended.
    runJob([this, path](Progress& progress,
                        QString*) { return readBackup(path, &archive_, progress); },
           [this](const Result& result, const QString&) {
               // The question needs the backup's date and files, so it can be asked only after the
               // read. A backup that cannot be read ends the run here, before anything is asked.
               result.ok ? confirmRestore() : finish(ExitFailed, result.error);
           });
}

void ArcsafeWindow::confirmRestore() {
    // Built even when --yes will answer it, because folderRestoreQuestion() also writes the lists
    // of files to the log.
    const QString question =
        options_.clubRoster.isEmpty() ? folderRestoreQuestion() : rosterRestoreQuestion();
    switch (ask(question)) {
        case Answer::Yes:
            break;
        case Answer::No:
            finish(ExitCancelled, QStringLiteral("Nothing was restored."));
            return;
        case Answer::NoScreen:
            finish(ExitFailed,
                   QStringLiteral("Give --yes to restore without asking.  Nothing was restored."));
            return;
    }
    // The program that started us may be one of them: the user closes it and goes on here.
    for (int present = programsHoldingFolder(options_.dataDir);
         present > 0 && !options_.assumeYes && canAskUser();
         present = programsHoldingFolder(options_.dataDir)) {
        const QString who = present == 1 ? QStringLiteral("1 Velmora program has")
                                         : QStringLiteral("%1 Velmora programs have").arg(present);
        const auto answer = QMessageBox::warning(
            this, windowTitle(),
            QStringLiteral("%1 the data files open (the program or velmora-data, on this or "
                           "another station).\n\nClose every one, then press Retry.")
                .arg(who),
            QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry);
        // Closing the box counts as Cancel; only Retry goes round again.
        if (answer != QMessageBox::Retry) {
            finish(ExitCancelled, QStringLiteral("Nothing was restored."));
            return;
        }
    }
    const RunOptions options = options_;
    // The second job of a restore. It reads archive_ and archivePath_ through the window, which
    // works because nothing changes them while this job runs.
    runJob(
        [this, options](Progress& progress, QString* summary) {
            return restoreDataFiles(options.dataDir, archive_, archivePath_, options.waitMs,
                                    progress, summary);
        },
        [this](const Result& result, const QString& summary) {
            // The roster itself is replaced only by the program that started us.
            const QString then =
                options_.clubRoster.isEmpty()
                    ? summary
                    : thenSay(summary, QStringLiteral("Velmora copies them to the server once "
                                                      "this window is closed."));
            result.ok ? finish(ExitDone, then) : finish(ExitFailed, result.error);
        });
}

QString ArcsafeWindow::folderRestoreQuestion() {
    QStringList replaced;
    QStringList added;
    restorePlan(options_.dataDir, archive_, &replaced, &added);
    // Both strings go in with one arg() call, so a "%2" that happens to be in the path is not
    // taken for the place of the date.
    QString question = QStringLiteral("Restore the data files from %1, backed up on %2?")
                           .arg(QDir::toNativeSeparators(archivePath_),
                                archive_.made.toLocalTime().toString("yyyy-MM-dd HH:mm"));
    if (!replaced.isEmpty()) {
        question += QStringLiteral(
                        "\n\nThese files in %1 will be replaced, and what they hold "
                        "now will be lost:%2")
                        .arg(QDir::toNativeSeparators(options_.dataDir), bulleted(replaced));
    }
    if (!added.isEmpty()) {
        question += QStringLiteral("\n\nThese files will be added:%1").arg(bulleted(added));
    }
    question += QStringLiteral(
        "\n\nData files that the backup does not hold are left as they "
        "are.  Close every data window on every station first.");
    // The lists also go to the log and stderr, so a run with --yes, which shows no question, still
    // tells what it is about to replace.
    say(QStringLiteral("Replacing: %1").arg(replaced.isEmpty() ? "none" : replaced.join(", ")));
    if (!added.isEmpty()) {
        say(QStringLiteral("Adding: %1").arg(added.join(", ")));
    }
    return question;
}

// The files go to a private folder that holds nothing yet, and from there, once restored, the
// program that started us copies them to the server: the whole roster is replaced, or nothing.
QString ArcsafeWindow::rosterRestoreQuestion() const {
    return QStringLiteral(
               "Restore the club roster on %1 from %2, backed up on %3?\n\nWhat the roster "
               "holds now will be replaced, all of it or nothing.  Close every data window on "
               "every station first.")
        .arg(options_.clubRoster, QDir::toNativeSeparators(archivePath_),
             archive_.made.toLocalTime().toString("yyyy-MM-dd HH:mm"));
}

bool ArcsafeWindow::chooseBackupPath(QString* path) {
    const QString dated = datedArchiveName(QDate::currentDate());
    // When --archive names a folder, the backup gets the dated name inside it. A file name is used
    // as it stands, with no suffix added. Either way the path is made absolute.
    if (!options_.archive.isEmpty()) {
        *path = QFileInfo(options_.archive).isDir() ? QDir(options_.archive).filePath(dated)
                                                    : options_.archive;
        *path = QFileInfo(*path).absoluteFilePath();
        return true;
    }
    if (!canAskUser()) {
        finish(ExitFailed, QStringLiteral("There is no screen to ask where the backup goes; give "
                                          "--archive.  Nothing was backed up."));
        return false;
    }
    // We ask about replacing ourselves, the same way with or without the dialog.
    *path = QFileDialog::getSaveFileName(this, QStringLiteral("Back Up the %1 To").arg(what()),
                                         QDir(lastFolder()).filePath(dated), BackupFilter, nullptr,
                                         QFileDialog::DontConfirmOverwrite);
    if (path->isEmpty()) {
        finish(ExitCancelled, QStringLiteral("Nothing was backed up."));
        return false;
    }
    // Only a name without any suffix gets ArchiveSuffix: "club" does, while "club.old" is left
    // alone. It is added before beginBackup() checks the path, so the checks see the final name.
    if (QFileInfo(*path).suffix().isEmpty()) {
        *path += QString::fromLatin1(ArchiveSuffix);
    }
    // Not reached for a path given with --archive, so such runs leave the remembered folder alone.
    rememberFolder(*path);
    return true;
}

bool ArcsafeWindow::chooseRestorePath(QString* path) {
    // Whether the file exists is not looked at here; a failure of readBackup() ends the run later.
    if (!options_.archive.isEmpty()) {
        *path = QFileInfo(options_.archive).absoluteFilePath();
        return true;
    }
    if (!canAskUser()) {
        finish(ExitFailed, QStringLiteral("There is no screen to ask for the backup; give "
                                          "--archive.  Nothing was restored."));
        return false;
    }
    *path = QFileDialog::getOpenFileName(this, QStringLiteral("Restore the %1 From").arg(what()),
                                         lastFolder(),
                                         BackupFilter + QStringLiteral(";;All files (*)"));
    if (path->isEmpty()) {
        finish(ExitCancelled, QStringLiteral("Nothing was restored."));
        return false;
    }
    rememberFolder(*path);
    return true;
}

QString ArcsafeWindow::what() const {
    return options_.clubRoster.isEmpty() ? QStringLiteral("Data Files")
                                         : QStringLiteral("Club Roster");
}

ArcsafeWindow::Answer ArcsafeWindow::ask(const QString& question) {
    // Looked at before the screen, so that --yes also answers where no dialog can be shown.
    if (options_.assumeYes) {
        return Answer::Yes;
    }
    if (!canAskUser()) {
        return Answer::NoScreen;
    }
    // No is the default: both questions are about destroying something.
    const auto answer = QMessageBox::question(this, windowTitle(), question,
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

// Under a platform without a screen a dialog would wait for ever for an answer.
bool ArcsafeWindow::canAskUser() const {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Runs `work` on a new thread and then calls `then` on the window's thread. worker_ holds a single
// thread, so another job may start only when none is running, at the earliest from `then`. This
// returns at once, before the work is done.
void ArcsafeWindow::runJob(Work work, Then then) {
    setWorking(true);
    worker_ = QThread::create([this, work = std::move(work), then = std::move(then)] {
        WindowProgress progress(this);
        QString summary;
        const Result result = work(progress, &summary);
        // The call carries its own copies of result, summary and then: the worker's locals are
        // gone when it runs, and deleting the thread destroys the functions it held.
        QMetaObject::invokeMethod(
            this,
            [this, result, summary, then] {
                // The thread may still be on its way out after posting this call, and it must have
                // ended before it is deleted.
                worker_->wait();
                delete worker_;
                worker_ = nullptr;
                // Must come before `then`, since reject() does nothing while working_ is set and
                // finish() could not close the window. worker_ is cleared earlier for a like
                // reason: `then` may start the next job, as confirmRestore() does.
                setWorking(false);
                then(result, summary);
            },
            Qt::QueuedConnection);
    });
    worker_->start();
}

void ArcsafeWindow::setWorking(bool working) {
    working_ = working;
    // The button covers only one way out; working_ is what stops Escape and the title bar in
    // reject().
    close_->setEnabled(!working);
    if (working) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
}

void ArcsafeWindow::showStep(int done, int total, const QString& what) {
    // The total comes with every step, so the range is set anew each time: step 2 of 8 fills a
    // quarter of the bar.
    progress_->setRange(0, total);
    progress_->setValue(done);
    status_->setText(what);
    say(what);
}

void ArcsafeWindow::showNote(const QString& text) {
    say(text);
}

// Must be called with no job running, or the reject() at its end is ignored and the window stays
// open.
void ArcsafeWindow::finish(ExitCode code, const QString& message) {
    // Set before reject(), which hands it to ended().
    exitCode_ = code;
    // An archive without the files left out is written whole all the same.
    if (code == ExitDone || code == ExitIncomplete) {
        progress_->setValue(progress_->maximum());
    }
    status_->setText(message);
    say(message);
    // Needed when the run ends before any job has started, as setWorking(false) has not turned the
    // button on then.
    close_->setEnabled(true);
    close_->setFocus();
    // A user who cancelled a question has said all there is to say, and without a screen
    // nobody could press Close.
    if (options_.assumeYes || code == ExitCancelled || !canAskUser()) {
        reject();
    }
}

void ArcsafeWindow::reject() {
    // A window closed before finish() was called reports ExitFailed, the value exitCode_ starts
    // with.
    if (working_ || ended_) {
        return;
    }
    // Set before the base class emits its own signals, so that a call coming back in from one of
    // them cannot emit ended() again.
    ended_ = true;
    QDialog::reject();
    emit ended(exitCode_);
}

void ArcsafeWindow::say(const QString& text) {
    log_->appendPlainText(text);
    // The log goes away with the window; stderr is what a calling script can keep.
    std::fprintf(stderr, "arcsafe: %s\n", qPrintable(text));
}

QString ArcsafeWindow::lastFolder() const {
    const QString folder = QSettings().value(FolderKey).toString();
    // A remembered folder that has since been removed, or whose drive is not there, is passed
    // over.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        return folder;
    }
    // Not the data folder: a backup beside the files it copies is lost along with them.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void ArcsafeWindow::rememberFolder(const QString& path) {
    // Keeps the folder without the file name: /bak/club.vma is stored as /bak.
    QSettings().setValue(FolderKey, QFileInfo(path).absolutePath());
}

}  // namespace arcsafe
