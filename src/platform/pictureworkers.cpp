#include "pictureworkers.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct PictureWorkers::State : std::enable_shared_from_this<PictureWorkers::State> {
    State(int threads, qint64 bytes) : maxThreads(std::max(1, threads)), budget(std::max<qint64>(1, bytes)) {}

    const int maxThreads;
    const qint64 budget;

    mutable std::mutex mutex;
    std::condition_variable workQueued;  // work queued, or the end
    std::condition_variable taskEnded;
    std::condition_variable memoryFreed;

    std::deque<std::shared_ptr<Task>> queued[2];                // by PictureWork, pictures first
    QHash<QPair<int, QString>, std::shared_ptr<Task>> keyed;  // queued or running, with a key
    int threads = 0;
    int idleThreads = 0;
    int running = 0;
    bool ending = false;

    qint64 reserved = 0;
    int picturesWaitingForMemory = 0;

    std::atomic<int> inFlight[2] = {0, 0};

    // Under the lock.
    qsizetype queuedCount() const { return queued[0].size() + queued[1].size(); }
    void forget(const std::shared_ptr<Task> &task)
    {
        if (task->key.isEmpty())
            return;
        const auto k = qMakePair(int(task->kind), task->key);
        const auto it = keyed.constFind(k);
        if (it != keyed.constEnd() && it.value() == task)
            keyed.erase(it);
    }
    std::shared_ptr<Task> takeNext()
    {
        if (ending)
            return nullptr;
        for (auto &q : queued) {
            if (!q.empty()) {
                std::shared_ptr<Task> t = std::move(q.front());
                q.pop_front();
                return t;
            }
        }
        return nullptr;
    }

    void reserve(qint64 bytes, bool wait, PictureWork kind)
    {
        std::unique_lock lock(mutex);
        if (wait) {
            const auto fits = [&] { return reserved + bytes <= budget; };
            if (kind == PictureWork::Picture) {
                ++picturesWaitingForMemory;
                memoryFreed.wait(lock, fits);
                --picturesWaitingForMemory;
            } else {
                memoryFreed.wait(lock, [&] { return fits() && picturesWaitingForMemory == 0; });
            }
        }
        reserved += bytes;
    }
    void free(qint64 bytes)
    {
        {
            std::lock_guard lock(mutex);
            reserved -= bytes;
        }
        memoryFreed.notify_all();
    }
};

namespace {

using Task = PictureWorkers::Task;

// The owner whose worker runs on this thread, and the kind of its work.
thread_local PictureWorkers::State *t_owner = nullptr;
thread_local PictureWork t_kind = PictureWork::Picture;

void workerLoop(const std::shared_ptr<PictureWorkers::State> s)
{
    t_owner = s.get();
    std::unique_lock lock(s->mutex);
    for (;;) {
        ++s->idleThreads;
        s->workQueued.wait(lock, [&] { return s->ending || s->queuedCount() > 0; });
        --s->idleThreads;
        const std::shared_ptr<Task> task = s->takeNext();
        if (!task)
            break;
        task->begun = true;
        ++s->running;
        lock.unlock();
        t_kind = task->kind;
        task->run();
        lock.lock();
        task->ended = true;
        s->forget(task);
        --s->running;
        s->taskEnded.notify_all();
    }
    --s->threads;
    s->taskEnded.notify_all();
}

}  // namespace

PictureWorkers &PictureWorkers::instance()
{
    static PictureWorkers *const owner = [] {
        auto *o = new PictureWorkers(threadsFor(QThread::idealThreadCount()), kMemoryBudget);
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [o] { o->shutdown(kEndWait); });
        return o;
    }();
    return *owner;
}

int PictureWorkers::threadsFor(int processors) { return std::clamp(processors, 2, kMaxThreads); }

PictureWorkers::PictureWorkers(int maxThreads, qint64 budget) : d(std::make_shared<State>(maxThreads, budget)) {}

PictureWorkers::~PictureWorkers() { shutdown(kEndWait); }

std::shared_ptr<Task> PictureWorkers::joinable(PictureWork kind, const QString &key) const
{
    if (key.isEmpty())
        return nullptr;
    return d->keyed.value(qMakePair(int(kind), key));
}

void PictureWorkers::enqueue(const std::function<std::pair<std::shared_ptr<Task>, bool>()> &joinOrMake)
{
    std::unique_lock lock(d->mutex);
    const auto [task, made] = joinOrMake();
    ++task->wanted;
    if (!made)
        return;
    if (d->ending) {
        task->ended = true;
        lock.unlock();
        task->drop();
        return;
    }
    d->queued[int(task->kind)].push_back(task);
    if (!task->key.isEmpty())
        d->keyed.insert(qMakePair(int(task->kind), task->key), task);
    if (d->queuedCount() > d->idleThreads && d->threads < d->maxThreads) {
        ++d->threads;
        std::thread(workerLoop, d).detach();
    }
    lock.unlock();
    d->workQueued.notify_one();
}

void PictureWorkers::release(const std::shared_ptr<Task> &task)
{
    if (!task)
        return;
    std::unique_lock lock(d->mutex);
    if (--task->wanted > 0 || task->begun || task->ended)
        return;
    auto &q = d->queued[int(task->kind)];
    q.erase(std::remove(q.begin(), q.end(), task), q.end());
    d->forget(task);
    task->ended = true;
    lock.unlock();
    task->drop();
}

void PictureWorkers::addInFlight(PictureWork kind, int n) { d->inFlight[int(kind)] += n; }

int PictureWorkers::inFlight(PictureWork kind) const { return d->inFlight[int(kind)]; }

bool PictureWorkers::shutdown(std::chrono::milliseconds wait)
{
    std::vector<std::shared_ptr<Task>> dropped;
    std::unique_lock lock(d->mutex);
    d->ending = true;
    for (auto &q : d->queued) {
        for (std::shared_ptr<Task> &t : q) {
            t->ended = true;
            d->forget(t);
            dropped.push_back(std::move(t));
        }
        q.clear();
    }
    lock.unlock();
    d->workQueued.notify_all();
    for (const std::shared_ptr<Task> &t : dropped)
        t->drop();
    lock.lock();
    return d->taskEnded.wait_for(lock, wait, [&] { return d->running == 0; });
}

bool PictureWorkers::waitForIdle(std::chrono::milliseconds wait)
{
    std::unique_lock lock(d->mutex);
    return d->taskEnded.wait_for(lock, wait, [&] { return d->running == 0 && d->queuedCount() == 0; });
}

int PictureWorkers::maxThreads() const { return d->maxThreads; }

int PictureWorkers::threadCount() const
{
    std::lock_guard lock(d->mutex);
    return d->threads;
}

qint64 PictureWorkers::budget() const { return d->budget; }

qint64 PictureWorkers::reserved() const
{
    std::lock_guard lock(d->mutex);
    return d->reserved;
}

PictureMemory::PictureMemory(qint64 bytes)
{
    const bool onWorker = t_owner != nullptr;
    m_owner = onWorker ? t_owner->shared_from_this() : PictureWorkers::instance().d;
    m_bytes = std::clamp<qint64>(bytes, 0, m_owner->budget);
    m_owner->reserve(m_bytes, onWorker, t_kind);
}

PictureMemory::~PictureMemory() { m_owner->free(m_bytes); }
