// What the benchmarks share: their main, a generated catalogue with its work
// database, and camera-size pictures.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

namespace benchmark { class State; }
class FolderTree;
class QTreeWidgetItem;
class QWidget;

namespace bench {

// The whole main of a benchmark program: makes the application object (a
// QApplication on the "offscreen" platform unless QT_QPA_PLATFORM says
// otherwise when widgets are wanted, a QCoreApplication when not) and runs
// the benchmarks the command line names.  Returns 1 on an unknown argument.
enum class AppKind { Core, Widgets };
int runBenchmarks(int argc, char **argv, AppKind kind);

// A catalogue generated in a temporary folder (makeCatalogue in
// gencatalogue.h) with its work database made as start-up would, which
// makes it the current one (gTmpDb).  On failure ok is false and message
// says why (also printed as a warning).
struct GeneratedCatalogue {
    QTemporaryDir dir;
    QString folder;         // <dir>/Database
    QString catalogueFile;  // <folder>/Photos.mdb
    QString workFile;       // <dir>/TmpPhotos.mdb
    QString message;
    bool ok = false;

    GeneratedCatalogue(int photos, int folders);
};

// The wall time in seconds since `from`, a std::chrono::steady_clock::now().
inline double secondsSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The median of samples (at least one), which it sorts.
double median(std::vector<double> &samples);

// Shows w and handles the events that expose it: until then a repaint
// paints nothing.  Returns isExposed(w).
bool showExposed(QWidget &w);

// True when w is on show and a repaint of it is painted.
bool isExposed(const QWidget &w);

// The node of tree whose tag is the folder code, or nullptr.
QTreeWidgetItem *folderNode(const FolderTree &tree, const QString &code);

// The size of a camera picture.
inline const QSize kCameraSize(4000, 3000);

// A camera-size picture with smooth areas, edges and noise, so that it
// compresses like a photograph rather than like a flat colour; seed picks
// the noise.
QImage cameraPicture(quint32 seed, QSize size = kCameraSize);

// base with the rectangle patch filled in a colour of the hue (0 to 359),
// encoded as a JPEG of quality 90.
QByteArray cameraJpeg(const QImage &base, const QRect &patch, int hue);

// Saves cameraJpeg(base, patch, hue) as file.  Returns false when it cannot
// be written.
bool saveCameraJpeg(const QImage &base, const QRect &patch, int hue, const QString &file);

// Removes the files (not the sub-folders) of folder.
void removeFilesIn(const QString &folder);

// Makes images and thumbs the program's image and thumbnail folders
// (gImagesDir, gThumbsDir), where ImageFilePath and ThumbFilePath then name
// the files.
void useImageFolders(const QString &images, const QString &thumbs);

// Keeps the program, all its threads (and every process it starts, such as
// the sqlite3 shell of an anchor) on the one processor it runs on now, for
// as long as it lives: a side-by-side figure then compares like with like even on a
// machine whose processors run at different speeds or are shared.
class PinnedToOneCpu {
public:
    PinnedToOneCpu();
    ~PinnedToOneCpu();
    PinnedToOneCpu(const PinnedToOneCpu &) = delete;
    PinnedToOneCpu &operator=(const PinnedToOneCpu &) = delete;

private:
    struct Saved;
    Saved *m_saved;
};

// The anchor of the speed goals: the sqlite3 shell run once on a database
// file with the SQL on its standard input and its output thrown away.
// Returns the wall time in seconds of the fastest of `runs` runs, or a
// negative number when the shell is missing or fails.
double shellSeconds(const QString &file, const QString &sql, int runs = 3);

// The shell's time of `rounds` rounds of the statements in round, on a
// connection set up by connection, once its page cache is warm: the
// fastest run of connection, round and `rounds` more, less the fastest run
// of connection and round, over `rounds`.  So the shell's start, its
// connection's set-up and its first reads, which the program's timed
// actions do not include, are left out.  Negative when the shell fails.
double warmShellSecondsPerRound(const QString &file, const QString &connection, const QString &round, int rounds);

// An SQL text literal: the text in apostrophes, apostrophes doubled.
QString sqlText(const QString &text);

// The start of a shell script that makes the shell's connection to the
// work database what the program's is (catalogueFile attached as its
// schema with the same page cache and read through a memory map of the
// same size, the work database without syncs, the view qryPhotos), so that
// statements caught from the program run there.
QString workConnectionScript(const QString &catalogueFile);

// Catches the statements the program runs, as the engine runs them with
// their values bound, on every connection opened after the first call of
// watch() or start() (connections open before it are not watched).
// Statements run by triggers are not listed apart: they belong to the
// statement that fired them.
namespace sqlcapture {
void watch();
void start();
// The statements since start(), in the order they ran.
QStringList stop();
// As one shell script: each statement ended with ";" and a line break.
QString script(const QStringList &statements);
}  // namespace sqlcapture

// Runs program with args and waits for its end.  Returns false when it
// cannot start, runs longer than ten minutes or exits with an error.
bool runToEnd(const QString &program, const QStringList &args);

// The longest time the event loop of the thread that makes it could not
// turn, while it lives: a precise timer of `intervalMs` on that thread
// notes the longest time between two of its turns, from the watch's start
// to the first and from the last to finish().  That is the longest time
// the thread was held (by what it handled, or by waiting for a processor)
// plus at most the interval.
class HoldWatch {
public:
    explicit HoldWatch(int intervalMs);
    ~HoldWatch();
    HoldWatch(const HoldWatch &) = delete;
    HoldWatch &operator=(const HoldWatch &) = delete;
    // Stops the watch; the time since the last turn counts as well.
    void finish();
    double longestMs() const;

private:
    struct Timer;
    Timer *m_timer;
};

// The vipsthumbnail program, the anchor of the picture benchmarks.  When it
// is missing, the benchmark is marked as skipped and "" comes back.
QString vipsthumbnailOrSkip(benchmark::State &state);

// The arguments of one vipsthumbnail call over all of files: each scaled to
// fit in box and written where outPattern says ("%s" is its base name).
QStringList vipsthumbnailArgs(QSize box, const QString &outPattern, const QStringList &files);

// Runs vipsthumbnail over files as the program's picture workers make
// thumbnails: on `processes` processes at once, each with one thread of
// work (VIPS_CONCURRENCY=1) and every processes-th file, and waits for all
// of them.  Returns false when one cannot start or fails.
bool runVipsthumbnailOn(const QString &vips, int processes, QSize box, const QString &outPattern,
                        const QStringList &files);

}  // namespace bench
