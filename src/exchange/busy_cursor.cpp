/*
 * Keeps the wait cursor up for the object's lifetime and takes the place of the current message
 * boxes, so that each box can lift the cursor before the remembered boxes show it.
 */
#include "exchange/busy_cursor.h"

#include <QApplication>

namespace velmora::exchange {

BusyCursor::BusyCursor() : boxes_(data::messageBoxes()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    data::setMessageBoxes(this);
}

BusyCursor::~BusyCursor() {
    data::setMessageBoxes(&boxes_);
    QApplication::restoreOverrideCursor();
}

int BusyCursor::show(const data::MessageBox& box) {
    QApplication::restoreOverrideCursor();
    const int answer = boxes_.show(box);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return answer;
}

void BusyCursor::halt(std::string_view text) {
    QApplication::restoreOverrideCursor();
    boxes_.halt(text);
}

}  // namespace velmora::exchange
