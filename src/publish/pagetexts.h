// The fixed texts of a page: its top (title and heading), the navigation
// table and the bottom, and the names of the page files.
#pragma once

#include <QString>

namespace publish {

// Pictures on a gallery page, rows on a list page.
constexpr int kGalleryPerPage = 12;
constexpr int kGalleryPerRow = 4;
constexpr int kListPerPage = 25;

// Page file name prefixes.
inline const char *const kGalleryPrefix = "PhotoImage_pg";
inline const char *const kListPrefix = "PhotoData_pg";

// Pages of a run of n records at perPage a page.
qint64 PageCount(qint64 n, int perPage);

// <prefix><n>.htm
QString PageFileName(const char *prefix, qint64 n);

struct PageRun;

// The pieces the page runs share among their own files.
namespace detail {

class PageFile;

// The four kinds of page run.
enum class Kind { WebGallery, ReportGallery, WebList, ReportList };

inline bool isWeb(Kind k) { return k == Kind::WebGallery || k == Kind::WebList; }
inline bool isGallery(Kind k) { return k == Kind::WebGallery || k == Kind::ReportGallery; }

inline const char *prefixOf(Kind k) { return isGallery(k) ? kGalleryPrefix : kListPrefix; }

// Skeleton lines 1 to 7.
void writeTop(PageFile &page, Kind kind, const PageRun &run);
// The navigation table of page n of p.
void writeNavigation(PageFile &page, Kind kind, qint64 n, qint64 p);
void writeBottom(PageFile &page);

}  // namespace detail
}  // namespace publish
