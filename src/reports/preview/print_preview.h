#pragma once
// PrintPreview: shows a finished report's pages and answers whether to print them.  A report
// calls it on its own thread with its page image list in the thread's local item:
//
//     thread().local<reports::PageImageList>() = pages;
//     call("PrintPreview", 0, [this](CallResult r) { printPages = r.response == ResponseCompleted;
//     });
//
// Print answers ResponseCompleted; Exit and the close box answer ResponseCancelled.  The
// preview prints nothing itself and changes neither the list nor the page images.

#include "reports/page_image_list.h"
#include "runtime/procedure.h"

namespace velmora::reports::preview {

class PreviewWindow;

class PrintPreview : public runtime::Procedure {
    Q_OBJECT

  public:
    PrintPreview();

    PreviewWindow* previewWindow() const;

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
    void jump();
    void changeDisplay();

    PageImageList pages_;
};

}  // namespace velmora::reports::preview
