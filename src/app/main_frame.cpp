/*
 * Builds and runs the frame: menu bar, toolbar, status bar and the area that holds the document
 * windows. createWindow() puts the parts together and registers the frame with the services that
 * other windows use; onClosing() takes most of that back. Menu choices go through carryOut(),
 * while toolbar presses are passed on to the procedure in front on the active document's thread.
 * Toolbar and menu states are not decided here but read from FrameToolbar and ProcedureRegistry
 * whenever those report a change. Closing, and letting go of the data folder, both need every
 * other window to close first.
 */
#include "app/main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

#include "app/backdrop_area.h"
#include "app/document_mnemonics.h"
#include "app/edit_target.h"
#include "app/frame_size.h"
#include "app/splash_screen.h"
#include "app/window_messages.h"
#include "data/store.h"
#include "runtime/data_folder_holder.h"
#include "runtime/frame_toolbar.h"
#include "runtime/procedure_names.h"
#include "runtime/procedure_registry.h"
#include "ui/dialog_units.h"
#include "ui/fonts.h"
#include "ui/help_viewer.h"
#include "ui/icons.h"
#include "ui/shared_printer.h"

namespace velmora::app {

using runtime::FrameToolbar;
using runtime::kToolbarButtons;
using runtime::kToolbarHelpText;
using runtime::postToolbarCommand;
using runtime::Procedure;
using runtime::ProcedureRegistry;
using runtime::ProcedureThread;
using runtime::ProcedureThreads;
using runtime::ToolbarButtonDef;
using runtime::ToolbarHelp;

namespace {

constexpr char kTitle[] = "Velmora for Windows";
// In dialog units, as is the button size below; frameUnits() turns both into pixels.
constexpr QSize kFrameSize(517, 288);
constexpr QSize kToolbarButtonSize(28, 14);
// Widths of status-bar zones 2 to 4; zone 1 takes the rest.
constexpr int kStatusZoneWidths[] = {80, 120, 45};
constexpr char kBackground[] = "10WHEEL.bmp";
constexpr char kIcon[] = "VLMORA.ICO";
constexpr char kControlProperty[] = "control";

// Set by createWindow() and cleared on closing, so instance() is null outside that span.
Main* currentFrame = nullptr;

// Uses the same font and size that createWindow() gives the frame, so that converted sizes match
// the text drawn in it.
ui::DialogUnits frameUnits() {
    return ui::DialogUnits::forFont(ui::designFont(QLatin1String(ui::kMsSansSerif), 8));
}

}  // namespace

Main::Main() : Procedure(QLatin1String(runtime::names::Main)) {}

// Each registration is dropped only if it still names this frame, so one that another object has
// taken over is left alone. After onClosing() these checks find nothing to do.
Main::~Main() {
    if (currentFrame == this) {
        currentFrame = nullptr;
    }
    if (runtime::statusTextPort() == this) {
        runtime::setStatusTextPort(nullptr);
    }
    if (runtime::dataFolderHolder() == this) {
        runtime::setDataFolderHolder(nullptr);
    }
}

Main* Main::instance() {
    return currentFrame;
}

QMainWindow* Main::frameWindow() const {
    return frame_;
}

QMdiArea* Main::mdiArea() const {
    return area_;
}

// Takes the control numbers 2000 to 2012, the help text's included; null for any other number, or
// before the toolbar is built.
QWidget* Main::toolbarControl(int control) const {
    const auto it = toolbarControls_.find(control);
    return it == toolbarControls_.end() ? nullptr : it->second;
}

// The text must match the table's exactly, with its "&": "Cu&t" finds an action, "Cut" does not.
QAction* Main::menuAction(const QString& text) const {
    const auto it = actionsByText_.find(text);
    return it == actionsByText_.end() ? nullptr : it->second;
}

// Zones count from 1, so zone 1 is element 0; a number out of range gives null.
QLabel* Main::statusZone(int zone) const {
    return zone >= 1 && zone <= static_cast<int>(statusZones_.size()) ? statusZones_[zone - 1]
                                                                      : nullptr;
}

// Zone 1 is shared with the messages of single windows, so once messages_ exists its text goes
// through there rather than straight to the label. A zone that does not exist is ignored.
void Main::setStatusText(int zone, const QString& text) {
    if (zone == 1 && messages_) {
        messages_->setWindowMessage(text);
    } else if (QLabel* label = statusZone(zone)) {
        label->setText(text);
    }
}

// started() does not hold the first thread, so that one is added by hand. The pointers are for use
// at once, since a procedure may end as soon as events run again.
std::vector<Procedure*> Main::runningProcedures() {
    ProcedureThreads& threads = ProcedureThreads::instance();
    std::vector<ProcedureThread*> all = threads.started();
    all.push_back(&threads.first());
    std::vector<Procedure*> running;
    for (const ProcedureThread* thread : all) {
        for (Procedure* procedure : thread->procedures()) {
            if (procedure->isRunning()) {
                running.push_back(procedure);
            }
        }
    }
    return running;
}

void Main::setWindowStatusText(const QWidget* window, const QString& text) {
    if (messages_) {
        messages_->setOwnWindowMessage(window, text);
    }
}

bool Main::anyWindowDrivesToolbar() {
    const std::vector<Procedure*> running = runningProcedures();
    return std::any_of(running.begin(), running.end(),
                       [](const Procedure* procedure) { return procedure->drivesToolbar(); });
}

// The first match wins. Null tells carryOut() to start a new one, either because none is running
// or because the running one does not want to be reused.
Procedure* Main::runningToBringForward(const QString& procedure) {
    for (Procedure* running : runningProcedures()) {
        if (running->name() == procedure && running->broughtForwardWhenChosenAgain()) {
            return running;
        }
    }
    return nullptr;
}

void Main::resetToolbarWhenUndriven() {
    // The last browse or form has gone: the toolbar is as the frame opened it again.
    if (!anyWindowDrivesToolbar()) {
        FrameToolbar::instance().reset();
    }
}

std::vector<data::FileId> Main::dataFiles() const {
    return {data::FileId::Rruser};
}

// The order matters. The area must exist before the menus, bars and fitDocuments() use it, the
// bars must be in place before fitDocuments() measures them, and the status bar must be built
// before WindowMessages is given zone 1.
QWidget* Main::createWindow() {
    currentFrame = this;
    frame_ = new QMainWindow;
    frame_->setObjectName(QLatin1String(runtime::names::Main));
    frame_->setWindowTitle(QLatin1String(kTitle));
    frame_->setFont(ui::designFont(QLatin1String(ui::kMsSansSerif), 8));
    frame_->setWindowIcon(ui::icon(QLatin1String(kIcon)));
    // The toolbar belongs to the browses and forms; the user cannot hide it.
    frame_->setContextMenuPolicy(Qt::PreventContextMenu);

    DocumentMnemonics::install();
    EditTarget::instance();
    area_ = new BackdropArea(QLatin1String(kBackground), frame_);
    area_->setObjectName(QStringLiteral("documentArea"));
    frame_->setCentralWidget(area_);

    buildMenus();
    buildToolbar();
    buildStatusBar();
    fitDocuments();

    FrameToolbar& toolbar = FrameToolbar::instance();
    // Reset before the connection is made, so its changes do not reach this frame; the loop below
    // brings each control to its opening state instead.
    toolbar.reset();
    connect(&toolbar, &FrameToolbar::changed, this, &Main::updateToolbarControl);
    for (const auto& [control, widget] : toolbarControls_) {
        updateToolbarControl(control);
    }
    connect(&ProcedureRegistry::instance(), &ProcedureRegistry::changed, this,
            &Main::updateMenuStates);
    // The signal reports later changes only, so what is registered by now is applied once here.
    updateMenuStates();

    Procedure::setDocumentArea(area_);
    messages_ = new WindowMessages(frame_, area_, statusZone(1));
    runtime::setStatusTextPort(this);
    runtime::setDataFolderHolder(this);
    // A thread's end may take away the last window that drove the toolbar, so the check is made
    // each time.
    connect(&ProcedureThreads::instance(), &ProcedureThreads::threadEnded, this,
            &Main::resetToolbarWhenUndriven);
    return frame_;
}

// The designed size is too small for the larger browses and the model form: with no place of
// its own saved, the frame opens large enough for them (a saved place and size are restored
// over this afterwards, as they stand).
void Main::fitDocuments() {
    const QSize designed = frameUnits().toPixels(kFrameSize);
    frame_->resize(designed);
    // A window not yet shown has not laid out its children, and without this the area's size, and
    // so the chrome, would be wrong.
    frame_->layout()->activate();
    // What the menu bar, toolbar and status bar take: a frame of 800x600 around an area of 790x520
    // has a chrome of 10x80.
    const QSize chrome = frame_->size() - area_->size();
    // Without a screen to ask, the bound is the designed size itself, so the frame does not grow
    // beyond it.
    QSize screen = designed;
    if (const QScreen* on = frame_->screen()) {
        // The window system's title bar and borders go round the frame.
        const QStyle* style = frame_->style();
        // The style's measures for a document window stand in for the system's own border and
        // title bar.
        const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        screen = on->availableGeometry().size() -
                 QSize(2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
    }
    frame_->resize(
        openingFrameSize(designed, chrome, documentRoom(frameUnits(), area_->style()), screen));
}

// --- Menu ---------------------------------------------------------------------------------

void Main::buildMenus() {
    QMenuBar* bar = frame_->menuBar();
    bar->setAccessibleName(QStringLiteral("Menu"));
    for (const MenuDef& def : frameMenuTable()) {
        QMenu* menu = bar->addMenu(def.title);
        menu->setFont(frame_->font());
        menu->menuAction()->setStatusTip(def.message);
        // Menus and submenus are entered in the same map as items, so menuAction() finds them by
        // title too.
        actionsByText_[def.title] = menu->menuAction();
        addMenuEntries(menu, def.items);
        if (def.listsWindows) {
            windowMenu_ = menu;
            // The list is made anew each time the menu opens, so windows need not report that they
            // open, close or change title.
            connect(menu, &QMenu::aboutToShow, this, &Main::updateWindowList);
        }
    }
}

// Calls itself for submenus. Separators and submenus are finished inside the switch and go on to
// the next entry; every other command falls out of it and becomes an action that can be chosen.
void Main::addMenuEntries(QMenu* menu, const std::vector<MenuEntry>& entries) {
    // Shown as the table has them, a separator closing a submenu included.
    menu->setSeparatorsCollapsible(false);
    for (const MenuEntry& entry : entries) {
        switch (entry.command) {
            case MenuCommand::Separator:
                menu->addSeparator();
                continue;
            case MenuCommand::Submenu: {
                QMenu* submenu = menu->addMenu(entry.text);
                submenu->setFont(menu->font());
                submenu->menuAction()->setStatusTip(entry.message);
                actionsByText_[entry.text] = submenu->menuAction();
                addMenuEntries(submenu, entry.items);
                continue;
            }
            default:
                break;
        }
        QAction* action = menu->addAction(entry.text);
        action->setStatusTip(entry.message);
        if (!entry.shortcut.isEmpty()) {
            action->setShortcut(QKeySequence(entry.shortcut));
            // The shortcut works from any window of the program, not just while the frame is
            // active.
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
        actionsByText_[entry.text] = action;
        // Only items that name a procedure are kept here, and updateMenuStates() greys no others.
        if (!entry.procedure.isEmpty()) {
            procedureActions_.emplace(entry.procedure, action);
        }
        // The entry is captured by reference, which holds because frameMenuTable() keeps its table
        // for the life of the program. A copy of the table passed in here would leave the
        // reference dangling.
        connect(action, &QAction::triggered, this, [this, &entry] {
            accepted();
            carryOut(entry);
        });
    }
}

// An item whose procedure is not registered is greyed rather than left to fail when chosen; it
// comes alive once the registry reports the procedure.
void Main::updateMenuStates() {
    const ProcedureRegistry& registry = ProcedureRegistry::instance();
    for (const auto& [procedure, action] : procedureActions_) {
        action->setEnabled(registry.contains(procedure));
    }
}

void Main::updateWindowList() {
    // removeAction() only takes an action off the menu, so each is deleted as well; otherwise they
    // would pile up with every opening.
    for (QAction* action : windowListActions_) {
        windowMenu_->removeAction(action);
        action->deleteLater();
    }
    windowListActions_.clear();
    struct Listed {
        // A guarded pointer, because the window may be gone by the time its item is chosen.
        QPointer<QWidget> window;
        QString title;
        bool current;
    };
    std::vector<Listed> listed;
    for (QMdiSubWindow* window : area_->subWindowList()) {
        listed.push_back({window, window->windowTitle(), window == area_->currentSubWindow()});
    }
    // The windows of their own that stand for a document too (a report's preview).
    for (const Procedure* procedure : runningProcedures()) {
        QWidget* window = procedure->window();
        if (procedure->listedAmongWindows() && window && window->isVisible()) {
            listed.push_back({window, procedure->windowListTitle(), window->isActiveWindow()});
        }
    }
    // With nothing open the menu ends at its fixed items, without a stray separator.
    if (listed.empty()) {
        return;
    }
    windowListActions_.push_back(windowMenu_->addSeparator());
    int number = 0;
    for (const Listed& entry : listed) {
        ++number;
        // The first nine get a digit as access key: a third window titled Roster shows as "&3
        // Roster". From the tenth on the title stands alone.
        QAction* action = windowMenu_->addAction(
            number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(entry.title) : entry.title);
        action->setCheckable(true);
        action->setChecked(entry.current);
        action->setStatusTip(QStringLiteral("Activate this window"));
        // The action keeps its own guarded copy, as the list itself ends with this method.
        QPointer<QWidget> target = entry.window;
        connect(action, &QAction::triggered, this, [this, target] {
            accepted();
            if (!target) {
                return;
            }
            // A window that belongs to a procedure is brought forward by it, which also serves
            // windows outside the area. Only a document window without an owner is activated
            // through the area.
            if (Procedure* owner = Procedure::owning(target)) {
                owner->bringForward();
            } else if (auto* document = qobject_cast<QMdiSubWindow*>(target.data())) {
                area_->setActiveSubWindow(document);
            }
        });
        windowListActions_.push_back(action);
    }
}

// Sends the splash screen away at the user's first menu or toolbar action. The splash is
// remembered by thread number, not by pointer, since it may end at any time; 0 means there is
// nothing left to dismiss.
void Main::accepted() {
    if (splashThread_ == 0) {
        return;
    }
    // The splash may have closed by itself already; then there is nobody to tell.
    if (ProcedureThread* splash = ProcedureThreads::instance().find(splashThread_)) {
        if (Procedure* window = splash->front()) {
            window->postCloseRequest();
        }
    }
    // Cleared even if the thread was not found, so later actions return at once.
    splashThread_ = 0;
}

// The single place where a menu entry turns into an action. The switch has no default, so a
// compiler that checks enum switches can point out a command added without a case.
void Main::carryOut(const MenuEntry& entry) {
    switch (entry.command) {
        case MenuCommand::PrintSetup:
            printSetup();
            break;
        case MenuCommand::StartProcedure:
            // Choosing an item again goes to the window already running, if it allows that,
            // instead of opening a second one.
            if (Procedure* running = runningToBringForward(entry.procedure)) {
                running->bringForward();
                break;
            }
            // No free thread: the item does nothing.
            Procedure::start(entry.procedure);
            break;
        case MenuCommand::CallProcedure:
            // Unlike a started procedure, this one runs on the frame's own thread and returns here
            // only when it is done.
            call(entry.procedure, 0);
            break;
        case MenuCommand::Exit:
            // Only asks: closingCheck() can still keep the frame open.
            frame_->close();
            break;
        case MenuCommand::Cut:
            editCommand("cut");
            break;
        case MenuCommand::Copy:
            editCommand("copy");
            break;
        case MenuCommand::Paste:
            editCommand("paste");
            break;
        case MenuCommand::Tile:
            area_->tileSubWindows();
            break;
        case MenuCommand::Cascade:
            area_->cascadeSubWindows();
            break;
        case MenuCommand::ArrangeIcons:
            arrangeIcons();
            break;
        case MenuCommand::HelpContents:
            ui::HelpViewer::showContents();
            break;
        case MenuCommand::HelpSearch:
            ui::HelpViewer::showSearch();
            break;
        case MenuCommand::HelpHowToUse:
            ui::HelpViewer::showHowToUse();
            break;
        case MenuCommand::Separator:
        case MenuCommand::Submenu:
            break;
    }
}

void Main::printSetup() {
    ui::setUpSharedPrinter(frame_);
}

// The slot is looked up by name, so whatever has the focus can take part if it has a slot such as
// cut(); a widget without one is passed over silently. target() gives back a remembered selection
// only once, so it must be called just once for each command.
void Main::editCommand(const char* slot) {
    // With the menu opened from the keyboard, the focus is the menu's: the command is for the
    // entry the user was in.
    QWidget* focus = EditTarget::instance().target();
    if (!focus) {
        return;
    }
    const QByteArray signature = QByteArray(slot) + "()";
    if (focus->metaObject()->indexOfMethod(signature.constData()) >= 0) {
        QMetaObject::invokeMethod(focus, slot);
    }
}

void Main::arrangeIcons() {
    // Minimised windows line up along the bottom of the area, left to right, row above row.
    const QRect room = area_->viewport()->rect();
    int x = 0;
    // One past the last pixel row, as QRect::bottom() is inclusive. In an area of 500 by 300,
    // icons of 200 by 30 go to (0, 270) and (200, 270); a third would reach 600, so it starts a
    // new row at (0, 240).
    int y = room.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow* window : area_->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized()) {
            continue;
        }
        const QSize size = window->size();
        // The test on x keeps a window wider than the area in its row instead of wrapping forever
        // upwards from an empty one.
        if (x > 0 && x + size.width() > room.width()) {
            x = 0;
            y -= rowHeight;
            rowHeight = 0;
        }
        // The tallest window of the row sets how far up the next row starts.
        rowHeight = std::max(rowHeight, size.height());
        window->move(x, y - size.height());
        x += size.width();
    }
}

// --- Toolbar ------------------------------------------------------------------------------

void Main::buildToolbar() {
    // Builds the row from kToolbarButtons and fills toolbarControls_, through which the states are
    // set later. Enabling and tooltips are left to updateToolbarControl().
    toolBar_ = frame_->addToolBar(QStringLiteral("Toolbar"));
    toolBar_->setObjectName(QStringLiteral("toolbar"));
    toolBar_->setAccessibleName(QStringLiteral("Toolbar"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);

    // The buttons sit at fixed places in one row, so that the hidden ones leave their gaps.
    auto* row = new QWidget(toolBar_);
    row->setObjectName(QStringLiteral("toolbarRow"));
    const ui::DialogUnits units = frameUnits();
    const QSize buttonSize = units.toPixels(kToolbarButtonSize);
    // Leaves 3 pixels above and below the icon, up to 16 pixels: a button 20 high gets 14, one 28
    // high gets 16.
    const int iconSide = std::min(buttonSize.height() - 6, 16);
    int x = 0;
    for (const ToolbarButtonDef& def : kToolbarButtons) {
        auto* button = new QToolButton(row);
        button->setObjectName(QLatin1String(def.name));
        button->setProperty(kControlProperty, def.control);
        button->setIcon(ui::icon(QLatin1String(def.icon)));
        button->setIconSize(QSize(iconSide, iconSide));
        button->setGeometry(QRect(QPoint(x, 0), buttonSize));
        // Pressing a toolbar button must leave the focus in the window it acts on.
        button->setFocusPolicy(Qt::NoFocus);
        button->setVisible(!def.hidden);
        const int control = def.control;
        connect(button, &QToolButton::clicked, this, [this, control] { toolbarPressed(control); });
        toolbarControls_[def.control] = button;
        // Advances for hidden buttons as well, which is what keeps their gaps.
        x += buttonSize.width();
    }
    auto* help = new QLabel(QLatin1String(kToolbarHelpText), row);
    help->setObjectName(QStringLiteral("ToolbarHelp"));
    help->setProperty(kControlProperty, static_cast<int>(ToolbarHelp));
    help->setStyleSheet(QStringLiteral("QLabel { color: blue; } QLabel:disabled { color: gray; }"));
    help->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    const int gap = units.toPixelsX(4);
    const int helpWidth = help->fontMetrics().horizontalAdvance(help->text()) + gap;
    help->setGeometry(x + gap, 0, helpWidth, buttonSize.height());
    toolbarControls_[ToolbarHelp] = help;
    // With buttons 42 wide, a gap of 6 and a text of 70, the help starts at 510 and is 76 wide, so
    // the row is 586. The children are placed by hand without a layout, so the row must be told
    // its size.
    row->setFixedSize(x + gap + helpWidth, buttonSize.height());
    toolBar_->addWidget(row);
}

// Reads the state afresh instead of being handed it, so it serves both the changed signal and the
// first fill in createWindow(). The help text has no tooltip of its own to show.
void Main::updateToolbarControl(int control) {
    QWidget* widget = toolbarControl(control);
    if (!widget) {
        return;
    }
    const FrameToolbar& toolbar = FrameToolbar::instance();
    widget->setEnabled(toolbar.isEnabled(control));
    if (control != ToolbarHelp) {
        widget->setToolTip(toolbar.toolTip(control));
        widget->setAccessibleName(toolbar.toolTip(control));
    }
}

void Main::toolbarPressed(int control) {
    accepted();
    // The frame itself does nothing with a toolbar command: it goes to the window the user is
    // working in, which is the front window of the active document's thread.
    QMdiSubWindow* active = area_->currentSubWindow();
    // With no document open, or one without a running procedure, the press is dropped.
    Procedure* owner = active ? Procedure::owning(active) : nullptr;
    if (owner && owner->isRunning()) {
        // The front of the thread may be a form opened over the browse that owns the active
        // window; the command must reach that form, not the browse beneath.
        postToolbarCommand(owner->thread().front(), control);
    }
}

// --- Status bar ---------------------------------------------------------------------------

void Main::buildStatusBar() {
    QStatusBar* bar = frame_->statusBar();
    bar->setAccessibleName(QStringLiteral("Status bar"));
    const ui::DialogUnits units = frameUnits();
    auto* first = new QLabel(bar);
    first->setObjectName(QStringLiteral("statusZone1"));
    // The stretch of 1 gives this zone all the width that the fixed ones leave.
    bar->addWidget(first, 1);
    // Labels must be added in zone order, because statusZone() finds them by position.
    statusZones_.push_back(first);
    int zone = 1;
    for (int width : kStatusZoneWidths) {
        auto* label = new QLabel(bar);
        // The counter is raised before use, so these are named statusZone2 to statusZone4.
        label->setObjectName(QStringLiteral("statusZone%1").arg(++zone));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setFixedWidth(units.toPixelsX(width));
        bar->addPermanentWidget(label);
        statusZones_.push_back(label);
    }
    // Needs the labels above, since it looks its zone up by number.
    showDataFolder();
}

// A collector with two folders (his own and a club's shared one, say) sees which one this
// window works on; the zone is narrow, so it keeps the folder's end and tells the whole path
// in its tip.
void Main::showDataFolder() {
    QLabel* zone = statusZone(kDataFolderZone);
    if (data::Store::configuredServerHome()) {
        // A club's roster: the server and database, which is what its members tell apart.
        const QString home = QString::fromStdString(data::Store::instance().homeName());
        // Cut at the right, so the start of the name stays readable; a folder is cut at the left
        // instead.
        zone->setText(
            zone->fontMetrics().elidedText(home, Qt::ElideRight, zone->contentsRect().width() - 4));
        zone->setToolTip(home);
        zone->setAccessibleName(QStringLiteral("Roster server"));
        zone->setAccessibleDescription(home);
        return;
    }
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());
    const QString home = QDir::toNativeSeparators(QDir::homePath());
    QString shown = folder;
    // The separator is part of the test so that only whole folder names match: with a home of
    // /home/u, /home/u/trains shows as ~/trains, but /home/u2 stays as it is.
    if (folder == home || folder.startsWith(home + QDir::separator())) {
        shown = QStringLiteral("~") + folder.mid(home.size());
    }
    zone->setText(
        zone->fontMetrics().elidedText(shown, Qt::ElideLeft, zone->contentsRect().width() - 4));
    zone->setToolTip(folder);
    zone->setAccessibleName(QStringLiteral("Data folder"));
    zone->setAccessibleDescription(folder);
}

// --- Events and closing ---------------------------------------------------------------------

void Main::onWindowOpened() {
    // The thread number is kept so that accepted() can find the splash later.
    splashThread_ = Procedure::start(std::make_unique<SplashScreen>());
}

bool Main::closingCheck() {
    // Every other window closes first; one that stays open keeps the frame open.
    return closeOtherWindows();
}

// Other windows may be using the files, so the frame releases its own only once all of them have
// closed. On false nothing has been released, though some windows may already be gone.
bool Main::letGoOfDataFolder() {
    if (!closeOtherWindows()) {
        return false;
    }
    releaseDataFiles();
    return true;
}

// The counterpart of letGoOfDataFolder(), for when the folder may be used again.
void Main::takeDataFolderBack() {
    reopenDataFiles();
}

bool Main::closeOtherWindows() {
    // One at a time, as each is asked; a form that keeps the user in it stops the round.
    std::vector<int> numbers;
    for (ProcedureThread* thread : ProcedureThreads::instance().started()) {
        // Numbers are collected first because closing one thread can end others, which would leave
        // pointers dangling; each is looked up again just before it is asked.
        numbers.push_back(thread->number());
    }
    for (int number : numbers) {
        ProcedureThread* thread = ProcedureThreads::instance().find(number);
        // The thread may have ended since the numbers were taken, or have no procedure left to
        // ask.
        if (!thread || thread->procedures().empty()) {
            continue;
        }
        // The first refusal ends the round with a beep. Windows closed before it stay closed, and
        // the rest are not asked.
        if (!thread->procedures().front()->closeDown()) {
            QApplication::beep();
            return false;
        }
    }
    return true;
}

void Main::onClosing() {
    // From here on, toolbar and registry changes no longer reach the widgets of a frame that is
    // going away.
    disconnect(&FrameToolbar::instance(), nullptr, this, nullptr);
    disconnect(&ProcedureRegistry::instance(), nullptr, this, nullptr);
    if (Procedure::documentArea() == area_) {
        Procedure::setDocumentArea(nullptr);
    }
    if (currentFrame == this) {
        currentFrame = nullptr;
    }
    if (runtime::statusTextPort() == this) {
        runtime::setStatusTextPort(nullptr);
    }
    if (runtime::dataFolderHolder() == this) {
        runtime::setDataFolderHolder(nullptr);
    }
}

// Waiting and an open message box each block the menu and toolbar, so one ending must not lift the
// other's block: if a wait ends while a box is open, both stay disabled until the box closes.
void Main::showWaiting(bool waiting) {
    // The frame's own windows stay usable; only its menu and toolbar wait.
    if (frame_) {
        frame_->menuBar()->setEnabled(!waiting && !isInBox());
        toolBar_->setEnabled(!waiting && !isInBox());
    }
}

// The mirror of showWaiting(): closing the box enables the menu and toolbar only if the frame is
// not waiting for a procedure as well.
void Main::blockInputForBox(bool blocked) {
    // The document windows belong to other threads; the frame's own input is its menu and
    // toolbar.
    if (frame_) {
        frame_->menuBar()->setEnabled(!blocked && !isWaiting());
        toolBar_->setEnabled(!blocked && !isWaiting());
    }
}

}  // namespace velmora::app
