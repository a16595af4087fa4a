#include "shell/steps/connec/ctrl_connec.h"

#include "catalog/catalogue/shop_prod_book_info.h"
#include "catalog/catalogue/shop_prod_print_info.h"
#include "catalog/catalogue/shop_prod_tpl_info.h"
#include "catalog/shopinfo/shop_info.h"
#include "order/base/config_info.h"
#include "order/base/ctrl_screen_base.h"
#include "order/workflow/template_catalog.h"
#include "order/workflow/testsupport/template_main_frame.h"
#include "shell/testsupport/station_window_test.h"

#include <QFile>
#include <atomic>

namespace {

class ConnecTemplateFrames : public TStationConnectionTest
{
protected:
    int FrameFetches() const
    {
        int n = 0;
        for (const auto& r : fLab.Server().Requests())
            n += r.operation == "GetKZTtemplatesVandrelFrames";
        return n;
    }
    // Runs the loads on the window's web-service queue, as the connection does.
    bool RunOnWebSvcQueue(TMainNavi& w, const std::vector<std::function<void(double)>>& loads, double ts)
    {
        std::atomic<bool> done{false};
        w.WebSvcAddCall([&] {
            for (const auto& load : loads)
                load(ts);
            done = true;
        });
        return PumpUntil(w, [&] { return done.load(); });
    }
};

TEST_F(ConnecTemplateFrames, TheCataloguesFrameFilesAreFetchedFromTheLabOnceThenReadFromTheCache)
{
    auto w = Create();
    ASSERT_TRUE(OnHome(*w)) << qPrintable(fLog.Text());
    EXPECT_TRUE(ConnecInitDataLoaders().templateFrames) << "the window connects the pre-load";

    // A catalogue of monthly calendars: one frame file, the calendars' own.
    TTemplateMainFrame catalogue;
    catalogue.AddFormat({2, 210, 297, true});
    catalogue.AddTemplate({11, 1, 297, 210, true, 0, {}, {40}});
    catalogue.AddGrid(40, MonthRun(2027, 1, 12));
    const auto expected = TCtrlScreenBase::WorkflowData<TTemplatesInfo>(&catalogue)->getTplInfoList()->ToArray();
    ASSERT_FALSE(expected.empty());
    const auto loads = ConnecTemplateFramesLoads(&catalogue);
    ASSERT_EQ(loads.size(), expected.size());

    const double ts = w->ShopInfo()->fTSprodTplInfo.value;
    fLab.Server().ClearRequests();
    ASSERT_TRUE(RunOnWebSvcQueue(*w, loads, ts)) << qPrintable(fLog.Text());
    EXPECT_EQ(FrameFetches(), int(expected.size())) << qPrintable(fLog.Text());
    for (const TTemplatesInfo::TplInfoRec& rec : expected)
        EXPECT_TRUE(QFile::exists(
            w->Config()->GetShopTplInfoPath(rec.tplThemeId, rec.tplSize.width(), rec.tplSize.height())))
            << rec.tplThemeId;
    fLab.Server().ClearRequests();
    ASSERT_TRUE(RunOnWebSvcQueue(*w, loads, ts));
    EXPECT_EQ(FrameFetches(), 0) << "the cached files are as recent";
}

TEST_F(ConnecTemplateFrames, TheWindowHandsOutTheShopsCatalogueAndItsFrameFilesToPreload)
{
    auto w = Create();
    ASSERT_TRUE(OnHome(*w)) << qPrintable(fLog.Text());
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->ShopInfo()->ProdTplLoaded() && w->ShopInfo()->ProdBookLoaded(); }))
        << qPrintable(fLog.Text());
    TShopInfo* shop = w->ShopInfo();
    EXPECT_EQ(w->GetWebSvcTemplatesVandrel(), shop->ProdTpl()->TemplatesVandrelList());
    EXPECT_EQ(w->GetWebSvcTemplateProducts(), shop->ProdTpl()->TemplateList());
    EXPECT_EQ(w->GetWebSvcTemplateCalendars(), shop->ProdTpl()->CalendarList());
    EXPECT_EQ(w->GetWebSvcAlbumCover(), shop->ProdBook()->AlbumCoverList());
    EXPECT_EQ(w->GetWebSvcMaterColor(), shop->ProdBook()->MaterColorList());
    EXPECT_EQ(w->GetWebSvcPrintProducts(), shop->ProdPrint()->PrintList());

    // The demonstration shop's calendars want their frame files: one load each.
    const auto expected = TCtrlScreenBase::WorkflowData<TTemplatesInfo>(w.get())->getTplInfoList()->ToArray();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ConnecTemplateFramesLoads(w.get()).size(), expected.size());
}

} // namespace
