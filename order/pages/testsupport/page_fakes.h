#pragma once

// Doubles of the page tests and benchmark: a picture held in memory that
// scales itself as the cache asks, and a main window with a real bitmap
// cache, a print resolution and the built-in placeholder pictures.

#include "foundation/tools/image_tools.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "order/images/order_image.h"
#include "platform/graphics/bitmap.h"
#include "foundation/tasks/main_thread.h"
#include "testsupport/fake_main_frame.h"

#include <QImage>
#include <QPainter>
#include <atomic>
#include <cmath>
#include <memory>

// A source picture whose pixels are a QImage.
class TMemoryPicture final : public TOrderImageBase
{
public:
    explicit TMemoryPicture(QImage image, QString id = QStringLiteral("memory.png"), float dpi = 96)
        : fImage(std::move(image)), fId(std::move(id)), fDpi(dpi)
    {
    }

    QString GetImageID() const override { return fId; }
    QSizeF GetImageSize() const override { return QSizeF(fImage.size()); }
    QDateTime GetImageDate() const override { return {}; }
    std::optional<TSimplifiedExifData> GetExifData() const override { return std::nullopt; }
    bool hasExifDate() const override { return false; }
    float GetDpiX() const override { return fDpi; }
    float GetDpiY() const override { return fDpi; }
    void SortAndDesignInfoPreLoad() override {}
    void CopyToFile(const QString& path) override { fImage.save(path); }
    // The whole picture for 0 x 0, else the size the cache asked for.
    void LoadBitmap(TBitmapSurface& surface, qint32 w, qint32 h, TOrderBitmapMode mode) override
    {
        builds += 1;
        if (w == 0 || h == 0) {
            surface = TBitmapSurface(fImage);
            return;
        }
        const QSizeF size = ImageSizeForMax(w, h, mode);
        surface = TBitmapSurface(fImage.scaled(std::max(1, int(std::lround(size.width()))),
                                               std::max(1, int(std::lround(size.height()))), Qt::IgnoreAspectRatio,
                                               Qt::SmoothTransformation));
    }

    const QImage& Image() const { return fImage; }

    std::atomic<int> builds{0};

private:
    QImage fImage;
    QString fId;
    float fDpi;
};

// A picture of one colour with a darker cross, so crops and turns show.
inline QImage MakeTestPattern(int w, int h, QColor fill, QColor mark)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(fill);
    QPainter p(&img);
    p.setPen(QPen(mark, std::max(1, w / 20)));
    p.drawLine(0, 0, w, h);
    p.drawLine(w, 0, 0, h);
    p.fillRect(QRect(0, 0, w / 4, h / 4), mark);
    return img;
}

// The main window as pages see it. Everything not listed answers as the
// recording fake does.
class TPageMainFrame : public TFakeMainFrameBase
{
public:
    TPageMainFrame()
        : fCache(std::make_unique<TOrderBitmapCache>(this)),
          fDropExample(MakeTestPattern(40, 40, QColor(200, 200, 200), QColor(150, 150, 150)),
                       QStringLiteral("dropzone.png")),
          fNotFound(MakeTestPattern(40, 40, QColor(255, 0, 255), QColor(0, 0, 0)), QStringLiteral("notfound.png"))
    {
        // Made on the test's thread, which plays the main thread.
        TMainThread::SetMainThreadId(std::this_thread::get_id());
    }

    TOrderBitmapCache& Cache() { return *fCache; }
    TMemoryPicture* DropExample() { return &fDropExample; }
    TMemoryPicture* NotFound() { return &fNotFound; }

    std::shared_ptr<IOrderBitmap> BitmapCache(TImageSource* src, qint32 w, qint32 h, TOrderBitmapMode mode) override
    {
        return fCache->Access(src, w, h, mode);
    }
    bool Is2DrenderingReady() override { return renderingReady; }
    bool GetDebugMode() override { return debugMode; }
    TKZTdesign KZTdesign() override { return TKZTdesign(design); }
    QString AppMemoryUsageStr() override { return QStringLiteral("(ram: test)"); }
    // Millimetres at a fixed resolution.
    QSizeF BitmapSizeMmToPixel(qint32, const QSizeF& mm, qint32* pdpi, bool) override
    {
        if (pdpi)
            *pdpi = printDpi;
        return QSizeF(mm.width() / 25.4 * printDpi, mm.height() / 25.4 * printDpi);
    }
    TOrderImageBase* GetDropImgExample(float, float) override { return &fDropExample; }
    TOrderImageBase* GetImgNotFound() override { return &fNotFound; }
    TTemplateVandrelList* GetWebSvcTemplatesVandrel() override { return templates; }
    TOrderImageBase* GetBackgroundImg(TTemplateProduct*, TCustomizedPage*) override { return backgroundImg; }
    TOrderImageBase* GetCalImg(TTemplateProduct*, TCustomizedPage*) override { return calendarImg; }
    bool FilesToCrypt() override { return filesToCrypt; }
    TPrintOrder* GetOrder() override { return order; }
    // The scrap look-up: the picture set by the test, and whether it is handed over.
    TOrderImageBase* ScrapImageLoad(const QString& name, bool& imageToFree) override
    {
        scrapAsked = name;
        imageToFree = scrapToFree;
        return scrapImage;
    }
    TConfigInfo* Config() override { return config; }

    bool renderingReady = true;
    bool debugMode = false;
    bool filesToCrypt = false;
    int design = 1;
    qint32 printDpi = 100;
    TTemplateVandrelList* templates = nullptr;
    TOrderImageBase* backgroundImg = nullptr;
    TOrderImageBase* calendarImg = nullptr;
    TPrintOrder* order = nullptr;
    TConfigInfo* config = nullptr;
    TOrderImageBase* scrapImage = nullptr;
    bool scrapToFree = false;
    QString scrapAsked;

private:
    // Declared first: the pictures tell the cache when they go.
    std::unique_ptr<TOrderBitmapCache> fCache;
    TMemoryPicture fDropExample;
    TMemoryPicture fNotFound;
};

#include "foundation/tasks/main_thread.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/tasks/worker_queue.h"

#include <chrono>
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"

#include <QCoreApplication>
#include <vector>

// A page of a given paper size, for the base's behaviour.
class TTestPage : public TCustomizedPageBase
{
public:
    TTestPage(qint32 width, qint32 height) : fWidth(width), fHeight(height) {}
    bool XMLloadFinalize(TPrintOrder*, IMainFrame*) override { return true; }
    bool GetIsCustomizable() const override { return true; }
    qint32 GetPageNumForLab() const override { return PageNum(); }
    qint32 PageWidth() const override { return fWidth; }
    qint32 PageHeight() const override { return fHeight; }

private:
    qint32 fWidth;
    qint32 fHeight;
};

// A frame of that kind and place (millimetres) on top of the page's stack.
inline TCustomizedFrame* AddFrame(TCustomizedPageBase& page, TTypeFrame kind, TRectF mm, float angle = 0)
{
    auto f = std::make_unique<TCustomizedFrame>(&page);
    f->SetTypeFrame(kind);
    f->SetPositionX(float(mm.x()));
    f->SetPositionY(float(mm.y()));
    f->SetWidth(float(mm.width()));
    f->SetHeight(float(mm.height()));
    f->SetRotationAngle(angle);
    TCustomizedFrame* raw = f.get();
    page.FrameAdd(std::move(f));
    return raw;
}

// Records where each frame was drawn, as the page editor would see it.
class TDrawRecorder : public IOrderBitmapNotif, public ICustomizedFrameDraw
{
public:
    struct TDrawn {
        TCustomizedFrame* frame;
        TRectF dst;
        TMatrix canvasMatrix;
        bool forced;
    };
    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&) override { loaded += 1; }
    void DrawFrame(TCustomizedFrame* frame, IMainFrame*, TCanvas& canvas, const TRectF& dst, TThreadTaskQueueBase*,
                   bool bForceLoad) override
    {
        drawn.push_back({frame, dst, canvas.Matrix(), bForceLoad});
    }
    std::vector<TDrawn> drawn;
    int loaded = 0;
};

// Builds the cache's bitmap of src at that size on a worker queue, as the
// cache does, serving the worker's main-thread calls until it is done.
inline QImage RenderThroughCache(TPageMainFrame& main, TImageSource* src, qint32 w, qint32 h,
                                 TOrderBitmapMode mode = obm_sizeMax)
{
    auto queue = TThreadTaskQueue::Create(QCoreApplication::instance(), &main, QStringLiteral("test render"));
    std::shared_ptr<IOrderBitmap> bmp = main.BitmapCache(src, w, h, mode);
    bmp->IsBitmapLoaded(queue.get(), nullptr, false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!bmp->IsBitmapLoaded() && std::chrono::steady_clock::now() < deadline)
        TMainThread::WaitUntil([&] { return bmp->IsBitmapLoaded(); }, std::chrono::milliseconds(20));
    queue.reset();
    if (!bmp->IsBitmapLoaded())
        return {};
    return bmp->Bitmap()->Data().Image();
}

// Draws the page on a bitmap of that size on the main thread, as the page
// editor does: the bitmaps it lacks load on a worker queue, and the page is
// drawn again once they are in.
inline QImage DrawPage(TPageMainFrame& main, TCustomizedPageBase& page, int w, int h,
                       TPagePlacement placement = TPagePlacement::PageCenter, IOrderBitmapNotif* notif = nullptr)
{
    auto queue = TThreadTaskQueue::Create(QCoreApplication::instance(), &main, QStringLiteral("test draw"));
    TKZTbitmap bmp(w, h);
    for (int round = 0; round < 4; ++round) {
        if (notif)
            if (auto* rec = dynamic_cast<TDrawRecorder*>(notif))
                rec->drawn.clear();
        {
            TCanvas& c = bmp.Canvas();
            TCanvasScene scene(c);
            c.Clear(TAlphaColors::White);
            try {
                page.draw(&main, c, TRectF(0, 0, w, h), queue.get(), notif, placement, nullptr);
            } catch (const ETaskRetry&) {
                // drawn again below, once the queue has run
            }
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((queue->hasTasks() || queue->hasTaskInProgress()) && std::chrono::steady_clock::now() < deadline)
            TMainThread::WaitUntil([] { return false; }, std::chrono::milliseconds(2));
    }
    queue.reset();
    return bmp.Image();
}
