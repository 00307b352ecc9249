#include "pictureworkers.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {
// What PictureMemory throws when the work it would decode for is no longer
// wanted.
struct WorkStopped {};
}  // namespace

struct PictureWorkers::State : std::enable_shared_from_this<PictureWorkers::State> {
    State(int threads, qint64 bytes, bool lower)
        : maxThreads(std::max(1, threads)), budget(std::max<qint64>(1, bytes)), lowerThumbnails(lower)
    {
    }

    const int maxThreads;
    const qint64 budget;
    const bool lowerThumbnails;

    mutable std::mutex mutex;
    std::condition_variable workQueued[2];  // by PictureWork: work queued, or the end
    std::condition_variable taskEnded;      // a task or a thread ended
    std::condition_variable memoryFreed;    // memory freed, or a task told to stop

    std::deque<std::shared_ptr<Task>> queued[2];                // by PictureWork
    QHash<QPair<int, QString>, std::shared_ptr<Task>> keyed;  // queued or running, with a key
    std::vector<Task *> running;
    int threads[2] = {0, 0};  // alive, by PictureWork
    int idleThreads[2] = {0, 0};
    bool ending = false;

    // The threads started, each with its handle until the end joins or
    // abandons it, and whether it has left its loop.
    struct Thread {
        std::thread handle;
        bool left = false;
    };
    std::vector<std::shared_ptr<Thread>> started;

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
    std::shared_ptr<Task> takeNext(PictureWork kind)
    {
        auto &q = queued[int(kind)];
        if (ending || q.empty())
            return nullptr;
        std::shared_ptr<Task> t = std::move(q.front());
        q.pop_front();
        return t;
    }

    // Waits, on a worker running task, until the bytes fit in the budget;
    // pictures go first.  Throws WorkStopped when the task is told to stop.
    void reserve(qint64 bytes, Task *task)
    {
        std::unique_lock lock(mutex);
        if (task) {
            const auto stop = [&] { return task->stopped || task->stop.load(); };
            const auto fits = [&] { return reserved + bytes <= budget; };
            if (task->kind == PictureWork::Picture) {
                ++picturesWaitingForMemory;
                memoryFreed.wait(lock, [&] { return stop() || fits(); });
                if (--picturesWaitingForMemory == 0)
                    memoryFreed.notify_all();
            } else {
                memoryFreed.wait(lock, [&] { return stop() || (fits() && picturesWaitingForMemory == 0); });
            }
            if (stop()) {
                task->stopped = true;
                throw WorkStopped();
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

// The owner whose worker runs on this thread, and the task it runs.
thread_local PictureWorkers::State *t_owner = nullptr;
thread_local Task *t_task = nullptr;

void lowerThisThread()
{
    // Linux gives each thread its own niceness, from the thread that made
    // it: lowered from there, whatever niceness the program was started at.
    const id_t self = id_t(::gettid());
    errno = 0;
    const int own = ::getpriority(PRIO_PROCESS, self);
    if (errno == 0 && own < 19)
        ::setpriority(PRIO_PROCESS, self, std::min(19, own + PictureWorkers::kLowerBy));
}

void workerLoop(const std::shared_ptr<PictureWorkers::State> s, PictureWork kind,
                const std::shared_ptr<PictureWorkers::State::Thread> self)
{
    if (kind == PictureWork::Thumbnail && s->lowerThumbnails)
        lowerThisThread();
    t_owner = s.get();
    const int k = int(kind);
    std::unique_lock lock(s->mutex);
    for (;;) {
        ++s->idleThreads[k];
        s->workQueued[k].wait(lock, [&] { return s->ending || !s->queued[k].empty(); });
        --s->idleThreads[k];
        const std::shared_ptr<Task> task = s->takeNext(kind);
        if (!task)
            break;
        task->begun = true;
        s->running.push_back(task.get());
        lock.unlock();
        t_task = task.get();
        const bool finished = task->run();
        t_task = nullptr;
        lock.lock();
        s->running.erase(std::find(s->running.begin(), s->running.end(), task.get()));
        if (!finished && task->wanted > 0 && !s->ending) {
            // Stopped, then asked for again: it runs anew, first in line.
            task->begun = false;
            task->stop = false;
            task->stopped = false;
            s->queued[k].push_front(task);
        } else {
            task->ended = true;
            s->forget(task);
            if (!finished) {
                lock.unlock();
                task->drop();
                lock.lock();
            }
        }
        s->taskEnded.notify_all();
    }
    --s->threads[k];
    self->left = true;
    s->taskEnded.notify_all();
}

PictureWorkers *g_program = nullptr;

}  // namespace

PictureWorkers &PictureWorkers::instance()
{
    static PictureWorkers *const owner = [] {
        const int processors = QThread::idealThreadCount();
        auto *o = new PictureWorkers(threadsFor(processors), budgetFor(machineMemory()),
                                     lowerThumbnailsFor(processors));
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [o] { o->shutdown(kEndWait); });
        g_program = o;
        return o;
    }();
    return *owner;
}

bool PictureWorkers::threadsLeft()
{
    if (!g_program)
        return false;
    std::lock_guard lock(g_program->d->mutex);
    return g_program->d->ending && g_program->d->threads[0] + g_program->d->threads[1] > 0;
}

int PictureWorkers::threadsFor(int processors) { return std::clamp(processors, 2, kMaxThreads); }

qint64 PictureWorkers::budgetFor(qint64 memoryBytes) { return std::max(kLeastBudget, memoryBytes / 8); }

qint64 PictureWorkers::machineMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    qint64 memory = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0;
    // A container's limit (control groups v2, then v1); "max" or a huge
    // number means none.
    for (const char *limitFile :
         {"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory/memory.limit_in_bytes"}) {
        QFile f(QString::fromLatin1(limitFile));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        const qint64 limit = f.readLine(32).trimmed().toLongLong(&ok);
        if (ok && limit > 0 && (memory == 0 || limit < memory))
            memory = limit;
    }
    return memory;
}

bool PictureWorkers::lowerThumbnailsFor(int processors) { return threadsFor(processors) >= processors; }

PictureWorkers::PictureWorkers(int maxThreads, qint64 budget, bool lowerThumbnails)
    : d(std::make_shared<State>(maxThreads, budget, lowerThumbnails))
{
}

PictureWorkers::~PictureWorkers() { shutdown(kEndWait); }

std::shared_ptr<Task> PictureWorkers::joinable(PictureWork kind, const QString &key) const
{
    if (key.isEmpty())
        return nullptr;
    std::shared_ptr<Task> there = d->keyed.value(qMakePair(int(kind), key));
    return there && !there->resultOut ? there : nullptr;
}

void PictureWorkers::enqueue(const std::function<std::pair<std::shared_ptr<Task>, bool>()> &joinOrMake)
{
    std::unique_lock lock(d->mutex);
    const auto [task, made] = joinOrMake();
    ++task->wanted;
    if (!made) {
        // Wanted again: work told to stop goes on, unless it already saw
        // the stop (it then runs anew).
        task->stop = false;
        return;
    }
    if (d->ending) {
        task->ended = true;
        lock.unlock();
        task->drop();
        return;
    }
    const int k = int(task->kind);
    d->queued[k].push_back(task);
    if (!task->key.isEmpty())
        d->keyed.insert(qMakePair(k, task->key), task);
    if (qsizetype(d->queued[k].size()) > d->idleThreads[k] && d->threads[k] < d->maxThreads) {
        ++d->threads[k];
        auto thread = std::make_shared<State::Thread>();
        thread->handle = std::thread(workerLoop, d, task->kind, thread);
        d->started.push_back(std::move(thread));
    }
    lock.unlock();
    d->workQueued[k].notify_one();
}

void PictureWorkers::release(const std::shared_ptr<Task> &task)
{
    if (!task)
        return;
    std::unique_lock lock(d->mutex);
    if (--task->wanted > 0 || task->ended)
        return;
    if (task->begun) {
        // Running: it stops where it stands, at its decoder's next read or
        // while it waits for memory.
        task->stop = true;
        lock.unlock();
        d->memoryFreed.notify_all();
        return;
    }
    auto &q = d->queued[int(task->kind)];
    q.erase(std::remove(q.begin(), q.end(), task), q.end());
    d->forget(task);
    task->ended = true;
    lock.unlock();
    task->drop();
}

bool PictureWorkers::stopping()
{
    Task *const task = t_task;
    if (!task)
        return false;
    if (!task->stopped && task->stop.load())
        task->stopped = true;
    return task->stopped;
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
    for (Task *t : d->running)
        t->stop = true;
    lock.unlock();
    for (auto &c : d->workQueued)
        c.notify_all();
    d->memoryFreed.notify_all();
    for (const std::shared_ptr<Task> &t : dropped)
        t->drop();
    lock.lock();
    const bool allEnded =
        d->taskEnded.wait_for(lock, wait, [&] { return d->threads[0] + d->threads[1] == 0; });
    // Threads that left their loop are joined, so that nothing of them
    // runs on once the program goes on to its end; the others are stuck in
    // a read and abandoned.
    std::vector<std::shared_ptr<State::Thread>> handles = std::move(d->started);
    d->started.clear();
    for (const auto &t : handles)
        if (!t->left)
            t->handle.detach();
    lock.unlock();
    for (const auto &t : handles)
        if (t->handle.joinable())
            t->handle.join();
    return allEnded;
}

bool PictureWorkers::waitForIdle(std::chrono::milliseconds wait)
{
    std::unique_lock lock(d->mutex);
    return d->taskEnded.wait_for(lock, wait, [&] { return d->running.empty() && d->queuedCount() == 0; });
}

int PictureWorkers::maxThreads() const { return d->maxThreads; }

int PictureWorkers::threadCount(PictureWork kind) const
{
    std::lock_guard lock(d->mutex);
    return d->threads[int(kind)];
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
    m_owner->reserve(m_bytes, onWorker ? t_task : nullptr);
}

PictureMemory::~PictureMemory() { m_owner->free(m_bytes); }
