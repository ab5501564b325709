#pragma once
// PrintPreview: shows a finished report's pages and answers whether to print them.  A report
// calls it on its own thread with its pages:
//
//     call(std::make_unique<PrintPreview>(pages, printing), 0,
//          [this](CallResult r) { printPages = r.response == ResponseCompleted; });
//
// Print answers ResponseCompleted; Exit and the close box answer ResponseCancelled.  When the
// report gave a PreviewPrinting with a print, Print has it print the pages first and answers
// only once they are printed: a print that fails keeps the preview open.  "Save as PDF..."
// writes the pages to a file the user chooses and leaves the preview open.

#include <memory>

#include "reports/preview_printing.h"
#include "reports/report_pages.h"
#include "runtime/procedure.h"

namespace velmora::reports::preview {

class PreviewWindow;

class PrintPreview : public runtime::Procedure {
    Q_OBJECT

  public:
    // `pages` must outlive the preview: they are its caller's.
    explicit PrintPreview(ReportPages& pages, PreviewPrinting printing = {});
    // A preview of no pages, as it is started by name.
    PrintPreview();

    PreviewWindow* previewWindow() const;

    // Listed in the frame's Window menu, under its report's name.
    bool listedAmongWindows() const override { return true; }
    QString windowListTitle() const override;

  protected:
    QWidget* createWindow() override;
    // A window of its own in front of the frame, not a document window: its menu bar would
    // share the frame's window, and its "&File" and "&View" the frame's access keys.
    WindowKind windowKind() const override { return WindowKind::TopLevel; }
    bool remembersPosition() const override { return false; }
    void beforeShow() override;

  private:
    void print();
    void saveAsPdf();
    void jump();
    void changeDisplay();

    std::unique_ptr<ReportPages> none_;
    ReportPages* pages_ = nullptr;
    PreviewPrinting printing_;
};

}  // namespace velmora::reports::preview
