// A stand-in for the picture decoder: every decode on a worker thread
// waits until the test opens the gate for its file, then decodes the real
// file.  A decode asked for on the window's thread is counted and done at
// once, never waited for, so a test that finds one fails instead of
// hanging.
#pragma once

#include "platform/fittedloader.h"
#include "support/gate.h"

#include <QString>
#include <QTest>

#include <memory>

namespace fixture {

class GatedDecoder {
public:
    GatedDecoder()
    {
        setPictureDecoder([g = m_gate](const QString &path, int w, int h, qreal dpr) {
            return g->pass(path, [&] { return LoadFittedPicture(path, w, h, dpr); });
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
    void open(const QString &path) { m_gate->open(path); }
    void openAll() { m_gate->openAll(); }
    // Decodes of the file begun on a worker thread.
    int started(const QString &path) const { return m_gate->started(path); }
    // Decodes run on the window's thread: there must be none.
    int onWindowThread() const { return m_gate->onWindowThread(); }

private:
    std::shared_ptr<Gate<QString>> m_gate = std::make_shared<Gate<QString>>();
};

// Waits until every picture asked for has been delivered or dropped.
inline bool picturesSettled()
{
    return QTest::qWaitFor([] { return PictureDecodesInFlight() == 0; });
}

}  // namespace fixture
