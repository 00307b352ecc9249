/*
 * Sends a gallery's missing thumbnails to ThumbnailQueue objects and tracks which photo ids are
 * still being made. Each make() creates one queue as a child of m_requests and marks its ids. Each
 * ready signal unmarks an id, and the queue deletes itself once nothing is waiting. cancel(),
 * which the destructor also calls, stops every live queue and forgets the marks.
 */
#include "publish/pagethumbnails.h"

#include "catalogue/thumbnailqueue.h"

#include <vector>

namespace publish {

QueuedThumbnails::QueuedThumbnails() = default;

QueuedThumbnails::~QueuedThumbnails() { cancel(); }

void QueuedThumbnails::make(const QList<PhotoRecord> &photos)
{
    std::vector<ThumbnailRequest> request;
    request.reserve(std::size_t(photos.size()));
    for (const PhotoRecord &r : photos) {
        request.push_back({r.photoId, r.imageType});
        // Marked before the request, so making() is true at once.
        m_making.insert(r.photoId);
    }
    auto *queue = new ThumbnailQueue(&m_requests);
    // The queue is the context, so the handler goes away with the queue.
    QObject::connect(queue, &ThumbnailQueue::ready, queue, [this, queue](qint64 photoId, bool) {
        m_making.remove(photoId);
        if (!queue->waiting())
            queue->deleteLater();
    });
    queue->request(request);
}

void QueuedThumbnails::cancel()
{
    // A thumbnail being made stops, unless another request wants it; the
    // rest are not made.
    for (ThumbnailQueue *queue : m_requests.findChildren<ThumbnailQueue *>(Qt::FindDirectChildrenOnly))
        queue->cancel();
    // Cleared so that making() is false for every id at once, whatever the queues still report.
    m_making.clear();
}

}  // namespace publish
