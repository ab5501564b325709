#include "reports/preview/preview_dialogs.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "ui/bounded_spin_box.h"
#include "ui/designed_controls.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"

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

QWidget* makeDialogWindow(const QString& name, const QString& title, const QFont& font) {
    auto* window = new QWidget(nullptr, Qt::Dialog);
    window->setObjectName(name);
    window->setWindowTitle(title);
    window->setAccessibleName(title);
    window->setFont(font);
    return window;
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
    QWidget* window =
        makeDialogWindow(QStringLiteral("PreviewJump"), QStringLiteral("Jump to a Report Page"),
                         ui::designFont(QLatin1String(ui::kMsSansSerif), 10));
    const ui::DialogUnits units = ui::DialogUnits::forWidget(window);
    window->setFixedSize(units.toPixels(QSize(181, 26)));

    auto* prompt = new QLabel(QStringLiteral("&Page:"), window);
    prompt->move(units.toPixels(QPoint(5, 8)));
    prompt->adjustSize();
    pageBox_ = new ui::BoundedSpinBox(QStringLiteral("n5"), window);
    pageBox_->setObjectName(QStringLiteral("pageBox"));
    pageBox_->setAccessibleName(QStringLiteral("Page"));
    pageBox_->setToolTip(QStringLiteral("Select a page of the report"));
    pageBox_->setRange(1, lastPage_);
    pageBox_->setValue(page_);
    pageBox_->setGeometry(units.rect(30, 7, 50, 12));
    prompt->setBuddy(pageBox_);

    auto* ok = new QPushButton(QStringLiteral("OK"), window);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setStatusTip(QStringLiteral("Jump to the selected page"));
    ok->setDefault(true);
    ok->setGeometry(units.rect(89, 7, 40, 12));
    connect(ok, &QPushButton::clicked, this, &JumpWindow::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), window);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setStatusTip(QStringLiteral("Cancel this selection"));
    cancel->setGeometry(units.rect(134, 7, 40, 12));
    connect(cancel, &QPushButton::clicked, this, [this] { postCloseRequest(); });

    return window;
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
    // Designed without a font of its own: the system font's units.
    QWidget* window =
        makeDialogWindow(QStringLiteral("PreviewDisplay"),
                         QStringLiteral("Change the Report Display"), ui::systemFont());
    const ui::DialogUnits units = ui::DialogUnits::forWidget(window);
    window->setFixedSize(units.toPixels(QSize(141, 64)));

    auto* pages = new QGroupBox(QStringLiteral("Pages Displayed"), window);
    ui::placeAt(pages, units, 3, 2, 135, 43);
    const auto groupWithBox = [&](const QString& title, int x, int boxX,
                                  int ThumbnailGrid::*value) {
        auto* group = new QGroupBox(title, window);
        ui::placeAt(group, units, x, 10, 62, 32);
        auto* box = new ui::BoundedSpinBox(QStringLiteral("N2"), window);
        box->setObjectName(title.toLower() + QStringLiteral("Box"));
        box->setAccessibleName(title);
        box->setRange(1, 10);
        box->setValue((*grid_).*value);
        ui::placeAt(box, units, boxX, 22, 50, 12);
        connect(box, &QSpinBox::valueChanged, this,
                [this, value](int chosen) { (*grid_).*value = chosen; });
        return box;
    };
    groupWithBox(QStringLiteral("Across"), 7, 13, &ThumbnailGrid::across);
    groupWithBox(QStringLiteral("Down"), 72, 79, &ThumbnailGrid::down);

    auto* ok = new QPushButton(QStringLiteral("OK"), window);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    ui::placeAt(ok, units, 98, 47, 40, 14);
    connect(ok, &QPushButton::clicked, this, [this] {
        setLocalResponse(runtime::ResponseCompleted);
        postCloseRequest();
    });
    return window;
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
