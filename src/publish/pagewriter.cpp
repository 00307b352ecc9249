#include "publish/pagewriter.h"

#include "catalogue/globals.h"
#include "catalogue/helpers.h"
#include "catalogue/photofiles.h"
#include "platform/db.h"
#include "platform/filecopy.h"
#include "platform/msgbox.h"
#include "platform/recordset.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <charconv>
#include <cstring>

namespace publish {

// ---------------------------------------------------------------------------
// Records

PhotoRecord ListRecords::at(int i) const
{
    if (i < 0 || i >= m_records.size())
        throw RunError{RunError::InvalidBookmark, QStringLiteral("Not a valid bookmark.")};
    return m_records[i];
}

RecordFields::RecordFields(const db::RecordSet &rs)
    : photoId(rs.fieldIndex(QStringLiteral("PhotoID"))),
      imageType(rs.fieldIndex(QStringLiteral("ImageType"))),
      title(rs.fieldIndex(QStringLiteral("Title"))),
      createDate(rs.fieldIndex(QStringLiteral("CreateDate"))),
      madeBy(rs.fieldIndex(QStringLiteral("MadeBy"))),
      description(rs.fieldIndex(QStringLiteral("Description")))
{
}

namespace {

PhotoRecord recordOf(const db::Row &row, const RecordFields &f)
{
    if (!row.isValid() || row.isDeleted())
        throw RunError{RunError::InvalidBookmark, QStringLiteral("Record is deleted.")};
    PhotoRecord r;
    r.photoId = row.value(f.photoId).toLongLong();
    r.imageType = row.value(f.imageType).toString();
    r.title = row.value(f.title);
    r.createDate = row.value(f.createDate);
    r.madeBy = row.value(f.madeBy);
    r.description = row.value(f.description);
    return r;
}

db::Row rowAt(const db::RecordSet &rs, int position)
{
    try {
        return rs.rowAt(position);
    } catch (const db::Error &e) {
        throw RunError{e.code() ? e.code() : RunError::InvalidBookmark, e.message()};
    }
}

}  // namespace

SelectionRecords::SelectionRecords(const db::RecordSet &rs, QList<db::Bookmark> bookmarks)
    : m_rs(rs), m_fields(rs), m_bookmarks(std::move(bookmarks))
{
}

SelectionRecords::~SelectionRecords() = default;

int SelectionRecords::count() const { return int(m_bookmarks.size()); }

PhotoRecord SelectionRecords::at(int i) const
{
    const int position = (i >= 0 && i < m_bookmarks.size()) ? m_rs.positionOf(m_bookmarks[i]) : -1;
    if (position < 0)
        throw RunError{RunError::InvalidBookmark, QStringLiteral("Not a valid bookmark.")};
    return recordOf(rowAt(m_rs, position), m_fields);
}

// One pass of the source in key order.
struct RecordSetRecords::Pass {
    db::Statement st;
    quint64 load = 0;     // the set's load it was made for
    bool usable = false;  // false: the source cannot be read this way
    int last = -1;        // the position asked for last
    bool hasRow = false;  // the statement stands on a row with an integer key
    bool atEnd = false;
    qint64 rowKey = 0;
};

RecordSetRecords::RecordSetRecords(db::RecordSet &rs) : m_rs(rs), m_fields(rs) {}

RecordSetRecords::~RecordSetRecords() = default;

void RecordSetRecords::release() const { m_pass.reset(); }

int RecordSetRecords::count() const { return m_rs.recordCount(); }

bool RecordSetRecords::fromPass(int i, PhotoRecord *r) const
{
    const db::Bookmark b = m_rs.bookmarkAt(i);
    if (!b.isValid())
        return false;
    if (m_pass && (m_pass->load != b.load || (m_pass->usable && i <= m_pass->last)))
        m_pass.reset();
    if (!m_pass) {
        m_pass = std::make_unique<Pass>();
        m_pass->load = b.load;
        const int keyColumn = m_rs.fieldIndex(m_rs.options().keyColumn);
        if (keyColumn < 0 || keyColumn != m_fields.photoId || m_rs.source().isEmpty())
            return false;
        try {
            m_pass->st = m_rs.connection().prepare(
                QStringLiteral("SELECT * FROM (%1\n) ORDER BY %2").arg(m_rs.source()).arg(keyColumn + 1));
            if (m_pass->st.columnCount() != m_rs.fieldCount())
                return false;
            m_pass->st.bindAll(m_rs.sourceParams());
        } catch (const db::Error &) {
            m_pass->st = db::Statement();
            return false;
        }
        m_pass->usable = true;
    }
    Pass &p = *m_pass;
    if (!p.usable)
        return false;
    p.last = i;
    try {
        while (!p.atEnd && (!p.hasRow || p.rowKey < b.key)) {
            if (!p.st.step()) {
                p.atEnd = true;
                p.hasRow = false;
                p.st.reset();  // ends the read
                break;
            }
            const QVariant key = p.st.value(m_fields.photoId);
            p.hasRow = key.typeId() == QMetaType::LongLong;
            p.rowKey = p.hasRow ? key.toLongLong() : 0;
        }
    } catch (const db::Error &) {
        p.st = db::Statement();
        p.usable = false;
        return false;
    }
    if (!p.hasRow || p.rowKey != b.key)
        return false;
    const auto value = [&p](int column) { return column >= 0 ? p.st.value(column) : QVariant(); };
    r->photoId = p.rowKey;
    r->imageType = value(m_fields.imageType).toString();
    r->title = value(m_fields.title);
    r->createDate = value(m_fields.createDate);
    r->madeBy = value(m_fields.madeBy);
    r->description = value(m_fields.description);
    return true;
}

PhotoRecord RecordSetRecords::at(int i) const
{
    PhotoRecord r;
    if (fromPass(i, &r))
        return r;
    return recordOf(rowAt(m_rs, i), m_fields);
}

// ---------------------------------------------------------------------------
// Small pieces

QString PercentText(double percent)
{
    char buf[32];
    char *end = std::to_chars(buf, buf + sizeof buf - 1, float(percent), std::chars_format::general, 7).ptr;
    *end++ = '%';
    return QString::fromLatin1(buf, end - buf);
}

QString RunError::text() const { return errorCodeText(number, description); }

qint64 PageCount(qint64 n, int perPage)
{
    if (n <= 0 || perPage <= 0)
        return 0;
    return n / perPage + (n % perPage > 0 ? 1 : 0);
}

QString PageFileName(const char *prefix, qint64 n)
{
    return QLatin1String(prefix) + QString::number(n) + QStringLiteral(".htm");
}

void appendHtmlText(QByteArray &out, const QString &text)
{
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    if (n == 0)
        return;
    // Room for the longest form of every character ("&#1114111;" is 10
    // bytes); the unused tail is cut off at the end.
    const qsizetype start = out.size();
    out.resize(start + n * 10);
    char *d = out.data() + start;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c < 0x80) {
            switch (c) {
            case u'&': std::memcpy(d, "&amp;", 5); d += 5; break;
            case u'<': std::memcpy(d, "&lt;", 4); d += 4; break;
            case u'>': std::memcpy(d, "&gt;", 4); d += 4; break;
            case u'"': std::memcpy(d, "&quot;", 6); d += 6; break;
            default: *d++ = char(c); break;
            }
            continue;
        }
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1].unicode())) {
            code = QChar::surrogateToUcs4(c, p[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            code = 0xFFFD;  // a lone half of a pair
        }
        *d++ = '&';
        *d++ = '#';
        d = std::to_chars(d, d + 8, unsigned(code)).ptr;
        *d++ = ';';
    }
    out.resize(d - out.data());
}

QByteArray HtmlText(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + 16);
    appendHtmlText(out, text);
    return out;
}

QByteArray FileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded);
}

namespace {

// Digits of text from pos, n of them; -1 when one is not a digit.
int digitsAt(const QString &text, int pos, int n)
{
    int v = 0;
    for (int i = pos; i < pos + n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The stored form "yyyy-MM-dd HH:mm:ss" (or the date alone) read without
// any time-zone work: a date as written is shown as written.
bool splitDbDate(const QString &text, QDate *date, QTime *time)
{
    if (text.size() != 10 && text.size() != 19)
        return false;
    if (text[4] != u'-' || text[7] != u'-')
        return false;
    *date = QDate(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    *time = QTime(0, 0);
    if (text.size() == 19) {
        if (text[10] != u' ' || text[13] != u':' || text[16] != u':')
            return false;
        *time = QTime(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
    }
    return date->isValid() && time->isValid();
}

}  // namespace

QString GeneralDateText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    QDate date;
    QTime time;
    if (!splitDbDate(value.toString(), &date, &time)) {
        const QDateTime dt = db::fromDbDate(value);
        if (!dt.isValid())
            return value.toString();
        date = dt.date();
        time = dt.time();
    }
    // The formats are the machine's, read once.
    static const QString dateFmt = DisplayDateFormat();
    static const QString timeFmt = DisplayTimeFormat();
    static const QLocale locale;
    // Records in a row often share their day.
    thread_local QDate lastDate;
    thread_local QString lastText;
    if (date != lastDate || lastText.isNull()) {
        lastText = locale.toString(date, dateFmt);
        lastDate = date;
    }
    QString text = lastText;
    if (time != QTime(0, 0))
        text += QLatin1Char(' ') + TimeText(time, timeFmt, locale);
    return text;
}

QString TimeText(QTime time, const QString &format, const QLocale &locale)
{
    // The usual formats (hours, minutes, seconds, AM/PM and punctuation)
    // are written here: the locale's general formatter is far dearer, and a
    // report calls this once a row.  Anything else goes to the locale.
    const qsizetype n = format.size();
    if (locale.zeroDigit() != QLatin1String("0"))
        return locale.toString(time, format);
    bool ap = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = format[i].unicode();
        if (c == u'a' || c == u'A') {
            ap = true;
            const char16_t next = i + 1 < n ? format[i + 1].unicode() : 0;
            if (next == u'p' || next == u'P') {
                if ((c == u'a') != (next == u'p'))
                    return locale.toString(time, format);
                ++i;
            }
        } else if (QChar::isLetter(c) ? !(c == u'h' || c == u'H' || c == u'm' || c == u's') : c == u'\'') {
            return locale.toString(time, format);
        } else if (c > 0x7f) {
            return locale.toString(time, format);
        }
    }
    QString out;
    out.reserve(n + 8);
    const auto two = [&out](int v) {
        out += QLatin1Char(char('0' + v / 10));
        out += QLatin1Char(char('0' + v % 10));
    };
    const auto some = [&out, &two](int v) {
        if (v < 10)
            out += QLatin1Char(char('0' + v));
        else
            two(v);
    };
    for (qsizetype i = 0; i < n;) {
        const char16_t c = format[i].unicode();
        qsizetype run = 1;
        while (i + run < n && format[i + run].unicode() == c)
            ++run;
        switch (c) {
        case u'h':
        case u'H': {
            if (run > 2)
                return locale.toString(time, format);
            int h = time.hour();
            if (c == u'h' && ap)
                h = h % 12 == 0 ? 12 : h % 12;
            run == 2 ? two(h) : some(h);
            break;
        }
        case u'm':
        case u's': {
            if (run > 2)
                return locale.toString(time, format);
            const int v = c == u'm' ? time.minute() : time.second();
            run == 2 ? two(v) : some(v);
            break;
        }
        case u'a':
        case u'A': {
            const QString t = time.hour() < 12 ? locale.amText() : locale.pmText();
            out += c == u'A' ? t.toUpper() : t.toLower();
            run = 1;
            if (i + 1 < n && (format[i + 1].unicode() == u'p' || format[i + 1].unicode() == u'P'))
                run = 2;
            break;
        }
        default:
            out.append(format.constData() + i, run);
            break;
        }
        i += run;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Page files

namespace {

constexpr qsizetype kFlushAt = 1 << 16;

// One page file, written through a buffer.  A page left before its end
// keeps what was written so far.
class PageFile {
public:
    explicit PageFile(const QString &path) : m_path(path)
    {
        QString why;
        if (!OpenForWritingNoFollow(m_file, path, &why))
            throw RunError{RunError::PathFileAccessError,
                           QStringLiteral("Path/File access error: %1 (%2)")
                               .arg(QDir::toNativeSeparators(path), why)};
        m_buf.reserve(kFlushAt + 4096);
    }
    ~PageFile()
    {
        if (m_file.isOpen()) {
            m_file.write(m_buf);
            m_file.close();
        }
    }
    PageFile(const PageFile &) = delete;
    PageFile &operator=(const PageFile &) = delete;

    QByteArray &buffer() { return m_buf; }

    // One line and its CR LF.
    void line(const char *text) { m_buf.append(text).append("\r\n"); }
    void line(const QByteArray &text) { m_buf.append(text).append("\r\n"); }
    // Ends a line built in buffer().
    void endLine()
    {
        m_buf.append("\r\n");
        if (m_buf.size() >= kFlushAt)
            flush();
    }

    void close()
    {
        flush();
        if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
            fail();
        m_file.close();
    }

private:
    void flush()
    {
        if (m_buf.isEmpty())
            return;
        if (m_file.write(m_buf) != m_buf.size())
            fail();
        m_buf.clear();
    }
    [[noreturn]] void fail()
    {
        const QString why = m_file.errorString();
        m_buf.clear();
        throw RunError{RunError::PathFileAccessError,
                       QStringLiteral("Path/File access error: %1 (%2)")
                           .arg(QDir::toNativeSeparators(m_path), why)};
    }

    QString m_path;
    QFile m_file;
    QByteArray m_buf;
};

enum class Kind { WebGallery, ReportGallery, WebList, ReportList };

bool isWeb(Kind k) { return k == Kind::WebGallery || k == Kind::WebList; }
bool isGallery(Kind k) { return k == Kind::WebGallery || k == Kind::ReportGallery; }

const char *prefixOf(Kind k) { return isGallery(k) ? kGalleryPrefix : kListPrefix; }

// Skeleton lines 1 to 7.
void writeTop(PageFile &page, Kind kind, const PageRun &run)
{
    page.line("<html>");
    page.line("<head>");
    QByteArray &b = page.buffer();
    if (isWeb(kind)) {
        const QByteArray title = HtmlText(run.pageTitle);
        b.append("<title>").append(title).append(" </title>");
        page.endLine();
        page.line("</head>");
        page.line("<body>");
        b.append("<h2 align=\"center\"><font face=\"Arial\" color=\"#0000FF\">").append(title).append("</font></h2>");
        page.endLine();
        page.line("<p></p>");
        return;
    }
    const bool gallery = isGallery(kind);
    page.line(gallery ? "<title>Photo Image Gallery </title>" : "<title>Photo Image List </title>");
    page.line("</head>");
    page.line("<body>");
    page.line(gallery ? "<h2 align=\"center\"><font face=\"Arial\" color=\"#0000FF\">PHOTO IMAGE GALLERY</font></h2>"
                      : "<h2 align=\"center\"><font face=\"Arial\" color=\"#0000FF\">PHOTO IMAGE LIST</font></h2>");
    b.append("<p align=\"center\"><font face=\"Arial\">");
    appendHtmlText(b, run.folderPath ? run.folderPath() : QString());
    b.append("</font></p>");
    page.endLine();
}

void navCell(PageFile &page, const char *prefix, qint64 target, const char *caption)
{
    QByteArray &b = page.buffer();
    b.append("<td width=\"25%\"><p align=\"center\"><font face=\"Arial\" size=\"1\"><a href=\".\\")
        .append(prefix)
        .append(QByteArray::number(target))
        .append(".htm\">")
        .append(caption)
        .append("</a></font></td>");
    page.endLine();
}

// The navigation table of page n of p.
void writeNavigation(PageFile &page, Kind kind, qint64 n, qint64 p)
{
    const char *prefix = prefixOf(kind);
    page.line("<table border=\"0\" width=\"100%\">");
    page.line("<tr>");
    if (n > 1) {
        navCell(page, prefix, 1, "FIRST PAGE");
        navCell(page, prefix, n - 1, "PREVIOUS PAGE");
    }
    if (n < p) {
        navCell(page, prefix, n + 1, "NEXT PAGE");
        navCell(page, prefix, p, "LAST PAGE");
    }
    page.line("</tr>");
    page.line("</table>");
}

void writeBottom(PageFile &page)
{
    page.line("</body>");
    page.line("</html>");
}

QByteArray number(qint64 n) { return QByteArray::number(n); }

// True when a name needs neither percent-encoding in a URL nor escaping
// in a page.
bool plainName(const QString &name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == '_'
              || u == '-'))
            return false;
    }
    return true;
}

// The URL of a catalogue folder, ending in "/".
QByteArray folderUrl(const QString &folder)
{
    QByteArray url = FileUrl(folder);
    if (!url.endsWith('/'))
        url.append('/');
    return url;
}

// A folder as report pages link into it: its file URL with a closing "/",
// as HTML attribute text.  Web pages link relatively: empty.
QByteArray reportFolderHref(bool web, const QString &folder)
{
    return web ? QByteArray() : HtmlText(QString::fromLatin1(folderUrl(folder)));
}

// A report's link to a stored picture: the image folder's link, then
// <PhotoID>.<type> with the type percent-encoded where it needs it.
void appendPictureHref(QByteArray &b, const QByteArray &imagesHref, const PhotoRecord &r)
{
    b.append(imagesHref).append(number(r.photoId)).append('.');
    b.append(plainName(r.imageType) ? r.imageType.toLatin1() : QUrl::toPercentEncoding(r.imageType));
}

// The stored picture, as the report links it: <gImagesDir><PhotoID>.<type>.
QString storedPicture(const PhotoRecord &r)
{
    return gImagesDir + QString::number(r.photoId) + QLatin1Char('.') + r.imageType;
}

QString storedThumb(const PhotoRecord &r) { return gThumbsDir + QString::number(r.photoId) + QStringLiteral("t.bmp"); }

// Copies a stored file into the web folder; a failure ends the run.
void copyInto(const QString &src, const QString &dst)
{
    if (src.isEmpty() || !QFileInfo(src).isFile())
        throw RunError{RunError::FileNotFound,
                       QStringLiteral("File not found: %1").arg(QDir::toNativeSeparators(src))};
    QString why;
    // The copy goes into its folder by a rename: that folder must not lead elsewhere.
    if (QFileInfo(QFileInfo(dst).path()).isSymLink())
        why = QStringLiteral("its folder is a symbolic link");
    if (!why.isEmpty() || !CopyFileReplacing(src, dst, &why))
        throw RunError{RunError::PathFileAccessError,
                       QStringLiteral("Path/File access error: %1 (%2)").arg(QDir::toNativeSeparators(dst), why)};
}

// The picture's copy in the web folder: Images/<s>.<type>.
void copyPicture(const PageRun &run, const PhotoRecord &r, qint64 s)
{
    if (!IsSafeImageType(r.imageType))
        throw RunError{RunError::FileNotFound,
                       QStringLiteral("File not found: %1").arg(QDir::toNativeSeparators(storedPicture(r)))};
    copyInto(ImageFilePath(r.photoId, r.imageType),
             QDir(run.webPath).filePath(QStringLiteral("Images/") + QString::number(s) + QLatin1Char('.') + r.imageType));
}

void progressAfter(PageProgress &progress, qint64 done, qint64 total)
{
    progress.setValue(double(done) / double(total) * 100.0);
    progress.setLabel(PercentText(progress.value()));
    progress.processEvents();
}

// Deletes the old report pages of one kind in the temp folder.
void deleteReportPages(const char *prefix)
{
    if (gTempDir.isEmpty())
        return;
    QDir dir(gTempDir);
    const QStringList old = dir.entryList({QLatin1String(prefix) + QStringLiteral("*.htm")},
                                          QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : old)
        QFile::remove(dir.filePath(name));
}

// A report starts by deleting the old report pages of its kind; true when
// the run has nothing more to do (a report over no records).
bool reportDone(bool web, const char *prefix, const PageRun &run)
{
    if (web)
        return false;
    deleteReportPages(prefix);
    return run.records->count() == 0;
}

QString pagePath(Kind kind, const PageRun &run, qint64 n)
{
    const QString name = PageFileName(prefixOf(kind), n);
    return isWeb(kind) ? QDir(run.webPath).filePath(name) : gTempDir + name;
}

// Runs the writing of a page run, then ends it however it ended: the
// records' read released, the progress told; an error that ended the run
// is its result.
template <typename Write>
RunError finishedRun(const PageRun &run, Write write)
{
    RunError result;
    try {
        write();
    } catch (const RunError &e) {
        result = e;
    }
    run.records->release();
    run.progress->finish();
    return result;
}

// Writes the pages of a run, perPage records a page: each page's top, the
// part written by writeRecords(page, idx) from record idx on, the
// navigation and the bottom.  A Stop ends the run after its page.
template <typename WriteRecords>
RunError pagedRun(const PageRun &run, Kind kind, int perPage, WriteRecords writeRecords)
{
    if (reportDone(isWeb(kind), prefixOf(kind), run))
        return {};
    const qint64 pages = PageCount(run.records->count(), perPage);
    return finishedRun(run, [&] {
        qint64 idx = 0;
        for (qint64 n = 1; n <= pages; ++n) {
            PageFile page(pagePath(kind, run, n));
            writeTop(page, kind, run);
            writeRecords(page, idx);
            writeNavigation(page, kind, n, pages);
            writeBottom(page);
            page.close();
            if (!run.progress->progress())
                break;
        }
    });
}

// Record idx is written: the progress is told.  True when the writing goes
// on with the next record (idx moved on); false after a Stop or the last
// record.
bool nextRecord(PageProgress &progress, qint64 &idx, qint64 total)
{
    progressAfter(progress, idx + 1, total);
    if (!progress.progress())
        return false;
    ++idx;
    return idx != total;
}

// ---------------------------------------------------------------------------
// Gallery run

RunError galleryRun(const PageRun &run, Kind kind)
{
    const bool web = isWeb(kind);
    PageProgress &progress = *run.progress;
    const PhotoRecords &records = *run.records;
    const qint64 total = records.count();
    const QByteArray imagesHref = reportFolderHref(web, gImagesDir);
    const QByteArray thumbsHref = reportFolderHref(web, gThumbsDir);
    return pagedRun(run, kind, kGalleryPerPage, [&](PageFile &page, qint64 &idx) {
        for (int rows = 1;; ++rows) {
            page.line("<table border=\"0\" width=\"100%\">");
            page.line("<tr>");
            QByteArray captions[kGalleryPerRow];
            int cols = 0;
            for (int col = 0; col < kGalleryPerRow; ++col) {
                const PhotoRecord r = records.at(int(idx));
                const qint64 s = idx + 1;
                const QString thumb = storedThumb(r);
                if (!QFileInfo::exists(thumb) && run.createThumbnail)
                    run.createThumbnail(r.photoId, r.imageType);
                QByteArray &b = page.buffer();
                QByteArray &caption = captions[col];
                caption.append("<td width=\"25%\"><p align=\"center\"><font face=\"Arial\" size=\"1\">");
                if (web) {
                    copyInto(thumb, QDir(run.webPath).filePath(QStringLiteral("Thumbnails/") + QString::number(s)
                                                                + QStringLiteral("t.bmp")));
                    copyPicture(run, r, s);
                    const QByteArray type = HtmlText(r.imageType);
                    b.append("<td width=\"25%\"><p align=\"center\"><a href=\"./Images/")
                        .append(number(s))
                        .append('.')
                        .append(type)
                        .append("\"><img src = \"./Thumbnails/")
                        .append(number(s))
                        .append("t.bmp\"></td>");
                    caption.append(number(s));
                } else {
                    const QByteArray id = number(r.photoId);
                    b.append("<td width=\"25%\"><p align=\"center\"><a href=\"");
                    appendPictureHref(b, imagesHref, r);
                    b.append("\"><img src = \"").append(thumbsHref).append(id).append("t.bmp\"></td>");
                    caption.append(id);
                }
                page.endLine();
                caption.append(": ");
                appendHtmlText(caption, r.title.toString());
                caption.append("</font></td>");
                cols = col + 1;
                if (!nextRecord(progress, idx, total))
                    break;
            }
            page.line("</tr>");
            page.line("<tr>");
            for (int c = 0; c < cols; ++c)
                page.line(captions[c]);
            page.line("</tr>");
            page.line("</table>");
            if (idx == total || rows == kGalleryPerPage / kGalleryPerRow || !progress.progress())
                break;
        }
    });
}

// ---------------------------------------------------------------------------
// List run

void listCell(QByteArray &b, const char *width, const QString &text)
{
    b.append("<td width=\"").append(width).append("\"><p align=\"left\"><font face=\"Arial\" size=\"1\">");
    appendHtmlText(b, text);
    b.append("</font></td>");
}

RunError listRun(const PageRun &run, Kind kind)
{
    const bool web = isWeb(kind);
    PageProgress &progress = *run.progress;
    const PhotoRecords &records = *run.records;
    const qint64 total = records.count();
    const QByteArray imagesHref = reportFolderHref(web, gImagesDir);
    return pagedRun(run, kind, kListPerPage, [&](PageFile &page, qint64 &idx) {
        page.line("<table border=\"1\" width=\"100%\">");
        page.line("<tr>");
        page.line("<td width=\"8%\"><p align=\"center\"><font face=\"Arial\" size=\"1\">Image</font></td>");
        page.line("<td width=\"30%\"><p align=\"center\"><font face=\"Arial\" size=\"1\">Title</font></td>");
        page.line("<td width=\"12%\"><p align=\"center\"><font face=\"Arial\" size=\"1\">Create Date</font></td>");
        page.line("<td width=\"10%\"><p align=\"center\"><font face=\"Arial\" size=\"1\">Made By</font></td>");
        page.line("<td width=\"40%\"><p align=\"center\"><font face=\"Arial\" size=\"1\">Description</font></td>");
        page.line("</tr>");
        for (int row = 0; row < kListPerPage; ++row) {
            const PhotoRecord r = records.at(int(idx));
            const qint64 s = idx + 1;
            if (web)
                copyPicture(run, r, s);
            page.line("<tr>");
            QByteArray &b = page.buffer();
            b.append("<td width=\"8%\"><p align=\"center\"><font face=\"Arial\" size=\"1\"><a href=\"");
            const QByteArray type = HtmlText(r.imageType);
            if (web) {
                b.append("./Images/").append(number(s)).append('.').append(type).append("\">");
                b.append(number(s)).append('.').append(type);
            } else {
                appendPictureHref(b, imagesHref, r);
                b.append("\">").append(number(r.photoId)).append('.').append(type);
            }
            b.append("</a></font></td>");
            page.endLine();
            listCell(b, "30%", r.title.toString());
            page.endLine();
            listCell(b, "12%", GeneralDateText(r.createDate));
            page.endLine();
            listCell(b, "10%", r.madeBy.toString());
            page.endLine();
            listCell(b, "40%", r.description.toString());
            page.endLine();
            page.line("</tr>");
            if (!nextRecord(progress, idx, total))
                break;
        }
        page.line("</table>");
    });
}

}  // namespace

RunError MakeWebGalleryPages(const PageRun &run) { return galleryRun(run, Kind::WebGallery); }
RunError MakeReportGalleryPages(const PageRun &run) { return galleryRun(run, Kind::ReportGallery); }
RunError MakeWebListPages(const PageRun &run) { return listRun(run, Kind::WebList); }
RunError MakeReportListPages(const PageRun &run) { return listRun(run, Kind::ReportList); }

RunError MakeWebPages(const PageRun &run, int flag)
{
    return flag != 0 ? MakeWebGalleryPages(run) : MakeWebListPages(run);
}

RunError MakeReportPages(const PageRun &run, int flag)
{
    return flag != 0 ? MakeReportGalleryPages(run) : MakeReportListPages(run);
}

}  // namespace publish
