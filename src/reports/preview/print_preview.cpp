/*
 * Runs the report preview as a procedure: it opens the preview window over a set of pages and
 * turns the choices the window signals into actions. createWindow() makes the window and connects
 * its signals; beforeShow() sizes and places it. Printing and Exit end in a posted close request,
 * while saving as PDF leaves the window up. Jump and display each call a small window, share a
 * value with it and pass that value on to the preview window when it returns.
 */
#include "reports/preview/print_preview.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <memory>

#include "data/codepage.h"
#include "data/message_boxes.h"
#include "reports/preview/pdf_copy.h"
#include "reports/preview/preview_dialogs.h"
#include "reports/preview/preview_window.h"
#include "runtime/procedure_names.h"
#include "ui/shared_printer.h"
#include "ui/window_placement.h"

namespace velmora::reports::preview {

namespace {

class NoPages : public ReportPages {
  public:
    int count() const override { return 0; }
    std::optional<QPicture> draw(int) override { return std::nullopt; }
};

}  // namespace

PrintPreview::PrintPreview(ReportPages& pages, PreviewPrinting printing)
    : Procedure(QLatin1String(runtime::names::PrintPreview)),
      pages_(&pages),
      printing_(std::move(printing)) {}

// none_ is declared ahead of pages_, so the empty page set already exists when pages_ takes its
// address, and the other methods need no test for missing pages.
PrintPreview::PrintPreview()
    : Procedure(QLatin1String(runtime::names::PrintPreview)),
      none_(std::make_unique<NoPages>()),
      pages_(none_.get()) {}

PreviewWindow* PrintPreview::previewWindow() const {
    return qobject_cast<PreviewWindow*>(content());
}

QString PrintPreview::windowListTitle() const {
    const QString title = window() ? window()->windowTitle() : QString();
    // The two-argument arg() fills both places in one pass, so a "%1" inside a document's name is
    // left as it stands.
    return printing_.documentName.empty()
               ? title
               : QStringLiteral("%1 - %2").arg(title,
                                               QString::fromStdString(printing_.documentName));
}

QWidget* PrintPreview::createWindow() {
    auto* window = new PreviewWindow(*pages_);
    // Owned by the frame as a dialog is: the window system keeps it in front of the frame.
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    connect(window, &PreviewWindow::printChosen, this, &PrintPreview::print);
    connect(window, &PreviewWindow::saveAsPdfChosen, this, &PrintPreview::saveAsPdf);
    connect(window, &PreviewWindow::exitChosen, this, [this] { postCloseRequest(); });
    connect(window, &PreviewWindow::jumpChosen, this, &PrintPreview::jump);
    connect(window, &PreviewWindow::changeDisplayChosen, this, &PrintPreview::changeDisplay);
    return window;
}

void PrintPreview::beforeShow() {
    // The window system's default size: most of the screen, never narrower than the window
    // allows; over the frame, but all of it on the screen, however small the frame is.
    QWidget* shown = window();
    const QScreen* screen = shown->screen() ? shown->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect room = screen->availableGeometry();
    // On a screen area of 1920 by 1040 this asks for 1440 by 780.
    shown->resize((room.size() * 3 / 4).expandedTo(shown->minimumSizeHint()));
    ui::centreOverFrame(shown);
    QRect placed = shown->frameGeometry();
    // Right and bottom are pulled in first, left and top last, so that a window larger than the
    // screen keeps its top left corner in view: 900 wide on 800, it moves to -100 and then back to
    // 0.
    placed.moveRight(std::min(placed.right(), room.right()));
    placed.moveBottom(std::min(placed.bottom(), room.bottom()));
    placed.moveLeft(std::max(placed.left(), room.left()));
    placed.moveTop(std::max(placed.top(), room.top()));
    shown->move(placed.topLeft());
}

void PrintPreview::print() {
    if (printing_.print && !printing_.print(window())) {
        return;
    }
    // Exit posts the same close request without a response, so this one, set first, is what tells
    // the caller that the user chose Print.
    setLocalResponse(runtime::ResponseCompleted);
    postCloseRequest();
}

void PrintPreview::saveAsPdf() {
    const QString name = printing_.documentName.empty()
                             ? QStringLiteral("report")
                             : QString::fromStdString(printing_.documentName);
    QFileDialog chooser(window(), QStringLiteral("Save the Report as PDF"),
                        ui::suggestedPdfPath(name), QStringLiteral("PDF files (*.pdf)"));
    chooser.setObjectName(QStringLiteral("saveAsPdfChooser"));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setDefaultSuffix(QStringLiteral("pdf"));
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
        return;
    }
    const QString path = chooser.selectedFiles().constFirst();
    if (!savePagesAsPdf(*pages_, path)) {
        data::MessageBox box;
        box.caption = "Save Error";
        // Message texts are single-byte, as the record files' are.
        const std::string shown = data::utf8ToCp1252(QDir::toNativeSeparators(path).toStdString())
                                      .value_or(std::string("the file chosen"));
        // A path that the code page cannot hold is named as "the file chosen".
        box.text = "The report could not be saved as " + shown +
                   ".  Choose a folder you may write to, with room on its disk.";
        data::messageBoxes().show(box);
    }
}

void PrintPreview::jump() {
    PreviewWindow* window = previewWindow();
    if (!window) {
        return;
    }
    const PreviewEngine& engine = window->engine();
    // The number is shared by the jump window and the handler below, so it outlives this function.
    // The handler looks the preview window up again, as it may have gone in the meantime.
    auto chosen = std::make_shared<int>(engine.currentPage());
    call(std::make_unique<JumpWindow>(engine.currentPage(), engine.lastSelectablePage(), chosen), 0,
         [this, chosen](runtime::CallResult result) {
             if (result.response == runtime::ResponseCompleted) {
                 if (PreviewWindow* shown = previewWindow()) {
                     shown->jumpTo(*chosen);
                 }
             }
         });
}

void PrintPreview::changeDisplay() {
    PreviewWindow* window = previewWindow();
    if (!window) {
        return;
    }
    auto grid = std::make_shared<ThumbnailGrid>(
        ThumbnailGrid{window->engine().across(), window->engine().down()});
    // The response is not looked at: what the grid holds at the end is applied. It starts as the
    // present numbers, so an untouched 3 by 2 sets 3 by 2 again.
    call(std::make_unique<DisplayWindow>(grid), 0, [this, grid](runtime::CallResult) {
        if (PreviewWindow* shown = previewWindow()) {
            shown->setDisplay(grid->across, grid->down);
        }
    });
}

}  // namespace velmora::reports::preview
