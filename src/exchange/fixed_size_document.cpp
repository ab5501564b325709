#include "exchange/fixed_size_document.h"

#include <QMdiSubWindow>

namespace velmora::exchange {

void keepFixedSizeInTheFrame(QWidget* window) {
    if (auto* document = qobject_cast<QMdiSubWindow*>(window)) {
        document->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    }
}

}  // namespace velmora::exchange
