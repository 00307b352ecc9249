// The worker threads that decode pictures and make thumbnails.
//
// Every place that decodes a picture or makes a thumbnail away from the
// window's thread hands its work to one owner, so that the memory of
// picture work is bounded whatever the machine: a few threads, and a
// budget, a share of the machine's memory, from which each decode
// reserves, before it decodes, the memory its decoder will hold as the
// picture's header tells it (PictureMemory), waiting on its worker thread
// while the budget is spent.  A decode on any other thread (the window's)
// is counted but never waits.
//
// Pictures to be shown go before thumbnails: they have threads of their
// own, so they never wait for a thread while thumbnails are made, and a
// picture waiting for memory gets it before any thumbnail.  Where the
// workers could take every processor, thumbnails are made at a lower
// priority, so that the window's thread stays ahead of them; a lowered
// thread is never raised again (a user may not raise a priority), and
// pictures never run on one.
//
// Work asked for again while it is queued or running (the same key) is
// joined to the work there is: one writer per thumbnail.  Work nobody
// wants any more is dropped before it begins, and stops where it stands
// when it has begun: while it waits for memory, or at the decoder's next
// read (stopping()); it then gives no result.  Asked for again before it
// ends, it goes on, or runs anew when it had already stopped.
//
// At the program's end queued work and work waiting for memory are
// dropped, running work is told to stop, and the threads are waited for
// only briefly: one stuck in a read (a network share that went away) is
// abandoned, and the program ends all the same (threadsLeft()).
#pragma once

#include <QFuture>
#include <QPromise>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

// What a piece of work is for; pictures to be shown go first.
enum class PictureWork { Picture = 0, Thumbnail = 1 };

class PictureWorkers {
public:
    static constexpr int kMaxThreads = 6;
    // The threads of each kind of work on a machine of that many
    // processors: one a processor up to kMaxThreads, and two at least.
    static int threadsFor(int processors);
    // The memory budget on a machine of that much memory (physical, in
    // bytes; 0 when not known): an eighth of it, and kLeastBudget at least.
    static qint64 budgetFor(qint64 memoryBytes);
    static constexpr qint64 kLeastBudget = qint64(256) << 20;
    // This machine's memory: the physical memory, or the limit of the
    // program's control group when that is lower; 0 when not known.
    static qint64 machineMemory();
    // Whether thumbnails are made at a lower priority on a machine of that
    // many processors: where the workers could take every processor.
    static bool lowerThumbnailsFor(int processors);
    // How much a lowered thread's niceness is above the program's own (at
    // most the lowest priority there is, 19).
    static constexpr int kLowerBy = 10;
    // How long the program's end waits for the threads.  Running work
    // stops at its decoder's next read, well within it.
    static constexpr std::chrono::milliseconds kEndWait{400};

    // The program's owner, made on first use with this machine's threads,
    // budget and priorities; it ends its work when the application quits,
    // and is never destroyed.
    static PictureWorkers &instance();
    // True when the program's owner has ended and some of its threads did
    // not (stuck in a read, or a decoder still short of its next read):
    // they may be inside a decoder, so the program must end without
    // tearing the application and the libraries down under them.
    static bool threadsLeft();

    // Up to maxThreads threads for each kind of work; thumbnails at a
    // lower priority when lowerThumbnails.
    PictureWorkers(int maxThreads, qint64 budget, bool lowerThumbnails = false);
    // Ends as at the program's end; threads still stuck are abandoned.
    ~PictureWorkers();
    PictureWorkers(const PictureWorkers &) = delete;
    PictureWorkers &operator=(const PictureWorkers &) = delete;

    // A piece of work queued or running.  Its fields are the owner's own.
    class Task {
    public:
        virtual ~Task() = default;
        // On a worker thread: true when it ended with its result, false
        // when it stopped (stopping() said so) without one.
        virtual bool run() = 0;
        virtual void drop() = 0;  // not run to its end: its future ends without a result
        PictureWork kind = PictureWork::Picture;
        QString key;
        int wanted = 0;  // requests that still want it
        bool begun = false;
        bool ended = false;
        std::atomic<bool> stop{false};  // nobody wants it any more, or the end
        bool stopped = false;  // the running work saw stop: its result is void
        // Its result is being handed out: a request from now on is not
        // joined to it, as what it made may be gone by the time it asks.
        std::atomic<bool> resultOut{false};
    };

    template <typename T>
    struct Handle {
        std::shared_ptr<Task> task;
        QFuture<T> future;  // ends with the result, or without one when dropped
    };

    // Queues work for one request.  With a key, a task of that kind and key
    // that is queued or running is joined instead, and its result shared.
    // Work that throws gives a default result.  After the end, work is
    // dropped at once.
    template <typename T>
    Handle<T> submit(PictureWork kind, const QString &key, std::function<T()> work);

    // One request no longer wants the task: when none does, it is dropped
    // when it has not begun, and told to stop when it has.
    void release(const std::shared_ptr<Task> &task);

    // On a worker thread: true when the work running there is no longer
    // wanted (every request released it, or the end).  A decoder asks
    // between its steps and gives up; once it said true, it says so to the
    // end of the run, and the work's result is dropped.  False elsewhere.
    static bool stopping();

    // Results requested and not yet delivered or dropped, kept by the
    // requesters (LatestRequests).
    void addInFlight(PictureWork kind, int n);
    int inFlight(PictureWork kind) const;

    // Drops the queued work and the work waiting for memory, tells the
    // running work to stop and refuses new work; waits at most `wait` for
    // the threads to end.  True when all ended; the others are abandoned.
    bool shutdown(std::chrono::milliseconds wait);
    // Waits at most `wait` until no work is queued or running.
    bool waitForIdle(std::chrono::milliseconds wait);

    int maxThreads() const;
    // Threads of that kind of work that are alive: started so far (never
    // more than maxThreads()) and, after the end, those abandoned.
    int threadCount(PictureWork kind) const;
    qint64 budget() const;
    // Bytes reserved by decodes now.
    qint64 reserved() const;

    struct State;

private:
    friend class PictureMemory;
    // Runs joinOrMake under the owner's lock; it gives the task there is
    // for the request (false) or a new one (true), which is queued.
    void enqueue(const std::function<std::pair<std::shared_ptr<Task>, bool>()> &joinOrMake);
    // A task of that kind and key queued or running; none for an empty key.
    std::shared_ptr<Task> joinable(PictureWork kind, const QString &key) const;

    std::shared_ptr<State> d;
};

// The memory of one decode, reserved while it lives: from the owner whose
// worker runs it, waiting while its budget is spent; on any other thread
// from the program's owner, counted but never waited for.  One reservation
// is at most the whole budget.  On a worker whose work is no longer wanted
// (PictureWorkers::stopping()), before or while it waits, it reserves
// nothing and throws: the decode gives up, and the work has no result.
class PictureMemory {
public:
    explicit PictureMemory(qint64 bytes);
    ~PictureMemory();
    PictureMemory(const PictureMemory &) = delete;
    PictureMemory &operator=(const PictureMemory &) = delete;
    qint64 bytes() const { return m_bytes; }

private:
    std::shared_ptr<PictureWorkers::State> m_owner;
    qint64 m_bytes = 0;
};

// ------------------------------------------------------------------------

namespace pictureworkers_detail {

template <typename T>
class TypedTask final : public PictureWorkers::Task {
public:
    explicit TypedTask(std::function<T()> work) : m_work(std::move(work)) { m_future = m_promise.future(); }
    QFuture<T> future() const { return m_future; }

    bool run() override
    {
        m_promise.start();
        T result{};
        try {
            result = m_work();
        } catch (...) {
            result = T{};
        }
        if (stopped)
            return false;  // the work may be run again; the owner decides
        m_work = nullptr;
        resultOut = true;
        m_promise.addResult(std::move(result));
        m_promise.finish();
        return true;
    }
    void drop() override
    {
        m_work = nullptr;
        m_promise.start();
        m_promise.finish();
    }

private:
    std::function<T()> m_work;
    QPromise<T> m_promise;
    QFuture<T> m_future;
};

}  // namespace pictureworkers_detail

template <typename T>
PictureWorkers::Handle<T> PictureWorkers::submit(PictureWork kind, const QString &key, std::function<T()> work)
{
    using Typed = pictureworkers_detail::TypedTask<T>;
    Handle<T> h;
    enqueue([&]() -> std::pair<std::shared_ptr<Task>, bool> {
        if (std::shared_ptr<Task> there = joinable(kind, key)) {
            if (auto *typed = dynamic_cast<Typed *>(there.get())) {
                h.task = there;
                h.future = typed->future();
                return {there, false};
            }
        }
        auto task = std::make_shared<Typed>(std::move(work));
        task->kind = kind;
        task->key = key;
        h.task = task;
        h.future = task->future();
        return {task, true};
    });
    return h;
}
