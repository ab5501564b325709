#include "ui/shared_printer.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QStandardPaths>

namespace velmora::ui {

namespace {

// The options of a printer of the print system that the dialog chose (tray, paper type and
// the like), which only its engine carries.
constexpr auto kPrintSystemOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

}  // namespace

QPrinter& sharedPrinter() {
    // Left to the end of the process: a QPrinter must not outlive the application object's
    // print support, and nothing is printed after the frame has closed.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

bool printerIsSetUp(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat ? !printer.outputFileName().isEmpty()
                                                         : !printer.printerName().isEmpty();
}

bool setUpSharedPrinter(QWidget* parent, const QString& suggestedFile) {
    QPrinter& printer = sharedPrinter();
    const bool suggest = !suggestedFile.isEmpty() && !printerIsSetUp(printer) &&
                         printer.outputFormat() == QPrinter::PdfFormat;
    if (suggest) {
        printer.setOutputFileName(suggestedFile);
    }
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    // Setting up is all this does; the reports print later with what was chosen here.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : buttons->buttons()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                button->setText(QStringLiteral("OK"));
            }
        }
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!accepted && suggest) {
        printer.setOutputFileName(QString());
        printer.setOutputFormat(QPrinter::PdfFormat);
    }
    return accepted;
}

QString suggestedPdfPath(const QString& name) {
    QDir folder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!folder.exists()) {
        folder = QDir::home();
    }
    return folder.filePath(name + QStringLiteral(".pdf"));
}

std::unique_ptr<QPrinter> jobPrinter(const QPrinter& setup) {
    auto job = std::make_unique<QPrinter>(QPrinter::HighResolution);
    job->setOutputFormat(setup.outputFormat());
    if (setup.outputFormat() == QPrinter::NativeFormat) {
        job->setPrinterName(setup.printerName());
        job->printEngine()->setProperty(kPrintSystemOptions,
                                        setup.printEngine()->property(kPrintSystemOptions));
    }
    // An empty name would switch the job to the native format.
    if (!setup.outputFileName().isEmpty()) {
        job->setOutputFileName(setup.outputFileName());
    }
    job->setPageLayout(setup.pageLayout());
    job->setFullPage(setup.fullPage());
    job->setCopyCount(setup.copyCount());
    job->setCollateCopies(setup.collateCopies());
    job->setDuplex(setup.duplex());
    job->setColorMode(setup.colorMode());
    job->setPageOrder(setup.pageOrder());
    job->setDocName(setup.docName());
    return job;
}

}  // namespace velmora::ui
