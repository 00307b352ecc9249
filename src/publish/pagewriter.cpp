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

#include <charconv>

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
