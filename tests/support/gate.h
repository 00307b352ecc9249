// The latch behind the stand-in decoders and thumbnail writers: work on a
// worker thread waits at the gate until the test opens it for its key;
// work asked for on the window's thread is counted and let through at once,
// never waited for, so a test that finds some fails instead of hanging.
#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>
#include <QWaitCondition>

namespace fixture {

template <typename Key>
class Gate {
public:
    // Lets the work on this key through (that waiting and that to come).
    void open(const Key &key)
    {
        QMutexLocker lock(&m_mutex);
        m_open.insert(key);
        m_opened.wakeAll();
    }
    void openAll()
    {
        QMutexLocker lock(&m_mutex);
        m_all = true;
        m_opened.wakeAll();
    }
    // Work on the key begun on a worker thread.
    int started(const Key &key) const
    {
        QMutexLocker lock(&m_mutex);
        return m_started.value(key);
    }
    // The most work on one key that was under way at the same time.
    int mostAtOnce() const
    {
        QMutexLocker lock(&m_mutex);
        return m_mostAtOnce;
    }
    // Work done on the window's thread: there must be none.
    int onWindowThread() const
    {
        QMutexLocker lock(&m_mutex);
        return m_onWindowThread;
    }

    // The stand-in's own: waits at the gate, then does the work.
    template <typename Work>
    auto pass(const Key &key, Work &&work)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_mostAtOnce = qMax(m_mostAtOnce, ++m_running[key]);
            if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
                ++m_onWindowThread;
            } else {
                ++m_started[key];
                while (!m_all && !m_open.contains(key))
                    m_opened.wait(&m_mutex);
            }
        }
        const auto result = work();
        QMutexLocker lock(&m_mutex);
        --m_running[key];
        return result;
    }

private:
    mutable QMutex m_mutex;
    QWaitCondition m_opened;
    QSet<Key> m_open;
    bool m_all = false;
    QHash<Key, int> m_started;
    QHash<Key, int> m_running;
    int m_mostAtOnce = 0;
    int m_onWindowThread = 0;
};

}  // namespace fixture
