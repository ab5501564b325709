/*
 * Records where a window's child widgets were designed to stand and recomputes their places when
 * the window changes size. SetUpResizer walks the widget tree once and fills controls_, reading
 * the properties left by setControlKind and setSizesItself at that moment, so both must be set
 * beforehand. From then on eventFilter passes resizes to LayOutControls, which works out
 * rectangles in window coordinates, adjusts the prompts and then converts to each parent's
 * coordinates. Anchors and buddies are indexes into controls_, so its order must not change after
 * set-up.
 */
#include "ui/resizer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMovie>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace velmora::ui {

namespace {

constexpr char kControlKindProperty[] = "velmoraControlKind";
constexpr char kSizesItselfProperty[] = "velmoraSizesItself";

// Compares the meta-object itself, so a subclass with a Q_OBJECT of its own does not match, while
// one without it still counts as its base class.
bool isExactly(const QWidget* widget, const QMetaObject& type) {
    return widget->metaObject() == &type;
}

ControlKind frameKind(const QFrame* frame) {
    switch (frame->frameShape()) {
        case QFrame::HLine:
        case QFrame::VLine:
            return ControlKind::Line;
        case QFrame::Panel:
        case QFrame::StyledPanel:
        case QFrame::WinPanel:
            return ControlKind::Panel;
        default:
            return ControlKind::Box;
    }
}

ControlKind labelKind(const QLabel* label) {
    if (!label->pixmap().isNull() || label->movie()) {
        return ControlKind::Image;
    }
    return label->buddy() ? ControlKind::Prompt : ControlKind::String;
}

// Plain containers hold controls of their own; everything else is one control as a whole.
bool holdsControls(const QWidget* widget) {
    // Group boxes match with their subclasses, but QFrame and QWidget only exactly: so many
    // widgets derive from these two that a cast would open up composite controls as well.
    return qobject_cast<const QGroupBox*>(widget) || isExactly(widget, QFrame::staticMetaObject) ||
           isExactly(widget, QWidget::staticMetaObject);
}

}  // namespace

// The order of the tests matters: QCheckBox and QRadioButton derive from QAbstractButton, so they
// are asked for first, or both would come out as Button.
ControlKind controlKindOf(const QWidget* widget) {
    const QVariant declared = widget->property(kControlKindProperty);
    // Validity is tested and not the number, because a declared ControlKind::None is 0 and must
    // still win over the class.
    if (declared.isValid()) {
        return static_cast<ControlKind>(declared.toInt());
    }
    if (qobject_cast<const QMenu*>(widget) || qobject_cast<const QMenuBar*>(widget)) {
        return ControlKind::Menu;
    }
    if (qobject_cast<const QCheckBox*>(widget)) {
        return ControlKind::CheckBox;
    }
    if (qobject_cast<const QRadioButton*>(widget)) {
        return ControlKind::RadioButton;
    }
    if (qobject_cast<const QAbstractButton*>(widget)) {
        return ControlKind::Button;
    }
    if (qobject_cast<const QLineEdit*>(widget)) {
        return ControlKind::Entry;
    }
    if (qobject_cast<const QAbstractSpinBox*>(widget)) {
        return ControlKind::SpinBox;
    }
    if (qobject_cast<const QComboBox*>(widget)) {
        return ControlKind::ComboBox;
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return labelKind(label);
    }
    if (qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)) {
        return ControlKind::TextBox;
    }
    if (qobject_cast<const QAbstractItemView*>(widget)) {
        return ControlKind::List;
    }
    if (qobject_cast<const QTabWidget*>(widget)) {
        return ControlKind::Sheet;
    }
    if (qobject_cast<const QTabBar*>(widget)) {
        return ControlKind::Tab;
    }
    if (qobject_cast<const QGroupBox*>(widget)) {
        return ControlKind::Group;
    }
    if (widget->inherits("QSvgWidget")) {
        return ControlKind::Image;
    }
    if (isExactly(widget, QFrame::staticMetaObject)) {
        return frameKind(static_cast<const QFrame*>(widget));
    }
    if (isExactly(widget, QWidget::staticMetaObject)) {
        return ControlKind::Panel;
    }
    return ControlKind::Other;
}

void setControlKind(QWidget* widget, ControlKind kind) {
    widget->setProperty(kControlKindProperty, static_cast<int>(kind));
}

void setSizesItself(QWidget* widget, bool sizesItself) {
    widget->setProperty(kSizesItselfProperty, sizesItself);
}

WindowResizer::WindowResizer(QObject* parent) : QObject(parent) {}

WindowResizer::~WindowResizer() {
    DropResizer();
}

void WindowResizer::SetUpResizer(QWidget* window) {
    // Starting afresh lets one resizer be handed another window; a null window leaves it switched
    // off.
    DropResizer();
    if (auto* document = qobject_cast<QMdiSubWindow*>(window); document && document->widget()) {
        window = document->widget();
    }
    if (!window) {
        return;
    }
    window_ = window;
    designed_ = window->geometry();
    lastLaidOut_ = designed_;
    collectControls(window, -1);
    // Prompts and the entries they name.
    for (TrackedControl& tracked : controls_) {
        const auto* label = qobject_cast<const QLabel*>(tracked.widget.data());
        if (!label || !label->buddy() || tracked.record.kind != ControlKind::Prompt) {
            continue;
        }
        // Searched only after the controls are collected, since an entry may be created after its
        // prompt. A buddy that is not tracked leaves the index at -1.
        for (size_t i = 0; i < controls_.size(); ++i) {
            if (controls_[i].widget == label->buddy()) {
                tracked.buddy = static_cast<int>(i);
            }
        }
    }
    window->installEventFilter(this);
}

void WindowResizer::track(QWidget* widget, ControlKind kind, int anchor) {
    TrackedControl tracked;
    tracked.widget = widget;
    const QRect designed(widget->mapTo(window_, QPoint(0, 0)), widget->size());
    tracked.record = controlRecord(static_cast<int32_t>(controls_.size()) + 1, kind, designed);
    tracked.record.sizesItself = widget->property(kSizesItselfProperty).toBool();
    tracked.anchor = anchor;
    QWidget* parent = widget->parentWidget();
    QWidget* anchorWidget = anchor < 0 ? window_.data() : controls_[anchor].widget.data();
    // On a tab page the anchor is the tab widget while the parent is the page, so the offset is
    // where the page lies inside the sheet. It is measured once here and reused by every layout.
    tracked.parentOffset =
        parent == anchorWidget ? QPoint(0, 0) : parent->mapTo(anchorWidget, QPoint(0, 0));
    controls_.push_back(tracked);
}

void WindowResizer::collectControls(QWidget* container, int anchor) {
    // A copy: children() may change while widgets are being looked at.
    const QObjectList children = container->children();
    for (QObject* child : children) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow()) {
            continue;
        }
        const ControlKind kind = controlKindOf(widget);
        // Skipped together with everything inside it, since the descent below is not reached.
        if (kind == ControlKind::None || kind == ControlKind::Menu ||
            kind == ControlKind::MenuItem) {
            continue;
        }
        track(widget, kind, anchor);
        const int index = static_cast<int>(controls_.size()) - 1;
        if (auto* sheet = qobject_cast<QTabWidget*>(widget)) {
            for (int page = 0; page < sheet->count(); ++page) {
                // The pages are not tracked themselves; their controls take the tab widget as
                // anchor.
                collectControls(sheet->widget(page), index);
            }
        } else if (holdsControls(widget)) {
            collectControls(widget, index);
        }
    }
}

bool WindowResizer::LayOutControls() {
    if (!window_) {
        return false;
    }
    const QRect current = window_->geometry();
    if (current.size() == lastLaidOut_.size()) {
        return false;
    }
    lastLaidOut_ = current;
    const ResizeFactors factors = resizeFactors(current.size(), designed_.size());

    // All moves first, one repaint afterwards.
    const bool updatesWereEnabled = window_->updatesEnabled();
    window_->setUpdatesEnabled(false);
    std::vector<QRect> placed(controls_.size());
    for (size_t i = 0; i < controls_.size(); ++i) {
        const TrackedControl& tracked = controls_[i];
        const ControlPlacement placement =
            placeControl(tracked.record, designed_.size(), current.size(), factors);
        placed[i] = placement.rect;
        // A deleted widget keeps its slot and its computed rectangle, so the indexes held by other
        // controls stay right.
        if (!tracked.widget) {
            continue;
        }
        if (placement.widthFromContent) {
            placed[i].setWidth(tracked.widget->sizeHint().width());
        }
    }
    // A prompt's text stays on the line of the entry it names, whose height is fixed: across it
    // goes as any control, down it keeps its designed distance to the entry and its height.
    for (size_t i = 0; i < controls_.size(); ++i) {
        const TrackedControl& prompt = controls_[i];
        if (prompt.buddy < 0) {
            continue;
        }
        const ControlRecord& entry = controls_[prompt.buddy].record;
        // With the prompt designed at top 43, its entry at 40 and the entry now at 80, the prompt
        // goes to 80 + 43 - 40 = 83. This needs a pass of its own, as the entry may come later in
        // the list than its prompt.
        placed[i].moveTop(placed[prompt.buddy].top() + prompt.record.designed.top() -
                          entry.designed.top());
        placed[i].setHeight(prompt.record.designed.height());
    }
    for (size_t i = 0; i < controls_.size(); ++i) {
        const TrackedControl& tracked = controls_[i];
        if (!tracked.widget) {
            continue;
        }
        const QPoint anchorOrigin =
            tracked.anchor < 0 ? QPoint(0, 0) : placed[tracked.anchor].topLeft();
        // From window to parent coordinates: a control placed at (40, 70), on a page lying at (2,
        // 30) inside a sheet placed at (10, 10), is set to (28, 30).
        tracked.widget->setGeometry(placed[i].translated(-(anchorOrigin + tracked.parentOffset)));
    }
    if (updatesWereEnabled) {
        window_->setUpdatesEnabled(true);
    }
    emit controlsLaidOut();
    return true;
}

// window_ is null here when the window was destroyed first or none was set up. designed_ keeps its
// value, so designedSize() goes on reporting the last window's size.
void WindowResizer::DropResizer() {
    if (window_) {
        window_->removeEventFilter(this);
    }
    window_ = nullptr;
    controls_.clear();
}

std::vector<ControlRecord> WindowResizer::controls() const {
    std::vector<ControlRecord> records;
    records.reserve(controls_.size());
    for (const TrackedControl& tracked : controls_) {
        records.push_back(tracked.record);
    }
    return records;
}

bool WindowResizer::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends the resize event after the geometry has changed, so LayOutControls reads the new
    // size. The base class returns false, which lets the window handle the event itself.
    if (watched == window_ && event->type() == QEvent::Resize) {
        LayOutControls();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace velmora::ui
