/*
 * Runs the photos tab of the model form: it takes in pictures from files, drops and the clipboard,
 * lets the user order and remove them, and shows them in a strip and a larger pane. The list
 * photos_ and the chosen place current_ are the state; the widgets only mirror them. An action
 * changes photos_ first, then calls changed(), which sets current_ and has redisplay() bring
 * strip, pane and buttons into line. A click in the strip comes back through a signal and sets
 * current_ in turn. makeControl() has to supply the pane and the strip before the constructor
 * runs, since the constructor looks them up in the built window.
 */
#include "forms/windows/model_photos_tab.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>

#include "data/message_boxes.h"
#include "data/store_photos.h"
#include "forms/windows/model_form_design.h"
#include "runtime/status_text.h"
#include "ui/photo_intake.h"
#include "ui/photo_viewer.h"

namespace velmora::forms {

namespace {

QImage imageOf(const std::string& bytes) {
    return ui::photoImage(bytes);
}

// Links to places other than local files are left out, so a mixed drop yields just its local files
// and a web link alone yields an empty list. Null data also gives an empty list.
QStringList localFiles(const QMimeData* mime) {
    QStringList files;
    if (!mime)
        return files;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

// Both the photo and the strip take image files dropped from the file manager.
class DropTarget : public QObject {
  public:
    // The widget becomes the parent, so the filter is deleted along with it and nobody has to keep
    // the pointer.
    DropTarget(QWidget* widget, std::function<void(const QStringList&)> dropped)
        : QObject(widget), dropped_(std::move(dropped)) {
        widget->setAcceptDrops(true);
        widget->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // A drag-enter event is a kind of drag-move event in Qt, so this one cast fits both.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (localFiles(drag->mimeData()).isEmpty())
                return false;
            drag->acceptProposedAction();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = localFiles(drop->mimeData());
            if (files.isEmpty())
                return false;
            drop->acceptProposedAction();
            dropped_(files);
            return true;
        }
        // False hands the event on to the widget; true, above, keeps the widget from handling the
        // same drop a second time.
        return false;
    }

  private:
    std::function<void(const QStringList&)> dropped_;
};

// An id of 0 marks a photo added in this form, which carries its own data in added; one with an id
// is described by info.
const std::string& noteOf(const ModelPhotos::Photo& photo) {
    return photo.id == 0 ? photo.added.note : photo.info.note;
}

constexpr int kStripIconWidth = 64;
constexpr int kStripIconHeight = 48;

}  // namespace

// The chosen photo, drawn to fit; Enter or a double-click opens it in the viewer.
class PhotoPane : public QWidget {
  public:
    explicit PhotoPane(QWidget* parent) : QWidget(parent) {
        setFocusPolicy(Qt::StrongFocus);
        // Qt does not clear the background of a widget with this attribute, so paintEvent() must
        // cover the whole area itself, which its first fillRect() does.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // The text is drawn only while the image is null.
    void setPhoto(QImage image, QString empty) {
        image_ = std::move(image);
        empty_ = std::move(empty);
        update();
    }
    std::function<void()> opened;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().base());
        painter.setPen(hasFocus() ? palette().highlight().color() : palette().mid().color());
        // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so
        // without the -1 its right and lower sides would fall outside the pane.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        const QRect inside = rect().adjusted(3, 3, -3, -3);
        if (image_.isNull()) {
            painter.setPen(palette().text().color());
            painter.drawText(inside, Qt::AlignCenter | Qt::TextWordWrap, empty_);
            return;
        }
        // The image grows or shrinks until it touches two sides: 160 by 120 in a space of 200 by
        // 90 becomes 120 by 90 and is then centred, with 40 free on the left and right.
        QSize shown = image_.size().scaled(inside.size(), Qt::KeepAspectRatio);
        QRect placed(QPoint(), shown);
        placed.moveCenter(inside.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(placed, image_);
    }
    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (opened)
            opened();
    }
    // Enter is used up here only when there is a photo to open. Otherwise the key goes to the base
    // class, which passes it on to the parent, where a dialog may press its default button.
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && opened &&
            !image_.isNull()) {
            opened();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    // The border colour depends on the focus, so gaining or losing it needs a repaint.
    void focusInEvent(QFocusEvent* event) override {
        update();
        QWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        update();
        QWidget::focusOutEvent(event);
    }

  private:
    QImage image_;
    QString empty_;
};

// Supplies the two controls that need a special widget or setup, and answers null for any other
// name.
QWidget* ModelPhotosTab::makeControl(const ui::ControlDesign& control, QWidget* parent) {
    // As a string_view the name is compared by its text; two plain char pointers would be compared
    // by address.
    const std::string_view name = control.name;
    if (name == kCurrentPhoto)
        return new PhotoPane(parent);
    if (name == kPhotoStrip) {
        auto* strip = new QListWidget(parent);
        strip->setViewMode(QListView::IconMode);
        strip->setFlow(QListView::LeftToRight);
        strip->setWrapping(false);
        strip->setMovement(QListView::Static);
        strip->setIconSize(QSize(kStripIconWidth, kStripIconHeight));
        strip->setSpacing(2);
        // This turns off the list's own dragging. The constructor's DropTarget later turns drops
        // on again for the viewport, for image files only.
        strip->setDragDropMode(QAbstractItemView::NoDragDrop);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setSelectionMode(QAbstractItemView::SingleSelection);
        return strip;
    }
    return nullptr;
}

ModelPhotosTab::ModelPhotosTab(const ui::DesignedWindow& built, data::DataFile& roster,
                               std::function<bool()> canEdit, std::function<QString()> subject)
    : QObject(nullptr),
      roster_(roster),
      canEdit_(std::move(canEdit)),
      subject_(std::move(subject)) {
    // The cast is unchecked and holds only because makeControl() creates a PhotoPane under this
    // name.
    pane_ = static_cast<PhotoPane*>(built.control(kCurrentPhoto));
    strip_ = built.require<QListWidget>(kPhotoStrip);
    // This callback and the drop callback below hold a bare this and are not cut off automatically
    // as the signal connections are, so the tab object must live as long as the pane and strip can
    // receive events.
    pane_->opened = [this] { openViewer(); };
    const auto drop = [this](const QStringList& files) {
        if (editing())
            addFiles(files);
    };
    new DropTarget(pane_, drop);
    // In a scrolling widget the drop events arrive at the viewport, not at the list itself.
    new DropTarget(strip_->viewport(), drop);
    connect(strip_, &QListWidget::currentRowChanged, this, [this](int row) {
        // redisplay() also changes the row while it refills the strip. Without this test those
        // signals would overwrite current_ and start redisplay() again from within itself.
        if (filling_ || row < 0)
            return;
        current_ = row;
        redisplay();
    });
    connect(strip_, &QListWidget::itemActivated, this, [this] { openViewer(); });

    // Ties a button to a method that runs only if editing() allows it at the moment of the click.
    // The inner lambda copies act, because it outlives the constructor.
    const auto bind = [&](const char* name, void (ModelPhotosTab::*act)()) {
        auto* button = built.require<QPushButton>(name);
        // In a dialog an auto-default button takes over Enter once it has the focus; switching
        // that off leaves Enter to the form's own default.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, act] {
            if (editing())
                (this->*act)();
        });
        return button;
    };
    bind(kAddPhotos, &ModelPhotosTab::chooseFiles);
    bind(kPastePhoto, &ModelPhotosTab::paste);
    remove_ = bind(kRemovePhoto, &ModelPhotosTab::removeCurrent);
    left_ = bind(kMovePhotoLeft, &ModelPhotosTab::moveLeft);
    right_ = bind(kMovePhotoRight, &ModelPhotosTab::moveRight);
    first_ = bind(kSetPhotoFirst, &ModelPhotosTab::setFirst);
    // This comes before redisplay(), which picks the pane's text by kept_.
    if (!data::keepsPhotos(roster_))
        offerNone(built);
    redisplay();
}

namespace {

// Only a roster on a server whose schema was made before photos, opened by a role that may not
// add the photo table, keeps none.
const char kNotKept[] =
    "This roster on a database server keeps no photos until the owner of its schema opens it.";

}  // namespace

// The tab stays for the form's shape but offers nothing and says why, on its page and its tab.
void ModelPhotosTab::offerNone(const ui::DesignedWindow& built) {
    kept_ = false;
    QWidget* page = built.control(kPhotosTab);
    if (!page)
        return;
    // The search also finds nested widgets. The pane, which shows the explanation, is passed over.
    for (QWidget* control : page->findChildren<QWidget*>())
        if (control != pane_)
            control->setEnabled(false);
    // A tab widget keeps its pages in an inner stack, so the page's direct parent is not the
    // QTabWidget and the loop climbs until it meets one.
    for (QWidget* up = page->parentWidget(); up; up = up->parentWidget()) {
        if (auto* sheet = qobject_cast<QTabWidget*>(up)) {
            const int index = sheet->indexOf(page);
            sheet->setTabToolTip(index, tr(kNotKept));
            sheet->setTabEnabled(index, false);
            break;
        }
    }
}

ModelPhotosTab::~ModelPhotosTab() = default;

// Places count from 0; one outside the list is ignored and the choice stays as it was.
void ModelPhotosTab::setCurrent(int place) {
    if (place < 0 || place >= photos_.count())
        return;
    current_ = place;
    redisplay();
}

void ModelPhotosTab::refuse(const QString& text) {
    data::MessageBox box;
    box.caption = "Photo Not Added";
    box.icon = data::MessageIcon::Exclamation;
    box.text = text.toStdString();
    data::messageBoxes().show(box);
}

// A refused file gets its own message and the rest are still tried. The last photo added becomes
// the chosen one; if none was taken, the choice stays. The method does not ask editing(), so
// callers do that first.
int ModelPhotosTab::addFiles(const QStringList& paths) {
    int added = 0;
    for (const QString& path : paths) {
        ui::PhotoIntake intake = ui::takePhotoFile(path);
        if (!intake.taken()) {
            refuse(intake.refusal);
            continue;
        }
        photos_.add(std::move(intake.photo));
        ++added;
    }
    if (added > 0)
        changed(photos_.count() - 1);
    tellNotes(added);
    return added;
}

// What the intake changed of the photos just added (scaled down, say) is said where the form
// says what it does.
void ModelPhotosTab::tellNotes(int added) {
    QStringList notes;
    // Looks at the last places only, relying on add() to append. With 3 photos before and 2 added,
    // it visits places 3 and 4, which the user reads as Photo 4 and Photo 5.
    for (int place = photos_.count() - added; place < photos_.count(); ++place) {
        const std::string& note = noteOf(photos_.photos()[static_cast<size_t>(place)]);
        if (!note.empty())
            notes << tr("Photo %1: %2").arg(place + 1).arg(QString::fromStdString(note));
    }
    if (!notes.isEmpty())
        runtime::showStatusText(notes.join(QStringLiteral("  ")));
}

int ModelPhotosTab::addImage(const QImage& image) {
    ui::PhotoIntake intake = ui::takePhotoImage(image);
    if (!intake.taken()) {
        refuse(intake.refusal);
        return 0;
    }
    photos_.add(std::move(intake.photo));
    changed(photos_.count() - 1);
    tellNotes(1);
    return 1;
}

// A cancelled dialog gives an empty list, and addFiles() then changes nothing.
void ModelPhotosTab::chooseFiles() {
    const QStringList files = QFileDialog::getOpenFileNames(
        strip_ ? strip_->window() : nullptr, tr("Add Photos"), QString(),
        tr("Images (*.jpg *.jpeg *.png *.webp *.heic *.heif);;All files (*)"));
    addFiles(files);
}

void ModelPhotosTab::paste() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // Files are tried before the picture, so a copied image file goes through the file intake and
    // not through whatever image the clipboard offers beside it.
    if (const QStringList files = localFiles(mime); !files.isEmpty()) {
        addFiles(files);
        return;
    }
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull()) {
        refuse(
            tr("The clipboard holds no picture.  Copy a photo in another program, or "
               "copy image files in the file manager, then paste again."));
        return;
    }
    addImage(image);
}

void ModelPhotosTab::removeCurrent() {
    if (photos_.remove(current_))
        changed(std::min(current_, photos_.count() - 1));
}

void ModelPhotosTab::moveLeft() {
    // The choice follows the photo to its new place, so repeated clicks keep moving the same one.
    if (photos_.moveLeft(current_))
        changed(current_ - 1);
}

void ModelPhotosTab::moveRight() {
    if (photos_.moveRight(current_))
        changed(current_ + 1);
}

void ModelPhotosTab::setFirst() {
    if (photos_.setFirst(current_))
        changed(0);
}

// To be called after photos_ has been altered, with the place to choose in the new order.
void ModelPhotosTab::changed(int choose) {
    current_ = choose;
    redisplay();
}

ui::PhotoViewer* ModelPhotosTab::openViewer() {
    if (current_ < 0 || current_ >= photos_.count())
        return nullptr;
    if (viewer_)
        viewer_->close();
    // The viewer keeps what it shows: the list may change while it is open.
    struct Source {
        int64_t id;
        std::string bytes;
    };
    // Added photos have their bytes copied, since they cannot be read back by id; for the others
    // the id is enough and the picture is read when the viewer asks for it.
    std::vector<Source> sources;
    for (const ModelPhotos::Photo& photo : photos_.photos())
        sources.push_back({photo.id, photo.id == 0 ? photo.added.bytes : std::string()});
    // The loader captures the data file and not this object, so it does not depend on the tab; the
    // data file must stay in place while the viewer can still load.
    data::DataFile* roster = &roster_;
    auto load = [roster, sources = std::move(sources)](int place) {
        const Source& source = sources.at(static_cast<size_t>(place));
        if (source.id == 0)
            return imageOf(source.bytes);
        std::string bytes;
        // A failed read gives a null image.
        return data::readPhoto(*roster, source.id, &bytes) == 0 ? imageOf(bytes) : QImage();
    };
    viewer_ =
        new ui::PhotoViewer(photos_.count(), std::move(load), current_,
                            subject_ ? subject_() : QString(), strip_ ? strip_->window() : nullptr);
    viewer_->show();
    viewer_->activateWindow();
    return viewer_;
}

void ModelPhotosTab::redisplay() {
    if (!strip_ || !pane_)
        return;
    const std::vector<ModelPhotos::Photo>& photos = photos_.photos();
    std::vector<const char*> now;
    // The addresses of the thumbnail data serve as a fingerprint of which photos are shown and in
    // what order. They are only compared, never read through, so it does not matter if shown_
    // holds old ones.
    for (const ModelPhotos::Photo& photo : photos) now.push_back(photo.thumbnail.data());
    // Keeps current_ valid: -1 for an empty list, otherwise a real place. With 3 photos, a value
    // of 4 or -1 becomes 0.
    if (current_ >= static_cast<int>(photos.size()) || (current_ < 0 && !photos.empty()))
        current_ = photos.empty() ? -1 : 0;
    filling_ = true;
    // Choosing another photo leaves the list as it is, so the thumbnails are not decoded again and
    // the strip is not emptied.
    if (now != shown_) {
        strip_->clear();
        for (size_t i = 0; i < photos.size(); ++i) {
            // The chosen photo is marked by its number below it; its picture is not dimmed.
            const QPixmap thumbnail = QPixmap::fromImage(imageOf(photos[i].thumbnail));
            QIcon icon(thumbnail);
            icon.addPixmap(thumbnail, QIcon::Selected);
            auto* item = new QListWidgetItem(icon, QString::number(i + 1), strip_);
            const QString note = QString::fromStdString(noteOf(photos[i]));
            item->setToolTip(note.isEmpty() ? tr("Photo %1").arg(i + 1)
                                            : tr("Photo %1: %2").arg(i + 1).arg(note));
            item->setData(Qt::AccessibleTextRole,
                          tr("Photo %1 of %2").arg(i + 1).arg(photos.size()));
        }
        shown_ = std::move(now);
    }
    if (strip_->currentRow() != current_)
        strip_->setCurrentRow(current_);
    // Must stay after setCurrentRow(), whose signal would otherwise be taken for the user's
    // choice.
    filling_ = false;
    // The pane draws the thumbnail, not the full picture; that is loaded only by the viewer.
    pane_->setPhoto(
        current_ >= 0 ? imageOf(photos[static_cast<size_t>(current_)].thumbnail) : QImage(),
        kept_ ? tr("No photos yet.\n\nAdd Photos, Paste Photo, or drop image files here.")
              : tr(kNotKept));
    pane_->setAccessibleDescription(current_ >= 0
                                        ? tr("Photo %1 of %2").arg(current_ + 1).arg(photos.size())
                                        : tr("No photos"));
    showButtons();
}

// With 3 photos and place 0 chosen, Remove and Move Right are on and the other two off; at place
// 2, Move Right goes off because 2 + 1 is not below 3. With -1 all four are off.
void ModelPhotosTab::showButtons() {
    const int count = photos_.count();
    remove_->setEnabled(current_ >= 0);
    left_->setEnabled(current_ > 0);
    right_->setEnabled(current_ >= 0 && current_ + 1 < count);
    first_->setEnabled(current_ > 0);
}

}  // namespace velmora::forms
