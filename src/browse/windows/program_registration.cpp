// Part of the program itself (not of a library), so that the browses are known by name as soon
// as the application object exists, before the frame builds its menu.

#include <QCoreApplication>

#include "browse/windows/browse_window.h"

namespace {

void registerAtStart() {
    velmora::browse::registerBrowseProcedures();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerAtStart)
