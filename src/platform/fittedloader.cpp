#include "platform/fittedloader.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace {

FitDecoder &installedDecoder()
{
    static FitDecoder decoder;
    return decoder;
}

int g_inFlight = 0;

// The decodes' own threads: two, so that one picture shown and one just
// made stale never queue behind other work.  The pool belongs to the
// application, which waits for a decode still running when it ends.
QThreadPool &decodePool()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(2);
    }
    return *pool;
}

}  // namespace

void setPictureDecoder(FitDecoder decoder) { installedDecoder() = std::move(decoder); }

int PictureDecodesInFlight() { return g_inFlight; }

FittedLoader::FittedLoader(QObject *parent) : QObject(parent), m_requests(this, &g_inFlight) {}

FittedLoader::~FittedLoader() = default;

void FittedLoader::cancel()
{
    m_requests.cancel();
    m_waiting = false;
}

void FittedLoader::request(const QString &path, int boxWidth, int boxHeight, qreal dpr)
{
    const quint64 serial = m_requests.begin();
    m_waiting = true;
    FitDecoder decode = installedDecoder();
    if (!decode)
        decode = LoadFittedPicture;
    m_requests.run<FittedPicture>(
        decodePool(), serial,
        [decode = std::move(decode), path, boxWidth, boxHeight, dpr] { return decode(path, boxWidth, boxHeight, dpr); },
        [this](const FittedPicture &picture) {
            m_waiting = false;
            emit ready(picture);
        });
}
