#include "mainwindow/thumbnailqueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

namespace {

int g_inFlight = 0;

// The makers' own threads, one a core.  The pool belongs to the
// application, which waits for a thumbnail still being written when it ends.
QThreadPool &makerPool()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
    }
    return *pool;
}

}  // namespace

int ThumbnailsInFlight() { return g_inFlight; }

ThumbnailQueue::ThumbnailQueue(QObject *parent) : QObject(parent), m_requests(this, &g_inFlight) {}

ThumbnailQueue::~ThumbnailQueue() = default;

void ThumbnailQueue::cancel()
{
    m_requests.cancel();
    m_waiting = 0;
}

void ThumbnailQueue::request(const std::vector<ThumbnailRequest> &photos)
{
    const quint64 serial = m_requests.begin();
    m_waiting = int(photos.size());
    for (const ThumbnailRequest &photo : photos)
        m_requests.run<bool>(
            makerPool(), serial, [photo] { return MakeThumbnail(photo.photoId, photo.imageType); },
            [this, id = photo.photoId](bool made) {
                --m_waiting;
                emit ready(id, made);
            });
}
