/*
 * Runs the shop information against the laboratory simulator: connection, background load of the
 * parts, their cache files, and the print, book and calendar workflows over the loaded catalogue.
 * Connect plays one start of the station, and calling it twice in a test shows what the second
 * start takes from the files. The simulator records its requests, so the tests count calls to tell
 * a fetch from a cached read. In most tests the queued tasks run on the test's own thread; the
 * last three use a real worker queue, to put a cancel or a destruction between a load and its
 * publishing.
 */
#include "catalog/config/testsupport/fresh_home.h"
#include "catalog/catalogue/shop_prod_book_info.h"
#include "catalog/catalogue/shop_prod_print_info.h"
#include "catalog/catalogue/shop_prod_tpl_info.h"
#include "catalog/catalogue/shop_tpl_info.h"
#include "catalog/pictures/picture_lists.h"
#include "catalog/shopinfo/shop_info.h"
#include "catalog/shopinfo/testsupport/shop_test_frame.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/worker_queue.h"
#include "order/base/ctrl_screen_base.h"
#include "order/catalogue/tarif_list.h"
#include "order/main_observed_event.h"
#include "order/testsupport/order_test_main_frame.h"
#include "order/order/print_order.h"
#include "order/pages/album_page.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/workflow/album_workflow_data.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/card_workflow_data.h"
#include "order/workflow/print_workflow_data.h"
#include "order/workflow/testsupport/template_main_frame.h"
#include "tools/labsim/sim/labsim_fixture.h"
#include "xml/serializer/xml_serializer.h"

#include <QDate>
#include <QFile>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace {

// The whole load of the shop's common information against the laboratory
// simulator, as the connection and the main window run it.
class ShopLoad : public TFreshHome
{
protected:
    void SetUp() override
    {
        TFreshHome::SetUp();
        // The simulator has to exist before the frame, which is built with its service address.
        fLab = std::make_unique<TLabSimFixture>();
        fConfig = std::make_unique<TConfig>(EnvWithCfg(Folder(QStringLiteral("station")) + QStringLiteral("/Lumacraft.kvcfg")));
        fFrame = std::make_unique<TShopTestFrame>(fConfig.get(), fLab->ServiceUrl(),
                                                  QString::fromLatin1(TLabSimFixture::kKioskLogin),
                                                  QString::fromLatin1(TLabSimFixture::kKioskPassword));
    }
    void TearDown() override
    {
        // Taken down in the reverse order of the set-up: the frame uses the configuration and the
        // simulator's address, and the files lie in the home that goes last.
        fFrame.reset();
        fConfig.reset();
        fLab.reset();
        TFreshHome::TearDown();
    }

    // The connection (online, or from the cache when the laboratory cannot
    // be reached) and the background load run to their end.
    std::unique_ptr<TShopInfo> Connect()
    {
        std::unique_ptr<TShopInfo> info = TShopInfo::TryLoadCreate(fConfig.get());
        try {
            // A cached object is moved into the online attempt, so after a failure info is empty
            // and the partly updated object is gone.
            auto online = info ? std::move(info) : std::make_unique<TShopInfo>(fConfig.get());
            online->ConnectOnline(fFrame.get());
            info = std::move(online);
        } catch (const std::exception&) {
            // Starts again from the boot file as it was last saved. Without one there is nothing
            // to fall back on, and the laboratory's failure goes on to the test.
            info = TShopInfo::TryLoadCreate(fConfig.get());
            if (!info)
                throw;
        }
        info->productInfoLoad(fFrame.get());
        try {
            // Runs the queued load to its end on this thread. A failure is recorded but the object
            // is still returned, so the test can go on to show which parts are there.
            fFrame->RunWebSvcTasks();
        } catch (const std::exception& ex) {
            ADD_FAILURE() << ExceptionMessage(ex).toStdString();
        }
        return info;
    }

    QStringList FrontPrintFiles()
    {
        return {fConfig->CalcFrontPrintImgWithDate(), fConfig->CalcFrontPrintImgWithDateTime(),
                fConfig->CalcFrontPrintImgWithoutDate()};
    }

    // Counts the requests since the last ClearRequests; each comparison adds 0 or 1.
    int Calls(const char* operation) const
    {
        int n = 0;
        for (const auto& r : fLab->Server().Requests())
            n += r.operation == operation;
        return n;
    }

    std::unique_ptr<TLabSimFixture> fLab;
    std::unique_ptr<TConfig> fConfig;
    std::unique_ptr<TShopTestFrame> fFrame;
};

TEST_F(ShopLoad, FirstStartFetchesEverythingAndCachesItWithSecretsSealed)
{
    // Old samples are put in place first, so that their removal by the connection can be seen.
    const QStringList frontPrint = FrontPrintFiles();
    for (const QString& f : frontPrint)
        Write(f, "old sample");
    auto info = Connect();
    for (const QString& f : frontPrint)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString(); // no shop record before: changed
    ASSERT_TRUE(info->CommonLoaded());
    TShopCommonInfo* common = info->Common();
    ASSERT_NE(common->Consumer(), nullptr);
    EXPECT_EQ(common->Consumer()->Id(), TLabSimFixture::kKioskId);
    ASSERT_NE(common->Photographer(), nullptr);
    EXPECT_EQ(common->Photographer()->Id(), TLabSimFixture::kShopId);
    EXPECT_FALSE(common->fPhotographerCgu.isEmpty());
    EXPECT_FALSE(common->ChannelList()->IsEmpty());
    ASSERT_NE(common->AddressHome(), nullptr);
    EXPECT_EQ(fFrame->getProductVisibility(pvt_common), pvm_visible);
    EXPECT_EQ(fFrame->getProductVisibility(pvt_otherproducts), pvm_visible);
    EXPECT_EQ(fFrame->getProductVisibility(pvt_all), pvm_visible);

    EXPECT_EQ(common->fPhotographerPriceFilename, QStringLiteral("price_list.pdf"));
    EXPECT_FALSE(common->fPhotographerPriceMD5.isEmpty());
    // Compared byte for byte with the simulator's own copy, so a truncated or re-encoded transfer
    // would fail.
    EXPECT_EQ(Read(fConfig->CalcFilePricePath(QStringLiteral("price_list.pdf"))),
              Read(fLab->ShopPath(QStringLiteral("files/price_list.pdf"))));
    EXPECT_EQ(common->GetPhotographerPriceFilepath(fConfig.get()), fConfig->CalcFilePricePath(QStringLiteral("price_list.pdf")));
    EXPECT_TRUE(QFile::exists(fConfig->CalcLogoPath()));
    EXPECT_TRUE(QFile::exists(fConfig->GetShopInfoBootPath()));

    // The transfer password reaches the station, and its cache only sealed.
    const QString password = QString::fromUtf8(TLabSimFixture::kPassword);
    EXPECT_EQ(common->Photographer()->PasswordFtp(), password);
    TXMLSerializer s;
    TShopCommonInfo::XmlClassesRegister(s);
    // Only the file's scrambling is undone here and the text is read as XML, before any field is
    // unsealed. It shows what someone who can unscramble the cache would get.
    s.LoadFromCryptedFile(fConfig->GetShopInfoCommonPath());
    s.LoadXmlData();
    const QString xml = s.XMLString();
    EXPECT_TRUE(xml.contains(QStringLiteral("ShopCommonInfo")));
    EXPECT_TRUE(xml.contains(QStringLiteral("PasswordFtp"))); // kept, sealed
    EXPECT_FALSE(xml.contains(password));
    // XML writes characters such as & and < as escapes, so a password stored in clear could miss
    // the plain search above. The escaped form is searched too.
    EXPECT_FALSE(xml.contains(QString::fromUtf8(TLabSimFixture::kPassword).toHtmlEscaped()));

    auto cached = TShopCommonInfo::TryLoadCreate(fConfig.get());
    ASSERT_NE(cached, nullptr);
    // The normal way of loading unseals the password again, so the sealing costs the station
    // nothing.
    EXPECT_EQ(cached->Photographer()->PasswordFtp(), password);
    EXPECT_FALSE(cached->Dirty());
}

TEST_F(ShopLoad, SecretsSealedUnderAnotherKeyAreDroppedNotRead)
{
    Connect();
    // The cache file itself stays. Only the key its secrets were sealed under is gone.
    ASSERT_TRUE(QFile::remove(fConfig->KeyFilePath()));
    auto cached = TShopCommonInfo::TryLoadCreate(fConfig.get());
    ASSERT_NE(cached, nullptr);
    EXPECT_TRUE(cached->Photographer()->PasswordFtp().isEmpty());
    // Fields that are not sealed survive the lost key, so the cache stays usable and only the
    // secret is missing.
    EXPECT_EQ(cached->Photographer()->Id(), TLabSimFixture::kShopId);
    EXPECT_TRUE(cached->Dirty()); // written again under this installation's key
}

TEST_F(ShopLoad, NothingChangedFetchesOnlyTheAccount)
{
    Connect();
    // The first start made the full set of requests. From here on only those of the second start
    // are counted.
    fLab->Server().ClearRequests();
    auto info = Connect();
    EXPECT_TRUE(info->CommonLoaded());
    // The account is asked for at every connection, because its stamps decide whether anything
    // else is needed.
    EXPECT_EQ(Calls("GetKZTconsumerByLogin"), 1);
    EXPECT_EQ(Calls("GetConsumerByLogin"), 0);
    EXPECT_EQ(Calls("GetPhotographerPriceList"), 0);
    EXPECT_EQ(fFrame->getProductVisibility(pvt_common), pvm_visible);
}

// Keeps the order of the list, so comparing with a literal vector checks the sorting as well as
// the content.
std::vector<qint32> idsOf(const TTirageList& list)
{
    std::vector<qint32> ids;
    for (const Tirage2* t : list)
        ids.push_back(t->Id());
    return ids;
}

std::vector<qint32> idsOf(const IArcList<Tirage2*>& list)
{
    std::vector<qint32> ids;
    for (const Tirage2* t : list)
        ids.push_back(t->Id());
    return ids;
}

TEST_F(ShopLoad, ThePrintCatalogueIsFetchedOnceThenServedFromItsFile)
{
    auto info = Connect();
    ASSERT_TRUE(info->ProdPrintLoaded());
    TShopProdPrintInfo* print = info->ProdPrint();
    EXPECT_EQ(idsOf(*print->PrintList()), (std::vector<qint32>{1001, 1002, 1003, 1004, 1005}));
    // The disc is burnt on the station itself, and this account is no kiosk.
    EXPECT_TRUE(print->MediaSaveList()->IsEmpty());
    // The display positions count up from 1000 in list order: the first format has 1000 and the
    // fifth 1004.
    std::vector<qint32> positions;
    for (const Tirage2* t : *print->PrintList())
        positions.push_back(t->PositionAffichage());
    EXPECT_EQ(positions, (std::vector<qint32>{1000, 1001, 1002, 1003, 1004}));
    // The price table has one key more than the print list: 1101 keeps its prices although the
    // media save list is empty.
    EXPECT_EQ(print->PrintTarifList()->Keys(), (std::vector<qint32>{1001, 1002, 1003, 1004, 1005, 1101}));
    EXPECT_EQ(print->ProductGroupList()->Count(), 3);
    EXPECT_EQ(print->SurfaceGroupList()->Count(), 2);
    EXPECT_EQ(fFrame->getProductVisibility(pvt_print), pvm_visible);
    EXPECT_EQ(fFrame->getProductVisibility(pvt_mediaSave), pvm_hidden);
    EXPECT_TRUE(info->hasProducts());
    EXPECT_EQ(Calls("GetConsumerPrintProducts"), 1);
    EXPECT_EQ(Calls("GetPhotographerProductGroups"), 2);

    fLab->Server().ClearRequests();
    info = Connect();
    ASSERT_TRUE(info->ProdPrintLoaded());
    EXPECT_EQ(Calls("GetConsumerPrintProducts"), 0);
    EXPECT_EQ(idsOf(*info->ProdPrint()->PrintList()), (std::vector<qint32>{1001, 1002, 1003, 1004, 1005}));
    // The position is still there after the way through the file: 1003 is third in the list, so
    // 1000 + 2.
    EXPECT_EQ(info->ProdPrint()->PrintList()->byId(1003)->PositionAffichage(), 1002);
    // Its two quantity ranges in the consumer's kind of price, of the three kinds the laboratory sends.
    TTarifList* prices = info->ProdPrint()->PrintTarifList()->Items(1002);
    ASSERT_EQ(prices->Count(), 2);
    for (const Tarif2* t : *prices)
        EXPECT_EQ(t->TypeDeTarif(), info->Common()->Consumer()->TypeTarif());
}

// The print screens' choices over the demonstration shop's catalogue.
TEST_F(ShopLoad, ThePrintWorkflowOffersTheDemonstrationShopsFormats)
{
    auto info = Connect();
    ASSERT_TRUE(info->ProdPrintLoaded());
    TShopProdPrintInfo* print = info->ProdPrint();
    // The simulator answers the rows of every kind; the laboratory gives a
    // consumer those of its own kind, as the kiosk's shop euros here.
    TPrintTarifList shopEuros;
    for (qint32 id : print->PrintTarifList()->Keys()) {
        // The new lists hold the same row objects as the print part, so info has to outlive
        // everything built on them.
        auto rows = std::make_unique<TTarifList>(false);
        for (Tarif2* t : *print->PrintTarifList()->Items(id))
            if (t->TypeDeTarif() == Tarif_TypeTarif::EurosMagasin)
                rows->Add(t);
        shopEuros.Add(id, std::move(rows));
    }
    TOrderTestMainFrame main;
    TFakeMainFrame::TCatalogue c;
    // The catalogue handed to the frame is a set of plain pointers into the loaded part and the
    // local price list; both stay alive until the test ends.
    c.printProducts = print->PrintList();
    c.printPrices = &shopEuros;
    c.printGroups = print->ProductGroupList();
    c.printSurfaces = print->SurfaceGroupList();
    main.SetCatalogue(c);
    // Set to the same kind of price as the rows kept above, so that the workflow's prices and the
    // consumer agree.
    main.consumer.SetTypeTarif(Tarif_TypeTarif::EurosMagasin);
    TWorkflowDataProductPrint data(&main);

    EXPECT_EQ(idsOf(*data.getPrintProductListNoFilter()), (std::vector<qint32>{1001, 1002, 1003, 1004, 1005}));
    std::vector<qint32> groups;
    for (const TGroupIdChoice* g : *data.getPrintGroupList()) {
        groups.push_back(g->GroupId());
        EXPECT_NE(g->MinPrice, nullptr);
        EXPECT_FALSE(g->PriceAsString(&main).isEmpty());
    }
    EXPECT_EQ(groups, (std::vector<qint32>{1, 2, 3}));

    // The filters build on each other: group 2 leaves 1003 and 1004, and finish 2 then leaves only
    // 1004.
    data.Setgroup(2);
    EXPECT_EQ(idsOf(*data.getPrintProductListWithGroupFilter()), (std::vector<qint32>{1003, 1004}));
    std::vector<qint32> finishes;
    for (const TGroupIdChoice* f : *data.getPrintFinishListWithGroupFilter())
        finishes.push_back(f->GroupId());
    EXPECT_EQ(finishes, (std::vector<qint32>{1, 2}));
    data.Setfinish(2);
    EXPECT_EQ(idsOf(*data.getPrintProductListWithGroupAndFinishFilter()), (std::vector<qint32>{1004}));
    // The size filter for 13 x 18 with this prefix gives 1003. That format is not of finish 2,
    // still chosen from above, so combining both filters gives an empty list.
    data.SetfilterWidth(13);
    data.SetfilterHeight(18);
    data.Setprefix(QStringLiteral("T1003"));
    EXPECT_EQ(idsOf(*data.getPrintProductListWithSizeFilter()), (std::vector<qint32>{1003}));
    EXPECT_TRUE(data.getPrintProductListWithSizeAndFinishFilter()->GetCount() == 0);

    // The tile's price is the lowest plain price of the offered formats.
    Tarif2* lowest = nullptr;
    // Works out the expected price independently of the workflow. A format without a minimum price
    // is skipped, and priceCompare above 0 means that the best one so far is dearer than this one.
    for (const Tirage2* t : *print->PrintList())
        if (Tarif2* low = shopEuros.Items(t->Id())->getMinimumPrice({});
            low && (!lowest || TTarifList::priceCompare(lowest, low) > 0))
            lowest = low;
    ASSERT_NE(lowest, nullptr);
    EXPECT_EQ(data.getMinPrice(), TProductPrice::FromTarif(lowest));
}

TEST_F(ShopLoad, ThePhotoBookCatalogueIsAssembledFromTheDemonstrationShop)
{
    auto info = Connect();
    ASSERT_TRUE(info->ProdBookLoaded());
    TShopProdBookInfo* book = info->ProdBook();
    // A book of 20 to 60 pages and one of 24.
    ASSERT_EQ(book->PhotographerAlbumList()->Count(), 2);
    EXPECT_EQ(book->PhotographerAlbumList()->Items(0)->AlbumPhotographeId(), 5001);
    EXPECT_EQ(book->PhotographerAlbumList()->Items(1)->AlbumPhotographeId(), 5002);
    // The same numbering from 1000 as in the print list.
    EXPECT_EQ(book->PhotographerAlbumList()->Items(0)->PositionAffichage(), 1000);
    // The kiosk pays in shop euros: the card prices are dropped.
    ASSERT_EQ(book->AlbumPriceList()->Count(), 3);
    for (const PrixAlbum2* p : *book->AlbumPriceList())
        EXPECT_EQ(p->TypeDeTarif(), Tarif_TypeTarif::EurosMagasin);
    EXPECT_NE(book->AlbumCoverList()->findById(5101), nullptr);
    EXPECT_NE(book->MaterColorList()->findById(5201), nullptr);
    ASSERT_EQ(book->AlbumSizeList()->Count(), 1);
    // The backgrounds and page models belong to a size and not to a book, so they are looked up by
    // width and height.
    TAlbumSize* size = book->AlbumSizeList()->byWidthHeight(297, 210);
    ASSERT_NE(size, nullptr);
    std::vector<qint32> backgrounds;
    for (const FondAlbum2* f : size->BackgroundList())
        backgrounds.push_back(f->Id());
    EXPECT_EQ(backgrounds, (std::vector<qint32>{5301, 5302}));
    EXPECT_EQ(size->PageModelList().Count(), 3);
    EXPECT_NE(book->BackgroundRangeList()->findById(5401), nullptr);
    EXPECT_EQ(fFrame->getProductVisibility(pvt_book), pvm_visible);
    EXPECT_EQ(Calls("GetFondsAlbumParFamille"), 1);
    EXPECT_EQ(Calls("GetKZTModelesPage"), 1);

    // Read back from its file: the sizes keep their backgrounds and models.
    fLab->Server().ClearRequests();
    info = Connect();
    ASSERT_TRUE(info->ProdBookLoaded());
    // No album request at all: what follows comes from the part file alone.
    EXPECT_EQ(Calls("GetConsumerAlbums"), 0);
    size = info->ProdBook()->AlbumSizeList()->byWidthHeight(297, 210);
    ASSERT_NE(size, nullptr);
    // These links between a size and its lists have to be rebuilt on reading. A file that kept
    // only the flat lists would give empty sizes here.
    EXPECT_EQ(size->BackgroundList().Count(), 2);
    EXPECT_EQ(size->PageModelList().Count(), 3);
    EXPECT_EQ(info->ProdBook()->AlbumPriceList()->Count(), 3);
}

// The photo-book workflow over the demonstration shop's catalogue: its one
// book offered at its base price, and a book built from 30 pictures.
TEST_F(ShopLoad, APhotoBookIsBuiltOverTheDemonstrationShopsCatalogue)
{
    auto info = Connect();
    ASSERT_TRUE(info->ProdBookLoaded());
    TShopProdBookInfo* shop = info->ProdBook();
    TOrderTestMainFrame main;
    TFakeMainFrame::TCatalogue c;
    c.albumProducts = shop->PhotographerAlbumList();
    c.albumSize = shop->AlbumSizeList();
    c.backgroundRange = shop->BackgroundRangeList();
    c.albumPrice = shop->AlbumPriceList();
    c.albumCover = shop->AlbumCoverList();
    c.materColor = shop->MaterColorList();
    main.SetCatalogue(c);
    main.consumer.SetTypeTarif(Tarif_TypeTarif::EurosMagasin);
    TStubPicture drop(QStringLiteral("dropzone"));
    // The placeholder for empty frames is marked invalid, so the count of placed pictures further
    // down can tell it from a real one.
    drop.valid = false;
    main.dropExample = &drop;
    TWorkflowDataProductAlbum data(&main);

    auto choices = data.getChoiceAlbumProductList();
    ASSERT_EQ(choices->GetCount(), 2);
    TChoiceAlbumProduct* choice = choices->GetItem(0);
    EXPECT_EQ(choice->album->AlbumPhotographeId(), 5001);
    ASSERT_NE(choice->price, nullptr);
    EXPECT_EQ(choice->price->Cout(), 29.9);
    // Both ranges of the family; the book's own is the default.
    ASSERT_EQ(choice->choiceBackgroundRangeList->GetCount(), 2);
    EXPECT_EQ(choice->choiceBackgroundRangeList->GetItem(0)->backgroundRange->Id(), 5401);
    EXPECT_TRUE(choice->choiceBackgroundRangeList->GetItem(0)->isDefault);
    // The lowest price over both books is the base price of the first one, 29.9.
    EXPECT_EQ(data.getMinPrice(), TProductPrice::FromPrixAlbum(choice->price));

    TAlbumProduct* book = main.GetOrder()->AlbumProductAdd(choice->album, 1);
    book->SetBackgroundRange(choice->choiceBackgroundRangeList->GetItem(0)->backgroundRange);
    // This vector owns the pictures and the book's list only receives raw pointers, so it is
    // declared where it outlives the building of the book.
    std::vector<std::unique_ptr<TStubPicture>> pictures;
    for (int i = 1; i <= 30; ++i) {
        // The two-digit padding gives p-01 to p-30, so that sorting the names as text later also
        // sorts them by number.
        pictures.push_back(std::make_unique<TStubPicture>(QStringLiteral("p-%1").arg(i, 2, 10, QLatin1Char('0'))));
        book->ImgsAvailableList()->Add(pictures.back().get());
    }
    data.SetcurrentAlbumProduct(book);
    // Taken from the range of 20 to 60 pages of this book. Thirty pictures do not raise it.
    EXPECT_EQ(data.GetnbPagesForBuild(), 20); // the book's minimum
    data.BuildAlbumIfEmpty();

    // Two-sided, 20 content pages and four covers; both backgrounds ten times.
    const auto pages = book->Pages();
    // 20 + 4 = 24. The content pages have the indices 2 to 21, with two cover pages before and two
    // after them.
    ASSERT_EQ(pages.size(), 24u);
    std::map<qint32, int> uses;
    QStringList inner;
    // All 20 content pages count for the backgrounds. Page 2 is left out of the picture list,
    // because its frame shows through the cover's window and is checked on its own.
    for (size_t i = 2; i < 22; ++i) {
        auto* page = dynamic_cast<TCustomizedAlbumPage*>(pages[i]);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->BgAlbum(), nullptr);
        // A missing key starts at 0, so this counts the uses of each background by its id.
        ++uses[page->BgAlbum()->Id()];
        if (i > 2)
            for (TCustomizedFrame* f : page->Frames())
                if (f->TypeFrame() == TTypeFrame::FrameFromModel && f->Image()->IsImageValid())
                    inner << f->Image()->ImageID();
    }
    EXPECT_EQ(uses, (std::map<qint32, int>{{5301, 10}, {5302, 10}}));
    // The cover's window shows the first picture; the others fill the inner pages once each.
    EXPECT_EQ(pages[2]->Frames().back()->Image(), pictures[0].get());
    inner.sort();
    // 30 pictures less the one in the cover's window.
    ASSERT_EQ(inner.size(), 29);
    EXPECT_EQ(inner.front(), QStringLiteral("p-02"));
    EXPECT_EQ(inner.back(), QStringLiteral("p-30"));
    // Answers how many entries it removed, so 0 means that no picture was placed twice. It changes
    // the list, which is why it comes after the other checks.
    EXPECT_EQ(inner.removeDuplicates(), 0);
    EXPECT_TRUE(data.isAlbumBuilt());
}

// The template catalogue of the demonstration shop as the card and calendar
// workflows read it: an annual calendar 3001 on the two-sided format 2001 and
// a monthly calendar 3002 on the format 2002 with the grid 4001 of next year; the
// frame information comes from the simulator.
TEST_F(ShopLoad, CalendarsAreBuiltOnTheDemonstrationCatalogue)
{
    auto info = Connect();
    ASSERT_TRUE(info->ProdTplLoaded());
    TShopProdTplInfo* part = info->ProdTpl();
    TTemplateMainFrame main;
    // The calendar and card workflows below read only these four lists of the loaded part, so info
    // must stay alive while they are used.
    TFakeMainFrame::TCatalogue c;
    c.templateProducts = part->TemplateList();
    c.templatePrices = part->TemplateTarifList();
    c.templatesVandrel = part->TemplatesVandrelList();
    c.templateCalendars = part->CalendarList();
    main.SetCatalogue(c);
    auto catalogue = TCtrlScreenBase::WorkflowData<TTemplatesInfo>(&main);
    auto calendar = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&main);
    auto card = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(&main);

    // The greeting card (theme 5) and the designer print (theme 101) beside the calendars.
    EXPECT_EQ(catalogue->getTplBackgroundFilteredTypeList(nullptr, true)->ToArray(),
              (std::vector<qint32>{5, 101, -2, -3}));
    EXPECT_TRUE(card->hasCards());
    EXPECT_EQ(card->getCardProductList()->GetCount(), 1);
    EXPECT_EQ(calendar->annualCalendarProductCount(), 1);
    EXPECT_EQ(calendar->monthlyCalendarProductCount(), 1);
    std::vector<qint32> formats;
    for (Tirage2* t : *calendar->getAllCalendarProductList())
        formats.push_back(t->Id());
    EXPECT_EQ(formats, (std::vector<qint32>{2001, 2002}));

    // The frame files to pre-load, fetched once and then read from the cache
    // (the stamp straight from the laboratory has more digits than the file keeps).
    const auto toLoad = catalogue->getTplInfoList();
    // The two calendar entries, -2 and -3, are not bound to a size and carry -1 x -1. The card and
    // the designer print name the size of their own format.
    ASSERT_EQ(toLoad->ToArray(),
              (std::vector<TTemplatesInfo::TplInfoRec>{
                  {5, QSize(105, 148)}, {101, QSize(200, 300)}, {-2, QSize(-1, -1)}, {-3, QSize(-1, -1)}}));
    fLab->Server().ClearRequests();
    // Four entries in two rounds make eight loads. With the same stamp the second round finds the
    // four files, so the simulator sees only four requests.
    for (int round = 0; round < 2; ++round)
        for (const auto& rec : *toLoad) {
            // The stamp passed here is the one the file is checked against; another value in the
            // second round would fetch everything again.
            std::unique_ptr<TShopTplInfo> frames = TShopTplInfo::LoadOrFetch(
                fFrame.get(), rec.tplThemeId, rec.tplSize.width(), rec.tplSize.height(), info->fTSprodTplInfo.value);
            ASSERT_EQ(frames->TemplatesVandrelList().Count(), 1);
            KZTtemplateVandrelFrameInfo* one = frames->TemplatesVandrelList()[0];
            main.SetFrames(one->Id(), one->info());
        }
    EXPECT_EQ(Calls("GetKZTtemplatesVandrelFrames"), 4);
    EXPECT_TRUE(QFile::exists(fConfig->GetShopTplInfoPath(-3, -1, -1)));

    // The annual calendar: recto and verso, each page with its photo frame.
    calendar->SetcalType(ct_year);
    ASSERT_EQ(calendar->getCalendarTemplateVandrelDataList()->GetCount(), 1);
    TTemplateVandrelData* annualBg = calendar->getCalendarTemplateVandrelDataList()->GetItem(0);
    Tirage2* annual = calendar->getCalendarProductFromTemplateVandrelData(annualBg);
    EXPECT_EQ(annual->Id(), 2001);
    // Choosing the background is what creates the product, with one page for each side.
    TTemplateProduct* yearly = calendar->chooseBackground(annual, annualBg);
    ASSERT_EQ(yearly->CustomizedPageList()->GetCount(), 2);
    EXPECT_EQ(yearly->TemplatePage(0)->getFrameBackground()->Image()->ImageID(), QStringLiteral("bg:\\511"));
    EXPECT_EQ(yearly->TemplatePage(1)->getFrameBackground()->Image()->ImageID(), QStringLiteral("bg:\\512"));
    // One photo frame on the recto and one on the verso.
    EXPECT_EQ(yearly->GetNbCustomizableFrames(), 2);

    // The monthly calendar in its place: the grid's two years from next year on, the
    // calendar starting with the first of its months.
    calendar->SetcalType(ct_month);
    TTemplateVandrelData* monthlyBg = calendar->getCalendarTemplateVandrelDataList()->GetItem(0);
    TTemplateCalendar* grid = calendar->getCalendarGrid(monthlyBg);
    ASSERT_NE(grid, nullptr);
    const int nextYear = QDate::currentDate().year() + 1; // the simulator dates its grid so
    // The grid runs from January of next year to December of the year after. In a year 2026 that
    // would be January 2027 to December 2028, 24 months of which the calendar uses the first 12.
    EXPECT_EQ(grid->DateMin(), TTemplatesInfo::TplCalDateCalc(nextYear, 1));
    EXPECT_EQ(grid->DateMax(), TTemplatesInfo::TplCalDateCalc(nextYear + 1, 12));
    TTemplateProduct* monthly =
        calendar->chooseBackground(calendar->getCalendarProductFromTemplateVandrelData(monthlyBg), monthlyBg);
    // The order holds only the monthly calendar, so choosing it has replaced the annual one. The
    // pointer to the annual product must not be used from here on.
    EXPECT_EQ(main.GetOrder()->TemplateProducts(), std::vector<TTemplateProduct*>{monthly});
    // A cover and twelve months. The cover is page 0, which is why the loop below starts at 1.
    ASSERT_EQ(monthly->CustomizedPageList()->GetCount(), 13);
    EXPECT_EQ(monthly->DateStart(), grid->DateMin());
    for (int i = 1; i < 13; ++i) {
        int grids = 0;
        // Adds one for each frame that is a calendar grid showing the expected picture. The test
        // for an image comes before the read of its id, since a frame may have none.
        for (const TCustomizedFrame* f : monthly->TemplatePage(i)->CustomizedFrameList())
            grids += f->isCalendarGrid() && f->Image() && f->Image()->ImageID() == QStringLiteral("vignette:\\520");
        EXPECT_EQ(grids, 1) << "page " << i + 1;
    }
}

TEST_F(ShopLoad, TemplateFramesAreLoadedForOneThemeAtATime)
{
    // No connection is made here: loading frames needs only the template stamp and the frame's web
    // service.
    TShopInfo info(fConfig.get());
    // A value ending in .5 is exact in binary and in decimal, so the frame file gives back the
    // very same stamp.
    info.fTSprodTplInfo = TDateTime{46000.5};
    auto tpl = [](qint32 id, qint32 type) {
        auto t = std::make_unique<KZTtemplateVandrel2>();
        t->SetId(id);
        t->SetType_(type);
        return t;
    };
    // The greeting template has the same id as the card but another theme. It shows that the theme
    // is compared before the id is looked up.
    const auto card = tpl(3002, 2), other = tpl(4000, 2), greeting = tpl(3002, 5);

    // The size is taken as a range from the smaller to the larger side, so 297 x 210 and 210 x 297
    // are one request. The second call adds no task, as the count of 1 below confirms.
    EXPECT_FALSE(info.LoadTemplateVandrelInfo(2, 297, 210, fFrame.get()));
    EXPECT_FALSE(info.LoadTemplateVandrelInfo(2, 210, 297, fFrame.get())); // the same request, on its way
    // While the load is only queued no theme is held, so the answer is null and not the empty
    // information.
    EXPECT_EQ(info.GetTemplateVandrelInfo(card.get()), nullptr);
    EXPECT_EQ(fFrame->RunWebSvcTasks(), 1);
    // Compared as a whole list: the event is raised exactly once and without an argument.
    EXPECT_EQ(fFrame->Raised(), (std::vector<std::pair<int, void*>>{{moe_templateVandrelInfoLoaded, nullptr}}))
        << "the screens waiting for frames redraw";
    EXPECT_TRUE(info.LoadTemplateVandrelInfo(2, 210, 297, fFrame.get()));
    ASSERT_NE(info.GetTemplateVandrelInfo(card.get()), nullptr);
    EXPECT_EQ(info.GetTemplateVandrelInfo(card.get())->Cadres().Count(), 1);
    ASSERT_NE(info.GetTemplateVandrelInfo(other.get()), nullptr); // of the theme, without frames
    // Id 0 is the empty information. A caller can tell a template without frames from one whose
    // theme is not loaded, which gives null.
    EXPECT_EQ(info.GetTemplateVandrelInfo(other.get())->Id(), 0);
    EXPECT_EQ(info.GetTemplateVandrelInfo(greeting.get()), nullptr);
    // The file is named by the smaller side first, whichever way round the request came.
    EXPECT_TRUE(QFile::exists(fConfig->GetShopTplInfoPath(2, 210, 297)));
    EXPECT_EQ(Calls("GetKZTtemplatesVandrelFrames"), 1);

    // Another theme while a load waits: the waiting one is cancelled.
    EXPECT_FALSE(info.LoadTemplateVandrelInfo(5, 100, 150, fFrame.get()));
    EXPECT_FALSE(info.LoadTemplateVandrelInfo(2, 100, 150, fFrame.get()));
    fFrame->RunWebSvcTasks();
    // The cancelled load wrote no file, so it did not get as far as fetching.
    EXPECT_FALSE(QFile::exists(fConfig->GetShopTplInfoPath(5, 100, 150)));
    EXPECT_TRUE(info.LoadTemplateVandrelInfo(2, 150, 100, fFrame.get()));
    // The theme is loaded, so the answer is not null. The id is 0 because the size range is part
    // of what was loaded, and this range has no frames for the card.
    EXPECT_EQ(info.GetTemplateVandrelInfo(card.get())->Id(), 0); // no frames at that size

    // Back to the first size: from its file, not from the laboratory.
    fLab->Server().ClearRequests();
    // Only one theme and size range is kept in memory. Going back is a new load through the queue,
    // answering false at first even though the file is there.
    EXPECT_FALSE(info.LoadTemplateVandrelInfo(2, 210, 297, fFrame.get()));
    fFrame->RunWebSvcTasks();
    EXPECT_TRUE(info.LoadTemplateVandrelInfo(2, 210, 297, fFrame.get()));
    EXPECT_EQ(Calls("GetKZTtemplatesVandrelFrames"), 0);
}

TEST_F(ShopLoad, OnePartChangedRenewsOnlyItsStamp)
{
    Connect();
    // The cached account's book stamp is older than the laboratory's.
    auto boot = TShopInfo::TryLoadCreate(fConfig.get());
    ASSERT_NE(boot, nullptr);
    // Changes the cached side, so that the laboratory's unchanged record looks newer at the next
    // connection.
    boot->Consumer()->SetLastUpdateBook(TXSDateTime::FromDateTime(TDateTime::FromFields(2020, 1, 1)));
    const TDateTime common = boot->fTScommon, print = boot->fTSprodPrintInfo, book = boot->fTSprodBookInfo;
    // Changing the account through its pointer does not mark the object. A loaded one is clean,
    // and Save would write nothing.
    boot->SetDirty();
    boot->Save(fConfig.get());
    fLab->Server().ClearRequests();

    auto info = Connect();
    // The stamps of the common and print parts must be carried over unchanged. A new one would
    // make their files outdated and cause a needless fetch.
    EXPECT_EQ(info->fTScommon, common);
    EXPECT_EQ(info->fTSprodPrintInfo, print);
    EXPECT_FALSE(info->fTSprodBookInfo == book);
    EXPECT_EQ(Calls("GetConsumerByLogin"), 0);
    EXPECT_TRUE(info->CommonLoaded());

    // The consumer stamp outdates the common part: fetched again, the price
    // list kept since its MD5 still matches.
    boot = TShopInfo::TryLoadCreate(fConfig.get());
    // Now the consumer stamp alone is set back, which outdates every part and not just the books.
    boot->Consumer()->SetLastUpdateConsumer(TXSDateTime::FromDateTime(TDateTime::FromFields(2020, 1, 1)));
    boot->SetDirty();
    boot->Save(fConfig.get());
    fLab->Server().ClearRequests();
    for (const QString& f : FrontPrintFiles())
        Write(f, "sample");
    fFrame->frontPrint = true; // kept by the front-print refresh too
    // Without a copy the station asks with "DELETED" and gets the logo again.
    const QByteArray logo = Read(fConfig->CalcLogoPath());
    // Makes sure there was a logo to compare with, since two missing files would also compare
    // equal.
    ASSERT_FALSE(logo.isEmpty());
    QFile::remove(fConfig->CalcLogoPath());
    info = Connect();
    EXPECT_EQ(Read(fConfig->CalcLogoPath()), logo);
    for (const QString& f : FrontPrintFiles())
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString(); // the shop's samples did not change
    EXPECT_FALSE(info->fTScommon == common);
    EXPECT_EQ(Calls("GetConsumerByLogin"), 1);
    // The price list request is still made, because its answer tells whether the local copy is
    // current. What is kept is the file.
    EXPECT_EQ(Calls("GetPhotographerPriceList"), 1);
    EXPECT_EQ(info->Common()->fPhotographerPriceFilename, QStringLiteral("price_list.pdf"));
    EXPECT_TRUE(QFile::exists(fConfig->CalcFilePricePath(QStringLiteral("price_list.pdf"))));
}

TEST_F(ShopLoad, OnlineTheBackgroundLoadRefreshesTheCataloguePicturesAndFrontPrintSamples)
{
    // The account record the front-print request names the shop by.
    auto consumer = fFrame->GetWebSvcWVX()->GetConsumerByLogin(fFrame->GetWebSvcAsker(),
                                                               QString::fromLatin1(TLabSimFixture::kKioskLogin));
    ASSERT_TRUE(consumer);
    // The frame keeps a plain pointer to a record owned by this test. It is cleared at the end,
    // because the frame lives on until TearDown.
    fFrame->consumerFull = consumer.get();
    fFrame->frontPrint = true;
    // Lets the background load go on to the picture lists and samples. With false, as further
    // down, they are left for later.
    fFrame->online = true;
    auto info = std::make_unique<TShopInfo>(fConfig.get());
    info->ConnectOnline(fFrame.get());
    // Set before the tasks run, so that whatever asks the frame for the shop information during
    // the load finds this object.
    fFrame->shopInfo = info.get();
    info->productInfoLoad(fFrame.get());
    fFrame->RunWebSvcTasks();
    ASSERT_TRUE(info->ProdTplLoaded());
    for (const QString& f : FrontPrintFiles())
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    const auto raised = fFrame->Raised();
    // The missing samples lead to one event for all three, not one for each file.
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].first, int(moe_frontPrint));
    EXPECT_EQ(raised[0].second, nullptr);

    // Outside the initial load the lists are recorded, no picture fetched.
    const auto visuals = TVisualsInfosList::LoadFromXmlFile(fFrame.get());
    ASSERT_TRUE(visuals);
    EXPECT_GT(visuals->Count(), 0);
    // The lists are written but no picture is transferred. The initial load, tested next, is the
    // one that also fetches the files.
    EXPECT_EQ(Calls("GetVignette"), 0);
    const auto scraps = TScrapInfosList::LoadFromXmlFile(fFrame.get());
    ASSERT_TRUE(scraps);
    EXPECT_GT(scraps->Count(), 0);
    EXPECT_EQ(Calls("GetVignettesDecoMD5"), 1);

    // Offline the pictures wait for the next connection.
    fFrame->online = false;
    fLab->Server().ClearRequests();
    // Connect builds another shop information, so the frame must not go on pointing at this one.
    fFrame->shopInfo = nullptr;
    Connect();
    EXPECT_EQ(Calls("GetVignettesDecoMD5"), 0);
    // Raised keeps all events since the frame was made, so 1 means that the second load added
    // none.
    EXPECT_EQ(fFrame->Raised().size(), 1u) << "all samples there: nothing fetched";
    fFrame->consumerFull = nullptr;
}

TEST_F(ShopLoad, TheInitialLoadFetchesPartsPicturesAndSamplesAtOnce)
{
    auto consumer = fFrame->GetWebSvcWVX()->GetConsumerByLogin(fFrame->GetWebSvcAsker(),
                                                               QString::fromLatin1(TLabSimFixture::kKioskLogin));
    ASSERT_TRUE(consumer);
    fFrame->consumerFull = consumer.get();
    fFrame->frontPrint = true;
    // This mode makes the load fetch the picture files themselves and not just record the lists.
    fFrame->launchMode = InitData;
    auto info = std::make_unique<TShopInfo>(fConfig.get());
    info->ConnectOnline(fFrame.get());
    fFrame->shopInfo = info.get();
    // Runs directly on this thread with no queue, so everything is there when it returns. The null
    // screen means that there is no progress to show.
    info->productInfoLoadNow(fFrame.get(), nullptr);
    fFrame->shopInfo = nullptr;
    EXPECT_TRUE(info->CommonLoaded());
    EXPECT_TRUE(info->ProdPrintLoaded());
    EXPECT_TRUE(info->ProdTplLoaded());
    const auto visuals = TVisualsInfosList::LoadFromXmlFile(fFrame.get());
    ASSERT_TRUE(visuals);
    ASSERT_GT(visuals->Count(), 0);
    // Each recorded picture must have its file, which is the difference from the background load.
    for (TVisualsInfos* v : visuals->Items())
        EXPECT_TRUE(QFile::exists(v->GetFilepath(fFrame.get()))) << v->Id();
    const auto scraps = TScrapInfosList::LoadFromXmlFile(fFrame.get());
    ASSERT_TRUE(scraps);
    for (TScrapInfos* v : scraps->Items())
        EXPECT_TRUE(QFile::exists(v->GetFilepath(fFrame.get()))) << v->Id().toStdString();
    for (const QString& f : FrontPrintFiles())
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    fFrame->consumerFull = nullptr;
}

TEST_F(ShopLoad, TheDemonstrationKioskNamesItsOrderFolders)
{
    auto info = Connect();
    // The shop and the account are lent to the frame from the loaded common part. They have to be
    // there before a folder name is asked for, and info must live as long as they are used.
    fFrame->photographer = info->Common()->Photographer();
    fFrame->consumerFull = info->Common()->Consumer();
    EXPECT_EQ(info->GetLastNextNumCmd(fFrame.get(), fConfig->CalcLocalOrdersPath()), QStringLiteral("o0100001"));
}

TEST_F(ShopLoad, ALoginTheLaboratoryDoesNotKnowIsInvalid)
{
    // Only the login sent to the laboratory changes; the service and the station stay valid.
    fFrame->clearLogin = QStringLiteral("nobody");
    TShopCommonInfo common;
    try {
        // Called directly on the common part and without a screen, so the exception arrives here
        // and is not consumed by the load's error handling.
        common.loadInfoFromWebSvc(fFrame.get(), nullptr);
        ADD_FAILURE() << "no failure";
    } catch (const EUser& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Login is invalid"));
    }
    // The failed load leaves no half-filled account behind, and it stops before asking for the
    // shop.
    EXPECT_EQ(common.Consumer(), nullptr);
    EXPECT_EQ(Calls("GetPhotographerById"), 0);
}

TEST_F(ShopLoad, LaboratoryDownTheCacheServes)
{
    Connect();
    fLab->Server().Stop();
    // The online step now fails, so Connect reads the boot file again and the parts come from
    // their files, whose stamps still match.
    auto info = Connect();
    ASSERT_TRUE(info->CommonLoaded());
    EXPECT_EQ(info->Common()->Photographer()->Id(), TLabSimFixture::kShopId);
    EXPECT_EQ(fFrame->getProductVisibility(pvt_common), pvm_visible);
}

TEST_F(ShopLoad, LaboratoryDownWithoutCacheMarksTheOfferedKindsFailed)
{
    fLab->Server().Stop();
    TShopInfo info(fConfig.get());
    // Only prints are offered. The book therefore has to stay hidden and must not be marked
    // failed.
    auto account = std::make_unique<KZTconsumer2>();
    account->SetHasPrint(true);
    // The account is set by hand, since no connection can bring one while the laboratory is
    // stopped.
    info.SetConsumer(std::move(account));
    info.productInfoLoad(fFrame.get());
    EXPECT_EQ(fFrame->RunWebSvcTasks(), 1); // the queue logs the failure
    EXPECT_FALSE(info.CommonLoaded());
    EXPECT_EQ(fFrame->getProductVisibility(pvt_common), pvm_error);
    // The failure is in the common part, but the prints cannot be offered without it and are
    // marked as well.
    EXPECT_EQ(fFrame->getProductVisibility(pvt_print), pvm_error);
    EXPECT_EQ(fFrame->getProductVisibility(pvt_book), pvm_hidden);
}

TEST_F(ShopLoad, HostilePriceListNameIsRefusedAndTheLoadGoesOn)
{
    // Joined to the price folder as it stands, this name would lead out of it by two levels.
    fLab->Shop().SetPriceListName(QStringLiteral("../../escaped.pdf"));
    auto info = Connect();
    ASSERT_TRUE(info->CommonLoaded());
    // Neither the name nor its MD5 is kept, so nothing later takes the list for present and the
    // path asked for below is empty.
    EXPECT_TRUE(info->Common()->fPhotographerPriceFilename.isEmpty());
    EXPECT_TRUE(info->Common()->fPhotographerPriceMD5.isEmpty());
    EXPECT_FALSE(QFile::exists(fConfig->GetPriceFilePath() + QStringLiteral("../../escaped.pdf")));
    EXPECT_TRUE(info->Common()->GetPhotographerPriceFilepath(fConfig.get()).isEmpty());
    EXPECT_EQ(fFrame->getProductVisibility(pvt_common), pvm_visible);
}

// The cancel of a load whose task waits for the main thread serves that wait
// instead of freezing.
TEST_F(ShopLoad, CancelWhileTheTaskCallsTheMainThreadDoesNotFreeze)
{
    Connect(); // the part file is valid: the next load goes straight to publishing
    // A real worker thread this time: the freeze can only happen when the task and the main thread
    // wait for each other.
    auto worker = TThreadTaskQueue::Create(nullptr, fFrame.get(), QStringLiteral("WebSvc Queue"));
    fFrame->worker = worker.get();
    auto info = TShopInfo::TryLoadCreate(fConfig.get());
    ASSERT_NE(info, nullptr);
    // The number of configuration requests serves as a sign of life of the task, so it is noted
    // before the load starts.
    const size_t before = fFrame->CallsOf(QStringLiteral("Config")).size();
    info->productInfoLoad(fFrame.get());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Spins without serving the calls made to the main thread, so a task that has one is left
    // waiting when the cancel comes. The limit keeps a task that never starts from blocking the
    // test run.
    while (fFrame->CallsOf(QStringLiteral("Config")).size() == before && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    // Called on the thread the task may be waiting for. It has to serve that call while it waits
    // for the end, or neither side would go on.
    info->productInfoLoadCancel();
    EXPECT_FALSE(info->productInfoLoading());
    // The worker ends before the frame's pointer to it is cleared, so no task runs on with a queue
    // that is gone.
    worker->waitEnd();
    fFrame->worker = nullptr;
}

// A cancel from the main thread returns at once while the load's task waits
// for the main thread to publish: the call it left there must find neither
// a freed shop information nor the request it no longer answers.
TEST_F(ShopLoad, AFrameLoadCancelledWhileItWaitsToPublishPublishesNothing)
{
    TMainThread::SetMainThreadId(std::this_thread::get_id()); // before the worker asks who it is
    auto card = std::make_unique<KZTtemplateVandrel2>();
    card->SetId(3002);
    card->SetType_(2);
    const int loaded = moe_templateVandrelInfoLoaded;
    // Counts only the frame event. The list keeps growing over both rounds, so each round compares
    // with its own starting count.
    const auto raisedLoaded = [&] {
        int n = 0;
        for (const auto& [event, arg] : fFrame->Raised())
            n += event == loaded;
        return n;
    };
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "shop information destroyed" : "another theme asked");
        auto worker = TThreadTaskQueue::Create(nullptr, fFrame.get(), QStringLiteral("WebSvc Queue"));
        fFrame->worker = worker.get();
        // Written by the worker thread through the wake call and read here, hence atomic.
        std::atomic<bool> posted{false};
        // The wake call marks the moment when the load has left its publishing for the main
        // thread. That is the exact point at which the cancel has to come.
        TMainThread::SetWakeMainThread([&] { posted = true; });
        auto info = std::make_unique<TShopInfo>(fConfig.get());
        info->fTSprodTplInfo = TDateTime{46000.5};
        const int before = raisedLoaded();

        EXPECT_FALSE(info->LoadTemplateVandrelInfo(2, 297, 210, fFrame.get()));
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Waits without serving main thread calls, so the publishing stays pending while the
        // object is destroyed or another theme is asked for.
        while (!posted && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        ASSERT_TRUE(posted) << "the load never reached its publishing";
        if (destroyed)
            info.reset();
        else
            EXPECT_FALSE(info->LoadTemplateVandrelInfo(5, 100, 150, fFrame.get()));
        worker->waitEnd(); // serves the call the first load left
        if (info) { // the second load to its end
            // The same request with its sides swapped is asked again until it answers true.
            // Repeating it does not restart the load, as the same theme and range are already on
            // their way.
            EXPECT_TRUE(TMainThread::WaitUntil([&] { return info->LoadTemplateVandrelInfo(5, 150, 100, fFrame.get()); },
                                               std::chrono::seconds(30)));
        }
        // The callback refers to a local of this round, so it is removed before that variable
        // goes.
        TMainThread::SetWakeMainThread({});
        // After a destruction no event may come. After another theme was asked for there is
        // exactly one, from the second load, because the first no longer holds the last request
        // number.
        EXPECT_EQ(raisedLoaded(), before + (destroyed ? 0 : 1)) << "only the second load publishes";
        if (info) {
            // The card is of theme 2 and theme 5 is loaded now, so the answer is null. Anything
            // else would mean that the cancelled load had stored its frames.
            EXPECT_EQ(info->GetTemplateVandrelInfo(card.get()), nullptr) << "frames of the theme left";
        }
        info.reset();
        fFrame->worker = nullptr;
    }
}

// The window's answer to a published part may free the shop information (a
// new connection installs another): the publish reads nothing of it after.
TEST_F(ShopLoad, TheShopInformationFreedWhileItsLoadPublishesIsLeftAlone)
{
    TMainThread::SetMainThreadId(std::this_thread::get_id());
    Connect(); // the part files are valid: the next load goes straight to publishing
    auto worker = TThreadTaskQueue::Create(nullptr, fFrame.get(), QStringLiteral("WebSvc Queue"));
    fFrame->worker = worker.get();
    std::unique_ptr<TShopInfo> info = TShopInfo::TryLoadCreate(fConfig.get());
    ASSERT_NE(info, nullptr);
    // Frees the object from inside its own publishing, at the moment the common part is shown as
    // visible. The thread is checked so that it happens only in a call on the main thread, like
    // the window's own answer.
    fFrame->onVisibility = [&](TProductVisibilityType kind, TProductVisibilityMode mode) {
        if (kind == pvt_common && mode == pvm_visible && TMainThread::IsMainThread())
            info.reset();
    };
    info->productInfoLoad(fFrame.get());
    // Serves the main thread calls while it waits. Without that the publishing would never run and
    // the callback would not be reached.
    EXPECT_TRUE(TMainThread::WaitUntil([&] { return info == nullptr; }, std::chrono::seconds(30)));
    worker->waitEnd();
    // The callback holds references to locals of this test, while the frame lives until TearDown.
    fFrame->onVisibility = nullptr;
    fFrame->worker = nullptr;
    // The common part was published before the object went. The prints stay at loading, since
    // nothing is published after that.
    EXPECT_EQ(fFrame->getProductVisibility(pvt_common), pvm_visible);
    EXPECT_EQ(fFrame->getProductVisibility(pvt_print), pvm_loading) << "the load ended with its object";
}

}
