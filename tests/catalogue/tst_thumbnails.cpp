/*
 * Tests thumbnail making and fitted picture loading against real files. Before every test, init
 * rebuilds an Images/Thumbnails tree under one temporary directory and points the global image and
 * thumbnail folders at it. The tests then call MakeThumbnail, LoadFittedPicture,
 * ThumbnailPixelSize, the path helpers and ThumbnailQueue, and check what lands on disk. Pictures
 * are two-tone, red above blue, so sampling a few pixels with a tolerance shows that a thumbnail
 * is upright and fills its whole box. Each data-driven test takes its rows from the _data slot of
 * the same name.
 */
#include "catalogue/thumbnailqueue.h"
#include "catalogue/thumbnails.h"

#include "catalogue/globals.h"
#include "platform/twips.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <QTest>

#include <Magick++.h>

namespace {

// Top and bottom colours are far apart in every channel, so the tolerance in near() cannot confuse
// them.
const QColor kTop(255, 0, 0);
const QColor kBottom(0, 0, 255);

// Rows with y < h/2 are red and the rest blue, so for an odd height the extra row goes to the
// bottom: for h = 15, rows 0 to 6 are red and rows 7 to 14 are blue.
QImage twoTone(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, y < h / 2 ? kTop : kBottom);
    return img;
}

// Allows each channel to differ by up to 48 to absorb JPEG loss and the blur that scaling leaves
// near the border; for example (230, 30, 20) counts as red.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) <= 48 && qAbs(a.green() - b.green()) <= 48 && qAbs(a.blue() - b.blue()) <= 48;
}

}  // namespace

class tst_thumbnails : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // Folder paths end in a separator because they are stored as prefixes in the globals, which
    // ImageFilePath and ThumbFilePath extend with a file name.
    QString images() const { return tmp.filePath("Images") + QDir::separator(); }
    QString thumbs() const { return tmp.filePath("Images/Thumbnails") + QDir::separator(); }
    QString image(const QString &name) const { return tmp.filePath("Images/" + name); }
    QString thumb(const QString &name) const { return tmp.filePath("Images/Thumbnails/" + name); }
    // Hidden files are listed too, so a temporary file left behind by thumbnail making would show
    // up in the folder checks.
    QStringList thumbFolder() const { return QDir(thumbs()).entryList(QDir::Files | QDir::Hidden); }

private slots:
    // Removing and recreating the folders keeps an earlier test's thumbnails from counting as
    // existing ones, which MakeThumbnail would keep rather than rewrite.
    void init()
    {
        QDir(tmp.filePath("Images")).removeRecursively();
        QVERIFY(QDir(tmp.path()).mkpath("Images/Thumbnails"));
        // Globals are reset first, then both folders are set again, so a test that cleared or
        // redirected them cannot affect the next test.
        catalogue::resetGlobals();
        gImagesDir = images();
        gThumbsDir = thumbs();
    }
    void cleanupTestCase() { catalogue::resetGlobals(); }

    void paths()
    {
        QCOMPARE(ImageFilePath(17, "jpg"), tmp.filePath("Images/17.jpg"));
        // The image type's case is kept as given in the image path, while the thumbnail name is
        // always the id followed by "t.bmp".
        QCOMPARE(ImageFilePath(17, "JPG"), tmp.filePath("Images/17.JPG"));
        QCOMPARE(ThumbFilePath(17), tmp.filePath("Images/Thumbnails/17t.bmp"));
        gImagesDir.clear();
        gThumbsDir.clear();
        // With the folders unset, both path helpers return an empty string rather than a bare file
        // name.
        QCOMPARE(ImageFilePath(17, "jpg"), QString());
        QCOMPARE(ThumbFilePath(17), QString());
    }

    // Per these rows, an accepted type is one to three ASCII letters or digits; empty,
    // four-character, dotted, separated, blank and non-ASCII types are refused.
    void imageTypeRule_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("safe");
        QTest::newRow("jpg") << "jpg" << true;
        QTest::newRow("upper case") << "PCX" << true;
        QTest::newRow("one letter") << "j" << true;
        QTest::newRow("digits") << "001" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("four letters") << "jpeg" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("separator") << "a/b" << false;
        QTest::newRow("dot") << "b.j" << false;
        QTest::newRow("blank") << "jp " << false;
        QTest::newRow("non-ascii letter") << QString::fromUtf8("jpé") << false;
    }
    void imageTypeRule()
    {
        QFETCH(QString, type);
        QFETCH(bool, safe);
        QCOMPARE(IsSafeImageType(type), safe);
        // ImageFilePath is empty exactly when the type is refused, so a refused type never becomes
        // part of a path.
        QCOMPARE(ImageFilePath(5, type).isEmpty(), !safe);
    }

    // The bitmap has exactly the fitted size: 2535 twips wide when the
    // picture is relatively wider than the slot, otherwise 1935 twips high
    // (15 twips to the pixel: 169 and 129 pixels).
    void thumbnailSize_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("bitmap");
        // Worked example for a 400x300 picture in the 169x129 slot: 400/300 = 1.33 is wider than
        // 169/129 = 1.31, so the width is 169 and the height is 169*300/400 = 126.75, rounded to
        // 127. For the portrait row, 129*300/400 = 96.75 rounds to 97.
        QTest::newRow("landscape 4:3") << QSize(400, 300) << QSize(169, 127);
        QTest::newRow("portrait 3:4") << QSize(300, 400) << QSize(97, 129);
        QTest::newRow("square") << QSize(250, 250) << QSize(129, 129);
        QTest::newRow("small picture enlarged") << QSize(20, 15) << QSize(169, 127);
        QTest::newRow("the slot's own shape") << QSize(338, 258) << QSize(169, 129);
        QTest::newRow("very wide") << QSize(1000, 10) << QSize(169, 2);
        QTest::newRow("very tall keeps a pixel") << QSize(10, 1000) << QSize(1, 129);
    }
    void thumbnailSize()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, bitmap);
        // Quality 95 keeps JPEG colour loss well inside near()'s tolerance.
        QVERIFY(twoTone(picture.width(), picture.height()).save(image("7.jpg"), "JPG", 95));
        QVERIFY(MakeThumbnail(7, "jpg"));
        QFile f(thumb("7t.bmp"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is checked for a real BMP header and not just the .bmp name.
        QCOMPARE(f.peek(2), QByteArray("BM"));
        const QImage t(thumb("7t.bmp"));
        QCOMPARE(t.size(), bitmap);
        QCOMPARE(ThumbnailPixelSize(picture), bitmap);
        // Painted from the top left over the whole box.
        if (bitmap.height() > 8) {
            QVERIFY2(near(t.pixelColor(t.width() / 2, 2), kTop), qPrintable(t.pixelColor(t.width() / 2, 2).name()));
            QVERIFY(near(t.pixelColor(t.width() / 2, t.height() - 3), kBottom));
            QVERIFY(near(t.pixelColor(0, 2), kTop));
            QVERIFY(near(t.pixelColor(t.width() - 1, t.height() - 1), kBottom));
        }
    }

    // Pictures Qt reads and pictures only the fallback decoder reads.
    void otherFormats_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("format");
        // byMagick marks formats that are written here through ImageMagick rather than through Qt.
        QTest::addColumn<bool>("byMagick");
        QTest::newRow("bmp") << "bmp" << QByteArray("BMP") << false;
        QTest::newRow("bmp stored as dib") << "dib" << QByteArray("BMP") << false;
        QTest::newRow("png under an upper-case type") << "PNG" << QByteArray("PNG") << false;
        QTest::newRow("gif") << "gif" << QByteArray("GIF") << true;
        QTest::newRow("pcx") << "pcx" << QByteArray("PCX") << true;
        QTest::newRow("tga") << "tga" << QByteArray("TGA") << true;
    }
    void otherFormats()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, format);
        QFETCH(bool, byMagick);
        const QImage src = twoTone(80, 60);
        const QString file = image("3." + type);
        if (byMagick) {
            // In memory, ARGB32 pixels are B, G, R, A bytes on a little-endian machine, which
            // matches the "BGRA" map passed to read.
            const QImage argb = src.convertToFormat(QImage::Format_ARGB32);
            Magick::InitializeMagick(nullptr);
            Magick::Image img;
            img.read(80, 60, "BGRA", Magick::CharPixel, argb.constBits());
            // Turning matte off drops the alpha channel, so the written file carries no
            // transparency.
            img.matte(false);
            img.magick(format.toStdString());
            img.write(file.toStdString());
        } else {
            QVERIFY(src.save(file, format.constData()));
        }
        QVERIFY(MakeThumbnail(3, type));
        const QImage t(thumb("3t.bmp"));
        // An 80x60 picture is 4:3 like the landscape row above, so it gives the same 169x127
        // bitmap.
        QCOMPARE(t.size(), QSize(169, 127));
        QVERIFY(near(t.pixelColor(t.width() / 2, 2), kTop));
        QVERIFY(near(t.pixelColor(t.width() / 2, t.height() - 3), kBottom));
    }

    // A camera picture is decoded at about the thumbnail's size: with Qt's
    // limit on one decoded picture set below the picture's full size, the
    // thumbnail is still made.
    void cameraPictureNotDecodedInFull()
    {
        // 2000 * 1500 pixels * 4 bytes is 12 MB decoded, three times the 4 MB limit set below.
        QVERIFY(twoTone(2000, 1500).save(image("9.jpg"), "JPG", 90));  // 12 MB decoded
        const int old = QImageReader::allocationLimit();
        // Qt's allocation limit is in megabytes, so any decode path that builds the full picture
        // would fail here.
        QImageReader::setAllocationLimit(4);
        const bool made = MakeThumbnail(9, "jpg");
        // The old limit is restored before QVERIFY, so a failure cannot leave the lower limit in
        // place for later tests.
        QImageReader::setAllocationLimit(old);
        QVERIFY(made);
        QCOMPARE(QImage(thumb("9t.bmp")).size(), QSize(169, 127));
    }

    // A huge sparse file with a valid header gets no thumbnail (its slot
    // stays black), and making it costs no memory to speak of.
    void hugeFileGetsNoThumbnail()
    {
        QVERIFY(twoTone(40, 30).save(image("8.jpg"), "JPG"));
        QFile f(image("8.jpg"));
        // Extending the file to 4 GiB leaves the valid JPEG header in place; where sparse files
        // are supported the extension takes no disk space.
        if (!f.resize(qint64(4) << 30))
            QSKIP("no sparse file of that size here");
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        const long before = u.ru_maxrss;
        QVERIFY(!MakeThumbnail(8, "jpg"));
        getrusage(RUSAGE_SELF, &u);
        // On Linux, ru_maxrss is in kilobytes, so the peak resident size may grow by less than 32
        // MB.
        QVERIFY(u.ru_maxrss - before < 32 * 1024);
        QVERIFY(!QFileInfo::exists(thumb("8t.bmp")));
        // The picture-box loader refuses the same file even when asked at a slot's size.
        QVERIFY(LoadFittedPicture(image("8.jpg"), 2535, 1935, 1).image.isNull());
        QFile::remove(image("8.jpg"));
    }

    // The picture boxes' loader: the fitted place in the box (the same at
    // every device pixel ratio), the picture decoded no larger than that
    // place in device pixels (and never enlarged), its devicePixelRatio the
    // screen's when it covers the place with them, and nothing for a file
    // that is no picture.
    void fittedPicture_data()
    {
        QTest::addColumn<QSize>("picture");  // empty: a file that is no picture
        QTest::addColumn<QSize>("box");      // twips
        QTest::addColumn<double>("dpr");
        QTest::addColumn<QRect>("place");    // twips
        QTest::addColumn<double>("imageDpr");
        // Worked example for the wide row: 300x100 in a 3855x2895 box gives a place 3855 wide and
        // 3855/3 = 1285 high, centred at a top of (2895-1285)/2 = 805. In the tall row, the width
        // is 2895/3 = 965 and the left is (3855-965)/2 = 1445.
        QTest::newRow("wide in the preview") << QSize(300, 100) << QSize(3855, 2895) << 1.0 << QRect(0, 805, 3855, 1285) << 1.0;
        QTest::newRow("tall in the preview") << QSize(100, 300) << QSize(3855, 2895) << 1.0 << QRect(1445, 0, 965, 2895) << 1.0;
        // 2535/2 = 1267.5 rounds to a height of 1268, and (1935-1268)/2 = 333.5 gives a top of
        // 333.
        QTest::newRow("large in a slot") << QSize(1200, 600) << QSize(2535, 1935) << 1.0 << QRect(0, 333, 2535, 1268) << 1.0;
        QTest::newRow("small in a slot") << QSize(20, 10) << QSize(2535, 1935) << 1.0 << QRect(0, 333, 2535, 1268) << 1.0;
        QTest::newRow("large at dpr 2") << QSize(1200, 600) << QSize(2535, 1935) << 2.0 << QRect(0, 333, 2535, 1268) << 2.0;
        QTest::newRow("large at dpr 1.5") << QSize(1200, 600) << QSize(2535, 1935) << 1.5 << QRect(0, 333, 2535, 1268) << 1.5;
        // At dpr 2 the place is about 338 device pixels wide, and a 200-pixel picture is not
        // enlarged to fill it, so it keeps a ratio of 1.0. The 1200-pixel rows cover the place and
        // take the screen's ratio.
        QTest::newRow("between at dpr 2") << QSize(200, 100) << QSize(2535, 1935) << 2.0 << QRect(0, 333, 2535, 1268) << 1.0;
        QTest::newRow("small at dpr 2") << QSize(20, 10) << QSize(2535, 1935) << 2.0 << QRect(0, 333, 2535, 1268) << 1.0;
        QTest::newRow("not a picture") << QSize() << QSize(2535, 1935) << 2.0 << QRect() << 1.0;
    }
    void fittedPicture()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(double, dpr);
        QFETCH(QRect, place);
        QFETCH(double, imageDpr);
        const QString file = image("5.bmp");
        if (picture.isValid())
            QVERIFY(fixture::writePicture(file, picture.width(), picture.height(), "BMP"));
        else
            QVERIFY(fixture::writeFile(file, "no picture here"));
        const FittedPicture f = LoadFittedPicture(file, box.width(), box.height(), dpr);
        // An invalid place marks the row whose file is no picture; only a null image is expected
        // for it.
        if (!place.isValid()) {
            QVERIFY(f.image.isNull());
            return;
        }
        QCOMPARE(f.place, twRect(place.left(), place.top(), place.width(), place.height()));
        QVERIFY(!f.image.isNull());
        const QSize device = DeviceSize(f.place.size(), dpr);
        QVERIFY(f.image.width() <= qMin(picture.width(), device.width()));
        QVERIFY(f.image.height() <= qMin(picture.height(), device.height()));
        // The image is either exactly the place's device size or the picture at its own size, and
        // never anything in between.
        QVERIFY(f.image.size() == device || f.image.size() == picture);
        QCOMPARE(f.image.devicePixelRatio(), imageDpr);
    }

    void existingThumbnailNotRewritten()
    {
        QVERIFY(twoTone(400, 300).save(image("4.jpg"), "JPG"));
        // The existing thumbnail is not even a bitmap, yet MakeThumbnail reports success and
        // leaves it untouched.
        QVERIFY(fixture::writeFile(thumb("4t.bmp"), "stale but kept"));
        QVERIFY(MakeThumbnail(4, "jpg"));
        QCOMPARE(fixture::readFile(thumb("4t.bmp")), QByteArray("stale but kept"));
        // Once deleted (as change tracking does), it is made anew.
        QVERIFY(QFile::remove(thumb("4t.bmp")));
        QVERIFY(MakeThumbnail(4, "jpg"));
        QCOMPARE(QImage(thumb("4t.bmp")).size(), QSize(169, 127));
    }

    // A page's thumbnails made together on the picture workers are the
    // very files one call after the other makes; failures and existing
    // files as ever.
    void severalAtOnceSameAsOneByOne()
    {
        std::vector<ThumbnailRequest> page;
        for (int id = 1; id <= 12; ++id) {
            // Sizes vary with the id, so each of the twelve thumbnails differs and any mix-up
            // between ids would show in the comparison.
            QVERIFY(twoTone(300 + 37 * id, 200 + 23 * (id % 5)).save(image(QString("%1.jpg").arg(id)), "JPG"));
            page.push_back({id, "jpg"});
        }
        QVERIFY(fixture::writeFile(image("13.jpg"), "not a picture"));
        page.push_back({13, "jpg"});
        page.push_back({14, "jpg"});  // no file
        page.push_back({15, "../x"});  // refused type
        // The kept 3t.bmp is written before the one-by-one run, so both runs start with it in
        // place.
        QVERIFY(fixture::writeFile(thumb("3t.bmp"), "kept"));

        QMap<QString, QByteArray> oneByOne;
        QMap<qint64, bool> expected;
        // The one-by-one results, including the failures for ids 13 to 15, are the expected values
        // for the queue's ready signals.
        for (const ThumbnailRequest &r : page)
            expected[r.photoId] = MakeThumbnail(r.photoId, r.imageType);
        for (const QString &f : thumbFolder())
            oneByOne[f] = fixture::readFile(thumb(f));
        for (const QString &f : thumbFolder())
            if (f != "3t.bmp")
                QVERIFY(QFile::remove(thumb(f)));

        ThumbnailQueue queue;
        QMap<qint64, bool> made;
        connect(&queue, &ThumbnailQueue::ready, this, [&made](qint64 id, bool ok) { made[id] = ok; });
        queue.request(page);
        // QTRY_VERIFY spins the event loop while it waits, which lets the queue's ready signals be
        // delivered into made.
        QTRY_VERIFY(!queue.waiting());
        QCOMPARE(made, expected);
        QMap<QString, QByteArray> together;
        for (const QString &f : thumbFolder())
            together[f] = fixture::readFile(thumb(f));
        QCOMPARE(together.keys(), oneByOne.keys());
        QCOMPARE(together, oneByOne);
        QCOMPARE(together.value("3t.bmp"), QByteArray("kept"));
        // Ids 1 to 12 give 12 files, counting the kept one; ids 13 to 15 give none. Because hidden
        // files are listed, any leftover temporary file would raise the count.
        QCOMPARE(int(together.size()), 12);  // 12 thumbnails, no temporary file left
    }

    void failuresWriteNothing_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("file");     // written as the stored picture
        QTest::addColumn<QByteArray>("content");
        // An empty file name means nothing is written. The "<picture>" marker writes a real JPEG,
        // so the "jpeg" row fails only because of its type.
        QTest::newRow("missing picture") << "jpg" << QString() << QByteArray();
        QTest::newRow("not a picture") << "jpg" << "8.jpg" << QByteArray("no picture here");
        QTest::newRow("empty file") << "gif" << "8.gif" << QByteArray();
        QTest::newRow("image type too long") << "jpeg" << "8.jpeg" << QByteArray("<picture>");
        QTest::newRow("image type climbing out") << ".." << QString() << QByteArray();
        QTest::newRow("image type with separator") << "/jp" << QString() << QByteArray();
    }
    void failuresWriteNothing()
    {
        QFETCH(QString, type);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        if (!file.isEmpty()) {
            QFile f(image(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (content == "<picture>")
                QVERIFY(twoTone(40, 30).save(&f, "JPG"));
            else
                f.write(content);
        }
        QVERIFY(!MakeThumbnail(8, type));
        // Even a failed attempt must leave no thumbnail or partial file in the folder.
        QCOMPARE(thumbFolder(), QStringList());
    }

    void unwritableFolderWritesNothing()
    {
        QVERIFY(twoTone(40, 30).save(image("6.jpg"), "JPG"));
        // The thumbnail folder points at a folder that does not exist.
        gThumbsDir = tmp.filePath("Images/NoSuchFolder") + QDir::separator();
        QVERIFY(!MakeThumbnail(6, "jpg"));
        // MakeThumbnail fails without creating the missing folder.
        QVERIFY(!QFileInfo::exists(tmp.filePath("Images/NoSuchFolder")));
    }

    void unsetFoldersRefused()
    {
        // Only the image folder is cleared; the thumbnail folder stays set, so the empty listing
        // shows that nothing was written there.
        gImagesDir.clear();
        QVERIFY(!MakeThumbnail(1, "jpg"));
        QCOMPARE(thumbFolder(), QStringList());
    }
};

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(tst_thumbnails)
#include "tst_thumbnails.moc"
