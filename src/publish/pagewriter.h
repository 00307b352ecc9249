// The HTML page writers: gallery pages (twelve pictures a page, rows of
// four) and list pages (25 rows a page), each as a web folder for the
// selected records or as a report over the whole record set in the temp
// folder.
//
// The writers are plain code.  They read their records through
// PhotoRecords, report progress and learn of a Stop through PageProgress,
// and make missing thumbnails through a callback; the progress dialog and
// the main window supply these.
//
// Every page is plain ASCII with CR LF line ends: text values are escaped
// for HTML and characters outside ASCII written as numeric character
// references; links to stored files are file URLs, percent-encoded.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace db {
class RecordSet;
struct Bookmark;
}  // namespace db

namespace publish {

// Pictures on a gallery page, rows on a list page.
constexpr int kGalleryPerPage = 12;
constexpr int kGalleryPerRow = 4;
constexpr int kListPerPage = 25;

// Page file name prefixes.
inline const char *const kGalleryPrefix = "PhotoImage_pg";
inline const char *const kListPrefix = "PhotoData_pg";

// ---------------------------------------------------------------------------
// What a run reads

// One photo record as the pages show it; Null fields are invalid QVariants.
struct PhotoRecord {
    qint64 photoId = 0;
    QString imageType;
    QVariant title, createDate, madeBy, description;
};

// The records of a run, in the run's order.
class PhotoRecords {
public:
    virtual ~PhotoRecords() = default;
    virtual int count() const = 0;
    // Record i, from 0.  Throws RunError when it cannot be read.
    virtual PhotoRecord at(int i) const = 0;
    // The run is over: let go of anything held for reading.
    virtual void release() const {}
};

// Records given as a list.
class ListRecords : public PhotoRecords {
public:
    explicit ListRecords(QList<PhotoRecord> records) : m_records(std::move(records)) {}
    int count() const override { return int(m_records.size()); }
    PhotoRecord at(int i) const override;

private:
    QList<PhotoRecord> m_records;
};

// Where the fields of a photo record lie in a record set's rows (-1 for a
// field it lacks, which reads as Null).
struct RecordFields {
    explicit RecordFields(const db::RecordSet &rs);
    int photoId, imageType, title, createDate, madeBy, description;
};

// The selected records of a record set, by their bookmarks, in selection
// order (web runs).  The record set does not move.
class SelectionRecords : public PhotoRecords {
public:
    SelectionRecords(const db::RecordSet &rs, QList<db::Bookmark> bookmarks);
    ~SelectionRecords() override;
    int count() const override;
    PhotoRecord at(int i) const override;

private:
    const db::RecordSet &m_rs;
    RecordFields m_fields;
    QList<db::Bookmark> m_bookmarks;
};

// Every record of a record set in its own order (reports).  The record set
// does not move.
//
// Records read in ascending order come from one pass of the set's source
// over its own connection, in key order, matched to the set's keys; a key
// the pass does not hold (a record that no longer matches the source, one
// added through the set) and any jump back are read through the set
// itself.  The pass holds a read on the database until release(), the end
// of the records or their destruction.
class RecordSetRecords : public PhotoRecords {
public:
    explicit RecordSetRecords(db::RecordSet &rs);
    ~RecordSetRecords() override;
    int count() const override;
    PhotoRecord at(int i) const override;
    void release() const override;

private:
    struct Pass;
    bool fromPass(int i, PhotoRecord *r) const;

    db::RecordSet &m_rs;
    RecordFields m_fields;
    mutable std::unique_ptr<Pass> m_pass;
};

// ---------------------------------------------------------------------------
// The progress dialog as a writer sees it

class PageProgress {
public:
    virtual ~PageProgress() = default;
    // The bar, as a percentage (not cut to a whole number).
    virtual void setValue(double percent) = 0;
    virtual double value() const = 0;
    // The percent label.
    virtual void setLabel(const QString &text) = 0;
    // Lets pending window events run (repaint, Stop, the close box).
    virtual void processEvents() = 0;
    // True while the writer may go on; false once a stop is requested.
    virtual bool progress() const = 0;
    // The end of a run: no further stop is pending, the dialog closes.
    virtual void finish() = 0;
};

// The label's text for a bar value: the value as the bar holds it (single
// precision, up to seven significant digits) followed by "%".
QString PercentText(double percent);

// ---------------------------------------------------------------------------
// A run

// What ended a run early; number 0 when the run ended normally (also after
// a Stop).  text() is the "Error Code: " message.
struct RunError {
    int number = 0;
    QString description;
    bool failed() const { return number != 0; }
    QString text() const;

    enum : int { FileNotFound = 53, PathFileAccessError = 75, PathNotFound = 76, InvalidBookmark = 3159 };
};

struct PageRun {
    PageProgress *progress = nullptr;
    const PhotoRecords *records = nullptr;
    // Web runs: the web folder (no trailing separator) and the page title.
    QString webPath;
    QString pageTitle;
    // Reports: the full path of the selected folder ("Photos\A\B"), read
    // for every page.
    std::function<QString()> folderPath;
    // Makes <PhotoID>t.bmp when it is missing (the main window's
    // CreateThumbnail).
    std::function<void(qint64, const QString &)> createThumbnail;
};

// The four writers.  Web runs write into webPath (with its Images and, for
// galleries, Thumbnails sub-folders); reports into gTempDir, after deleting
// the old report pages of their kind.  Each walks its records, lets the
// progress dialog repaint and see a Stop after every record, and ends by
// calling progress->finish() (a report over no records returns at once,
// leaving the dialog alone).  A failure ends the run: the page in progress
// keeps what it holds, pages before it stay, and the error comes back.
RunError MakeWebGalleryPages(const PageRun &run);
RunError MakeReportGalleryPages(const PageRun &run);
RunError MakeWebListPages(const PageRun &run);
RunError MakeReportListPages(const PageRun &run);

// Dispatchers: flag non-zero gallery pages, 0 list pages.
RunError MakeWebPages(const PageRun &run, int flag);
RunError MakeReportPages(const PageRun &run, int flag);

// ---------------------------------------------------------------------------
// Pieces of the page format

// Pages of a run of n records at perPage a page.
qint64 PageCount(qint64 n, int perPage);

// <prefix><n>.htm
QString PageFileName(const char *prefix, qint64 n);

// Text for a page: &, <, > and " escaped, characters outside ASCII as
// numeric character references; the result is plain ASCII.
QByteArray HtmlText(const QString &text);
void appendHtmlText(QByteArray &out, const QString &text);

// A file:// URL of a local file, percent-encoded where the path needs it.
QByteArray FileUrl(const QString &path);

// A record's creation date as the pages show it: the short date, followed
// by the time when it is not midnight; "" for Null.
QString GeneralDateText(const QVariant &value);

// A time in a time format, as QLocale::toString(time, format) writes it.
QString TimeText(QTime time, const QString &format, const QLocale &locale);

}  // namespace publish
