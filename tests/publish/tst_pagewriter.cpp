// The page writers: whole page texts against the page format for web and
// report galleries and lists, Null fields, escaping, selection order, Stop,
// an older report's pages, a missing picture, and the links of a web folder.
#include "publish/pagewriter.h"

#include "catalogue/globals.h"
#include "catalogue/thumbnails.h"
#include "platform/db.h"
#include "publish/pagethumbnails.h"
#include "platform/recordset.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>

using namespace publish;

namespace {

// The progress dialog as a writer sees it; asks for a stop after the
// stopAfter-th record.  A wait for events runs onWait.
struct FakeProgress : PageProgress {
    // Count of processEvents calls at which going turns false; since events is at least 1 when
    // compared, the default 0 never stops a run, while 5 stops it on the fifth call.
    int stopAfter = 0;
    // Number of processEvents calls; tests compare it with the number of records written, so a run
    // is expected to make one call per record.
    int events = 0;
    // Number of waitForEvents calls; thumbnail tests check it is above zero when a maker was used
    // and exactly one when Stop is pressed during the first wait.
    int waits = 0;
    // Number of finish calls; runs that reach records expect exactly 1, and a run over no records
    // expects 0.
    int finished = 0;
    // Last value passed to setValue, returned unchanged by value().
    double last = 0;
    // What progress() reports; cleared by reaching stopAfter, by finish, or by an onWait hook that
    // simulates pressing Stop.
    bool going = true;
    // Every label set, in order; tests read the last one to check that a finished run shows
    // "100%".
    QStringList labels;
    // Optional hook run on each wait, used to deliver a thumbnail, to press Stop, or to spin the
    // real event loop.
    std::function<void()> onWait;
    void setValue(double p) override { last = p; }
    double value() const override { return last; }
    void setLabel(const QString &t) override { labels << t; }
    // The count goes up before the compare, so stopAfter = 3 lets three records be written and
    // turns going off on the third call.
    void processEvents() override
    {
        if (++events == stopAfter)
            going = false;
    }
    // The wait is counted before the hook runs, so a hook that stops the run still leaves waits at
    // 1.
    void waitForEvents() override
    {
        ++waits;
        if (onWait)
            onWait();
    }
    bool progress() const override { return going; }
    // Clearing going here means progress() reports stopped after the dialog is closed.
    void finish() override
    {
        ++finished;
        going = false;
    }
};

// Thumbnail makers standing in for the worker threads: each wait of the
// writer delivers the oldest thumbnail asked for and not held, written as
// "thumb <id>" when its picture exists.
struct FakeThumbnails : PageThumbnails {
    // When set, each request is stamped with the number of records written so far; without it
    // every stamp is 0.
    const FakeProgress *progress = nullptr;
    // Requests not yet delivered, oldest first; making() and deliverOne() both work from this
    // list.
    QList<PhotoRecord> queued;
    // Every id passed to make, in arrival order and with repeats kept, so comparing it with an
    // exact list shows each photo was asked for once.
    QList<qint64> asked;
    // insert replaces an earlier stamp, so a repeated request would keep only the later count.
    QHash<qint64, int> askedAt;  // the records written when the photo was asked for
    // Largest queue length seen after any make call, showing how far ahead of the writer the
    // requests ran.
    int mostQueued = 0;
    // Ids that deliverOne skips, so a writer waiting for one of them waits until something else
    // ends the run.
    QSet<qint64> held;
    // Number of cancel calls; the thumbnail tests expect one per run.
    int cancelled = 0;
    // Appends the whole batch and then updates the high-water mark, so a batch of 30 counts as 30
    // queued at once.
    void make(const QList<PhotoRecord> &photos) override
    {
        for (const PhotoRecord &r : photos) {
            queued << r;
            asked << r.photoId;
            askedAt.insert(r.photoId, progress ? progress->events : 0);
        }
        mostQueued = qMax(mostQueued, int(queued.size()));
    }
    // Linear scan of the queue: true from the request until delivery or cancel, false for ids
    // never asked for.
    bool making(qint64 id) const override
    {
        return std::any_of(queued.begin(), queued.end(), [id](const PhotoRecord &r) { return r.photoId == id; });
    }
    // Drops every pending request without writing any file; counted so tests can see that a run
    // cancelled its queue.
    void cancel() override
    {
        ++cancelled;
        queued.clear();
    }
    // Delivers at most one request per wait, the oldest that is not held; if every queued id is
    // held, the call does nothing.
    void deliverOne()
    {
        for (int i = 0; i < queued.size(); ++i) {
            const PhotoRecord r = queued[i];
            if (held.contains(r.photoId))
                continue;
            // A thumbnail file is written only when the catalogue picture exists; a request for a
            // missing picture is still removed, so the writer sees the work finished with no
            // thumbnail.
            if (QFileInfo::exists(gImagesDir + QString::number(r.photoId) + "." + r.imageType))
                fixture::writeFile(gThumbsDir + QString::number(r.photoId) + "t.bmp",
                                   "thumb " + QByteArray::number(r.photoId));
            // Removed after the file is written, so making() turns false only once the thumbnail
            // is on disk.
            queued.removeAt(i);
            return;
        }
    }
};

// ------------------------------------------------------------- page format
// The page texts line by line as the page format has them, built independently of
// the writer.

enum Kind { WebGallery, ReportGallery, WebList, ReportList };

// Joins with CRLF and adds a final CRLF, so {"a", "b"} becomes "a\r\nb\r\n", the line ending every
// expected page uses.
QString lines(const QStringList &l) { return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

// Web pages show the run title twice, in the title with a blank before </title> and in the
// heading, then an empty paragraph; report pages use a fixed heading and show the folder path
// instead, ignoring the title.
QStringList top(Kind kind, const QString &title, const QString &folderPath)
{
    switch (kind) {
    case WebGallery:
    case WebList:
        return {"<html>", "<head>", "<title>" + title + " </title>", "</head>", "<body>",
                R"(<h2 align="center"><font face="Arial" color="#0000FF">)" + title + "</font></h2>", "<p></p>"};
    case ReportGallery:
        return {"<html>", "<head>", "<title>Photo Image Gallery </title>", "</head>", "<body>",
                R"(<h2 align="center"><font face="Arial" color="#0000FF">PHOTO IMAGE GALLERY</font></h2>)",
                R"(<p align="center"><font face="Arial">)" + folderPath + "</font></p>"};
    case ReportList:
        return {"<html>", "<head>", "<title>Photo Image List </title>", "</head>", "<body>",
                R"(<h2 align="center"><font face="Arial" color="#0000FF">PHOTO IMAGE LIST</font></h2>)",
                R"(<p align="center"><font face="Arial">)" + folderPath + "</font></p>"};
    }
    // Reached only for a value outside the enumeration.
    return {};
}

// n is the current page and p the page count: FIRST and PREVIOUS appear only when n > 1, NEXT and
// LAST only when n < p. For n = 1, p = 3 the row links to pg2 and pg3; for a single page the row
// is empty.
QStringList navigation(const QString &prefix, int n, int p)
{
    // The links start with ".\", which webLinksResolve reads as "./"; each chained arg fills the
    // lowest remaining marker, so prefix, number and label land in %1, %2 and %3.
    const QString cell = R"(<td width="25%"><p align="center"><font face="Arial" size="1"><a href=".\%1%2.htm">%3</a></font></td>)";
    QStringList l{R"(<table border="0" width="100%">)", "<tr>"};
    if (n > 1)
        l << cell.arg(prefix).arg(1).arg("FIRST PAGE") << cell.arg(prefix).arg(n - 1).arg("PREVIOUS PAGE");
    if (n < p)
        l << cell.arg(prefix).arg(n + 1).arg("NEXT PAGE") << cell.arg(prefix).arg(p).arg("LAST PAGE");
    l << "</tr>" << "</table>";
    return l;
}

// One photo as the expected pages show it: number = s (web) or PhotoID.
struct Shown {
    // id is the PhotoID; s is the 1-based position of the record in the run, used by web pages for
    // copy names and captions.
    qint64 id;
    qint64 s;
    QString type, title, date, madeBy, description;
};

QString fileUrl(const QString &path) { return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()); }

// A table of up to four photos: one row of linked thumbnails, then one row of captions. Web cells
// link to the copies in the web folder by sequence number; report cells link by file URL to the
// catalogue files named by PhotoID.
QStringList galleryRow(Kind kind, const QList<Shown> &row)
{
    QStringList l{R"(<table border="0" width="100%">)", "<tr>"};
    for (const Shown &p : row) {
        if (kind == WebGallery)
            l << QString(R"(<td width="25%"><p align="center"><a href="./Images/%1.%2"><img src = "./Thumbnails/%1t.bmp"></td>)")
                     .arg(p.s)
                     .arg(p.type);
        else
            l << QString(R"(<td width="25%"><p align="center"><a href="%1"><img src = "%2"></td>)")
                     .arg(fileUrl(gImagesDir + QString::number(p.id) + "." + p.type),
                          fileUrl(gThumbsDir + QString::number(p.id) + "t.bmp"));
    }
    // The caption row follows in the same table, one cell per picture, so a short last row has
    // fewer cells rather than padding.
    l << "</tr>" << "<tr>";
    for (const Shown &p : row)
        l << QString(R"(<td width="25%"><p align="center"><font face="Arial" size="1">%1: %2</font></td>)")
                 .arg(kind == WebGallery ? p.s : p.id)
                 .arg(p.title);
    l << "</tr>" << "</table>";
    return l;
}

// One list row: an image link whose text is number.type (sequence for web, PhotoID for report),
// then title, already formatted date, maker and description, in cells of 30, 12, 10 and 40
// percent.
QStringList listRow(Kind kind, const Shown &p)
{
    const QString link = kind == WebList
        ? QString(R"(<a href="./Images/%1.%2">%1.%2</a>)").arg(p.s).arg(p.type)
        : QString(R"(<a href="%1">%2.%3</a>)").arg(fileUrl(gImagesDir + QString::number(p.id) + "." + p.type)).arg(p.id).arg(p.type);
    const QString cell = R"(<td width="%1"><p align="left"><font face="Arial" size="1">%2</font></td>)";
    return {"<tr>",
            R"(<td width="8%"><p align="center"><font face="Arial" size="1">)" + link + "</font></td>",
            cell.arg("30%", p.title),
            cell.arg("12%", p.date),
            cell.arg("10%", p.madeBy),
            cell.arg("40%", p.description),
            "</tr>"};
}

// Heading row of the bordered list table; the widths 8, 30, 12, 10 and 40 add up to 100 and match
// the cells of listRow.
const QStringList kListHeader = {
    R"(<table border="1" width="100%">)",
    "<tr>",
    R"(<td width="8%"><p align="center"><font face="Arial" size="1">Image</font></td>)",
    R"(<td width="30%"><p align="center"><font face="Arial" size="1">Title</font></td>)",
    R"(<td width="12%"><p align="center"><font face="Arial" size="1">Create Date</font></td>)",
    R"(<td width="10%"><p align="center"><font face="Arial" size="1">Made By</font></td>)",
    R"(<td width="40%"><p align="center"><font face="Arial" size="1">Description</font></td>)",
    "</tr>"};

// Page n of a run over `shown`, with `upTo` records of the page written
// (all when -1) and p pages in all.
QString galleryPage(Kind kind, const QList<Shown> &page, int n, int p, const QString &title, const QString &folder)
{
    // Photos go four to a row, so a page of 5 gives a row of four and a row of one; the folder
    // argument reaches the page only for report kinds.
    QStringList l = top(kind, title, folder);
    for (int i = 0; i < page.size(); i += 4)
        l << galleryRow(kind, page.mid(i, 4));
    // Gallery pages navigate between PhotoImage_pg files and then close body and html.
    l << navigation("PhotoImage_pg", n, p) << "</body>" << "</html>";
    return lines(l);
}

// Builds an expected list page: top, the heading row, one row per photo, the table's close, then
// navigation between PhotoData_pg files.
QString listPage(Kind kind, const QList<Shown> &page, int n, int p, const QString &title, const QString &folder)
{
    QStringList l = top(kind, title, folder);
    l << kListHeader;
    for (const Shown &s : page)
        l << listRow(kind, s);
    // This </table> closes the list table opened by kListHeader, before the borderless navigation
    // table.
    l << "</table>" << navigation("PhotoData_pg", n, p) << "</body>" << "</html>";
    return lines(l);
}

// ------------------------------------------------------------------ records

PhotoRecord photo(qint64 id)
{
    // Deterministic record for id: ids divisible by 3 get "gif", the rest "jpg", and the day is 1
    // + id % 27. For id 101: 101 % 3 = 2 gives jpg and 101 % 27 = 20 gives "2001-02-21 00:00:00".
    PhotoRecord r;
    r.photoId = id;
    r.imageType = id % 3 == 0 ? QStringLiteral("gif") : QStringLiteral("jpg");
    r.title = QStringLiteral("Photo %1").arg(id);
    r.createDate = QStringLiteral("2001-02-%1 00:00:00").arg(1 + id % 27, 2, 10, QLatin1Char('0'));
    r.madeBy = QStringLiteral("Maker %1").arg(id);
    r.description = QStringLiteral("About %1").arg(id);
    return r;
}

Shown shown(const PhotoRecord &r, qint64 s)
{
    // A Null QVariant turns into an empty string here, which is how nullFields expects Null fields
    // to appear; the date goes through GeneralDateText just as the writer's output is expected to.
    return {r.photoId, s, r.imageType, r.title.toString(), GeneralDateText(r.createDate), r.madeBy.toString(),
            r.description.toString()};
}

// Latin-1 is enough because the escaping test requires every page byte to be below 0x80.
QString readText(const QString &path) { return QString::fromLatin1(fixture::readFile(path)); }

}  // namespace

// Each private slot runs with a fresh temporary catalogue and web folder set up by init.
class tst_pagewriter : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Web folder path without a trailing slash; tests append "/Images" and similar to it.
    QString m_web;

    // n records with ids 101.., their stored pictures and thumbnails.
    QList<PhotoRecord> makeRecords(int n, bool files = true)
    {
        QList<PhotoRecord> l;
        for (int i = 0; i < n; ++i) {
            const PhotoRecord r = photo(101 + i);
            if (files) {
                fixture::writeFile(gImagesDir + QString::number(r.photoId) + "." + r.imageType,
                                   "picture " + QByteArray::number(r.photoId));
                fixture::writeFile(gThumbsDir + QString::number(r.photoId) + "t.bmp",
                                   "thumb " + QByteArray::number(r.photoId));
            }
            l << r;
        }
        return l;
    }

    // Only page files, sorted by name, so lists can be compared with QCOMPARE.
    QStringList pagesIn(const QString &folder) const
    {
        return QDir(folder).entryList({"*.htm"}, QDir::Files, QDir::Name);
    }

private slots:
    // A fixed US English default makes the date and time text in the pages match the expected
    // strings, such as "12/31/1999 1:45:10 PM".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void init()
    {
        // A new temporary directory per test, so no pages or copies carry over; the globals get
        // trailing slashes because file names are appended to them directly.
        m_dir = std::make_unique<QTemporaryDir>();
        const QDir d(m_dir->path());
        // Catalogue pictures and thumbnails, the report folder, and the web folder with its two
        // copy folders; mkpath creates the parents too.
        for (const char *f : {"Images/Thumbnails", "tmp", "web/Images", "web/Thumbnails"})
            d.mkpath(f);
        gImagesDir = d.filePath("Images") + "/";
        gThumbsDir = d.filePath("Images/Thumbnails") + "/";
        gTempDir = d.filePath("tmp") + "/";
        m_web = d.filePath("web");
    }
    // Destroying the QTemporaryDir removes everything the test wrote.
    void cleanup() { m_dir.reset(); }

    // Gallery pages of 12, 13 and 25 pictures: every page as the page format
    // give it, and the copies of a web run.
    void galleryPages_data()
    {
        // 12 fills exactly one page, 13 puts one picture on a second page, and 25 gives three
        // pages with one picture on the last.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("count");
        for (int n : {12, 13, 25}) {
            QTest::addRow("web %d", n) << int(WebGallery) << n;
            QTest::addRow("report %d", n) << int(ReportGallery) << n;
        }
    }
    void galleryPages()
    {
        QFETCH(int, kind);
        QFETCH(int, count);
        const QList<PhotoRecord> recs = makeRecords(count);
        ListRecords records(recs);
        FakeProgress progress;
        // Fields in the order used throughout: progress, records, web folder, title, a function
        // giving the folder path, and an empty thumbnail maker, since every thumbnail already
        // exists.
        PageRun run{&progress, &records, m_web, "My Pictures", [] { return QStringLiteral("Photos\\A\\B"); }, {}};
        // The second argument chooses the layout: 1 gallery, 0 list, as the other tests use it.
        const RunError e = kind == WebGallery ? MakeWebPages(run, 1) : MakeReportPages(run, 1);
        QVERIFY2(!e.failed(), qPrintable(e.text()));
        QCOMPARE(progress.finished, 1);
        // One processEvents per record, so a finished run of 25 reports 25 events.
        QCOMPARE(progress.events, count);
        QCOMPARE(progress.labels.last(), QStringLiteral("100%"));

        const QString folder = kind == WebGallery ? m_web : gTempDir;
        // Rounds up by twelve: 13 gives (13 + 11) / 12 = 2 and 25 gives 3.
        const int pages = (count + 11) / 12;
        QStringList names;
        for (int n = 1; n <= pages; ++n)
            names << QString("PhotoImage_pg%1.htm").arg(n);
        QCOMPARE(pagesIn(folder), names);
        for (int n = 1; n <= pages; ++n) {
            QList<Shown> page;
            // Sequence numbers run across pages, so page 2 begins with number 13.
            for (int i = (n - 1) * 12; i < qMin(count, n * 12); ++i)
                page << shown(recs[i], i + 1);
            QCOMPARE(readText(QDir(folder).filePath(names[n - 1])),
                     galleryPage(Kind(kind), page, n, pages, "My Pictures", "Photos\\A\\B"));
        }
        // Web copies are renamed by sequence number and keep the picture's type; their contents
        // show which record each came from.
        if (kind == WebGallery) {
            for (int i = 0; i < count; ++i) {
                const QString s = QString::number(i + 1);
                QCOMPARE(fixture::readFile(m_web + "/Images/" + s + "." + recs[i].imageType),
                         "picture " + QByteArray::number(recs[i].photoId));
                QCOMPARE(fixture::readFile(m_web + "/Thumbnails/" + s + "t.bmp"),
                         "thumb " + QByteArray::number(recs[i].photoId));
            }
        }
    }

    // List pages of 25 and 26 rows.
    void listPages_data()
    {
        // 25 rows fill one list page exactly and 26 spill one row onto a second.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("count");
        for (int n : {25, 26}) {
            QTest::addRow("web %d", n) << int(WebList) << n;
            QTest::addRow("report %d", n) << int(ReportList) << n;
        }
    }
    void listPages()
    {
        QFETCH(int, kind);
        QFETCH(int, count);
        QList<PhotoRecord> recs = makeRecords(count);
        // The afternoon time with seconds checks that the date cell is written through the locale,
        // giving "1:45:10 PM" under the default set in initTestCase.
        recs[1].createDate = QStringLiteral("1999-12-31 13:45:10");  // a time of its own
        ListRecords records(recs);
        FakeProgress progress;
        PageRun run{&progress, &records, m_web, "List", [] { return QStringLiteral("Photos"); }, {}};
        const RunError e = kind == WebList ? MakeWebPages(run, 0) : MakeReportPages(run, 0);
        QVERIFY2(!e.failed(), qPrintable(e.text()));
        QCOMPARE(progress.events, count);

        const QString folder = kind == WebList ? m_web : gTempDir;
        // Rounds up by 25: 26 rows give 2 pages.
        const int pages = (count + 24) / 25;
        QCOMPARE(pagesIn(folder).size(), pages);
        for (int n = 1; n <= pages; ++n) {
            QList<Shown> page;
            for (int i = (n - 1) * 25; i < qMin(count, n * 25); ++i)
                page << shown(recs[i], i + 1);
            QCOMPARE(readText(QDir(folder).filePath(QString("PhotoData_pg%1.htm").arg(n))),
                     listPage(Kind(kind), page, n, pages, "List", "Photos"));
        }
        QVERIFY(readText(QDir(folder).filePath("PhotoData_pg1.htm"))
                    .contains(">12/31/1999 1:45:10 PM</font></td>\r\n"));
        if (kind == WebList) {
            // A web list copies every picture but makes no thumbnail copies.
            QCOMPARE(QDir(m_web + "/Images").entryList(QDir::Files).size(), count);
            QVERIFY(QDir(m_web + "/Thumbnails").isEmpty());
        }
    }

    // Null title, date, maker and description are written as nothing.
    void nullFields()
    {
        // recs[6] has sequence number 7, so its caption should read "7: " with nothing after the
        // colon; recs[0] is the first list row.
        QList<PhotoRecord> recs = makeRecords(8);
        recs[6].title = QVariant();
        recs[0].description = QVariant();
        recs[0].madeBy = QVariant();
        recs[0].createDate = QVariant();
        ListRecords records(recs);
        FakeProgress p1;
        // Braced PageRun with an empty folder-path function and no thumbnail maker.
        QVERIFY(!MakeWebGalleryPages({&p1, &records, m_web, "T", {}, {}}).failed());
        const QString gallery = readText(m_web + "/PhotoImage_pg1.htm");
        QVERIFY(gallery.contains("<td width=\"25%\"><p align=\"center\"><font face=\"Arial\" size=\"1\">7: </font></td>"
                                 "\r\n"));
        FakeProgress p2;
        // A report list needs no web folder or title; its first row should start with the image
        // link cell.
        QVERIFY(!MakeReportListPages({&p2, &records, {}, {}, {}, {}}).failed());
        const QString list = readText(gTempDir + "PhotoData_pg1.htm");
        QVERIFY(list.contains("<tr>\r\n" "<td width=\"8%\"><p align=\"center\"><font face=\"Arial\" size=\"1\"><a href=\""));
        // The date, maker and description cells of the first row must be present but empty, in
        // order, ending the row.
        QVERIFY(list.contains("<td width=\"12%\"><p align=\"left\"><font face=\"Arial\" size=\"1\"></font></td>"
                              "\r\n" "<td width=\"10%\"><p align=\"left\"><font face=\"Arial\" size=\"1\"></font></td>"
                              "\r\n" "<td width=\"40%\"><p align=\"left\"><font face=\"Arial\" size=\"1\"></font></td>"
                              "\r\n</tr>\r\n"));
        // An empty title still gets its blank before </title>.
        FakeProgress p3;
        QVERIFY(!MakeWebListPages({&p3, &records, m_web, QString(), {}, {}}).failed());
        // A null title still yields "<title> </title>", since the blank comes from the page format
        // and not from the title.
        QVERIFY(readText(m_web + "/PhotoData_pg1.htm").startsWith("<html>\r\n<head>\r\n<title> </title>\r\n"));
    }

    // Text values are escaped and non-ASCII letters written as character
    // references; file links are percent-encoded file URLs.
    void escaping()
    {
        // The first title mixes markup characters, quotes, accented letters and a character
        // outside the 16-bit range; the description has bare angle brackets.
        QList<PhotoRecord> recs = makeRecords(2);
        recs[0].title = QString::fromUtf8("<b>Tom & Jerry</b> \"Café Zürich\" \xF0\x9F\x93\xB7");
        recs[0].description = QStringLiteral("a < b > c");
        ListRecords records(recs);
        const QString title = QString::fromUtf8("Fotos & <Bilder> für Zoë");
        FakeProgress p1;
        QVERIFY(!MakeWebGalleryPages({&p1, &records, m_web, title, {}, {}}).failed());
        const QByteArray page = fixture::readFile(m_web + "/PhotoImage_pg1.htm");
        // Expected escaping: & < > become entities and each non-ASCII letter a decimal character
        // reference, the same text in the title and in the heading.
        const QByteArray t = "Fotos &amp; &lt;Bilder&gt; f&#252;r Zo&#235;";
        QVERIFY(page.contains("<title>" + t + " </title>\r\n"));
        QVERIFY(page.contains(">" + t + "</font></h2>\r\n"));
        // Quotes become &quot; and a character beyond 16 bits is written as one reference by its
        // full code point, not as two halves.
        QVERIFY(page.contains(">1: &lt;b&gt;Tom &amp; Jerry&lt;/b&gt; &quot;Caf&#233; Z&#252;rich&quot; &#128247;</font>"));
        // Every byte of the page must be ASCII.
        for (char c : page)
            QVERIFY(uchar(c) < 0x80);

        // Report links: blanks, "#" and "%" in the catalogue's path.
        const QString odd = m_dir->path() + "/My #1 100% Photos/";
        QDir().mkpath(odd + "Thumbnails");
        gImagesDir = odd;
        gThumbsDir = odd + "Thumbnails/";
        FakeProgress p2;
        QVERIFY(!MakeReportGalleryPages({&p2, &records, {}, {}, [] { return QStringLiteral("Photos\\R&D"); }, {}})
                     .failed());
        const QByteArray report = fixture::readFile(gTempDir + "PhotoImage_pg1.htm");
        // The temporary path is encoded with "/" kept, then the odd folder as %20, %23 and %25;
        // for instance "My #1" becomes "My%20%231".
        const QByteArray base = "file://" + QUrl::toPercentEncoding(m_dir->path(), "/") + "/My%20%231%20100%25%20Photos/";
        QVERIFY2(report.contains("<a href=\"" + base + "101.jpg\"><img src = \"" + base + "Thumbnails/101t.bmp\"></td>"),
                 report.constData());
        // The folder path text is escaped like other text: & becomes &amp; while the backslash
        // stays.
        QVERIFY(report.contains("<font face=\"Arial\">Photos\\R&amp;D</font></p>"));
        // The two helpers checked directly: FileUrl encodes blanks, "#" and "%", and HtmlText
        // turns é into &#233; and < into &lt;.
        QCOMPARE(FileUrl("/a b/c#d%e.jpg"), QByteArray("file:///a%20b/c%23d%25e.jpg"));
        QCOMPARE(HtmlText(QString::fromUtf8("x\xC3\xA9<")), QByteArray("x&#233;&lt;"));
    }

    // Web runs number the records in selection order, not record-set
    // order: B selected before A gets sequence number 1.
    void selectionOrder()
    {
        // An in-memory database with two rows, 5 titled A and 9 titled B, in key order.
        db::Database d(QStringLiteral(":memory:"), db::Database::ReadWriteCreate);
        d.exec("CREATE TABLE tblPhotos (PhotoID INTEGER PRIMARY KEY, ImageType TEXT, Title TEXT, CreateDate TEXT,"
               " MadeBy TEXT, Description TEXT, LastModifyDate TEXT)");
        for (int id : {5, 9})
            d.execute("INSERT INTO tblPhotos (PhotoID, ImageType, Title) VALUES (?, 'jpg', ?)",
                      {id, id == 5 ? "A" : "B"});
        // The record set takes the database by move and reads it through its source query.
        db::RecordSet rs(std::move(d));
        rs.setSource("SELECT * FROM tblPhotos");
        for (int id : {5, 9}) {
            fixture::writeFile(gImagesDir + QString::number(id) + ".jpg", "picture " + QByteArray::number(id));
            fixture::writeFile(gThumbsDir + QString::number(id) + "t.bmp", "thumb " + QByteArray::number(id));
        }
        // The current record is set to the first row so the run can be shown not to move it.
        rs.setAbsolutePosition(0);
        // Bookmarks given in reverse order, so the selection lists 9 before 5.
        const SelectionRecords records(rs, {rs.bookmarkAt(1), rs.bookmarkAt(0)});  // B, then A
        FakeProgress progress;
        QVERIFY(!MakeWebGalleryPages({&progress, &records, m_web, "T", {}, {}}).failed());
        // Sequence 1 belongs to record 9, whose picture and thumbnail land under the names 1.jpg
        // and 1t.bmp.
        QCOMPARE(fixture::readFile(m_web + "/Images/1.jpg"), QByteArray("picture 9"));
        QCOMPARE(fixture::readFile(m_web + "/Thumbnails/1t.bmp"), QByteArray("thumb 9"));
        QCOMPARE(fixture::readFile(m_web + "/Images/2.jpg"), QByteArray("picture 5"));
        QCOMPARE(fixture::readFile(m_web + "/Thumbnails/2t.bmp"), QByteArray("thumb 5"));
        const QString page = readText(m_web + "/PhotoImage_pg1.htm");
        // Checking B is found first keeps a missing caption, whose indexOf is -1, from passing the
        // ordering test.
        QVERIFY(page.indexOf(">1: B</font>") >= 0 && page.indexOf(">1: B</font>") < page.indexOf(">2: A</font>"));
        QCOMPARE(rs.absolutePosition(), 0);  // the current record stays

        // The same records as a list.
        FakeProgress p2;
        // The same selection as a web list must still show B's title.
        QVERIFY(!MakeWebListPages({&p2, &records, m_web, "T", {}, {}}).failed());
        QVERIFY(readText(m_web + "/PhotoData_pg1.htm").contains(">B</font></td>\r\n"));
    }

    // Stop after the 5th picture of a 25-picture web gallery: page 1 holds
    // a row of four and a row of one, then the navigation to pages never
    // written.  Stop after the 3rd row of a 60-record list report likewise.
    void stop()
    {
        // A 25-picture gallery has three pages of 12, so page 1 keeps navigation to pages 2 and 3
        // even though they are never written.
        const QList<PhotoRecord> recs = makeRecords(60);
        ListRecords gallery(recs.mid(0, 25));
        FakeProgress p1;
        p1.stopAfter = 5;
        QVERIFY(!MakeWebGalleryPages({&p1, &gallery, m_web, "T", {}, {}}).failed());
        QCOMPARE(p1.events, 5);
        QCOMPARE(p1.finished, 1);
        QCOMPARE(pagesIn(m_web), QStringList{"PhotoImage_pg1.htm"});
        QList<Shown> page;
        for (int i = 0; i < 5; ++i)
            page << shown(recs[i], i + 1);
        // The folder argument is empty because web pages do not show it.
        QCOMPARE(readText(m_web + "/PhotoImage_pg1.htm"), galleryPage(WebGallery, page, 1, 3, "T", ""));
        // Only the five pictures written before Stop are copied.
        QCOMPARE(QDir(m_web + "/Images").entryList(QDir::Files).size(), 5);

        ListRecords list(recs);
        FakeProgress p2;
        p2.stopAfter = 3;
        // Stopping on the third event of a 60-record list leaves three rows, and the navigation
        // still counts (60 + 24) / 25 = 3 pages.
        QVERIFY(!MakeReportListPages({&p2, &list, {}, {}, [] { return QStringLiteral("Photos"); }, {}}).failed());
        QCOMPARE(pagesIn(gTempDir), QStringList{"PhotoData_pg1.htm"});
        QCOMPARE(readText(gTempDir + "PhotoData_pg1.htm"),
                 listPage(ReportList, {shown(recs[0], 1), shown(recs[1], 2), shown(recs[2], 3)}, 1, 3, "", "Photos"));
        QVERIFY(readText(gTempDir + "PhotoData_pg1.htm").contains("<a href=\".\\PhotoData_pg3.htm\">LAST PAGE</a>"));
    }

    // A gallery run asks for the missing thumbnails well ahead of the record
    // it writes, each photo once, and waits (events running) for those it
    // reaches before they are made; its pages and copies are those of a run
    // whose thumbnails all existed.
    void thumbnailsAhead_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("web") << int(WebGallery);
        QTest::newRow("report") << int(ReportGallery);
    }
    void thumbnailsAhead()
    {
        QFETCH(int, kind);
        // 150 records give (150 + 11) / 12 = 13 pages, the last holding 6.
        const int count = 150;
        const QList<PhotoRecord> recs = makeRecords(count);
        QList<qint64> missing;
        // Two of every three thumbnails are removed, 100 in all, so the writer must ask for them;
        // indexes 0, 3, 6 keep theirs.
        for (int i = 0; i < count; ++i)
            if (i % 3 != 0) {
                QVERIFY(QFile::remove(gThumbsDir + QString::number(recs[i].photoId) + "t.bmp"));
                missing << recs[i].photoId;
            }
        ListRecords records(recs);
        FakeProgress progress;
        FakeThumbnails thumbs;
        thumbs.progress = &progress;
        // Each wait delivers one queued thumbnail, so the writer advances only as thumbnails
        // arrive.
        progress.onWait = [&] { thumbs.deliverOne(); };
        PageRun run{&progress, &records, m_web, "My Pictures", [] { return QStringLiteral("Photos\\A"); }, &thumbs};
        const RunError e = kind == WebGallery ? MakeWebPages(run, 1) : MakeReportPages(run, 1);
        QVERIFY2(!e.failed(), qPrintable(e.text()));
        // Equality with the missing list shows each missing photo asked for once, in record order,
        // and no existing thumbnail asked for.
        QCOMPARE(thumbs.asked, missing);
        for (int i = 0; i < count; ++i)
            if (i % 3 != 0)
                QVERIFY2(thumbs.askedAt.value(recs[i].photoId) <= qMax(0, i - 30), qPrintable(QString::number(i)));
        // At least 30 requests were pending at once, so the makers always had work ahead of the
        // writer.
        QVERIFY(thumbs.mostQueued >= 30);  // the makers have work ahead of the writer
        QVERIFY(progress.waits > 0);
        QCOMPARE(progress.events, count);
        QCOMPARE(progress.finished, 1);
        // The run cancels its queue once at the end, even after a full run.
        QCOMPARE(thumbs.cancelled, 1);

        const QString folder = kind == WebGallery ? m_web : gTempDir;
        const int pages = (count + 11) / 12;
        QCOMPARE(pagesIn(folder).size(), pages);
        for (int n = 1; n <= pages; ++n) {
            QList<Shown> page;
            for (int i = (n - 1) * 12; i < qMin(count, n * 12); ++i)
                page << shown(recs[i], i + 1);
            QCOMPARE(readText(QDir(folder).filePath(QString("PhotoImage_pg%1.htm").arg(n))),
                     galleryPage(Kind(kind), page, n, pages, "My Pictures", "Photos\\A"));
        }
        // The thumbnail copies match the catalogue thumbnails, including those delivered during
        // the run.
        if (kind == WebGallery)
            for (int i = 0; i < count; ++i)
                QCOMPARE(fixture::readFile(m_web + "/Thumbnails/" + QString::number(i + 1) + "t.bmp"),
                         "thumb " + QByteArray::number(recs[i].photoId));
    }

    // Stop pressed while the writer waits for a thumbnail ends the run as a
    // Stop after the record before: that record ends its row and page (a
    // row of four, or four and one); before the first record no page is
    // written.  What is queued is dropped.
    void stopWhileWaiting_data()
    {
        // 0 is the very first record, 4 opens the second row and 5 is the second picture of that
        // row.
        QTest::addColumn<int>("held");
        QTest::newRow("first record") << 0;
        QTest::newRow("first of the second row") << 4;
        QTest::newRow("second of the second row") << 5;
    }
    void stopWhileWaiting()
    {
        QFETCH(int, held);
        const QList<PhotoRecord> recs = makeRecords(25);
        // The held record and every second one after it lose their thumbnails, so the held record
        // must be asked for.
        for (int i = held; i < 25; i += 2)
            QVERIFY(QFile::remove(gThumbsDir + QString::number(recs[i].photoId) + "t.bmp"));
        ListRecords records(recs);
        FakeProgress p;
        FakeThumbnails thumbs;
        // The held thumbnail is never delivered, so the writer waits on it.
        thumbs.held.insert(recs[held].photoId);
        // The first wait simulates pressing Stop, so the run ends without a second wait.
        p.onWait = [&] { p.going = false; };  // Stop
        QVERIFY(!MakeWebGalleryPages({&p, &records, m_web, "T", {}, &thumbs}).failed());
        QCOMPARE(p.waits, 1);
        // Only the records before the held one are written: held = 5 gives five events and a page
        // with a row of four and a row of one.
        QCOMPARE(p.events, held);
        QCOMPARE(p.finished, 1);
        QCOMPARE(thumbs.cancelled, 1);
        QVERIFY(thumbs.queued.isEmpty());
        // Copies equal the records written, none for the held record.
        QCOMPARE(QDir(m_web + "/Images").entryList(QDir::Files).size(), held);
        if (held == 0) {
            QVERIFY(pagesIn(m_web).isEmpty());
            return;
        }
        QCOMPARE(pagesIn(m_web), QStringList{"PhotoImage_pg1.htm"});
        QList<Shown> page;
        for (int i = 0; i < held; ++i)
            page << shown(recs[i], i + 1);
        // 25 records still give navigation for three pages.
        QCOMPARE(readText(m_web + "/PhotoImage_pg1.htm"), galleryPage(WebGallery, page, 1, 3, "T", ""));
    }

    // The thumbnails made by the worker threads during a run, and its pages
    // and copies, are byte for byte those of a run whose thumbnails were
    // made beforehand, one after the other, by the main window's maker.
    void queuedThumbnailsAsBefore_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("web") << int(WebGallery);
        QTest::newRow("report") << int(ReportGallery);
    }
    void queuedThumbnailsAsBefore()
    {
        QFETCH(int, kind);
        const int count = 30;
        // No files are made here; each record gets a real picture of a different type, size and
        // colour below.
        QList<PhotoRecord> recs = makeRecords(count, false);
        const char *types[] = {"jpg", "png", "bmp"};
        for (int i = 0; i < count; ++i) {
            recs[i].imageType = QString::fromLatin1(types[i % 3]);
            // Widths grow by 13 and heights shrink by 7 per record, and the hue steps by 11, so
            // every picture differs.
            QVERIFY(fixture::writePicture(gImagesDir + QString::number(recs[i].photoId) + "." + recs[i].imageType,
                                          40 + 13 * i, 300 - 7 * i, nullptr, QColor::fromHsv(i * 11, 200, 200)));
        }
        ListRecords records(recs);
        const QString folder = kind == WebGallery ? m_web : gTempDir;
        // Runs the gallery; every file it wrote or had made, by name.
        const auto galleryRun = [&](PageThumbnails *thumbnails, int &waits) {
            FakeProgress p;
            // Waiting blocks in the Qt event loop until an event arrives, so work posted back from
            // other threads can be handled.
            p.onWait = [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); };
            PageRun run{&p, &records, m_web, "T", [] { return QStringLiteral("Photos"); }, thumbnails};
            const RunError e = kind == WebGallery ? MakeWebPages(run, 1) : MakeReportPages(run, 1);
            waits = p.waits;
            QMap<QString, QByteArray> files;
            if (e.failed()) {
                files.insert("error", e.text().toUtf8());
                return files;
            }
            for (const QString &dir : {folder, m_web + "/Images", m_web + "/Thumbnails", gThumbsDir})
                for (const QString &name : QDir(dir).entryList(QDir::Files))
                    files.insert(dir + "/" + name, fixture::readFile(dir + "/" + name));
            return files;
        };
        int waits = 0;
        QMap<QString, QByteArray> queued;
        {
            // The scope ends the maker's life before the files are removed and the second run
            // starts.
            QueuedThumbnails thumbnails;
            queued = galleryRun(&thumbnails, waits);
        }
        QVERIFY(waits > 0);
        // Every catalogue thumbnail was made during the queued run, 30 in all.
        QCOMPARE(QDir(gThumbsDir).entryList(QDir::Files).size(), count);
        // Every output and catalogue thumbnail is deleted, so the second run starts from pictures
        // only.
        for (const QString &dir : {folder, m_web + "/Images", m_web + "/Thumbnails", gThumbsDir})
            for (const QString &name : QDir(dir).entryList(QDir::Files))
                QVERIFY(QFile::remove(dir + "/" + name));

        // Thumbnails made one after the other beforehand, so the second run finds them all and
        // needs no maker.
        for (const PhotoRecord &r : recs)
            QVERIFY(MakeThumbnail(r.photoId, r.imageType));
        // Without a maker and with every thumbnail present, the run never waits.
        const QMap<QString, QByteArray> before = galleryRun(nullptr, waits);
        QCOMPARE(waits, 0);
        // Same file names in both runs, then each file compared byte for byte, with the path shown
        // on a mismatch.
        QCOMPARE(queued.keys(), before.keys());
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY2(queued.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    // A report deletes every page of an earlier, longer report of its kind
    // first, and leaves the other kind alone.
    void reportAfterLongerReport()
    {
        // 30 records give three gallery pages; the stale pg4 and pg17 must go while the list
        // report's pg2 stays.
        const QList<PhotoRecord> recs = makeRecords(30);
        for (const char *old : {"PhotoImage_pg4.htm", "PhotoImage_pg17.htm", "PhotoData_pg2.htm"})
            fixture::writeFile(gTempDir + old, "old");
        ListRecords records(recs);
        FakeProgress p;
        QVERIFY(!MakeReportGalleryPages({&p, &records, {}, {}, {}, {}}).failed());
        QCOMPARE(pagesIn(gTempDir),
                 (QStringList{"PhotoData_pg2.htm", "PhotoImage_pg1.htm", "PhotoImage_pg2.htm", "PhotoImage_pg3.htm"}));

        // Over no records: the old pages go, nothing is written and the
        // dialog is left alone.
        ListRecords none({});
        // A run over no records must not finish the dialog, yet the old list page is expected to
        // be gone.
        FakeProgress p2;
        QVERIFY(!MakeReportListPages({&p2, &none, {}, {}, {}, {}}).failed());
        QCOMPARE(p2.finished, 0);
        QCOMPARE(pagesIn(gTempDir).filter("PhotoData").size(), 0);
    }

    // A selected record whose picture is missing (so no thumbnail can be
    // made either) ends a web run there: the pages before it stay, the page
    // in progress keeps what it holds, the error comes back.
    void missingPicture_data()
    {
        // 1 runs a web gallery and 0 a web list.
        QTest::addColumn<int>("flag");
        QTest::newRow("gallery") << 1;
        QTest::newRow("list") << 0;
    }
    void missingPicture()
    {
        QFETCH(int, flag);
        // recs[26] is the 27th record, id 127; its picture and thumbnail are removed.
        QList<PhotoRecord> recs = makeRecords(30);
        QFile::remove(gImagesDir + QString::number(recs[26].photoId) + "." + recs[26].imageType);
        QFile::remove(gThumbsDir + QString::number(recs[26].photoId) + "t.bmp");
        ListRecords records(recs);
        FakeProgress p;
        FakeThumbnails thumbs;
        p.onWait = [&] { thumbs.deliverOne(); };
        PageRun run{&p, &records, m_web, "T", {}, &thumbs};
        const RunError e = MakeWebPages(run, flag);
        // Besides the error number, the text starts with code 53 and names the photo id.
        QCOMPARE(e.number, int(RunError::FileNotFound));
        QVERIFY2(e.text().startsWith("Error Code: 53 File not found: "), qPrintable(e.text()));
        QVERIFY(e.text().contains(QString::number(recs[26].photoId)));
        QCOMPARE(p.finished, 1);
        // Only the first 26 records are written before the run ends.
        QCOMPARE(p.events, 26);
        const QString prefix = flag ? "PhotoImage_pg" : "PhotoData_pg";
        // The 27th record falls on gallery page 3 (records 25 to 36) or list page 2 (26 to 50),
        // which stays unfinished.
        const int pages = flag ? 3 : 2;  // page 3 (gallery) or 2 (list) unfinished
        QCOMPARE(pagesIn(m_web).size(), pages);
        const QString last = readText(m_web + "/" + prefix + QString::number(pages) + ".htm");
        QVERIFY(!last.contains("</html>"));
        // Record 26 is id 126, divisible by 3, hence the gif link in the list.
        QVERIFY(last.contains(flag ? "./Images/26." : ">26.gif</a>"));
        QVERIFY(!last.contains("./Images/27."));
        QVERIFY(readText(m_web + "/" + prefix + "1.htm").endsWith("</body>\r\n</html>\r\n"));
        // The gallery asks only for the missing thumbnail, and no thumbnail file is written for it
        // because its picture is gone.
        if (flag)
            QCOMPARE(thumbs.asked, QList<qint64>{recs[26].photoId});
    }

    // A page that cannot be created ends the run with its error.
    void unwritableFolder()
    {
        // The web folder named here was never created.
        ListRecords records(makeRecords(3));
        FakeProgress p;
        const RunError e = MakeWebListPages({&p, &records, m_web + "/missing", "T", {}, {}});
        QCOMPARE(e.number, int(RunError::PathFileAccessError));
        QCOMPARE(p.finished, 1);
        FakeProgress p2;
        // The report folder is pointed at a directory that does not exist.
        gTempDir = m_dir->path() + "/no such folder/";
        const RunError e2 = MakeReportListPages({&p2, &records, {}, {}, {}, {}});
        QCOMPARE(e2.number, int(RunError::PathFileAccessError));
        QCOMPARE(p2.finished, 1);
    }

    // Symbolic links in a web folder lead to the user's own files: the
    // writer never writes through one.  A linked web folder, Images or
    // Thumbnails folder or page ends the run with its error; a linked
    // picture copy is replaced by the copy itself.
    void linksAreNotFollowed_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("linked");  // "" the web folder itself
        QTest::addColumn<bool>("fails");
        QTest::newRow("gallery: web folder") << 1 << "" << true;
        QTest::newRow("list: web folder") << 0 << "" << true;
        QTest::newRow("gallery: Images") << 1 << "Images" << true;
        QTest::newRow("list: Images") << 0 << "Images" << true;
        QTest::newRow("gallery: Thumbnails") << 1 << "Thumbnails" << true;
        QTest::newRow("gallery: page") << 1 << "PhotoImage_pg1.htm" << true;
        QTest::newRow("list: page") << 0 << "PhotoData_pg1.htm" << true;
        QTest::newRow("gallery: picture copy") << 1 << "Images/1.jpg" << false;
        QTest::newRow("gallery: thumbnail copy") << 1 << "Thumbnails/1t.bmp" << false;
    }
    void linksAreNotFollowed()
    {
        QFETCH(int, flag);
        QFETCH(QString, linked);
        QFETCH(bool, fails);
        // A stand-alone folder whose pages and copies hold "theirs"; none of them may change.
        const QString theirs = m_dir->path() + "/theirs";
        const QStringList files{"PhotoImage_pg1.htm", "PhotoData_pg1.htm", "Images/1.jpg", "Thumbnails/1t.bmp"};
        QDir().mkpath(theirs + "/Images");
        QDir().mkpath(theirs + "/Thumbnails");
        for (const QString &f : files)
            QVERIFY(fixture::writeFile(theirs + "/" + f, "theirs"));
        const QString at = linked.isEmpty() ? m_web : m_web + "/" + linked;
        // A real folder at the linked path is removed first so the symbolic link can take its
        // place.
        if (QFileInfo(at).isDir())
            QVERIFY(QDir(at).removeRecursively());
        // QFile::link makes at a symbolic link to the matching place in theirs.
        QVERIFY(QFile::link(linked.isEmpty() ? theirs : theirs + "/" + linked, at));

        // 14 records give two gallery pages or one list page, enough to write both named pages and
        // copy 1.
        ListRecords records(makeRecords(14));
        FakeProgress p;
        const RunError e = MakeWebPages({&p, &records, m_web, "T", {}, {}}, flag);
        for (const QString &f : files)
            QCOMPARE(fixture::readFile(theirs + "/" + f), QByteArray("theirs"));
        // theirs holds only what was put there: two pages, one picture and one thumbnail.
        QCOMPARE(QDir(theirs).entryList(QDir::Files).size(), 2);
        QCOMPARE(QDir(theirs + "/Images").entryList(QDir::Files).size(), 1);
        QCOMPARE(QDir(theirs + "/Thumbnails").entryList(QDir::Files).size(), 1);
        QCOMPARE(p.finished, 1);
        if (fails) {
            QCOMPARE(e.number, int(RunError::PathFileAccessError));
            return;
        }
        QVERIFY(!e.failed());
        // A linked copy is replaced by a regular file holding the copy of record 101.
        QVERIFY(!QFileInfo(at).isSymLink());
        QCOMPARE(fixture::readFile(at), linked.startsWith("Images") ? QByteArray("picture 101") : QByteArray("thumb 101"));
    }

    // Every relative link and picture of a web folder names a file in it.
    void webLinksResolve_data()
    {
        QTest::addColumn<int>("flag");
        QTest::newRow("gallery") << 1;
        QTest::newRow("list") << 0;
    }
    void webLinksResolve()
    {
        QFETCH(int, flag);
        ListRecords records(makeRecords(53));
        FakeProgress p;
        QVERIFY(!MakeWebPages({&p, &records, m_web, "T", {}, {}}, flag).failed());
        // Captures the quoted target of href or src, with optional blanks around "=", which
        // gallery images use.
        static const QRegularExpression link("(?:href|src) ?= ?\"([^\"]*)\"");
        int links = 0;
        for (const QString &name : pagesIn(m_web)) {
            const QString text = readText(m_web + "/" + name);
            for (auto it = link.globalMatch(text); it.hasNext();) {
                QString target = it.next().captured(1);
                // Backslashes become slashes so the navigation's ".\" paths resolve as "./".
                target.replace('\\', '/');  // as browsers read ".\"
                QVERIFY2(target.startsWith("./"), qPrintable(target));
                QVERIFY2(QFileInfo(QDir(m_web).filePath(target)).isFile(), qPrintable(name + ": " + target));
                ++links;
            }
        }
        // 53 records make 5 gallery pages or 3 list pages.
        const int pages = flag ? 5 : 3;
        // Each gallery photo has two links and each list row one; every page has four navigation
        // links except the first and last with two, giving 4p - 4. Gallery: 106 + 16 = 122.
        QCOMPARE(links, (flag ? 53 * 2 : 53) + 4 * pages - 4);
    }

    // Counts beyond 16 bits.
    // A report reads the whole record set in one pass of its source, yet
    // every record is the record set's own: a record changed so that it no
    // longer matches the source, one deleted, one added through the set
    // (out of key order), a source of some columns in another order, a
    // step back and a requery.
    void recordSetRecords()
    {
        // Forty rows with ids 10 to 400; Folder is id % 2, so Folder 0 selects 20, 40 ... 400,
        // twenty rows.
        db::Database d(QStringLiteral(":memory:"), db::Database::ReadWriteCreate);
        d.exec("CREATE TABLE tblPhotos (PhotoID INTEGER PRIMARY KEY, Folder INTEGER, ImageType TEXT, Title TEXT,"
               " CreateDate TEXT, MadeBy TEXT, Description TEXT)");
        for (int id = 1; id <= 40; ++id)
            d.execute("INSERT INTO tblPhotos VALUES (?, ?, 'jpg', ?, '2021-03-04 05:06:07', 'M', NULL)",
                      {id * 10, id % 2, "T" + QString::number(id * 10)});
        db::RecordSet rs(std::move(d));
        rs.setSource("SELECT * FROM tblPhotos WHERE Folder = ?", {0});  // 20, 40, ... 400
        QCOMPARE(rs.recordCount(), 20);
        // Row 60 is changed outside the set so it no longer matches the source, and row 100 is
        // deleted.
        rs.connection().execute("UPDATE tblPhotos SET Folder = 1, Title = 'moved' WHERE PhotoID = 60");
        rs.connection().execute("DELETE FROM tblPhotos WHERE PhotoID = 100");
        // Row 5 is added through the set while out of key order, which raises the set's count to
        // 21.
        rs.addNew();
        rs.setValue("PhotoID", 5);
        rs.setValue("Folder", 0);
        rs.setValue("Title", "added");
        rs.setValue("ImageType", "png");
        rs.update();
        QCOMPARE(rs.recordCount(), 21);

        // A record at an index below is expected to be the set's own record, read fresh.
        const RecordSetRecords records(rs);
        // Wraps a read as "id:title:type", or "error n" when it throws RunError.
        const auto title = [&](int i) {
            try {
                const PhotoRecord r = records.at(i);
                return QString::number(r.photoId) + ":" + r.title.toString() + ":" + r.imageType;
            } catch (const RunError &e) {
                return "error " + QString::number(e.number);
            }
        };
        QCOMPARE(title(0), "20:T20:jpg");
        // Index 2 still gives row 60 with its changed title, though the source no longer selects
        // it.
        QCOMPARE(title(2), "60:moved:jpg");
        QCOMPARE(title(3), "80:T80:jpg");
        // The deleted row 100 at index 4 gives an InvalidBookmark error rather than shifting the
        // rest.
        QCOMPARE(title(4), "error " + QString::number(RunError::InvalidBookmark));
        QCOMPARE(title(5), "120:T120:jpg");
        QCOMPARE(title(19), "400:T400:jpg");
        // The added row comes last, at index 20, not in key order.
        QCOMPARE(title(20), "5:added:png");
        QCOMPARE(title(1), "40:T40:jpg");  // back again
        QCOMPARE(title(2), "60:moved:jpg");
        const PhotoRecord r = records.at(3);
        // The date comes back as stored text, and the NULL description as an invalid QVariant.
        QCOMPARE(r.createDate, QVariant("2021-03-04 05:06:07"));
        QCOMPARE(r.madeBy, QVariant("M"));
        QVERIFY(!r.description.isValid());
        // After release the records can still be read.
        records.release();
        QCOMPARE(title(0), "20:T20:jpg");

        // The source now selects only title and id, in reverse order, for ids 380, 390 and 400.
        rs.setSource("SELECT Title, PhotoID FROM tblPhotos WHERE PhotoID > ?", {370});
        const RecordSetRecords some(rs);
        QCOMPARE(some.at(0).title, QVariant("T380"));
        QCOMPARE(some.at(2).photoId, 400);
        // Columns the source leaves out come back invalid or null rather than from another column.
        QVERIFY(!some.at(1).createDate.isValid());
        QVERIFY(some.at(1).imageType.isNull());

        // A whole report over the set writes what the same records as a
        // list write.
        rs.setSource("SELECT * FROM tblPhotos WHERE PhotoID <= ?", {300});
        // Ids up to 300: 10 to 300 is 30 rows, less the deleted 100, plus the added 5.
        QList<PhotoRecord> list;
        for (int i = 0; i < rs.recordCount(); ++i)
            list << records.at(i);
        QCOMPARE(list.size(), 30);  // 5, 10 ... 300 less the deleted 100
        FakeProgress p1, p2;
        QVERIFY(!MakeReportListPages({&p1, &records, {}, {}, [] { return QStringLiteral("Photos"); }, {}}).failed());
        const QStringList pages = pagesIn(gTempDir);
        // 30 rows give two list pages.
        QCOMPARE(pages.size(), 2);
        QList<QByteArray> fromSet;
        for (const QString &page : pages)
            fromSet << fixture::readFile(gTempDir + page);
        const ListRecords fromList(list);
        // The same records as a plain list must give byte-identical pages.
        QVERIFY(!MakeReportListPages({&p2, &fromList, {}, {}, [] { return QStringLiteral("Photos"); }, {}}).failed());
        for (int i = 0; i < pages.size(); ++i)
            QCOMPARE(fixture::readFile(gTempDir + pages[i]), fromSet[i]);
    }

    // Times as the locale writes them, for the machine formats of a few
    // locales and some formats of one's own.
    void timeText_data()
    {
        // Seven locales with their long and short time formats; the long one has its time zone
        // letter removed.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("format");
        for (const char *name : {"en_US", "C", "de_DE", "ko_KR", "zh_CN", "ar_EG", "fa_IR"}) {
            const QLocale l(QString::fromLatin1(name));
            QTest::addRow("%s long", name) << l << l.timeFormat(QLocale::LongFormat).remove('t').trimmed();
            QTest::addRow("%s short", name) << l << l.timeFormat(QLocale::ShortFormat);
        }
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        // Hand-made US formats cover 12 and 24 hours, padded and unpadded fields, quoted text, and
        // every case of the am/pm marker.
        for (const char *f : {"h:mm:ss ap", "HH.mm", "hh:mm:ss A", "H 'h' mm", "h:m:s a", "AP h", "hhh", "h:mm Ap"})
            QTest::addRow("%s", f) << us << QString::fromLatin1(f);
    }
    void timeText()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, format);
        // Steps of 37 seconds cross each hour, minute and second value across a whole day.
        for (int s = 0; s < 86400; s += 37) {
            const QTime t = QTime(0, 0).addSecs(s);
            // TimeText must agree with QLocale::toString for the same time, format and locale.
            QCOMPARE(TimeText(t, format, locale), locale.toString(t, format));
        }
    }

    // PageCount rounds up: 13 at 12 a page gives 2, 40000 gives 3334, and 0 gives no pages.
    void pageCount()
    {
        QCOMPARE(PageCount(12, 12), 1);
        QCOMPARE(PageCount(13, 12), 2);
        QCOMPARE(PageCount(100000, 25), 4000);
        QCOMPARE(PageCount(40000, 12), 3334);
        QCOMPARE(PageCount(0, 12), 0);
        // One third of 100 is written to five decimals, and 100 without any.
        QCOMPARE(PercentText(1.0 / 3 * 100), QStringLiteral("33.33333%"));
        QCOMPARE(PercentText(100), QStringLiteral("100%"));
    }
};

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(tst_pagewriter)
#include "tst_pagewriter.moc"
