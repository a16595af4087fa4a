// The first screen of a medium: a stick holding a folder of 2,000 camera
// JPEGs goes in, the real window (over labsim) browses it, feeds the
// selection step's list, loads the thumbnails through its bitmap queue and
// paints them; against exiv2 reading just the Exif thumbnails of the
// pictures that first screen shows.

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
#include <QWidget>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <exiv2/exiv2.hpp>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kPictures = 2000;
constexpr int kTemplates = 4;
const QString kHome = QStringLiteral("TabItem_1000homeProducts.kiosk");

QColor templateColour(int variant)
{
    return QColor::fromHsv(variant * 360 / kTemplates, 160, 200);
}

// A camera's picture: a 2048x1536 frame with its 160x120 Exif thumbnail and
// its dates. Written from a few templates whose date bytes are changed, so
// making the medium takes seconds, not minutes.
QByteArray cameraTemplate(const QString& dir, int variant, const QDateTime& taken)
{
    const QColor colour = templateColour(variant);
    PictureFixtures::TExifFields exif;
    exif.original = exif.digitized = exif.main = taken;
    exif.thumbnail = PictureFixtures::Plain(160, 120, colour);
    const QString path = dir + QStringLiteral("/template%1.jpg").arg(variant);
    PictureFixtures::JpegWithExif(path, PictureFixtures::Plain(2048, 1536, colour), exif);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QByteArray bytes = f.readAll();
    f.close();
    QFile::remove(path);
    return bytes;
}

struct TMedium
{
    TMedium()
    {
        const QString dcim = tmp.path() + QStringLiteral("/DCIM/100CAMERA");
        QDir().mkpath(dcim);
        const QDateTime first(QDate(2026, 6, 1), QTime(9, 0), Qt::UTC);
        const QByteArray firstDate = first.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1();
        std::vector<QByteArray> templates;
        for (int v = 0; v < kTemplates; ++v)
            templates.push_back(cameraTemplate(tmp.path(), v, first));
        // Ten days of 200 pictures, a minute apart.
        for (int i = 0; i < kPictures; ++i) {
            QByteArray bytes = templates[size_t(i % kTemplates)];
            const QByteArray date =
                first.addDays(i / 200).addSecs(60 * (i % 200)).toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1();
            bytes.replace(firstDate, date);
            const QString name = QStringLiteral("IMG_%1.JPG").arg(i + 1, 4, 10, QChar('0'));
            QFile f(dcim + QLatin1Char('/') + name);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            names << name;
        }
        folder = dcim;
    }

    // A stick never seen before holding the same files (hard links: the
    // same bytes in the page cache as the yardstick reads).
    QString freshStick()
    {
        const QString stick = tmp.path() + QStringLiteral("/stick%1").arg(++sticks);
        const QString dcim = stick + QStringLiteral("/DCIM/100CAMERA");
        QDir().mkpath(dcim);
        for (const QString& n : names)
            if (::link(QFile::encodeName(folder + QLatin1Char('/') + n).constData(),
                       QFile::encodeName(dcim + QLatin1Char('/') + n).constData())
                != 0)
                QFile::copy(folder + QLatin1Char('/') + n, dcim + QLatin1Char('/') + n);
        return stick;
    }

    QTemporaryDir tmp;
    QString folder;
    QStringList names;
    int sticks = 0;
};

// The medium outlives the window: the window's workers may still be reading it.
struct TWorld
{
    TMedium medium;
    TScreenHarness harness;
    QStringList firstScreen; // file names the first screen shows, top to bottom
    QString lastStick;
};

TWorld* gWorld = nullptr;

// The window and its workers stop before the application goes, and the
// medium's folder (100 MB) is removed, whatever the outcome.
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

// The colour a picture of the medium shows: IMG_0001 is made from the first
// template, IMG_0002 from the second, and so on.
QColor pictureColour(const QString& name)
{
    bool ok = false;
    const int n = name.mid(4, 4).toInt(&ok);
    return ok && n > 0 ? templateColour((n - 1) % kTemplates) : QColor();
}

bool near(QRgb a, const QColor& b)
{
    constexpr int kTolerance = 24; // JPEG and the scaler's rounding
    return std::abs(qRed(a) - b.red()) <= kTolerance && std::abs(qGreen(a) - b.green()) <= kTolerance
           && std::abs(qBlue(a) - b.blue()) <= kTolerance;
}

// What the display shows of each thumbnail, read from the frame as its
// content part is painted: the centre of the cell has the picture's colour
// only when the picture was drawn (a thumbnail still loading draws an
// outline there). The controls are made by the list's paint, so each is
// hooked when it is first painted, before its content part paints.
class TThumbPaintWatch : public IGuiPaintFeedBack, public std::enable_shared_from_this<TThumbPaintWatch>
{
public:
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

    // The thumbnail's last paint showed this picture.
    bool Shows(TKVguiVarSizeListViewImgCtrlBase* t, const QString& name) const
    {
        const auto it = fShown.find(t);
        return it != fShown.end() && it->second.onScreen && it->second.shown == name;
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
        const QString name = img->GetImageLabelWithExtension();
        if (seen.onScreen && near(frame->pixel(at), pictureColour(name)))
            seen.shown = name;
    }

    struct TPaint
    {
        bool onScreen = true;
        QString shown; // the picture drawn, empty for its outline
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

// Every thumbnail the list has placed on the screen, with its picture shown
// by the frame.
struct TScreenState
{
    std::vector<TKVguiVarSizeListViewImgCtrlBase*> thumbs;
    int loaded = 0;
    bool fed = false; // and laid out
    bool full = false; // the placed pictures reach the screen's end, or the medium is wholly read
};
TScreenState screenState(TMainNavi& win, const TThumbPaintWatch& watch)
{
    TScreenState s;
    auto step = std::dynamic_pointer_cast<TCtrlSelectImageCommon>(win.ActiveStep());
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
        s.loaded += img && watch.Shows(t, img->GetImageLabelWithExtension()) ? 1 : 0;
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
    return w.harness.PumpUntil([&] {
        return std::dynamic_pointer_cast<TCtrlSelectImageCommon>(win.ActiveStep()) && win.IsGuiReady();
    });
}

// From the stick seen by the window's device watch to the first painted
// frame of the list fed, laid out and its screen's thumbnails loaded. The
// watch's period (the wait for its next look at the mount table) is left
// out. The window runs its own loop meanwhile, as on the station, a frame
// painted every 16 ms. The names shown; empty when the screen never filled.
QStringList showFirstScreen(TWorld& w, const QString& stick)
{
    TMainNavi& win = *w.harness.Window();
    w.harness.MountTable().insert(stick, QStringLiteral("CAMERA"), QStringLiteral("CAM-%1").arg(w.medium.sticks));
    win.TimerDeviceWatchTimer();

    QEventLoop loop;
    QTimer frame;
    QTimer giveUp;
    bool shown = false;
    TScreenState state;
    const auto watch = std::make_shared<TThumbPaintWatch>();
    SetGuiPaintFeedBack(watch);
    // The frame that shows them all ends the wait: its paint is what is seen.
    QObject::connect(&frame, &QTimer::timeout, [&] {
        paintFrame(win);
        state = screenState(win, *watch);
        const bool complete = !state.thumbs.empty() && state.loaded == qsizetype(state.thumbs.size());
        if (complete && state.full) {
            shown = true;
            loop.quit();
        }
    });
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    frame.start(16);
    giveUp.setSingleShot(true);
    giveUp.start(60000);
    loop.exec();
    SetGuiPaintFeedBack(nullptr);
    if (watch->Unreadable() > 0)
        std::fprintf(stderr, "%d thumbnail paints could not be read from the frame\n", watch->Unreadable());
    if (!shown) {
        std::fprintf(stderr, "showing %s: %s, %zu thumbnails, %d loaded\n",
                     qPrintable(win.TabControlMain().ActiveTab() ? win.TabControlMain().ActiveTab()->Name() : QString()),
                     state.full ? "full" : state.fed ? "fed" : "feeding", state.thumbs.size(), state.loaded);
        for (auto* t : state.thumbs)
            if (const auto e = t->ImgElement(); e && e->Image())
                std::fprintf(stderr, " %s", qPrintable(e->Image()->GetImageLabelWithExtension()));
        std::fprintf(stderr, "\n");
        return {};
    }
    QStringList names;
    for (auto* t : state.thumbs)
        if (const auto e = t->ImgElement(); e && e->Image())
            names << e->Image()->GetImageLabelWithExtension();
    return names;
}

void BM_FirstScreenOfAStick2000(benchmark::State& state)
{
    TWorld& w = *gWorld;
    for (auto _ : state) {
        state.PauseTiming();
        w.harness.Render(kHome);
        const QString stick = w.medium.freshStick();
        if (!stepOpenWithoutMedium(w)) {
            state.SkipWithError("the selection step did not open");
            break;
        }
        state.ResumeTiming();
        const QStringList shown = showFirstScreen(w, stick);
        if (shown.isEmpty()) {
            state.SkipWithError("the first screen never filled");
            break;
        }
        state.PauseTiming();
        QDir(stick).removeRecursively();
        state.ResumeTiming();
    }
}

void BM_Yardstick_Exiv2FirstScreenThumbs(benchmark::State& state)
{
    TWorld& w = *gWorld;
    std::vector<std::string> paths;
    for (const QString& n : w.firstScreen)
        paths.push_back(QFile::encodeName(w.medium.folder + QLatin1Char('/') + n).toStdString());
    for (auto _ : state) {
        long bytes = 0;
        for (const std::string& p : paths) {
            auto image = Exiv2::ImageFactory::open(p);
            image->readMetadata();
            Exiv2::ExifThumbC thumb(image->exifData());
            const Exiv2::DataBuf buf = thumb.copy();
            bytes += long(buf.size_);
        }
        if (bytes == 0)
            state.SkipWithError("no thumbnail read");
        benchmark::DoNotOptimize(bytes);
    }
}

const bool kRegistered = [] {
    BenchCompare({"BM_FirstScreenOfAStick2000", BM_FirstScreenOfAStick2000, 1, benchmark::kMillisecond, 3},
                 {"BM_Yardstick_Exiv2FirstScreenThumbs", BM_Yardstick_Exiv2FirstScreenThumbs, 1,
                  benchmark::kMillisecond});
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
    try {
        gWorld = new TWorld;
        gWorld->harness.Render(kHome);
        // The pictures of the first screen, taken once, for the yardstick.
        if (stepOpenWithoutMedium(*gWorld))
            gWorld->firstScreen = showFirstScreen(*gWorld, gWorld->medium.freshStick());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the station did not start: %s\n", e.what());
        return finish(1);
    }
    if (gWorld->firstScreen.isEmpty()) {
        std::fprintf(stderr, "the first screen of the stick never filled\n");
        return finish(1);
    }
    std::printf("first screen: %lld thumbnails:", static_cast<long long>(gWorld->firstScreen.size()));
    for (const QString& n : gWorld->firstScreen)
        std::printf(" %s", qPrintable(n));
    std::printf("\n");
    TBenchPairs::Instance().RunAll();
    benchmark::Shutdown();
    return finish(0);
}
