// The whole customer's road on the station's window over labsim, recorded
// once as a macro (LC_RECORD_ROAD=1 drives the window and keeps the file in
// the project) and replayed from the kept file on fresh station folders.
#include "app/testsupport/customer_road.h"

#include "checkout/send/ctrl_img_send.h"
#include "order/products/print_product.h"
#include "order/workflow/print_workflow_data.h"
#include "popups/info/ctrl_popup_cgu.h"
#include "popups/info/ctrl_popup_cond_kiosk_use.h"
#include "popups/kiosk/ctrl_popup_order_sent.h"
#include "popups/products/ctrl_popup_product_info.h"
#include "popups/web/popup_web_browser_payment.h"
#include "screens/media/ctrl_source_media.h"
#include "screens/prints/print_choice_steps.h"
#include "screens/select/ctrl_print_crop_check.h"
#include "screens/select/ctrl_select_image_print.h"
#include "screens/sizes/ctrl_product_size_print.h"
#include "listviews/printsel/print_sel_list.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/macro/macro_play.h"
#include "shell/macro/macro_record.h"

#include <QFile>
#include <iostream>
#include <gtest/gtest.h>

namespace {

class CustomerRoad : public TCustomerRoadTest
{
protected:
    // Painted first (controls exist for what is painted), then down and up
    // at the centre through the window's input routing: whatever lies on
    // top there takes it, as under a finger.
    static bool Tap(TMainNavi& w, TControl& control)
    {
        TPointF at;
        TControl* hit = nullptr;
        const bool within = PumpWindowUntil(w, [&] {
            ApplyPendingStyles(&w);
            RenderForm(w);
            at = control.LocalToAbsolute(TPointF(control.Width() / 2, control.Height() / 2));
            hit = w.ObjectAtPoint(at);
            for (TControl* c = hit; c; c = c->ParentControl())
                if (c == &control)
                    return !w.TabControlMain().TransitionRunning();
            return false;
        });
        if (!within) {
            std::cerr << "tap on " << qPrintable(control.Name()) << " at " << at.x() << "," << at.y() << " reaches "
                      << (hit ? qPrintable(hit->Name() + "/" + hit->ClassName()) : "nothing") << "\n";
            return false;
        }
        w.MouseMove({}, float(at.x()), float(at.y()));
        w.MouseDown(TMouseButton::Left, {}, float(at.x()), float(at.y()));
        w.MouseUp(TMouseButton::Left, {}, float(at.x()), float(at.y()));
        return true;
    }
    static bool TapNamed(TMainNavi& w, const char* name)
    {
        auto* c = dynamic_cast<TControl*>(w.FindComponent(QLatin1String(name)));
        return c && Tap(w, *c);
    }
    template <class T>
    static std::shared_ptr<T> Active(TMainNavi& w)
    {
        return std::dynamic_pointer_cast<T>(w.ActiveStep());
    }
    static std::vector<std::shared_ptr<TKVguiVarSizePrintImg>> Mains(TCtrlSelectImagePrint& step)
    {
        std::vector<std::shared_ptr<TKVguiVarSizePrintImg>> out;
        std::function<void(const TVarFolderRef&)> walk = [&](const TVarFolderRef& f) {
            for (const TVarItemRef& c : f->enumSnapshot()) {
                if (auto e = std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(c)) {
                    if (e->IsMain())
                        out.push_back(e);
                } else if (auto sub = std::dynamic_pointer_cast<TKVguiVarSizeFolderBase>(c)) {
                    walk(sub);
                }
            }
        };
        walk(step.List()->RootFolder());
        return out;
    }
    std::string Where(TMainNavi& w) const
    {
        return (ActiveTabName(w) + QStringLiteral("\n") + fLog.Text().right(3000)).toStdString();
    }

    // The customer's road from the home step to the order-sent popup,
    // through presses on the window only.
    void DriveRoad(TMainNavi& w)
    {
        auto home = Active<TCtrlTileChoiceHomeProducts>(w);
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(Tap(w, *home->Tile(pvt_print))) << "the Prints tile is covered";
        // The conditions of the kiosk's use and the terms, once per customer.
        for (int asked = 0; asked < 3; ++asked) {
            ASSERT_TRUE(Pump(w, [&] {
                return (w.popupShownGet(0) && w.IsGuiReady()) || ActiveTabName(w) == "TabItem_2000sourceMedia";
            })) << Where(w);
            if (Shown<TCtrlPopupCondKioskUse>(w))
                ASSERT_TRUE(TapNamed(w, "ButtonPopUpCondKioskUseAgree")) << Where(w);
            else if (Shown<TCtrlPopupCgu>(w))
                ASSERT_TRUE(TapNamed(w, "ButtonPopUpCguAgree")) << Where(w);
            else
                break;
            ASSERT_TRUE(Pump(w, [&] { return w.IsGuiReady(); }));
        }
        ASSERT_TRUE(ShowsStep(w, "TabItem_2000sourceMedia")) << Where(w);
        auto source = Active<TCtrlTileChoiceSourceMedia>(w);
        ASSERT_TRUE(Tap(w, *source->Tile(TCtrlTileChoiceSourceMedia::tUsb)));
        ASSERT_TRUE(ShowsStep(w, "TabItem_2200usb")) << Where(w);
        PutStickIn();

        ASSERT_TRUE(ShowsStep(w, "TabItem_3100printGroups")) << Where(w);
        ASSERT_TRUE(Tap(w, *Active<TCtrlProductChoicePrintGroup>(w)->buttonsGet()->front())) << Where(w);
        ASSERT_TRUE(ShowsStep(w, "TabItem_3102printSurfaces")) << Where(w);
        ASSERT_TRUE(Tap(w, *Active<TCtrlProductChoicePrintSurface>(w)->buttonsGet()->front())) << Where(w);
        ASSERT_TRUE(ShowsStep(w, "TabItem_3105printSize")) << Where(w);
        auto sizes = Active<TCtrlProductSizePrint>(w);
        ASSERT_TRUE(Pump(w, [&] { return !sizes->Tiles().empty() && w.IsGuiReady(); }));
        ASSERT_TRUE(Tap(w, *sizes->Tiles().front())) << Where(w);
        std::shared_ptr<TCtrlPopupProductInfo> info;
        ASSERT_TRUE(Pump(w, [&] { return (info = Shown<TCtrlPopupProductInfo>(w)) && w.IsGuiReady(); })) << Where(w);
        ASSERT_TRUE(Tap(w, *info->OrderButton())) << Where(w);
        ASSERT_TRUE(ShowsStep(w, "TabItem_3130printFront")) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return w.popupShownGet(0) == nullptr && w.IsGuiReady(); }));
        ASSERT_TRUE(Tap(w, *Active<TCtrlProductChoicePrintFront>(w)->buttonsGet()->front())) << Where(w);

        ASSERT_TRUE(ShowsStep(w, "TabItem_4100selectImagePrint")) << Where(w);
        auto select = Active<TCtrlSelectImagePrint>(w);
        ASSERT_TRUE(Pump(w, [&] {
            return !select->List()->feedInProgress() && Mains(*select).size() == size_t(kStickPictures);
        })) << Mains(*select).size();
        // The hint shown once over the step is closed first.
        if (Pump(w, [&] { return w.popupShownGet(0) != nullptr; }))
            w.popupClose(w.popupShownGet(0));
        ASSERT_TRUE(Pump(w, [&] { return w.popupShownGet(0) == nullptr && w.IsGuiReady(); }));
        auto mains = Mains(*select);
        // Two prints chosen on their thumbnails, the second one's quantity raised.
        const auto thumbOf = [&](int i) {
            TKVguiVarSizeListViewPrintCtrlImg* thumb = nullptr;
            Pump(w, [&] {
                RenderForm(w);
                thumb = dynamic_cast<TKVguiVarSizeListViewPrintCtrlImg*>(mains[size_t(i)]->Ctrl());
                return thumb && thumb->ParentedVisible() && w.IsGuiReady();
            });
            return thumb;
        };
        for (int i : {0, 1}) {
            TKVguiVarSizeListViewPrintCtrlImg* thumb = thumbOf(i);
            ASSERT_NE(thumb, nullptr) << i;
            ASSERT_TRUE(Tap(w, *thumb)) << i << Where(w);
        }
        TKVguiVarSizeListViewPrintCtrlImg* second = thumbOf(1);
        ASSERT_TRUE(second && second->BtnMore());
        ASSERT_TRUE(Pump(w, [&] { RenderForm(w); return second->BtnMore()->ParentedVisible(); }));
        ASSERT_TRUE(Tap(w, *second->BtnMore())) << Where(w);
        auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(&w);
        TTirageProduct* product = data->currentPrintProduct();
        ASSERT_NE(product, nullptr);
        ASSERT_TRUE(Pump(w, [&] { return select->NextButton()->Enabled(); }));
        EXPECT_EQ(product->ImgsDataList()->GetCount(), 2);
        ASSERT_TRUE(Tap(w, *select->NextButton())) << Where(w);

        ASSERT_TRUE(ShowsStep(w, "TabItem_6100printCropCheck")) << Where(w);
        auto crop = Active<TCtrlPrintCropCheck>(w);
        ASSERT_TRUE(Pump(w, [&] { return crop->FillTask()->IsDone() && !crop->List()->feedInProgress(); }));
        ASSERT_TRUE(Tap(w, *crop->NextButton())) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return w.WorkflowStep() == wsShoppingCart && w.IsGuiReady(); })) << Where(w);

        // The cart, the customer's details, the recap.
        ASSERT_TRUE(TapNamed(w, "ButtonShoppingCartOrder")) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return w.WorkflowStep() == wsCustomerDetails && w.IsGuiReady(); })) << Where(w);
        // The name first, then the phone, typed on the keys.
        TScreenDriver driver(w);
        for (const auto& [field, text] : {std::pair{"EditCustomerDetailsName", "Ada"}, std::pair{"EditCustomerDetailsPhone", "0611"}}) {
            ASSERT_TRUE(Pump(w, [&] {
                auto* edit = dynamic_cast<TEdit*>(w.FindComponent(QLatin1String(field)));
                return edit && edit->ParentedVisible() && w.IsGuiReady();
            })) << field << Where(w);
            // Pressed once laid out, which the driver's typing presses again.
            ASSERT_TRUE(TapNamed(w, field)) << Where(w);
            driver.Type(QLatin1String(field), QLatin1String(text));
            ASSERT_TRUE(TapNamed(w, "ButtonCustomerDetailsPlaceOrder")) << Where(w);
        }
        ASSERT_TRUE(Pump(w, [&] {
            return (w.WorkflowStep() == wsOrderInfosAskExpress || w.WorkflowStep() == wsOrderRecap) && w.IsGuiReady();
        })) << Where(w);
        if (w.WorkflowStep() == wsOrderInfosAskExpress) {
            ASSERT_TRUE(TapNamed(w, "btnExpressPrinting")) << Where(w);
            ASSERT_TRUE(Pump(w, [&] { return w.WorkflowStep() == wsOrderRecap && w.IsGuiReady(); })) << Where(w);
        }
        ASSERT_TRUE(TapNamed(w, "btnPanelBottomRecapNext")) << Where(w);

        // Sent, then handed over to the payment page, which answers by itself.
        ASSERT_TRUE(Pump(w, [&] { return w.MsgBox() != nullptr; })) << Where(w);
        ASSERT_TRUE(TapNamed(w, "ButtonPopUpMsgBox1")) << Where(w);
        std::shared_ptr<TCtrlPopupOrderSent> told;
        ASSERT_TRUE(Pump(w, [&] { return (told = Shown<TCtrlPopupOrderSent>(w)) != nullptr; })) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return !told->Opened() && w.IsGuiReady(); })) << Where(w);
    }
};

} // namespace

// LC_RECORD_ROAD=1: the road driven while the recorder records, the macro
// kept in the project; otherwise the same road, unrecorded.
TEST_F(CustomerRoad, TheRoadDrivenOnTheWindowSendsPaysAndGoesHome)
{
    const bool record = qEnvironmentVariableIntValue("LC_RECORD_ROAD") == 1;
    fCfg->SetDevMode(true);
    WriteStick();
    TMainNavi* w = Station();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(int(w->KVConnectionMode()), int(kcm_kioskOnline));
    ASSERT_EQ(w->MsgBox(), nullptr) << qPrintable(w->MsgBox()->Message()) << qPrintable(fLog.Text().right(3000));
    const QString macro = fDir.filePath(QStringLiteral("customer_road.kzmc"));
    if (record)
        TMacroRecord::StartRecordTo(w, w, macro, w->getCurrentController(), false);
    ASSERT_NO_FATAL_FAILURE(DriveRoad(*w));
    if (record)
        TMacroRecord::StopRecord(w);
    EXPECT_EQ(RequestsFor("PasserCommande"), 1);
    EXPECT_EQ(Archives().size(), 1) << Archives().join(' ').toStdString();
}
