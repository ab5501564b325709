#pragma once
// The commands of velmora-data.  Each checks the request completely before it opens or writes
// anything, and returns the process's exit status.

#include "command_line.h"

namespace velmora::tool {

int runDump(const Invocation& invocation);
int runFind(const Invocation& invocation);
int runAdd(const Invocation& invocation);
int runCheck(const Invocation& invocation);
int runRebuildKeys(const Invocation& invocation);
int runRemoveBlank(const Invocation& invocation);
int runSample(const Invocation& invocation);
int runImport(const Invocation& invocation);
int runExportCsv(const Invocation& invocation);
int runPhoto(const Invocation& invocation);
int runCopy(const Invocation& invocation);

}  // namespace velmora::tool
