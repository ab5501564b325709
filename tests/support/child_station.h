#pragma once
// Another station on the same files: a child process of the test.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace velmora::test {

// Runs `body` in a child process and gives its exit code (-1 when it did not exit).
inline int inChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace velmora::test
