#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace velmora::ui {

void centreOverFrame(QWidget* window) {
    QRect over;
    if (QWidget* parent = window->parentWidget()) {
        over = parent->window()->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        over = screen->availableGeometry();
    }
    if (over.isValid()) {
        QRect placed(QPoint(), window->size());
        placed.moveCenter(over.center());
        window->move(placed.topLeft());
    }
}

}  // namespace velmora::ui
