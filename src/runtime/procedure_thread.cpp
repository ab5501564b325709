/*
 * Holds one first thread, which is never ended, and a list of started ones, each owned here until
 * end() deletes it. No operating-system thread is created here: a thread is an object with a
 * number, its procedures and file instances made on first use. One thread is current at a time; a
 * ScopedBaton makes another current for a scope, then hands back to the previous one.
 */
#include "runtime/procedure_thread.h"

#include <algorithm>

namespace velmora::runtime {

ProcedureThread::ProcedureThread(int number) : number_(number) {}

ProcedureThread::~ProcedureThread() = default;

data::ThreadFiles& ProcedureThread::files() {
    if (!files_) {
        files_.emplace();
    }
    return *files_;
}

void ProcedureThread::remove(Procedure* procedure) {
    procedures_.erase(std::remove(procedures_.begin(), procedures_.end(), procedure),
                      procedures_.end());
}

ProcedureThread& ProcedureThread::first() {
    return ProcedureThreads::instance().first();
}

ProcedureThread& ProcedureThread::current() {
    return ProcedureThreads::instance().current();
}

ProcedureThreads::ProcedureThreads()
    : first_(new ProcedureThread(ProcedureThread::kFirstThreadNumber)), current_(first_.get()) {}

ProcedureThreads& ProcedureThreads::instance() {
    // Never destroyed: procedures still ending while the program shuts down may ask for it.
    static ProcedureThreads* threads = new ProcedureThreads;
    return *threads;
}

ProcedureThread& ProcedureThreads::first() {
    return *first_;
}

ProcedureThread* ProcedureThreads::start() {
    if (startedCount() >= kMaxStarted) {
        return nullptr;
    }
    // Numbers count upwards and are not given out again, so the number of an ended thread finds
    // nothing.
    started_.emplace_back(new ProcedureThread(++lastNumber_));
    return started_.back().get();
}

ProcedureThread* ProcedureThreads::find(int number) const {
    if (number == ProcedureThread::kFirstThreadNumber) {
        return first_.get();
    }
    for (const auto& thread : started_) {
        if (thread->number() == number) {
            return thread.get();
        }
    }
    return nullptr;
}

std::vector<ProcedureThread*> ProcedureThreads::started() const {
    std::vector<ProcedureThread*> threads;
    threads.reserve(started_.size());
    for (const auto& thread : started_) {
        threads.push_back(thread.get());
    }
    return threads;
}

void ProcedureThreads::end(ProcedureThread* thread) {
    if (!thread || thread->isFirst()) {
        return;
    }
    const auto it = std::find_if(started_.begin(), started_.end(),
                                 [thread](const auto& owned) { return owned.get() == thread; });
    if (it == started_.end()) {
        return;
    }
    const int number = thread->number();
    // The current thread must change before erase() deletes the object, or current_ would dangle;
    // the number is copied above for the same reason.
    if (current_ == thread) {
        current_ = first_.get();
    }
    started_.erase(it);
    emit threadEnded(number);
    if (started_.empty()) {
        emit allEnded();
    }
}

ScopedBaton::ScopedBaton(ProcedureThread& thread)
    : previous_(ProcedureThreads::instance().current().number()) {
    ProcedureThreads::instance().setCurrent(&thread);
}

ScopedBaton::~ScopedBaton() {
    ProcedureThreads& threads = ProcedureThreads::instance();
    // Looked up by number, because the previous thread may have been ended inside the scope;
    // find() then gives null rather than a dangling pointer.
    threads.setCurrent(threads.find(previous_));
}

}  // namespace velmora::runtime
