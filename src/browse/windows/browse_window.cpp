#include "browse/windows/browse_window.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

#include <algorithm>

#include "browse/menu_text.h"
#include "browse/windows/list_control.h"
#include "runtime/frame_toolbar.h"
#include "runtime/status_text.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/help_viewer.h"
#include "ui/icons.h"

namespace velmora::browse {

namespace {

QString withoutAccessKey(QString text) {
    return text.remove(QLatin1Char('&'));
}

const char* objectNameOf(BrowseControl control) {
    switch (control) {
        case SelectButton:
            return "selectButton";
        case InsertButton:
            return "insertButton";
        case ChangeButton:
            return "changeButton";
        case DeleteButton:
            return "deleteButton";
        case ExitButton:
            return "exitButton";
        case HelpButton:
            return "helpButton";
        default:
            return "button";
    }
}

// A caption too wide for its button goes on two lines, broken at the blank nearest the middle.
QString fitted(const QString& text, const QFont& font, int room) {
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(withoutAccessKey(text)) <= room) {
        return text;
    }
    int best = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(' ') &&
            (best < 0 || std::abs(i - text.size() / 2) < std::abs(best - text.size() / 2))) {
            best = i;
        }
    }
    if (best < 0) {
        return text;
    }
    QString broken = text;
    broken[best] = QLatin1Char('\n');
    return broken;
}

}  // namespace

BrowseWindow::BrowseWindow(BrowseSpec spec, BrowseWindowDesign design)
    : Procedure(QString::fromStdString(spec.procedure)),
      spec_(std::move(spec)),
      design_(std::move(design)) {}

BrowseWindow::~BrowseWindow() = default;

QPushButton* BrowseWindow::button(BrowseControl control) const {
    auto it = buttons_.find(control);
    return it == buttons_.end() ? nullptr : it->second.data();
}

QWidget* BrowseWindow::createWindow() {
    auto* window = new QWidget;
    window->setObjectName(name());
    window->setFont(ui::designFont(QLatin1String(ui::kMsSansSerif), 8));
    window->setWindowIcon(ui::icon(QStringLiteral("VLMORA.ICO")));
    const QString title = QString::fromLatin1(design_.title);
    window->setWindowTitle(title);
    window->setAccessibleName(title);
    const ui::DialogUnits units = ui::DialogUnits::forWidget(window);

    list_ = new ListControl(spec_, window);
    list_->setObjectName(QStringLiteral("list"));
    ui::setControlKind(list_, ui::ControlKind::List);
    list_->setGeometry(
        units.rect(design_.listX, design_.listY, design_.listWidth, design_.listHeight));
    list_->table()->setAccessibleName(QString::fromLatin1(design_.listName));
    list_->table()->setStatusTip(QString::fromLatin1(design_.listStatusText));
    connect(list_, &ListControl::focusEntered, this, [this] { showStatusText(); });

    data::DataFile& file = slot(spec_.file).file;
    for (const BrowseEntryDesign& d : design_.entries) {
        auto* entry = new QLineEdit(window);
        entry->setObjectName(QString::fromLatin1(file.def().fields.at(d.field).label));
        entry->setAccessibleName(QString::fromLatin1(d.name));
        // The entries show the highlighted record; the Edit button is the way to change it.
        entry->setReadOnly(true);
        entry->setGeometry(units.rect(d.x, d.y, d.width, d.height));
        entries_.push_back(entry);
    }
    for (const BrowsePictureDesign& d : design_.pictures) {
        auto* picture = new QLabel(window);
        picture->setObjectName(QString::fromLatin1(d.picture).toLower());
        picture->setAccessibleName(QLatin1String(d.name));
        picture->setAlignment(Qt::AlignCenter);
        picture->setGeometry(units.rect(d.x, d.y, d.width, d.height));
        picture->setPixmap(ui::picture(QLatin1String(d.picture), picture->size()));
    }
    for (const BrowseButtonDesign& d : design_.buttons) {
        buttons_[d.control] = makeButton(window, d);
    }
    // No default button: Enter in the list is not a command, Ctrl+Enter and double-click are.
    setDialogButtons(nullptr, button(ExitButton));

    QSize size = units.toPixels(QSize(design_.width, design_.height));
    if (design_.statusBar) {
        statusBar_ = new QStatusBar(window);
        statusBar_->setSizeGripEnabled(false);
        const int barHeight = statusBar_->sizeHint().height();
        statusBar_->setGeometry(0, size.height(), size.width(), barHeight);
        size.rheight() += barHeight;
    }
    if (design_.resizable) {
        // Also what a document window of the frame takes its first size from.
        window->setMinimumSize(size);
        window->resize(size);
    } else {
        window->setFixedSize(size);
    }

    // Tab order: the list, then the buttons and entries as designed.
    QWidget* previous = list_->table();
    for (QLineEdit* entry : entries_) {
        QWidget::setTabOrder(previous, entry);
        previous = entry;
    }
    for (const BrowseButtonDesign& d : design_.buttons) {
        QWidget::setTabOrder(previous, buttons_[d.control]);
        previous = buttons_[d.control];
    }
    ui::HelpViewer::setHelpKeyword(window, title);

    engine_ = std::make_unique<BrowseList>(spec_, file, BrowsePorts{list_, this, this, this},
                                           localRequest());
    list_->setBrowse(engine_.get());
    list_->onEvent = [this](const BrowseEvent& event) { handle(event); };
    engine_->open();
    return window;
}

QPushButton* BrowseWindow::makeButton(QWidget* window, const BrowseButtonDesign& d) {
    const QString text = QString::fromLatin1(d.text);
    auto* button = new QPushButton(window);
    button->setObjectName(QLatin1String(objectNameOf(d.control)));
    button->setAccessibleName(withoutAccessKey(text));
    button->setAutoDefault(false);
    if (d.points) {
        button->setFont(ui::designFont(QLatin1String(ui::kMsSansSerif), d.points, d.bold));
    }
    const ui::DialogUnits units = ui::DialogUnits::forWidget(window);
    button->setGeometry(units.rect(d.x, d.y, d.width, d.height));
    int room = button->width() - units.toPixelsX(6);
    if (d.icon) {
        button->setIcon(ui::icon(QLatin1String(d.icon)));
        const int side = std::clamp(button->height() - units.toPixelsY(10), 12, 32);
        button->setIconSize(QSize(side, side));
        room -= side + units.toPixelsX(2);
    }
    button->setText(fitted(text, button->font(), room));
    const BrowseControl control = d.control;
    connect(button, &QPushButton::clicked, this,
            [this, control] { handle(BrowseEvent::pressed(control)); });
    return button;
}

void BrowseWindow::beforeRestore() {
    if (!design_.resizable) {
        return;
    }
    resizer_.SetUpResizer(content());
    connect(&resizer_, &ui::WindowResizer::controlsLaidOut, this, [this] {
        if (opened_) {
            handle(BrowseEvent::window(EventKind::Resized));
        }
    });
}

void BrowseWindow::afterRestore() {
    if (design_.resizable) {
        resizer_.LayOutControls();
    }
}

void BrowseWindow::onWindowOpened() {
    opened_ = true;
    handle(BrowseEvent::window(EventKind::WindowOpened));
    showStatusText();
}

void BrowseWindow::onGainedFocus() {
    handle(BrowseEvent::window(EventKind::GainedFocus));
    showStatusText();
}

void BrowseWindow::redisplay() {
    if (!engine_) {
        return;
    }
    const data::Record& record = engine_->file().record();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const QString text = QString::fromStdString(record.text(design_.entries[i].field));
        if (entries_[i]->text() != text) {
            entries_[i]->setText(text);
        }
    }
    list_->table()->viewport()->update();
}

void BrowseWindow::onToolbarCommand(int control) {
    handle(BrowseEvent::pressed(control));
}

void BrowseWindow::onClosing() {
    if (engine_) {
        engine_->handle(BrowseEvent::window(EventKind::CloseDown));
        setLocalResponse(engine_->closingResponse());
    }
    while (busy_ > 0) {
        setBusy(false);
    }
}

void BrowseWindow::handle(const BrowseEvent& event) {
    if (isRunning() && engine_) {
        engine_->handle(event);
    }
}

void BrowseWindow::showStatusText() const {
    const QString text = QString::fromLatin1(design_.listStatusText);
    if (statusBar_) {
        statusBar_->showMessage(text);
    }
    runtime::showStatusText(text);
}

// --- the window's side of the engine ---------------------------------------------------------

void BrowseWindow::post(const BrowseEvent& event) {
    QMetaObject::invokeMethod(
        this, [this, event] { handle(event); }, Qt::QueuedConnection);
}

void BrowseWindow::postCloseWindow() {
    postCloseRequest();
}

void BrowseWindow::setButtonEnabled(BrowseControl control, bool enabled) {
    if (QPushButton* b = button(control)) {
        b->setEnabled(enabled);
    }
}

void BrowseWindow::setBusy(bool busy) {
    if (busy) {
        ++busy_;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busy_ > 0) {
        --busy_;
        QApplication::restoreOverrideCursor();
    }
}

int BrowseWindow::popupMenu(const std::string& menuText) {
    lastMenu_ = menuText;
    QMenu menu(content());
    menu.setAccessibleName(QStringLiteral("Actions"));
    std::vector<QAction*> items;
    for (const MenuTextItem& item : parseMenuText(menuText)) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(item.text));
        action->setEnabled(item.enabled);
        items.push_back(action);
    }
    const QPoint at = list_->lastRightClick().isNull() ? QCursor::pos() : list_->lastRightClick();
    QAction* chosen = menu.exec(at);
    const auto found = std::find(items.begin(), items.end(), chosen);
    return found == items.end() ? 0 : static_cast<int>(found - items.begin()) + 1;
}

void BrowseWindow::rejectInput(int32_t control) {
    QWidget* widget = control == ListBox ? static_cast<QWidget*>(list_->table())
                                         : button(static_cast<BrowseControl>(control));
    Procedure::rejectInput(widget);
}

void BrowseWindow::applyResize() {
    // The resizer has laid the controls out already when it reports the resize.
}

void BrowseWindow::releaseResize() {
    resizer_.DropResizer();
}

void BrowseWindow::contextHelp() {
    ui::HelpViewer::showHelpFor(content());
}

void BrowseWindow::setEnabled(int32_t control, bool enabled) {
    runtime::FrameToolbar::instance().setEnabled(control, enabled);
}

bool BrowseWindow::isEnabled(int32_t control) const {
    return runtime::FrameToolbar::instance().isEnabled(control);
}

void BrowseWindow::setToolTip(int32_t control, const std::string& toolTip) {
    runtime::FrameToolbar::instance().setToolTip(control, QString::fromStdString(toolTip));
}

void BrowseWindow::callUpdateForm(int32_t request) {
    thread().NavigationRequest = 0;
    call(QString::fromLatin1(design_.updateForm), request, [this](runtime::CallResult result) {
        if (engine_) {
            engine_->formReturned(result);
        }
    });
}

}  // namespace velmora::browse
