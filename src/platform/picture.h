// Picture loading, the fit-to-box rule and saving bitmaps.
//
// Pictures are read by Qt's image readers with the format decided from the
// file's content (a BMP named .dib loads, as does a bare DIB without the
// bitmap file header).  What Qt cannot read (PC Paintbrush, PhotoCD,
// run-length Targa) goes to GraphicsMagick, which is only ever handed files
// whose header says they are one of those few raster formats.  Qt's
// allocation limit stays in force for both decoders.
//
// A picture is always read as it is to be seen: one whose Exif orientation
// says it is stored turned or mirrored (a camera held upright) is turned
// back, and its size is the upright size.  The file is only ever read.
// GraphicsMagick's formats carry no such tag.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

// Loads a picture file; a null image when it is missing or not a picture
// this program can read.  With a valid maxSize the picture is decoded at
// reduced size: it fits inside maxSize keeping its proportions and is never
// larger than the original.  Never throws.
QImage LoadPicture(const QString &path, QSize maxSize = {});

// The picture's size in pixels, read from its header where the format
// allows (no pixel decoding); an invalid size when it is not a picture.
QSize PictureSize(const QString &path);

// True when the file loads as a picture.
bool IsLoadablePicture(const QString &path);

// Which file a path names, and its state: the device and inode, the size
// and the modification and change times to the nanosecond.  Two looks that
// give equal identities saw the same file, unchanged (a file replaced by a
// rename, or written to, gives another).
struct FileIdentity {
    bool valid = false;  // false: no file could be looked at
    quint64 device = 0, inode = 0;
    qint64 size = 0;
    qint64 modifiedSec = 0, modifiedNsec = 0, changedSec = 0, changedNsec = 0;

    // Of the file at path (links followed); invalid when there is none.
    static FileIdentity ofPath(const QString &path);
    // Of an open file.
    static FileIdentity ofHandle(int fd);
    // The same file, changed or not.
    bool sameFile(const FileIdentity &other) const
    {
        return valid && other.valid && device == other.device && inode == other.inode;
    }
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// Reads one picture file: its size first, then its pixels at the size the
// caller picks from it, with a single open of the file.
//
// On a picture worker whose work is no longer wanted
// (PictureWorkers::stopping()) every read of the file fails, so a decode
// under way stops at its decoder's next read: the size is then invalid, and
// read() gives a null image or, while it waits for memory, throws
// (PictureMemory).
class PictureReader {
public:
    explicit PictureReader(const QString &path);
    ~PictureReader();
    PictureReader(const PictureReader &) = delete;
    PictureReader &operator=(const PictureReader &) = delete;

    // Size in pixels; invalid when the file is not a readable picture.
    QSize size();
    // The file being read, as it was when opened; invalid when it could
    // not be opened.
    FileIdentity identity() const;
    // Decodes the picture (see LoadPicture for maxSize); call once.  The
    // decode first reserves the picture's pixel memory (PictureMemory).
    QImage read(QSize maxSize = {});
    // Decodes the picture at exactly this size, which must not be larger
    // than size() (a larger one gives the picture at its own size); call
    // once, instead of read().
    QImage readAt(QSize exact);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Picture sizes as the old picture objects reported them: HIMETRIC units
// (0.01 mm) at 96 pixels to the inch, rounded to whole units, and the
// program's twips, HIMETRIC / 1.8.
qint64 PixelsToHimetric(int pixels);
double HimetricToTwips(double himetric);
// Pixel size -> twips by the two steps above.
QSizeF PictureTwips(QSize pixels);

// Rounds to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);

// Result of the fit-to-box rule; all values in twips.  ok is false when the
// picture's height rounds to 0 (the rule divides by it) or a size is not a
// finite, non-negative number.
struct FitRect {
    bool ok = false;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Steps 1 to 3 of the rule: the fitted width and height of a picture of the
// given size in a box of boxWidth by boxHeight (left and top stay 0).
FitRect FitSize(double pictureWidthTwips, double pictureHeightTwips, int boxWidth, int boxHeight);

// The whole rule: the picture scaled to the box height, then, when still
// wider than the box, to the box width, keeping its proportions; every size
// rounded to whole twips, halves to even; then centred in the box by halving
// the free space (left = boxLeft + (boxWidth - width) / 2, truncated).
FitRect FitToBox(double pictureWidthTwips, double pictureHeightTwips, int boxLeft, int boxTop, int boxWidth,
                 int boxHeight);

// Writes img as a BMP file at path by way of a temporary file in the same
// folder that is renamed into place, so that no half-written file ever
// carries the name.  Never overwrites: false when path exists already (or
// appears meanwhile), when the image is null, or on any write failure; the
// temporary file is removed in every case.  *written, when given, gets the
// identity of the file renamed into place.
bool SaveBmpAtomically(const QImage &img, const QString &path, FileIdentity *written = nullptr);

// The size in device pixels of an area of `logical` pixels on a screen with
// devicePixelRatio dpr, rounded as Qt rounds it when it paints there.
QSize DeviceSize(QSize logical, qreal dpr);

// Decodes the reader's picture for an area of `shown` logical pixels on a
// screen with devicePixelRatio dpr: at exactly shown * dpr device pixels,
// so that the screen's own pixels carry the picture's detail and painting
// it there resamples nothing.  A picture with fewer pixels is decoded at
// its own size, not enlarged here; the painter stretches it once.  The
// image's devicePixelRatio is dpr when it was decoded at the device size
// and 1 otherwise.  A null image when the picture does not load.
QImage ReadForScreen(PictureReader &reader, QSize shown, qreal dpr);

// A picture file fitted into a box by the fit-to-box rule.
struct FittedPicture {
    QImage image;  // decoded at the size it is shown on the screen; null on any failure
    QRect place;   // where it lies in the box, in logical pixels (at least 1 by 1)
    QSize pixels;  // the picture's own size, as its header gives it, for a box laid out otherwise
};

// Reads the picture's size from its header, fits it into a box of
// boxWidth by boxHeight twips, and decodes it only at its fitted size on a
// screen with devicePixelRatio dpr (ReadForScreen; the fit itself is the
// same at every dpr).  A missing or unreadable file, or a picture that
// cannot be fitted (zero height), gives a null image.
FittedPicture LoadFittedPicture(const QString &path, int boxWidth, int boxHeight, qreal dpr);
