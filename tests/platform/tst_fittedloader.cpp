// Pictures decoded off the window's thread: the latest request's picture
// arrives on the window's thread, and a request made stale by a later one
// or a cancel is never delivered, whichever decode ends last.
#include "platform/fittedloader.h"

#include "support/fixture.h"
#include "support/gateddecoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

#include <sys/stat.h>

namespace {

// Bytes read so far by the calling thread.
qint64 bytesReadByThisThread()
{
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

}  // namespace

class tst_fittedloader : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_wide, m_tall;

    // The pictures delivered by a loader, in order.
    struct Delivered {
        QList<FittedPicture> pictures;
        explicit Delivered(FittedLoader &l)
        {
            QObject::connect(&l, &FittedLoader::ready, &l, [this](const FittedPicture &p) { pictures << p; });
        }
    };

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_wide = QDir(m_dir.path()).filePath("wide.jpg");
        m_tall = QDir(m_dir.path()).filePath("tall.png");
        QVERIFY(fixture::writePicture(m_wide, 300, 100));
        QVERIFY(fixture::writePicture(m_tall, 100, 300));
    }
    void cleanup() { QVERIFY(fixture::picturesSettled()); }

    // The real decoder by default: the same picture LoadFittedPicture gives,
    // decoded on another thread and delivered on the window's thread; a
    // file that is no picture gives a null image.
    void decodesOffTheWindowThread()
    {
        QThread *decodedOn = nullptr;
        setPictureDecoder([&decodedOn](const QString &path, int w, int h, qreal dpr) {
            decodedOn = QThread::currentThread();
            return LoadFittedPicture(path, w, h, dpr);
        });
        FittedLoader loader;
        Delivered got(loader);
        loader.request(m_wide, 3855, 2895, 1);
        QVERIFY(loader.waiting());
        QCOMPARE(PictureDecodesInFlight(), 1);
        QTRY_COMPARE(got.pictures.size(), 1);
        setPictureDecoder(nullptr);
        QVERIFY(!loader.waiting());
        QVERIFY(decodedOn && decodedOn != thread());
        const FittedPicture expected = LoadFittedPicture(m_wide, 3855, 2895, 1);
        QCOMPARE(got.pictures[0].place, expected.place);
        QCOMPARE(got.pictures[0].image, expected.image);

        loader.request(QDir(m_dir.path()).filePath("missing.jpg"), 3855, 2895, 1);
        QTRY_COMPARE(got.pictures.size(), 2);
        QVERIFY(got.pictures[1].image.isNull());
    }

    // A then B, and A's decode ends last: only B's picture arrives.  A
    // cancel drops the request in flight.
    void staleResultsAreDropped()
    {
        fixture::GatedDecoder gate;
        FittedLoader loader;
        Delivered got(loader);
        loader.request(m_wide, 3855, 2895, 1);
        QTRY_COMPARE(gate.started(m_wide), 1);
        loader.request(m_tall, 3855, 2895, 1);
        QTRY_COMPARE(gate.started(m_tall), 1);
        gate.open(m_tall);
        QTRY_COMPARE(got.pictures.size(), 1);
        QCOMPARE(got.pictures[0].place, LoadFittedPicture(m_tall, 3855, 2895, 1).place);
        gate.open(m_wide);
        QVERIFY(fixture::picturesSettled());
        QCOMPARE(got.pictures.size(), 1);

        const QString third = QDir(m_dir.path()).filePath("third.jpg");
        QVERIFY(fixture::writePicture(third, 50, 50));
        loader.request(third, 3855, 2895, 1);
        loader.cancel();
        QVERIFY(!loader.waiting());
        gate.open(third);
        QVERIFY(fixture::picturesSettled());
        QCOMPARE(got.pictures.size(), 1);
        QCOMPARE(gate.onWindowThread(), 0);
    }

    // A loader that goes while its picture is decoded delivers nothing and
    // leaves nothing counted in flight; a decoder that throws gives a null
    // picture.
    void loaderGoneOrDecoderFailing()
    {
        {
            fixture::GatedDecoder gate;
            auto loader = std::make_unique<FittedLoader>();
            loader->request(m_wide, 3855, 2895, 1);
            QTRY_COMPARE(gate.started(m_wide), 1);
            loader.reset();
            QCOMPARE(PictureDecodesInFlight(), 0);
        }
        setPictureDecoder([](const QString &, int, int, qreal) -> FittedPicture { throw std::bad_alloc(); });
        FittedLoader loader;
        Delivered got(loader);
        loader.request(m_wide, 3855, 2895, 1);
        QTRY_COMPARE(got.pictures.size(), 1);
        setPictureDecoder(nullptr);
        QVERIFY(got.pictures[0].image.isNull());
    }

    // A decode no longer wanted while it reads stops at its decoder's next
    // read: the rest of the picture is not read, and nothing is delivered.
    // A large progressive JPEG, whose scans are all read before any row
    // comes out.
    void unwantedDecodeStops()
    {
        const QString big = QDir(m_dir.path()).filePath("big.jpg");
        {
            QImage noise(2400, 1600, QImage::Format_RGB32);
            QRandomGenerator random(7);
            for (int y = 0; y < noise.height(); ++y) {
                auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
                for (int x = 0; x < noise.width(); ++x)
                    line[x] = random.generate() | 0xFF000000u;
            }
            QImageWriter writer(big, "jpeg");
            writer.setProgressiveScanWrite(true);
            writer.setQuality(90);
            QVERIFY(writer.write(noise));
        }
        struct Probe {
            std::mutex mutex;
            std::condition_variable changed;
            bool begun = false;
            qint64 read = -1;  // bytes the decode read
            bool delivered = false;
        };
        auto probe = std::make_shared<Probe>();
        setPictureDecoder([probe](const QString &path, int w, int h, qreal dpr) {
            const qint64 before = bytesReadByThisThread();
            {
                std::lock_guard lock(probe->mutex);
                probe->begun = true;
                probe->changed.notify_all();
            }
            FittedPicture picture = LoadFittedPicture(path, w, h, dpr);
            std::lock_guard lock(probe->mutex);
            probe->read = bytesReadByThisThread() - before;
            probe->changed.notify_all();
            return picture;
        });
        FittedLoader loader;
        Delivered got(loader);
        loader.request(big, 3855, 2895, 1);
        {
            std::unique_lock lock(probe->mutex);
            QVERIFY(probe->changed.wait_for(lock, std::chrono::seconds(30), [&] { return probe->begun; }));
        }
        loader.cancel();
        QVERIFY(fixture::picturesSettled());
        setPictureDecoder(nullptr);
        QCOMPARE(got.pictures.size(), 0);
        std::lock_guard lock(probe->mutex);
        const qint64 size = QFileInfo(big).size();
        QVERIFY2(probe->read >= 0 && probe->read < size / 2,
                 qPrintable(QStringLiteral("%1 of %2 bytes read").arg(probe->read).arg(size)));
    }

    // A program whose decode is stuck for good (a read from a share that
    // went away) still ends when it quits, soon.
    void programEndsWithADecodeStuck()
    {
        const QString fifo = QDir(m_dir.path()).filePath("dead-share");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QProcess p;
        p.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath("tst_stuckdecode"));
        p.setArguments({fifo});
        p.start();
        QVERIFY(p.waitForStarted());
        const bool ended = p.waitForFinished(10000);
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        QVERIFY2(ended, "the program waits for its stuck decode");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }
};

QTEST_MAIN(tst_fittedloader)
#include "tst_fittedloader.moc"
