#include "reports/windows/report_procedure.h"

#include <QDate>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "data/codepage.h"
#include "data/message_boxes.h"
#include "data/word_search.h"
#include "reports/page_printing.h"
#include "reports/preview_printing.h"
#include "reports/windows/progress_window_design.h"
#include "reports/windows/report_preview.h"
#include "ui/shared_printer.h"

namespace velmora::reports {

namespace {

const QString kRunningTitle = QStringLiteral("Generating Report");
const QString kStartText = QStringLiteral("0% Completed");

void tellPrintingFailed() {
    data::MessageBox box;
    box.caption = "Print Error";
    box.text = "The report could not be printed on the printer chosen in Print Setup.";
    data::messageBoxes().show(box);
}

void tellPrintingFailedInPreview() {
    data::MessageBox box;
    box.caption = "Print Error";
    box.text =
        "The report could not be printed on the printer chosen in Print Setup.  Its pages stay "
        "in the preview: choose another printer (File, Print Setup ... in the main window) or "
        "save the report as a PDF file, then print again.";
    data::messageBoxes().show(box);
}

// The title the page header starts with, as the user knows the report; its procedure's name
// where the header starts otherwise.
std::string reportTitle(const ReportDefinition& definition) {
    const std::vector<Item>& header = definition.layout.pageHeader.items;
    if (!header.empty() && header.front().kind == ItemKind::Text && !header.front().text.empty()) {
        return data::cp1252ToUtf8(header.front().text);
    }
    return definition.procedure;
}

}  // namespace

ReportProcedure::ReportProcedure(const ReportDefinition& definition, ReaderFactory readers)
    : Procedure(QString::fromStdString(definition.procedure)),
      definition_(definition),
      readers_(std::move(readers)) {}

ReportProcedure::~ReportProcedure() = default;

RunInputs ReportProcedure::takeInputs() {
    RunInputs inputs;
    const QDate today = QDate::currentDate();
    inputs.runDate = RunDate{today.year(), today.month(), today.day()};
    // The collector's lines: record 1 of this thread's RRUSER, blank when there is none.
    data::DataFile& user = slot(data::FileId::Rruser).file;
    if (user.getByNumber(1) == 0) {
        inputs.user = user.record();
    }
    // The selection is the lookup record the starting window left in the shared buffer, taken
    // once: a window loading another one meanwhile changes nothing of this run.
    if (definition_.lookup) {
        inputs.selected = slot(*definition_.lookup).file.record();
    }
    return inputs;
}

bool ReportProcedure::prepare() {
    data::DataFile& roster = slot(data::FileId::Roster).file;
    reader_ = readers_ ? readers_(roster) : std::make_unique<StoreRosterReader>(roster);
    if (definition_.selection == Selection::Found) {
        reader_->keepFound(data::lentWords());
    }
    run_ = std::make_unique<ReportRun>(definition_, *reader_, takeInputs());
    run_->onProgress = [this](int percent, const std::string& text) {
        showProgress(percent, text);
    };
    run_->begin();
    return true;
}

QWidget* ReportProcedure::createWindow() {
    built_ = ui::buildWindow(progressWindowDesign());
    QWidget* window = built_.window();
    upperText_ = built_.require<QLabel>("upperText");
    bar_ = built_.require<QProgressBar>("progressBar");
    lowerText_ = built_.require<QLabel>("lowerText");
    cancelButton_ = built_.require<QPushButton>("cancelButton");
    connect(cancelButton_, &QPushButton::clicked, this, &ReportProcedure::cancel);

    timer_ = new QTimer(window);
    timer_->setInterval(kTimerInterval);
    connect(timer_, &QTimer::timeout, this, &ReportProcedure::runSlice);
    return window;
}

void ReportProcedure::onWindowOpened() {
    content()->setWindowTitle(kRunningTitle);
    bar_->setValue(0);
    lowerText_->setText(kStartText);
    upperText_->setText(QString());
    if (!run_->seekFirst()) {
        // Nothing to print: an empty roster, or a first read that failed.
        setLocalResponse(runtime::ResponseCancelled);
        postCloseRequest();
        return;
    }
    state_ = State::Generating;
    timer_->start();
}

void ReportProcedure::runSlice() {
    if (state_ != State::Generating) {
        return;
    }
    // One batch a tick would leave the engine idle most of the time.  A box shown in a batch
    // (a read error) runs events meanwhile: a Cancel pressed there stops the timer, and with it
    // the slice.
    const std::chrono::steady_clock::time_point until = clock_() + kTimeSlice;
    bool completed = false;
    do {
        completed = run_->runBatch();
    } while (!completed && timer_->isActive() && clock_() < until);
    if (completed) {
        timer_->stop();
        setLocalResponse(runtime::ResponseCompleted);
        postCloseRequest();
    } else {
        setLocalResponse(runtime::ResponseCancelled);
    }
}

void ReportProcedure::cancel() {
    // The batch that runs is over by the time a press is handled; none follows.
    timer_->stop();
    setLocalResponse(runtime::ResponseCancelled);
    postCloseRequest();
}

void ReportProcedure::showProgress(int percent, const std::string& text) {
    bar_->setValue(percent);
    lowerText_->setText(QString::fromStdString(text));
    lowerText_->repaint();
    bar_->repaint();
}

bool ReportProcedure::closingCheck() {
    switch (state_) {
        case State::Starting:
        case State::Generating:
            timer_->stop();
            run_->finish();
            if (localResponse() == runtime::ResponseCompleted) {
                preview();
                return false;
            }
            // Cancelled (Cancel, the close box, the frame closing), or nothing to print.
            closeReport(false);
            state_ = State::Ended;
            return true;
        case State::Previewing:
            // Only the frame closing gets here: the pages go with the report.
        case State::Ended:
            return true;
    }
    return true;
}

void ReportProcedure::preview() {
    state_ = State::Previewing;
    // The progress window's work is done; the report waits for the preview's answer alone.
    window()->hide();
    std::unique_ptr<runtime::Procedure> shown = makePreview(
        run_->pages(),
        {[this](QWidget* preview) { return printFromPreview(preview); }, reportTitle(definition_)});
    if (!shown) {
        // The preview went meanwhile: the report cannot be shown, and ends as left.
        previewAnswered({});
        return;
    }
    call(std::move(shown), 0, [this](runtime::CallResult result) { previewAnswered(result); });
}

bool ReportProcedure::printFromPreview(QWidget* preview) {
    QPrinter& printer = ui::sharedPrinter();
    // Nowhere to print yet (a fresh start with no printer chosen): the user chooses one now.
    if (!ui::printerIsSetUp(printer) &&
        !ui::setUpSharedPrinter(
            preview, ui::suggestedPdfPath(QString::fromStdString(reportTitle(definition_))))) {
        return false;
    }
    if (!printPages(run_->pages(), printer)) {
        tellPrintingFailedInPreview();
        return false;
    }
    printedFromPreview_ = true;
    return true;
}

void ReportProcedure::previewAnswered(runtime::CallResult result) {
    closeReport(result.response == runtime::ResponseCompleted && !printedFromPreview_);
    state_ = State::Ended;
    // Ran to the end: completed, whether printed or not.
    setLocalResponse(runtime::ResponseCompleted);
    finish();
}

void ReportProcedure::closeReport(bool print) {
    if (print && !printPages(run_->pages(), ui::sharedPrinter())) {
        tellPrintingFailed();
    }
    run_->report().close(nullptr);
}

void ReportProcedure::onClosing() {
    if (timer_) {
        timer_->stop();
    }
    if (run_) {
        run_->finish();
        run_->report().close(nullptr);
    }
}

}  // namespace velmora::reports
