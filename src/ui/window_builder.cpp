#include "ui/window_builder.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <cstring>

#include "ui/control_widgets.h"
#include "ui/fonts.h"
#include "ui/help_viewer.h"
#include "ui/icons.h"
#include "ui/resizer.h"

namespace velmora::ui {

const ControlDesign* WindowDesign::control(const char* controlName) const {
    for (const ControlDesign& c : controls) {
        if (std::strcmp(c.name, controlName) == 0) {
            return &c;
        }
    }
    return nullptr;
}

bool takesFocus(Kind kind) {
    switch (kind) {
        case Kind::Entry:
        case Kind::TextBox:
        case Kind::Button:
        case Kind::List:
        case Kind::Sheet:
        case Kind::SpinBox:
        case Kind::Check:
        case Kind::Choice:
            return true;
        default:
            return false;
    }
}

namespace {

void addMenuItems(QMenu* menu, const std::vector<MenuItemDesign>& items,
                  std::map<int, QAction*>& actions) {
    menu->setSeparatorsCollapsible(false);
    for (const MenuItemDesign& item : items) {
        if (std::strcmp(item.text, "-") == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (!item.items.empty()) {
            QMenu* submenu = menu->addMenu(latin(item.text));
            addMenuItems(submenu, item.items, actions);
            action = submenu->menuAction();
        } else {
            action = menu->addAction(latin(item.text));
        }
        action->setStatusTip(latin(item.message));
        action->setCheckable(item.checkable);
        action->setEnabled(!item.disabled);
        if (item.number != 0) {
            actions[item.number] = action;
        }
    }
}

// Shows the controls of a sheet's tab while that tab is current.  They lie on the sheet's own
// parent, in front of the sheet, so that they are placed in the window's units like every
// other control and the resizer moves them with the rest.
class TabPages : public QObject {
  public:
    explicit TabPages(QTabWidget* sheet) : QObject(sheet), sheet_(sheet) {
        connect(sheet, &QTabWidget::currentChanged, this, &TabPages::show);
    }
    void add(QWidget* control, int page, bool hidden) {
        controls_.push_back({control, page, hidden});
    }
    void show() {
        const int current = sheet_->currentIndex();
        for (const OnPage& on : controls_) {
            if (on.control) {
                on.control->setVisible(on.page == current && !on.hidden);
            }
        }
    }

  private:
    struct OnPage {
        QPointer<QWidget> control;
        int page;
        bool hidden;
    };
    QTabWidget* sheet_;
    std::vector<OnPage> controls_;
};

// Keeps the bars of a window along its edges as it is resized: the menu bar and full-width
// toolbars across the top, the status bar across the bottom.  The resizer leaves them alone.
class EdgeKeeper : public QObject {
  public:
    EdgeKeeper(QWidget* window, QMenuBar* menuBar, std::vector<QWidget*> strips,
               QStatusBar* statusBar)
        : QObject(window), menuBar_(menuBar), strips_(std::move(strips)), statusBar_(statusBar) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            const QSize size = static_cast<QWidget*>(watched)->size();
            if (menuBar_) {
                menuBar_->resize(size.width(), menuBar_->height());
            }
            for (QWidget* strip : strips_) {
                strip->resize(size.width(), strip->height());
            }
            if (statusBar_) {
                statusBar_->setGeometry(0, size.height() - statusBar_->height(), size.width(),
                                        statusBar_->height());
            }
        }
        return false;
    }

  private:
    QMenuBar* menuBar_;
    std::vector<QWidget*> strips_;
    QStatusBar* statusBar_;
};

}  // namespace

QFont designedFont(const FontDesign& font, const QFont& base) {
    if (font.inherits()) {
        return base;
    }
    const QString family = font.family ? QLatin1String(font.family) : base.family();
    const double points = font.points > 0 ? font.points : base.pointSizeF();
    return designFont(family, points, font.bold, font.italic);
}

int iconSide(int buttonHeight, const DialogUnits& units) {
    return std::clamp(buttonHeight - units.toPixelsY(8), 12, 32);
}

QString spokenText(const QString& text) {
    QString spoken = text;
    spoken.remove(QLatin1Char('&'));
    return spoken.simplified();
}

// --- DesignedWindow -------------------------------------------------------------------------

DesignedWindow::DesignedWindow() : units_(QSizeF(6, 13)) {}
DesignedWindow::DesignedWindow(DesignedWindow&&) noexcept = default;
DesignedWindow& DesignedWindow::operator=(DesignedWindow&&) noexcept = default;
DesignedWindow::~DesignedWindow() = default;

QWidget* DesignedWindow::control(const char* name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : controls_[it->second].widget;
}

void DesignedWindow::missingControl(const char* name, const char* type,
                                    const QWidget* found) const {
    const char* window = design_ ? design_->name : "";
    if (found) {
        qFatal("Window %s: control %s is a %s, not a %s", window, name,
               found->metaObject()->className(), type);
    }
    qFatal("Window %s has no control %s (a %s)", window, name, type);
}

QWidget* DesignedWindow::controlNumbered(int number) const {
    for (const BuiltControl& built : controls_) {
        if (number != 0 && built.design->number == number) {
            return built.widget;
        }
    }
    return nullptr;
}

std::vector<BuiltControl> DesignedWindow::fieldControls() const {
    std::vector<BuiltControl> found;
    std::copy_if(controls_.begin(), controls_.end(), std::back_inserter(found),
                 [](const BuiltControl& built) { return built.design->field >= 0; });
    return found;
}

QAction* DesignedWindow::menuAction(int number) const {
    const auto it = actions_.find(number);
    return it == actions_.end() ? nullptr : it->second;
}

QLabel* DesignedWindow::statusZone(int zone) const {
    return zone >= 1 && zone <= static_cast<int>(statusZones_.size()) ? statusZones_[zone - 1]
                                                                      : nullptr;
}

void DesignedWindow::setUpResizer(QWidget* frameWindow, std::function<void()> onLaidOut) {
    if (!design_ || !design_->resizable || !window_) {
        return;
    }
    if (!resizer_) {
        resizer_ = std::make_unique<WindowResizer>();
    }
    resizer_->SetUpResizer(frameWindow ? frameWindow : window_.data());
    QObject::disconnect(resizer_.get(), &WindowResizer::controlsLaidOut, nullptr, nullptr);
    if (onLaidOut) {
        QObject::connect(resizer_.get(), &WindowResizer::controlsLaidOut, resizer_.get(),
                         std::move(onLaidOut));
    }
}

void DesignedWindow::layOutControls() {
    if (resizer_) {
        resizer_->LayOutControls();
    }
}

void DesignedWindow::dropResizer() {
    if (resizer_) {
        resizer_->DropResizer();
    }
}

// --- Building -------------------------------------------------------------------------------

// Builds a window pass by pass, each pass reading what the earlier ones made: the window, its
// menus, the controls' widgets, their places, their names, the tab order, the status bar and
// the sizes the resizer starts from.
class WindowBuilder {
  public:
    WindowBuilder(const WindowDesign& design, const ControlMaker& maker, QWidget* window)
        : design_(design), maker_(maker), window_(window ? window : newWindow(design.style)) {}

    DesignedWindow build() {
        built_.design_ = &design_;
        built_.window_ = window_;
        makeWindow();
        makeMenus();
        makeControls();
        placeControls();
        nameControls();
        linkTabOrder();
        makeStatusZones();
        sizeForResizer();
        return std::move(built_);
    }

  private:
    // Where a control was made: its parent widget, and for a tab the sheet it is a page of.
    struct Made {
        QWidget* parent;
        QTabWidget* sheet;
    };

    static QWidget* newWindow(WindowStyle style) {
        switch (style) {
            case WindowStyle::Dialog:
                return new QWidget(nullptr, Qt::Dialog);
            case WindowStyle::Splash:
                return new QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
            case WindowStyle::Document:
                break;
        }
        return new QWidget;
    }

    void makeWindow() {
        window_->setObjectName(latin(design_.name));
        const QString title = latin(design_.title);
        window_->setWindowTitle(title);
        window_->setAccessibleName(design_.accessibleName ? latin(design_.accessibleName) : title);
        window_->setFont(designedFont(design_.font, systemFont()));
        if (design_.icon) {
            window_->setWindowIcon(icon(latin(design_.icon)));
        }
        if (design_.fill) {
            QPalette palette = window_->palette();
            palette.setColor(QPalette::Window, colourOf(*design_.fill));
            window_->setPalette(palette);
            window_->setAutoFillBackground(true);
        }
        if (design_.helpKeyword) {
            HelpViewer::setHelpKeyword(window_, latin(design_.helpKeyword));
        }
        built_.units_ = DialogUnits::forWidget(window_);
        // The client area: below the menu bar, above the status bar.
        client_ = built_.units_.toPixels(QSize(design_.width, design_.height));
    }

    void makeMenus() {
        if (design_.menus.empty()) {
            return;
        }
        QMenuBar* bar = built_.menuBar_ = new QMenuBar(window_);
        bar->setObjectName(QStringLiteral("menuBar"));
        bar->setAccessibleName(QStringLiteral("Menu"));
        for (const MenuItemDesign& menu : design_.menus) {
            QMenu* dropDown = bar->addMenu(latin(menu.text));
            dropDown->menuAction()->setStatusTip(latin(menu.message));
            dropDown->menuAction()->setEnabled(!menu.disabled);
            if (menu.number != 0) {
                built_.actions_[menu.number] = dropDown->menuAction();
            }
            addMenuItems(dropDown, menu.items, built_.actions_);
        }
        setControlKind(bar, ControlKind::None);
        top_ = bar->sizeHint().height();
        bar->setGeometry(0, 0, client_.width(), top_);
    }

    // Every control's widget in table order, with what it shows before it is placed.
    void makeControls() {
        for (const ControlDesign& c : design_.controls) {
            QWidget* parent = window_;
            TabPages* tabs = nullptr;
            int page = -1;
            if (c.parent) {
                const auto it = built_.byName_.find(c.parent);
                if (it != built_.byName_.end()) {
                    parent = built_.controls_[it->second].widget;
                }
                if (it != built_.byName_.end() &&
                    built_.controls_[it->second].design->kind == Kind::Tab) {
                    if (QTabWidget* onSheet = sheetOfPage_[parent]) {
                        tabs = sheets_[onSheet];
                        page = onSheet->indexOf(parent);
                        parent = onSheet->parentWidget();
                    }
                }
            }
            // A tab is a page of its sheet, not a widget of its own place.
            auto* sheet = c.kind == Kind::Tab ? qobject_cast<QTabWidget*>(parent) : nullptr;
            QWidget* widget = maker_ && !sheet ? maker_(c, parent) : nullptr;
            if (!widget) {
                widget = makeWidget(c, parent, window_);
            } else if (widget->parentWidget() != parent) {
                widget->setParent(parent);
            }
            widget->setObjectName(latin(c.name));
            if (c.kind == Kind::Sheet) {
                layUnderControls(widget, parent);
            }
            dress(c, widget);
            if (sheet) {
                addPage(c, widget, sheet);
            }
            if (tabs) {
                tabs->add(widget, page, c.hidden);
            } else if (c.hidden && !sheet) {
                widget->hide();
            }
            if (c.disabled && !sheet) {
                widget->setEnabled(false);
            }
            built_.byName_[c.name] = built_.controls_.size();
            built_.controls_.push_back(BuiltControl{&c, widget});
            made_.push_back({parent, sheet});
        }
    }

    // A sheet is the ground its tabs' controls stand on: it lies behind every control of the
    // window, also those made before it (a Help button over its top edge).  A sheet laid over
    // part of an earlier one (charts beside a table) stays above it.
    void layUnderControls(QWidget* sheet, QWidget* parent) {
        sheet->lower();
        std::vector<QWidget*>& grounds = sheetsUnder_[parent];
        for (auto earlier = grounds.rbegin(); earlier != grounds.rend(); ++earlier) {
            (*earlier)->lower();
        }
        grounds.push_back(sheet);
    }

    // A control's font, colour, tips, help, spoken name and the kind the resizer takes it for.
    void dress(const ControlDesign& c, QWidget* widget) {
        if (!c.font.inherits()) {
            widget->setFont(designedFont(c.font, window_->font()));
        }
        if (c.color && c.kind != Kind::Box) {
            setTextColour(widget, *c.color);
        }
        if (c.tip) {
            widget->setToolTip(latin(c.tip));
        }
        if (c.message) {
            widget->setStatusTip(latin(c.message));
        }
        if (c.helpKeyword) {
            HelpViewer::setHelpKeyword(widget, latin(c.helpKeyword));
        }
        const QString spoken =
            c.accessibleName ? latin(c.accessibleName) : spokenText(latin(c.text));
        if (!spoken.isEmpty()) {
            widget->setAccessibleName(spoken);
        }
        // A button with an icon and no caption (a lookup button beside its entry) belongs to
        // the control it stands by: it keeps its size, as buttons do, but moves in proportion
        // with the window instead of going to its nearest edges.
        const bool besideAControl = c.kind == Kind::Button && !*c.text && c.icon;
        setControlKind(widget, besideAControl ? ControlKind::CheckBox : resizerKind(c.kind));
    }

    void addPage(const ControlDesign& c, QWidget* widget, QTabWidget* sheet) {
        sheetOfPage_[widget] = sheet;
        if (!sheets_[sheet]) {
            sheets_[sheet] = new TabPages(sheet);
        }
        const int page = sheet->addTab(widget, latin(c.text));
        if (c.font.bold) {
            // The captions share one font; a bold tab makes them all bold.
            QFont captions = sheet->tabBar()->font();
            captions.setBold(true);
            sheet->tabBar()->setFont(captions);
        }
        if (c.tip) {
            sheet->setTabToolTip(page, latin(c.tip));
        }
        sheet->setTabEnabled(page, !c.disabled);
    }

    // Each control at its designed place, in table order so that a parent is placed before
    // the controls on it; tabs are their sheet's pages and have no place of their own.
    void placeControls() {
        const DialogUnits& units = built_.units_;
        const QPoint clientOrigin(0, top_);
        for (size_t i = 0; i < built_.controls_.size(); ++i) {
            const ControlDesign& c = *built_.controls_[i].design;
            QWidget* widget = built_.controls_[i].widget;
            const Made& made = made_[i];
            if (made.sheet) {
                continue;
            }
            QRect place(units.toPixels(QPoint(c.at.x, c.at.y)) + clientOrigin,
                        naturalSize(c, widget, units));
            if (c.kind == Kind::Toolbar && c.at.width == 0) {
                place.setWidth(client_.width());
            }
            // Places are the window's; a control on a page, group or panel sits in its parent.
            if (made.parent != window_) {
                place.translate(-made.parent->mapTo(window_, QPoint(0, 0)));
            }
            widget->setGeometry(place);
            if (auto* label = qobject_cast<QLabel*>(widget); label && c.kind == Kind::Picture) {
                label->setPixmap(picture(latin(c.icon), label->size()));
            }
            if (c.kind == Kind::Text && c.field >= 0 && c.at.width == 1) {
                setSizesItself(widget);
            }
            if (auto* button = qobject_cast<QPushButton*>(widget)) {
                finishButton(button, c, units);
            }
        }
        for (const auto& [sheet, tabs] : sheets_) {
            tabs->show();
        }
    }

    // What a screen reader calls the value controls: their prompt's text, or else the caption
    // of the group they lie in; prompts also take the user there by their access keys.
    void nameControls() {
        for (const BuiltControl& control : built_.controls_) {
            const ControlDesign& c = *control.design;
            const ControlDesign* group = c.parent ? design_.control(c.parent) : nullptr;
            if (isValueControl(c.kind) && !c.accessibleName && group &&
                group->kind == Kind::Group && control.widget->accessibleName().isEmpty()) {
                control.widget->setAccessibleName(spokenText(latin(group->text)));
            }
        }
        for (size_t i = 0; i < built_.controls_.size(); ++i) {
            const ControlDesign& c = *built_.controls_[i].design;
            if (c.kind == Kind::Prompt || c.buddy) {
                nameBuddy(i);
            }
        }
    }

    void nameBuddy(size_t prompt) {
        const ControlDesign& c = *built_.controls_[prompt].design;
        QWidget* named = nullptr;
        const ControlDesign* namedDesign = nullptr;
        if (c.buddy) {
            named = built_.control(c.buddy);
            namedDesign = design_.control(c.buddy);
        } else {
            for (size_t j = prompt + 1; j < built_.controls_.size(); ++j) {
                if (isValueControl(built_.controls_[j].design->kind)) {
                    named = built_.controls_[j].widget;
                    namedDesign = built_.controls_[j].design;
                    break;
                }
                if (built_.controls_[j].design->kind == Kind::Prompt) {
                    break;
                }
            }
        }
        if (!named) {
            return;
        }
        if (auto* label = qobject_cast<QLabel*>(built_.controls_[prompt].widget)) {
            label->setBuddy(named);
        }
        if (!namedDesign->accessibleName) {
            QString name = spokenText(latin(c.text));
            if (name.endsWith(QLatin1Char(':'))) {
                name.chop(1);
            }
            named->setAccessibleName(name);
        }
    }

    // Tab order: the table's.  A control that hands its focus to a part of itself (a sheet to
    // its tab bar, a list to its table) must lie in the chain in front of its part with no stop
    // between them; anywhere else it is a stop of its own, from which Tab jumps to the part and
    // goes on from there, so that Tab and Shift+Tab walk different rounds.  Qt seats such a
    // control in front of its first child when it is given its part, and when the order is set
    // moves it together with what it guesses to be its run of the chain, guesses that go wrong
    // with several of them in one window.  So the stops are linked one by one without those
    // controls, each standing there as its first child and its part, and each is then given
    // its part anew, which seats it in front of them.
    void linkTabOrder() {
        struct Compound {
            QWidget* control;
            QWidget* part;
            QWidget* firstChild;
            Qt::FocusPolicy firstChildPolicy;
        };
        std::vector<Compound> compounds;
        std::vector<QWidget*> stops;
        for (const BuiltControl& control : built_.controls_) {
            if (!takesFocus(control.design->kind) || control.design->kind == Kind::Tab) {
                continue;
            }
            QWidget* widget = control.widget;
            QWidget* part = widget->focusProxy();
            if (part && widget->isAncestorOf(part)) {
                auto* firstChild =
                    widget->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
                compounds.push_back({widget, part, firstChild, firstChild->focusPolicy()});
                if (firstChild != part) {
                    // Qt links only widgets that take the focus.
                    firstChild->setFocusPolicy(Qt::TabFocus);
                    stops.push_back(firstChild);
                }
            }
            stops.push_back(part ? part : widget);
        }
        for (size_t i = 1; i < stops.size(); ++i) {
            QWidget::setTabOrder(stops[i - 1], stops[i]);
        }
        for (const Compound& compound : compounds) {
            compound.firstChild->setFocusPolicy(compound.firstChildPolicy);
            const Qt::FocusPolicy partPolicy = compound.part->focusPolicy();
            compound.control->setFocusProxy(nullptr);
            compound.control->setFocusProxy(compound.part);
            compound.part->setFocusPolicy(partPolicy);
        }
    }

    void makeStatusZones() {
        if (!design_.statusBar) {
            return;
        }
        QStatusBar* bar = built_.statusBar_ = new QStatusBar(window_);
        bar->setObjectName(QStringLiteral("statusBar"));
        bar->setAccessibleName(QStringLiteral("Status bar"));
        bar->setSizeGripEnabled(false);
        setControlKind(bar, ControlKind::None);
        int zone = 0;
        for (int width : design_.statusZones) {
            auto* label = new QLabel(bar);
            label->setObjectName(QStringLiteral("statusZone%1").arg(++zone));
            if (width > 0) {
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                label->setFixedWidth(built_.units_.toPixelsX(width));
                bar->addPermanentWidget(label);
            } else {
                bar->addWidget(label, 1);
            }
            built_.statusZones_.push_back(label);
        }
        const int barHeight = bar->sizeHint().height();
        bar->setGeometry(0, top_ + client_.height(), client_.width(), barHeight);
        bottom_ = barHeight;
    }

    // The bars stay along the edges, out of the resizer's hands; the window takes its designed
    // size, which a resizable one keeps as its smallest.
    void sizeForResizer() {
        std::vector<QWidget*> strips;
        for (const BuiltControl& control : built_.controls_) {
            if (control.design->kind == Kind::Toolbar && control.design->at.width == 0) {
                setControlKind(control.widget, ControlKind::None);
                strips.push_back(control.widget);
            }
        }
        if (built_.menuBar_ || built_.statusBar_ || !strips.empty()) {
            new EdgeKeeper(window_, built_.menuBar_, std::move(strips), built_.statusBar_);
        }
        const QSize size = client_ + QSize(0, top_ + bottom_);
        if (!design_.resizable) {
            window_->setFixedSize(size);
            return;
        }
        // Also what a document window of the frame takes its first size from.
        const DialogUnits& units = built_.units_;
        const QSize minimum(
            design_.minimumWidth == kDesignedMinimum ? size.width()
                                                     : units.toPixelsX(design_.minimumWidth),
            design_.minimumHeight == kDesignedMinimum ? size.height()
                                                      : units.toPixelsY(design_.minimumHeight));
        window_->setMinimumSize(minimum);
        // A window designed without a size takes what the system gives it.
        if (design_.width > 0 && design_.height > 0) {
            window_->resize(size);
        }
    }

    const WindowDesign& design_;
    const ControlMaker& maker_;
    QWidget* const window_;
    DesignedWindow built_;
    QSize client_;
    int top_ = 0;     // the menu bar's height
    int bottom_ = 0;  // the status bar's
    std::vector<Made> made_;
    std::map<QTabWidget*, TabPages*> sheets_;
    std::map<QWidget*, QTabWidget*> sheetOfPage_;
    // The sheets made so far on each parent, in the order of the table.
    std::map<QWidget*, std::vector<QWidget*>> sheetsUnder_;
};

DesignedWindow buildWindow(const WindowDesign& design, const ControlMaker& maker, QWidget* window) {
    return WindowBuilder(design, maker, window).build();
}

}  // namespace velmora::ui
