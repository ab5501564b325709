#include "browse/windows/list_control.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWheelEvent>

#include <algorithm>

#include "browse/browse_list.h"
#include "browse/column_text.h"
#include "browse/windows/list_header.h"
#include "data/codepage.h"
#include "ui/dialog_units.h"

namespace velmora::browse {

namespace {

// Indents are designed in dialog units, like the column widths.
int indentPixels(const QWidget* widget, int units) {
    return ui::DialogUnits::forWidget(widget).toPixelsX(units);
}

}  // namespace

// The engine's page as a table: one row per page row, one column per list column.
class PageModel : public QAbstractTableModel {
  public:
    PageModel(const BrowseSpec& spec, QObject* parent)
        : QAbstractTableModel(parent), columns_(spec.columns) {
        for (const ListColumn& c : columns_) {
            pictures_.emplace_back(c.picture);
        }
    }

    void setBrowse(const BrowseList* browse) {
        beginResetModel();
        browse_ = browse;
        endResetModel();
    }
    void reload() {
        beginResetModel();
        endResetModel();
    }
    const ListColumn& column(int index) const { return columns_.at(index); }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !browse_ ? 0 : browse_->RowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!browse_ || !index.isValid() || index.row() >= browse_->RowCount()) {
            return {};
        }
        const ListColumn& c = columns_.at(index.column());
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                return QString::fromStdString(
                    columnText(*browse_, index.row() + 1, c.rowField, pictures_[index.column()]));
            case Qt::TextAlignmentRole:
                return QVariant::fromValue(horizontalAlignment(c.align) | Qt::AlignVCenter);
            default:
                return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 ||
            section >= static_cast<int>(columns_.size())) {
            return {};
        }
        const ListColumn& c = columns_[section];
        switch (role) {
            case Qt::DisplayRole:
                return QString::fromStdString(c.header);
            case Qt::TextAlignmentRole:
                return QVariant::fromValue(horizontalAlignment(c.headerAlign) | Qt::AlignVCenter);
            default:
                return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

  private:
    const BrowseList* browse_ = nullptr;
    std::vector<ListColumn> columns_;
    std::vector<ColumnPicture> pictures_;
};

namespace {

// Cells with their column's indent and, where designed, a line on the right.
class ColumnDelegate : public QStyledItemDelegate {
  public:
    ColumnDelegate(const PageModel* model, QObject* parent)
        : QStyledItemDelegate(parent), model_(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const ListColumn& c = model_->column(index.column());
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const QString text = cell.text;
        cell.text.clear();
        cell.state &= ~QStyle::State_HasFocus;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // The highlight covers the whole cell; the text starts at the column's indent, clipped
        // at the cell's edge rather than shortened, as the list was designed.
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        QRect room = option.rect.adjusted(1, 0, -1, 0);
        const int indent = indentPixels(widget, c.indent);
        if (c.align == Align::Right) {
            room.adjust(0, 0, -indent, 0);
        } else if (c.align != Align::Center) {
            room.adjust(indent, 0, 0, 0);
        }
        painter->save();
        painter->setClipRect(option.rect);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(room, static_cast<int>(horizontalAlignment(c.align) | Qt::AlignVCenter),
                          text);
        if (c.rightBorder) {
            painter->setPen(option.palette.color(QPalette::Mid));
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index);
    }

  private:
    const PageModel* model_;
};

}  // namespace

ListControl::ListControl(const BrowseSpec& spec, QWidget* parent) : QWidget(parent), spec_(spec) {
    setFocusPolicy(Qt::NoFocus);
    table_ = new QTableView(this);
    model_ = new PageModel(spec_, this);
    // Our header before the model, so that the model is set up with one header, not with the
    // view's own which the header then replaces.
    table_->setHorizontalHeader(new ListHeader(spec_.columns, table_));
    table_->setModel(model_);
    table_->setItemDelegate(new ColumnDelegate(model_, table_));
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTabKeyNavigation(false);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->setCornerButtonEnabled(false);
    table_->setAutoScroll(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setSectionsClickable(false);
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->installEventFilter(this);
    table_->viewport()->installEventFilter(this);
    setFocusProxy(table_);

    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->setRange(0, 100);
    scrollBar_->setSingleStep(1);
    scrollBar_->setPageStep(10);
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    scrollBar_->setAccessibleName(QStringLiteral("Position in the list"));
    // The wheel over the bar scrolls as over the rows (the bar would move its thumb by itself).
    scrollBar_->installEventFilter(this);
    scrollBar_->hide();
    connect(scrollBar_, &QScrollBar::actionTriggered, this, &ListControl::scrollBarAction);
    connect(scrollBar_, &QScrollBar::sliderReleased, this, [this] {
        // Where the user let go is the drag's value; the thumb then shows what the engine makes
        // of it, which reaches the bar through setThumb once the posted events have run.  A
        // drag the engine ignores puts the thumb back where it was.
        report(BrowseEvent::thumbDragged(scrollBar_->sliderPosition()));
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!scrollBar_->isSliderDown()) {
                    scrollBar_->setSliderPosition(thumb_);
                }
            },
            Qt::QueuedConnection);
    });
    applyColumns();
    layOut();
}

ListControl::~ListControl() = default;

void ListControl::setBrowse(const BrowseList* browse) {
    model_->setBrowse(browse);
}

void ListControl::applyColumns() {
    const ui::DialogUnits units = ui::DialogUnits::forWidget(this);
    QHeaderView* header = table_->horizontalHeader();
    for (int i = 0; i < static_cast<int>(spec_.columns.size()); ++i) {
        const ListColumn& c = spec_.columns[i];
        header->setSectionResizeMode(i,
                                     c.resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
        header->resizeSection(i, units.toPixelsX(c.width));
    }
    QHeaderView* rows = table_->verticalHeader();
    const int wanted = fontMetrics().height() + 3;
    rows->setMinimumSectionSize(std::min(rows->minimumSectionSize(), wanted));
    rows->setDefaultSectionSize(wanted);
}

int ListControl::rowHeight() const {
    // What the table really gives a row (its style may not go as low as asked).
    return table_->verticalHeader()->defaultSectionSize();
}

void ListControl::report(const BrowseEvent& event) {
    if (onEvent) {
        onEvent(event);
    }
}

// --- ListPort ----------------------------------------------------------------------------------

int ListControl::visibleRows() const {
    // From the sizes the table will settle on, not from its viewport, which follows the header
    // only once the table has laid itself out.
    const QHeaderView* header = table_->horizontalHeader();
    const int headerHeight = header->isHidden() ? 0 : header->sizeHint().height();
    // The control's own height, which a resize sets at once; the table inside follows only when
    // the control's resize event comes, and a maximised or restored document window delivers
    // that after the window has already reported its new size.
    const int height = this->height() - 2 * table_->frameWidth() - headerHeight;
    return std::max(1, height / std::max(1, rowHeight()));
}

int ListControl::selectedRow() const {
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : rows.front().row() + 1;
}

void ListControl::selectRow(int row) {
    if (row < 1 || row > model_->rowCount()) {
        table_->clearSelection();
        return;
    }
    const QModelIndex index = model_->index(row - 1, 0);
    table_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListControl::pageChanged() {
    model_->reload();
    table_->scrollToTop();
}

void ListControl::setThumb(int position) {
    // A record after the last stop shows at the bottom.
    thumb_ = std::clamp(position, 0, 100);
    // While the user holds the thumb it stays under the mouse.
    if (!scrollBar_->isSliderDown()) {
        scrollBar_->setSliderPosition(thumb_);
    }
}

bool ListControl::scrollBarVisible() const {
    return scrollBarShown_;
}

void ListControl::setScrollBarVisible(bool visible) {
    if (scrollBarShown_ == visible) {
        return;
    }
    scrollBarShown_ = visible;
    scrollBar_->setVisible(visible);
    layOut();
}

void ListControl::focus() {
    table_->setFocus(Qt::OtherFocusReason);
}

// --- layout ------------------------------------------------------------------------------------

void ListControl::layOut() {
    const int barWidth = scrollBarShown_ ? scrollBar_->sizeHint().width() : 0;
    table_->setGeometry(0, 0, std::max(0, width() - barWidth), height());
    const int headerHeight =
        table_->horizontalHeader()->isVisible() ? table_->horizontalHeader()->height() : 0;
    scrollBar_->setGeometry(width() - barWidth, headerHeight, barWidth,
                            std::max(0, height() - headerHeight));
}

void ListControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void ListControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyColumns();
    }
}

// --- input -------------------------------------------------------------------------------------

void ListControl::scrollBarAction(int action) {
    if (action == QAbstractSlider::SliderMove) {
        return;  // the thumb follows the mouse; the drag is reported when it is let go
    }
    // The bar shows what the engine says, not where the click would have moved it.
    scrollBar_->setSliderPosition(thumb_);
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            report(BrowseEvent::scrolled(ScrollAction::RowDown));
            break;
        case QAbstractSlider::SliderSingleStepSub:
            report(BrowseEvent::scrolled(ScrollAction::RowUp));
            break;
        case QAbstractSlider::SliderPageStepAdd:
            report(BrowseEvent::scrolled(ScrollAction::PageDown));
            break;
        case QAbstractSlider::SliderPageStepSub:
            report(BrowseEvent::scrolled(ScrollAction::PageUp));
            break;
        case QAbstractSlider::SliderToMinimum:
            report(BrowseEvent::scrolled(ScrollAction::Top));
            break;
        case QAbstractSlider::SliderToMaximum:
            report(BrowseEvent::scrolled(ScrollAction::Bottom));
            break;
        default:
            break;
    }
}

bool ListControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scrollBar_) {
        if (event->type() == QEvent::Wheel) {
            wheelTurned(static_cast<QWheelEvent*>(event));
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == table_) {
        switch (event->type()) {
            case QEvent::KeyPress:
                return keyPressed(static_cast<QKeyEvent*>(event));
            case QEvent::FocusIn:
                emit focusEntered();
                break;
            default:
                break;
        }
    } else if (watched == table_->viewport()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                return mousePressed(static_cast<QMouseEvent*>(event));
            case QEvent::MouseButtonDblClick: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // Below the rows too: the engine decides by the page.
                if (mouse->button() == Qt::LeftButton) {
                    report(BrowseEvent::listKey(ListKey::DoubleClick));
                }
                return true;
            }
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
            case QEvent::ContextMenu:
                return true;
            case QEvent::Wheel:
                wheelTurned(static_cast<QWheelEvent*>(event));
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool ListControl::mousePressed(QMouseEvent* event) {
    table_->setFocus(Qt::MouseFocusReason);
    const int row = table_->rowAt(event->position().toPoint().y());
    if (event->button() == Qt::LeftButton) {
        if (row >= 0) {
            selectRow(row + 1);
            report(BrowseEvent::newSelection());
        }
        return true;
    }
    if (event->button() == Qt::RightButton) {
        if (row >= 0) {
            selectRow(row + 1);
        }
        lastRightClick_ = event->globalPosition().toPoint();
        report(BrowseEvent::newSelection(true));
        return true;
    }
    return true;
}

void ListControl::wheelTurned(QWheelEvent* event) {
    wheelAngle_ += event->angleDelta().y();
    while (wheelAngle_ >= 120) {
        wheelAngle_ -= 120;
        report(BrowseEvent::scrolled(ScrollAction::RowUp));
    }
    while (wheelAngle_ <= -120) {
        wheelAngle_ += 120;
        report(BrowseEvent::scrolled(ScrollAction::RowDown));
    }
}

bool ListControl::keyPressed(QKeyEvent* event) {
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    switch (event->key()) {
        case Qt::Key_Up:
            report(BrowseEvent::scrolled(ScrollAction::RowUp));
            return true;
        case Qt::Key_Down:
            report(BrowseEvent::scrolled(ScrollAction::RowDown));
            return true;
        case Qt::Key_PageUp:
            report(BrowseEvent::scrolled(ScrollAction::PageUp));
            return true;
        case Qt::Key_PageDown:
            report(BrowseEvent::scrolled(ScrollAction::PageDown));
            return true;
        // With Ctrl or without: the list has no columns to move along.
        case Qt::Key_Home:
            report(BrowseEvent::scrolled(ScrollAction::Top));
            return true;
        case Qt::Key_End:
            report(BrowseEvent::scrolled(ScrollAction::Bottom));
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            return true;
        case Qt::Key_Insert:
            report(BrowseEvent::listKey(ListKey::Insert));
            return true;
        case Qt::Key_Delete:
            report(BrowseEvent::listKey(ListKey::Delete));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            report(BrowseEvent::listKey(ctrl ? ListKey::CtrlEnter : ListKey::Enter));
            return true;
        case Qt::Key_Backspace:
            report(BrowseEvent::listKey(ListKey::Backspace));
            return true;
        case Qt::Key_Space:
            report(BrowseEvent::listKey(ListKey::Space));
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return false;
        default:
            break;
    }
    if (ctrl || event->modifiers().testFlag(Qt::AltModifier)) {
        return false;  // shortcuts and access keys are the window's
    }
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isPrint()) {
        // A character the record buffers cannot hold finds nothing: it types nothing.
        const auto bytes = data::utf8ToCp1252(text.toStdString());
        report(BrowseEvent::typed(bytes && bytes->size() == 1 ? (*bytes)[0] : 0));
        return true;
    }
    return false;  // function keys and the like: F1 is the help
}

}  // namespace velmora::browse
