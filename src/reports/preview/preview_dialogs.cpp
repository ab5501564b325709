#include "reports/preview/preview_dialogs.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "ui/bounded_spin_box.h"
#include "ui/fonts.h"
#include "ui/window_design.h"

namespace velmora::reports::preview {

namespace {

// Over the window of whoever called: the preview.
void centreOverCaller(QWidget* window, const runtime::Procedure* caller) {
    const QWidget* over = caller ? caller->window() : nullptr;
    if (!over) {
        return;
    }
    QRect placed(QPoint(), window->frameGeometry().size());
    const QRect area =
        over->isWindow() ? over->frameGeometry() : QRect(over->mapToGlobal(QPoint()), over->size());
    placed.moveCenter(area.center());
    window->move(placed.topLeft());
}

using ui::Kind;

const ui::WindowDesign& jumpDesign() {
    static const ui::WindowDesign design{
        .name = "PreviewJump",
        .title = "Jump to a Report Page",
        .width = 181,
        .height = 26,
        .font = {ui::kMsSansSerif, 10},
        .style = ui::WindowStyle::Dialog,
        .controls =
            {
                {.kind = Kind::Prompt, .name = "pagePrompt", .at = {5, 8}, .text = "&Page:"},
                {.kind = Kind::SpinBox,
                 .name = "pageBox",
                 .at = {30, 7, 50, 12},
                 .picture = "n5",
                 .tip = "Select a page of the report",
                 .low = 1},
                {.kind = Kind::Button,
                 .name = "okButton",
                 .at = {89, 7, 40, 12},
                 .text = "OK",
                 .isDefault = true,
                 .message = "Jump to the selected page"},
                {.kind = Kind::Button,
                 .name = "cancelButton",
                 .at = {134, 7, 40, 12},
                 .text = "Cancel",
                 .message = "Cancel this selection"},
            },
    };
    return design;
}

ui::ControlDesign boxGroup(const char* name, const char* title, int x) {
    return {.kind = Kind::Group,
            .name = name,
            .at = {x, 10, 62, 32},
            .text = title,
            .parent = "pagesGroup"};
}

ui::ControlDesign pagesBox(const char* name, const char* group, int x) {
    return {.kind = Kind::SpinBox,
            .name = name,
            .at = {x, 22, 50, 12},
            .picture = "N2",
            .parent = group,
            .low = 1,
            .high = 10};
}

// Designed without a font of its own: the system font's units.
const ui::WindowDesign& displayDesign() {
    static const ui::WindowDesign design{
        .name = "PreviewDisplay",
        .title = "Change the Report Display",
        .width = 141,
        .height = 64,
        .style = ui::WindowStyle::Dialog,
        .controls =
            {
                {.kind = Kind::Group,
                 .name = "pagesGroup",
                 .at = {3, 2, 135, 43},
                 .text = "Pages Displayed"},
                boxGroup("acrossGroup", "Across", 7),
                pagesBox("acrossBox", "acrossGroup", 13),
                boxGroup("downGroup", "Down", 72),
                pagesBox("downBox", "downGroup", 79),
                {.kind = Kind::Button,
                 .name = "okButton",
                 .at = {98, 47, 40, 14},
                 .text = "OK",
                 .isDefault = true},
            },
    };
    return design;
}

bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isEscape(const QEvent* event) {
    return event->type() == QEvent::KeyPress &&
           static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

}  // namespace

// --- Jump to a Report Page ----------------------------------------------------------------

JumpWindow::JumpWindow(int page, int lastPage, std::shared_ptr<int> chosen)
    : Procedure(QStringLiteral("PreviewJump")),
      page_(page),
      lastPage_(std::max(1, lastPage)),
      chosen_(std::move(chosen)) {}

QWidget* JumpWindow::createWindow() {
    built_ = ui::buildWindow(jumpDesign());
    pageBox_ = built_.control<ui::BoundedSpinBox>("pageBox");
    pageBox_->setRange(1, lastPage_);
    pageBox_->setValue(page_);
    connect(built_.control<QPushButton>("okButton"), &QPushButton::clicked, this,
            &JumpWindow::accept);
    connect(built_.control<QPushButton>("cancelButton"), &QPushButton::clicked, this,
            [this] { postCloseRequest(); });
    return built_.window();
}

void JumpWindow::accept() {
    pageBox_->interpretText();
    if (chosen_) {
        *chosen_ = pageBox_->value();
    }
    setLocalResponse(runtime::ResponseCompleted);
    postCloseRequest();
}

void JumpWindow::beforeShow() {
    centreOverCaller(content(), caller());
}

bool JumpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content() && isEnter(event)) {
        accept();
        return true;
    }
    if (watched == content() && isEscape(event)) {
        postCloseRequest();
        return true;
    }
    return Procedure::eventFilter(watched, event);
}

// --- Change the Report Display ------------------------------------------------------------

DisplayWindow::DisplayWindow(std::shared_ptr<ThumbnailGrid> grid)
    : Procedure(QStringLiteral("PreviewDisplay")), grid_(std::move(grid)) {}

QWidget* DisplayWindow::createWindow() {
    built_ = ui::buildWindow(displayDesign());
    // Bound directly to the preview's across and down.
    const auto bind = [this](const char* name, int ThumbnailGrid::*value) {
        auto* box = built_.control<ui::BoundedSpinBox>(name);
        box->setValue((*grid_).*value);
        connect(box, &QSpinBox::valueChanged, this,
                [this, value](int chosen) { (*grid_).*value = chosen; });
    };
    bind("acrossBox", &ThumbnailGrid::across);
    bind("downBox", &ThumbnailGrid::down);
    connect(built_.control<QPushButton>("okButton"), &QPushButton::clicked, this, [this] {
        setLocalResponse(runtime::ResponseCompleted);
        postCloseRequest();
    });
    return built_.window();
}

void DisplayWindow::beforeShow() {
    centreOverCaller(content(), caller());
}

bool DisplayWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content() && (isEnter(event) || isEscape(event))) {
        // The boxes take what was typed when they lose the focus; Enter is OK.
        if (QWidget* focus = content()->focusWidget()) {
            if (auto* box = qobject_cast<ui::BoundedSpinBox*>(focus)) {
                box->interpretText();
            }
        }
        setLocalResponse(runtime::ResponseCompleted);
        postCloseRequest();
        return true;
    }
    return Procedure::eventFilter(watched, event);
}

}  // namespace velmora::reports::preview
