/*
 * Finds a sample roster by its size, or has the velmora-data program beside this executable make
 * it, with the presence of ROSTER.vdb deciding whether one is already there.
 */
#include "bench_data.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace velmora::bench {
namespace fs = std::filesystem;

namespace {

fs::path programDir() {
    char buf[4096];
    // readlink writes no terminating zero, so one byte of the buffer is held back for it. When the
    // link cannot be read, the current directory stands in.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return fs::current_path();
    buf[n] = 0;
    return fs::path(buf).parent_path();
}

}  // namespace

std::string sampleRoster(long models) {
    const char* base = std::getenv("VELMORA_BENCH_DATA");
    fs::path root = base ? fs::path(base) : programDir() / "bench-data";
    fs::path dir = root / ("roster-" + std::to_string(models));
    if (fs::exists(dir / "ROSTER.vdb"))
        return dir.string();
    fs::create_directories(dir);
    std::string command = (programDir() / "velmora-data").string() + " --dir '" + dir.string() +
                          "' sample --models " + std::to_string(models) + " --seed 1 >/dev/null";
    std::fprintf(stderr, "making a sample roster of %ld models in %s\n", models, dir.c_str());
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "velmora-data sample failed\n");
        std::exit(1);
    }
    return dir.string();
}

}  // namespace velmora::bench
