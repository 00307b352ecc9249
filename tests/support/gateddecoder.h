// A stand-in for the picture decoder: every decode on a worker thread
// waits until the test opens the gate for its file, then decodes the real
// file.  A decode asked for on the window's thread is counted and done at
// once, never waited for, so a test that finds one fails instead of
// hanging.
#pragma once

#include "platform/fittedloader.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QString>
#include <QTest>
#include <QThread>
#include <QWaitCondition>

#include <memory>

namespace fixture {

class GatedDecoder {
public:
    GatedDecoder()
    {
        setPictureDecoder([s = m_state](const QString &path, int w, int h, qreal dpr) {
            return s->decode(path, w, h, dpr);
        });
    }
    ~GatedDecoder()
    {
        setPictureDecoder(nullptr);
        openAll();  // decodes still queued pass straight through
    }
    GatedDecoder(const GatedDecoder &) = delete;
    GatedDecoder &operator=(const GatedDecoder &) = delete;

    // Lets the decodes of this file end (those waiting and those to come).
    void open(const QString &path)
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->open.insert(path);
        m_state->opened.wakeAll();
    }
    void openAll()
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->all = true;
        m_state->opened.wakeAll();
    }
    // Decodes of the file begun on a worker thread.
    int started(const QString &path) const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->started.value(path);
    }
    // Decodes run on the window's thread: there must be none.
    int onWindowThread() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->onWindowThread;
    }

private:
    struct State {
        mutable QMutex mutex;
        QWaitCondition opened;
        QSet<QString> open;
        bool all = false;
        QHash<QString, int> started;
        int onWindowThread = 0;

        FittedPicture decode(const QString &path, int w, int h, qreal dpr)
        {
            {
                QMutexLocker lock(&mutex);
                if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
                    ++onWindowThread;
                } else {
                    ++started[path];
                    while (!all && !open.contains(path))
                        opened.wait(&mutex);
                }
            }
            return LoadFittedPicture(path, w, h, dpr);
        }
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Waits until every picture asked for has been delivered or dropped.
inline bool picturesSettled()
{
    return QTest::qWaitFor([] { return PictureDecodesInFlight() == 0; });
}

}  // namespace fixture
