#pragma once
// Makes the export window and the backup window known by name, which enables their menu items
// ("&Export Roster", "Export Roster to CSV", "&Backup/Restore", "&Import Models").  Call once at
// program start.

namespace velmora::exchange {

void registerExchangeProcedures();

}  // namespace velmora::exchange
