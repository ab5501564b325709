#include "data/program_identity.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <sstream>

#include "data/presence_lock.h"

namespace velmora::data {
namespace {

std::string hostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The boot and the start of process `pid` in clock ticks since then; empty when it is not
// running (or the system does not tell).  A process killed and not yet reaped by its parent
// runs no more.
std::string processToken(int64_t pid) {
    const std::string stat = firstLine("/proc/" + std::to_string(pid) + "/stat");
    // The command name in parentheses may hold blanks: the fields are counted after it.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // Fields 3 (state) to 22 (start time).
    for (int n = 3; n <= 22 && fields >> field; ++n) {
        if (n == 3 && (field == "Z" || field == "X"))
            return {};
        if (n == 22)
            return firstLine("/proc/sys/kernel/random/boot_id") + "/" + field;
    }
    return {};
}

bool processRunning(int64_t pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

}  // namespace

ProgramIdentity thisProgram(int presenceSlot) {
    const int64_t pid = ::getpid();
    return {hostName(), pid, processToken(pid), presenceSlot};
}

bool programEnded(const ProgramIdentity& program, const std::string& directory, int ownSlot) {
    // A slot this program holds now was given up by whoever held it before.
    const bool slotFree = program.slot >= 0 && (program.slot == ownSlot ||
                                                !PresenceLock::slotTaken(directory, program.slot));
    if (program.host.empty() || program.host != hostName())
        return slotFree;
    // Without a token of its own the number alone must tell; with one, a process that has
    // ended (or is another by now) has none or another.
    const bool gone = !processRunning(program.pid) ||
                      (!program.token.empty() && processToken(program.pid) != program.token);
    // Its slot too, where it had one: another computer may go by the same name.
    return gone && (program.slot < 0 || slotFree);
}

std::string describe(const ProgramIdentity& program) {
    return (program.host.empty() ? std::string("a computer") : program.host) + ", process " +
           std::to_string(program.pid);
}

}  // namespace velmora::data
