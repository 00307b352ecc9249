/*
 * Decodes pictures scaled to fit a box through the shared picture workers. Each request takes a
 * fresh serial from m_requests and hands the decode job to it; the result arrives through a
 * callback that clears m_waiting and emits ready(). A decoder installed with setPictureDecoder
 * replaces LoadFittedPicture, and an empty decoder restores it.
 */
#include "platform/fittedloader.h"


namespace {

FitDecoder &installedDecoder()
{
    static FitDecoder decoder;
    return decoder;
}

}  // namespace

void setPictureDecoder(FitDecoder decoder) { installedDecoder() = std::move(decoder); }

int PictureDecodesInFlight() { return PictureWorkers::instance().inFlight(PictureWork::Picture); }

FittedLoader::FittedLoader(QObject *parent) : QObject(parent), m_requests(this, PictureWork::Picture) {}

FittedLoader::~FittedLoader() = default;

void FittedLoader::cancel()
{
    m_requests.cancel();
    // m_waiting is cleared here because the callback that would otherwise clear it is not expected
    // after a cancel.
    m_waiting = false;
}

void FittedLoader::request(const QString &path, int boxWidth, int boxHeight, qreal dpr)
{
    const quint64 serial = m_requests.begin();
    m_waiting = true;
    // The decoder is copied at request time, so a later setPictureDecoder does not affect work
    // already queued.
    FitDecoder decode = installedDecoder();
    if (!decode)
        decode = LoadFittedPicture;
    m_requests.run<FittedPicture>(
        serial, QString(),
        [decode = std::move(decode), path, boxWidth, boxHeight, dpr] { return decode(path, boxWidth, boxHeight, dpr); },
        [this](const FittedPicture &picture) {
            m_waiting = false;
            emit ready(picture);
        });
    m_requests.releaseStale();
}
