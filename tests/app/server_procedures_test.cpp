// The program on a roster on a database server offers what it offers on a folder, the backup
// and restore included (through a copy of the roster in a folder).

#include <gtest/gtest.h>

#include "app/program.h"
#include "data/store.h"
#include "runtime/procedure_names.h"
#include "runtime/procedure_registry.h"

namespace velmora::app {
namespace {

TEST(ProgramOnServer, TheBackupAndTheRestAreOffered) {
    data::Store::setServer({"host=/nonexistent port=5432", "velmora"});
    registerAllProcedures();
    const runtime::ProcedureRegistry& registry = runtime::ProcedureRegistry::instance();
    EXPECT_TRUE(registry.contains(QLatin1String(runtime::names::warning)));
    EXPECT_TRUE(registry.contains(QLatin1String(runtime::names::WindowExportFile)));
}

}  // namespace
}  // namespace velmora::app
