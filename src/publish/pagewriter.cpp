#include "publish/pagewriter.h"

#include "catalogue/globals.h"
#include "catalogue/photofiles.h"
#include "platform/filecopy.h"
#include "platform/msgbox.h"
#include "publish/pagefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <QSet>

#include <algorithm>
#include <charconv>
#include <deque>

namespace publish {

using namespace detail;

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

namespace {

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
    if (run.thumbnails)
        run.thumbnails->cancel();
    run.progress->finish();
    return result;
}

// Writes the pages of a run, perPage records a page: each page's top, the
// part written by writeRecords(page, idx) from record idx on, the
// navigation and the bottom.  A Stop ends the run after its page.
// ready(idx) is true when record idx can be written, false when a Stop
// came while it was waited for.
template <typename WriteRecords, typename Ready>
RunError pagedRun(const PageRun &run, Kind kind, int perPage, WriteRecords writeRecords, Ready ready)
{
    if (reportDone(isWeb(kind), prefixOf(kind), run))
        return {};
    const qint64 pages = PageCount(run.records->count(), perPage);
    return finishedRun(run, [&] {
        if (pages > 0 && !ready(0))
            return;  // stopped before the first record: no page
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

bool alwaysReady(qint64) { return true; }

// Record idx is written: the progress is told.  True when the writing goes
// on with the next record (idx moved on); false after a Stop or the last
// record.
template <typename Ready>
bool nextRecord(PageProgress &progress, qint64 &idx, qint64 total, Ready ready)
{
    progressAfter(progress, idx + 1, total);
    if (!progress.progress())
        return false;
    ++idx;
    return idx != total && ready(idx);
}

// ---------------------------------------------------------------------------
// Gallery records, read ahead of the writer

// The records of a gallery run, read in order a stretch ahead of the one
// being written: the missing thumbnails among them are asked for then, so
// that they are made on the worker threads while the pages before them are
// written.  A record that cannot be read ends the run when the writer
// reaches it, not before.
class GalleryRecords {
public:
    explicit GalleryRecords(const PageRun &run) : m_run(run), m_total(run.records->count()) {}

    // Record idx: the writer's next, taken in order.
    PhotoRecord take(qint64 idx)
    {
        fill(idx);
        while (m_first < idx) {
            m_ahead.pop_front();
            ++m_first;
        }
        const Ahead &a = m_ahead.front();
        if (a.failed)
            throw a.error;
        return a.record;
    }

    // Waits, letting events run, while the thumbnail of record idx is being
    // made.  False when a stop came first.
    bool ready(qint64 idx)
    {
        fill(idx);
        const Ahead &a = m_ahead[std::size_t(idx - m_first)];
        if (!a.asked || !m_run.thumbnails->making(a.record.photoId))
            return true;
        PageProgress &progress = *m_run.progress;
        do {
            if (!progress.progress())
                return false;
            progress.waitForEvents();
        } while (m_run.thumbnails->making(a.record.photoId));
        return progress.progress();
    }

private:
    // How far ahead records are read; more are read when half of them are
    // written.
    static constexpr qint64 kAhead = 64;

    struct Ahead {
        PhotoRecord record;
        bool asked = false;  // its thumbnail was missing and is being made
        bool failed = false;
        RunError error;
    };

    void fill(qint64 idx)
    {
        qint64 end = m_first + qint64(m_ahead.size());
        if (m_unreadable || end >= m_total || end - idx >= kAhead / 2)
            return;
        QList<PhotoRecord> missing;
        for (const qint64 to = std::min(m_total, idx + kAhead); end < to; ++end) {
            Ahead a;
            try {
                a.record = m_run.records->at(int(end));
            } catch (const RunError &e) {
                a.failed = true;
                a.error = e;
                m_ahead.push_back(std::move(a));
                m_unreadable = true;  // the writer stops there
                break;
            }
            if (m_run.thumbnails) {
                const qint64 id = a.record.photoId;
                if (m_asked.contains(id)) {
                    a.asked = true;
                } else if (!QFileInfo::exists(storedThumb(a.record))) {
                    a.asked = true;
                    m_asked.insert(id);
                    missing << a.record;
                }
            }
            m_ahead.push_back(std::move(a));
        }
        if (!missing.isEmpty())
            m_run.thumbnails->make(missing);
    }

    const PageRun &m_run;
    const qint64 m_total;
    std::deque<Ahead> m_ahead;  // records m_first, m_first + 1, ...
    qint64 m_first = 0;
    bool m_unreadable = false;
    QSet<qint64> m_asked;
};

// ---------------------------------------------------------------------------
// Gallery run

RunError galleryRun(const PageRun &run, Kind kind)
{
    const bool web = isWeb(kind);
    PageProgress &progress = *run.progress;
    const qint64 total = run.records->count();
    const QByteArray imagesHref = reportFolderHref(web, gImagesDir);
    const QByteArray thumbsHref = reportFolderHref(web, gThumbsDir);
    GalleryRecords records(run);
    const auto ready = [&](qint64 idx) { return records.ready(idx); };
    const auto writeRows = [&](PageFile &page, qint64 &idx) {
        for (int rows = 1;; ++rows) {
            page.line("<table border=\"0\" width=\"100%\">");
            page.line("<tr>");
            QByteArray captions[kGalleryPerRow];
            int cols = 0;
            for (int col = 0; col < kGalleryPerRow; ++col) {
                const PhotoRecord r = records.take(idx);
                const qint64 s = idx + 1;
                const QString thumb = storedThumb(r);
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
                if (!nextRecord(progress, idx, total, ready))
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
    };
    return pagedRun(run, kind, kGalleryPerPage, writeRows, ready);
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
    const auto writeRows = [&](PageFile &page, qint64 &idx) {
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
            if (!nextRecord(progress, idx, total, alwaysReady))
                break;
        }
        page.line("</table>");
    };
    return pagedRun(run, kind, kListPerPage, writeRows, alwaysReady);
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
