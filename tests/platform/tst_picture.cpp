/*
 * Tests the picture functions from platform/picture.h. Each file is made with Qt, with the
 * hand-written encoders below (bare DIB, Targa, PCX) or with GraphicsMagick, and then read through
 * PictureSize, IsLoadablePicture, LoadPicture, PictureReader or LoadFittedPicture. The pictures
 * are red on top and blue below, so two pixels near opposite corners prove both the size and that
 * nothing was flipped or turned. Other slots cover files that must be refused, huge or sparse
 * files read with bounded memory, Qt's allocation limit, the HIMETRIC and half-to-even arithmetic
 * behind FitToBox, and SaveBmpAtomically. Every slot writes into the one temporary folder, so a
 * name used again replaces the earlier file.
 */
#include "platform/picture.h"

#include "support/fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <Magick++.h>

#include <functional>

#include <sys/resource.h>

namespace {

// The default picture size; H is even, so twoTone gives 15 red rows over 15 blue ones.
constexpr int W = 40, H = 30;
const QColor kTop(255, 0, 0);
const QColor kBottom(0, 0, 255);

// Top half red, bottom half blue: shows both size and orientation.
QImage twoTone(int w = W, int h = H)
{
    // RGB32 has no alpha, so any colour a decoder returns can be compared without transparency
    // getting in the way.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, y < h / 2 ? kTop : kBottom);
    return img;
}

// twoTone with a band of single differing pixels, so that run-length
// encoders write literal data as well as runs.
QImage detailed()
{
    // Columns 10 to 19 alternate between green and a yellow whose blue part changes by column, so
    // no two neighbours in the band are equal and a run-length encoder has to write raw packets
    // there.
    QImage img = twoTone();
    for (int y = 0; y < H; ++y)
        for (int x = 10; x < 20; ++x)
            img.setPixelColor(x, y, (x + y) % 2 ? QColor(0, 160, 0) : QColor(255, 255, (x * 13) & 0xFF));
    return img;
}

using fixture::writeFile;

// Low byte first, as the BMP, Targa and PCX headers store numbers: 300 becomes 0x2C then 0x01.
void le16(QByteArray &b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
// The same little-endian order over four bytes.
void le32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A DIB without the bitmap file header: BITMAPINFOHEADER, colour table, bits.
QByteArray bareDib(const QImage &img, int bits)
{
    QByteArray b;
    // A header size of 40 is what marks a BITMAPINFOHEADER.
    le32(b, 40);
    le32(b, quint32(img.width()));
    // A positive height means the rows are stored bottom-up, which is why the loop below starts at
    // the last row.
    le32(b, quint32(img.height()));  // bottom-up
    // One colour plane, the only value the format allows.
    le16(b, 1);
    le16(b, bits);
    le32(b, 0);  // BI_RGB
    // An image size of 0 is permitted for BI_RGB, since readers can work it out from width, height
    // and bits.
    le32(b, 0);
    // 2835 pixels per metre is about 72 dots per inch, horizontally and vertically.
    le32(b, 2835);
    le32(b, 2835);
    le32(b, bits == 8 ? 2 : 0);  // colours used: only two entries in the table
    le32(b, 0);
    QList<QRgb> table;
    if (bits == 8) {
        table = {kTop.rgb(), kBottom.rgb()};
        // Table entries are stored as blue, green, red and a reserved zero byte.
        for (QRgb c : table) {
            b.append(char(qBlue(c)));
            b.append(char(qGreen(c)));
            b.append(char(qRed(c)));
            b.append('\0');
        }
    }
    // Each row is padded to a multiple of four bytes: 40 pixels at 24 bits make 120 bytes, already
    // aligned, while a width of 41 would give 123, rounded up to 124.
    const int rowBytes = ((img.width() * bits / 8) + 3) & ~3;
    for (int y = img.height() - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (bits == 8) {
                // Index 0 for kTop and 1 for kBottom. The 8-bit form therefore needs a picture
                // made of only those two colours, as twoTone is.
                row.append(char(table.indexOf(c | 0xFF000000)));
            } else {
                row.append(char(qBlue(c)));
                row.append(char(qGreen(c)));
                row.append(char(qRed(c)));
            }
        }
        // Fills the row with zeros up to rowBytes.
        row.append(QByteArray(rowBytes - row.size(), '\0'));
        b.append(row);
    }
    return b;
}

// A 24-bit Targa, uncompressed (type 2) or run-length encoded (type 10).
QByteArray targa(const QImage &img, bool rle)
{
    QByteArray b;
    b.append('\0');               // id length
    b.append('\0');               // no colour map
    b.append(char(rle ? 10 : 2)); // image type
    // The five bytes of the colour map specification stay zero because there is no map.
    b.append(QByteArray(5, '\0'));
    // The x and y origin, both zero.
    le16(b, 0);
    le16(b, 0);
    le16(b, img.width());
    le16(b, img.height());
    // Descriptor 0 means a bottom-left origin, so the rows below are written from the last row up.
    b.append(char(24));
    b.append('\0');  // bottom-left origin
    const auto pixel = [&](int x, int y) {
        const QRgb c = img.pixel(x, y);
        b.append(char(qBlue(c)));
        b.append(char(qGreen(c)));
        b.append(char(qRed(c)));
    };
    for (int y = img.height() - 1; y >= 0; --y) {
        int x = 0;
        while (x < img.width()) {
            if (!rle) {
                pixel(x++, y);
                continue;
            }
            // A run packet for repeats, a raw packet for differing pixels.
            int n = 1;
            while (x + n < img.width() && n < 128 && img.pixel(x + n, y) == img.pixel(x, y))
                ++n;
            if (n > 1) {
                b.append(char(0x80 | (n - 1)));
                pixel(x, y);
                x += n;
                continue;
            }
            // The raw packet takes each pixel that differs from the one after it, so a pixel that
            // begins a repeat is left for the next run packet, and the row's last pixel is always
            // taken.
            while (x + n < img.width() && n < 128 &&
                   (x + n + 1 >= img.width() || img.pixel(x + n, y) != img.pixel(x + n + 1, y)))
                ++n;
            // A header with the high bit clear: n - 1 literal pixels follow. A row of detailed()
            // becomes 0x89 (ten edge pixels), 0x09 (the ten band pixels) and 0x93 (the last
            // twenty).
            b.append(char(n - 1));
            for (int k = 0; k < n; ++k)
                pixel(x + k, y);
            x += n;
        }
    }
    return b;
}

// A 24-bit PC Paintbrush file: three colour planes per line, run-length encoded.
QByteArray pcx(const QImage &img)
{
    // Bytes per line must be even: 40 stays 40, 41 becomes 42. The extra byte repeats the last
    // column (see the qMin below).
    const int bytesPerLine = (img.width() + 1) & ~1;
    QByteArray b;
    // Manufacturer 0x0A, version 5, encoding 1 (run-length) and 8 bits per pixel in each plane.
    b.append(char(0x0A));
    b.append(char(5));
    b.append(char(1));
    b.append(char(8));
    // The window is given as inclusive corners, hence width - 1 and height - 1.
    le16(b, 0);
    le16(b, 0);
    le16(b, img.width() - 1);
    le16(b, img.height() - 1);
    // 72 dots per inch, horizontally and vertically.
    le16(b, 72);
    le16(b, 72);
    // The 16-colour palette is unused at 24 bits, so its 48 bytes stay zero. A reserved byte
    // follows.
    b.append(QByteArray(48, '\0'));
    b.append('\0');
    // Three planes (red, green, blue), the bytes per line and a palette info of 1.
    b.append(char(3));
    le16(b, bytesPerLine);
    le16(b, 1);
    // Pads the header to its fixed 128 bytes before the picture data.
    b.append(QByteArray(128 - b.size(), '\0'));
    for (int y = 0; y < img.height(); ++y) {
        // Each picture line is stored as a red line, a green line, then a blue line, and each is
        // encoded on its own, so a run never crosses from one plane into the next.
        for (int plane = 0; plane < 3; ++plane) {
            QByteArray line;
            for (int x = 0; x < bytesPerLine; ++x) {
                const QRgb c = img.pixel(qMin(x, img.width() - 1), y);
                line.append(char(plane == 0 ? qRed(c) : plane == 1 ? qGreen(c) : qBlue(c)));
            }
            for (int x = 0; x < line.size();) {
                int n = 1;
                // A count sits in the low six bits of a byte whose top two bits are set, so a run
                // stops at 63.
                while (x + n < line.size() && n < 63 && line[x + n] == line[x])
                    ++n;
                // A single byte below 0xC0 is written bare. A byte of 0xC0 or more needs a count
                // of 1 in front, or it would be read as a count. Forty 0xFF bytes of red become
                // 0xE8 then 0xFF.
                if (n > 1 || uchar(line[x]) >= 0xC0)
                    b.append(char(0xC0 | n));
                b.append(line[x]);
                x += n;
            }
        }
    }
    return b;
}

bool writeWithQt(const QString &path, const char *format, const QImage &img = twoTone())
{
    // Quality 95 keeps JPEG colours close enough for the tolerances used below.
    return img.save(path, format, 95);
}

// Files as another program writes them: GraphicsMagick's own encoders (Qt
// writes no GIF, PCX or run-length Targa).
enum class MagickKind { Default, Palette, TrueColour, RunLength };

// Builds the file with GraphicsMagick's own encoders. Any exception makes the function return
// false, so the test's QVERIFY on the maker fails instead of the test aborting.
bool writeWithMagick(const QString &path, const char *format, MagickKind kind = MagickKind::Default)
{
    try {
        Magick::InitializeMagick(nullptr);
        // In memory, ARGB32 lays out its bytes as blue, green, red, alpha on little-endian
        // machines, which is what the "BGRA" map passed to read expects.
        const QImage src = twoTone().convertToFormat(QImage::Format_ARGB32);
        Magick::Image img;
        img.read(W, H, "BGRA", Magick::CharPixel, src.constBits());
        // Turns off the alpha channel, so the writers produce plain colour files.
        img.matte(false);
        if (kind == MagickKind::Palette)
            img.type(Magick::PaletteType);
        else if (kind == MagickKind::TrueColour)
            img.type(Magick::TrueColorType);
        else if (kind == MagickKind::RunLength)
            img.compressType(Magick::RLECompression);
        // Picks the output format by name. Without it the file's extension would decide.
        img.magick(format);
        img.write(path.toStdString());
        return true;
    } catch (...) {
        return false;
    }
}

bool writeGif(const QString &path) { return writeWithMagick(path, "GIF"); }

// The image type byte of a Targa file: 2 uncompressed, 10 run-length.
int targaType(const QString &path)
{
    // The image type is the third byte of the header. The result is -1 if the file cannot be
    // opened or is shorter than three bytes.
    QFile f(path);
    const QByteArray head = f.open(QIODevice::ReadOnly) ? f.read(3) : QByteArray();
    return head.size() == 3 ? int(uchar(head[2])) : -1;
}

// PhotoCD has no writer but GraphicsMagick's; its base image is 768 by 512.
bool writePhotoCd(const QString &path)
{
    try {
        Magick::InitializeMagick(nullptr);
        // 768 by 512 is the PhotoCD base size, so this writes the base image itself.
        const QImage src = twoTone(768, 512).convertToFormat(QImage::Format_ARGB32);
        Magick::Image img;
        img.read(768, 512, "BGRA", Magick::CharPixel, src.constBits());
        img.magick("PCD");
        img.write(path.toStdString());
        return true;
    } catch (...) {
        return false;
    }
}

bool near(QColor a, QColor b, int tolerance)
{
    // Compares red, green and blue only, each within tolerance of its own. Alpha plays no part.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

using Maker = std::function<bool(const QString &)>;

}  // namespace

// Lets a std::function be a column of test data.
Q_DECLARE_METATYPE(Maker)

class tst_picture : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QString path(const QString &name) const { return tmp.filePath(name); }

private slots:
    void formatsLoad_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("tolerance");
        // Rows whose extension does not match the content, such as BMP data in a .dib or JPEG data
        // in a .gif, check that the content decides how a file is read.
        QTest::newRow("bmp") << "a.bmp" << Maker([](const QString &p) { return writeWithQt(p, "BMP"); }) << QSize(W, H) << 0;
        QTest::newRow("dib with file header") << "b.dib" << Maker([](const QString &p) { return writeWithQt(p, "BMP"); })
                                              << QSize(W, H) << 0;
        QTest::newRow("bare dib 24-bit") << "c.dib" << Maker([](const QString &p) { return writeFile(p, bareDib(twoTone(), 24)); })
                                         << QSize(W, H) << 0;
        QTest::newRow("bare dib 8-bit, short colour table")
            << "d.dib" << Maker([](const QString &p) { return writeFile(p, bareDib(twoTone(), 8)); }) << QSize(W, H) << 0;
        QTest::newRow("gif") << "e.gif" << Maker(writeGif)
                             << QSize(W, H) << 0;
        QTest::newRow("jpg") << "f.jpg" << Maker([](const QString &p) { return writeWithQt(p, "JPG"); }) << QSize(W, H) << 40;
        QTest::newRow("jpeg named .gif") << "g.gif" << Maker([](const QString &p) { return writeWithQt(p, "JPG"); })
                                         << QSize(W, H) << 40;
        QTest::newRow("tga") << "h.tga" << Maker([](const QString &p) { return writeFile(p, targa(twoTone(), false)); })
                             << QSize(W, H) << 0;
        QTest::newRow("tga run-length") << "i.tga" << Maker([](const QString &p) { return writeFile(p, targa(twoTone(), true)); })
                                        << QSize(W, H) << 0;
        QTest::newRow("pcx") << "j.pcx" << Maker([](const QString &p) { return writeFile(p, pcx(twoTone())); }) << QSize(W, H) << 0;
        QTest::newRow("pcx upper-case name") << "K.PCX" << Maker([](const QString &p) { return writeFile(p, pcx(twoTone())); })
                                             << QSize(W, H) << 0;
        // PhotoCD keeps its base size, and its lossy storage needs the wider tolerance.
        QTest::newRow("photocd") << "l.pcd" << Maker(writePhotoCd) << QSize(768, 512) << 60;
        QTest::newRow("pcx palette, other writer")
            << "m.pcx" << Maker([](const QString &p) { return writeWithMagick(p, "PCX", MagickKind::Palette); })
            << QSize(W, H) << 0;
        QTest::newRow("pcx true colour, other writer")
            << "n.pcx" << Maker([](const QString &p) { return writeWithMagick(p, "PCX", MagickKind::TrueColour); })
            << QSize(W, H) << 0;
        QTest::newRow("tga colour-mapped, other writer")
            << "o.tga" << Maker([](const QString &p) {
                   // The maker also fails unless the written file really is colour-mapped (type
                   // 1), so the row tests what its name says. The next row needs type 2.
                   return writeWithMagick(p, "TGA", MagickKind::Palette) && targaType(p) == 1;
               })
            << QSize(W, H) << 0;
        QTest::newRow("tga uncompressed, other writer")
            << "p.tga" << Maker([](const QString &p) { return writeWithMagick(p, "TGA") && targaType(p) == 2; })
            << QSize(W, H) << 0;
        QTest::newRow("bmp named .dib, other writer")
            << "q.dib" << Maker([](const QString &p) { return writeWithMagick(p, "BMP"); }) << QSize(W, H) << 0;
    }
    void formatsLoad()
    {
        QFETCH(QString, name);
        QFETCH(Maker, make);
        QFETCH(QSize, size);
        QFETCH(int, tolerance);
        const QString file = path(name);
        QVERIFY(make(file));

        QCOMPARE(PictureSize(file), size);
        QVERIFY(IsLoadablePicture(file));
        const QImage img = LoadPicture(file);
        QCOMPARE(img.size(), size);
        QVERIFY2(near(img.pixelColor(1, 1), kTop, tolerance), qPrintable(img.pixelColor(1, 1).name()));
        // Two pixels in from the bottom-right corner, so the check stays inside the blue half at
        // any size.
        const QPoint low(size.width() - 2, size.height() - 2);
        QVERIFY2(near(img.pixelColor(low), kBottom, tolerance), qPrintable(img.pixelColor(low).name()));
    }

    // Lossless formats decode pixel for pixel, literal data and runs alike.
    void losslessExact_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("tga run-length") << "x.tga" << targa(detailed(), true);
        QTest::newRow("tga uncompressed") << "y.tga" << targa(detailed(), false);
        QTest::newRow("pcx") << "x.pcx" << pcx(detailed());
        QTest::newRow("bare dib") << "x.dib" << bareDib(detailed(), 24);
    }
    void losslessExact()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QVERIFY(writeFile(path(name), content));
        // Converted to the RGB32 format that detailed() uses, so the comparison is pixel by pixel.
        const QImage img = LoadPicture(path(name)).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(img, detailed());
    }

    void reducedSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QSize>("maxSize");
        QTest::addColumn<QSize>("expected");
        const auto jpg = Maker([](const QString &p) { return writeWithQt(p, "JPG", twoTone(800, 600)); });
        // 800 by 600 fitted within 200 by 200 is scaled by a quarter to 200 by 150. Within 400 by
        // 75, the height limits it: an eighth, 100 by 75.
        QTest::newRow("jpg to width") << "r1.jpg" << jpg << QSize(200, 200) << QSize(200, 150);
        QTest::newRow("jpg to height") << "r2.jpg" << jpg << QSize(400, 75) << QSize(100, 75);
        QTest::newRow("jpg never enlarged") << "r3.jpg" << jpg << QSize(2000, 2000) << QSize(800, 600);
        // 80 by 60 within 40 by 40 halves to 40 by 30.
        QTest::newRow("bmp") << "r4.bmp" << Maker([](const QString &p) { return writeWithQt(p, "BMP", twoTone(80, 60)); })
                             << QSize(40, 40) << QSize(40, 30);
        QTest::newRow("pcx") << "r5.pcx" << Maker([](const QString &p) { return writeFile(p, pcx(twoTone(80, 60))); })
                             << QSize(40, 40) << QSize(40, 30);
        // 768 by 512 within 192 by 192 becomes 192 by 128, a quarter of the base image.
        QTest::newRow("photocd picks a smaller image") << "r6.pcd" << Maker(writePhotoCd) << QSize(192, 192) << QSize(192, 128);
        // An invalid QSize asks for no reduction, so the full 800 by 600 comes back.
        QTest::newRow("no size asked") << "r7.jpg" << jpg << QSize() << QSize(800, 600);
    }
    void reducedSize()
    {
        QFETCH(QString, name);
        QFETCH(Maker, make);
        QFETCH(QSize, maxSize);
        QFETCH(QSize, expected);
        QVERIFY(make(path(name)));
        const QImage img = LoadPicture(path(name), maxSize);
        QCOMPARE(img.size(), expected);
        // Samples near the top and bottom edges at mid-width. The tolerance allows for scaling
        // blending colours.
        QVERIFY(near(img.pixelColor(img.width() / 2, 2), kTop, 60));
        QVERIFY(near(img.pixelColor(img.width() / 2, img.height() - 3), kBottom, 60));
    }

    // A camera's JPEG whose Exif block says how it is to be turned: every
    // way of reading it gives the picture upright and measures it upright,
    // and the file itself stays as it was.
    void exifOrientation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("upright");
        QTest::addColumn<QString>("redSide");
        // The file is stored as 240 by 160 with red on the left, as the as-stored row shows.
        // Orientations 6 and 8 swap width and height.
        QTest::newRow("1 as stored") << 1 << QSize(240, 160) << "left";
        QTest::newRow("3 upside down") << 3 << QSize(240, 160) << "right";
        QTest::newRow("6 portrait, camera turned right") << 6 << QSize(160, 240) << "top";
        QTest::newRow("8 portrait, camera turned left") << 8 << QSize(160, 240) << "bottom";
    }
    void exifOrientation()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, upright);
        QFETCH(QString, redSide);
        const QString file = path("camera.jpg");
        QVERIFY(fixture::writeOrientedJpeg(file, 240, 160, orientation));
        // The bytes are kept so the last check can show that reading never wrote the file back.
        const QByteArray stored = fixture::readFile(file);

        QCOMPARE(PictureSize(file), upright);
        const QImage full = LoadPicture(file);
        QCOMPARE(full.size(), upright);
        QCOMPARE(fixture::redSide(full), redSide);
        // A reduced size is asked for as the picture is seen.
        const QImage reduced = LoadPicture(file, QSize(60, 60));
        // For 240 by 160 this is 60 by 40; for the portrait cases it is 40 by 60.
        QCOMPARE(reduced.size(), upright.scaled(60, 60, Qt::KeepAspectRatio));
        QCOMPARE(fixture::redSide(reduced), redSide);
        {
            PictureReader reader(file);
            QCOMPARE(reader.size(), upright);
            // readAt is asked for a quarter of the upright size, for example 60 by 40, and must
            // return exactly that.
            const QImage exact = reader.readAt(QSize(upright.width() / 4, upright.height() / 4));
            QCOMPARE(exact.size(), QSize(upright.width() / 4, upright.height() / 4));
            QCOMPARE(fixture::redSide(exact), redSide);
        }
        // Fitted into a square box by its upright proportions.
        const FittedPicture fitted = LoadFittedPicture(file, 1500, 1500, 1.0);
        QCOMPARE(fitted.place.width() > fitted.place.height(), upright.width() > upright.height());
        // The placed rectangle's longer side is 100, and its longer direction matches the upright
        // picture.
        QCOMPARE(qMax(fitted.place.width(), fitted.place.height()), 100);
        QCOMPARE(fitted.image.size(), fitted.place.size());
        QCOMPARE(fixture::redSide(fitted.image), redSide);

        QCOMPARE(fixture::readFile(file), stored);
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");  // "<none>": no file
        QTest::newRow("missing file") << "none.jpg" << QByteArray("<none>");
        QTest::newRow("empty file") << "empty.jpg" << QByteArray();
        QTest::newRow("text") << "text.jpg" << QByteArray("just some words, no picture\n");
        // A file that begins like a bitmap but ends after its first few header bytes.
        QTest::newRow("bitmap header only") << "cut.bmp" << QByteArray("BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00", 12);
        QTest::newRow("truncated jpeg marker") << "cut.jpg" << QByteArray("\xFF\xD8\xFF", 3);
        QTest::newRow("random bytes as pcx") << "junk.pcx" << QByteArray("\x0A\x05\x01\x08garbage", 11);
        // Drawing instructions that a general-purpose converter would obey
        // (reading another file) must never reach it.
        QTest::newRow("drawing script named pcx")
            << "script.pcx" << QByteArray("push graphic-context\nviewbox 0 0 10 10\nimage over 0,0 10,10 'a.bmp'\n");
        QTest::newRow("svg named tga") << "pic.tga" << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='5' height='5'/>");
    }
    void unreadable()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        // The drawing script names a.bmp, so that file is made to exist. Loading must fail anyway.
        QVERIFY(writeWithQt(path("a.bmp"), "BMP"));
        if (content != "<none>")
            QVERIFY(writeFile(path(name), content));
        // All four ways of reading, with or without a reduced size, must refuse the file.
        QVERIFY(LoadPicture(path(name)).isNull());
        QVERIFY(LoadPicture(path(name), QSize(10, 10)).isNull());
        QVERIFY(!PictureSize(path(name)).isValid());
        QVERIFY(!IsLoadablePicture(path(name)));
    }

    void folderIsNoPicture()
    {
        // A folder with a picture's name, and an empty path, both give a null image.
        QVERIFY(QDir(tmp.path()).mkpath("sub.jpg"));
        QVERIFY(LoadPicture(path("sub.jpg")).isNull());
        QVERIFY(LoadPicture(QString()).isNull());
    }

    // A huge or sparse file with a valid header: refused as a picture (the
    // header alone says nothing of the bytes after it) without the file
    // ever being read whole; a large file within the limits reads only what
    // its picture needs.
    void hugeFilesWithBoundedMemory_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<bool>("loads");
        const qint64 gb = qint64(1) << 30;
        QByteArray jpeg;
        {
            QBuffer b(&jpeg);
            b.open(QIODevice::WriteOnly);
            twoTone().save(&b, "JPG");
        }
        // Each kind is a small valid picture. The file is then stretched to the row's size.
        const struct {
            const char *name;
            QByteArray content;
        } kinds[] = {{"big.jpg", jpeg}, {"big.dib", bareDib(twoTone(), 24)}, {"big.pcx", pcx(twoTone())},
                     {"big.tga", targa(twoTone(), true)}};
        for (const auto &k : kinds) {
            // Files of 1 GB and 4 GB must be refused, whatever their header says.
            QTest::addRow("%s, 1 GB", k.name) << k.name << k.content << gb << false;
            QTest::addRow("%s, 4 GB", k.name) << k.name << k.content << 4 * gb << false;
        }
        // 200 MB rows of the other kinds must still load. No such row is made for the JPEG.
        for (const auto &k : kinds)
            if (QByteArray(k.name) != "big.jpg")
                QTest::addRow("%s, 200 MB", k.name) << k.name << k.content << (qint64(200) << 20) << true;
    }
    void hugeFilesWithBoundedMemory()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(qint64, fileSize);
        QFETCH(bool, loads);
        const QString file = path(name);
        QVERIFY(writeFile(file, content));
        QFile f(file);
        // Growing the file leaves the new part as zeros.
        if (!f.resize(fileSize))  // sparse: no disk space taken
            QSKIP("no sparse file of that size here");
        // ru_maxrss is the process's peak resident size in kilobytes on Linux. Since it only
        // rises, the difference shows a new peak reached by these calls.
        const auto peakKb = [] {
            rusage u{};
            getrusage(RUSAGE_SELF, &u);
            return qint64(u.ru_maxrss);
        };
        const qint64 before = peakKb();
        QCOMPARE(PictureSize(file).isValid(), loads);
        QCOMPARE(!LoadPicture(file).isNull(), loads);
        QCOMPARE(!LoadPicture(file, QSize(20, 20)).isNull(), loads);
        QCOMPARE(IsLoadablePicture(file), loads);
        // Allows at most 32 MB more peak memory than before the calls.
        QVERIFY2(peakKb() - before < 32 * 1024, qPrintable(QStringLiteral("%1 KB more").arg(peakKb() - before)));
        // Removed straight away, so later rows and slots do not find the large file.
        QFile::remove(file);
    }

    // Qt's limit on one decoded picture holds for the fallback decoder too.
    void allocationLimitKept()
    {
        // 1000 by 700 pixels at 4 bytes each is 2.8 MB.
        QVERIFY(writeFile(path("big.pcx"), pcx(twoTone(1000, 700))));
        const int old = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(1);  // MB; the picture needs 2.8
        const QImage refused = LoadPicture(path("big.pcx"));
        const QImage reduced = LoadPicture(path("big.pcx"), QSize(100, 100));
        // Restored before any check, since a failing QVERIFY returns at once and would leave later
        // slots with a 1 MB limit.
        QImageReader::setAllocationLimit(old);
        QVERIFY(refused.isNull());
        QVERIFY(reduced.isNull());  // the whole picture is decoded first
        // With the limit as it was, the same file loads at full size.
        QCOMPARE(LoadPicture(path("big.pcx")).size(), QSize(1000, 700));
    }

    void himetric_data()
    {
        // HIMETRIC is hundredths of a millimetre: at 96 pixels per inch and 2540 HIMETRIC per
        // inch, n pixels are n x 2540 / 96, rounded to the nearest and a half up.
        QTest::addColumn<int>("pixels");
        QTest::addColumn<qint64>("himetric");
        QTest::newRow("0") << 0 << qint64(0);
        QTest::newRow("96 is one inch") << 96 << qint64(2540);
        QTest::newRow("1 rounds up") << 1 << qint64(26);        // 26.46
        QTest::newRow("4000 rounds down") << 4000 << qint64(105833);  // 105833.3
        QTest::newRow("12, an exact half, rounds up") << 12 << qint64(318);  // 317.5
    }
    void himetric()
    {
        QFETCH(int, pixels);
        QFETCH(qint64, himetric);
        QCOMPARE(PixelsToHimetric(pixels), himetric);
    }

    void roundHalfEven_data()
    {
        // Exact halves go to the even neighbour, with negative values too: -2.5 gives -2 and -3.5
        // gives -4. 2.4999 is no half and rounds down.
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("0.5") << 0.5 << 0.0;
        QTest::newRow("1.5") << 1.5 << 2.0;
        QTest::newRow("2.5") << 2.5 << 2.0;
        QTest::newRow("1928.5") << 1928.5 << 1928.0;
        QTest::newRow("1927.5") << 1927.5 << 1928.0;
        QTest::newRow("2.4999") << 2.4999 << 2.0;
        QTest::newRow("-2.5") << -2.5 << -2.0;
        QTest::newRow("-3.5") << -3.5 << -4.0;
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(RoundHalfEven(value), expected);
    }

    void fitToBox_data()
    {
        QTest::addColumn<double>("pw");
        QTest::addColumn<double>("ph");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QRect>("expected");
        const QRect preview(0, 0, 3855, 2895);
        // 6000 by 3000 HIMETRIC: 3333 by 1667 twips; 5788 wide after the
        // height fit, so fitted to the width: 3855 by 1928, 483 from the top.
        QTest::newRow("wide picture in the preview") << 6000 / 1.8 << 3000 / 1.8 << preview << true << QRect(0, 483, 3855, 1928);
        // 100 by 100 fitted to the height becomes 2895 square. The free width of 960 halves to
        // 480.
        QTest::newRow("small picture enlarged") << 100.0 << 100.0 << preview << true << QRect(480, 0, 2895, 2895);
        // Height 2895 gives a width of 2895 / 4 = 723.75, rounded to 724. The free 3131 halves to
        // 1565, truncated.
        QTest::newRow("tall picture fits the height") << 1000.0 << 4000.0 << preview << true << QRect(1565, 0, 724, 2895);
        // The square fits at 1935. Half the free width, 300, is added to the box's left of 120.
        QTest::newRow("box offset added") << 100.0 << 100.0 << QRect(120, 240, 2535, 1935) << true
                                          << QRect(120 + 300, 240, 1935, 1935);
        QTest::newRow("same shape as the box") << 2535.0 << 1935.0 << QRect(0, 0, 2535, 1935) << true
                                               << QRect(0, 0, 2535, 1935);
        QTest::newRow("zero height fails") << 100.0 << 0.0 << preview << false << QRect();
        QTest::newRow("height rounding to zero fails") << 100.0 << 0.4 << preview << false << QRect();
        QTest::newRow("height 0.5 rounds to even 0") << 100.0 << 0.5 << preview << false << QRect();
        // 3 by 2 in a box 100 by 10: the width is 3 x 10 / 2 = 15, and the free 85 halves to 42.
        QTest::newRow("height 1.5 rounds to 2") << 3.0 << 1.5 << QRect(0, 0, 100, 10) << true << QRect(42, 0, 15, 10);
        // A zero width is accepted: the rectangle is empty and sits at half of 3855, truncated to
        // 1927.
        QTest::newRow("zero width is a zero-width picture") << 0.0 << 100.0 << preview << true << QRect(1927, 0, 0, 2895);
        // Width 2.5 rounds to 2, then 2 x 3/2 = 3.
        QTest::newRow("width half to even") << 2.5 << 2.0 << QRect(0, 0, 100, 3) << true << QRect(48, 0, 3, 3);
        // Height fit: 3 x 3/2 = 4.5 -> 4; 5 x 3/2 = 7.5 -> 8.
        QTest::newRow("height fit rounds 4.5 to 4") << 3.0 << 2.0 << QRect(0, 0, 100, 3) << true << QRect(48, 0, 4, 3);
        QTest::newRow("height fit rounds 7.5 to 8") << 5.0 << 2.0 << QRect(0, 0, 100, 3) << true << QRect(46, 0, 8, 3);
        // Width fit: 4 wide in a box 2 wide: h = 3 x 2/4 = 1.5 -> 2; the free
        // height of 1 halves to 0 (truncated).
        QTest::newRow("width fit rounds 1.5 to 2, centring truncates") << 3.0 << 2.0 << QRect(0, 0, 2, 3) << true
                                                                        << QRect(0, 0, 2, 2);
        // 10 by 10 in 13 by 10 stays 10 by 10, and the free 3 halves to 1.
        QTest::newRow("odd free width truncates") << 10.0 << 10.0 << QRect(0, 0, 13, 10) << true << QRect(1, 0, 10, 10);
        // Negative and NaN sizes give ok false. The rectangle is compared only when ok is true.
        QTest::newRow("negative size refused") << -100.0 << 100.0 << preview << false << QRect();
        QTest::newRow("not a number refused") << qQNaN() << 100.0 << preview << false << QRect();
    }
    void fitToBox()
    {
        QFETCH(double, pw);
        QFETCH(double, ph);
        QFETCH(QRect, box);
        QFETCH(bool, ok);
        QFETCH(QRect, expected);
        // The box is passed as left, top, width and height. The result's rectangle is in box
        // coordinates, with the offset already added.
        const FitRect r = FitToBox(pw, ph, box.left(), box.top(), box.width(), box.height());
        QCOMPARE(r.ok, ok);
        if (ok)
            QCOMPARE(QRect(r.left, r.top, r.width, r.height), expected);
    }

    void saveBmp()
    {
        const QString file = path("save/out.bmp");
        QVERIFY(QDir(tmp.path()).mkpath("save"));
        QVERIFY(SaveBmpAtomically(twoTone(), file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A BMP file starts with the two bytes "BM".
        QVERIFY(f.peek(2) == "BM");
        f.close();
        QCOMPARE(LoadPicture(file).size(), QSize(W, H));
        // Only the saved file is in the folder, hidden ones included, so nothing temporary is left
        // beside it.
        QCOMPARE(QDir(tmp.filePath("save")).entryList(QDir::Files | QDir::Hidden), QStringList{"out.bmp"});
        // Readable like any other file the program writes (a thumbnail is
        // copied into web folders), not private like a temporary file.
        QVERIFY(writeFile(path("save/plain.txt"), "x"));
        // The saved file has the same permissions as a file written in the usual way.
        QCOMPARE(QFile::permissions(file), QFile::permissions(path("save/plain.txt")));
    }

    void saveBmpNeverOverwrites()
    {
        QVERIFY(QDir(tmp.path()).mkpath("keep"));
        const QString file = path("keep/t.bmp");
        QVERIFY(writeFile(file, "old content"));
        // An existing file at the target path is refused. Its content and the folder's listing
        // stay as they were.
        QVERIFY(!SaveBmpAtomically(twoTone(), file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old content"));
        QCOMPARE(QDir(tmp.filePath("keep")).entryList(QDir::Files | QDir::Hidden), QStringList{"t.bmp"});
    }

    void saveBmpFailures()
    {
        // A null image and a folder that does not exist are both refused, and neither leaves a
        // file behind.
        QVERIFY(!SaveBmpAtomically(QImage(), path("null.bmp")));
        QVERIFY(!QFile::exists(path("null.bmp")));
        QVERIFY(!SaveBmpAtomically(twoTone(), path("no/such/folder/x.bmp")));
        QVERIFY(!QFile::exists(path("no/such/folder/x.bmp")));
    }
};

// Runs without a GUI application object. QImage, QImageReader and GraphicsMagick need none.
QTEST_GUILESS_MAIN(tst_picture)
#include "tst_picture.moc"
