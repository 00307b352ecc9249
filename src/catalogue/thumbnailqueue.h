// Making missing thumbnails away from the window's thread.
//
// A thumbnail is made from the stored picture, a camera JPEG of many
// megapixels: a page of twelve missing ones would hold up a click or a
// record move for the whole decode.  The page is drawn at once instead and
// each thumbnail follows when it is written.  A new request makes the one
// before it stale: its results are dropped, its photos not yet begun are
// not made, and a thumbnail being made stops at its decoder's next read,
// leaving no file (unless the new request wants it too: it then goes on).
#pragma once

#include "catalogue/thumbnails.h"
#include "platform/latestrequests.h"

#include <QObject>

#include <vector>

// Thumbnails requested and not yet delivered or dropped, over all queues
// (the picture workers keep the count).
int ThumbnailsInFlight();

class ThumbnailQueue : public QObject {
    Q_OBJECT

public:
    explicit ThumbnailQueue(QObject *parent = nullptr);
    ~ThumbnailQueue() override;

    // Makes the thumbnails of these photos (MakeThumbnailFile) on the
    // picture workers; the results of every earlier request are dropped.
    void request(const std::vector<ThumbnailRequest> &photos);
    // Drops the results of the request in flight, if any.
    void cancel();
    // Thumbnails of the latest request that have not arrived yet.
    bool waiting() const { return m_waiting > 0; }

signals:
    // One thumbnail of the latest request, on the window's thread: made is
    // true when the file exists now.
    void ready(qint64 photoId, bool made);

private:
    LatestRequests m_requests;
    int m_waiting = 0;
};
