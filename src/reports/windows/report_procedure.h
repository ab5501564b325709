#pragma once
// A report as a procedure of its own thread: the progress window ("Generating Report", a bar,
// the percentage and Cancel) drives a ReportRun on a timer, each timer event running batches
// back to back for a slice of about 8 milliseconds, the events that came meanwhile handled
// between two slices; a run
// that reaches the end of the roster hands its pages to the print preview (makePreview),
// called on the report's thread, and prints them on the shared printer when the preview's
// Print is chosen, while the preview is still open (a print that fails leaves the pages there
// to print again).  The pages are drawn as the preview shows them and the printer takes them.
//
//     Procedure::start(std::make_unique<ReportProcedure>(*findReport("ReportCompleteRoster")));

#include <chrono>
#include <functional>
#include <memory>

#include "reports/report_definition.h"
#include "reports/report_run.h"
#include "runtime/procedure.h"
#include "runtime/procedure_names.h"
#include "ui/window_builder.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace velmora::reports {

class ReportProcedure : public runtime::Procedure {
    Q_OBJECT

  public:
    // The name under which the preview is registered: the reports are there while it is.
    static constexpr const char* kPreviewProcedure = runtime::names::PrintPreview;
    // The next slice runs as soon as the events that came meanwhile are handled: a pause
    // between two slices would only leave the engine idle (a fifth of the time at 10 ms).
    static constexpr int kTimerInterval = 0;  // milliseconds
    // What of each timer event the batches may take: enough for the reads and pages to run at
    // the engine's speed, little enough that Cancel, the window's repaints and the other
    // windows, all handled between two slices, are answered at once.
    static constexpr std::chrono::milliseconds kTimeSlice{8};

    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Makes the run's read of ROSTER from the instance the procedure opened; by default the
    // store's own read.
    using ReaderFactory = std::function<std::unique_ptr<RosterReader>(data::DataFile& roster)>;

    explicit ReportProcedure(const ReportDefinition& definition, ReaderFactory readers = {});
    ~ReportProcedure() override;

    bool broughtForwardWhenChosenAgain() const override { return true; }

    // The run, while the procedure lasts (for what the progress window shows).
    const ReportRun* run() const { return run_.get(); }
    ReportRun* run() { return run_.get(); }

    // The clock the time slices are measured by; the steady clock by default.
    void setClock(Clock clock) { clock_ = std::move(clock); }

  protected:
    std::vector<data::FileId> dataFiles() const override { return definition_.files; }
    bool prepare() override;
    QWidget* createWindow() override;
    WindowKind windowKind() const override { return WindowKind::TopLevel; }
    bool remembersPosition() const override { return false; }
    bool forgetsStartingRightClick() const override { return false; }
    void onWindowOpened() override;
    bool closingCheck() override;
    void onClosing() override;

  private:
    enum class State { Starting, Generating, Previewing, Ended };

    RunInputs takeInputs();
    void runSlice();
    void cancel();
    void preview();
    // The preview's Print, while the preview stays open: false keeps it open.
    bool printFromPreview(QWidget* preview);
    void previewAnswered(runtime::CallResult result);
    void closeReport(bool print);
    void showProgress(int percent, const std::string& text);

    const ReportDefinition& definition_;
    ReaderFactory readers_;
    Clock clock_ = [] { return std::chrono::steady_clock::now(); };
    std::unique_ptr<RosterReader> reader_;
    std::unique_ptr<ReportRun> run_;
    State state_ = State::Starting;
    bool printedFromPreview_ = false;
    ui::DesignedWindow built_;
    QTimer* timer_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* upperText_ = nullptr;
    QLabel* lowerText_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace velmora::reports
