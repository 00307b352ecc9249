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
#include "benchsupport.h"

#include "catalogue/photofiles.h"
#include "platform/imagepair.h"
#include "platform/media.h"
#include "platform/twips.h"
#include "show/showengine.h"
#include "show/showwidgets.h"

#include "catalogue/globals.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <limits>

namespace {

constexpr int kPictures = 20;
const QSize kPhotoSize(6000, 4000);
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

// The photos as the show walks them.
class PhotoRecords : public show::Records {
public:
    int pos = -1;
    int recordCount() const override { return kPictures; }
    bool bof() const override { return pos < 0; }
    bool eof() const override { return pos >= kPictures; }
    int absolutePosition() const override { return pos >= 0 && pos < kPictures ? pos : -1; }
    void moveFirst() override { pos = 0; }
    void moveLast() override { pos = kPictures - 1; }
    void moveNext() override { pos = qMin(pos + 1, kPictures); }
    void movePrevious() override { pos = qMax(pos - 1, -1); }
    void moveTo(int position) override { pos = qBound(0, position, kPictures); }
    QString picturePath() const override { return picturePathAt(pos); }
    QString picturePathAt(int position) const override
    {
        return position >= 0 && position < kPictures ? ImageFilePath(position + 1, QStringLiteral("jpg")) : QString();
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

double g_showBest = std::numeric_limits<double>::infinity();
double g_vipsBest = std::numeric_limits<double>::infinity();

void BM_ShowPictures(benchmark::State &state)
{
    photos();
    QWidget screen;
    screen.resize(kScreen);
    if (!bench::showExposed(screen)) {
        state.SkipWithError("the screen is not exposed");
        return;
    }
    int bufferIndex = 0;
    ImagePair pair(&screen, &bufferIndex);
    show::PairHolders holders(pair);
    PhotoRecords records;
    NoTimer timer;
    NoSlider slider;
    media::FakeMediaPlayer player;
    show::ToolbarState toolbar;
    gShowMode = 5;
    gShowRepeat = false;
    gMusicOn = false;
    show::WindowShow rules(show::ShowParts{records, holders, timer, slider, player, toolbar}, {});
    UpdateShowToolbar(toolbar);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        records.moveFirst();
        rules.ButtonClick(show::PlayForward);  // the first picture
        screen.repaint();
        for (int i = 1; i < kPictures; ++i) {
            rules.Tick();  // one picture per tick
            screen.repaint();
        }
        g_showBest = std::min(g_showBest, bench::secondsSince(start));
        state.PauseTiming();
        rules.ButtonClick(show::StopPlayButton);
        state.ResumeTiming();
    }
    // 6000 by 4000 into 1920 by 1080: 1620 by 1080, as vipsthumbnail makes.
    const QSize last = pair.holder(bufferIndex ^ 1)->picture().size();
    if (slider.v != kPictures || last != QSize(1620, 1080))
        state.SkipWithError("the show did not show every picture at the screen's size");
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_ShowPictures)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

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
    return result;
}
