/*
 * Shows one page and turns left clicks, keys and a screen reader's press into the one clicked()
 * signal. setPage only notes which page is wanted; the next paint asks ReportPages for the picture
 * and keeps it for later paints. letGo drops it when the page changes, the view is hidden or the
 * view is destroyed.
 */
#include "reports/preview/page_image_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "reports/preview/page_pictures.h"

namespace velmora::reports::preview {

namespace {

// Shared by all views: paintEvent adds one when it gains a picture and letGo takes one off, so a
// picture dropped any other way would leave the count wrong.
int heldPictures = 0;

// Screen readers call a page image a graphic named by its page, which can be pressed.
class PageImageAccessible : public QAccessibleWidget {
  public:
    explicit PageImageAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Graphic) {
        addControllingSignal(QStringLiteral("clicked()"));
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            emit static_cast<PageImageView*>(widget())->clicked();
        }
    }
};

QAccessibleInterface* pageImageAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String(PageImageView::staticMetaObject.className()) && object &&
        object->isWidgetType()) {
        return new PageImageAccessible(static_cast<QWidget*>(object));
    }
    // Null tells Qt that this factory does not handle the object, so that other widgets keep their
    // own interfaces.
    return nullptr;
}

}  // namespace

PageImageView::PageImageView(QWidget* parent) : QWidget(parent) {
    // The static's initialiser runs once, with the first view, however many views follow.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(pageImageAccessible);
        return true;
    }();
    (void)factoryInstalled;
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

PageImageView::~PageImageView() {
    letGo();
}

int PageImageView::picturesHeld() {
    return heldPictures;
}

void PageImageView::setPage(int page, ReportPages* pages) {
    // The pages are compared as well as the number, since page 3 of another report is another
    // picture. Setting the same page again keeps the picture and does not retry an unreadable one.
    const bool same = page == page_ && pages == pages_;
    page_ = page;
    setAccessibleName(QStringLiteral("Page %1").arg(page));
    if (same) {
        return;
    }
    letGo();
    pages_ = pages;
    unreadable_ = false;
    update();
}

void PageImageView::letGo() {
    // Often called with nothing held, as when a hidden view is destroyed, so the count falls only
    // for a picture really dropped.
    if (picture_) {
        picture_.reset();
        --heldPictures;
    }
}

void PageImageView::paintEvent(QPaintEvent* event) {
    (void)event;
    if (!picture_ && !unreadable_ && pages_) {
        picture_ = pages_->draw(page_);
        // A picture without a sheet has no size to scale from and counts as a failed page.
        if (picture_ && sheetOf(*picture_).isEmpty()) {
            picture_.reset();
        }
        if (picture_) {
            ++heldPictures;
        } else {
            // A page that cannot be had shows as a blank sheet, and is not asked for again on
            // every paint.
            unreadable_ = true;
        }
    }
    QPainter painter(this);
    if (picture_) {
        drawPageImage(painter, *picture_, QRectF(rect()));
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its line, so moving in by 1 keeps the focus frame whole
        // inside the widget.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void PageImageView::hideEvent(QHideEvent* event) {
    letGo();
    // A page that failed gets another try when the view is next shown.
    unreadable_ = false;
    QWidget::hideEvent(event);
}

void PageImageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit clicked();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PageImageView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            event->accept();
            emit clicked();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

}  // namespace velmora::reports::preview
