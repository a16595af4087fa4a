/*
 * Checks the media-save workflow against a fake main frame filled with formats and price rows. The
 * cases cover which formats are offered with and without a burner, how prices are picked by aim
 * and summed, what an empty catalogue gives, and how choosing a product requests a picture sort.
 * Formats are added before the workflow first asks for its list, because that list is built once.
 */
#include "order/workflow/media_save_workflow_data.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/catalogue/tarif_list.h"
#include "order/prices/testsupport/prices_main_frame.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class MediaSaveWorkflow : public ::testing::Test
{
protected:
    // Registers the thread running the test as the main thread before the workflow is used.
    void SetUp() override { TMainThread::SetMainThreadId(std::this_thread::get_id()); }

    // A format with rows (price, aim).
    void add(qint32 id, bool directBurn, const std::vector<std::pair<double, QString>>& rows)
    {
        auto m = std::make_unique<ProductMediaSave2>();
        m->SetId(id);
        m->SetDirectBurn(directBurn);
        auto list = std::make_unique<TTarifList>(true);
        // An empty aim makes a picture price row; "BASE" and "MED" make the fee and medium rows.
        for (const auto& [price, aim] : rows)
            list->Add(PriceRow(1, 0, price, Tarif_TypeTarif::EurosMagasin, aim));
        main.printPrices.Add(id, std::move(list));
        main.mediaSaveProducts.Add(std::move(m));
    }
    std::vector<qint32> offered(TWorkflowDataProductMediaSave& data)
    {
        std::vector<qint32> ids;
        for (const ProductMediaSave2* m : *data.getProductList())
            ids.push_back(m->Id());
        return ids;
    }
    // Builds the expected price from the same kind of row as the catalogue, so both sides of a
    // comparison share the tariff type.
    static TProductPrice money(double amount)
    {
        return TProductPrice::FromTarif(PriceRow(1, 0, amount, Tarif_TypeTarif::EurosMagasin).get());
    }

    TPricesMainFrame main;
};

TEST_F(MediaSaveWorkflow, KioskBurnFormatsNeedTheBurner)
{
    add(1, true, {{0.2, {}}});
    add(2, false, {{0.3, {}}});
    struct TCase {
        bool burner;
        std::vector<qint32> ids;
        bool onlyKiosk;
    };
    // Format 2 needs no burner and is offered in both cases, which is why onlyKiosk is false in
    // both.
    for (const TCase& c : {TCase{false, {2}, false}, TCase{true, {1, 2}, false}}) {
        SCOPED_TRACE(c.burner);
        main.cdBurnerAvailable = c.burner;
        // A new workflow for each case, since a kept list would hide the change of burner state.
        TWorkflowDataProductMediaSave data{&main};
        EXPECT_EQ(offered(data), c.ids);
        EXPECT_EQ(data.HasOnlyCdToBurnOnKioskProducts(), c.onlyKiosk);
        EXPECT_TRUE(data.hasMediaSaves());
    }
}

TEST_F(MediaSaveWorkflow, OnlyKioskBurnFormatsAndNone)
{
    main.cdBurnerAvailable = true;
    add(1, true, {{0.2, {}}});
    TWorkflowDataProductMediaSave data{&main};
    EXPECT_TRUE(data.HasOnlyCdToBurnOnKioskProducts());

    // A main frame without formats gives an empty list: the "only kiosk" answer is still true,
    // while the lowest price has nothing to return and raises.
    TPricesMainFrame empty;
    TWorkflowDataProductMediaSave none{&empty};
    EXPECT_FALSE(none.hasMediaSaves());
    EXPECT_TRUE(none.HasOnlyCdToBurnOnKioskProducts());
    try {
        none.getMinPrice();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TWorkflowDataProductMediaSave.getMinPrice: no product"));
    }
}

TEST_F(MediaSaveWorkflow, PricesByAim)
{
    // Two rows per aim for the picture and the basic fee, so that the lowest must be chosen: 0.25
    // over 0.4, and 2.0 over 3.0.
    add(1, false, {{0.25, {}}, {0.4, {}}, {2.0, QStringLiteral("BASE")}, {3.0, QStringLiteral("BASE")},
                   {1.5, QStringLiteral("MED")}});
    add(2, false, {{0.3, {}}});
    add(3, false, {{0.1, {}}, {4.0, QStringLiteral("MED")}});
    TWorkflowDataProductMediaSave data{&main};
    const auto* f1 = main.mediaSaveProducts.byId(1);
    const auto* f2 = main.mediaSaveProducts.byId(2);
    const auto* f3 = main.mediaSaveProducts.byId(3);
    EXPECT_EQ(data.getMinimumPriceUnit(f1), money(0.25));
    EXPECT_EQ(data.getMaximumPriceUnit(f1), money(0.4));
    EXPECT_EQ(data.getMinimumPriceBasic(f1), money(2.0));
    EXPECT_EQ(data.getMinimumPriceMedia(f1), money(1.5));
    EXPECT_TRUE(data.getMinimumPriceBasic(f2).IsUndefined());
    // One picture on one medium: picture, basic fee and medium.
    EXPECT_EQ(data.getMinimumPrice(f1), money(0.25 + 2.0 + 1.5));
    // Without "BASE" and "MED" rows: the picture's price alone.
    EXPECT_EQ(data.getMinimumPrice(f2), money(0.3));
    // A missing "BASE" row adds nothing: 0.1 + 4.0.
    EXPECT_EQ(data.getMinimumPrice(f3), money(4.1));
    // The totals are 3.75, 0.3 and 4.1, so format 2 wins although format 3 has the cheapest
    // picture.
    EXPECT_EQ(data.getMinPrice(), money(0.3));
}

TEST_F(MediaSaveWorkflow, TheCurrentProductAsksForASort)
{
    TWorkflowDataProductMediaSave data{&main};
    EXPECT_FALSE(data.imgAvailableToSort());
    EXPECT_THROW(data.isUsingImage(nullptr), Exception);
    // Even a null product raises the sort request.
    data.SetcurrentMediaSaveProduct(nullptr);
    EXPECT_TRUE(data.imgAvailableToSort());
    EXPECT_FALSE(data.hasMinMaxPhotos());
    EXPECT_EQ(data.getMaxPhotos(), 0);
}

} // namespace
