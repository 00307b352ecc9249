/*
 * Shared helpers for the catalogue and window tests. ProgramFolder builds a program folder holding
 * a fresh catalogue and work template, points the program and TMPDIR at it, and undoes both on
 * destruction; startUp is meant to run after that. The row helpers write to and read from the
 * catalogue tables, and the "elsewhere" helpers change folders through a second connection and
 * their own transaction. Other helpers write test pictures, including a JPEG with an orientation
 * tag that redSide reads back, and build clipboard data. The rest cap the file size, capture
 * stderr and switch between the fake and the system media player.
 */
#include "fixture.h"

#include "catalogue/foldercodes.h"
#include "catalogue/foldersubtree.h"
#include "catalogue/globals.h"
#include "catalogue/makecatalogue.h"
#include "catalogue/schema.h"
#include "catalogue/startup.h"
#include "catalogue/workdb.h"
#include "platform/media.h"
#include "platform/pictureworkers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QProcess>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

namespace fixture {

// True only for MakeResult::Made; any other result counts as failure.
bool makeCatalogue(const QString &folder)
{
    return catalogue::makeCatalogue(folder, QStringLiteral("Vistarell"), QStringLiteral("quiltdawn"))
           == catalogue::MakeResult::Made;
}

namespace {
// The picture workers may still be making thumbnails for a test's window:
// they end before the globals change under the test.
void waitForPictureWork() { PictureWorkers::instance().waitForIdle(std::chrono::seconds(30)); }
}  // namespace

// The work template and catalogue are made before the program folder is set, so nothing reads a
// half-built folder.
ProgramFolder::ProgramFolder()
{
    waitForPictureWork();
    catalogue::resetGlobals();
    QDir d(m_dir.path());
    d.mkpath(QStringLiteral("Ini"));
    d.mkpath(QStringLiteral("tmp"));
    catalogue::makeWorkTemplate(d.filePath(QStringLiteral("Database/TmpPhotos.mdb")));
    makeCatalogue(d.filePath(QStringLiteral("Database")));
    catalogue::setProgramFolder(m_dir.path());
    // The old TMPDIR is kept so the destructor can put it back; temporary files meanwhile go into
    // the folder's tmp.
    m_oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", d.filePath(QStringLiteral("tmp")).toUtf8());
}

// Undoes the constructor after the workers stop; an empty old TMPDIR is restored as unset.
ProgramFolder::~ProgramFolder()
{
    waitForPictureWork();
    catalogue::setProgramFolder(QString());
    if (m_oldTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_oldTmp);
    catalogue::resetGlobals();
}

// Call after construction, once the folder and catalogue exist.
bool ProgramFolder::startUp() { return InitApp(); }

// Links go before photos; only plain files directly in the two folders are removed.
void clearCatalogue()
{
    db::Database(gMainDb).exec(QStringLiteral("DELETE FROM tblPhotoLinks; DELETE FROM tblPhotos;"));
    catalogue::openWorkDb().exec(QStringLiteral("DELETE FROM CheckPhotos"));
    for (const QString &folder : {gImagesDir, gThumbsDir}) {
        QDir dir(folder);
        for (const QString &f : dir.entryList(QDir::Files))
            dir.remove(f);
    }
}

QString linkCode(const QString &folderCode) { return LinkCode(folderCode); }

// The level table is chosen from the code's depth, so the code alone decides where the row goes.
void addFolder(db::Database &d, const QString &code, const QString &name)
{
    d.execute(QStringLiteral("INSERT INTO %1 (IDNo, FolderName) VALUES (?, ?)")
                  .arg(catalogue::levelTable(CodeDepth(code))),
              {code, name});
}

// Opens its own connection to the main catalogue.
void addFolder(const QString &code, const QString &name)
{
    db::Database d(gMainDb);
    addFolder(d, code, name);
}

void addPhoto(db::Database &d, const Photo &p)
{
    d.execute(QStringLiteral("INSERT INTO tblPhotos (PhotoID, ImageType, Title, CreateDate, MadeBy, Description,"
                             " LastModifyDate) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {p.id, p.imageType, p.title, p.createDate, p.madeBy, p.description, p.lastModifyDate});
}

// Adds the photo row, then links it under the link code made from the folder code.
void addPhoto(db::Database &d, const Photo &p, const QString &folderCode)
{
    addPhoto(d, p);
    d.execute(QStringLiteral("INSERT INTO tblPhotoLinks (IDNo, PhotoID) VALUES (?, ?)"), {linkCode(folderCode), p.id});
}

bool writePicture(const QString &path, int width, int height, const char *format, const QColor &colour)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(colour);
    return img.save(path, format);
}

// Left half red, right half blue, so redSide tells where the left half ends up once a reader
// applies the orientation.
bool writeOrientedJpeg(const QString &path, int width, int height, int orientation)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::blue);
    {
        QPainter p(&img);
        p.fillRect(0, 0, width / 2, height, Qt::red);
    }
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        if (!buffer.open(QIODevice::WriteOnly) || !img.save(&buffer, "JPG", 95))
            return false;
    }
    // APP1 "Exif": a big-endian TIFF header and one IFD with one entry,
    // Orientation (0x0112), a SHORT, count 1.
    const char tiff[] = {'M', 'M', 0, 42, 0, 0, 0, 8,                     // header, IFD at 8
                         0, 1,                                             // one entry
                         0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, char(orientation), 0, 0,  // Orientation
                         0, 0, 0, 0};                                      // no next IFD
    const QByteArray body = QByteArray("Exif\0\0", 6) + QByteArray(tiff, sizeof tiff);
    // A JPEG segment length counts its own two bytes but not the marker, hence the added 2.
    const int length = int(body.size()) + 2;
    QByteArray app1;
    // Marker, then the length high byte first, as JPEG stores it.
    app1.append(char(0xFF)).append(char(0xE1)).append(char(length >> 8)).append(char(length & 0xFF));
    jpeg.insert(2, app1 + body);  // right after the start-of-image marker
    return writeFile(path, jpeg);
}

// Returns the first side, in the order left, right, top, bottom, whose middle is red while the
// opposite half is blue; empty for a null image or no match. For 100x60 the left test reads
// (25,30) and (75,30). The loose thresholds allow for JPEG colour noise.
QString redSide(const QImage &seen)
{
    if (seen.isNull())
        return {};
    const int w = seen.width(), h = seen.height();
    const auto red = [&](int x, int y) {
        const QColor c = seen.pixelColor(x, y);
        return c.red() > 180 && c.blue() < 80;
    };
    const auto blue = [&](int x, int y) {
        const QColor c = seen.pixelColor(x, y);
        return c.blue() > 180 && c.red() < 80;
    };
    // The middle of each half, and of the half across from it.
    const struct {
        const char *side;
        int x, y, ox, oy;
    } halves[] = {{"left", w / 4, h / 2, 3 * w / 4, h / 2},
                  {"right", 3 * w / 4, h / 2, w / 4, h / 2},
                  {"top", w / 2, h / 4, w / 2, 3 * h / 4},
                  {"bottom", w / 2, 3 * h / 4, w / 2, h / 4}};
    for (const auto &half : halves)
        if (red(half.x, half.y) && blue(half.ox, half.oy))
            return QString::fromLatin1(half.side);
    return {};
}

// True only when the whole content was written.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// An unreadable file gives the same empty result as an empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool setModified(const QString &path, const QDateTime &when)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime);
}

// Ends the test run when ReadFolder returns a folder with another code, so callers never get the
// wrong folder.
SeenFolder seenFolder(const QString &code, bool withSubtree)
{
    db::Database d = catalogue::openWorkDb();
    const SeenFolder f = ReadFolder(d, code, withSubtree);
    if (f.code() != code)
        qFatal("the catalogue has no folder %s", qPrintable(code));
    return f;
}

// Reads the ten level tables as "code name" strings, sorted so that comparisons do not depend on
// row order.
QStringList folderRows(db::Database &d)
{
    QStringList out;
    for (int k = 1; k <= 10; ++k) {
        db::Statement st = d.prepare(QStringLiteral("SELECT IDNo, FolderName FROM tblLevel%1").arg(k));
        while (st.step())
            out << st.value(0).toString() + ' ' + st.value(1).toString();
    }
    out.sort();
    return out;
}

QStringList linkRows(db::Database &d)
{
    QStringList out;
    db::Statement st = d.prepare(QStringLiteral("SELECT IDNo, PhotoID FROM tblPhotoLinks"));
    while (st.step())
        out << st.value(0).toString() + ' ' + st.value(1).toString();
    out.sort();
    return out;
}

// Uses its own connection and transaction, so the change is made outside the connection under
// test.
void deleteFolderElsewhere(const QString &code, bool rehomeLinks)
{
    db::Database other(gMainDb);
    db::Transaction t(other);
    if (rehomeLinks)
        RehomeFolderLinks(other, code);
    DeleteFolderRows(other, code);
    t.commit();
}

// Makes the named change in one transaction; an unknown change or one that cannot be made returns
// false before the commit.
bool changeFolderElsewhere(const QString &change, const QString &code)
{
    db::Database other(gMainDb);
    db::Transaction t(other);
    const auto removeAsDeleteDoes = [&other](const QString &c) {
        RehomeFolderLinks(other, c);
        DeleteFolderRows(other, c);
    };
    // %1 is the child level, %2 the column expression filled in later; ?1 is the code's length and
    // ?2 the code, so it matches the rows whose IDNo starts with the code.
    const QString children = QStringLiteral("SELECT %2 FROM tblLevel%1 WHERE substr(IDNo, 1, ?1) = ?2")
                                 .arg(CodeDepth(code) + 1);
    if (change == QLatin1String("deleted")) {
        removeAsDeleteDoes(code);
    } else if (change == QLatin1String("reused")) {
        removeAsDeleteDoes(code);
        // The folder is removed and a new one added under the same parent; false unless it gets
        // the removed code back.
        if (AddFolderRecord(other, CodeDepth(code), QStringLiteral("Taxes"), ParentCode(code)) != code)
            return false;
    } else if (change == QLatin1String("renamed")) {
        // False unless exactly one row was renamed.
        if (other.execute(QStringLiteral("UPDATE tblLevel%1 SET FolderName = 'Renamed elsewhere' WHERE IDNo = ?")
                              .arg(CodeDepth(code)),
                          {code})
            != 1)
            return false;
    } else if (change == QLatin1String("sub-folder added")) {
        const QString added = AddFolderRecord(other, CodeDepth(code) + 1, QStringLiteral("Added elsewhere"), code);
        if (added.isEmpty())
            return false;
        // The next photo ID, 1 when tblPhotos is empty, for a photo linked into the new
        // sub-folder.
        const qint64 id = other.scalar(QStringLiteral("SELECT coalesce(Max(PhotoID), 0) + 1 FROM tblPhotos")).toLongLong();
        addPhoto(other, {.id = id}, added);
    } else if (change == QLatin1String("sub-folder deleted")) {
        // The child with the highest code; the unorganized one is never removed here.
        const QString last = other.scalar(children.arg(QStringLiteral("Max(IDNo)")), {code.size(), code}).toString();
        if (last.isEmpty() || last.endsWith(kUnorganizedSegment))
            return false;
        removeAsDeleteDoes(last);
        // When one child is left after the removal, the parent's unorganized folder row goes too.
        if (other.scalar(children.arg(QStringLiteral("count(*)")), {code.size(), code}).toInt() == 1)
            DeleteFolderRows(other, UnorganizedCode(code));
    } else {
        return false;
    }
    t.commit();
    return true;
}

// Players made from now on are fakes, with or without sound output as given.
void useFakePlayer(bool soundOutput)
{
    media::setPlayerFactory([soundOutput](QObject *parent) {
        return std::make_unique<media::FakeMediaPlayer>(parent, soundOutput);
    });
}

// A null factory replaces the fake one.
void useSystemPlayer() { media::setPlayerFactory(nullptr); }

namespace {

// Offers plain text but has none when asked for it.
class VanishingMimeData : public QMimeData {
public:
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString &format) const override { return format == QLatin1String("text/plain"); }

protected:
    QVariant retrieveData(const QString &, QMetaType) const override { return {}; }
};

}  // namespace

// Returns a new object for the caller to own or hand over. "plain:" gives the text after the
// prefix, e.g. "plain:abc" gives "abc"; an unknown kind gives empty data.
QMimeData *clipboardData(const QString &kind)
{
    if (kind == QLatin1String("vanishing"))
        return new VanishingMimeData;
    auto *data = new QMimeData;
    if (kind.startsWith(QLatin1String("plain:"))) {
        data->setText(kind.mid(6));
    } else if (kind == QLatin1String("html")) {
        data->setHtml(QStringLiteral("<b>bold</b> text"));
        data->setText(QStringLiteral("bold text"));
    } else if (kind == QLatin1String("markdown")) {
        data->setData(QStringLiteral("text/markdown"), QByteArrayLiteral("**bold**"));
        data->setText(QStringLiteral("**bold**"));
    } else if (kind == QLatin1String("htmlOnly")) {
        data->setHtml(QStringLiteral("<b>bold</b> text"));
    } else if (kind == QLatin1String("image")) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        data->setImageData(image);
    }
    return data;
}

// SIGXFSZ is ignored first so a write past the limit fails with an error instead of ending the
// process; only the soft limit changes, and the old one is kept.
FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    m_signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit l{};
    ::getrlimit(RLIMIT_FSIZE, &l);
    m_old = l.rlim_cur;
    l.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &l);
}

// Puts back the old soft limit, then the old SIGXFSZ handler, the reverse of the constructor.
FileSizeLimit::~FileSizeLimit()
{
    rlimit l{};
    ::getrlimit(RLIMIT_FSIZE, &l);
    l.rlim_cur = rlim_t(m_old);
    ::setrlimit(RLIMIT_FSIZE, &l);
    std::signal(SIGXFSZ, m_signal);
}

// Gives the ID of a process that has already ended; stops the run if none could be started.
qint64 endedProcessId()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    const qint64 pid = p.waitForStarted() ? p.processId() : 0;
    if (!p.waitForFinished() || pid <= 0)
        qFatal("no process could be run");
    return pid;
}

// Buffered stderr output is flushed to the real stream before the swap; if the swap fails the
// saved descriptor is closed and nothing is captured.
StandardErrorCapture::StandardErrorCapture()
{
    if (!m_file.open())
        return;
    std::fflush(stderr);
    m_saved = ::dup(STDERR_FILENO);
    if (m_saved >= 0 && ::dup2(m_file.handle(), STDERR_FILENO) < 0) {
        ::close(m_saved);
        m_saved = -1;
    }
}

StandardErrorCapture::~StandardErrorCapture() { restore(); }

// Restores first, so the captured output is flushed and complete; later stderr output goes to the
// real stream again.
QByteArray StandardErrorCapture::written()
{
    restore();
    return readFile(m_file.fileName());
}

// Does nothing once restored, so the destructor and written may both call it.
void StandardErrorCapture::restore()
{
    if (m_saved < 0)
        return;
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
    m_saved = -1;
}

}  // namespace fixture
