#pragma once
// The model form's Photos tab: the chosen photo large, the strip of all the model's photos in
// their order, and Add (the file chooser, several files at once), Paste, Remove, Move Left,
// Move Right and Set as First.  Image files dropped on the photo or the strip are added too;
// Enter or a double-click on a photo shows it in a viewer window of its own.  Everything is
// done on the form's ModelPhotos, which the form writes with the model on OK.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

#include "data/store.h"
#include "forms/model_photos.h"
#include "ui/photo_viewer.h"
#include "ui/window_builder.h"

class QListWidget;
class QPushButton;

namespace velmora::forms {

class PhotoPane;

class ModelPhotosTab : public QObject {
    Q_OBJECT

  public:
    // The builder's maker for the tab's own controls (the photo and the strip); null for others.
    static QWidget* makeControl(const ui::ControlDesign& control, QWidget* parent);

    // `roster` is the form's instance, whose current record is the model; `canEdit` says
    // whether the form takes input now (not while it waits for a lookup, say); `subject` names
    // the model in the viewer's title.
    ModelPhotosTab(const ui::DesignedWindow& built, data::DataFile& roster,
                   std::function<bool()> canEdit, std::function<QString()> subject);
    ~ModelPhotosTab() override;

    ModelPhotos& photos() { return photos_; }
    // The chosen photo, 0-based; -1 when the model has none.
    int current() const { return current_; }
    void setCurrent(int place);

    // Each adds what the intake accepts, tells the collector what it refuses and why, and
    // chooses the last photo added.  The number added.
    int addFiles(const QStringList& paths);
    int addImage(const QImage& image);
    void chooseFiles();
    void paste();
    void removeCurrent();
    void moveLeft();
    void moveRight();
    void setFirst();
    // The viewer, on the chosen photo; null when there is none.
    ui::PhotoViewer* openViewer();
    ui::PhotoViewer* viewer() const { return viewer_; }

    // Shows the list as it is now (after a load, a save, another station's version).
    void redisplay();

  private:
    bool editing() const { return kept_ && (!canEdit_ || canEdit_()); }
    void offerNone(const ui::DesignedWindow& built);
    void changed(int choose);
    void showButtons();
    void refuse(const QString& text);
    void tellNotes(int added);

    data::DataFile& roster_;
    std::function<bool()> canEdit_;
    std::function<QString()> subject_;
    ModelPhotos photos_;
    int current_ = -1;
    QPointer<PhotoPane> pane_;
    QPointer<QListWidget> strip_;
    QPointer<QPushButton> remove_;
    QPointer<QPushButton> left_;
    QPointer<QPushButton> right_;
    QPointer<QPushButton> first_;
    QPointer<ui::PhotoViewer> viewer_;
    // The thumbnails the strip shows, by where their bytes are: it is filled again only when
    // the list changed.
    std::vector<const char*> shown_;
    bool filling_ = false;
    bool kept_ = true;  // the roster keeps photos
};

}  // namespace velmora::forms
