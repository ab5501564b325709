/*
 * Forks a child that opens the roster, takes its lock in a transaction and reports over one pipe,
 * then waits on a second pipe until the destructor releases it.
 */
#include "support/lock_holder.h"

#include <sys/wait.h>
#include <unistd.h>

#include "support/server_schema.h"

namespace velmora::test {

RosterLockHolder::RosterLockHolder(const std::string& dir) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        // The child needs a store of its own, because a database connection must not be carried
        // across a fork.
        std::unique_ptr<data::Store> own =
            dir.empty() ? storeLike(data::Store::instance()) : std::make_unique<data::Store>(dir);
        data::Store& other = *own;
        data::DataFile roster(data::FileId::Roster, other);
        if (roster.open() == data::FileNotFoundErr && roster.create() == data::NoError)
            roster.open();
        if (!roster.isOpen() || other.beginTransaction(1, {&roster}) != data::NoError)
            _exit(2);
        char c = 'L';
        (void)!write(ready[1], &c, 1);
        (void)!read(release_[0], &c, 1);
        other.rollback();
        _exit(0);
    }
    char c = 0;
    // Waits for the child's report, so a true locked() means the lock is already held.
    locked_ = read(ready[0], &c, 1) == 1 && c == 'L';
    close(ready[0]);
    close(ready[1]);
}

RosterLockHolder::~RosterLockHolder() {
    char c = 'R';
    (void)!write(release_[1], &c, 1);
    // Waits until the child has rolled back and ended, so the lock is gone when the destructor
    // returns.
    if (pid_ > 0)
        waitpid(pid_, nullptr, 0);
    close(release_[0]);
    close(release_[1]);
}

}  // namespace velmora::test
