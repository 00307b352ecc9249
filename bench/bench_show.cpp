// A picture show of camera photos: 20 JPEGs of 6000 by 4000 pixels (24
// megapixels), made once into a temporary folder, shown one per tick by the
// show's own rules into a 1920 by 1080 screen (the two alternating picture
// holders, each picture decoded at the size it is shown) that is on show
// (offscreen) and painted after every picture, so that the time runs to
// the picture on the screen; and, in the same
// run, scaled by one vipsthumbnail call over the same 20 files to the same
// box (--size 1920x1080).  The ratio of the two is printed at the end.
// The vipsthumbnail run is skipped when it is not installed
// (scripts/bench-deps.sh installs it).
//
// Then how long a tick holds the window's thread when the show goes at its
// pace: each tick comes once the interval's decode ahead has ended, and
// shows and paints its picture; beside it, in the same run and over the
// same files, the same picture decoded on the window's thread and painted
// (showPicture, what a tick without a decode ahead would hold).  Over the
// 20 JPEGs and over 3 PNGs of 5700 by 5700 pixels, which are decoded whole
// whatever size they are shown at.
#include "benchsupport.h"

#include "catalogue/photofiles.h"
#include "platform/fittedloader.h"
#include "platform/imagepair.h"
#include "platform/media.h"
#include "platform/twips.h"
#include "show/showengine.h"
#include "show/showwidgets.h"

#include "catalogue/globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int kPictures = 20;
constexpr int kPngs = 3;
const QSize kPhotoSize(6000, 4000);
const QSize kPngSize(5700, 5700);
const QSize kScreen(1920, 1080);

struct CameraPhotos {
    QTemporaryDir dir;
    QString images;
    QString out;
    QStringList files;

    CameraPhotos()
    {
        images = dir.filePath(QStringLiteral("Images"));
        out = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(images + QStringLiteral("/Thumbnails"));
        QDir().mkpath(out);
        bench::useImageFolders(images, images + QStringLiteral("/Thumbnails"));
        const QImage base = bench::cameraPicture(7, kPhotoSize);
        for (int i = 1; i <= kPictures; ++i) {
            const QString file = ImageFilePath(i, QStringLiteral("jpg"));
            bench::saveCameraJpeg(base, QRect(60 * i, 40 * i, 900, 600), (i * 37) % 360, file);
            files << file;
        }
    }
};

CameraPhotos &photos()
{
    static CameraPhotos p;
    return p;
}

// Large PNGs, made when first asked for.
struct LargePngs {
    QTemporaryDir dir;
    QStringList files;

    LargePngs()
    {
        const QImage base = bench::cameraPicture(11, kPngSize);
        for (int i = 1; i <= kPngs; ++i) {
            QImage pic = base;
            QPainter(&pic).fillRect(QRect(90 * i, 90 * i, 1200, 1200), QColor::fromHsv(i * 97 % 360, 200, 220));
            const QString file = dir.filePath(QStringLiteral("%1.png").arg(i));
            if (pic.save(file, "PNG", 50))
                files << file;
        }
    }
};

const QStringList &largePngs()
{
    static LargePngs p;
    return p.files;
}

// The photos as the show walks them.
class PhotoRecords : public show::Records {
public:
    QStringList files;
    int pos = -1;
    int recordCount() const override { return int(files.size()); }
    bool bof() const override { return pos < 0; }
    bool eof() const override { return pos >= recordCount(); }
    int absolutePosition() const override { return pos >= 0 && pos < recordCount() ? pos : -1; }
    void moveFirst() override { pos = 0; }
    void moveLast() override { pos = recordCount() - 1; }
    void moveNext() override { pos = qMin(pos + 1, recordCount()); }
    void movePrevious() override { pos = qMax(pos - 1, -1); }
    void moveTo(int position) override { pos = qBound(0, position, recordCount()); }
    QString picturePath() const override { return picturePathAt(pos); }
    QString picturePathAt(int position) const override
    {
        return position >= 0 && position < recordCount() ? files.at(position) : QString();
    }
};

class NoTimer : public show::Timer {
public:
    bool on = false;
    void setEnabled(bool e) override { on = e; }
    bool isEnabled() const override { return on; }
};

class NoSlider : public show::Slider {
public:
    int v = 0;
    int value() const override { return v; }
    void setValue(int value) override { v = value; }
};

// The show's screen with the show's rules over files.
struct ShowScreen {
    QWidget screen;
    int bufferIndex = 0;
    ImagePair pair{&screen, &bufferIndex};
    show::PairHolders holders{pair};
    PhotoRecords records;
    NoTimer timer;
    NoSlider slider;
    media::FakeMediaPlayer player;
    show::ToolbarState toolbar;
    std::unique_ptr<show::WindowShow> rules;

    explicit ShowScreen(const QStringList &files)
    {
        screen.resize(kScreen);
        records.files = files;
        gShowMode = 5;
        gShowRepeat = false;
        gMusicOn = false;
        rules = std::make_unique<show::WindowShow>(show::ShowParts{records, holders, timer, slider, player, toolbar},
                                                   show::WindowShow::Hooks{});
        UpdateShowToolbar(toolbar);
    }
    bool exposed() { return bench::showExposed(screen); }

    // Handles the window's events until the picture after the one shown
    // when bufferIndex was `before` is on the screen.  False after a minute
    // without it.
    bool waitForPicture(int before)
    {
        const auto start = std::chrono::steady_clock::now();
        QTimer wake;  // to look at the clock while nothing else comes
        wake.start(1000);
        while (bufferIndex == before) {
            if (bench::secondsSince(start) > 60)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
    // The interval: handles the window's events until no picture is being
    // decoded.
    static void waitForDecodes()
    {
        QTimer wake;
        wake.start(1000);
        const auto start = std::chrono::steady_clock::now();
        while (PictureDecodesInFlight() > 0 && bench::secondsSince(start) < 60)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

double g_showBest = std::numeric_limits<double>::infinity();
double g_vipsBest = std::numeric_limits<double>::infinity();

void BM_ShowPictures(benchmark::State &state)
{
    ShowScreen show(photos().files);
    if (!show.exposed()) {
        state.SkipWithError("the screen is not exposed");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        show.records.moveFirst();
        int before = show.bufferIndex;
        show.rules->ButtonClick(show::PlayForward);  // the first picture
        bool shown = show.waitForPicture(before);
        show.screen.repaint();
        for (int i = 1; i < kPictures && shown; ++i) {
            before = show.bufferIndex;
            show.rules->Tick();  // one picture per tick
            shown = show.waitForPicture(before);
            show.screen.repaint();
        }
        if (!shown) {
            state.SkipWithError("a picture did not come");
            return;
        }
        g_showBest = std::min(g_showBest, bench::secondsSince(start));
        state.PauseTiming();
        show.rules->ButtonClick(show::StopPlayButton);
        ShowScreen::waitForDecodes();
        state.ResumeTiming();
    }
    // 6000 by 4000 into 1920 by 1080: 1620 by 1080, as vipsthumbnail makes.
    const QSize last = show.pair.holder(show.bufferIndex ^ 1)->picture().size();
    if (show.slider.v != kPictures || last != QSize(1620, 1080))
        state.SkipWithError("the show did not show every picture at the screen's size");
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_ShowPictures)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

// The window's thread per tick, in milliseconds, by kind of picture (0 the
// JPEGs, 1 the PNGs): the median with the picture decoded ahead, and the
// median decoding it on the window's thread.
double g_tickHeld[2] = {-1, -1};
double g_decodeHeld[2] = {-1, -1};

// One iteration: the show once through the files at its pace, each tick
// timed; then each file shown as a tick did before, decoded on the window's
// thread, timed.
void BM_TickHoldsTheWindow(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const QStringList files = kind == 0 ? photos().files : largePngs();
    if (files.size() < 2) {
        state.SkipWithError("the pictures could not be made");
        return;
    }
    ShowScreen show(files);
    if (!show.exposed()) {
        state.SkipWithError("the screen is not exposed");
        return;
    }
    std::vector<double> ticks;
    std::vector<double> decodes;
    for (auto _ : state) {
        show.records.moveFirst();
        int before = show.bufferIndex;
        show.rules->ButtonClick(show::PlayForward);
        if (!show.waitForPicture(before)) {
            state.SkipWithError("the first picture did not come");
            return;
        }
        show.screen.repaint();
        for (int i = 1; i < files.size(); ++i) {
            ShowScreen::waitForDecodes();  // the interval
            before = show.bufferIndex;
            const auto start = std::chrono::steady_clock::now();
            show.rules->Tick();
            show.screen.repaint();
            ticks.push_back(bench::secondsSince(start));
            if (show.bufferIndex == before) {
                state.SkipWithError("a tick's picture was not ready after the interval");
                return;
            }
        }
        show.rules->ButtonClick(show::StopPlayButton);
        for (int i = 1; i < files.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            show.holders.showPicture(files.at(i));
            show.screen.repaint();
            decodes.push_back(bench::secondsSince(start));
        }
        show.holders.hideBoth();
    }
    g_tickHeld[kind] = bench::median(ticks) * 1e3;
    g_decodeHeld[kind] = bench::median(decodes) * 1e3;
    state.counters["tick_held_ms"] = g_tickHeld[kind];
    state.counters["decode_held_ms"] = g_decodeHeld[kind];
}
BENCHMARK(BM_TickHoldsTheWindow)->Arg(0)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TickHoldsTheWindow)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Vipsthumbnail(benchmark::State &state)
{
    const QString vips = bench::vipsthumbnailOrSkip(state);
    if (vips.isEmpty())
        return;
    CameraPhotos &p = photos();
    const QStringList args = bench::vipsthumbnailArgs(kScreen, QDir(p.out).filePath(QStringLiteral("%s.ppm")), p.files);
    for (auto _ : state) {
        state.PauseTiming();
        bench::removeFilesIn(p.out);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!bench::runToEnd(vips, args)) {
            state.SkipWithError("vipsthumbnail failed");
            break;
        }
        g_vipsBest = std::min(g_vipsBest, bench::secondsSince(start));
    }
    if (QDir(p.out).entryList(QDir::Files).size() != kPictures)
        state.SkipWithError("vipsthumbnail did not scale every picture");
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_Vipsthumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

}  // namespace

int main(int argc, char **argv)
{
    const int result = bench::runBenchmarks(argc, argv, bench::AppKind::Widgets);
    if (g_showBest < std::numeric_limits<double>::infinity() && g_vipsBest < std::numeric_limits<double>::infinity())
        std::printf("Best run of %d pictures: show %.0f ms, vipsthumbnail %.0f ms, ratio %.2f (goal <= 1.20)\n",
                    kPictures, g_showBest * 1000, g_vipsBest * 1000, g_showBest / g_vipsBest);
    const char *kinds[2] = {"6000x4000 JPEG", "5700x5700 PNG"};
    for (int kind = 0; kind < 2; ++kind)
        if (g_tickHeld[kind] >= 0 && g_decodeHeld[kind] > 0)
            std::printf("A tick of a %s held the window's thread %.1f ms with its picture decoded ahead, "
                        "against %.1f ms decoding it there; ratio %.3f\n",
                        kinds[kind], g_tickHeld[kind], g_decodeHeld[kind], g_tickHeld[kind] / g_decodeHeld[kind]);
    return result;
}
