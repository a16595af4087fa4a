#pragma once

// Doubles of the page tests and benchmark: test patterns, the main window as
// pages see it, pages and frames made to measure, and drawing through the
// real bitmap cache.

#include "foundation/tools/image_tools.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "order/images/order_image.h"
#include "platform/graphics/bitmap.h"
#include "foundation/tasks/main_thread.h"
#include "order/testsupport/order_test_main_frame.h"
#include "order/testsupport/stub_picture.h"

#include <QImage>
#include <QPainter>
#include <atomic>
#include <cmath>
#include <memory>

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

// The main window as pages see it: placeholder pictures in colours of their
// own (the drop zone grey, the not-found picture magenta) and the scrap
// look-up.
class TPageMainFrame : public TOrderTestMainFrame
{
public:
    TPageMainFrame()
    {
        // Made on the test's thread, which plays the main thread.
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        NotFound().SetImage(MakeTestPattern(40, 40, QColor(255, 0, 255), QColor(0, 0, 0)));
        NotFound().scaling = Qt::SmoothTransformation;
        dropExample = &fDropExample;
    }

    TStubPicture* DropExample() { return &fDropExample; }

    // The scrap look-up: the picture set by the test, and whether it is handed over.
    TOrderImageBase* ScrapImageLoad(const QString& name, bool& imageToFree) override
    {
        scrapAsked = name;
        imageToFree = scrapToFree;
        return scrapImage;
    }

    TOrderImageBase* scrapImage = nullptr;
    bool scrapToFree = false;
    QString scrapAsked;

private:
    TStubPicture fDropExample{QStringLiteral("dropzone.png"),
                              MakeTestPattern(40, 40, QColor(200, 200, 200), QColor(150, 150, 150))};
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
