// Decoding pictures away from the window's thread.
//
// A large photo takes tens of milliseconds to decode, more from a slow disk
// or a network share.  A click or a record move must not wait for it: the
// window paints the record at once and its picture follows when it is ready.
// Each place that shows a picture owns one FittedLoader; a new request makes
// the one before it stale, and a stale result is dropped, never shown for
// the record the user has moved on to.
#pragma once

#include "platform/latestrequests.h"
#include "platform/picture.h"

#include <QObject>
#include <QString>

#include <functional>

// Decodes one picture fitted into a box of boxWidth by boxHeight twips on a
// screen with devicePixelRatio dpr (LoadFittedPicture's contract).  Runs on
// a worker thread: it must not touch widgets.
using FitDecoder = std::function<FittedPicture(const QString &path, int boxWidth, int boxHeight, qreal dpr)>;

// Puts a stand-in decoder in place for the requests made from now on (an
// empty function puts LoadFittedPicture back).  Tests use it; the program
// never calls it.
void setPictureDecoder(FitDecoder decoder);

// Pictures requested and not yet delivered or dropped, over all loaders
// (the picture workers keep the count).
int PictureDecodesInFlight();

class FittedLoader : public QObject {
    Q_OBJECT

public:
    explicit FittedLoader(QObject *parent = nullptr);
    ~FittedLoader() override;

    // Starts decoding the picture on a picture worker; the result of every
    // earlier request of this loader will be dropped.  A request made stale
    // before its decode starts is never decoded.
    void request(const QString &path, int boxWidth, int boxHeight, qreal dpr);
    // Drops the result of the request in flight, if any.
    void cancel();
    // A request whose result has not arrived yet.
    bool waiting() const { return m_waiting; }

signals:
    // The latest request's picture, on the window's thread; its image is
    // null when the picture does not load.
    void ready(const FittedPicture &picture);

private:
    LatestRequests m_requests;
    bool m_waiting = false;
};
