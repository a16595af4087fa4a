#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/tools/file_tools.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/pages/customized_page.h"
#include "order/products/template_product.h"
#include "order/testsupport/stub_picture.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/application.h"
#include "platform/gui/control.h"
#include "platform/gui/gui_events.h"
// The kiosk window's libgphoto2 leaks are suppressed once for this binary (main_navi_test.cpp).
#include "shell/frame/ctrl_popup_base.h"
#include "shell/testsupport/station_config.h"
#include "shell/testsupport/window_pump.h"
#include "sources/bluetooth/testsupport/recording_notif.h"
#include "sources/disk/order_image_file.h"
#include "sources/root/kvfs_folder_root.h"
#include "sources/media/workflow_data_source.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// --- the decisions without a window

TEST(PictureServices, TheRawTransferTableAsksOnlyTheQuestionsThatDecide)
{
    struct Case {
        bool mediaSave;
        TKVConnectionMode mode;
        bool featureOk;
        bool rawOk;
        TImgRawMode expected;
        qint32 quality;
        bool asksFeature;
        bool asksRaw;
    };
    const Case cases[] = {
        {true, kcm_userOnline, false, true, irm_rawAsJpeg, 0, false, false},
        {true, kcm_kioskOnline, true, true, irm_rawAsJpeg, 0, false, false},
        {false, kcm_userOnline, false, true, irm_noop, 0, false, false},
        {false, kcm_userOffline, false, true, irm_noop, 0, false, false},
        {false, kcm_none, false, true, irm_noop, 0, false, false},
        {false, kcm_kioskLocal, true, true, irm_noop, 0, true, false},
        {false, kcm_kioskOffline, false, true, irm_rawKeepFmt, 0, true, true},
        {false, kcm_kioskLocal, false, false, irm_rawAsJpeg, 95, true, true},
        {true, kcm_kioskLocal, true, true, irm_rawKeepFmt, 0, false, true},
        {true, kcm_kioskOffline, true, false, irm_rawAsJpeg, 95, false, true},
    };
    for (const Case& c : cases) {
        bool askedFeature = false;
        bool askedRaw = false;
        qint32 quality = -7;
        const TImgRawMode got = RawTransferMode(
            c.mediaSave, c.mode, [&] { return askedFeature = true, c.featureOk; },
            [&] { return askedRaw = true, c.rawOk; }, quality);
        const std::string row = std::to_string(c.mediaSave) + "/" + std::to_string(int(c.mode)) + "/" +
                                std::to_string(c.featureOk) + "/" + std::to_string(c.rawOk);
        EXPECT_EQ(got, c.expected) << row;
        EXPECT_EQ(quality, c.quality) << row;
        EXPECT_EQ(askedFeature, c.asksFeature) << row;
        EXPECT_EQ(askedRaw, c.asksRaw) << row;
    }
}

TEST(PictureServices, ThePatternsAreTheFilterSecondFieldLowerCasedAndSorted)
{
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"All|*.PNG;*.jpg;*.Bmp|PNG|*.PNG", {"*.bmp", "*.jpg", "*.png"}},
        {"All|*.jpg;;*.gif;", {"*.gif", "*.jpg"}},
        {"All|", {}},
        {"no patterns at all", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImagePatternsOfFilter(QLatin1String(c.filter)), c.expected) << c.filter;
}

// --- doubles

// A drag source that is a single picture, a set, or both.
class TImageSourceCtrl : public TComponent, public IDragOrderImage
{
public:
    TOrderImageBase* DraggedImage() override { return nullptr; }
    void DraggedImageDetach(TOrderImageBase*) override {}
    void DropUseEnd() override {}
};

class TSetSourceCtrl : public TComponent, public IDragOrderImagesSet
{
public:
    TOrderImageBase* DraggedImage(int) override { return nullptr; }
    int DraggedImageCount() override { return 3; }
    void DraggedImageDetach(TOrderImageBase*) override {}
    void DropUseEnd() override {}
};

// The window's files payload: "pictures" of the names end in ".jpg".
class TFakeFilesPayload : public IDraggedFilesPayload
{
public:
    class TSet : public IDragOrderImagesSet, public IDragOrderImage
    {
    public:
        TOrderImageBase* DraggedImage(int) override { return nullptr; }
        TOrderImageBase* DraggedImage() override { return nullptr; }
        int DraggedImageCount() override { return count; }
        void DraggedImageDetach(TOrderImageBase*) override {}
        void DropUseEnd() override {}
        int count = 0;
    };

    void SetData(const TDragObject& data) override
    {
        ++setDataCalls;
        fSet->count = int(data.Files.filter(QStringLiteral(".jpg")).size());
    }
    std::shared_ptr<IDragOrderImagesSet> AsImagesSet() override { return fSet; }
    std::shared_ptr<IDragOrderImage> AsImage() override { return fSet; }

    const std::shared_ptr<TSet> fSet = std::make_shared<TSet>();
    int setDataCalls = 0;
};

// A popup that follows Bluetooth: it writes down what it is told.
class TBluetoothPopup : public TCtrlPopupBase, public TRecordingNotif
{
public:
    TBluetoothPopup(IMainFrame* main, qint32 level) : TCtrlPopupBase(main, nullptr), fLevel(level) {}
    qint32 PopupLevel() override { return fLevel; }

private:
    qint32 fLevel;
};

// A reception service that makes no connection; the test says whether an
// adapter is there and sees when it is freed.
class TFakeBluetoothService : public TBluetoothServiceBase
{
public:
    TFakeBluetoothService(QStringList exts, QString id, QString pwd, bool connected, std::atomic<int>* freed)
        : TBluetoothServiceBase(std::move(exts)), fId(std::move(id)), fPwd(std::move(pwd)), fConnected(connected),
          fFreed(freed)
    {
    }
    ~TFakeBluetoothService() override
    {
        if (fFreed)
            ++*fFreed;
    }
    QString GetAdapterName() override { return fId.isEmpty() ? QStringLiteral("station adapter") : fId; }
    QString GetAdapterPwd() override { return fPwd; }
    bool GetAdapterConnected() override { return fConnected; }

private:
    QString fId;
    QString fPwd;
    bool fConnected;
    std::atomic<int>* fFreed;
};

// A station window on a folder of its own, with no server to reach.
class MainNaviPictures : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Application().Initialize(); }

    void SetUp() override
    {
        fCfg = StationConfigIn(fDir);
        ASSERT_EQ(fCfg->IOerrorMsg(), QString());
    }
    void TearDown() override { SetDraggedFilesPayloadFactory(nullptr); }

    std::unique_ptr<TMainNavi> Create() { return TMainNavi::Create(*fCfg); }

    // The window's Bluetooth services are fakes: connected as told, failing
    // while `failStart` is set.
    void FakeBluetooth(TMainNavi& w, bool connected)
    {
        w.SetBluetoothServiceFactory([this, connected](TBluetoothMode mode, const QStringList& exts, const QString& id,
                                                       const QString& pwd) -> std::unique_ptr<TBluetoothServiceBase> {
            fModesMade.push_back(mode);
            if (fFailStart)
                throw Exception(QStringLiteral("the adapter is busy"));
            return std::make_unique<TFakeBluetoothService>(exts, id, pwd, connected, &fFreed);
        });
    }

    TLogCapture fLog;
    QTemporaryDir fDir;
    std::unique_ptr<TConfig> fCfg;
    std::vector<TBluetoothMode> fModesMade;
    bool fFailStart = false;
    std::atomic<int> fFreed{0};
};

// --- drag and drop

TEST_F(MainNaviPictures, TheDragQueriesAnswerForTheSourceFirstThenForTheFilesFromTheDesktop)
{
    auto w = Create();
    int payloadsMade = 0;
    std::shared_ptr<TFakeFilesPayload> payload;
    SetDraggedFilesPayloadFactory([&](IMainFrame* main) -> std::shared_ptr<IDraggedFilesPayload> {
        EXPECT_EQ(main, static_cast<IMainFrame*>(w.get()));
        ++payloadsMade;
        return payload = std::make_shared<TFakeFilesPayload>();
    });
    TImageSourceCtrl imageSource;
    TSetSourceCtrl setSource;
    enum TGot { gNone, gSource, gFiles };
    const struct Case {
        const char* name;
        TComponent* source;
        QStringList files;
        bool isImage;
        TGot asImage;
        bool isSet;
        TGot asSet;
    } cases[] = {
        {"nothing", nullptr, {}, false, gNone, false, gNone},
        {"one picture of a list", &imageSource, {}, true, gSource, false, gNone},
        {"a selection of a list", &setSource, {}, false, gNone, true, gSource},
        {"one picture file", nullptr, {"/d/a.jpg"}, true, gFiles, true, gFiles},
        {"two picture files", nullptr, {"/d/a.jpg", "/d/b.jpg"}, false, gNone, true, gFiles},
        {"a text file alone", nullptr, {"/d/notes.txt"}, false, gNone, false, gFiles},
        {"a text file and a picture", nullptr, {"/d/notes.txt", "/d/a.jpg"}, true, gFiles, true, gFiles},
        {"a list's picture with files", &imageSource, {"/d/a.jpg", "/d/b.jpg"}, true, gSource, true, gFiles},
    };
    for (const Case& c : cases) {
        const TDragObject drag{c.source, {}, c.files};
        std::shared_ptr<IDragOrderImage> image = std::make_shared<TFakeFilesPayload::TSet>();
        std::shared_ptr<IDragOrderImagesSet> set = std::make_shared<TFakeFilesPayload::TSet>();
        EXPECT_EQ(w->dragObjectIsImage(drag), c.isImage) << c.name;
        EXPECT_EQ(w->dragObjectAsImage(drag, image), c.asImage != gNone) << c.name;
        EXPECT_EQ(w->dragObjectIsImagesSet(drag), c.isSet) << c.name;
        EXPECT_EQ(w->dragObjectAsImagesSet(drag, set), c.asSet != gNone) << c.name;
        const auto expectedImage = [&]() -> IDragOrderImage* {
            switch (c.asImage) {
            case gSource: return dynamic_cast<IDragOrderImage*>(c.source);
            case gFiles: return payload->fSet.get();
            default: return nullptr;
            }
        };
        const auto expectedSet = [&]() -> IDragOrderImagesSet* {
            switch (c.asSet) {
            case gSource: return dynamic_cast<IDragOrderImagesSet*>(c.source);
            case gFiles: return payload->fSet.get();
            default: return nullptr;
            }
        };
        EXPECT_EQ(image.get(), expectedImage()) << c.name;
        EXPECT_EQ(set.get(), expectedSet()) << c.name;
    }
    EXPECT_EQ(payloadsMade, 1) << "one payload kept for every drag from the desktop";
}

TEST_F(MainNaviPictures, FilesWithoutALayerToResolveThemAreNoPayloadAndSaySo)
{
    auto w = Create();
    const TDragObject drag{nullptr, {}, {QStringLiteral("/d/a.jpg")}};
    std::shared_ptr<IDragOrderImagesSet> set;
    EXPECT_FALSE(w->dragObjectIsImagesSet(drag));
    EXPECT_FALSE(w->dragObjectAsImagesSet(drag, set));
    EXPECT_EQ(set, nullptr);
    EXPECT_GE(fLog.Count("TMainNavi: files dragged in, but no files payload can be made"), 1);
}

TEST_F(MainNaviPictures, ADragStartsOnTheWindowButNotWhileAGuiTaskRuns)
{
    auto w = Create();
    ASSERT_TRUE(PumpWindowUntil(*w, [&] { return w->IsGuiReady(); }));
    TImageSourceCtrl source;
    QString refused;
    bool ran = false;
    w->GuiQueueAddCall(
        [&] {
            ran = true;
            try {
                w->BeginDrag(&source, nullptr);
            } catch (const std::exception& e) {
                refused = ExceptionMessage(e);
            }
        },
        false, {});
    ASSERT_TRUE(PumpWindowUntil(*w, [&] { return ran; }));
    EXPECT_EQ(refused, QStringLiteral("TMainNavi.BeginDrag: unexpected call"));
    EXPECT_FALSE(w->IsDragging());

    TBitmap picture(8, 8);
    w->BeginDrag(&source, &picture);
    EXPECT_TRUE(w->IsDragging());
    EXPECT_EQ(w->DragObject().Source, &source);
    w->DragQueryContinue(true, false); // escape
    EXPECT_FALSE(w->IsDragging());
}

// --- file types

TEST_F(MainNaviPictures, ThePictureTypesIncludeTheRawCamerasAndTheKioskAddsCameraPrintOrders)
{
    auto w = Create();
    EXPECT_EQ(fLog.Count("imageInitAdditionalCodecs: codec for NEF: installed"), 1) << qPrintable(fLog.Text());
    const QStringList types = w->imageSupportedOnlyExtList();
    for (const char* p : {"*.jpg", "*.jpeg", "*.png", "*.nef", "*.dng"})
        EXPECT_TRUE(types.contains(QLatin1String(p))) << p;
    QStringList sorted = types;
    sorted.sort();
    EXPECT_EQ(types, sorted);
    EXPECT_EQ(types.filter(QRegularExpression(QStringLiteral("[A-Z]"))), QStringList());
    EXPECT_EQ(w->imageSupportedAndMrkExtList(), types) << "no print orders outside the kiosk";
    w.reset();

    fCfg->SetKVuseMode(Kiosk);
    auto kiosk = Create();
    const QStringList withMrk = kiosk->imageSupportedAndMrkExtList();
    EXPECT_TRUE(withMrk.contains(QStringLiteral("*.mrk")));
    EXPECT_FALSE(kiosk->imageSupportedOnlyExtList().contains(QStringLiteral("*.mrk")));
    QStringList mrkSorted = withMrk;
    mrkSorted.sort();
    EXPECT_EQ(withMrk, mrkSorted);
}

TEST_F(MainNaviPictures, APictureIsSentUnchangedOnlyFromAnRgbFileOfARawType)
{
    auto w = Create();
    const QString dir = fDir.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(dir));
    using namespace PictureFixtures;
    const struct {
        const char* name;
        QString path;
        bool expected;
        const char* log;
    } cases[] = {
        {"RGB PNG", Save(dir + "/rgb.png", Plain(16, 16, Qt::red), "PNG"), true, "-> true (RGB pixel format"},
        {"RGB JPEG", Save(dir + "/rgb.jpg", Plain(16, 16, Qt::blue), "JPEG"), true, "-> true (RGB pixel format"},
        {"CMYK JPEG", CmykJpeg(dir + "/cmyk.jpg", 16, 16), false, "-> false (CMYK pixel format"},
        {"not a picture", Touch(dir + "/broken.jpg", "no picture"), false, "-> false (GetImageNativeColorInfo failed)"},
        {"a type never sent as is", Save(dir + "/plain.tif", Plain(16, 16, Qt::green), "PNG"), false, nullptr},
    };
    for (const auto& c : cases) {
        TOrderImageFile picture(c.path, c.path);
        EXPECT_EQ(w->IsImageRawSupported(&picture), c.expected) << c.name;
        if (c.log) {
            EXPECT_EQ(fLog.Count("TMainNavi.IsImageRawSupported: " + c.path + " " + c.log), 1) << c.name;
        } else {
            EXPECT_EQ(fLog.Count("TMainNavi.IsImageRawSupported: " + c.path), 0) << c.name;
        }
    }
    TOrderImageNotFound withoutFile(w->GetImgNotFound(), QStringLiteral("gone"), QStringLiteral("gone.jpg"), QString());
    EXPECT_FALSE(w->IsImageRawSupported(&withoutFile));
    EXPECT_EQ(fLog.Count("(Image without physical file storage)"), 1);
}

TEST_F(MainNaviPictures, OnlineACopyToAMediumIsReEncodedAndEverythingElseRenderedAndScrambled)
{
    auto w = Create();
    ASSERT_FALSE(IsLocalConnectionMode(w->KVConnectionMode()));
    const QString path = PictureFixtures::Save(fDir.filePath(QStringLiteral("p/rgb.png")),
                                               PictureFixtures::Plain(16, 16, Qt::red), "PNG");
    TOrderImageFile picture(path, path);
    TImageMediaSaveData copy(&picture, nullptr);
    qint32 quality = -1;
    EXPECT_EQ(w->ToTransferAsRowIfPossible(&picture, &copy, quality), irm_rawAsJpeg);
    EXPECT_EQ(quality, 0);
    quality = -1;
    EXPECT_EQ(w->ToTransferAsRowIfPossible(&picture, nullptr, quality), irm_noop);
    EXPECT_EQ(quality, 0);
    EXPECT_TRUE(w->FilesToCrypt());
}

// --- memory, threads, sizes

TEST_F(MainNaviPictures, MemoryTextsCarryTheWorkingSetInDebugModeOnly)
{
    auto w = Create();
    const QRegularExpression release(QStringLiteral(
        R"(^\(ram: [0-9.,]+MB, cache: \d+\.\d{3}MB \(\d+\), controllers: (\d+), controls: (\d+), tex: (\d+)/(\d+)\)$)"));
    const QRegularExpression fast(
        QStringLiteral(R"(^\(cache: \d+\.\d{3}MB \(\d+\), controllers: \d+, controls: \d+, tex: \d+/\d+\)$)"));
    fCfg->SetDebugMode(false);
    EXPECT_EQ(w->AppMemoryUsageStr(), QString());
    const QRegularExpressionMatch m = release.match(w->AppMemoryUsageStrRelease());
    ASSERT_TRUE(m.hasMatch()) << qPrintable(w->AppMemoryUsageStrRelease());
    EXPECT_EQ(m.captured(1).toUInt(), TCtrlScreenBase::LiveCount());
    EXPECT_EQ(m.captured(2).toUInt(), TControl::LiveCount());
    EXPECT_LE(m.captured(3).toUInt(), m.captured(4).toUInt());
    EXPECT_TRUE(fast.match(w->AppMemoryUsageStrReleaseFast()).hasMatch()) << qPrintable(w->AppMemoryUsageStrReleaseFast());

    fCfg->SetDebugMode(true);
    EXPECT_TRUE(release.match(w->AppMemoryUsageStr()).hasMatch()) << qPrintable(w->AppMemoryUsageStr());
    EXPECT_TRUE(release.match(w->AppMemoryUsageStrReleaseFast()).hasMatch());
}

TEST_F(MainNaviPictures, RenderingIsForTheMainThreadAndAClosingWindowStopsTasks)
{
    auto w = Create();
    EXPECT_TRUE(w->Is2DrenderingReady());
    QString fromWorker;
    std::thread([&] {
        try {
            w->Is2DrenderingReady();
        } catch (const std::exception& e) {
            fromWorker = ExceptionMessage(e);
        }
    }).join();
    EXPECT_EQ(fromWorker, QStringLiteral("Call to this function is forbidden for current thread, allowed only for main thread"));

    EXPECT_FALSE(w->TaskShouldStop());
    EXPECT_NO_THROW(w->TaskCheckStop());
    w->closeConfirmed();
    EXPECT_TRUE(w->TaskShouldStop());
    EXPECT_THROW(w->TaskCheckStop(), ECancel);
}

TEST_F(MainNaviPictures, TheLargestBitmapIsAskedOnceAndLogged)
{
    auto w = Create();
    EXPECT_EQ(w->MaxBitmapSizeSupported(), quint32(TBitmap::MaxSize()));
    EXPECT_EQ(w->MaxBitmapSizeSupported(), quint32(TBitmap::MaxSize()));
    EXPECT_EQ(fLog.Count(QStringLiteral("Maximum bitmap size supported: %1").arg(TBitmap::MaxSize())), 1);
    EXPECT_THROW(w->MaxBitmapSizeSupportedInMm(), ETaskNotReady) << "no shop information yet";
}

// --- designed products

// --- resource pictures

TEST_F(MainNaviPictures, DropExamplesFollowTheSidesAndAreDrawnInTheirOrientation)
{
    auto w = Create();
    const struct {
        float width;
        float height;
        const char* resource;
    } cases[] = {
        {200, 200, "drop_img_ex_square"},   {300, 200, "drop_img_ex_landscape"},
        {200, 300, "drop_img_ex_portrait"}, {0, 0, "drop_img_ex_square"},
        {0.5f, 0.25f, "drop_img_ex_landscape"},
    };
    for (const auto& c : cases) {
        TOrderImageBase* example = w->GetDropImgExample(c.width, c.height);
        ASSERT_NE(example, nullptr) << c.resource;
        EXPECT_EQ(example, w->GetResImg(QLatin1String(c.resource), QStringLiteral("jpg")))
            << c.resource << ": made once, through the resource pictures";
        auto* file = dynamic_cast<TOrderImageFile*>(example);
        ASSERT_NE(file, nullptr) << c.resource;
        const QImage drawn(file->GetPhysicalPath());
        ASSERT_FALSE(drawn.isNull()) << c.resource << " is no picture: " << qPrintable(file->GetPhysicalPath());
        if (c.width == c.height)
            EXPECT_EQ(drawn.width(), drawn.height()) << c.resource;
        else
            EXPECT_EQ(drawn.width() > drawn.height(), c.width > c.height) << c.resource;
    }
    // Another thread gets the same picture; an unknown resource raises and is not kept.
    TOrderImageBase* fromWorker = nullptr;
    std::thread([&] { fromWorker = w->GetResImg(QStringLiteral("drop_img_ex_square"), QStringLiteral("jpg")); }).join();
    EXPECT_EQ(fromWorker, w->GetDropImgExample(10, 10));
    EXPECT_THROW(w->GetResImg(QStringLiteral("no_such_picture"), QStringLiteral("jpg")), std::exception);
    EXPECT_THROW(w->GetResImg(QStringLiteral("no_such_picture"), QStringLiteral("jpg")), std::exception);
}

class TFakeCatalogue : public IDesignedPicturesCatalogue
{
public:
    TOrderImageBase* CalendarBackgroundPicture(TemplateCalendrier2* grid, KZTtemplateVandrel2* tpl) override
    {
        calls << QStringLiteral("calBg %1 %2").arg(grid ? grid->Id() : -1).arg(tpl ? tpl->Id() : -1);
        return &picture;
    }
    TOrderImageBase* BackgroundPicture(Tirage2*, KZTtemplateVandrel2* tpl, bool recto) override
    {
        calls << QStringLiteral("bg %1 %2").arg(tpl ? tpl->Id() : -1).arg(recto ? QStringLiteral("recto") : QStringLiteral("verso"));
        return &picture;
    }
    TOrderImageBase* CalendarMonthPicture(KZTtemplateVandrel2* tpl, TemplateCalendrier2* grid, qint32 month) override
    {
        calls << QStringLiteral("month %1 %2 %3").arg(tpl ? tpl->Id() : -1).arg(grid ? grid->Id() : -1).arg(month);
        return &picture;
    }
    TOrderImageBase* CoverPicture(qint32 materialColourId) override
    {
        calls << QStringLiteral("cover %1").arg(materialColourId);
        return materialColourId == 4 ? &picture : nullptr;
    }
    QStringList calls;
    TStubPicture picture{QStringLiteral("asset")};
};

TEST_F(MainNaviPictures, DesignedProductsTakeRectoOnTheFirstPageAndTheMonthOfTheirPage)
{
    auto w = Create();
    EXPECT_NE(DesignedPicturesCatalogue(w.get()), nullptr) << "the window connects the catalogues";
    SetDesignedPicturesCatalogueProvider(nullptr);
    TTemplateProduct product;
    EXPECT_THROW(w->GetBackgroundImg(&product, nullptr), ENotAvailableYet) << "no catalogue connected";

    TFakeCatalogue catalogue;
    SetDesignedPicturesCatalogueProvider([&](IMainFrame*) { return &catalogue; });
    KZTtemplateVandrel2 tpl;
    tpl.SetId(31);
    TemplateCalendrier2 grid;
    grid.SetId(55);
    product.SetTplCal(&grid);
    product.SetDateStart(24242);
    const struct {
        TTemplateType type;
        qint32 page;
        QStringList expected;
    } cases[] = {
        {TTemplateType::ClassicTemplate, 1, {"bg 31 recto"}},
        {TTemplateType::ClassicTemplate, 2, {"bg 31 verso"}},
        {TTemplateType::MonthCalendar, 3, {"bg 31 verso"}},
        {TTemplateType::DesignerPrint, 1, {"calBg 55 31", "month 31 55 24241"}},
        {TTemplateType::DesignerPrint, 4, {"calBg 55 31", "month 31 55 24244"}},
    };
    for (const auto& c : cases) {
        product.SetTplType(c.type);
        TCustomizedPage page(&product, w.get(), &tpl, nullptr, nullptr, c.page, nullptr);
        catalogue.calls.clear();
        EXPECT_EQ(w->GetBackgroundImg(&product, &page), &catalogue.picture);
        TOrderImageBase* month = w->GetCalImg(&product, &page);
        EXPECT_EQ(month, c.type == TTemplateType::DesignerPrint ? &catalogue.picture : nullptr);
        EXPECT_EQ(catalogue.calls, c.expected) << int(c.type) << " page " << c.page;
    }
    EXPECT_EQ(w->GetCoverImage(4), &catalogue.picture);
    EXPECT_EQ(w->GetCoverImage(9), nullptr) << "no cover of that material";
    SetDesignedPicturesCatalogueProvider(nullptr);
}

// --- Bluetooth

TEST_F(MainNaviPictures, TheBluetoothModeStartsTheServiceTheConfigurationAsksFor)
{
    const struct {
        const char* name;
        TBluetoothMode config;
        bool adapter;
        const char* deviceId;
        TBluetoothMode answer;
        bool made;
        bool kept;
        const char* log;
    } cases[] = {
        {"disabled", BluetoothDisabled, true, "", BluetoothDisabled, false, false,
         "TMainNavi.startBluetoothService: BT = disabled by config (key: BluetoothMode)"},
        {"automatic with adapter", BluetoothAuto, true, "", BluetoothEnabled, true, true,
         "TMainNavi.startBluetoothService: BT = enabled, adapter found"},
        {"enabled without adapter", BluetoothEnabled, false, "", BluetoothDisabled, true, false,
         "TMainNavi.startBluetoothService: BT = disabled, no adapter found"},
        {"extern without device", BluetoothExtern, true, "", BluetoothDisabled, false, false,
         "TMainNavi.startBluetoothService: BT = extern disabled, no device id in config (key: BluetoothDeviceId)"},
        {"extern", BluetoothExtern, true, "KZ-BT-7", BluetoothEnabled, true, true,
         "TMainNavi.startBluetoothService: BT = extern, watching path "},
    };
    fCfg->SetBluetoothMaxFileCount(7);
    fCfg->SetBluetoothMaxFileSizeMB(3);
    fCfg->SetBluetoothMaxTotalSizeMB(5);
    for (const auto& c : cases) {
        fCfg->SetBluetoothMode(c.config);
        fCfg->SetBluetoothDeviceId(QLatin1String(c.deviceId));
        fCfg->SetBluetoothDevicePwd(QStringLiteral("0000"));
        fModesMade.clear();
        fFreed = 0;
        const int logged = fLog.Count(QLatin1String(c.log));
        auto w = Create();
        FakeBluetooth(*w, c.adapter);
        EXPECT_EQ(w->BluetoothMode(), c.answer) << c.name;
        EXPECT_EQ(fModesMade.size(), c.made ? 1u : 0u) << c.name;
        if (c.made) {
            EXPECT_EQ(fModesMade[0], c.config) << c.name;
        }
        EXPECT_EQ(w->BluetoothService() != nullptr, c.kept) << c.name;
        EXPECT_EQ(fFreed, c.made && !c.kept ? 1 : 0) << c.name;
        EXPECT_EQ(fLog.Count(QLatin1String(c.log)), logged + 1) << c.name << qPrintable(fLog.Text());
        EXPECT_EQ(w->BluetoothPath(), fCfg->CalcBluetoothPath()) << c.name;
        if (TBluetoothServiceBase* svc = w->BluetoothService()) {
            EXPECT_EQ(svc->GetOutputPath(), fCfg->CalcBluetoothPath()) << c.name;
            EXPECT_FALSE(svc->ReceptionEnabled()) << c.name;
            EXPECT_EQ(svc->Limits().maxObjects, 7) << c.name;
            EXPECT_EQ(svc->Limits().maxObjectBytes, 3 * 1024 * 1024) << c.name;
            EXPECT_EQ(svc->Limits().maxPeriodBytes, 5 * 1024 * 1024) << c.name;
            EXPECT_EQ(svc->Notif(), static_cast<IBluetoothObexNotif*>(w.get())) << c.name;
            EXPECT_EQ(w->BluetoothDeviceId(), svc->GetAdapterName()) << c.name;
            EXPECT_EQ(w->BluetoothDevicePwd(), c.config == BluetoothExtern ? QStringLiteral("0000") : QString()) << c.name;
            EXPECT_THROW(w->startBluetoothService(), Exception) << "already started";
        } else {
            EXPECT_EQ(w->BluetoothDeviceId(), QString()) << c.name;
        }
        w.reset();
        EXPECT_EQ(fFreed, c.made ? 1 : 0) << c.name << ": freed with the window";
    }
}

TEST_F(MainNaviPictures, AFailedStartIsShownToTheBluetoothScreenAndRetriedAtTheNextPopupChange)
{
    fCfg->SetBluetoothMode(BluetoothEnabled);
    auto w = Create();
    ASSERT_TRUE(PumpWindowUntil(*w, [&] { return w->IsGuiReady(); }));
    FakeBluetooth(*w, true);
    fFailStart = true;
    auto guide = std::make_shared<TBluetoothPopup>(w.get(), 0);
    w->popupAdd(guide);
    ASSERT_EQ(guide->Calls().size(), 1) << qPrintable(guide->Calls().join("|"));
    EXPECT_TRUE(guide->Calls()[0].startsWith("service error "));
    EXPECT_TRUE(guide->Calls()[0].contains("can't start bluetooth sever !")) << qPrintable(guide->Calls()[0]);
    EXPECT_FALSE(guide->Calls()[0].contains("{APP}"));
    EXPECT_TRUE(w->BluetoothStartFailed());
    EXPECT_EQ(fLog.Count("TMainNavi.startBluetoothService"), 1);
    EXPECT_EQ(w->BluetoothMode(), BluetoothEnabled) << "the screen shows the error";
    EXPECT_EQ(fModesMade.size(), 1u) << "asking the mode does not retry a failed start";

    fFailStart = false;
    auto onTop = std::make_shared<TBluetoothPopup>(w.get(), -1);
    w->popupAdd(onTop);
    EXPECT_EQ(fModesMade.size(), 2u);
    ASSERT_NE(w->BluetoothService(), nullptr);
    EXPECT_TRUE(w->BluetoothService()->ReceptionEnabled());
    EXPECT_EQ(guide->Calls().last(), "ready") << "the lowest Bluetooth popup is the one told";
    EXPECT_TRUE(onTop->Calls().isEmpty());

    // The order reset turns reception off and empties the folder.
    const QString received = PictureFixtures::Touch(w->BluetoothPath() + "/photo.jpg");
    w->cleanBluetoothServiceTemp();
    EXPECT_FALSE(QFile::exists(received));
    EXPECT_FALSE(w->BluetoothService()->ReceptionEnabled());
    w->popupCloseAll();
}

// Files a run before this one received are a customer's too.
TEST_F(MainNaviPictures, TheOrderResetEmptiesTheBluetoothFolderThoughThisRunStartedNoService)
{
    for (TBluetoothMode mode : {BluetoothAuto, BluetoothDisabled}) {
        SCOPED_TRACE(int(mode));
        fCfg->SetBluetoothMode(mode);
        auto w = Create();
        FakeBluetooth(*w, true);
        const QString received = PictureFixtures::Touch(fCfg->CalcBluetoothPath() + "/earlier/photo.jpg");
        w->cleanBluetoothServiceTemp();
        EXPECT_FALSE(QFile::exists(received));
        EXPECT_EQ(w->BluetoothService(), nullptr) << "emptied, not started";
        EXPECT_TRUE(fModesMade.empty());
    }
}

TEST_F(MainNaviPictures, NotificationsFromTheServiceThreadReachTheScreenOnTheMainThread)
{
    fCfg->SetBluetoothMode(BluetoothAuto);
    auto w = Create();
    ASSERT_TRUE(PumpWindowUntil(*w, [&] { return w->IsGuiReady(); }));
    FakeBluetooth(*w, true);
    auto guide = std::make_shared<TBluetoothPopup>(w.get(), 0);
    w->popupAdd(guide);
    TBluetoothServiceBase* svc = w->BluetoothService();
    ASSERT_NE(svc, nullptr);
    ASSERT_EQ(guide->Calls(), QStringList{"ready"});

    const auto fromServiceThread = [&](const std::function<void()>& calls) {
        std::atomic<bool> done{false};
        std::thread t([&] {
            calls();
            done = true;
            TMainThread::NotifyWaiters();
        });
        const bool finished = TMainThread::WaitUntil([&] { return done.load(); }, std::chrono::seconds(20));
        t.join();
        return finished;
    };
    ASSERT_TRUE(fromServiceThread([&] {
        w->OnRecvConnecStart(svc);
        w->OnRecvConnecStart(svc); // once per connection
        w->OnRecvFileStart(svc, "photo.jpg", 10);
        w->OnRecvFileProgress(svc, "photo.jpg", 5, 10);
    }));
    auto source = TCtrlScreenBase::WorkflowDataIfExists<TWorkflowDataSource>(w.get());
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(w->BluetoothLoading());
    EXPECT_TRUE(source->ImagesLoading());
    bool handled = false;
    ASSERT_TRUE(fromServiceThread([&] {
        w->OnRecvFileEnd(svc, "photo.jpg", 10);
        handled = w->OnRecvConnecError(svc, Exception(QStringLiteral("link lost")));
        w->OnRecvConnecEnd(svc);
    }));
    EXPECT_TRUE(handled) << "the screen's answer";
    EXPECT_FALSE(w->BluetoothLoading());
    EXPECT_FALSE(source->ImagesLoading()) << "raised once, lowered once";
    EXPECT_EQ(guide->Calls(), (QStringList{"ready", "connect", "connect", "start photo.jpg 10", "progress photo.jpg 5/10",
                                           "end photo.jpg 10", "error link lost", "disconnect"}));

    // Without a Bluetooth screen the error is not handled.
    w->popupCloseAll();
    ASSERT_TRUE(fromServiceThread([&] { handled = w->OnRecvConnecError(svc, Exception(QStringLiteral("x"))); }));
    EXPECT_FALSE(handled);
}

TEST_F(MainNaviPictures, AConnectionOpenAtTheOrderResetLowersOnlyTheDataItRaised)
{
    fCfg->SetBluetoothMode(BluetoothAuto);
    auto w = Create();
    w->bluetoothLoadingStart();
    auto before = TCtrlScreenBase::WorkflowDataIfExists<TWorkflowDataSource>(w.get());
    ASSERT_TRUE(before && before->ImagesLoading());
    TCtrlScreenBase::WorkflowDataClear<TWorkflowDataSource>(w.get());
    auto fresh = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get());
    EXPECT_NO_THROW(w->bluetoothLoadingEnd());
    EXPECT_FALSE(fresh->ImagesLoading());
    EXPECT_FALSE(before->ImagesLoading());
}

} // namespace
