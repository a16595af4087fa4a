/*
 * Checks the picture refresh end to end against a simulated laboratory, with real cache folders,
 * list files and HTTP requests. The fixture starts the simulator, a configuration in a fresh home
 * and a frame built on both; a test typically sets the launch mode, runs a refresh and then looks
 * at the files in the cache, the list read back from disk and the requests the simulator counted.
 * The learned transfer modes are static, so they are reset around each test; otherwise one test
 * would decide how the next one fetches.
 */
#include "catalog/config/testsupport/fresh_home.h"
#include "catalog/pictures/picture_load_ctx.h"
#include "catalog/pictures/shop_pictures.h"
#include "catalog/shopinfo/testsupport/shop_test_frame.h"
#include "foundation/texts/exceptions.h"
#include "order/main_observed_event.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Gives empty bytes for a file that cannot be opened, so two missing files would compare equal;
// hence the check in the first test that star is not empty.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this helper alone, not from the calling test, and needs a void
// function.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString Md5(const QByteArray& bytes) { return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()); }

// The refresh of the cached catalogue pictures against the laboratory
// simulator: its web service answers the MD5 lists, its transfer page the
// pictures under "resource/".
class ShopPictures : public TFreshHome
{
protected:
    void SetUp() override
    {
        TFreshHome::SetUp();
        TBaseLoadCtx::ModesReset();
        fLab = std::make_unique<TLabSimFixture>();
        fLab->PublishResources();
        fConfig = std::make_unique<TConfig>(EnvWithCfg(Folder(QStringLiteral("station")) + QStringLiteral("/Lumacraft.kvcfg")));
        fFrame = std::make_unique<TShopTestFrame>(fConfig.get(), fLab->ServiceUrl(),
                                                  QString::fromLatin1(TLabSimFixture::kKioskLogin),
                                                  QString::fromLatin1(TLabSimFixture::kKioskPassword));
        fShop = fFrame->GetWebSvcWVX()->GetPhotographerById(fFrame->GetWebSvcAsker(), TLabSimFixture::kShopId);
        ASSERT_TRUE(fShop);
        // The frame gets a bare pointer; fShop keeps the record, and a test may change it before
        // building a context.
        fFrame->photographer = fShop.get();
    }
    void TearDown() override
    {
        TBaseLoadCtx::ModesReset();
        // The frame was built on the configuration and the simulator's address, so it goes before
        // both.
        fFrame.reset();
        fConfig.reset();
        fLab.reset();
        TFreshHome::TearDown();
    }

    // Counts the requests of exactly this operation, so GetVignette does not include
    // GetVignetteDeco; an empty file counts them for all files.
    int Requests(const std::string& operation, const std::string& file = {}) const
    {
        int n = 0;
        for (const auto& r : fLab->Server().Requests())
            n += r.operation == operation && (file.empty() || r.file == file);
        return n;
    }
    QString ScrapFile(const QString& name) { return fConfig->CalcCacheScrapFilePath(name); }
    std::unique_ptr<TScrapInfosList> ScrapList() { return TScrapInfosList::LoadFromXmlFile(fFrame.get()); }
    // The value of times must cover the transfer's own repeats; the tests use 3 to make one
    // download fail.
    void FailHttp(const std::string& file, int times)
    {
        TLabSimFault f;
        f.operation = "GET";
        f.file = file;
        f.status = 500;
        f.times = times;
        fLab->Faults().Add(f);
    }

    std::unique_ptr<TLabSimFixture> fLab;
    std::unique_ptr<TConfig> fConfig;
    std::unique_ptr<TShopTestFrame> fFrame;
    std::unique_ptr<Photographe2> fShop;
};

TEST_F(ShopPictures, InitialLoadFetchesEveryDecorationOverHttpAndRecordsItsMd5)
{
    fFrame->launchMode = InitData;
    TShopPictures::loadScrapDatas(fFrame.get(), nullptr);

    const QByteArray star = ReadAll(fLab->ShopPath(QStringLiteral("pictures/star.png")));
    ASSERT_FALSE(star.isEmpty());
    EXPECT_EQ(ReadAll(ScrapFile(QStringLiteral("star.png"))), star);
    EXPECT_TRUE(QFileInfo::exists(ScrapFile(QStringLiteral("frame_white.png"))));
    EXPECT_EQ(TScrapLoadCtx::Mode(), plmHttp);
    // The web service was not asked for a single picture, so HTTP delivered them.
    EXPECT_EQ(Requests("GetVignetteDeco"), 0);

    // Read back from disk, so the checks below cover the saved form and not the objects of the
    // refresh.
    const auto list = ScrapList();
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->Dirty());
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->byId(QStringLiteral("star.png"))->Md5(), Md5(star));
    EXPECT_FALSE(list->Frames().empty());
    EXPECT_THROW(list->byId(QStringLiteral("moon.png")), Exception);
}

TEST_F(ShopPictures, RefreshFollowsNewChangedWithdrawnAndUnchangedDecorations)
{
    fFrame->launchMode = InitData;
    TShopPictures::loadScrapDatas(fFrame.get(), nullptr);
    const QString listPath = TScrapInfosList::XmlPath(fFrame.get());
    const QByteArray firstList = ReadAll(listPath);

    // Unchanged: outside the initial load nothing is fetched and the list stays as it is.
    fFrame->launchMode = Normal;
    // Baseline for both later refreshes: GET stands for picture downloads, while the MD5 lists
    // come through the web service.
    const int gets = Requests("GET");
    TShopPictures::loadScrapDatas(fFrame.get(), nullptr);
    EXPECT_EQ(Requests("GET"), gets);
    EXPECT_TRUE(QFileInfo::exists(ScrapFile(QStringLiteral("star.png"))));

    // Changed, withdrawn and new, outside the initial load: stale copies go, nothing is fetched.
    const QByteArray logo = ReadAll(fLab->ShopPath(QStringLiteral("pictures/logo.png")));
    WriteAll(fLab->ShopPath(QStringLiteral("pictures/star.png")), logo + "changed");
    fLab->Shop().SetDecoration(QStringLiteral("frame_white.png"), QString());
    fLab->Shop().SetDecoration(QStringLiteral("moon.png"), QStringLiteral("pictures/logo.png"));
    fLab->PublishResources();
    TShopPictures::loadScrapDatas(fFrame.get(), nullptr);
    EXPECT_EQ(Requests("GET"), gets);
    EXPECT_FALSE(QFileInfo::exists(ScrapFile(QStringLiteral("star.png"))));
    EXPECT_FALSE(QFileInfo::exists(ScrapFile(QStringLiteral("frame_white.png"))));
    // moon.png gets an entry without a file: new pictures are only recorded outside the initial
    // load.
    EXPECT_FALSE(QFileInfo::exists(ScrapFile(QStringLiteral("moon.png"))));
    auto list = ScrapList();
    ASSERT_TRUE(list);
    EXPECT_NE(ReadAll(listPath), firstList);
    EXPECT_FALSE(list->findById(QStringLiteral("frame_white.png")));
    EXPECT_EQ(list->byId(QStringLiteral("star.png"))->Md5(), Md5(logo + "changed"));
    EXPECT_EQ(list->byId(QStringLiteral("moon.png"))->Md5(), Md5(logo));

    // The initial load then fetches the copies that are missing.
    fFrame->launchMode = InitData;
    // The MD5 already match from the pass before; the missing files alone cause these downloads.
    TShopPictures::loadScrapDatas(fFrame.get(), nullptr);
    EXPECT_EQ(ReadAll(ScrapFile(QStringLiteral("star.png"))), logo + "changed");
    EXPECT_EQ(ReadAll(ScrapFile(QStringLiteral("moon.png"))), logo);
}

TEST_F(ShopPictures, AnUnchangedCatalogueLeavesTheListFileUntouched)
{
    fFrame->launchMode = InitData;
    TShopPictures::loadScrapDatas(fFrame.get(), nullptr);
    TShopPictures::TScrapsDico dico;
    const auto stored = ScrapList();
    ASSERT_TRUE(stored);
    for (TScrapInfos* item : stored->Items())
        dico.emplace(item->Id(), item->Md5());
    const QString listPath = TScrapInfosList::XmlPath(fFrame.get());
    // With the file gone, a save during the rest of the test would show as a new file.
    QFile::remove(listPath);
    fFrame->launchMode = Normal;

    // The quick check finds every MD5 equal: the list is not even marked for saving.
    TScrapInfosList list;
    for (const auto& [id, md5] : dico)
        list.Add(std::make_unique<TScrapInfos>(id, md5));
    // A new list starts dirty, so the flag must be cleared for the later check to mean anything.
    list.ClearDirty();
    // Called directly because loadScrapDatas would also fetch the frames and mark the list dirty
    // for them.
    TShopPictures::scrapsDownload(fFrame.get(), nullptr, dico, list);
    EXPECT_FALSE(list.Dirty());
    list.SaveToXmlFile(fFrame.get());
    EXPECT_FALSE(QFileInfo::exists(listPath));
}

TEST_F(ShopPictures, HostileDecorationNamesAreNeverJoinedToTheCacheFolder)
{
    const QString outside = Folder(QStringLiteral("station")) + QStringLiteral("/victim.png");
    WriteAll(outside, "keep");
    TScrapInfosList list;
    // A stored entry whose name climbs out of the folder; the dictionary lacks it, so the purge
    // meets it and gets an empty path for it.
    list.Add(std::make_unique<TScrapInfos>(QStringLiteral("../../victim.png"), QStringLiteral("old")));
    const QString starMd5 = Md5(ReadAll(fLab->ShopPath(QStringLiteral("pictures/star.png"))));
    // The refused name sorts before star.png in the map, so the file of star.png at the end also
    // shows that a refusal does not stop the loop.
    const TShopPictures::TScrapsDico dico{{QStringLiteral("../escape.png"), QStringLiteral("x")},
                                          {QStringLiteral("star.png"), starMd5}};
    // The purge drops the entry without deleting anything outside the folder.
    TShopPictures::scrapsDownload(fFrame.get(), nullptr, dico, list);
    EXPECT_EQ(ReadAll(outside), "keep");
    EXPECT_FALSE(list.findById(QStringLiteral("../../victim.png")));
    EXPECT_FALSE(list.findById(QStringLiteral("../escape.png")));

    fFrame->launchMode = InitData;
    // star.png is now in the list with the right MD5 but has no file, which makes the initial load
    // fetch it.
    TShopPictures::scrapsDownload(fFrame.get(), nullptr, dico, list);
    EXPECT_FALSE(list.findById(QStringLiteral("../escape.png")));
    EXPECT_FALSE(QFileInfo::exists(Folder(QStringLiteral("station")) + QStringLiteral("/escape.png")));
    EXPECT_TRUE(QFileInfo::exists(ScrapFile(QStringLiteral("star.png"))));
    EXPECT_EQ(Requests("GET", "resource/ScrapPictures/../escape.png"), 0);
    TScrapLoadCtx ctx(fFrame.get());
    // The context checks the name again on its own, before any request.
    EXPECT_THROW(ctx.LoadScrapBytes(QStringLiteral("a/b.png")), EArgumentException);
}

TEST_F(ShopPictures, AFailingHttpPageFallsBackToTheWebServiceUntilHttpHasWorked)
{
    // Every attempt of the transfer fails: the web service answers instead.
    FailHttp("resource/ScrapPictures/star.png", 3);
    TScrapLoadCtx first(fFrame.get());
    const QByteArray star = ReadAll(fLab->ShopPath(QStringLiteral("pictures/star.png")));
    // Mode unknown: HTTP fails, the mode turns to plmWebSvc, and the same call still returns the
    // picture.
    EXPECT_EQ(first.LoadScrapBytes(QStringLiteral("star.png")), star);
    EXPECT_EQ(TScrapLoadCtx::Mode(), plmWebSvc);
    EXPECT_EQ(Requests("GetVignetteDeco"), 1);
    // Later downloads go to the web service at once.
    EXPECT_FALSE(first.LoadScrapBytes(QStringLiteral("frame_white.png")).isEmpty());
    EXPECT_EQ(Requests("GET", "resource/ScrapPictures/frame_white.png"), 0);

    // Once HTTP has worked, an HTTP failure is an error and is not retried elsewhere.
    TBaseLoadCtx::ModesReset();
    // Product pictures have a mode of their own; 501 succeeds over HTTP and sets it to plmHttp, so
    // the failure of 502 is raised.
    TVisualLoadCtx visuals(fFrame.get());
    EXPECT_FALSE(visuals.LoadVisualBytes(501).isEmpty());
    EXPECT_EQ(TVisualLoadCtx::Mode(), plmHttp);
    FailHttp("resource/Pictures/502.jpg", 3);
    EXPECT_ANY_THROW(visuals.LoadVisualBytes(502));
    EXPECT_EQ(Requests("GetVignette"), 0);
    EXPECT_EQ(TVisualLoadCtx::Mode(), plmHttp);
}

TEST_F(ShopPictures, AFailedRetryLeavesTheModeUnknownAndTheOldCopyInPlace)
{
    fFrame->launchMode = InitData;
    TScrapInfosList list;
    const QString path = ScrapFile(QStringLiteral("star.png"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteAll(path, "old copy");
    // The MD5 "old" against "new" forces the fetch although a file is there.
    list.Add(std::make_unique<TScrapInfos>(QStringLiteral("star.png"), QStringLiteral("old")));
    FailHttp("resource/ScrapPictures/star.png", 3);
    TLabSimFault service;
    service.operation = "GetVignetteDeco";
    service.times = 5;
    fLab->Faults().Add(service);
    // Both ways fail, so load raises before the refresh touches the entry or the file, and the
    // mode goes from plmWebSvc back to plmUnknown.
    EXPECT_ANY_THROW(TShopPictures::scrapsDownload(
        fFrame.get(), nullptr, {{QStringLiteral("star.png"), QStringLiteral("new")}}, list));
    EXPECT_EQ(TScrapLoadCtx::Mode(), plmUnknown);
    EXPECT_EQ(ReadAll(path), "old copy");
}

TEST_F(ShopPictures, AShopWithAnFtpUpdateServerUsesTheWebServiceFromTheFirstCall)
{
    // Only the protocol changes: the update server stays named, so the context does not turn to
    // the plain server and ends up with no transfer.
    fShop->SetProtoFtpForUpdate(QStringLiteral("FTP"));
    TVisualLoadCtx ctx(fFrame.get());
    EXPECT_EQ(ctx.NetTransfer(), nullptr);
    EXPECT_EQ(TVisualLoadCtx::Mode(), plmWebSvc);
    EXPECT_FALSE(ctx.LoadVisualBytes(501).isEmpty());
    EXPECT_EQ(Requests("GET"), 0);
    EXPECT_EQ(Requests("GetVignette"), 1);
}

TEST_F(ShopPictures, ProductPicturesOfSharedTemplatesAreOneEntryAndFollowTheirMd5)
{
    const QString md5 = Md5(ReadAll(fLab->ShopPath(QStringLiteral("pictures/card_recto.png"))));
    TTemplateVandrelList templates(true);
    for (int i = 0; i < 2; ++i) {
        auto t = std::make_unique<KZTtemplateVandrel2>();
        t->SetId(i + 1);
        t->SetRectoSDid(511);
        t->SetRectoSDmd5(md5);
        templates.Add(std::move(t));
    }
    // The frame only borrows this local list, which is why the test sets the pointer back to null
    // at its end.
    fFrame->templates = &templates;
    const TShopPictures::TVisualsDico dico = TShopPictures::visualsCollect(fFrame.get());
    ASSERT_EQ(dico.size(), 1u);
    EXPECT_EQ(dico.at(511), md5);

    fFrame->launchMode = InitData;
    TShopPictures::loadVisualsDatas(fFrame.get(), nullptr);
    const QString cached = fConfig->CalcCacheVisualsFilePath(511);
    EXPECT_EQ(ReadAll(cached), ReadAll(fLab->ShopPath(QStringLiteral("pictures/card_recto.png"))));

    // A changed MD5 outside the initial load: the copy goes, the list holds the new MD5.
    fFrame->launchMode = Normal;
    // The id stays in the dictionary, so the purge keeps the entry; the loop then deletes the file
    // and stores the new MD5.
    for (int i = 0; i < 2; ++i)
        templates[i]->SetRectoSDmd5(QStringLiteral("other"));
    TShopPictures::loadVisualsDatas(fFrame.get(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(cached));
    const auto list = TVisualsInfosList::LoadFromXmlFile(fFrame.get());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->byId(511)->Md5(), QStringLiteral("other"));

    // No longer used: entry and copy removed.
    templates.Clear();
    // The dictionary is empty and the list holds one entry: the sizes 0 and 1 differ, the purge
    // removes 511 and the loop has nothing to do.
    TShopPictures::loadVisualsDatas(fFrame.get(), nullptr);
    EXPECT_EQ(TVisualsInfosList::LoadFromXmlFile(fFrame.get())->Count(), 0);
    fFrame->templates = nullptr;
}

TEST_F(ShopPictures, FrontPrintSamplesAreFetchedWhenMissingAndDeletedWhenSwitchedOff)
{
    const QStringList files = {fConfig->CalcFrontPrintImgWithDate(), fConfig->CalcFrontPrintImgWithDateTime(),
                               fConfig->CalcFrontPrintImgWithoutDate()};
    auto consumer = fFrame->GetWebSvcWVX()->GetConsumerByLogin(fFrame->GetWebSvcAsker(),
                                                               QString::fromLatin1(TLabSimFixture::kKioskLogin));
    ASSERT_TRUE(consumer);
    // loadFrontPrint takes the photographer's id from this account and would only log an error
    // without it; the pointer is borrowed from consumer.
    fFrame->consumerFull = consumer.get();
    fFrame->frontPrint = true;
    TShopPictures::loadFrontPrint(fFrame.get());
    for (const QString& f : files)
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_EQ(ReadAll(files[0]), ReadAll(fLab->ShopPath(QStringLiteral("pictures/frontprint_date.png"))));
    // The front-print step repaints its tiles on this event.
    ASSERT_EQ(fFrame->Raised().size(), 1u);
    EXPECT_EQ(fFrame->Raised()[0].first, int(moe_frontPrint));

    // All there: nothing is asked.
    const int asked = Requests("GetPhotographerFrontPrint");
    // No file is missing, so the method returns before the request and before the event.
    TShopPictures::loadFrontPrint(fFrame.get());
    EXPECT_EQ(Requests("GetPhotographerFrontPrint"), asked);
    EXPECT_EQ(fFrame->Raised().size(), 1u);

    fFrame->frontPrint = false;
    TShopPictures::loadFrontPrint(fFrame.get());
    for (const QString& f : files)
        EXPECT_FALSE(QFileInfo::exists(f));
    fFrame->consumerFull = nullptr;
}

} // namespace
