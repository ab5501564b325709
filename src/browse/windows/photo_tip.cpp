/*
 * Shows a small picture beside the highlighted row of a list once the highlight has rested.
 * rowMayHaveChanged() hides the tip and starts a single-shot timer, whose end leads to
 * showForHighlightedRow(), where the record is found, its photo read and the tip placed. The event
 * filter hides the tip when the user acts or the list changes size, and starts the wait again when
 * focus returns. The engine is held by reference and must outlive this object.
 */
#include "browse/windows/photo_tip.h"

#include <QEvent>
#include <QHeaderView>
#include <QImage>
#include <QTableView>

#include <algorithm>

#include "browse/browse_list.h"
#include "browse/windows/list_control.h"
#include "data/store_photos.h"
#include "data/store_schema.h"

namespace velmora::browse {

namespace {

constexpr int kTipWidth = 176;
constexpr int kTipHeight = 132;
constexpr int kMargin = 4;

}  // namespace

ModelPhotoTip::ModelPhotoTip(ListControl* list, BrowseList& engine)
    : QObject(list), list_(list), engine_(engine) {
    // The table owns the label, but the tooltip flag makes it a window of its own, so it is not
    // clipped to the table.
    tip_ = new QLabel(list->table(), Qt::ToolTip | Qt::FramelessWindowHint);
    tip_->setObjectName(QStringLiteral("modelPhotoTip"));
    tip_->setAccessibleName(QStringLiteral("Photo of the highlighted model"));
    tip_->setAlignment(Qt::AlignCenter);
    tip_->setFrameShape(QFrame::Box);
    tip_->setAutoFillBackground(true);
    rest_.setSingleShot(true);
    rest_.setInterval(kRestMilliseconds);
    connect(&rest_, &QTimer::timeout, this, &ModelPhotoTip::showForHighlightedRow);
    // Keys and focus changes reach the table, whereas mouse presses and the wheel reach its
    // viewport, so both are watched.
    list->table()->installEventFilter(this);
    list->table()->viewport()->installEventFilter(this);
}

ModelPhotoTip::~ModelPhotoTip() {
    // If the table went first it took the label along; the QPointer is then null and the delete
    // does nothing.
    delete tip_;
}

void ModelPhotoTip::rowMayHaveChanged() {
    const int64_t model = highlightedModel();
    // A redisplay that leaves the same model highlighted keeps the tip, without a flicker or a
    // second read.
    if (model != 0 && model == shownModel_ && tip_ && tip_->isVisible())
        return;
    hide();
    if (model != 0)
        rest_.start();
}

void ModelPhotoTip::hide() {
    // Stopping the timer also cancels a tip that is still waiting to show.
    rest_.stop();
    shownModel_ = 0;
    if (tip_)
        tip_->hide();
}

int64_t ModelPhotoTip::highlightedModel() const {
    if (!list_)
        return 0;
    const int row = list_->selectedRow();
    const std::vector<PageRow>& rows = engine_.PageRows();
    // Rows count from 1, so row 3 reads rows[2]; anything outside the page gives 0, the value for
    // no model.
    if (row < 1 || row > static_cast<int>(rows.size()))
        return 0;
    const auto decoded =
        data::decodePosition(data::fileDef(data::FileId::Roster), rows[row - 1].POSITION);
    return decoded ? decoded->rowid : 0;
}

void ModelPhotoTip::showForHighlightedRow() {
    QTableView* table = list_ ? list_->table() : nullptr;
    // Checked when the timer ends, because the focus may have moved during the wait.
    if (!table || !tip_ || !table->hasFocus() || !table->isVisible())
        return;
    const int64_t model = highlightedModel();
    if (model == 0)
        return;
    data::FirstPhoto first;
    if (data::firstPhoto(engine_.file(), model, &first) != 0 || first.id == 0)
        return;
    // The bytes are not copied, so first must live until the image is decoded.
    const QImage image = QImage::fromData(QByteArray::fromRawData(
        first.thumbnail.data(), static_cast<qsizetype>(first.thumbnail.size())));
    if (image.isNull())
        return;
    // The picture must fit 168 by 124; one of 4000 by 3000 becomes about 165 by 124.
    tip_->setPixmap(
        QPixmap::fromImage(image.scaled(kTipWidth - 2 * kMargin, kTipHeight - 2 * kMargin,
                                        Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    tip_->setToolTip(first.count > 1 ? tr("First of %1 photos").arg(first.count) : QString());
    tip_->adjustSize();
    // Beside the row at the list's right edge, below it where there is room, else above: the
    // row itself stays readable.
    const int row = list_->selectedRow() - 1;
    const QRect rowRect = table->visualRect(table->model()->index(row, 0));
    const QWidget* viewport = table->viewport();
    const int x = viewport->width() - tip_->width() - kMargin;
    // For a row from 200 to 219 in a viewport 240 high, a tip of 130 would start at 223 and run
    // past the bottom, so it goes to 200 - 4 - 130 = 66.
    int y = rowRect.bottom() + kMargin;
    if (y + tip_->height() > viewport->height())
        y = std::max(0, rowRect.top() - kMargin - tip_->height());
    tip_->move(viewport->mapToGlobal(QPoint(std::max(0, x), y)));
    shownModel_ = model;
    tip_->show();
}

bool ModelPhotoTip::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::MouseButtonPress:
        case QEvent::FocusOut:
        case QEvent::Hide:
        case QEvent::Resize:
            hide();
            break;
        case QEvent::FocusIn:
            rowMayHaveChanged();
            break;
        default:
            break;
    }
    // The events are only observed; the list still handles them.
    return false;
}

}  // namespace velmora::browse
