/*
 * Checks the rules of the shop information that need no laboratory: update decision, invalidation
 * of parts, boot file, readiness errors, pixel sizes, export, failure marking and plain file
 * names. Most tests build one baseline account, change a single thing in a table of cases and
 * compare the whole outcome, so an unwanted side effect fails as well as a missing one. The
 * fixture gives each test a home of its own with a configuration and a recording frame. Background
 * tasks are queued on that frame but not run here.
 */
#include "catalog/config/testsupport/fresh_home.h"
#include "catalog/shopinfo/shop_info.h"
#include "catalog/shopinfo/testsupport/shop_test_frame.h"
#include "foundation/tools/app_tools.h"
#include "xml/serializer/serializer_text.h"
#include "xml/serializer/xml_serializer.h"

#include <QFile>
#include <functional>

namespace {

// The part files keep a stamp in 15 digits and take it back only when it is
// exactly the one they are checked against.
TEST(ShopInfoStamp, AStampMadeNowIsOneTheFilesGiveBackExactly)
{
    // EXPECT_EQ compares the doubles exactly, so a stamp that loses even its last digit on the way
    // through the text fails. Twenty stamps are tried because a single one might survive the
    // rounding by chance.
    for (int i = 0; i < 20; ++i) {
        const double ts = TShopInfo::TSmake().value;
        double back = 0;
        ASSERT_TRUE(xs_text::TextToFloat(xs_text::FloatToText(ts), back));
        EXPECT_EQ(back, ts);
    }
}

// Answers a new object at each call, since the setters take ownership. The milliseconds allow two
// stamps that differ by the smallest step a case needs.
std::unique_ptr<TXSDateTime> At(int day, int msec = 0)
{
    return TXSDateTime::FromDateTime(TDateTime::FromFields(2026, 11, day, 8, 0, 0, msec));
}

// Two calls give records that are equal in every compared field, so whatever a case then changes
// is the only difference between the cached and the fresh account. All six product offers are on,
// and a case withdraws the ones it is about.
std::unique_ptr<KZTconsumer2> Account(qint32 id = 101, qint32 shop = 1)
{
    auto c = std::make_unique<KZTconsumer2>();
    c->SetId(id);
    c->SetPhotographeId(shop);
    c->SetLastUpdateConsumer(At(2));
    c->SetLastUpdateBook(At(2));
    c->SetLastUpdateTemplate(At(2));
    c->SetLastUpdateCalendar(At(2));
    c->SetMessage_(QStringLiteral("Welcome\r\nto the shop"));
    // The braces deduce one element type, so every setter listed here must have exactly the same
    // signature.
    for (auto set : {&KZTconsumer2::SetHasPrint, &KZTconsumer2::SetHasMediaSave, &KZTconsumer2::SetHasCard,
                     &KZTconsumer2::SetHasPhotoProduct, &KZTconsumer2::SetHasCalendar, &KZTconsumer2::SetHasBook})
        (c.get()->*set)(true);
    return c;
}

class ShopInfo : public TFreshHome
{
protected:
    void SetUp() override
    {
        TFreshHome::SetUp();
        fConfig = std::make_unique<TConfig>(EnvWithCfg(Folder(QStringLiteral("station")) + QStringLiteral("/Lumacraft.kvcfg")));
        fFrame = std::make_unique<TShopTestFrame>(fConfig.get(), QStringLiteral("http://127.0.0.1:1/WVXLabService.svc"),
                                                  QStringLiteral("kiosk"), QStringLiteral("demo"));
    }
    void TearDown() override
    {
        // The frame was built on a raw pointer to the configuration, so it goes first, and both go
        // before the base class tears the home down.
        fFrame.reset();
        fConfig.reset();
        TFreshHome::TearDown();
    }
    std::unique_ptr<TConfig> fConfig;
    std::unique_ptr<TShopTestFrame> fFrame;
};

// The change receives both records, so that a case can also remove a stamp from the cached side.
// With noCache the decision gets a null pointer instead of the cached record.
struct TDecisionCase
{
    const char* name;
    std::function<void(KZTconsumer2& cached, KZTconsumer2& fresh)> change;
    bool noCache;
    TShopInfoUpdate expected;
};

TEST_F(ShopInfo, UpdateDecisionComparesAccountStampsAndMessage)
{
    // The values follow the member order of the update: partial, consumer, books, templates,
    // calendars, messageNew. An unchanged account still has partial set, while the defaults below
    // mean another account or no cache: partial false and all the rest true.
    const TShopInfoUpdate none{true, false, false, false, false, false};
    const TShopInfoUpdate full{};
    const std::vector<TDecisionCase> cases = {
        {"nothing changed", [](KZTconsumer2&, KZTconsumer2&) {}, false, none},
        {"no cache", [](KZTconsumer2&, KZTconsumer2&) {}, true, full},
        {"another account", [](KZTconsumer2&, KZTconsumer2& f) { f.SetId(102); }, false, full},
        {"another shop", [](KZTconsumer2&, KZTconsumer2& f) { f.SetPhotographeId(2); }, false, full},
        {"consumer stamp", [](KZTconsumer2&, KZTconsumer2& f) { f.SetLastUpdateConsumer(At(3)); }, false,
         {true, true, false, false, false, false}},
        {"book stamp a millisecond later", [](KZTconsumer2&, KZTconsumer2& f) { f.SetLastUpdateBook(At(2, 1)); }, false,
         {true, false, true, false, false, false}},
        {"template stamp absent in the cache", [](KZTconsumer2& c, KZTconsumer2&) { c.SetLastUpdateTemplate(nullptr); },
         false, {true, false, false, true, false, false}},
        {"calendar stamp absent on both", [](KZTconsumer2& c, KZTconsumer2& f) {
             // Two absent stamps do not count as equal. Without a stamp nothing proves the cache
             // current, so the calendars are expected to be updated.
             c.SetLastUpdateCalendar(nullptr);
             f.SetLastUpdateCalendar(nullptr);
         }, false, {true, false, false, false, true, false}},
        {"message differs only by carriage returns",
         [](KZTconsumer2&, KZTconsumer2& f) { f.SetMessage_(QStringLiteral("Welcome\nto the shop")); }, false, none},
        {"message new", [](KZTconsumer2&, KZTconsumer2& f) { f.SetMessage_(QStringLiteral("Closed on Monday")); }, false,
         {true, false, false, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cached = Account();
        auto fresh = Account();
        c.change(*cached, *fresh);
        // The decision only reads the records: the cached one is lent as a raw pointer and stays
        // owned by the test.
        const TShopInfoUpdate u = TShopInfo::UpdateDecision(c.noCache ? nullptr : cached.get(), *fresh);
        EXPECT_EQ(u.partial, c.expected.partial);
        EXPECT_EQ(u.consumer, c.expected.consumer);
        EXPECT_EQ(u.books, c.expected.books);
        EXPECT_EQ(u.templates, c.expected.templates);
        EXPECT_EQ(u.calendars, c.expected.calendars);
        EXPECT_EQ(u.messageNew, c.expected.messageNew);
    }
}

// Each flag says that the part's stamp must be renewed and its file deleted. For the common part
// only the stamp is checked.
struct TInvalidationCase
{
    const char* name;
    std::function<void(KZTconsumer2& fresh)> change;
    bool common, print, tpl, book;
};

TEST_F(ShopInfo, TheAccountInvalidatesThePartsItOutdatesAndDeletesTheirFiles)
{
    // The consumer stamp outdates all four parts, while the template and the calendar stamp both
    // lead to the one template part. A withdrawn offer outdates a part only when no other kind
    // kept in that part is still offered.
    const std::vector<TInvalidationCase> cases = {
        {"nothing changed", [](KZTconsumer2&) {}, false, false, false, false},
        {"consumer stamp", [](KZTconsumer2& f) { f.SetLastUpdateConsumer(At(3)); }, true, true, true, true},
        {"template stamp", [](KZTconsumer2& f) { f.SetLastUpdateTemplate(At(3)); }, false, false, true, false},
        {"calendar stamp", [](KZTconsumer2& f) { f.SetLastUpdateCalendar(At(3)); }, false, false, true, false},
        {"book stamp", [](KZTconsumer2& f) { f.SetLastUpdateBook(At(3)); }, false, false, false, true},
        {"no books offered any more", [](KZTconsumer2& f) { f.SetHasBook(false); }, false, false, false, true},
        {"neither prints nor media saves", [](KZTconsumer2& f) {
             // Prints and media saves share the print part, so both offers have to go before it is
             // dropped. The next case withdraws the prints alone and expects the part to stay.
             f.SetHasPrint(false);
             f.SetHasMediaSave(false);
         }, false, true, false, false},
        {"media saves only still offered", [](KZTconsumer2& f) { f.SetHasPrint(false); }, false, false, false, false},
        {"no designed product", [](KZTconsumer2& f) {
             // Cards, photo products and calendars share the template part, which goes once the
             // last of the three is withdrawn.
             f.SetHasCard(false);
             f.SetHasPhotoProduct(false);
             f.SetHasCalendar(false);
         }, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TShopInfo info(fConfig.get());
        info.SetConsumer(Account());
        // A fixed date that a newly made stamp will not repeat, so any renewal shows as a
        // difference.
        const TDateTime old = TDateTime::FromFields(2026, 1, 1);
        info.fTScommon = info.fTSprodPrintInfo = info.fTSprodTplInfo = info.fTSprodBookInfo = old;
        const QStringList files = {fConfig->GetShopInfoProdPrintPath(), fConfig->GetShopInfoProdTplPath(),
                                   fConfig->GetShopInfoProdBookPath()};
        // Only the existence of these files is looked at afterwards, so their content does not
        // matter.
        for (const QString& f : files)
            Write(f, "part");
        auto fresh = Account();
        c.change(*fresh);
        // The baseline set above plays the cached record, and the call takes over the fresh one.
        info.ApplyAccount(std::move(fresh), fFrame.get());
        EXPECT_EQ(!(info.fTScommon == old), c.common);
        EXPECT_EQ(!(info.fTSprodPrintInfo == old), c.print);
        EXPECT_EQ(!(info.fTSprodTplInfo == old), c.tpl);
        EXPECT_EQ(!(info.fTSprodBookInfo == old), c.book);
        EXPECT_EQ(!QFile::exists(files[0]), c.print);
        EXPECT_EQ(!QFile::exists(files[1]), c.tpl);
        EXPECT_EQ(!QFile::exists(files[2]), c.book);
    }
}

TEST_F(ShopInfo, BootFileIsScrambledReadBackAndWrittenOnlyWhenDirty)
{
    EXPECT_EQ(TShopInfo::TryLoadCreate(fConfig.get()), nullptr); // no cache yet is no failure
    TShopInfo info(fConfig.get());
    info.SetConsumer(Account());
    info.fTScommon = TDateTime::FromFields(2026, 12, 1, 10, 30);
    info.fTSprodBookInfo = TDateTime::FromFields(2026, 12, 2);
    info.Save(fConfig.get());
    EXPECT_FALSE(info.Dirty());
    const QString path = fConfig->GetShopInfoBootPath();
    const QByteArray bytes = Read(path);
    ASSERT_FALSE(bytes.isEmpty());
    // The name of the root element would be readable if the XML were stored as it is.
    EXPECT_FALSE(bytes.contains("ShopBootInfo"));

    auto back = TShopInfo::TryLoadCreate(fConfig.get());
    ASSERT_NE(back, nullptr);
    // Reading leaves the object clean although a new one starts dirty. Otherwise each start would
    // write the boot file again.
    EXPECT_FALSE(back->Dirty());
    ASSERT_NE(back->Consumer(), nullptr);
    EXPECT_EQ(back->Consumer()->Id(), 101);
    EXPECT_TRUE(back->Consumer()->HasBook());
    EXPECT_EQ(back->fTScommon, info.fTScommon);
    EXPECT_EQ(back->fTSprodBookInfo, info.fTSprodBookInfo);

    // With the file gone, a Save that ignored the clean state would show by creating it again.
    QFile::remove(path);
    back->Save(fConfig.get()); // clean: nothing written
    EXPECT_FALSE(QFile::exists(path));

    // Damage is reported by an exception and not by null, so a caller can tell it from a first
    // start.
    Write(path, "not a boot file");
    EXPECT_ANY_THROW(TShopInfo::TryLoadCreate(fConfig.get()));
}

TEST_F(ShopInfo, CommonPartIsNotReadyUntilLoaded)
{
    TShopInfo info(fConfig.get());
    EXPECT_FALSE(info.CommonLoaded());
    try {
        info.Common();
        ADD_FAILURE() << "no exception";
    } catch (const ETaskNotReady& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Common shop info not ready"));
    }
}

TEST_F(ShopInfo, ProductPartsAreNotReadyUntilLoaded)
{
    TShopInfo info(fConfig.get());
    // The loaded flags are read while the table is built, but the accessors sit in lambdas,
    // because they raise and must run inside the try block below.
    const struct {
        std::function<void()> access;
        bool loaded;
        const char* text;
    } cases[] = {
        {[&] { info.ProdPrint(); }, info.ProdPrintLoaded(), "Prints shop info not ready"},
        {[&] { info.ProdTpl(); }, info.ProdTplLoaded(), "Cards/calendar/photo products shop info not ready"},
        {[&] { info.ProdBook(); }, info.ProdBookLoaded(), "Books shop info not ready"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.loaded) << c.text;
        try {
            c.access();
            ADD_FAILURE() << "no exception: " << c.text;
        } catch (const ETaskNotReady& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.text));
        }
    }
    // This query answers false while no part is loaded, where the accessors would raise.
    EXPECT_FALSE(info.hasProducts());
}

TEST_F(ShopInfo, PrintSizesInPixels)
{
    Photographe2 shop;
    shop.SetResolutionDpi(300);
    fFrame->photographer = &shop;
    TChannelList channels(true);
    auto half = std::make_unique<Channel2>();
    half->SetNumero(4);
    half->SetTauxReduction(50);
    channels.Add(std::move(half));
    fFrame->channels = &channels;
    TShopInfo info(fConfig.get());
    // Pixels are millimetres times dpi over 25.4. At 300 dpi 2 x 1 mm gives about 24 x 12, both
    // below 50, so the size grows to 100 x 50, which is 1270 dpi. 1000 x 500 mm would give 11811 x
    // 5906, is cut to 8192 x 4096 and so reports 208 dpi. The channel's rate of 50 turns 300 dpi
    // into 150.
    const struct {
        const char* name;
        qint32 channel;
        QSizeF mm;
        bool gpu;
        QSizeF px;
        qint32 dpi;
    } cases[] = {
        {"plain", 0, {10, 5}, true, {3000 / 25.4, 1500 / 25.4}, 300},
        {"raised to cover 50 px", 0, {2, 1}, true, {100, 50}, 1270},
        {"kept within the renderer", 0, {1000, 500}, true, {8192, 4096}, 208},
        {"no renderer limit asked", 0, {1000, 500}, false, {300000 / 25.4, 150000 / 25.4}, 300},
        {"channel at half rate", 4, {100, 50}, true, {15000 / 25.4, 7500 / 25.4}, 150},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a resolution that is not written back fails.
        qint32 dpi = -1;
        const QSizeF px = info.BitmapSizeMmToPixel(fFrame.get(), c.channel, c.mm, &dpi, c.gpu);
        EXPECT_NEAR(px.width(), c.px.width(), 0.01) << c.name;
        EXPECT_NEAR(px.height(), c.px.height(), 0.01) << c.name;
        EXPECT_EQ(dpi, c.dpi) << c.name;
    }
    try {
        // Channel 0 means no channel in the cases above. Any other number must be in the list,
        // which holds only 4.
        info.BitmapSizeMmToPixel(fFrame.get(), 9, {10, 10}, nullptr, false);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Channel not found"));
    }
}

TEST_F(ShopInfo, TheSupportExportIsPlainXmlAndLeavesTheBootFileAlone)
{
    TShopInfo info(fConfig.get());
    auto account = std::make_unique<KZTconsumer2>();
    account->SetId(77);
    info.SetConsumer(std::move(account));
    const QString path = Folder(QStringLiteral("export")) + QStringLiteral("/shop_info.xml");
    info.ExportShopInfoToXmlFile(path);
    const QByteArray xml = Read(path);
    EXPECT_TRUE(xml.contains("ShopBootInfo"));
    EXPECT_TRUE(xml.contains("Consumer"));
    // Save would have cleared this flag. The export must leave it set, or the pending change would
    // never reach the boot file.
    EXPECT_TRUE(info.Dirty());
    EXPECT_FALSE(QFile::exists(fConfig->GetShopInfoBootPath()));
}

struct TErrorCase
{
    const char* name;
    TProductVisibilityType kind;
    std::function<void()> raise;
    bool consumed;
    std::vector<TProductVisibilityType> marked;
};

TEST_F(ShopInfo, FailedLoadsMarkTheKindsTheyConcern)
{
    auto fail = [] { throw Exception(QStringLiteral("lab refused")); };
    // Cancellations and retries are not consumed and mark nothing. A failed common part takes down
    // every kind this account offers (print, card and calendar) together with common itself. A
    // failed card load marks the calendar too but not the photo products, which are not offered;
    // the book is marked although it is not offered, since its own load failed.
    const std::vector<TErrorCase> cases = {
        {"cancel", pvt_common, [] { throw ECancel(QStringLiteral("stop")); }, false, {}},
        {"retry", pvt_print, [] { throw ETaskNotReady(QStringLiteral("later")); }, false, {}},
        {"common", pvt_common, fail, true, {pvt_print, pvt_card, pvt_calendar, pvt_common}},
        {"print", pvt_print, fail, true, {pvt_print}},
        {"card", pvt_card, fail, true, {pvt_card, pvt_calendar}},
        {"book not offered", pvt_book, fail, true, {pvt_book}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new frame for each case, so that kinds marked failed by one case are not counted in
        // the next.
        TShopTestFrame frame(fConfig.get(), QString(), QStringLiteral("kiosk"), QStringLiteral("demo"));
        TShopInfo info(fConfig.get());
        auto account = Account();
        account->SetHasMediaSave(false);
        account->SetHasPhotoProduct(false);
        account->SetHasBook(false);
        info.SetConsumer(std::move(account));
        try {
            // The failure is really thrown and then caught by its base class, so the handler has
            // to recognise cancellations and retries by their dynamic type.
            c.raise();
        } catch (const std::exception& ex) {
            EXPECT_EQ(info.loadErrorHandle(QStringLiteral("TShopInfo.Test"), c.kind, ex, &frame), c.consumed);
        }
        // Walks the whole range of kinds, so a kind marked by mistake fails as well. The
        // enumeration must stay without gaps between these two ends.
        for (int k = pvt_common; k <= pvt_otherproducts; ++k) {
            const bool marked = std::find(c.marked.begin(), c.marked.end(), TProductVisibilityType(k)) != c.marked.end();
            EXPECT_EQ(frame.getProductVisibility(TProductVisibilityType(k)) == pvm_error, marked) << "kind " << k;
        }
    }
}

TEST_F(ShopInfo, BackgroundLoadStartsOnceWithTheOfferedKindsLoading)
{
    TShopInfo info(fConfig.get());
    auto account = Account();
    account->SetHasBook(false);
    info.SetConsumer(std::move(account));
    info.productInfoLoad(fFrame.get());
    info.productInfoLoad(fFrame.get());
    // The second call finds the first load pending and queues nothing, hence a single task.
    EXPECT_EQ(fFrame->CallsOf(QStringLiteral("WebSvcAddCall")).size(), 1u);
    EXPECT_EQ(fFrame->getProductVisibility(pvt_common), pvm_loading);
    EXPECT_EQ(fFrame->getProductVisibility(pvt_print), pvm_loading);
    EXPECT_EQ(fFrame->getProductVisibility(pvt_book), pvm_hidden);
    EXPECT_EQ(fFrame->getProductVisibility(pvt_all), pvm_loading);
    EXPECT_EQ(fFrame->getProductVisibility(pvt_otherproducts), pvm_hidden);
    // The queued task has not run, so the cancel has nothing to wait for and only has to let go of
    // it.
    info.productInfoLoadCancel();
    EXPECT_FALSE(info.productInfoLoading());
}

TEST_F(ShopInfo, OnlyPlainNamesOfTheLaboratoryBecomeFileNames)
{
    // Both kinds of slash, a drive colon, the empty name and any name starting with two dots are
    // refused. A single leading dot is accepted, as the good names below show.
    for (const char* bad : {"", ".", "..", "../price.pdf", "a/b.pdf", "a\\b.pdf", "/etc/passwd", "c:price.pdf",
                            "..price.pdf"}) {
        const QString name = QString::fromLatin1(bad);
        EXPECT_FALSE(TConfig::IsPlainFileName(name)) << bad;
        // The path builders make the check themselves, so a caller that forgets it still gets no
        // path outside the folder.
        EXPECT_THROW(fConfig->CalcCacheScrapFilePath(name), EArgumentException) << bad;
        EXPECT_THROW(fConfig->CalcFilePricePath(name), EArgumentException) << bad;
    }
    for (const char* good : {"price_list.pdf", "tarifs 2027.pdf", ".hidden", "s-1"}) {
        EXPECT_TRUE(TConfig::IsPlainFileName(QString::fromLatin1(good))) << good;
        EXPECT_TRUE(fConfig->CalcCacheScrapFilePath(QString::fromLatin1(good)).endsWith(QString::fromLatin1(good)));
    }
}

}
