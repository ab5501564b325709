#pragma once
// A window of its own showing one model's photos one at a time: the photo fitted to the
// window, or zoomed (+ and -, the wheel, 1 for its own size, 0 to fit again), stepped through
// with Left and Right (Page Up, Page Down, Home, End), copied with Ctrl+C (to paste into another
// model's photos, say), Escape to close.  The photos are read
// one at a time, as they are shown, through `load`:
//
//     auto* viewer = new PhotoViewer(count, [](int place) { return QImage(...); }, start,
//                                    QStringLiteral("Model 12"));
//     viewer->show();
//
// It deletes itself when closed.

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace velmora::ui {

class PhotoCanvas;

class PhotoViewer : public QWidget {
    Q_OBJECT

  public:
    using Loader = std::function<QImage(int place)>;

    PhotoViewer(int count, Loader load, int start, const QString& subject,
                QWidget* parent = nullptr);

    int current() const { return current_; }
    int count() const { return count_; }
    // 0 while the photo is fitted to the window; else pixels of the window per pixel of the
    // photo.
    double zoom() const;
    const QImage& image() const { return image_; }

    void showPhoto(int place);
    void next() { showPhoto(current_ + 1); }
    void previous() { showPhoto(current_ - 1); }
    void zoomIn();
    void zoomOut();
    void fit();
    void actualSize();
    // The photo shown onto the clipboard.
    void copy();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void placeOnScreen(const QWidget* over);
    void setZoom(double zoom);
    double shownScale() const;
    void showState();

    int count_;
    Loader load_;
    QString subject_;
    int current_ = -1;
    QImage image_;
    QScrollArea* scroll_ = nullptr;
    PhotoCanvas* canvas_ = nullptr;
    QLabel* caption_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* zoomIn_ = nullptr;
    QPushButton* zoomOut_ = nullptr;
    QPushButton* fit_ = nullptr;
};

}  // namespace velmora::ui
