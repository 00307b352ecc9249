/*
 * Writes the parts every page file shares and names the page files. A page is written in this
 * order: writeTop, then the run's records, then writeNavigation and writeBottom. Text built in the
 * page's buffer is ended with endLine, which may flush. Web runs take their title from the run,
 * while reports use fixed titles and show the folder path.
 */
#include "publish/pagetexts.h"

#include "publish/htmltext.h"
#include "publish/pagefile.h"
#include "publish/pagewriter.h"

namespace publish {

qint64 PageCount(qint64 n, int perPage)
{
    // A zero or negative count or page size gives no pages.
    if (n <= 0 || perPage <= 0)
        return 0;
    // Rounds up: 26 records at 25 a page give 2 pages, 25 give 1.
    return n / perPage + (n % perPage > 0 ? 1 : 0);
}

QString PageFileName(const char *prefix, qint64 n)
{
    // "PhotoImage_pg" and 3 give "PhotoImage_pg3.htm".
    return QLatin1String(prefix) + QString::number(n) + QStringLiteral(".htm");
}

namespace detail {

// Skeleton lines 1 to 7.
void writeTop(PageFile &page, Kind kind, const PageRun &run)
{
    page.line("<html>");
    page.line("<head>");
    QByteArray &b = page.buffer();
    if (isWeb(kind)) {
        // Escaped once and used for both the title and the heading.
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
    // Without a folderPath callback the paragraph is written empty.
    appendHtmlText(b, run.folderPath ? run.folderPath() : QString());
    b.append("</font></p>");
    page.endLine();
}

namespace {

void navCell(PageFile &page, const char *prefix, qint64 target, const char *caption)
{
    QByteArray &b = page.buffer();
    // The link is relative to the page's own folder and names the page file as PageFileName does.
    b.append("<td width=\"25%\"><p align=\"center\"><font face=\"Arial\" size=\"1\"><a href=\".\\")
        .append(prefix)
        .append(QByteArray::number(target))
        .append(".htm\">")
        .append(caption)
        .append("</a></font></td>");
    page.endLine();
}

}  // namespace

// The navigation table of page n of p.
void writeNavigation(PageFile &page, Kind kind, qint64 n, qint64 p)
{
    const char *prefix = prefixOf(kind);
    page.line("<table border=\"0\" width=\"100%\">");
    page.line("<tr>");
    // The first page has no FIRST or PREVIOUS cells and the last has no NEXT or LAST, so a single
    // page gets an empty row.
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

}  // namespace detail
}  // namespace publish
