// The thumbnails of a gallery run made by the thumbnail makers of the
// worker threads (ThumbnailQueue), so that the window's thread never
// decodes a picture while pages are written.
#pragma once

#include "publish/pagewriter.h"

#include <QObject>
#include <QSet>

namespace publish {

class QueuedThumbnails : public PageThumbnails {
public:
    QueuedThumbnails();
    ~QueuedThumbnails() override;
    QueuedThumbnails(const QueuedThumbnails &) = delete;
    QueuedThumbnails &operator=(const QueuedThumbnails &) = delete;

    // Each call is a request of its own, so that a later one does not drop
    // an earlier one's photos; the makers take them in the order asked.
    void make(const QList<PhotoRecord> &photos) override;
    bool making(qint64 photoId) const override { return m_making.contains(photoId); }
    void cancel() override;

private:
    // The parent of the requests still delivering.
    QObject m_requests;
    QSet<qint64> m_making;
};

}  // namespace publish
