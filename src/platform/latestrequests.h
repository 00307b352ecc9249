// Work done on worker threads for the window's thread, the latest
// request's only.
//
// A picture to show, a thumbnail to make: each takes long enough that the
// window must not wait for it, and each may be overtaken by the user's next
// click.  A new request or a cancel makes the earlier ones stale: stale
// work not yet begun is skipped, and a stale result is dropped, never
// handed on.
#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <utility>

class LatestRequests {
public:
    // Results come to owner's thread while owner lives.  *inFlight counts
    // the results neither handed on nor dropped yet.
    LatestRequests(QObject *owner, int *inFlight) : m_owner(owner), m_inFlight(inFlight) {}
    ~LatestRequests()
    {
        // Work still queued is skipped; the watchers go with the owner, so
        // their results are never handed on.
        ++*m_serial;
        for (QObject *child : m_owner->children())
            if (qobject_cast<QFutureWatcherBase *>(child))
                --*m_inFlight;
    }
    LatestRequests(const LatestRequests &) = delete;
    LatestRequests &operator=(const LatestRequests &) = delete;

    // Begins a request: every earlier one is stale from now on.
    quint64 begin() { return ++*m_serial; }
    // Makes every request so far stale.
    void cancel() { ++*m_serial; }

    // Runs work() on the pool for the request serial and hands its result
    // to deliver on the owner's thread, unless the request went stale
    // meanwhile.  Work that throws gives a default result.
    template <typename T, typename Work, typename Deliver>
    void run(QThreadPool &pool, quint64 serial, Work work, Deliver deliver)
    {
        ++*m_inFlight;
        auto promise = std::make_shared<QPromise<T>>();
        auto *watcher = new QFutureWatcher<T>(m_owner);
        QObject::connect(watcher, &QFutureWatcherBase::finished, m_owner,
                         [this, watcher, serial, deliver = std::move(deliver)] {
                             --*m_inFlight;
                             watcher->deleteLater();
                             watcher->setParent(nullptr);  // no longer counted as in flight
                             if (serial != *m_serial)
                                 return;  // a later request or a cancel made it stale
                             const QFuture<T> f = watcher->future();
                             deliver(f.resultCount() > 0 ? f.result() : T{});
                         });
        watcher->setFuture(promise->future());
        pool.start([promise, current = m_serial, serial, work = std::move(work)] {
            promise->start();
            T result{};
            if (*current == serial) {
                try {
                    result = work();
                } catch (...) {
                    result = T{};
                }
            }
            promise->addResult(result);
            promise->finish();
        });
    }

private:
    QObject *m_owner;
    int *m_inFlight;
    std::shared_ptr<std::atomic<quint64>> m_serial = std::make_shared<std::atomic<quint64>>(0);  // read by the workers
};
