// velmora-data: the program's data files from the command line.

#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "exit_status.h"

using namespace velmora::tool;

// The program name in argv[0] is skipped, so the parser sees just the user's own words. What the
// chosen run function returns becomes the exit status of the process.
int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    ParsedCommandLine parsed = parseCommandLine(words);
    if (!parsed.ok) {
        std::fprintf(stderr, "velmora-data: %s\nTry \"velmora-data --help\".\n",
                     parsed.error.c_str());
        return ExitRefused;
    }
    // A reference into `parsed`, which must therefore stay alive and unchanged until the command
    // has returned.
    const Invocation& inv = parsed.invocation;
    switch (inv.command) {
        case Command::Help:
            std::fputs(usageText().c_str(), stdout);
            return ExitOk;
        case Command::Dump:
            return runDump(inv);
        case Command::Find:
            return runFind(inv);
        case Command::Add:
            return runAdd(inv);
        case Command::Check:
            return runCheck(inv);
        case Command::RebuildKeys:
            return runRebuildKeys(inv);
        case Command::RemoveBlank:
            return runRemoveBlank(inv);
        case Command::Sample:
            return runSample(inv);
        case Command::Import:
            return runImport(inv);
        case Command::ExportCsv:
            return runExportCsv(inv);
        case Command::Photo:
            return runPhoto(inv);
        case Command::Copy:
            return runCopy(inv);
    }
    // Reached when the command matches no case above. The switch has no default label, so a
    // compiler that checks enum switches can point out a command that was added without a case.
    return ExitRefused;
}
