#pragma once
// PrintPreview: shows a finished report's pages and answers whether to print them.  A report
// calls it on its own thread with its page image list in the thread's local item:
//
//     thread().local<reports::PageImageList>() = pages;
//     call("PrintPreview", 0, [this](CallResult r) { printPages = r.response == ResponseCompleted;
//     });
//
// Print answers ResponseCompleted; Exit and the close box answer ResponseCancelled.  The
// preview changes neither the list nor the page images.  When the report also left a
// PreviewPrinting, Print has it print the pages first and answers only once they are printed:
// a print that fails keeps the preview open.  "Save as PDF..." writes the pages to a file the
// user chooses and leaves the preview open.

#include "reports/page_image_list.h"
#include "reports/preview_printing.h"
#include "runtime/procedure.h"

namespace velmora::reports::preview {

class PreviewWindow;

class PrintPreview : public runtime::Procedure {
    Q_OBJECT

  public:
    PrintPreview();

    PreviewWindow* previewWindow() const;

    // Listed in the frame's Window menu, under its report's name.
    bool listedAmongWindows() const override { return true; }
    QString windowListTitle() const override;

  protected:
    bool prepare() override;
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

    const PageImageList* pages_ = nullptr;
    PreviewPrinting printing_;
};

}  // namespace velmora::reports::preview
