/*
 * Makes a page's missing thumbnails on the picture workers and hands each result back through
 * ready. Each request opens a new serial in m_requests, queues one job per photo keyed by its two
 * paths, and counts the photos still due in m_waiting.
 */
#include "catalogue/thumbnailqueue.h"

int ThumbnailsInFlight() { return PictureWorkers::instance().inFlight(PictureWork::Thumbnail); }

ThumbnailQueue::ThumbnailQueue(QObject *parent) : QObject(parent), m_requests(this, PictureWork::Thumbnail) {}

ThumbnailQueue::~ThumbnailQueue() = default;

void ThumbnailQueue::cancel()
{
    m_requests.cancel();
    m_waiting = 0;
}

void ThumbnailQueue::request(const std::vector<ThumbnailRequest> &photos)
{
    const quint64 serial = m_requests.begin();
    // m_waiting restarts at this request's count, and each delivered result takes one off. With
    // three photos, waiting() turns false after the third ready.
    m_waiting = int(photos.size());
    for (const ThumbnailRequest &photo : photos) {
        // The paths are taken here; a thumbnail being made of the same
        // picture is joined, never made twice at once.
        ThumbnailJob job = ThumbnailJobFor(photo.photoId, photo.imageType);
        const QString key = job.thumbnail + QLatin1Char('\n') + job.picture;
        m_requests.run<bool>(
            serial, key, [job = std::move(job)] { return MakeThumbnailFile(job); },
            [this, id = photo.photoId](bool made) {
                --m_waiting;
                emit ready(id, made);
            });
    }
    m_requests.releaseStale();
}
