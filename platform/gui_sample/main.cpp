// A sample window of the GUI layer: the form comes from a resource file, a
// screen binds its fields to the window's components by name, tiles are made
// in code and a picture is drawn on a bitmap off the main thread.
//
//   lc_gui_sample                      the window
//   lc_gui_sample --screenshot F.png   shows it, grabs the whole X screen, quits
//   lc_gui_sample --render F.png       renders the form offscreen, quits
//   lc_gui_sample --lang fr            with a small French dictionary
//   lc_gui_sample --gallery            the styled controls instead of the sample,
//                                      then every style of the style book on the
//                                      pages after it (Next and Previous in the top bar)
//   --gallery-page N                   the gallery opened on page N
//   --verify (with --screenshot)       fails unless the screen shows what the
//                                      offscreen render of the form holds
//   --window-check                     on a real X server: brings the window to
//                                      the front, full screen and back, then a
//                                      borderless 600 x 110 strip; fails unless
//                                      each shows and the application became active

#include "foundation/texts/translate_hook.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/application.h"
#include "platform/gui/application_events.h"
#include "platform/gui/field_binder.h"
#include "platform/gui/form.h"
#include "platform/gui/form_loader.h"
#include "platform/gui/image.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/style_book.h"
#include "platform/gui/styled/style_gallery.h"
#include "platform/gui/styled/styled_control.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/text.h"
#include "platform/gui/translation.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>
#include <cstdio>
#include <future>
#include <memory>

namespace {

// What a step of the station does with the window: its fields are the
// window's components of the same names.
struct TSampleStep
{
    TText* TextStepTitle = nullptr;
    TRectangle* ButtonNext = nullptr;
    TLayout* LayoutTiles = nullptr;

    void BindFields(TFieldBinder& b)
    {
        LC_BIND(b, TextStepTitle);
        LC_BIND(b, ButtonNext);
        LC_BIND(b, LayoutTiles);
    }
};

// A product picture drawn on a worker, as the order model renders pictures.
TBitmap drawProductPicture(TAlphaColor color)
{
    TBitmap bmp(200, 140);
    TCanvas& c = bmp.Canvas();
    TCanvasScene scene(c);
    c.Clear(0xFFFFFFFF);
    c.Fill().Kind = TBrushKind::Gradient;
    c.Fill().Gradient.Points = {{color, 0}, {0xFFFFFFFF, 1}};
    c.FillRect(TRectF(0, 0, 200, 140), 0, 0, AllCorners, 1);
    c.Fill().Kind = TBrushKind::Solid;
    c.Fill().Color = 0xFFFFFFFF;
    c.FillEllipse(TRectF(140, 14, 40, 40), 0.9f);
    c.Fill().Color = 0xFF37474F;
    TPathData hills;
    hills.moveTo(0, 140);
    hills.lineTo(60, 70);
    hills.lineTo(110, 120);
    hills.lineTo(150, 90);
    hills.lineTo(200, 140);
    hills.closeSubpath();
    c.FillPath(hills, 0.8f);
    return bmp;
}

void addTile(TForm& form, TLayout* tiles, int index, const QString& caption, TAlphaColor color,
             const TBitmap& picture)
{
    auto* tile = new TRectangle(&form);
    tile->SetAlign(TAlignLayout::Left);
    tile->SetPosition(TPointF(index * 300.0, 0));
    tile->SetWidth(220);
    tile->SetMargins({.Right = 16, .Bottom = 40});
    tile->SetXRadius(14);
    tile->SetYRadius(14);
    tile->SetFillColor(0xFFFFFFFF);
    tile->SetStrokeColor(0xFFCFD8DC);
    tile->SetPadding({10, 10, 10, 10});
    tile->SetCursor(TCursor::HandPoint);
    tile->SetParent(tiles);

    auto* image = new TImage(&form);
    image->SetAlign(TAlignLayout::Top);
    image->SetHeight(150);
    image->SetBitmap(picture);
    image->SetParent(tile);

    auto* label = new TText(&form);
    label->SetAlign(TAlignLayout::Client);
    label->SetText(caption);
    label->SetFontFamily(QStringLiteral("DejaVu Sans"));
    label->SetFontSize(18);
    label->SetColor(0xFF263238);
    label->SetParent(tile);

    if (index == 0) {
        auto* sticker = new TRectangle(&form);
        sticker->SetBounds(130, 14, 110, 28);
        sticker->SetRotationAngle(20);
        sticker->SetFillColor(color);
        sticker->SetStrokeKind(TBrushKind::None);
        sticker->SetXRadius(6);
        sticker->SetYRadius(6);
        sticker->SetHitTest(false);
        sticker->SetParent(tile);
        auto* text = new TText(&form);
        text->SetAlign(TAlignLayout::Client);
        text->SetText(QStringLiteral("New"));
        text->SetFontFamily(QStringLiteral("DejaVu Sans"));
        text->SetFontSize(14);
        text->SetFontStyle(TFontStyle::Bold);
        text->SetColor(0xFFFFFFFF);
        text->SetParent(sticker);
    }
}

TTranslateProc frenchProc()
{
    static const QHash<QString, QString> table = {
        {"Choose your prints", "Choisissez vos tirages"}, {"Prints", "Tirages"},
        {"Photo books", "Livres photo"},                  {"Calendars", "Calendriers"},
        {"Next Step", "Étape suivante"},                  {"Go Back", "Retour"},
    };
    return [](const QString& t) { return table.value(t, t); };
}

// The sample step: a form file, fields bound by name, tiles made in code.
void buildSample(TForm& form)
{
    LoadFormFromFile(form, QStringLiteral(":/sample/sample_form.json"));
    TSampleStep step;
    TFieldBinder binder(QStringLiteral("TSampleStep"), [&](const QString& n) { return form.FieldByName(n); });
    step.BindFields(binder);

    // The pictures are drawn on worker threads while the tiles are made.
    auto prints = std::async(std::launch::async, [] { return drawProductPicture(0xFF42A5F5); });
    auto books = std::async(std::launch::async, [] { return drawProductPicture(0xFF66BB6A); });
    auto calendars = std::async(std::launch::async, [] { return drawProductPicture(0xFFFFA726); });
    step.LayoutTiles->BeginUpdate();
    addTile(form, step.LayoutTiles, 0, QStringLiteral("Prints"), 0xFFE53935, prints.get());
    addTile(form, step.LayoutTiles, 1, QStringLiteral("Photo books"), 0xFFE53935, books.get());
    addTile(form, step.LayoutTiles, 2, QStringLiteral("Calendars"), 0xFFE53935, calendars.get());
    step.LayoutTiles->EndUpdate();
    RetranslateTree(&form);

    step.ButtonNext->OnClick = [title = step.TextStepTitle](TComponent*) {
        title->SetText(QStringLiteral("Next Step"));
    };
}

// Every styled control of the built-in style book, in a few of its states,
// then every style of the book on the following pages (Next and Previous in
// the top bar, or --gallery-page N to open on one).
void buildGallery(TForm& form, int firstPage)
{
    LoadFormFromFile(form, QStringLiteral(":/sample/gallery_form.json"));
    auto* pages = new TTabControl(&form);
    pages->SetAlign(TAlignLayout::Client);
    pages->SetParent(&form);
    auto* controls = new TTabItem(&form);
    controls->SetParent(pages);
    for (TControl* c : form.Controls())
        if (c != pages && c->Name() != QLatin1String("TopBar"))
            c->SetParent(controls);
    const TStyleBook& book = TStyleBook::Default();
    for (int i = 0; i < TStyleGallery::PageCount(book); ++i) {
        auto* page = new TTabItem(&form);
        page->SetParent(pages);
        TControl* sheet = TStyleGallery::BuildPage(&form, page, book, i);
        sheet->SetPosition(TPointF((form.ClientWidth() - TStyleGallery::PageWidth) / 2, 8));
    }
    auto* title = dynamic_cast<TText*>(form.FindComponent(QStringLiteral("TextTitle")));
    auto showTitle = [pages, title] {
        if (title)
            title->SetText(pages->TabIndex() == 0 ? QStringLiteral("Styled controls")
                                                  : QStringLiteral("Styles, page %1 of %2")
                                                        .arg(pages->TabIndex())
                                                        .arg(pages->TabCount() - 1));
    };
    auto* bar = dynamic_cast<TControl*>(form.FindComponent(QStringLiteral("TopBar")));
    for (const bool next : {true, false}) {
        auto* b = new TButton(&form);
        b->SetAlign(TAlignLayout::Right);
        b->SetWidth(140);
        b->SetMargins({.Left = 8, .Top = 10, .Right = 12, .Bottom = 10});
        b->SetStyleLookup(QStringLiteral("btnfloatinglow"));
        b->SetText(next ? QStringLiteral("Next") : QStringLiteral("Previous"));
        b->OnClick = [pages, next, showTitle](TComponent*) {
            const int n = pages->TabCount();
            pages->SetTabIndex(((pages->TabIndex() + (next ? 1 : -1)) % n + n) % n);
            showTitle();
        };
        if (bar)
            b->SetParent(bar);
    }
    pages->SetTabIndex(std::clamp(firstPage, 0, pages->TabCount() - 1));
    showTitle();
    ApplyPendingStyles(&form);
}

// One step of the window check: what to do, then what the screen must show.
struct TWindowStep
{
    const char* Name;
    std::function<void()> Act;
    std::function<bool()> Shown;
};

// Runs the steps one after the other, each given up to five seconds to show.
int runWindowCheck(TForm& form, TApplication& app)
{
    auto events = std::make_shared<std::vector<TApplicationEvent>>();
    if (TApplicationEventService* service = TApplicationEventService::Get())
        service->SetApplicationEventHandler([events](TApplicationEvent e, TComponent*) {
            events->push_back(e);
            return true;
        });
    QWidget* w = form.Widget();
    const QRect normal(40, 30, 640, 480);
    auto screenRect = [w] { return w->screen() ? w->screen()->geometry() : QRect(); };
    auto steps = std::make_shared<std::vector<TWindowStep>>(std::vector<TWindowStep>{
        {"shown", [&] { w->setGeometry(normal); form.Show(); }, [=] { return w->isVisible() && w->geometry() == normal; }},
        {"brought to front and active", [&] { form.BringToFront(); },
         [=] { return std::count(events->begin(), events->end(), TApplicationEvent::BecameActive) > 0; }},
        {"full screen", [&] { form.SetFullScreen(true); },
         [=, &form] {
             return form.FullScreen() && w->windowState().testFlag(Qt::WindowFullScreen) && w->geometry() == screenRect();
         }},
        {"back from full screen", [&] { form.SetFullScreen(false); },
         [=, &form] { return !form.FullScreen() && w->geometry() == normal; }},
        {"borderless 600 x 110", [&] {
             form.SetBorderStyle(TFmxFormBorderStyle::None);
             form.SetClientSize(600, 110);
         },
         [=, &form] {
             return w->isVisible() && w->windowFlags().testFlag(Qt::FramelessWindowHint) && w->size() == QSize(600, 110)
                    && form.ClientWidth() == 600 && form.ClientHeight() == 110;
         }},
    });
    auto index = std::make_shared<size_t>(0);
    auto tries = std::make_shared<int>(-1);
    auto status = std::make_shared<int>(0);
    auto* timer = new QTimer(w);
    QObject::connect(timer, &QTimer::timeout, [=, &app] {
        TWindowStep& step = (*steps)[*index];
        if (*tries < 0) {
            step.Act();
            *tries = 0;
            return;
        }
        const bool shown = step.Shown();
        if (!shown && ++*tries < 100)
            return;
        std::printf("lc_gui_sample: %s: %s\n", step.Name, shown ? "ok" : "FAILED");
        if (!shown)
            *status = 5;
        *tries = -1;
        if (++*index == steps->size() || !shown) {
            timer->stop();
            app.Terminate();
        }
    });
    timer->start(50);
    app.Run();
    return *status;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    TApplication& app = Application();
    app.Initialize();
    const QStringList args = QCoreApplication::arguments();
    auto option = [&](const char* name) {
        const int i = int(args.indexOf(QString::fromLatin1(name)));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
    };
    if (option("--lang") == QLatin1String("fr"))
        SetTranslateProc(frenchProc());

    TForm form;
    try {
        if (args.contains(QStringLiteral("--gallery")))
            buildGallery(form, option("--gallery-page").toInt());
        else
            buildSample(form);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lc_gui_sample: %s\n", e.what());
        return 1;
    }

    const QString render = option("--render");
    if (!render.isEmpty())
        return RenderForm(form).save(render, "PNG") ? 0 : 2;

    app.SetMainForm(&form);
    if (args.contains(QStringLiteral("--window-check")))
        return runWindowCheck(form, app);
    form.Show();
    const QString screenshot = option("--screenshot");
    int status = 0;
    if (!screenshot.isEmpty()) {
        QDir().mkpath(QFileInfo(screenshot).absolutePath());
        // The X server maps and paints in its own time, slower on a loaded
        // machine: grab until the screen shows the form, or give up.
        auto timer = new QTimer(form.Widget());
        auto tries = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [&, timer, tries] {
            QScreen* screen = QGuiApplication::primaryScreen();
            const QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
            const bool verify = args.contains(QStringLiteral("--verify"));
            TImageDiff diff{};
            bool same = true;
            if (verify && !shot.isNull()) {
                const QPoint at = form.Widget()->mapToGlobal(QPoint(0, 0));
                const QImage shown = shot.toImage().copy(QRect(at, form.Widget()->size()));
                diff = CompareImages(shown, RenderForm(form), 48);
                same = diff.SameSize && diff.FractionOver() <= 0.01;
            }
            if (!same && ++*tries < 50)
                return;
            timer->stop();
            status = !shot.isNull() && shot.save(screenshot, "PNG") ? 0 : 3;
            std::printf("lc_gui_sample: %s %dx%d\n", qPrintable(screenshot), shot.width(), shot.height());
            if (verify) {
                std::printf("lc_gui_sample: %lld of %lld pixels differ from the offscreen render (max %d)\n",
                            diff.PixelsOverTolerance, diff.PixelCount, diff.MaxChannelDelta);
                if (status == 0 && !same)
                    status = 4;
            }
            app.Terminate();
        });
        timer->start(200);
    }
    const int code = app.Run();
    return screenshot.isEmpty() ? code : status;
}
