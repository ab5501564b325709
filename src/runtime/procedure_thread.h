#pragma once
// Procedure threads.  Every window of the program runs on the GUI thread, but the program is
// organised as if each procedure started from the frame ran on a thread of its own: a
// ProcedureThread is that thread's context, holding what each thread has for itself (the call
// protocol words, the per-thread data files, and any other per-thread item a layer keeps
// through local<T>()).  A procedure called by another runs on its caller's thread.
//
// Only one procedure runs program code at a time.  Which thread that is, is the "baton":
// whenever an event reaches a window, timer or object of a procedure, the baton passes to that
// procedure's thread for the time the event is handled, so that code asking for "this
// thread's" words or files (ProcedureThread::current()) gets the right ones.
//
//     ProcedureThread& self = ProcedureThread::current();
//     self.CallRequest = RequestChange;
//     data::FileSlot& user = data::slotFor(data::FileId::Rruser, self.files());
//     auto& keys = self.local<forms::OldKeyValues>();   // made on first use, per thread

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "data/file_opening.h"

namespace velmora::runtime {

class Procedure;

class ProcedureThread {
  public:
    ProcedureThread(const ProcedureThread&) = delete;
    ProcedureThread& operator=(const ProcedureThread&) = delete;
    ~ProcedureThread();

    // The call protocol words of this thread; all 0 when the thread starts.
    int32_t CallRequest = 0;
    int32_t CallResponse = 0;
    int32_t NavigationRequest = 0;

    // 1 for the program's first thread (the frame's); started threads count on from 2 and a
    // number is never given out twice, so a number remembered for a thread that has ended
    // finds nothing rather than some later thread.
    int number() const { return number_; }
    bool isFirst() const { return number_ == kFirstThreadNumber; }

    // The per-thread data file instances (RRUSER), made on first use.
    data::ThreadFiles& files();

    // A per-thread item of any default-constructible type, made on first use and dropped with
    // the thread.
    template <typename T>
    T& local() {
        std::shared_ptr<void>& slot = locals_[std::type_index(typeid(T))];
        if (!slot) {
            slot = std::make_shared<T>();
        }
        return *static_cast<T*>(slot.get());
    }

    // The procedures running on the thread: the one it was started with first, then each one
    // called by the one before it.  The last one is the procedure the user works with now.
    const std::vector<Procedure*>& procedures() const { return procedures_; }
    Procedure* front() const { return procedures_.empty() ? nullptr : procedures_.back(); }

    // The program's first thread, and the thread that holds the baton now (the first thread
    // when no procedure event is being handled).
    static ProcedureThread& first();
    static ProcedureThread& current();

    static constexpr int kFirstThreadNumber = 1;

  private:
    friend class ProcedureThreads;
    friend class Procedure;

    explicit ProcedureThread(int number);
    void push(Procedure* procedure) { procedures_.push_back(procedure); }
    void remove(Procedure* procedure);

    int number_;
    std::optional<data::ThreadFiles> files_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> locals_;
    std::vector<Procedure*> procedures_;
};

// All procedure threads of the program.
class ProcedureThreads : public QObject {
    Q_OBJECT

  public:
    // At most this many started threads exist at a time (the first thread is not one of them).
    static constexpr int kMaxStarted = 63;

    static ProcedureThreads& instance();

    // A new thread for a procedure; nullptr when kMaxStarted threads exist already.
    ProcedureThread* start();
    // The started thread with this number, or the first thread; nullptr when it has ended.
    ProcedureThread* find(int number) const;
    // Started threads that have not ended, oldest first.
    std::vector<ProcedureThread*> started() const;
    int startedCount() const { return static_cast<int>(started_.size()); }

    ProcedureThread& first();
    ProcedureThread& current() const { return *current_; }

  signals:
    void threadEnded(int number);
    // The last started thread has ended.
    void allEnded();

  private:
    friend class Procedure;
    friend class ScopedBaton;

    ProcedureThreads();
    // Ends a started thread whose last procedure has returned.
    void end(ProcedureThread* thread);
    void setCurrent(ProcedureThread* thread) { current_ = thread ? thread : &first(); }

    std::unique_ptr<ProcedureThread> first_;
    std::vector<std::unique_ptr<ProcedureThread>> started_;
    ProcedureThread* current_ = nullptr;
    int lastNumber_ = ProcedureThread::kFirstThreadNumber;
};

// Hands the baton to `thread` for the lifetime of the object and back to whoever held it
// before (the first thread if that one has ended meanwhile).
class ScopedBaton {
  public:
    explicit ScopedBaton(ProcedureThread& thread);
    ~ScopedBaton();
    ScopedBaton(const ScopedBaton&) = delete;
    ScopedBaton& operator=(const ScopedBaton&) = delete;

  private:
    int previous_;
};

}  // namespace velmora::runtime
