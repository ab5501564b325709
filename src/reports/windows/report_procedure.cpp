#include "reports/windows/report_procedure.h"

#include <QDate>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "data/message_boxes.h"
#include "ui/designed_controls.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/shared_printer.h"

namespace velmora::reports {

namespace {

const QString kDesignedTitle = QStringLiteral("Progress...");
const QString kRunningTitle = QStringLiteral("Generating Report");
const QString kStartText = QStringLiteral("0% Completed");

void tellPrintingFailed() {
    data::MessageBox box;
    box.caption = "Print Error";
    box.text = "The report could not be printed on the printer chosen in Print Setup.";
    data::messageBoxes().show(box);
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
    run_ = std::make_unique<ReportRun>(definition_, *reader_, takeInputs());
    run_->onProgress = [this](int percent, const std::string& text) {
        showProgress(percent, text);
    };
    run_->begin();
    return true;
}

QWidget* ReportProcedure::createWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("ReportProgress"));
    window->setWindowTitle(kDesignedTitle);
    window->setAccessibleName(kRunningTitle);
    window->setFont(ui::systemFont());
    const ui::DialogUnits units = ui::DialogUnits::forWidget(window);
    window->setFixedSize(units.toPixels(QSize(142, 59)));

    upperText_ = new QLabel(window);
    upperText_->setObjectName(QStringLiteral("upperText"));
    upperText_->setAlignment(Qt::AlignCenter);
    upperText_->setAccessibleName(QStringLiteral("Report"));
    ui::placeAt(upperText_, units, 0, 3, 141, 10);

    bar_ = new QProgressBar(window);
    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    bar_->setAccessibleName(QStringLiteral("Report progress"));
    ui::placeAt(bar_, units, 15, 15, 111, 12);

    lowerText_ = new QLabel(kStartText, window);
    lowerText_->setObjectName(QStringLiteral("lowerText"));
    lowerText_->setAlignment(Qt::AlignCenter);
    lowerText_->setAccessibleName(QStringLiteral("Percentage completed"));
    ui::placeAt(lowerText_, units, 0, 30, 141, 10);

    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), window);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    ui::placeAt(cancelButton_, units, 45, 42, 50, 15);
    connect(cancelButton_, &QPushButton::clicked, this, &ReportProcedure::cancel);

    timer_ = new QTimer(window);
    timer_->setInterval(kTimerInterval);
    connect(timer_, &QTimer::timeout, this, &ReportProcedure::runBatch);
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

void ReportProcedure::runBatch() {
    if (state_ != State::Generating) {
        return;
    }
    if (run_->runBatch()) {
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
            if (localResponse() == runtime::ResponseCompleted) {
                preview();
                return false;
            }
            // Cancelled (Cancel, the close box, the frame closing) or nothing to print.
            run_->finish();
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
    run_->finish();
    // The progress window's work is done; the report waits for the preview's answer alone.
    window()->hide();
    thread().local<PageImageList>() = run_->pages();
    call(QLatin1String(kPreviewProcedure), 0,
         [this](runtime::CallResult result) { previewAnswered(result); });
}

void ReportProcedure::previewAnswered(runtime::CallResult result) {
    thread().local<PageImageList>().clear();
    closeReport(result.response == runtime::ResponseCompleted);
    state_ = State::Ended;
    // Ran to the end: completed, whether printed or not.
    setLocalResponse(runtime::ResponseCompleted);
    finish();
}

void ReportProcedure::closeReport(bool print) {
    Report& report = run_->report();
    report.setPrintOnClose(print);
    if (!report.close(print ? &ui::sharedPrinter() : nullptr)) {
        tellPrintingFailed();
    }
}

void ReportProcedure::onClosing() {
    if (timer_) {
        timer_->stop();
    }
    if (run_) {
        run_->finish();
        run_->report().close(nullptr);
    }
    thread().local<PageImageList>().clear();
}

}  // namespace velmora::reports
