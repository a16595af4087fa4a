#include "order/images/image_use.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/worker_queue.h"
#include "foundation/tools/jfif_check.h"
#include "order/effects/image_effects.h"
#include "order/images/print_group.h"
#include "order/images/testsupport/picture_fixtures.h"
#include "order/products/print_product.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>

// Evaluates its argument once, so a call with side effects is run a single time. The do/while
// makes the macro one statement, usable after an if without braces. The failure's text is only
// built when the expectation fails.
#define EXPECT_NO_FAILURE(run)                                \
    do {                                                      \
        const std::exception_ptr failure_ = (run);            \
        EXPECT_FALSE(failure_) << Describe(failure_).toStdString(); \
    } while (false)

namespace {

QString Describe(const std::exception_ptr& failure)
{
    return MessageOf([&] {
        // Rethrowing an empty exception_ptr is undefined behaviour, so a run without failure
        // throws nothing here.
        if (failure)
            std::rethrow_exception(failure);
    });
}

// Answers the same time at each call, which makes the time part of a file name predictable. The
// values are captured by copy because the clock outlives this call.
TTransferFile::TClock At(int h, int m, int s, int ms)
{
    return [=] { return QTime(h, m, s, ms); };
}

// GoogleTest builds a new fixture for each test, so orders, cached bitmaps and channels added by
// one test do not reach the next.
class PictureUse : public ::testing::Test
{
protected:
    PictureUse() { main.AddChannel(5, 50, 84.5, 102, 152); }

    // A print product of a format in centimetres, in the order.
    TTirageProduct& Prints(qint32 widthCm, qint32 lengthCm, qint32 channel, qint32 qty)
    {
        auto t = std::make_unique<Tirage2>();
        // Ids start at 1 and grow with the list, so formats made in one test never share an id.
        t->SetId(qint32(formats.size()) + 1);
        t->SetLargeur(widthCm);
        t->SetLongueur(lengthCm);
        t->SetChannel(channel);
        auto p = std::make_unique<TTirageProduct>(main.GetOrder());
        // The product gets a plain pointer. Moving the unique_ptr into formats below leaves the
        // object at its address, so the pointer stays good.
        p->SetTirage(t.get());
        p->SetQuantity(qty);
        formats.push_back(std::move(t));
        // Taken before p is moved into the order; afterwards p is null and could not be
        // dereferenced.
        TTirageProduct& ref = *p;
        main.GetOrder()->TirageProducts().Add(std::move(p));
        return ref;
    }
    // With qty 0 the entry uses the product's own quantity; another value replaces it. In the name
    // test a product of 2 gives "2_..." by default and "3_..." for an entry made with 3.
    TImageTirageData& Entry(TOrderImageBase& img, TTirageProduct& prod, qint32 qty = 0)
    {
        groups.push_back(std::make_unique<TImageTirageGroupData>(main.GetOrder(), &img, &prod, qty));
        // The group owns the entry, so the reference ends with groups.clear().
        return *groups.back()->LstFormats()[0];
    }
    // Unlike Prints, the product is not added to the order; the fixture keeps both record and
    // product alive. The reference stays good when the vectors grow, because they hold pointers.
    TMediaSaveProduct& Copies(qint32 channel)
    {
        auto rec = std::make_unique<ProductMediaSave2>();
        rec->SetId(900 + channel);
        rec->SetChannel(channel);
        auto p = std::make_unique<TMediaSaveProduct>(main.GetOrder());
        p->SetTirage(rec.get());
        mediaFormats.push_back(std::move(rec));
        mediaProducts.push_back(std::move(p));
        return *mediaProducts.back();
    }
    QString Jpeg(const QString& name, int w, int h, const QDateTime& taken = {})
    {
        return WriteTestJpeg(dir.filePath(name), w, h, 0, 0, taken);
    }
    QString OrderFolder() { return main.GetOrder()->tempFolderGet(main.Config()->CalcTempPath()); }

    // Runs f on a worker queue, as the sending does; the main thread serves
    // the worker's main-thread calls meanwhile.
    std::exception_ptr OnWorker(const std::function<void()>& f)
    {
        // Set last by the worker and read first by the waiting thread. This order makes the plain
        // exception_ptr below safe to read once done is seen as true.
        std::atomic<bool> done{false};
        std::exception_ptr failure;
        worker->AddCall([&] {
            try {
                f();
            } catch (...) {
                // An exception cannot cross threads by itself, so it is stored here and rethrown
                // or described on the test's thread.
                failure = std::current_exception();
            }
            done = true;
            // Must follow the store to done: a waiter woken earlier would test its condition,
            // still find false and go back to waiting.
            TMainThread::NotifyWaiters();
        });
        // A blocked main thread would leave the worker's main-thread calls unanswered, so the wait
        // serves them. The 60 seconds turn a hang into a failed expectation.
        EXPECT_TRUE(TMainThread::WaitUntil([&] { return done.load(); }, std::chrono::seconds(60)));
        return failure;
    }

    // Members are built in the order they are declared: main takes its working path from dir, and
    // worker is created with the address of main.
    QTemporaryDir dir;
    TPictureMainFrame main{dir.filePath(QStringLiteral("tmp"))};
    std::vector<std::unique_ptr<Tirage2>> formats;
    std::vector<std::unique_ptr<ProductMediaSave2>> mediaFormats;
    std::vector<std::unique_ptr<TMediaSaveProduct>> mediaProducts;
    std::vector<std::unique_ptr<TImageTirageGroupData>> groups;
    TThreadTaskQueue::TOwner<TThreadTaskQueue> worker =
        TThreadTaskQueue::Create(nullptr, &main, QStringLiteral("WebSvc Queue"));

    ~PictureUse() override
    {
        // The queue goes first, then the entries, then the cached bitmaps, all while main and the
        // products still exist.
        worker.reset();
        groups.clear();
        main.Cache().ClearAll();
    }
};

TEST_F(PictureUse, TransferFileNames)
{
    TStubPicture jpg(QStringLiteral(R"(root:\usb\a.jpg)"));
    TStubPicture png(QStringLiteral(R"(root:\usb\logo.PNG)"));
    TStubPicture raw(QStringLiteral(R"(root:\usb\DSC_0001.NEF)"));
    TTirageProduct& onChannel = Prints(10, 15, 5, 2);
    TTirageProduct& plain = Prints(10, 15, 0, 1);

    // The raw field is the bRawFmt argument; name is the whole expected file name.
    struct Case { const char* what; TImageToTransfer* use; bool raw; const char* name; };
    TImageTirageData& print = Entry(jpg, onChannel);
    TImageTirageData& redEyes = Entry(jpg, onChannel, 3);
    // The flag belongs to this entry's edits, so the other entry of the same picture keeps a name
    // without "YR_".
    redEyes.GetEffects()->SetRedEyes(true);
    TImageTirageData& pngPrint = Entry(png, plain);
    TImageMediaSaveData copy(&jpg, &Copies(5));
    // With the raw format asked for, the name keeps the source's extension in lower case: "NEF"
    // becomes "nef".
    TImageMediaSaveData rawCopy(&raw, &Copies(0));
    const Case cases[] = {
        {"print on a channel", &print, false, "2_090000007_CH005.jpg"},
        {"red eyes", &redEyes, false, "YR_3_090000007_CH005.jpg"},
        // Prints are never transparent.
        {"png print", &pngPrint, false, "1_090000007.jpg"},
        {"copy", &copy, false, "090000007.jpg"},
        {"raw copy", &rawCopy, true, "090000007.nef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 9:00:00.007 is written as 090000007. All cases share this time, yet the expected names
        // differ by prefix, channel part or extension. Channel 5 is padded to "CH005", and channel
        // 0 adds no part at all.
        c.use->SetTransferClock(At(9, 0, 0, 7));
        const QString path = c.use->FTPFilepathGet(&main, c.raw);
        EXPECT_EQ(QFileInfo(path).fileName(), QString::fromUtf8(c.name));
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(OrderFolder()).absoluteFilePath());
        EXPECT_EQ(c.use->FTPFilename(), QString::fromUtf8(c.name));
    }
    // The source id keeps its own case and extension although the file sent is a .jpg.
    EXPECT_TRUE(pngPrint.TransferSourceId().endsWith(QStringLiteral("logo.PNG")));
}

TEST_F(PictureUse, TransferPathIsChosenOnceAndResetDeletesTheFile)
{
    TStubPicture jpg(QStringLiteral(R"(root:\usb\a.jpg)"));
    TImageTirageData& print = Entry(jpg, Prints(10, 15, 0, 1));
    // Both getters raise rather than answer an empty path, so a caller cannot mistake an
    // unprepared use for a prepared one.
    EXPECT_EQ(MessageOf([&] { print.GetFTPFilepath(); }),
              QStringLiteral("Unexpected call to TImageToTransfer.GetFTPFilepath, ImageTransfo must be called before"));
    EXPECT_EQ(MessageOf([&] { print.GetFTPFilename(); }),
              QStringLiteral("Unexpected call to TImageToTransfer.GetFTPFilename, ImageTransfo must be called before"));
    print.SetTransferClock(At(10, 4, 5, 123));
    const QString first = print.FTPFilepathGet(&main, false);
    // Neither the later clock nor the changed raw flag may alter a path that has been chosen.
    print.SetTransferClock(At(11, 0, 0, 0));
    EXPECT_EQ(print.FTPFilepathGet(&main, true), first);
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(3000, 'x'));
    f.close();
    // Whole KiB, rounded down: 3000 / 1024 is 2.93 and gives 2.
    EXPECT_EQ(print.ImageFileSize(), 2);
    print.ImageTransfoReset();
    EXPECT_FALSE(QFileInfo::exists(first));
    // The reset forgot the path, so a new one is chosen and the 11:00 clock set earlier takes
    // effect now.
    const QString second = print.FTPFilepathGet(&main, false);
    EXPECT_NE(second, first);
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("1_110000000.jpg"));
}

TEST_F(PictureUse, JpegQualityOfTheChannel)
{
    TStubPicture jpg(QStringLiteral(R"(root:\usb\a.jpg)"));
    main.AddChannel(6, 100, 85.5);
    struct Case { qint32 channel; qint32 quality; };
    // The two halves together pin down the rounding to the even neighbour: 84.5 gives 84 and 85.5
    // gives 86. Rounding up would give 85 for the first, cutting off would give 85 for the second.
    for (const Case c : {Case{0, 90}, Case{5, 84}, Case{6, 86}}) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(Entry(jpg, Prints(10, 15, c.channel, 1)).TransferJpegQuality(&main), c.quality);
    }
}

TEST_F(PictureUse, ValidityFollowsTheSourceAndTheErrorPicture)
{
    TStubPicture jpg(QStringLiteral(R"(root:\usb\a.jpg)"));
    jpg.SetSize(QSizeF(40, 30));
    TImageTirageData& print = Entry(jpg, Prints(10, 15, 0, 1));
    // Has no source picture, so it is neither valid nor broken.
    TImageTirageData loose;
    EXPECT_TRUE(print.IsImageValid());
    EXPECT_TRUE(print.IsImageValidOrBroken());
    EXPECT_FALSE(loose.IsImageValid());
    EXPECT_FALSE(loose.IsImageValidOrBroken());
    EXPECT_EQ(loose.TransferSourceId(), QStringLiteral("text.png"));

    // The error is held by the use: it stops being valid but still counts as broken, since a
    // replacement picture can be shown for it.
    EXPECT_TRUE(print.onBitmapLoadError(&main, EImgTooBig(QStringLiteral("big"))));
    EXPECT_FALSE(print.IsImageValid());
    EXPECT_TRUE(print.IsImageValidOrBroken());
    EXPECT_EQ(print.GetImageCacheRef(), &main.TooBig());
    // Invalidating the use drops its replacement picture, so the cache reference is the use itself
    // again.
    print.CacheInvalidate(nullptr);
    EXPECT_EQ(print.GetImageCacheRef(), &print);

    // The source's own failure makes the use invalid; clearing the use's
    // error clears the source's too, so it is tried again.
    jpg.onBitmapLoadError(&main, EInOutError(QStringLiteral("gone")));
    EXPECT_FALSE(print.IsImageValid());
    // Now the use holds an error as well as its source, so the clearing below has two states to
    // undo.
    print.onBitmapLoadError(&main, EInOutError(QStringLiteral("gone")));
    EXPECT_EQ(print.GetImageCacheRef(), &main.NotFound());
    print.onBitmapLoadErrorClear(&main);
    EXPECT_TRUE(jpg.IsImageValid());
    EXPECT_TRUE(print.IsImageValid());
}

// The grade against the shop's 300 dpi for a 10 x 15 cm print (1181 x
// 1772 printer pixels): the picture's share of that size decides.
TEST_F(PictureUse, QualityGradeOfAPrint)
{
    struct Case { double share; TImageQuality grade; };
    // The lower limit of iq_average lies at two thirds of the shop's resolution, 200 of 300 dpi. A
    // share just above it is average, while 0.66 means 198 dpi and is poor. Twice the needed size
    // grades no higher than the exact size.
    const Case cases[] = {{1.0, iq_good}, {2.0, iq_good}, {2.0 / 3.0 + 1e-4, iq_average}, {0.66, iq_poor}};
    TTirageProduct& prod = Prints(10, 15, 0, 1);
    const double w = 100 / 25.4 * 300, h = 150 / 25.4 * 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        TStubPicture img(QStringLiteral(R"(root:\usb\a.jpg)"));
        img.SetSize(QSizeF(w * c.share, h * c.share));
        TImageTirageData& e = Entry(img, prod);
        // The resolution is a whole number while the share is not, hence the tolerance of 1.
        EXPECT_NEAR(e.GetImageDPI(&main), 300 * c.share, 1);
        EXPECT_EQ(e.GetImageQuality(&main), c.grade);
    }
    // A landscape picture on a portrait print is turned to fit.
    TStubPicture turned(QStringLiteral(R"(root:\usb\t.jpg)"));
    // Unturned, the 1181 pixels of height would have to cover 150 mm, about 200 dpi. Turned, they
    // cover 100 mm and reach the full 300.
    turned.SetSize(QSizeF(h, w));
    EXPECT_EQ(Entry(turned, prod).GetImageDPI(&main), 300);

    // A channel that halves the printer's resolution halves what is needed.
    main.AddChannel(7, 50, 90, 100, 150);
    TStubPicture half(QStringLiteral(R"(root:\usb\h.jpg)"));
    // Half the size is 150 dpi, which would be poor at the shop's 300 but is enough on channel 7.
    half.SetSize(QSizeF(w / 2, h / 2));
    EXPECT_EQ(Entry(half, Prints(10, 15, 7, 1)).GetImageQuality(&main), iq_good);

    TStubPicture broken(QStringLiteral(R"(root:\usb\b.jpg)"));
    broken.SetSize(QSizeF(w, h));
    broken.onBitmapLoadError(&main, EInOutError(QStringLiteral("gone")));
    TImageTirageData& be = Entry(broken, prod);
    EXPECT_EQ(be.GetImageDPI(&main), 0);
    // An invalid source grades as poor through its 0 dpi; iq_na is kept for a grade that cannot be
    // worked out.
    EXPECT_EQ(be.GetImageQuality(&main), iq_poor);

    // A failure on the way is iq_na: a channel the shop does not have.
    EXPECT_EQ(Entry(half, Prints(10, 15, 99, 1)).GetImageQuality(&main), iq_na);
}

TEST_F(PictureUse, RenderingWaitsForTheSourceInTheCache)
{
    TStubPicture img(QStringLiteral(R"(root:\usb\a.jpg)"), Jpeg(QStringLiteral("a.jpg"), 300, 200));
    TImageTirageData& print = Entry(img, Prints(10, 15, 0, 1));
    std::unique_ptr<TBitmapSurface> surface;
    std::unique_ptr<TKZTbitmap> bitmap;
    // Off the worker and not loaded: not ready yet, the task comes again.
    EXPECT_THROW(print.onAsyncBitmapBuild(&main, 90, 60, obm_sizeMax, surface, bitmap), ETaskNotReady);
    EXPECT_FALSE(surface);
    // On a worker queue the cache loads the source there and then.
    std::exception_ptr failure = OnWorker([&] { print.onAsyncBitmapBuild(&main, 90, 60, obm_sizeMax, surface, bitmap); });
    EXPECT_FALSE(failure) << Describe(failure).toStdString();
    // The build may answer in either form, so the test accepts a surface or a bitmap.
    ASSERT_TRUE(surface || bitmap);
    // Once in the cache, the main thread gets it too.
    surface.reset();
    // Both results are emptied first, so the next assertion cannot pass on what the worker run
    // left behind.
    FreeAndNilSync(bitmap);
    print.onAsyncBitmapBuild(&main, 90, 60, obm_sizeMaxNoCrop, surface, bitmap);
    ASSERT_TRUE(surface);
    // One load serves all three calls: the first gave up before loading, the worker loaded, and
    // the last took the bitmap from the cache although it asked for another mode.
    EXPECT_EQ(img.loads, 1);
}

TEST_F(PictureUse, PrintFileIsAVerifiedJpegAtThePrintSize)
{
    const QDateTime taken(QDate(2023, 5, 1), QTime(8, 15, 0));
    TStubPicture img(QStringLiteral(R"(root:\usb\a.jpg)"), Jpeg(QStringLiteral("a.jpg"), 600, 400, taken));
    main.GetOrder()->SetPrintDateFormat(pdWithDate);
    // A low resolution keeps the rendered file small: 100 / 25.4 * 50 is 196.9 and gives 197
    // pixels, 150 / 25.4 * 50 is 295.3 and gives 295.
    main.Shop().SetResolutionDpi(50);
    TImageTirageData& print = Entry(img, Prints(10, 15, 0, 2));
    // An edit that changes the picture makes the file a rendered one.
    print.GetEffects()->SetSepia(true);
    QString path;
    EXPECT_NO_FAILURE(OnWorker([&] { path = print.ImageTransfo(&main, false); }));
    ASSERT_TRUE(QFileInfo::exists(path));
    // No clock was set, so the time comes from the wall clock and only its nine digits can be
    // checked. The leading 2 is the product's quantity.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^2_\\d{9}\\.jpg$")).match(QFileInfo(path).fileName()).hasMatch());
    EXPECT_TRUE(TJFIFchecker::IsImageOk(path));
    const QImage out(path);
    // 100 x 150 mm at 50 dpi: the landscape picture is turned to the print.
    EXPECT_EQ(out.size(), QSize(197, 295));
    const auto exif = TImageExif::Read(path);
    ASSERT_TRUE(exif.has_value());
    EXPECT_EQ(exif->DateTimeOriginal, taken);

    // Asked again: the same file, not rendered again.
    const QDateTime written = QFileInfo(path).lastModified();
    // The load count and the file's modification time are both noted, to show that the second call
    // neither reads the source nor writes the file.
    const int loads = img.loads;
    QString again;
    EXPECT_NO_FAILURE(OnWorker([&] { again = print.ImageTransfo(&main, false); }));
    EXPECT_EQ(again, path);
    EXPECT_EQ(img.loads, loads);
    EXPECT_EQ(QFileInfo(path).lastModified(), written);
}

TEST_F(PictureUse, PrintFileTakesTheSourceDateOnlyFromAPictureWithAnId)
{
    const QDateTime taken(QDate(2023, 5, 1), QTime(8, 15, 0));
    main.GetOrder()->SetPrintDateFormat(pdWithDate);
    main.Shop().SetResolutionDpi(50);
    TStubPicture withId(QStringLiteral(R"(root:\usb\b.jpg)"), Jpeg(QStringLiteral("b.jpg"), 60, 40, taken));
    // This file carries the same date as the other one, so a missing Exif block in the output can
    // only come from the missing id.
    TStubPicture withoutId(QString(), Jpeg(QStringLiteral("c.jpg"), 60, 40, taken));
    for (TStubPicture* img : {&withId, &withoutId}) {
        SCOPED_TRACE(img->GetImageID().toStdString());
        TImageTirageData& print = Entry(*img, Prints(10, 15, 0, 1));
        QString path;
        EXPECT_NO_FAILURE(OnWorker([&] { path = print.ImageTransfo(&main, false); }));
        ASSERT_TRUE(TJFIFchecker::IsImageOk(path));
        const auto exif = TImageExif::Read(path);
        EXPECT_EQ(exif.has_value(), img == &withId);
        // The picture without id has no Exif block, and reading an empty optional would be
        // undefined.
        if (exif) {
            EXPECT_EQ(exif->DateTimeOriginal, taken);
        }
    }
}

TEST_F(PictureUse, RawModesSendTheSourceItself)
{
    TStubPicture img(QStringLiteral(R"(root:\usb\a.jpg)"), Jpeg(QStringLiteral("a.jpg"), 64, 48));
    TTirageProduct& prod = Prints(10, 15, 0, 1);

    main.rawMode = irm_rawKeepFmt;
    TImageTirageData& keep = Entry(img, prod);
    QString path;
    EXPECT_NO_FAILURE(OnWorker([&] { path = keep.ImageTransfo(&main, false); }));
    QFile a(path), b(img.GetPhysicalPath());
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // Equal bytes show that the file was copied and not decoded and encoded again.
    EXPECT_EQ(a.readAll(), b.readAll());

    main.rawMode = irm_rawAsJpeg;
    main.rawQuality = 40;
    // A new entry is needed for each mode, because an entry whose file exists answers that file
    // again.
    TImageTirageData& jpeg = Entry(img, prod);
    EXPECT_NO_FAILURE(OnWorker([&] { path = jpeg.ImageTransfo(&main, false); }));
    EXPECT_TRUE(TJFIFchecker::IsImageOk(path));
    // The source's own 64 x 48 pixels are kept; a render would have the print's size.
    EXPECT_EQ(QImage(path).size(), QSize(64, 48));

    // Edits that change the picture are rendered whatever the window asks.
    TImageTirageData& edited = Entry(img, prod);
    edited.GetEffects()->SetSepia(true);
    EXPECT_NO_FAILURE(OnWorker([&] { path = edited.ImageTransfo(&main, false); }));
    EXPECT_NE(QImage(path).size(), QSize(64, 48));

    // A source too big to decode whole.
    img.fail = TStubPicture::TFail::outOfMemory;
    // Running out of memory while decoding reaches the customer as "too big", not as a broken
    // picture.
    TImageTirageData& big = Entry(img, prod);
    std::exception_ptr failure = OnWorker([&] { big.ImageTransfo(&main, false); });
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), EUserImgTooBig);
}

TEST_F(PictureUse, UnreadableSourcesTellTheCustomer)
{
    TTirageProduct& prod = Prints(10, 15, 0, 1);
    TImageTirageData loose;
    // The check comes before any loading, so it raises on the main thread without a worker.
    EXPECT_EQ(MessageOf([&] { loose.ImageTransfo(&main, false); }),
              QStringLiteral("TImageWithEffects.ImageTransfo: image invalid"));
    EXPECT_EQ(MessageOf([&] {
                  std::unique_ptr<TBitmapSurface> s;
                  std::unique_ptr<TKZTbitmap> b;
                  loose.onAsyncBitmapBuild(&main, 10, 10, obm_sizeMax, s, b);
              }),
              QStringLiteral("TImageWithEffects.onAsyncBitmapBuild: image invalid"));

    struct Case { TStubPicture::TFail fail; bool tooBig; };
    for (const Case c : {Case{TStubPicture::TFail::broken, false}, Case{TStubPicture::TFail::outOfMemory, true}}) {
        SCOPED_TRACE(c.tooBig);
        // The file itself is readable; the failure comes from the stub's fail setting.
        TStubPicture img(QStringLiteral(R"(root:\usb\a.jpg)"), Jpeg(QStringLiteral("a.jpg"), 64, 48));
        img.fail = c.fail;
        TImageTirageData& e = Entry(img, prod);
        e.GetEffects()->SetSepia(true);
        // The failed load first sends the task round again, as the queue
        // would; the next run finds the replacement picture in the cache.
        std::exception_ptr failure;
        // ETaskRetry starts another run; any other outcome, success included, leaves the loop
        // through the break. Three runs are the limit, so a task that keeps asking for a retry
        // ends in a failed expectation instead of an endless loop.
        for (int run = 0; run < 3; ++run) {
            failure = OnWorker([&] { e.ImageTransfo(&main, false); });
            try {
                if (failure)
                    std::rethrow_exception(failure);
            } catch (const ETaskRetry&) {
                continue;
            } catch (...) {
            }
            break;
        }
        ASSERT_TRUE(failure);
        if (c.tooBig)
            EXPECT_THROW(std::rethrow_exception(failure), EUserImgTooBig);
        else
            EXPECT_THROW(std::rethrow_exception(failure), EUserImgBroken);
        // The path was chosen before the render failed, so the getter does not raise; what must be
        // absent is the file.
        EXPECT_FALSE(QFileInfo::exists(e.FTPFilepath()));
        EXPECT_FALSE(img.IsImageValid());
        // The picture ends with this loop pass and the next one has the same id, so the entries
        // pointing to it and the cached bitmaps are dropped first.
        groups.clear();
        main.Cache().ClearAll();
    }
}

TEST_F(PictureUse, CopyToMedia)
{
    TStubPicture img(QStringLiteral(R"(root:\usb\IMG_7.jpg)"));
    img.SetSize(QSizeF(400, 300));
    TMediaSaveProduct& prod = Copies(5);
    TImageMediaSaveData copy(&img, &prod);
    EXPECT_EQ(copy.GetChannel(), 5);
    EXPECT_EQ(copy.TransferChannel(), 5);
    EXPECT_EQ(copy.TransferQuantity(), 1);
    EXPECT_EQ(copy.GetImageSizeInMm(&main), QSizeF(89, 89));
    // A copy is square like its 89 x 89 mm, not 4:3 like the picture. The height of 100 limits the
    // square, and the negative width does not make the result negative.
    EXPECT_EQ(copy.ImageSizeForMax(-200, 100, obm_sizeMax), QSizeF(100, 100));
    EXPECT_FALSE(copy.requiresCrop());
    EXPECT_FALSE(copy.transparencyAllowedForOutput());
    EXPECT_FALSE(copy.GetImageRotateIfBetter());
    EXPECT_TRUE(copy.GetEffects()->isEmpty());
    // The label is the file name without folder and extension.
    EXPECT_EQ(copy.ImageLabel(), QStringLiteral("IMG_7"));
    EXPECT_EQ(copy.Image(), &img);
    EXPECT_EQ(copy.Product(), &prod);
    EXPECT_EQ(copy.DebugLabel(), QStringLiteral("TImageMediaSaveData(") + img.DebugLabel() + QStringLiteral(")(") +
                                     prod.DebugLabel() + QLatin1Char(')'));
    EXPECT_EQ(MessageOf([&] {
                  std::unique_ptr<TBitmapSurface> s;
                  std::unique_ptr<TKZTbitmap> b;
                  copy.onAsyncBitmapBuild(&main, 10, 10, obm_sizeMax, s, b);
              }),
              QStringLiteral("TImageMediaSaveData.onAsyncBitmapBuild: unexpected call"));
    // A copy without product can be built and described; the label then says so instead of
    // following the null pointer.
    TImageMediaSaveData loose(&img, nullptr);
    EXPECT_TRUE(loose.DebugLabel().endsWith(QStringLiteral("(prod=nil)")));
}

TEST_F(PictureUse, DestroyingAUseDeletesItsFile)
{
    TStubPicture img(QStringLiteral(R"(root:\usb\a.jpg)"));
    QString path;
    {
        TImageMediaSaveData copy(&img, &Copies(0));
        path = copy.FTPFilepathGet(&main, false);
        // Declared after the copy and therefore destroyed, and closed, before it. On Windows a
        // file still open here could not be deleted by the copy's destructor.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
