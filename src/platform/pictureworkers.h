// The worker threads that decode pictures and make thumbnails.
//
// Every place that decodes a picture or makes a thumbnail away from the
// window's thread hands its work to one owner, so that the memory of
// picture work is bounded whatever the machine: at most kMaxThreads
// threads, and a budget of kMemoryBudget bytes from which each decode
// reserves, before it decodes, the memory its decoder will hold as the
// picture's header tells it (PictureMemory), waiting on its worker thread
// while the budget is spent.  A decode on any
// other thread (the window's) is counted but never waits.
//
// Pictures to be shown go before thumbnails, in the queue and for memory.
// Work asked for again while it is queued or running (the same key) is
// joined to the work there is: one writer per thumbnail.  Work nobody
// wants any more is dropped before it begins; work begun is finished.
//
// At the program's end queued work is dropped and running work is waited
// for only briefly: a worker stuck in a read (a network share that went
// away) is abandoned, and the program ends all the same.
#pragma once

#include <QFuture>
#include <QPromise>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

// What a piece of work is for; pictures to be shown go first.
enum class PictureWork { Picture = 0, Thumbnail = 1 };

class PictureWorkers {
public:
    static constexpr int kMaxThreads = 6;
    // The program's threads on a machine of that many processors: one a
    // processor up to kMaxThreads, and two at least, so that a picture to
    // be shown never queues behind a single thumbnail being made.
    static int threadsFor(int processors);
    static constexpr qint64 kMemoryBudget = qint64(256) << 20;
    // How long the program's end waits for work that is running.
    static constexpr std::chrono::milliseconds kEndWait{1500};

    // The program's owner, made on first use; it ends its work when the
    // application quits, and is never destroyed.
    static PictureWorkers &instance();

    PictureWorkers(int maxThreads, qint64 budget);
    // Ends as at the program's end; threads still stuck are abandoned.
    ~PictureWorkers();
    PictureWorkers(const PictureWorkers &) = delete;
    PictureWorkers &operator=(const PictureWorkers &) = delete;

    // A piece of work queued or running.  Its fields are the owner's own.
    class Task {
    public:
        virtual ~Task() = default;
        virtual void run() = 0;   // on a worker thread
        virtual void drop() = 0;  // never run: its future ends without a result
        PictureWork kind = PictureWork::Picture;
        QString key;
        int wanted = 0;  // requests that still want it
        bool begun = false;
        bool ended = false;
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

    // One request no longer wants the task: when none does and it has not
    // begun, it is dropped.
    void release(const std::shared_ptr<Task> &task);

    // Results requested and not yet delivered or dropped, kept by the
    // requesters (LatestRequests).
    void addInFlight(PictureWork kind, int n);
    int inFlight(PictureWork kind) const;

    // Drops the queued work and refuses new work; waits for the running
    // work at most `wait`.  True when none runs any more.
    bool shutdown(std::chrono::milliseconds wait);
    // Waits at most `wait` until no work is queued or running.
    bool waitForIdle(std::chrono::milliseconds wait);

    int maxThreads() const;
    // Threads started so far (never more than maxThreads()).
    int threadCount() const;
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
// is at most the whole budget.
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

    void run() override
    {
        m_promise.start();
        T result{};
        try {
            result = m_work();
        } catch (...) {
            result = T{};
        }
        m_work = nullptr;
        m_promise.addResult(std::move(result));
        m_promise.finish();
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
