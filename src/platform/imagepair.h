// Image controls: a picture stretched over its own size, and two of them
// taking turns in a box (the form view and both picture shows).
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class FittedLoader;
struct FittedPicture;

// An image control: shows its picture stretched to its own size.  A picture
// decoded at the control's device size (its devicePixelRatio that of the
// screen) is drawn pixel for pixel instead, at any ratio.
class StretchImage : public QWidget {
    Q_OBJECT
public:
    explicit StretchImage(QWidget *parent = nullptr);
    void setPicture(const QImage &image);
    const QImage &picture() const { return m_image; }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_image;
};

// Two image controls in a box that take turns: the next picture goes into
// holder(*bufferIndex), is fitted into the box and shown, then the index
// moves on and the other holder, which showed the previous picture, is
// hidden, so the new picture is on screen before the old one goes.  The
// index is shared with whoever else alternates pictures by it.
class ImagePair {
public:
    // What a picture that does not load leaves on screen.
    enum class OnFailure { HideBoth, KeepShown };

    ImagePair(QWidget *box, int *bufferIndex);
    ~ImagePair();
    StretchImage *holder(int i) const { return m_holders[size_t(i & 1)]; }
    // The box's size in twips for the fit-to-box rule (default: its size in
    // pixels times 15).
    void setBoxTwips(int width, int height);
    // A widget raised above the pictures again after each one is shown.
    void setKeepOnTop(QWidget *widget) { m_keepOnTop = widget; }
    // Shows the picture file; false when it does not load (index unchanged).
    // The picture is decoded only at the size it is shown.
    bool showFile(const QString &path, OnFailure onFailure);
    // As showFile, with the picture decoded off the window's thread: it
    // goes on the screen (or fails) when it is ready.  What is on the
    // screen stays until then.  A later showFile, showFileLater,
    // showFileAhead or hideBoth drops it.  An empty path fails at once.
    void showFileLater(const QString &path, OnFailure onFailure);
    // Decodes the picture off the window's thread, fitted into the box as
    // it is now, for a showFileAhead to come; it starts once a picture
    // still on its way to the screen has arrived.  A later decodeAhead,
    // showFile, showFileLater or hideBoth drops it.
    void decodeAhead(const QString &path);
    // Shows the picture decoded ahead when it was decoded for this path,
    // box and device pixel ratio: at once when it is ready, when its decode
    // ends when it is not.  Any other picture as showFileLater.
    void showFileAhead(const QString &path, OnFailure onFailure);
    void hideBoth();

private:
    // What the loader is decoding.
    enum class Decoding { Nothing, ForScreen, Ahead };
    // A picture decoded ahead, with what it was decoded for.
    struct Ahead;

    void pictureReady(const FittedPicture &picture);
    void requestAhead(const QString &path);
    // Drops the picture decoded ahead and the one waiting to be.
    void dropAhead();
    bool present(const FittedPicture &picture, OnFailure onFailure);
    // The box's size in twips for the fit-to-box rule.
    QSize boxTwips() const;

    QWidget *m_box;
    int *m_index;
    std::array<StretchImage *, 2> m_holders{};
    int m_boxWidth = 0;   // twips; 0: from the box's size
    int m_boxHeight = 0;
    std::unique_ptr<FittedLoader> m_loader;
    Decoding m_decoding = Decoding::Nothing;
    OnFailure m_laterFailure = OnFailure::KeepShown;
    std::unique_ptr<Ahead> m_ahead;  // requested or ready
    QString m_aheadNext;              // to request once the screen's picture is in
    QWidget *m_keepOnTop = nullptr;
};
