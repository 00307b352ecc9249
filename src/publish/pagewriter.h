// The HTML page writers: gallery pages (twelve pictures a page, rows of
// four) and list pages (25 rows a page), each as a web folder for the
// selected records or as a report over the whole record set in the temp
// folder.
//
// The writers are plain code.  They read their records through
// PhotoRecords, report progress and learn of a Stop through PageProgress,
// and have missing thumbnails made away from the window's thread through
// PageThumbnails; the progress dialog and the main window supply these.
//
// Every page is plain ASCII with CR LF line ends: text values are escaped
// for HTML and characters outside ASCII written as numeric character
// references; links to stored files are file URLs, percent-encoded.
//
// Here: the runs (progress, errors, the writers and dispatchers).  What a
// run reads: pagerecords.h; the fixed texts of a page: pagetexts.h; the
// buffered page file: pagefile.h; HTML, URL and date text: htmltext.h.
#pragma once

#include "publish/htmltext.h"
#include "publish/pagerecords.h"
#include "publish/pagetexts.h"

#include <QString>

#include <functional>

namespace publish {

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
    // Waits for the next window events and lets them run: the writer waits
    // for work done on other threads, which ends in an event.
    virtual void waitForEvents() = 0;
    // True while the writer may go on; false once a stop is requested.
    virtual bool progress() const = 0;
    // The end of a run: no further stop is pending, the dialog closes.
    virtual void finish() = 0;
};

// The label's text for a bar value: the value as the bar holds it (single
// precision, up to seven significant digits) followed by "%".
QString PercentText(double percent);

// ---------------------------------------------------------------------------
// Thumbnails made while a gallery run writes

// A gallery run asks for the missing thumbnails of the records ahead of
// the one it writes; they are made on worker threads, and the writer waits
// (handling events) only for one it has reached.
class PageThumbnails {
public:
    virtual ~PageThumbnails() = default;
    // Begins making the thumbnails of these photos, after those asked for
    // before.
    virtual void make(const QList<PhotoRecord> &photos) = 0;
    // True while the thumbnail of a photo asked for is still being made.
    virtual bool making(qint64 photoId) const = 0;
    // Drops what was asked for and not begun.
    virtual void cancel() = 0;
};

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
    // Gallery runs: makes the missing <PhotoID>t.bmp files; none are made
    // without it.
    PageThumbnails *thumbnails = nullptr;
};

// The four writers.  Web runs write into webPath (with its Images and, for
// galleries, Thumbnails sub-folders); reports into gTempDir, after deleting
// the old report pages of their kind.  Each walks its records, lets the
// progress dialog repaint and see a Stop after every record, and ends by
// calling progress->finish() (a report over no records returns at once,
// leaving the dialog alone).  A failure ends the run: the page in progress
// keeps what it holds, pages before it stay, and the error comes back.
//
// A gallery run has the missing thumbnails of the records ahead made
// (thumbnails) and, reaching a record whose thumbnail is still being made,
// waits for it while events run.  A Stop during that wait ends the run as
// one after the record before does (a Stop before the first record's
// thumbnail is made writes no page).  At the end of a run what is still
// queued is dropped.
RunError MakeWebGalleryPages(const PageRun &run);
RunError MakeReportGalleryPages(const PageRun &run);
RunError MakeWebListPages(const PageRun &run);
RunError MakeReportListPages(const PageRun &run);

// Dispatchers: flag non-zero gallery pages, 0 list pages.
RunError MakeWebPages(const PageRun &run, int flag);
RunError MakeReportPages(const PageRun &run, int flag);

}  // namespace publish
