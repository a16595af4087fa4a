// The first screen of a medium: a stick holding a folder of camera pictures
// (12 MP JPEGs with their Exif thumbnails) goes in, the real window (over
// labsim) browses it, feeds the selection step's list, loads the thumbnails
// and paints them. Two ends are timed from the listing's first files: the
// frame that shows every visible cell with a picture (the thumbnail the file
// carries will do), and the one that shows every visible cell sharp. Their
// yardsticks are the same cells' least work: exiv2 reading their Exif
// thumbnails and Qt decoding them; libjpeg-turbo's DCT-scaled decode of the
// pictures on as many threads as the station decodes with, on the same cores.
//
// Changed: the end was one frame for a fixture of 50 KB plain pictures read
// from the page cache, against exiv2 alone, and the names stopped at 9,999.
// The pictures are now of a camera's size and grain, read from the disk on
// both sides (their pages dropped before each round), and a medium of 12,000
// is measured beside one of 2,000.

#include "app/testsupport/station_scenes.h"
#include "bench/bench_ratio.h"
#include "listviews/imgsel/img_sel_list.h"
#include "order/images/order_image.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/tab_control.h"
#include "screens/select/ctrl_select_image_common.h"
#include "shell/testsupport/screen_harness.h"
#include "sources/drives/testsupport/fake_mount_table.h"
#include "sources/media/workflow_data_source.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exiv2/exiv2.hpp>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <turbojpeg.h>
#include <unistd.h>

namespace {

constexpr int kSmallMedium = 2000;
constexpr int kLargeMedium = 12000;
constexpr int kTemplates = 4;
// Pictures with files of their own; the others share the bytes of a few
// (hard links), which keeps a medium of 12,000 to a few hundred MB.
constexpr int kDistinct = 64;
const QString kHome = QStringLiteral("TabItem_1000homeProducts.kiosk");

// A picture's own colour and that of its Exif thumbnail differ: the frame
// tells which of the two a cell shows.
QColor pictureColourOf(int variant)
{
    return QColor::fromHsv(variant * 360 / kTemplates, 160, 210);
}
QColor thumbnailColourOf(int variant)
{
    return QColor::fromHsv(variant * 360 / kTemplates, 160, 80);
}

// A camera's picture: 4000x3000 with a sensor's grain (so its file weighs
// what a camera's does and decodes at a camera's cost), its 160x120 Exif
// thumbnail and its dates.
QByteArray cameraTemplate(const QString& dir, int variant, const QDateTime& taken)
{
    QImage img(4000, 3000, QImage::Format_RGB32);
    const QColor c = pictureColourOf(variant);
    QRandomGenerator grain(quint32(variant + 1));
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = int(grain.bounded(9u)) - 4;
            line[x] = qRgb(std::clamp(c.red() + n, 0, 255), std::clamp(c.green() + n, 0, 255),
                           std::clamp(c.blue() + n, 0, 255));
        }
    }
    PictureFixtures::TExifFields exif;
    exif.original = exif.digitized = exif.main = taken;
    exif.thumbnail = PictureFixtures::Plain(160, 120, thumbnailColourOf(variant));
    const QString path = dir + QStringLiteral("/template%1.jpg").arg(variant);
    PictureFixtures::JpegWithExif(path, img, exif);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QByteArray bytes = f.readAll();
    f.close();
    QFile::remove(path);
    return bytes;
}

QString pictureName(int i)
{
    return QStringLiteral("IMG_%1.JPG").arg(i + 1, 5, 10, QChar('0'));
}

int pictureNumber(const QString& name)
{
    static const QRegularExpression digits(QStringLiteral("(\\d+)"));
    const auto m = digits.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    f.flush();
    ::fsync(f.handle()); // written out, so that its pages can be dropped
    return true;
}

// Drops the file's pages from the page cache: it is read from the disk next.
void dropCached(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

struct TMedium
{
    TMedium()
    {
        folder = tmp.path() + QStringLiteral("/pictures");
        QDir().mkpath(folder);
        const QDateTime first(QDate(2026, 6, 1), QTime(9, 0), Qt::UTC);
        const QByteArray firstDate = first.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1();
        std::vector<QByteArray> templates;
        for (int v = 0; v < kTemplates; ++v)
            templates.push_back(cameraTemplate(tmp.path(), v, first));
        const auto dated = [&](int i) {
            QByteArray bytes = templates[size_t(i % kTemplates)];
            // A day of 200 pictures, a minute apart.
            const QByteArray date = first.addDays(i / 200)
                                        .addSecs(60 * (i % 200))
                                        .toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"))
                                        .toLatin1();
            bytes.replace(firstDate, date);
            return bytes;
        };
        for (int i = 0; i < kLargeMedium; ++i) {
            const QString name = pictureName(i);
            const QString path = folder + QLatin1Char('/') + name;
            names << name;
            if (i < kDistinct) {
                writeFile(path, dated(i));
            } else if (i < kDistinct + kTemplates) {
                // Taken a month before: the first screen, newest first,
                // shows the pictures with files of their own.
                QByteArray older = templates[size_t(i % kTemplates)];
                older.replace(firstDate, first.addMonths(-1).toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1());
                writeFile(path, older);
            } else {
                // The bytes of one of the older pictures.
                const QString same = folder + QLatin1Char('/') + pictureName(kDistinct + i % kTemplates);
                if (::link(QFile::encodeName(same).constData(), QFile::encodeName(path).constData()) != 0)
                    QFile::copy(same, path);
            }
        }
    }

    // A stick never seen before holding the first `count` pictures (hard
    // links: the same files as the yardsticks read).
    QString freshStick(int count)
    {
        const QString stick = tmp.path() + QStringLiteral("/stick%1").arg(++sticks);
        const QString dcim = stick + QStringLiteral("/DCIM/100CAMERA");
        QDir().mkpath(dcim);
        for (int i = 0; i < count; ++i) {
            const QString& n = names[i];
            if (::link(QFile::encodeName(folder + QLatin1Char('/') + n).constData(),
                       QFile::encodeName(dcim + QLatin1Char('/') + n).constData())
                != 0)
                QFile::copy(folder + QLatin1Char('/') + n, dcim + QLatin1Char('/') + n);
        }
        return stick;
    }

    void dropCachedPictures() const
    {
        for (int i = 0; i < kDistinct + kTemplates; ++i)
            dropCached(folder + QLatin1Char('/') + names[i]);
    }

    QTemporaryDir tmp;
    QString folder;
    QStringList names;
    int sticks = 0;
};

// What the first screen showed, for the yardsticks.
struct TFirstScreen
{
    QStringList names; // top to bottom
    QSize cell;        // the size a cell asks its picture at
};

// The medium outlives the window: the window's workers may still be reading it.
struct TWorld
{
    TMedium medium;
    TScreenHarness harness;
    TFirstScreen firstScreen;
};

TWorld* gWorld = nullptr;

// The window and its workers stop before the application goes, and the
// medium's folder is removed, whatever the outcome.
int finish(int rc)
{
    if (gWorld)
        gWorld->harness.MediaRemoveAll();
    delete gWorld;
    gWorld = nullptr;
    return rc;
}

std::vector<TKVguiVarSizeListViewImgCtrlBase*> thumbControls(TControl* root)
{
    std::vector<TKVguiVarSizeListViewImgCtrlBase*> out;
    std::function<void(TControl*)> walk = [&](TControl* c) {
        if (auto* t = dynamic_cast<TKVguiVarSizeListViewImgCtrlBase*>(c); t && t->Visible())
            out.push_back(t);
        for (TControl* child : c->Controls())
            walk(child);
    };
    walk(root);
    return out;
}

// IMG_00001 is made from the first template, IMG_00002 from the second, and
// so on; the shared ones from those of the last distinct pictures.
int variantOf(const QString& name)
{
    const int n = pictureNumber(name);
    if (n <= 0)
        return -1;
    const int i = n - 1;
    return i < kDistinct + kTemplates ? i % kTemplates : (kDistinct + i % kTemplates) % kTemplates;
}

bool near(QRgb a, const QColor& b)
{
    constexpr int kTolerance = 24; // JPEG, the grain and the scaler's rounding
    return std::abs(qRed(a) - b.red()) <= kTolerance && std::abs(qGreen(a) - b.green()) <= kTolerance
           && std::abs(qBlue(a) - b.blue()) <= kTolerance;
}

// What the display shows of each thumbnail, read from the frame as its
// content part is painted: the centre of the cell has the picture's colour
// when the picture was drawn, its thumbnail's when the thumbnail was (a
// thumbnail still loading draws an outline there). The controls are made by
// the list's paint, so each is hooked when it is first painted, before its
// content part paints.
class TThumbPaintWatch : public IGuiPaintFeedBack, public std::enable_shared_from_this<TThumbPaintWatch>
{
public:
    enum TShown { sh_nothing, sh_thumbnail, sh_sharp };

    void GuiPaintOk(TComponent* control) override
    {
        auto* t = dynamic_cast<TKVguiVarSizeListViewImgCtrlBase*>(control);
        if (!t || !t->Content())
            return;
        // Hooked again at each paint: a control of an earlier round may hold
        // the hook of an earlier watch, which then does nothing.
        t->Content()->OnPaint = [watch = weak_from_this(), t](TComponent*, TCanvas& canvas, const TRectF& rect) {
            if (const auto w = watch.lock())
                w->contentPainted(*t, canvas, rect);
        };
    }
    void GuiPaintFailure(TComponent*, const std::exception&) override {}
    void GuiPaintCustomOk(TComponent*, const std::exception*) override {}

    // What the thumbnail's last paint showed of that picture.
    TShown Shows(TKVguiVarSizeListViewImgCtrlBase* t, const QString& name) const
    {
        const auto it = fShown.find(t);
        return it != fShown.end() && it->second.onScreen && it->second.name == name ? it->second.shown : sh_nothing;
    }
    // Its last paint fell, at least in part, on the screen; unknown until painted.
    bool OnScreen(TKVguiVarSizeListViewImgCtrlBase* t) const
    {
        const auto it = fShown.find(t);
        return it == fShown.end() || it->second.onScreen;
    }
    int Unreadable() const { return fUnreadable; }

private:
    void contentPainted(TKVguiVarSizeListViewImgCtrlBase& t, TCanvas& canvas, const TRectF& rect)
    {
        const auto e = t.ImgElement();
        TOrderImageBase* img = e ? e->Image() : nullptr;
        QPainter* p = canvas.Painter();
        auto* frame = p && p->paintEngine() ? dynamic_cast<QImage*>(p->paintEngine()->paintDevice()) : nullptr;
        TPaint& seen = fShown[&t];
        seen = TPaint{};
        if (!img || !frame) {
            ++fUnreadable;
            return;
        }
        // A cell cut by the list's box is looked at in the part it shows.
        const TRectF shown = p->hasClipping() ? rect.intersected(p->clipBoundingRect()) : rect;
        const QPoint at = p->deviceTransform().map(shown.center()).toPoint();
        seen.onScreen = !shown.isEmpty() && frame->rect().contains(at);
        seen.name = img->GetImageLabelWithExtension();
        const int variant = variantOf(seen.name);
        if (!seen.onScreen || variant < 0)
            return;
        const QRgb px = frame->pixel(at);
        seen.shown = near(px, pictureColourOf(variant))     ? sh_sharp
                     : near(px, thumbnailColourOf(variant)) ? sh_thumbnail
                                                            : sh_nothing;
    }

    struct TPaint
    {
        bool onScreen = true;
        QString name;
        TShown shown = sh_nothing;
    };
    std::map<TKVguiVarSizeListViewImgCtrlBase*, TPaint> fShown;
    int fUnreadable = 0;
};

// A screen's frame: the window shown, painted as the display paints it,
// only the parts asked to repaint since the last frame (a full-window paint
// per frame would take the main thread from the list and its queues). The
// list makes the controls of its thumbnails when they are first painted.
void paintFrame(TMainNavi& win)
{
    QWidget* top = win.Widget()->window();
    if (!top->isVisible())
        win.Show();
    QCoreApplication::sendPostedEvents(top, QEvent::UpdateRequest);
}

std::shared_ptr<TCtrlSelectImageCommon> selectionStep(TMainNavi& win)
{
    return std::dynamic_pointer_cast<TCtrlSelectImageCommon>(win.ActiveStep());
}

// Every thumbnail the list has placed on the screen, with what the frame
// shows of its picture.
struct TScreenState
{
    std::vector<TKVguiVarSizeListViewImgCtrlBase*> thumbs;
    int pictured = 0; // the thumbnail or the picture
    int sharp = 0;
    bool fed = false;  // and laid out
    bool full = false; // the placed pictures reach the screen's end, or the medium is wholly read
};
TScreenState screenState(TMainNavi& win, const TThumbPaintWatch& watch)
{
    TScreenState s;
    auto step = selectionStep(win);
    if (!step || !step->List())
        return s;
    s.fed = !step->List()->feedInProgress() && !step->List()->CalcRunning();
    // The list is fed while the medium is still read: a pause of the feed
    // that caught up with the browse is no end of it.
    s.full = !step->List()->ScreenShort()
             || (s.fed && !TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&win)->ImagesLoading());
    for (auto* t : thumbControls(step->List()))
        if (watch.OnScreen(t))
            s.thumbs.push_back(t);
    for (auto* t : s.thumbs) {
        const auto e = t->ImgElement();
        TOrderImageBase* img = e ? e->Image() : nullptr;
        const auto shown = img ? watch.Shows(t, img->GetImageLabelWithExtension()) : TThumbPaintWatch::sh_nothing;
        s.pictured += shown != TThumbPaintWatch::sh_nothing ? 1 : 0;
        s.sharp += shown == TThumbPaintWatch::sh_sharp ? 1 : 0;
    }
    return s;
}

// The selection step open on no medium yet, as a customer waits at it: its
// device watch is on. False when it never got ready.
bool stepOpenWithoutMedium(TWorld& w)
{
    TMainNavi& win = *w.harness.Window();
    win.setWorkflowType(TWorkflowCard);
    TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&win)->SetphotoSourceChoice(psc_usb);
    win.goWorkflowStep(wsSelectImageCommon, false, false);
    return w.harness.PumpUntil([&] { return selectionStep(win) && win.IsGuiReady(); });
}

// When, counted from the stick seen by the window's device watch, the list
// first held files of the medium, a frame first showed every visible cell
// with a picture and one first showed them all sharp (negative: never).
struct TFirstScreenTimes
{
    double firstFiles = -1;
    double pictured = -1;
    double sharp = -1;
    TFirstScreen shown;
};

// The watch's period (the wait for its next look at the mount table) is left
// out. The window runs its own loop meanwhile, as on the station, a frame
// painted every 16 ms, the list looked at every millisecond for its first
// files.
TFirstScreenTimes showFirstScreen(TWorld& w, const QString& stick)
{
    TMainNavi& win = *w.harness.Window();
    TFirstScreenTimes times;
    w.harness.MountTable().insert(stick, QStringLiteral("CAMERA"), QStringLiteral("CAM-%1").arg(w.medium.sticks));
    QElapsedTimer clock;
    clock.start();
    win.TimerDeviceWatchTimer();

    QEventLoop loop;
    QTimer frame;
    QTimer listing;
    QTimer giveUp;
    TScreenState state;
    const auto watch = std::make_shared<TThumbPaintWatch>();
    SetGuiPaintFeedBack(watch);
    const auto seconds = [&] { return double(clock.nsecsElapsed()) / 1e9; };
    QObject::connect(&listing, &QTimer::timeout, [&] {
        auto step = selectionStep(win);
        const auto root = step && step->List() ? step->List()->RootFolder() : nullptr;
        if (root && root->Count() > 0) {
            times.firstFiles = seconds();
            listing.stop();
        }
    });
    // The frame whose paint shows them is what is seen.
    QObject::connect(&frame, &QTimer::timeout, [&] {
        paintFrame(win);
        state = screenState(win, *watch);
        const int cells = int(state.thumbs.size());
        if (cells == 0 || !state.full || times.firstFiles < 0)
            return;
        if (times.pictured < 0 && state.pictured == cells)
            times.pictured = seconds();
        if (state.sharp == cells) {
            times.sharp = seconds();
            if (times.pictured < 0)
                times.pictured = times.sharp;
            loop.quit();
        }
    });
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    listing.start(1);
    frame.start(16);
    giveUp.setSingleShot(true);
    giveUp.start(60000);
    loop.exec();
    SetGuiPaintFeedBack(nullptr);
    if (watch->Unreadable() > 0)
        std::fprintf(stderr, "%d thumbnail paints could not be read from the frame\n", watch->Unreadable());
    if (times.sharp < 0) {
        std::fprintf(stderr, "showing %s: %s, %zu thumbnails, %d with a picture, %d sharp\n",
                     qPrintable(win.TabControlMain().ActiveTab() ? win.TabControlMain().ActiveTab()->Name() : QString()),
                     state.full ? "full" : state.fed ? "fed" : "feeding", state.thumbs.size(), state.pictured,
                     state.sharp);
        return times;
    }
    for (auto* t : state.thumbs)
        if (const auto e = t->ImgElement(); e && e->Image()) {
            times.shown.names << e->Image()->GetImageLabelWithExtension();
            if (t->Content())
                times.shown.cell = QSize(int(std::round(t->Content()->Width())), int(std::round(t->Content()->Height())));
        }
    return times;
}

// One insertion of a stick of `count` pictures, timed by hand from the
// listing's first files to the end asked.
void firstScreen(benchmark::State& state, int count, bool sharp)
{
    TWorld& w = *gWorld;
    for (auto _ : state) {
        w.harness.Render(kHome);
        const QString stick = w.medium.freshStick(count);
        if (!stepOpenWithoutMedium(w)) {
            state.SkipWithError("the selection step did not open");
            break;
        }
        w.medium.dropCachedPictures();
        const TFirstScreenTimes t = showFirstScreen(w, stick);
        if (t.sharp < 0) {
            state.SkipWithError("the first screen never filled");
            break;
        }
        state.SetIterationTime((sharp ? t.sharp : t.pictured) - t.firstFiles);
        QDir(stick).removeRecursively();
    }
}

void BM_FirstScreenPictured2000(benchmark::State& state) { firstScreen(state, kSmallMedium, false); }
void BM_FirstScreenPictured12000(benchmark::State& state) { firstScreen(state, kLargeMedium, false); }
void BM_FirstScreenSharp2000(benchmark::State& state) { firstScreen(state, kSmallMedium, true); }
void BM_FirstScreenSharp12000(benchmark::State& state) { firstScreen(state, kLargeMedium, true); }

std::vector<std::string> firstScreenPaths()
{
    std::vector<std::string> paths;
    for (const QString& n : gWorld->firstScreen.names)
        paths.push_back(QFile::encodeName(gWorld->medium.folder + QLatin1Char('/') + n).toStdString());
    return paths;
}

// The least a cell with a picture needs: its Exif thumbnail read and decoded.
void BM_Yardstick_Exiv2QtFirstScreenThumbs(benchmark::State& state)
{
    const std::vector<std::string> paths = firstScreenPaths();
    for (auto _ : state) {
        state.PauseTiming();
        gWorld->medium.dropCachedPictures();
        state.ResumeTiming();
        long pixels = 0;
        for (const std::string& p : paths) {
            auto image = Exiv2::ImageFactory::open(p);
            image->readMetadata();
            Exiv2::ExifThumbC thumb(image->exifData());
            const Exiv2::DataBuf buf = thumb.copy();
            QImage decoded;
            decoded.loadFromData(buf.pData_, int(buf.size_), "JPG");
            pixels += long(decoded.width()) * decoded.height();
        }
        if (pixels == 0)
            state.SkipWithError("no thumbnail read");
        benchmark::DoNotOptimize(pixels);
    }
}

// The least a sharp cell needs: the picture read and decoded by
// libjpeg-turbo at the smallest DCT scale that covers the cell, the cells
// shared among as many threads as the station decodes with.
void BM_Yardstick_ParallelDctFirstScreen(benchmark::State& state)
{
    const std::vector<std::string> paths = firstScreenPaths();
    const QSize cell = gWorld->firstScreen.cell;
    const int threads = TWorkflowDataSource::DecodingThreads();
    std::atomic<bool> failed{false};
    const auto decode = [&](const std::string& path) {
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly)) {
            failed = true;
            return;
        }
        const QByteArray data = f.readAll();
        tjhandle h = tjInitDecompress();
        int w = 0, hgt = 0, sub = 0, cs = 0;
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
        if (tjDecompressHeader3(h, bytes, static_cast<unsigned long>(data.size()), &w, &hgt, &sub, &cs) != 0) {
            failed = true;
            tjDestroy(h);
            return;
        }
        int n = 0;
        const tjscalingfactor* factors = tjGetScalingFactors(&n);
        tjscalingfactor best{1, 1};
        for (int i = 0; i < n; ++i) {
            const tjscalingfactor f2 = factors[i];
            if (TJSCALED(w, f2) >= cell.width() && TJSCALED(hgt, f2) >= cell.height()
                && f2.num * best.denom < best.num * f2.denom)
                best = f2;
        }
        const int sw = TJSCALED(w, best), sh = TJSCALED(hgt, best);
        std::vector<unsigned char> out(size_t(sw) * size_t(sh) * 4);
        if (tjDecompress2(h, bytes, static_cast<unsigned long>(data.size()), out.data(), sw, sw * 4, sh, TJPF_BGRA, 0)
            != 0)
            failed = true;
        tjDestroy(h);
        benchmark::DoNotOptimize(out.data());
    };
    for (auto _ : state) {
        state.PauseTiming();
        gWorld->medium.dropCachedPictures();
        state.ResumeTiming();
        std::atomic<size_t> next{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                for (size_t i = next++; i < paths.size(); i = next++)
                    decode(paths[i]);
            });
        for (auto& t : pool)
            t.join();
    }
    if (failed)
        state.SkipWithError("a picture did not decode");
}

const bool kRegistered = [] {
    const auto measure = [](const char* name, void (*fn)(benchmark::State&)) {
        return TBenchSide{name, fn, 1, benchmark::kMillisecond, 3, true};
    };
    const TBenchSide thumbs{"BM_Yardstick_Exiv2QtFirstScreenThumbs", BM_Yardstick_Exiv2QtFirstScreenThumbs, 1,
                            benchmark::kMillisecond};
    const TBenchSide decode{"BM_Yardstick_ParallelDctFirstScreen", BM_Yardstick_ParallelDctFirstScreen, 1,
                            benchmark::kMillisecond};
    BenchCompare(measure("BM_FirstScreenPictured2000", BM_FirstScreenPictured2000), thumbs);
    BenchCompare(measure("BM_FirstScreenPictured12000", BM_FirstScreenPictured12000), thumbs);
    BenchCompare(measure("BM_FirstScreenSharp2000", BM_FirstScreenSharp2000), decode);
    BenchCompare(measure("BM_FirstScreenSharp12000", BM_FirstScreenSharp12000), decode);
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TBenchPairs::Instance().Initialize(argc, argv);
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    RegisterStationScenes();
    TFirstScreenTimes first;
    try {
        gWorld = new TWorld;
        gWorld->harness.Render(kHome);
        // The pictures of the first screen, taken once, for the yardsticks.
        if (stepOpenWithoutMedium(*gWorld))
            first = showFirstScreen(*gWorld, gWorld->medium.freshStick(kSmallMedium));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the station did not start: %s\n", e.what());
        return finish(1);
    }
    gWorld->firstScreen = first.shown;
    if (first.sharp < 0 || first.shown.names.isEmpty()) {
        std::fprintf(stderr, "the first screen of the stick never filled\n");
        return finish(1);
    }
    std::printf("first screen: %lld cells of %dx%d, %d decoding threads, first files after %.1f ms, all with a "
                "picture %.1f ms later, all sharp %.1f ms later:",
                static_cast<long long>(first.shown.names.size()), first.shown.cell.width(), first.shown.cell.height(),
                TWorkflowDataSource::DecodingThreads(), first.firstFiles * 1e3, (first.pictured - first.firstFiles) * 1e3,
                (first.sharp - first.firstFiles) * 1e3);
    for (const QString& n : first.shown.names)
        std::printf(" %s", qPrintable(n));
    std::printf("\n");
    TBenchPairs::Instance().RunAll();
    benchmark::Shutdown();
    return finish(0);
}
