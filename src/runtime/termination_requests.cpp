/*
 * Turns SIGTERM into a Qt signal through a non-blocking pipe. The handler writes a byte, the
 * notifier wakes the event loop, and readRequests empties the pipe and emits. The handler sees
 * only file-level state, so the write end is copied to requestPipe, which also marks that an
 * instance is active.
 */
#include "runtime/termination_requests.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace velmora::runtime {

namespace {

// Written by the handler, which may do nothing but async-signal-safe calls.
volatile sig_atomic_t requestPipe = -1;
struct sigaction previousAction {};

void onTerminate(int) {
    const int saved = errno;
    const char request = 1;
    // A full pipe holds requests enough already.
    (void)!::write(requestPipe, &request, 1);
    errno = saved;
}

}  // namespace

TerminationRequests::TerminationRequests(QObject* parent) : QObject(parent) {
    if (requestPipe >= 0 || ::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationRequests::readRequests);
    // Set before sigaction, so the handler finds a valid descriptor from its first call.
    requestPipe = pipe_[1];
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed_ = ::sigaction(SIGTERM, &action, &previousAction) == 0;
    if (!installed_) {
        requestPipe = -1;
    }
}

TerminationRequests::~TerminationRequests() {
    // The earlier handler comes back before the pipe is closed, so a later SIGTERM finds no closed
    // descriptor.
    if (installed_) {
        ::sigaction(SIGTERM, &previousAction, nullptr);
        requestPipe = -1;
    }
    delete notifier_;
    for (int fd : pipe_) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void TerminationRequests::readRequests() {
    char requests[64];
    bool any = false;
    // Several waiting bytes give one signal; the empty pipe returns -1, which ends the loop.
    while (::read(pipe_[0], requests, sizeof requests) > 0) {
        any = true;
    }
    if (any) {
        emit requested();
    }
}

}  // namespace velmora::runtime
