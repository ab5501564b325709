/*
 * Hands status messages to the one registered port, held as a plain pointer that is never deleted
 * here; with none registered, both show functions drop the text.
 */
#include "runtime/status_text.h"

namespace velmora::runtime {

namespace {

StatusTextPort* installed = nullptr;

}  // namespace

void setStatusTextPort(StatusTextPort* port) {
    installed = port;
}

StatusTextPort* statusTextPort() {
    return installed;
}

void showStatusText(const QString& text, int zone) {
    if (installed) {
        installed->setStatusText(zone, text);
    }
}

void showWindowStatusText(const QWidget* window, const QString& text) {
    if (installed) {
        installed->setWindowStatusText(window, text);
    }
}

}  // namespace velmora::runtime
