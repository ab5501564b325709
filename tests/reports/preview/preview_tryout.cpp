// A stand-in report for trying the preview by hand: a frame with a document area, and a
// procedure on a thread of its own that hands N pages of the test painter to PrintPreview and,
// when the answer is Print, prints them on the shared printer into a PDF file.
//
//     preview_tryout [PAGES [PDF_FILE]]      (12 pages into preview-tryout.pdf by default)

#include <QMainWindow>
#include <QMdiArea>
#include <QPrinter>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "reports/page_printing.h"
#include "reports/preview/page_pictures.h"
#include "reports/preview/preview_procedures.h"
#include "reports/preview/print_preview.h"
#include "reports/preview/test_pages.h"
#include "runtime/application.h"
#include "runtime/procedure.h"
#include "ui/fonts.h"
#include "ui/shared_printer.h"

namespace {

using velmora::reports::PageImageList;
using namespace velmora;

// As the report runner does when the preview answers Print.
void printPages(const PageImageList& pages, const QString& pdf) {
    QPrinter& printer = ui::sharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    reports::preview::PageImageFiles files(pages);
    const bool printed = reports::printPages(files, printer);
    std::printf("%s %zu pages into %s\n", printed ? "printed" : "failed to print", pages.size(),
                qPrintable(pdf));
}

class TryoutReport : public runtime::Procedure {
  public:
    TryoutReport(PageImageList pages, QString pdf)
        : Procedure(QStringLiteral("ReportTryout")),
          pages_(std::move(pages)),
          files_(pages_),
          pdf_(std::move(pdf)) {}

  protected:
    QWidget* createWindow() override {
        QTimer::singleShot(0, this, [this] {
            call(std::make_unique<reports::preview::PrintPreview>(files_), 0,
                 [this](runtime::CallResult result) {
                     if (result.response == runtime::ResponseCompleted) {
                         printPages(pages_, pdf_);
                     } else {
                         std::printf("left without printing\n");
                     }
                     std::fflush(stdout);
                     finish();
                     QCoreApplication::quit();
                 });
        });
        return nullptr;
    }

  private:
    PageImageList pages_;
    reports::preview::PageImageFiles files_;
    QString pdf_;
};

}  // namespace

int main(int argc, char** argv) {
    runtime::Application application(argc, argv);
    ui::installFontSubstitutions();
    const int count = argc > 1 ? std::atoi(argv[1]) : 12;
    const QString pdf =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("preview-tryout.pdf");

    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Velmora for Windows"));
    auto* area = new QMdiArea;
    frame.setCentralWidget(area);
    frame.resize(1200, 900);
    frame.show();
    runtime::Procedure::setDocumentArea(area);
    reports::preview::registerPreviewProcedures();

    const test::TestPages pages(count);
    runtime::Procedure::start(std::make_unique<TryoutReport>(pages.list(), pdf));
    return application.exec();
}
