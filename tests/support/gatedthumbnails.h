// A stand-in for the thumbnail maker's decode: every thumbnail made on a
// worker thread has its picture open and waits, as if still decoding it,
// until the test opens the gate for its photo; then it is decoded from that
// open file and written for real (ThumbnailJobFor takes the stand-in, so
// the thumbnails asked for while it lives have it).  One made on the window's thread is
// counted and written at once, never waited for, so a test that finds one
// fails instead of hanging.
#pragma once

#include "catalogue/thumbnailqueue.h"
#include "catalogue/thumbnails.h"
#include "platform/picture.h"
#include "support/gate.h"

#include <QImage>
#include <QString>
#include <QTest>

#include <memory>

namespace fixture {

class GatedThumbnails {
public:
    GatedThumbnails()
    {
        setThumbnailDecoder([g = m_gate](qint64 id, PictureReader &reader, QSize size) {
            return g->pass(id, [&] { return reader.read(size); });
        });
    }
    ~GatedThumbnails()
    {
        setThumbnailDecoder(nullptr);
        openAll();  // thumbnails still queued pass straight through
    }
    GatedThumbnails(const GatedThumbnails &) = delete;
    GatedThumbnails &operator=(const GatedThumbnails &) = delete;

    // Lets the thumbnail of this photo be written (those waiting and those to come).
    void open(qint64 id) { m_gate->open(id); }
    void openAll() { m_gate->openAll(); }
    // Writes of the photo's thumbnail begun on a worker thread.
    int started(qint64 id) const { return m_gate->started(id); }
    // The most writes of one photo's thumbnail under way at the same time.
    int mostAtOnce() const { return m_gate->mostAtOnce(); }
    // Thumbnails written on the window's thread: there must be none.
    int onWindowThread() const { return m_gate->onWindowThread(); }

private:
    std::shared_ptr<Gate<qint64>> m_gate = std::make_shared<Gate<qint64>>();
};

// Waits until every thumbnail asked for has been delivered or dropped.
inline bool thumbnailsSettled()
{
    return QTest::qWaitFor([] { return ThumbnailsInFlight() == 0; });
}

}  // namespace fixture
