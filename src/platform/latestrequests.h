// Work done on the picture workers for the window's thread, the latest
// request's only.
//
// A picture to show, a thumbnail to make: each takes long enough that the
// window must not wait for it, and each may be overtaken by the user's next
// click.  A new request or a cancel makes the earlier ones stale: stale
// work is dropped, or stopped when it has begun (unless a later request
// wants the same work), and a stale result is never handed on.
#pragma once

#include "platform/pictureworkers.h"

#include <QFutureWatcher>
#include <QObject>

#include <list>
#include <memory>
#include <utility>

class LatestRequests {
public:
    // Results come to owner's thread while owner lives.  The workers count
    // the results of kind neither handed on nor dropped yet.
    LatestRequests(QObject *owner, PictureWork kind, PictureWorkers &workers = PictureWorkers::instance())
        : m_owner(owner), m_kind(kind), m_workers(workers)
    {
    }
    ~LatestRequests()
    {
        // Nothing is handed on any more: queued work nobody else wants is
        // dropped, and the results still to come count no longer.
        for (Pending &p : m_pending) {
            delete p.watcher;
            if (!p.released)
                m_workers.release(p.task);
        }
        m_workers.addInFlight(m_kind, -int(m_pending.size()));
    }
    LatestRequests(const LatestRequests &) = delete;
    LatestRequests &operator=(const LatestRequests &) = delete;

    // Begins a request: every earlier one is stale from now on.  Their
    // work is released by releaseStale(), once the new request has asked
    // for its own (so that work both want is kept in its place).
    quint64 begin() { return ++m_serial; }
    // Makes every request so far stale.
    void cancel()
    {
        ++m_serial;
        releaseStale();
    }
    // The stale requests no longer want their work: what nobody else
    // wants is dropped, or stopped when it has begun.
    void releaseStale()
    {
        for (Pending &p : m_pending)
            if (!p.released && p.serial != m_serial) {
                p.released = true;
                m_workers.release(p.task);
            }
    }

    // Has work() done on the workers for the request serial (joined to the
    // same work under the same key, when there is one) and hands its result
    // to deliver on the owner's thread, unless the request went stale
    // meanwhile.  Work that throws gives a default result.
    template <typename T, typename Work, typename Deliver>
    void run(quint64 serial, const QString &key, Work work, Deliver deliver)
    {
        const auto handle = m_workers.submit<T>(m_kind, key, std::function<T()>(std::move(work)));
        m_workers.addInFlight(m_kind, 1);
        auto *watcher = new QFutureWatcher<T>(m_owner);
        const auto it = m_pending.insert(m_pending.end(), Pending{serial, handle.task, watcher, false});
        QObject::connect(watcher, &QFutureWatcherBase::finished, m_owner,
                         [this, it, watcher, serial, deliver = std::move(deliver)] {
                             m_pending.erase(it);
                             m_workers.addInFlight(m_kind, -1);
                             watcher->deleteLater();
                             const QFuture<T> f = watcher->future();
                             if (serial == m_serial && f.resultCount() > 0)
                                 deliver(f.result());
                         });
        watcher->setFuture(handle.future);
    }

private:
    struct Pending {
        quint64 serial;
        std::shared_ptr<PictureWorkers::Task> task;
        QFutureWatcherBase *watcher;
        bool released;
    };
    QObject *m_owner;
    PictureWork m_kind;
    PictureWorkers &m_workers;
    quint64 m_serial = 0;
    std::list<Pending> m_pending;
};
