#pragma once
// The archiver's one window: which folder, a progress bar, what happened.  It asks its few
// questions in message boxes and file dialogs, unless the command line answered them, and runs
// each job on a thread of its own so that the window keeps painting.

#include <QDialog>
#include <QString>

#include <functional>

#include "archive_format.h"
#include "operations.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;

namespace arcsafe {

// A restore that was cut short is finished or undone only when the user says which.
enum class Job { Backup, Restore, FinishRestore, UndoRestore };

enum ExitCode : int { ExitDone = 0, ExitFailed = 1, ExitCancelled = 2, ExitIncomplete = 3 };

struct RunOptions {
    Job job = Job::Backup;
    QString dataDir;
    QString archive;         // empty: the user chooses
    bool assumeYes = false;  // no questions, and close as soon as the job is over
    int waitMs = 30000;      // for other stations' transactions
    // The club roster on a database server that the folder holds a copy of ("server club-pc,
    // database velmora"), for the window's words; empty: the folder's own data files.
    QString clubRoster;
};

class ArcsafeWindow : public QDialog {
    Q_OBJECT
  public:
    explicit ArcsafeWindow(RunOptions options, QWidget* parent = nullptr);
    ~ArcsafeWindow() override;

    // Starts the job; call once the window is shown and the event loop runs.
    void start();

    // Called from the job's thread through WindowProgress.
    void showStep(int done, int total, const QString& what);
    void showNote(const QString& text);

  signals:
    // The window has closed; the process should end with `exitCode`.
    void ended(int exitCode);

  public slots:
    void reject() override;

  private:
    enum class Answer { Yes, No, NoScreen };
    using Work = std::function<Result(Progress&, QString* summary)>;
    using Then = std::function<void(const Result&, const QString& summary)>;

    void beginBackup();
    void beginRestore();
    void confirmRestore();
    QString folderRestoreQuestion();  // also notes what is replaced and added
    QString rosterRestoreQuestion() const;
    // "Data Files", or "Club Roster" for a copy of one, in titles.
    QString what() const;
    void resolveRestore(Resolution resolution);
    // Asks whether to finish or undo the unfinished restore; false when nothing was chosen.
    bool chooseResolution(Resolution* resolution);
    bool chooseBackupPath(QString* path);
    bool chooseRestorePath(QString* path);
    Answer ask(const QString& question);
    bool canAskUser() const;
    void runJob(Work work, Then then);
    void setWorking(bool working);
    void finish(ExitCode code, const QString& message);
    void say(const QString& text);
    QString lastFolder() const;
    void rememberFolder(const QString& path);

    RunOptions options_;
    Archive archive_;
    QString archivePath_;
    QThread* worker_ = nullptr;
    bool working_ = false;
    bool ended_ = false;
    ExitCode exitCode_ = ExitFailed;

    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace arcsafe
