/*
 * Support code shared by the benchmark programs: it sets up the Qt application and runs Google
 * Benchmark, generates a catalogue and its work database in a temporary folder, paints camera-size
 * test pictures and encodes them as JPEG, and times the anchor tools (the sqlite3 shell and
 * vipsthumbnail) that the program's figures are compared against. sqlcapture hooks SQLite through
 * an auto extension, so every connection opened after watch() reports its statements, which
 * start() and stop() collect. PinnedToOneCpu and HoldWatch are scope guards: one pins every thread
 * for its lifetime, and the other measures event-loop stalls until finish() or destruction.
 */
#include "benchsupport.h"

#include "gencatalogue.h"

#include "catalogue/FolderTree.h"
#include "catalogue/globals.h"
#include "catalogue/workdb.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

namespace bench {

// The application object has to exist before any benchmark runs and is destroyed on return, after
// Shutdown. QT_QPA_PLATFORM is set before QApplication is constructed because that is when the
// platform plugin is chosen.
int runBenchmarks(int argc, char **argv, AppKind kind)
{
    std::unique_ptr<QCoreApplication> app;
    if (kind == AppKind::Widgets) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// These initialisers depend on declaration order: dir comes before folder, and folder before
// catalogueFile.
GeneratedCatalogue::GeneratedCatalogue(int photos, int folders)
    : folder(dir.filePath(QStringLiteral("Database"))),
      catalogueFile(QDir(folder).filePath(QStringLiteral("Photos.mdb"))),
      workFile(dir.filePath(QStringLiteral("TmpPhotos.mdb")))
{
    // Short-circuit: makeWorkDatabase runs only when makeCatalogue succeeded, so message holds the
    // first failure.
    ok = makeCatalogue(folder, photos, folders, &message) && makeWorkDatabase(folder, workFile, &message);
    if (!ok)
        qWarning("%s", qPrintable(message));
}

QImage cameraPicture(quint32 seed, QSize size)
{
    // Red ramps with x and green with y, both masked to 8 bits. Blue switches between two levels
    // in blocks of 97 by 61 pixels. Every channel gets the same noise value of 0 to 23.
    QImage base(size, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < base.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(base.scanLine(y));
        for (int x = 0; x < base.width(); ++x) {
            const int n = int(rng.bounded(24));
            const int r = (x * 255 / base.width() + n) & 0xFF;
            const int g = (y * 255 / base.height() + n) & 0xFF;
            const int b = (((x / 97) ^ (y / 61)) & 1 ? 200 : 60) + n;
            line[x] = qRgb(r, g, qMin(b, 255));
        }
    }
    return base;
}

QByteArray cameraJpeg(const QImage &base, const QRect &patch, int hue)
{
    // QImage is implicitly shared, so painting on this copy detaches it and base stays unchanged
    // for the next patch.
    QImage pic = base;
    QPainter(&pic).fillRect(patch, QColor::fromHsv(hue, 200, 220));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // If encoding fails, jpeg stays empty, and saveCameraJpeg treats that as failure.
    pic.save(&buffer, "JPG", 90);
    return jpeg;
}

bool saveCameraJpeg(const QImage &base, const QRect &patch, int hue, const QString &file)
{
    const QByteArray jpeg = cameraJpeg(base, patch, hue);
    QFile f(file);
    // An empty encoding never opens the file, and a short write counts as failure.
    return !jpeg.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(jpeg) == jpeg.size();
}

void removeFilesIn(const QString &folder)
{
    QDir d(folder);
    // Only plain files are listed; a failed removal is ignored.
    for (const QString &f : d.entryList(QDir::Files))
        d.remove(f);
}

void useImageFolders(const QString &images, const QString &thumbs)
{
    // The trailing separator lets callers append a bare file name.
    gImagesDir = images + QDir::separator();
    gThumbsDir = thumbs + QDir::separator();
}

bool showExposed(QWidget &w)
{
    w.show();
    // A single pass of the event queue; if the window is not yet exposed, false comes back.
    QCoreApplication::processEvents();
    return isExposed(w);
}

bool isExposed(const QWidget &w) { return w.windowHandle() && w.windowHandle()->isExposed(); }

QTreeWidgetItem *folderNode(const FolderTree &tree, const QString &code)
{
    // FolderTree items are numbered from 1 to count(), inclusive.
    for (int i = 1; i <= tree.count(); ++i)
        if (tree.tag(tree.item(i)) == code)
            return tree.item(i);
    return nullptr;
}

double median(std::vector<double> &samples)
{
    std::sort(samples.begin(), samples.end());
    // With an even count the upper of the two middle values is taken, e.g. four samples give
    // samples[2]. An empty vector is not allowed.
    return samples[samples.size() / 2];
}

// The affinity mask from before pinning; when ok is false the destructor restores nothing.
struct PinnedToOneCpu::Saved {
    cpu_set_t mask;
    bool ok;
};

namespace {
// Every thread of the process now: the worker threads already running
// (picture and thumbnail pools) are held to the processor too.
void setAffinityOfAllThreads(const cpu_set_t &mask)
{
    // Each entry of /proc/self/task is a thread id of this process; the final call with 0 covers
    // the calling thread.
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks)
        sched_setaffinity(pid_t(task.toInt()), sizeof mask, &mask);
    sched_setaffinity(0, sizeof mask, &mask);
}
}  // namespace

PinnedToOneCpu::PinnedToOneCpu() : m_saved(new Saved)
{
    CPU_ZERO(&m_saved->mask);
    m_saved->ok = sched_getaffinity(0, sizeof m_saved->mask, &m_saved->mask) == 0;
    // A negative CPU number, or a failed read of the mask, leaves the threads unpinned.
    const int cpu = sched_getcpu();
    if (m_saved->ok && cpu >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        setAffinityOfAllThreads(one);
    }
}

PinnedToOneCpu::~PinnedToOneCpu()
{
    // Threads started while pinned are let go as well.
    if (m_saved->ok)
        setAffinityOfAllThreads(m_saved->mask);
    // Freed only after the old mask has been restored from it.
    delete m_saved;
}

double shellSeconds(const QString &file, const QString &sql, int runs)
{
    // -1 marks "no run yet", so runs of zero also return -1.
    double best = -1;
    const QByteArray input = sql.toUtf8();
    for (int i = 0; i < runs; ++i) {
        QProcess shell;
        // Output goes to the null device, so a large result cannot fill the pipe; stderr is still
        // read for the warning.
        shell.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        // The clock starts before the process is launched, so shell start-up is part of each run.
        timer.start();
        shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-bail"), file});
        if (!shell.waitForStarted(10000))
            return -1;
        shell.write(input);
        shell.closeWriteChannel();
        // -bail makes the shell stop with a non-zero exit at the first failing statement, which is
        // reported here.
        if (!shell.waitForFinished(600000) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0) {
            qWarning("sqlite3 failed: %s", shell.readAllStandardError().constData());
            return -1;
        }
        const double s = double(timer.nsecsElapsed()) / 1e9;
        if (best < 0 || s < best)
            best = s;
    }
    return best;
}

// Example with rounds = 3: all is connection plus four rounds and cold is connection plus one
// round, so their difference is three rounds, divided by 3.
double warmShellSecondsPerRound(const QString &file, const QString &connection, const QString &round, int rounds)
{
    QString all = connection + round;
    for (int r = 0; r < rounds; ++r)
        all += round;
    const double cold = shellSeconds(file, connection + round);
    const double warm = shellSeconds(file, all);
    if (cold < 0 || warm < 0)
        return -1;
    // Noise can make the longer script come out faster; that clamps to zero.
    return std::max(0.0, warm - cold) / rounds;
}

QString workConnectionScript(const QString &catalogueFile)
{
    // %1 is the catalogue file as an SQL literal, %2 the schema name, %3 the view's SELECT. In
    // SQLite a negative cache_size counts kibibytes.
    return QStringLiteral("ATTACH %1 AS %2;\nPRAGMA main.synchronous = OFF;\nPRAGMA main.journal_mode = MEMORY;\n"
                          "PRAGMA %2.cache_size = -32768;\nPRAGMA %2.mmap_size = 1073741824;\n"
                          "CREATE TEMP VIEW qryPhotos AS %3;\n")
        .arg(sqlText(catalogueFile), QString::fromLatin1(catalogue::kCatalogueSchema), catalogue::qryPhotosSql());
}

namespace sqlcapture {
namespace {
// g_on gates capture so that connections stay traced between start() and stop() without recording.
bool g_on = false;
QStringList g_statements;

// sqlite3_trace_v2 callback: for SQLITE_TRACE_STMT the third argument is the statement and the
// fourth its SQL text, which SQLite gives as a "--" comment for statements run inside triggers.
// The return value is ignored and must be 0.
int traceStatement(unsigned, void *, void *stmt, void *sql)
{
    if (!g_on)
        return 0;
    const char *text = static_cast<const char *>(sql);
    if (text && text[0] == '-' && text[1] == '-')
        return 0;  // a trigger's statement
    // expanded_sql puts in the bound values; when it returns null the unexpanded text is kept, and
    // sqlite3_free accepts null.
    char *expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(stmt));
    g_statements << QString::fromUtf8(expanded ? expanded : text);
    sqlite3_free(expanded);
    return 0;
}

// Auto-extension entry point, called for each new connection to install the trace on it.
int installTrace(sqlite3 *db, const char **, const struct sqlite3_api_routines *)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceStatement, nullptr);
    return SQLITE_OK;
}
}  // namespace

void watch()
{
    // The static initialiser registers the extension once per process; connections opened earlier
    // are never traced.
    static const bool installed = [] {
        return sqlite3_auto_extension(reinterpret_cast<void (*)()>(installTrace)) == SQLITE_OK;
    }();
    Q_UNUSED(installed);
}

void start()
{
    watch();
    // Cleared before g_on is set, so nothing from an earlier capture is returned.
    g_statements.clear();
    g_on = true;
}

QStringList stop()
{
    g_on = false;
    // Hands back the list and leaves an empty one in its place.
    return std::exchange(g_statements, {});
}

QString script(const QStringList &statements)
{
    QString s;
    for (const QString &st : statements)
        s += st + QStringLiteral(";\n");
    return s;
}
}  // namespace sqlcapture

QString sqlText(const QString &text)
{
    QString t = text;
    // Example: Bob's becomes 'Bob''s'.
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

bool runToEnd(const QString &program, const QStringList &args)
{
    QProcess proc;
    proc.start(program, args);
    // waitForFinished is false when the process never started or is still running after ten
    // minutes.
    return proc.waitForFinished(600000) && proc.exitCode() == 0;
}

QString vipsthumbnailOrSkip(benchmark::State &state)
{
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    // The caller must check for the empty string and not run the benchmark.
    if (vips.isEmpty())
        state.SkipWithError("vipsthumbnail is not installed (scripts/bench-deps.sh installs it)");
    return vips;
}

QStringList vipsthumbnailArgs(QSize box, const QString &outPattern, const QStringList &files)
{
    // Example: box 320 by 240 gives --size 320x240 -o outPattern followed by the files.
    return QStringList{QStringLiteral("--size"), QStringLiteral("%1x%2").arg(box.width()).arg(box.height()),
                       QStringLiteral("-o"), outPattern}
           + files;
}

bool runVipsthumbnailOn(const QString &vips, int processes, QSize box, const QString &outPattern,
                        const QStringList &files)
{
    // At least one share. File i goes to share i modulo the count; five files on two processes
    // give files 0, 2, 4 and 1, 3.
    std::vector<QStringList> shares(size_t(std::max(processes, 1)));
    for (int i = 0; i < files.size(); ++i)
        shares[size_t(i) % shares.size()] << files[i];
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
    std::vector<std::unique_ptr<QProcess>> running;
    bool ok = true;
    for (const QStringList &share : shares) {
        // With more processes than files some shares are empty, and no process is started for
        // them.
        if (share.isEmpty())
            continue;
        auto proc = std::make_unique<QProcess>();
        proc->setProcessEnvironment(env);
        proc->start(vips, vipsthumbnailArgs(box, outPattern, share));
        // The wait comes before "&& ok", so every process is still started after an earlier
        // failure.
        ok = proc->waitForStarted(10000) && ok;
        running.push_back(std::move(proc));
    }
    for (const auto &proc : running)
        ok = proc->waitForFinished(600000) && proc->exitStatus() == QProcess::NormalExit && proc->exitCode() == 0 && ok;
    return ok;
}

struct HoldWatch::Timer {
    QTimer timer;
    // Starting from construction makes the first gap run from the watch's start to the first
    // timeout.
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    double longestMs = 0;

    void turn()
    {
        const auto now = std::chrono::steady_clock::now();
        // Each turn keeps only the largest gap seen so far.
        longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
};

HoldWatch::HoldWatch(int intervalMs) : m_timer(new Timer)
{
    m_timer->timer.setTimerType(Qt::PreciseTimer);
    m_timer->timer.setInterval(intervalMs);
    // The lambda captures the raw Timer pointer; the QTimer is a member of that Timer, so the
    // connection ends when the Timer is deleted.
    QObject::connect(&m_timer->timer, &QTimer::timeout, [t = m_timer] { t->turn(); });
    m_timer->timer.start();
}

HoldWatch::~HoldWatch() { delete m_timer; }

void HoldWatch::finish()
{
    // A second finish(), or one after stopping, adds no extra turn.
    if (!m_timer->timer.isActive())
        return;
    m_timer->timer.stop();
    // This last turn counts the time since the final timeout.
    m_timer->turn();
}

double HoldWatch::longestMs() const { return m_timer->longestMs; }

}  // namespace bench
