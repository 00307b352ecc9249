// A stand-in for the thumbnail writer: every thumbnail made on a worker
// thread waits until the test opens the gate for its photo, then is written
// for real.  One made on the window's thread is counted and written at once,
// never waited for, so a test that finds one fails instead of hanging.
#pragma once

#include "mainwindow/thumbnailqueue.h"
#include "mainwindow/thumbnails.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QWaitCondition>

#include <memory>

namespace fixture {

class GatedThumbnails {
public:
    GatedThumbnails()
    {
        setThumbnailWriter([s = m_state](qint64 id, const QString &type) { return s->write(id, type); });
    }
    ~GatedThumbnails()
    {
        setThumbnailWriter(nullptr);
        openAll();  // thumbnails still queued pass straight through
    }
    GatedThumbnails(const GatedThumbnails &) = delete;
    GatedThumbnails &operator=(const GatedThumbnails &) = delete;

    // Lets the thumbnail of this photo be written (those waiting and those to come).
    void open(qint64 id)
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->open.insert(id);
        m_state->opened.wakeAll();
    }
    void openAll()
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->all = true;
        m_state->opened.wakeAll();
    }
    // Writes of the photo's thumbnail begun on a worker thread.
    int started(qint64 id) const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->started.value(id);
    }
    // The most writes of one photo's thumbnail that ran at the same time.
    int mostAtOnce() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->mostAtOnce;
    }
    // Thumbnails written on the window's thread: there must be none.
    int onWindowThread() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->onWindowThread;
    }

private:
    struct State {
        mutable QMutex mutex;
        QWaitCondition opened;
        QSet<qint64> open;
        bool all = false;
        QHash<qint64, int> started;
        QHash<qint64, int> running;
        int mostAtOnce = 0;
        int onWindowThread = 0;

        bool write(qint64 id, const QString &type)
        {
            {
                QMutexLocker lock(&mutex);
                mostAtOnce = qMax(mostAtOnce, ++running[id]);
                if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
                    ++onWindowThread;
                } else {
                    ++started[id];
                    while (!all && !open.contains(id))
                        opened.wait(&mutex);
                }
            }
            const bool made = WriteThumbnail(id, type);
            QMutexLocker lock(&mutex);
            --running[id];
            return made;
        }
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Waits until every thumbnail asked for has been delivered or dropped.
inline bool thumbnailsSettled()
{
    return QTest::qWaitFor([] { return ThumbnailsInFlight() == 0; });
}

}  // namespace fixture
