// The real window over the laboratory simulator, from the connection to the
// first step of each product workflow with the demonstration shop's catalogue.
#include "catalog/shopinfo/shop_info.h"
#include "shell/frame/popup_stack.h"
#include "shell/main/main_popup_registry.h"
#include "shell/testsupport/station_window_test.h"
#include "shell/workflow/step_placeholder.h"
#include "platform/gui/file_dialogs.h"
#include "shell/frame/popup_msg_box.h"

#include <QFile>
#include <thread>
#include <gtest/gtest.h>

namespace {

class StationRoad : public TStationConnectionTest
{
protected:
    void TearDown() override
    {
        SetFileDialogService(nullptr);
        TStationConnectionTest::TearDown();
    }
};

// Answers every save question with one path.
class TFixedSaveDialog : public IFileDialogService
{
public:
    explicit TFixedSaveDialog(QString path) : fPath(std::move(path)) {}
    QStringList Execute(const TFileDialogRequest& request) override
    {
        fAsked = request;
        ++fCount;
        return fPath.isEmpty() ? QStringList() : QStringList{fPath};
    }
    TFileDialogRequest fAsked;
    int fCount = 0;

private:
    QString fPath;
};

TEST_F(StationRoad, EachWorkflowOfTheRealCatalogueReachesItsFirstStep)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    EXPECT_TRUE(w->PopupStack().Empty());
    // The cart appears with the catalogue, the shop having products.
    EXPECT_TRUE(Action(*w, "ActionCart").Visible());
    EXPECT_TRUE(Action(*w, "ActionLoadOrder").Visible());
    EXPECT_EQ(fLog.Count("No product available"), 0);

    const struct {
        TWorkflowType type;
        TProductVisibilityType family;
        TProductVisibilityMode shown;
        TWorkflowStep first;
    } workflows[] = {
        // The demonstration shop groups its prints in three format groups.
        {TWorkflowPrint, pvt_print, pvm_visible, wsProductChoicePrintGroup},
        // Its template catalogue holds a greeting card theme beside the calendars.
        {TWorkflowCard, pvt_card, pvm_visible, wsProductChoiceCardGroups},
        {TWorkflowCalendarMonthly, pvt_calendar, pvm_visible, wsTileChoiceCalendarTypes},
        {TWorkflowAlbum, pvt_book, pvm_visible, wsProductSizeAlbum},
    };
    for (const auto& wf : workflows) {
        SCOPED_TRACE(StepClassName(wf.first).toStdString());
        EXPECT_EQ(int(w->getProductVisibility(wf.family)), int(wf.shown));
        // What the home step's tile does: the workflow chosen, then Next.
        w->setWorkflowType(wf.type);
        ASSERT_TRUE(w->hasActionNextClick());
        w->ActionNextClick();
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wf.first && w->IsGuiReady(); }))
            << "at " << qPrintable(StepClassName(w->WorkflowStep()));
        auto placeholder = std::dynamic_pointer_cast<TCtrlStepPlaceholder>(w->ActiveStep());
        ASSERT_NE(placeholder, nullptr) << "its screen is not built yet";
        EXPECT_EQ(placeholder->Step(), wf.first);
        EXPECT_TRUE(w->PopupStack().Empty());
        // Home keeps the photos and goes back to the products.
        w->ActionHomeExecute();
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsTileChoiceHomeProducts && w->IsGuiReady(); }));
    }
    EXPECT_TRUE(w->isAltPrintWorkflow());
}

TEST_F(StationRoad, AFamilyToldVisibleIsHiddenWithoutProductsToShow)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // The demonstration catalogue has calendars, a card theme and a designer print: each
    // family told visible shows; without its products it would be hidden.
    for (TProductVisibilityType family : {pvt_card, pvt_photoprod}) {
        w->setProductVisibility(family, pvm_visible);
        EXPECT_EQ(int(w->getProductVisibility(family)), int(pvm_visible)) << int(family);
    }
    EXPECT_EQ(int(w->getProductVisibility(pvt_calendar)), int(pvm_visible));
    // A state other than visible is answered as stored.
    w->setProductVisibility(pvt_card, pvm_error);
    EXPECT_EQ(int(w->getProductVisibility(pvt_card)), int(pvm_error));
    // From another thread the question is refused.
    bool refused = false;
    std::thread([&] {
        try {
            w->getProductVisibility(pvt_print);
        } catch (const std::exception&) {
            refused = true;
        }
    }).join();
    EXPECT_TRUE(refused);
}

TEST_F(StationRoad, TheConnectedShopAnswersItsAccessorsAndItsInformationIsExported)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_NE(w->GetWebSvcAddressPhotographer(), nullptr);
    EXPECT_FALSE(w->GetWebSvcAddressPhotographer()->Ville().isEmpty());
    EXPECT_NE(w->GetWebSvcAddressesDelivery(), nullptr);
    EXPECT_EQ(w->GetWebSvcPhotographerCgu(), w->ShopInfo()->Common()->fPhotographerCgu);
    EXPECT_EQ(Action(*w, "ActionCgu").Visible(), !w->GetWebSvcPhotographerCgu().isEmpty());
    EXPECT_EQ(Action(*w, "ActionPriceFile").Visible(), !w->GetWebSvcPhotographerPriceFilepath().isEmpty());
    // Through the web-service queue as well.
    EXPECT_EQ(w->WebSvcQueue().GetWebSvcPhotographerCgv(), w->GetWebSvcPhotographerCgv());

    // Ctrl+K I: where the staff chooses; cancelled, nothing is written.
    const QString target = fDir.filePath(QStringLiteral("export/shop.xml"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    auto cancel = std::make_shared<TFixedSaveDialog>(QString());
    SetFileDialogService(cancel);
    w->shopInfoExport();
    EXPECT_EQ(cancel->fCount, 1);
    EXPECT_EQ(cancel->fAsked.Kind, TFileDialogRequest::Save);
    EXPECT_EQ(w->MsgBox(), nullptr);
    auto dialog = std::make_shared<TFixedSaveDialog>(target);
    SetFileDialogService(dialog);
    w->shopInfoExport();
    ASSERT_TRUE(QFile::exists(target));
    QFile exported(target);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(exported.readAll().contains("<?xml"));
    ASSERT_NE(w->MsgBox(), nullptr);
    EXPECT_EQ(w->MsgBox()->Message(), "Shop info exported to " + target + " !");
}

} // namespace
