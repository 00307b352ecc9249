// Start-up as the user waits for it: from the end of the splash's second
// (start-up done, the work database ready) to the main window painted, over
// a catalogue of 100,000 photos in 5,000 folders.  The goal is under 0.2 s.
//
// Each sample is a fresh process (this program run with --startup-child):
// a real start meets the window system, the fonts, the database and the
// media framework for the first time, which a second window in the same
// process would not.  The child shows a splash-sized window for a moment
// first, as the real start does, then times the main window.
#include "benchsupport.h"
#include "gencatalogue.h"

#include "catalogue/frmSplash.h"
#include "catalogue/globals.h"
#include "mainwindow/frmMain.h"
#include "platform/twips.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kPhotos = 100000;
constexpr int kFolders = 5000;

bench::GeneratedCatalogue &catalogueSetup()
{
    static bench::GeneratedCatalogue c(kPhotos, kFolders);
    return c;
}

// In the child: the timed part.  Prints the seconds on standard output.
int startupChild(int argc, char **argv, const QString &folder)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString work = QDir(folder).filePath(QStringLiteral("../TmpPhotos-child.mdb"));
    QString message;
    if (!bench::makeWorkDatabase(folder, work, &message)) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    gImagesDir = QDir(folder).filePath(QStringLiteral("Images")) + QDir::separator();
    gThumbsDir = gImagesDir + QStringLiteral("Thumbnails") + QDir::separator();
    gMusicDir = QDir(folder).filePath(QStringLiteral("Music")) + QDir::separator();
    {
        // The splash's second, drawn as the real splash is (its picture and
        // its texts in their fonts): the window system and the fonts are up
        // when it ends.
        QDialog splash;
        splash.setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
        splash.resize(498, 338);
        auto *picture = new QLabel(&splash);
        picture->setPixmap(QPixmap::fromImage(frmSplash::splashPicture()));
        picture->setGeometry(0, 0, 497, 337);
        auto *title = new QLabel(catalogue::appTitle(), &splash);
        title->setFont(arialFont(24, true, true));
        title->setGeometry(8, 24, 465, 41);
        auto *version = new QLabel(catalogue::versionText(), &splash);
        version->setFont(arialFont(12));
        version->setGeometry(16, 80, 129, 17);
        splash.show();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QElapsedTimer t;
    t.start();
    auto *w = new frmMain;
    w->show();
    while (!(w->windowHandle() && w->windowHandle()->isExposed()) && t.elapsed() < 10000)
        QCoreApplication::processEvents();
    w->repaint();
    const double seconds = t.nsecsElapsed() / 1e9;
    std::printf("%.6f\n", seconds);
    std::fflush(stdout);
    delete w;
    QFile::remove(work);
    return 0;
}

void BM_StartupToPaintedMainWindow(benchmark::State &state)
{
    if (!catalogueSetup().ok) {
        state.SkipWithError("no catalogue");
        return;
    }
    double total = 0, worst = 0;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--startup-child"), catalogueSetup().folder});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError("the child start failed");
            break;
        }
        bool ok = false;
        const double s = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble(&ok);
        if (!ok) {
            state.SkipWithError("the child printed no time");
            break;
        }
        state.SetIterationTime(s);
        total += s;
        worst = std::max(worst, s);
    }
    const double n = double(state.iterations());
    state.counters["mean_s"] = n > 0 ? total / n : 0;
    state.counters["worst_s"] = worst;
    state.counters["goal_s"] = 0.2;
    state.counters["ratio_to_goal"] = n > 0 ? total / n / 0.2 : 0;
    state.counters["photos"] = kPhotos;
    state.counters["folders"] = kFolders;
}
BENCHMARK(BM_StartupToPaintedMainWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

}  // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--startup-child") == 0) {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        int childArgc = 1;
        return startupChild(childArgc, argv, folder);
    }
    return bench::runBenchmarks(argc, argv, bench::AppKind::Widgets);
}
