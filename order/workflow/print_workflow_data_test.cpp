#include "order/workflow/print_workflow_data.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/catalogue/tarif_list.h"
#include "order/prices/testsupport/prices_main_frame.h"
#include "order/products/print_product.h"
#include "platform/print/printer.h"

#include <QPageSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

struct TFormat {
    qint32 id;
    qint32 width;
    qint32 height;
    qint32 finish = 0;
    qint32 group = 0;
    double price = 0.5;
    double maxPrice = 0; // a dearer row when above price
};

class PrintWorkflow : public ::testing::Test
{
protected:
    void SetUp() override { TMainThread::SetMainThreadId(std::this_thread::get_id()); }

    Tirage2* add(const TFormat& f)
    {
        auto t = std::make_unique<Tirage2>();
        t->SetId(f.id);
        t->SetLargeur(f.width);
        t->SetLongueur(f.height);
        t->SetNumeroGroupePapier(f.finish);
        t->SetNumeroGroupeFormat(f.group);
        auto rows = std::make_unique<TTarifList>(true);
        rows->Add(PriceRow(1, 0, f.price, Tarif_TypeTarif::EurosMagasin));
        if (f.maxPrice > f.price)
            rows->Add(PriceRow(1, 10, f.maxPrice, Tarif_TypeTarif::EurosMagasin));
        main.printPrices.Add(f.id, std::move(rows));
        Tirage2* ref = t.get();
        main.printProducts.Add(std::move(t));
        return ref;
    }
    static void addGroup(TProductGroupList& list, qint32 id)
    {
        auto g = std::make_unique<GroupeProduitPhotographe2>();
        g->SetNumeroRessource(id);
        list.Add(std::move(g));
    }
    static std::vector<qint32> ids(const TTirageArcList& list)
    {
        std::vector<qint32> out;
        for (const Tirage2* t : list)
            out.push_back(t->Id());
        return out;
    }
    static std::vector<qint32> ids(const TGroupIdChoiceList& list)
    {
        std::vector<qint32> out;
        for (const TGroupIdChoice* c : list)
            out.push_back(c->GroupId());
        return out;
    }

    TPricesMainFrame main;
    TWorkflowDataProductPrint data{&main};
};

TEST_F(PrintWorkflow, FormatsTheCustomerCannotTellApartMergeIntoTheirCheapest)
{
    struct TCase {
        const char* name;
        std::vector<TFormat> formats;
        std::vector<qint32> offered;
    };
    const std::vector<TCase> cases = {
        {"turned size, cheaper second", {{1, 10, 15, 0, 0, 0.6}, {2, 15, 10, 0, 0, 0.5}}, {2}},
        {"turned size, cheaper first", {{1, 10, 15, 0, 0, 0.4}, {2, 15, 10, 0, 0, 0.5}}, {1}},
        {"equal prices: the later one", {{1, 10, 15, 0, 0, 0.5}, {2, 15, 10, 0, 0, 0.5}}, {2}},
        {"another finish stays apart", {{1, 10, 15, 1, 0, 0.5}, {2, 15, 10, 2, 0, 0.5}}, {1, 2}},
        {"another size stays apart", {{1, 10, 15}, {2, 13, 18}}, {1, 2}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPricesMainFrame frame;
        TTirageSpecList specs;
        std::vector<std::unique_ptr<Tirage2>> keep;
        for (const TFormat& f : c.formats) {
            auto t = std::make_unique<Tirage2>();
            t->SetId(f.id);
            t->SetLargeur(f.width);
            t->SetLongueur(f.height);
            t->SetNumeroGroupePapier(f.finish);
            auto rows = std::make_unique<TTarifList>(true);
            rows->Add(PriceRow(1, 0, f.price, Tarif_TypeTarif::EurosMagasin));
            frame.printPrices.Add(f.id, std::move(rows));
            specs.TirageAdd(&frame, t.get(), false);
            keep.push_back(std::move(t));
        }
        EXPECT_EQ(ids(*specs.TirageList()), c.offered);
    }
}

TEST_F(PrintWorkflow, FormatWithoutFinishCountsInGroupElevenAndTheCatalogueKeepsItsRecord)
{
    add({1, 10, 15, 3});
    Tirage2* plain = add({2, 13, 18, 0});
    EXPECT_EQ(ids(*data.getPrintProductListNoFilter()), (std::vector<qint32>{1, 2}));
    EXPECT_EQ(data.FinishGroupOf(plain), 11);
    EXPECT_EQ(plain->NumeroGroupePapier(), 0);

    // A shop whose finish groups do not hold 11 offers it nowhere.
    addGroup(main.printSurfaces, 3);
    TWorkflowDataProductPrint otherData{&main};
    EXPECT_EQ(ids(*otherData.getPrintProductListNoFilter()), (std::vector<qint32>{1}));
    otherData.Setfinish(11);
    otherData.SetfilterWidth(13);
    otherData.SetfilterHeight(18);
    EXPECT_TRUE(otherData.getPrintProductListWithSizeFilter()->GetCount() == 0);
    EXPECT_EQ(ids(*otherData.getPrintFinishListWithGroupFilter()), (std::vector<qint32>{3}));
}

TEST_F(PrintWorkflow, FiltersAndTheChoicesTheyLeave)
{
    add({1, 10, 15, 1, 0, 0.5});
    add({2, 10, 15, 2, 0, 0.7});
    add({3, 13, 18, 1, 0, 0.9});

    // No size chosen: nothing of a size, one finish choice standing for none.
    EXPECT_EQ(data.getPrintProductListWithSizeFilter()->GetCount(), 0);
    EXPECT_EQ(ids(*data.getPrintFinishListWithSizeFilter()), (std::vector<qint32>{0}));

    data.SetfilterWidth(10);
    data.SetfilterHeight(15);
    EXPECT_EQ(ids(*data.getPrintProductListWithSizeFilter()), (std::vector<qint32>{1, 2}));
    EXPECT_EQ(ids(*data.getPrintFinishListWithSizeFilter()), (std::vector<qint32>{1, 2}));
    data.Setfinish(2);
    EXPECT_EQ(ids(*data.getPrintProductListWithSizeAndFinishFilter()), (std::vector<qint32>{2}));
    EXPECT_EQ(ids(*data.getPrintProductListWithGroupAndFinishFilter()), (std::vector<qint32>{2}));

    // A size in one orientation only.
    data.SetfilterWidth(15);
    data.SetfilterHeight(10);
    EXPECT_EQ(data.getPrintProductListWithSizeFilter()->GetCount(), 0);

    // A finish with no format in the size.
    data.SetfilterWidth(13);
    data.SetfilterHeight(18);
    data.Setfinish(2);
    EXPECT_EQ(data.getPrintProductListWithSizeAndFinishFilter()->GetCount(), 0);
    EXPECT_EQ(ids(*data.getPrintFinishListWithSizeFilter()), (std::vector<qint32>{1}));
}

TEST_F(PrintWorkflow, ProductGroupsFilterAndChoose)
{
    add({1, 10, 15, 0, 5});
    add({2, 13, 18, 0, 6});
    add({3, 20, 30, 0, 7}); // its group is not the shop's: never offered
    addGroup(main.printGroups, 6);
    addGroup(main.printGroups, 5);
    EXPECT_EQ(ids(*data.getPrintProductListNoFilter()), (std::vector<qint32>{1, 2}));
    EXPECT_EQ(ids(*data.getPrintGroupList()), (std::vector<qint32>{6, 5}));
    data.Setgroup(6);
    EXPECT_EQ(ids(*data.getPrintProductListWithGroupFilter()), (std::vector<qint32>{2}));
    data.Setgroup(0);
    EXPECT_EQ(ids(*data.getPrintProductListWithGroupFilter()), (std::vector<qint32>{1, 2}));

    main.altPrintWorkflow = true;
    data.Setfinish(0);
    EXPECT_EQ(ids(*data.getPrintProductListForSizeChoice()), (std::vector<qint32>{1, 2}));
}

TEST_F(PrintWorkflow, GroupsAskedWhileTheCatalogueLoadsAreAskedAgainOnceItIsThere)
{
    add({1, 10, 15, 0, 5});
    add({2, 13, 18, 0, 6});
    addGroup(main.printGroups, 5);
    addGroup(main.printGroups, 6);
    main.SetCatalogueNotReady(true);
    EXPECT_THROW(data.getPrintGroupList(), ETaskNotReady);
    main.SetCatalogueNotReady(false);
    EXPECT_EQ(ids(*data.getPrintGroupList()), (std::vector<qint32>{5, 6})) << "no empty list kept from the first ask";
}

TEST_F(PrintWorkflow, AShopWithoutGroupsHasTheSingleChoice)
{
    add({1, 10, 15});
    add({2, 13, 18});
    addGroup(main.printGroups, 5); // no format names a group: unused
    const TGroupIdChoiceList& groups = *data.getPrintGroupList();
    ASSERT_EQ(ids(groups), (std::vector<qint32>{0}));
    EXPECT_EQ(groups.Items(0)->MinPrice, nullptr);
    EXPECT_EQ(groups.Items(0)->Name(), QString());
    EXPECT_EQ(groups.Items(0)->FullDescription(&main), QString());
    const TGroupIdChoiceList& finishes = *data.getPrintFinishListWithGroupFilter();
    ASSERT_EQ(ids(finishes), (std::vector<qint32>{0}));
    EXPECT_EQ(finishes.Items(0)->PriceAsString(&main), QString());
}

TEST_F(PrintWorkflow, ChoicesShowTheirPriceRange)
{
    add({1, 10, 15, 1, 0, 0.5, 1.2});
    add({2, 13, 18, 1, 0, 0.7});
    add({3, 10, 15, 2, 0, 0.5});
    add({4, 13, 18, 2, 0, 0.5});
    const TGroupIdChoiceList& finishes = *data.getPrintFinishListWithGroupFilter();
    ASSERT_EQ(ids(finishes), (std::vector<qint32>{1, 2}));
    const QString glossy = finishes.Items(0)->Name();
    const QString desc = finishes.Items(0)->Description();
    const QString tail = desc.isEmpty() ? QString() : QChar(10) + desc;
    EXPECT_EQ(finishes.Items(0)->FullDescription(&main), QStringLiteral("From 0.5000 EUR to 1.2000") + tail);
    EXPECT_EQ(finishes.Items(0)->PriceAsString(&main), QStringLiteral("0.5000 EUR"));
    const QString desc2 = finishes.Items(1)->Description();
    EXPECT_EQ(finishes.Items(1)->FullDescription(&main),
              QStringLiteral("0.5000 EUR") + (desc2.isEmpty() ? QString() : QChar(10) + desc2));
    EXPECT_FALSE(glossy.isEmpty());
}

TEST_F(PrintWorkflow, LowestPriceOverTheOfferedFormats)
{
    try {
        data.getMinPrice();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TWorkflowDataProductPrint.getMinPrice: no product"));
    }
    add({1, 10, 15, 0, 0, 0.7});
    add({2, 13, 18, 0, 0, 0.4});
    add({3, 20, 30, 0, 0, 0.9});
    TWorkflowDataProductPrint fresh{&main};
    EXPECT_EQ(fresh.getMinPrice(), TProductPrice::FromTarif(main.printPrices.Items(2)->getMinimumPrice({})));
}

TEST_F(PrintWorkflow, AFormatWithoutPlainPriceIsNotOffered)
{
    add({1, 10, 15});
    auto t = std::make_unique<Tirage2>();
    t->SetId(2);
    t->SetLargeur(13);
    t->SetLongueur(18);
    auto rows = std::make_unique<TTarifList>(true);
    rows->Add(PriceRow(1, 0, 2, Tarif_TypeTarif::EurosMagasin, QStringLiteral("BASE")));
    main.printPrices.Add(2, std::move(rows));
    main.printProducts.Add(std::move(t));
    EXPECT_EQ(ids(*data.getPrintProductListNoFilter()), (std::vector<qint32>{1}));
}

TEST_F(PrintWorkflow, CurrentLinesAreCollected)
{
    EXPECT_TRUE(data.hasCurrentPrintProduct(nullptr));
    EXPECT_FALSE(data.HasImageSelected());
    EXPECT_EQ(data.ImageSelectedCount(), 0);
    TTirageProduct a(main.GetOrder()), b(main.GetOrder());
    data.SetcurrentPrintProduct(&a);
    data.SetcurrentPrintProduct(&b);
    data.SetcurrentPrintProduct(&a);
    EXPECT_EQ(data.currentPrintProductList()->GetCount(), 2);
    EXPECT_TRUE(data.hasCurrentPrintProduct(&b));
    EXPECT_FALSE(data.hasCurrentPrintProduct(nullptr));
    EXPECT_TRUE(data.imgAvailableToSort());
}

// The station printer: kiosk formats are offered only when their printer is
// there, found by name in any letter case or as a server path's last element.
class StationPrinter : public PrintWorkflow
{
protected:
    void SetUp() override
    {
        PrintWorkflow::SetUp();
        ASSERT_TRUE(dir.isValid());
        pdfPath = dir.filePath(QStringLiteral("kiosk.pdf"));
        printer.AddFilePrinter(QStringLiteral("Office PDF"), dir.filePath(QStringLiteral("office.pdf")),
                               QPageSize(QPageSize::A6), 300);
        printer.AddFilePrinter(QStringLiteral("\\\\printsrv\\Kiosk-Dnp"), pdfPath, QPageSize(QPageSize::A6), 300);
        TWorkflowDataProductPrint::SetPrinterService(&printer);
    }
    void TearDown() override { TWorkflowDataProductPrint::SetPrinterService(nullptr); }

    Tirage2* kioskFormat(qint32 id, const QString& printerName)
    {
        Tirage2* t = add({id, 10, 15});
        t->SetImprimanteBorneId(7);
        t->SetImprimanteBorneNomWindows(printerName);
        return t;
    }

    QTemporaryDir dir;
    QString pdfPath;
    TPrinter printer{TPrinter::WithoutSystemPrinters};
};

TEST_F(StationPrinter, KioskFormatsNeedTheirPrinterAndDirectPrint)
{
    add({1, 13, 18});
    const Tirage2* found = kioskFormat(2, QStringLiteral("KIOSK-dnp"));
    const Tirage2* missing = kioskFormat(3, QStringLiteral("Absent"));
    EXPECT_FALSE(data.isPrintProductAvailable(found));
    main.directPrintAvailable = true;
    EXPECT_TRUE(data.isPrintProductAvailable(found));
    EXPECT_FALSE(data.isPrintProductAvailable(missing));
    EXPECT_EQ(ids(*data.getPrintProductListNoFilter()), (std::vector<qint32>{1, 2}));
}

TEST_F(StationPrinter, APdfFilePrinterBecomesTheStationPrinter)
{
    TWorkflowDataProductPrint::SetActivePrinterById(QStringLiteral("kiosk-dnp"));
    ASSERT_NE(printer.ActivePrinter(), nullptr);
    EXPECT_EQ(printer.ActivePrinter()->OutputFileName(), pdfPath);
    try {
        TWorkflowDataProductPrint::SetActivePrinterById(QStringLiteral("Canon"));
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Printer not found (Canon)"));
    }
    EXPECT_EQ(printer.ActivePrinter()->OutputFileName(), pdfPath);

    // What is printed lands in the file.
    printer.BeginDoc();
    printer.EndDoc();
    QFile pdf(pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

} // namespace
