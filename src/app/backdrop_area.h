#pragma once
// The frame's client area: a multiple-document area with a picture as its background, scaled
// to fill the area without distortion (what does not fit is cut off evenly at both sides).

#include <QMdiArea>
#include <QPixmap>
#include <QString>

namespace velmora::app {

class BackdropArea : public QMdiArea {
    Q_OBJECT

  public:
    explicit BackdropArea(QString picture, QWidget* parent = nullptr);

    const QString& pictureName() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString picture_;
    QPixmap cache_;  // the picture at the area's size, rendered once per size
};

}  // namespace velmora::app
