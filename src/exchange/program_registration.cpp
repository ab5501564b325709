// Part of the program itself (not of a library), so that the export and backup windows are
// known by name as soon as the application object exists, before the frame builds its menu.

#include <QCoreApplication>

#include "exchange/exchange_procedures.h"

namespace {

void registerAtStart() {
    velmora::exchange::registerExchangeProcedures();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(registerAtStart)
