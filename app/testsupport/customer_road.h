#pragma once

// The whole customer's road on the station program's own window over
// labsim: the shop's kiosk, online (connection mode 20), whose customers
// pay by card on the laboratory's page (answering by itself), the receipt
// on a PDF file printer, a USB stick of real JPEGs through the fake mount
// table. Every step and popup registered and connected as the program does.
#include "checkout/cart/cross_selling.h"
#include "checkout/cart/ctrl_shopping_cart.h"
#include "checkout/checkout_screens.h"
#include "checkout/orderinfo/ctrl_order_infos.h"
#include "checkout/send/ctrl_img_send.h"
#include "checkout/testsupport/scan_tools.h"
#include "design/album/ctrl_design_album.h"
#include "design/base/design_card_page.h"
#include "design/canvas/customized_page_canvas.h"
#include "design/design_screens.h"
#include "design/editor/ctrl_image_editor.h"
#include "design/editor/image_editor_tirage_qty.h"
#include "order/images/print_group.h"
#include "foundation/tasks/main_thread.h"
#include "labservice/contract/records.h"
#include "listviews/assets/design_asset_lists.h"
#include "listviews/imgsel/img_sel_list.h"
#include "listviews/overview/overview_list.h"
#include "listviews/printsel/print_sel_list.h"
#include "listviews/shellseam/main_frame_drag_seam.h"
#include "listviews/varlist/main_frame_observer_seam.h"
#include "listviews/shellseam/style_info_store_link.h"
#include "order/pages/album_page.h"
#include "order/pages/customized_frame.h"
#include "order/pages/frame_border.h"
#include "order/products/album_product.h"
#include "order/products/print_product.h"
#include "order/workflow/album_workflow_data.h"
#include "order/workflow/print_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/print/printer.h"
#include "popups/help/ctrl_popup_help_info.h"
#include "popups/info/ctrl_popup_cgu.h"
#include "popups/info/ctrl_popup_cond_kiosk_use.h"
#include "popups/info/ctrl_popup_media_forgotten.h"
#include "popups/info/info_popups.h"
#include "popups/kiosk/ctrl_popup_order_sent.h"
#include "popups/kiosk/kiosk_popups.h"
#include "popups/products/ctrl_popup_product_info.h"
#include "popups/social/station_web_popups.h"
#include "popups/web/popup_web_browser_payment.h"
#include "screens/albums/album_choice.h"
#include "screens/albums/album_layout.h"
#include "screens/albums/album_pages_count.h"
#include "screens/media/ctrl_source_media.h"
#include "screens/overview/ctrl_overview.h"
#include "screens/media/testsupport/media_test_station.h"
#include "screens/prints/print_choice_steps.h"
#include "screens/select/ctrl_print_crop_check.h"
#include "screens/select/ctrl_select_image_common.h"
#include "screens/select/ctrl_select_image_print.h"
#include "screens/sizes/ctrl_product_size_print.h"
#include "screens/templates/calendar_choice.h"
#include "screens/templates/card_choice.h"
#include "screens/templates/start_date.h"
#include "screens/tiles/tile_choice_base.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/macro/macro_play.h"
#include "shell/workflow/breadcrumb.h"
#include "shell/macro/macro_record.h"
#include "shell/testsupport/screen_driver.h"

#include <QGuiApplication>
#include <QSet>
#include <QPageSize>
#include <iostream>
#include <gtest/gtest.h>

// What every road asks of the station's window, over the window fixture it
// runs on (the shop's kiosk with its media steps, or a customer at home).
template <class TStation>
class TRoadStation : public TStation
{
protected:
    // The main thread serves the send task's questions meanwhile.
    static bool Pump(TMainNavi& w, const std::function<bool()>& until)
    {
        return PumpWindowUntil(w, [&] {
            TMainThread::CheckSynchronize();
            return until();
        });
    }
    template <class T>
    static std::shared_ptr<T> Shown(TMainNavi& w)
    {
        return ShownPopup<T>(w);
    }
    int RequestsFor(const std::string& operation) const
    {
        int n = 0;
        for (const auto& r : this->fLab.Server().Requests())
            n += r.operation == operation ? 1 : 0;
        return n;
    }
    // The sent orders kept for My Orders.
    QStringList Archives() const
    {
        return QDir(this->fCfg->CalcOrderArchivePath()).entryList({QStringLiteral("*.kvo")}, QDir::Files);
    }
};

// Alice at home: her own account, online, paying by card; the sending step
// and the web popups as the station program connects them.
class TPaymentRoadTest : public TRoadStation<TStationConnectionTest>
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        fCfg->SetKVuseMode(TKVUseMode::Std);
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kConsumerLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kConsumerPassword));
        RegisterImgSendStep();
        RegisterKioskPopups();
    }
    void TearDown() override
    {
        DisconnectWebPopups();
        UnregisterKioskPopups();
        UnregisterStepClass(wsImgSend);
        TStationConnectionTest::TearDown();
    }
};

class TCustomerRoadTest : public TRoadStation<TMediaStationTest>
{
protected:
    // Enough for the photo book's fewest pictures as well as the prints.
    static constexpr int kStickPictures = 40;

    void SetUp() override
    {
        TMediaStationTest::SetUp();
        RegisterInfoPopups();
        RegisterKioskPopups();
        RegisterDesignScreens();
        RegisterCheckoutScreens();
        ConnectMainWindowDrag();
        ConnectOverviewsToWorkflows();
        ConnectStyleInfoStore();
        // The shop's kiosk whose customers pay by card.
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kCardKioskLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kCardKioskPassword));
        fLab.Payments().SetAutoAnswer(TLabSimPaymentPages::TAutoAnswer::Accept);
        // A 203-dpi receipt printer writing PDF, 400 mm long.
        TPrinter& printer = TPrinter::Printer();
        printer.SetActivePrinter(printer.AddFilePrinter(
            QStringLiteral("road receipt"), ReceiptPdf(),
            QPageSize(QSizeF(205, 1134), QPageSize::Point, QStringLiteral("receipt"), QPageSize::ExactMatch), 203));
    }
    void TearDown() override
    {
        DropWindow();
        if (fWebConnected)
            DisconnectWebPopups();
        UnregisterKioskPopups();
        UnregisterInfoPopups();
        TMediaStationTest::TearDown();
    }

    QString ReceiptPdf() const { return fDir.filePath(QStringLiteral("receipt.pdf")); }
    QString StickRoot() const { return fDir.filePath(QStringLiteral("stick")); }

    // The customer's stick: real JPEGs of distinct colours and sizes.
    void WriteStick()
    {
        QDir().mkpath(StickRoot() + QStringLiteral("/DCIM"));
        for (int i = 0; i < kStickPictures; ++i)
            PictureFixtures::Save(StickRoot() + QStringLiteral("/DCIM/IMG_%1.jpg").arg(100 + i),
                                  PictureFixtures::Plain(640 + 40 * i, 480, QColor::fromHsv((80 * i) % 360, 180, 200)), "JPG",
                                  90);
    }
    void PutStickIn() { fTable->insert(StickRoot(), QStringLiteral("HOLIDAYS"), QStringLiteral("road-0001")); }
    void PullStickOut() { fTable->remove(StickRoot()); }

    // The window as the program makes it, on the home step with the catalogue.
    TMainNavi* Station()
    {
        fWebConnected = true;
        fWindow = Window([](TMainNavi& w) {
            ConnectWebPopups(w);
            ConnectKioskPopups(w);
        });
        // The lists follow the thumbnail sizes through the window, as in the program.
        if (fWindow)
            SetVarListObserverSeam(std::make_shared<TMainFrameListObserverSeam>(fWindow.get()));
        // On a real screen (xcb under Xvfb) the window shows, as the program's does.
        if (fWindow && QGuiApplication::platformName() != QLatin1String("offscreen"))
            fWindow->Show();
        return fWindow.get();
    }
    void DropWindow()
    {
        SetVarListObserverSeam(nullptr);
        fWindow.reset();
    }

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
        return MainsOf(step.List()->RootFolder());
    }
    static std::vector<std::shared_ptr<TKVguiVarSizePrintImg>> MainsOf(const TVarFolderRef& root)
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
        walk(root);
        return out;
    }
    std::string Where(TMainNavi& w) const
    {
        return (ActiveTabName(w) + QStringLiteral("\n") + fLog.Text().right(3000)).toStdString();
    }

    // The generated-file group of the macro: where the replay writes it
    // and what it compares it with (none: only written), under the archive.
    static void SetGeneratedFiles(const QString& macro, const QString& output, const QString& reference)
    {
        std::unique_ptr<TMacroDesc> desc = TMacroDesc::LoadFromFile(macro);
        for (const auto& op : desc->Operations) {
            if (auto* out = dynamic_cast<TMacroOpGeneratedFileOutput*>(op.get()))
                out->OutputPath = output;
            else if (auto* cmp = dynamic_cast<TMacroOpGeneratedFileCompare*>(op.get()))
                cmp->ComparePath = reference.isEmpty() ? TMacroOpGeneratedFileCompare::Placeholder() : reference;
        }
        QFile f(macro);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write " + macro.toStdString());
        desc->SaveToStream(f);
    }
    QString ArchivePath(const QString& relative) const
    {
        return QDir(fCfg->CalcOrderArchivePath()).filePath(relative);
    }

    static QString OpText(TMacroOpBase& op)
    {
        const auto* gui = dynamic_cast<TMacroOpGuiBase*>(&op);
        return op.ClassName() + (gui ? QStringLiteral(" ") + gui->Sender : QString());
    }
    // Plays the macro to its end with the window's own turns, the player's
    // ticks given here; the stick goes in when the USB guidance asks for it.
    // Empty when the macro ended, else what stopped it.
    QString Replay(TMainNavi& w, const QString& macro)
    {
        // The window painted and settled, as the recorder found it.
        RenderForm(w);
        PumpTurns(w, 60);
        RenderForm(w);
        std::shared_ptr<TMacroPlay> player = TMacroPlay::StartPlay(&w, &w, macro);
        player->Stop();
        bool ended = false, stickIn = false;
        int reminderOp = -1;
        for (int i = 0; i < player->OpCount() && reminderOp < 0; ++i)
            if (auto* op = dynamic_cast<TMacroOpPopupDisplayed*>(player->Desc().Op(i)); op && op->Sender == "TCtrlPopupMediaForgotten")
                reminderOp = i;
        QString failure;
        while (!ended && failure.isEmpty()) {
            const int before = player->CurrentOp();
            Pump(w, [&] {
                if (!stickIn && ActiveTabName(w) == "TabItem_2200usb" && w.IsGuiReady() && !w.TabControlMain().TransitionRunning()) {
                    PutStickIn();
                    stickIn = true;
                }
                // Pulled once the player has seen the reminder the stick brings.
                if (stickIn && reminderOp >= 0 && player->CurrentOp() > reminderOp) {
                    PullStickOut();
                    stickIn = false;
                }
                // The screen's paints, which lay out what the player presses.
                ApplyPendingStyles(&w);
                RenderForm(w);
                try {
                    player->playTick();
                } catch (const EUser& e) {
                    ended = ExceptionMessage(e) == QStringLiteral("Macro terminated");
                    if (!ended)
                        failure = ExceptionMessage(e);
                } catch (const std::exception& e) {
                    failure = ExceptionMessage(e);
                }
                if (!failure.isEmpty() && player->CurrentOp() < player->OpCount())
                    failure += QStringLiteral(" at operation %1 (%2)").arg(player->CurrentOp()).arg(OpText(*player->Desc().Op(player->CurrentOp())));
                return ended || !failure.isEmpty();
            });
            if (!ended && failure.isEmpty() && player->CurrentOp() == before)
                failure = QStringLiteral("stuck at operation %1 of %2 (%3) on %4")
                              .arg(player->CurrentOp())
                              .arg(player->OpCount())
                              .arg(OpText(*player->Desc().Op(player->CurrentOp())), ActiveTabName(w));
        }
        if (!failure.isEmpty() && player->CurrentOp() > 0) {
            // What the press before the stop reached, against the step's own tiles.
            for (int i = player->CurrentOp() - 1; i >= 0; --i)
                if (auto* gui = dynamic_cast<TMacroOpGuiBase*>(player->Desc().Op(i)); gui && gui->Sender.contains(QLatin1Char('/'))) {
                    TMacroBase::TFindReason reason;
                    TComponent* found = player->findSenderByPath(gui->Sender, reason, false);
                    std::cerr << "last press " << qPrintable(gui->Sender) << " -> " << found << " reason " << int(reason) << "\n";
                    if (auto tiles = std::dynamic_pointer_cast<TCtrlTileChoiceBase>(w.ActiveStep()))
                        if (TTileButtonList* list = tiles->buttonsGet())
                            for (TButton* b : *list)
                                std::cerr << "  tile " << b << " visible " << b->ParentedVisible() << " click " << bool(b->OnClick) << "\n";
                    if (auto* c = dynamic_cast<TControl*>(found); c && c->ParentControl())
                        for (TComponent* sib : c->ParentControl()->Children())
                            std::cerr << "  sibling " << sib << " " << qPrintable(sib->ClassName()) << "\n";
                    break;
                }
        }
        if (!failure.isEmpty())
            for (int i = 0; i < player->OpCount(); ++i)
                std::cerr << i << ": " << qPrintable(OpText(*player->Desc().Op(i))) << "\n";
        TMacroPlay::StopPlay();
        return failure;
    }

    // The customer's road from the home step to the order-sent popup and
    // home again, through presses on the window only, stage by stage.
    void DriveRoad(TMainNavi& w)
    {
        ASSERT_NO_FATAL_FAILURE(DriveToPrintSelection(w));
        ASSERT_NO_FATAL_FAILURE(ChoosePrintsToCart(w));
        ASSERT_NO_FATAL_FAILURE(DrivePhotoBookToOverview(w));
        ASSERT_NO_FATAL_FAILURE(DesignBookBackgroundToCart(w));
        ASSERT_NO_FATAL_FAILURE(DriveCartToRecap(w));
        ASSERT_NO_FATAL_FAILURE(PlaceOrderAndPay(w));
        ASSERT_NO_FATAL_FAILURE(CloseMediaReminder(w));
    }

    // Home, Prints, the kiosk's conditions, the USB source with the stick
    // put in, the print options: on the print selection.
    void DriveToPrintSelection(TMainNavi& w)
    {
        ASSERT_NO_FATAL_FAILURE(DriveHomeToSources(w));
        ASSERT_NO_FATAL_FAILURE(DriveUsbToPrintSelection(w));
    }
    // Home, a family's tile (Prints unless named), the kiosk's conditions: on
    // the choice of the pictures' source.
    void DriveHomeToSources(TMainNavi& w, TProductVisibilityType family = pvt_print)
    {
        auto home = Active<TCtrlTileChoiceHomeProducts>(w);
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(home->Tile(family) && Tap(w, *home->Tile(family))) << "the tile of family " << int(family) << " is covered";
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
    }
    // The USB source, the stick put in when it asks for it.
    void DriveUsbWithStick(TMainNavi& w)
    {
        auto source = Active<TCtrlTileChoiceSourceMedia>(w);
        ASSERT_NE(source, nullptr) << Where(w);
        ASSERT_TRUE(Tap(w, *source->Tile(TCtrlTileChoiceSourceMedia::tUsb)));
        ASSERT_TRUE(ShowsStep(w, "TabItem_2200usb")) << Where(w);
        PutStickIn();
    }
    // The USB source with the stick put in, the print options: on the print selection.
    void DriveUsbToPrintSelection(TMainNavi& w)
    {
        ASSERT_NO_FATAL_FAILURE(DriveUsbWithStick(w));
        ASSERT_NO_FATAL_FAILURE(DrivePrintOptionsToSelection(w));
    }
    // The first print group, surface, size (ordered from its information) and
    // front print: on the print selection.
    void DrivePrintOptionsToSelection(TMainNavi& w)
    {
        ASSERT_TRUE(ShowsStep(w, "TabItem_3100printGroups")) << Where(w);
        ASSERT_TRUE(Tap(w, *Active<TCtrlProductChoicePrintGroup>(w)->buttonsGet()->front())) << Where(w);
        ASSERT_TRUE(ShowsStep(w, "TabItem_3102printSurfaces")) << Where(w);
        ASSERT_TRUE(Tap(w, *Active<TCtrlProductChoicePrintSurface>(w)->buttonsGet()->front())) << Where(w);
        ASSERT_TRUE(ShowsStep(w, "TabItem_3105printSize")) << Where(w);
        auto sizes = Active<TCtrlProductSizePrint>(w);
        ASSERT_TRUE(Pump(w, [&] { return !sizes->Tiles().empty() && w.IsGuiReady(); }));
        ASSERT_TRUE(Tap(w, *sizes->Tiles().front())) << Where(w);
        ASSERT_NO_FATAL_FAILURE(OrderOnProductInfo(w));
        ASSERT_TRUE(ShowsStep(w, "TabItem_3130printFront")) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return w.popupShownGet(0) == nullptr && w.IsGuiReady(); }));
        ASSERT_TRUE(Tap(w, *Active<TCtrlProductChoicePrintFront>(w)->buttonsGet()->front())) << Where(w);

        ASSERT_TRUE(ShowsStep(w, "TabItem_4100selectImagePrint")) << Where(w);
    }

    // The image editor opened on a print by its full-screen button, its picture loaded.
    static std::shared_ptr<TCtrlImageEditor> OpenEditor(TMainNavi& w, TKVguiVarSizeListViewPrintCtrlImg& thumb)
    {
        if (!Pump(w, [&] { RenderForm(w); return thumb.BtnFullScreen() && thumb.BtnFullScreen()->ParentedVisible() && w.IsGuiReady(); }) ||
            !Tap(w, *thumb.BtnFullScreen()))
            return nullptr;
        std::shared_ptr<TCtrlImageEditor> editor;
        if (!Pump(w, [&] {
                editor = std::dynamic_pointer_cast<TCtrlImageEditor>(w.getCurrentController());
                RenderForm(w);
                return editor && w.IsGuiReady() && !editor->ImgLoading() && !editor->LastImgFrame().isEmpty();
            }))
            return nullptr;
        return editor;
    }
    static bool CloseEditor(TMainNavi& w, const std::shared_ptr<TCtrlImageEditor>& editor)
    {
        return TapNamed(w, "imageEditorBtnExit") && Pump(w, [&] { return !editor->Opened() && w.IsGuiReady(); });
    }

    // Two prints chosen (of the pictures the selection lists), the second
    // one's quantity raised and the same picture in a second format from its
    // editor, the crop check: on the cart.
    void ChoosePrintsToCart(TMainNavi& w, int pictures = kStickPictures)
    {
        auto select = Active<TCtrlSelectImagePrint>(w);
        ASSERT_NE(select, nullptr) << Where(w);
        ASSERT_TRUE(Pump(w, [&] {
            return !select->List()->feedInProgress() && Mains(*select).size() == size_t(pictures);
        })) << Mains(*select).size();
        // The hint shown once over the step is closed first, with its OK.
        if (Pump(w, [&] { return w.popupShownGet(0) != nullptr && w.IsGuiReady(); })) {
            ASSERT_TRUE(TapNamed(w, "ButtonPopupHelpInfoOk")) << Where(w);
        }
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

        // The second picture (the one in focus) in a second format too: More
        // on another size's row of its editor.
        {
            TKVguiVarSizeListViewPrintCtrlImg* first = thumbOf(1);
            ASSERT_NE(first, nullptr);
            std::shared_ptr<TCtrlImageEditor> editor = OpenEditor(w, *first);
            ASSERT_NE(editor, nullptr) << Where(w);
            TCtrlImageEditorTirageQty* row = nullptr;
            for (TCtrlImageEditorTirageQty* r : editor->TirageRows())
                if (!row && r->TirageData() == nullptr)
                    row = r;
            ASSERT_NE(row, nullptr) << "no other size in the editor";
            Tirage2* second = row->Tirage();
            ASSERT_TRUE(Pump(w, [&] { RenderForm(w); return row->BtnMore() && row->BtnMore()->ParentedVisible() && w.IsGuiReady(); }));
            ASSERT_TRUE(Tap(w, *row->BtnMore())) << Where(w);
            TTirageProduct* made = w.GetOrder()->TirageProductFind(second);
            ASSERT_NE(made, nullptr) << "the second format in the order";
            EXPECT_NE(made, product);
            EXPECT_EQ(made->ImgsDataList()->GetCount(), 1);
            EXPECT_EQ(product->ImgsDataList()->GetCount(), 2) << "the first format as it was";
            ASSERT_TRUE(CloseEditor(w, editor)) << Where(w);
            EXPECT_EQ(w.GetOrder()->TirageProductFind(second), made) << "kept after the editor closed";
        }
        ASSERT_TRUE(Tap(w, *select->NextButton())) << Where(w);

        ASSERT_TRUE(ShowsStep(w, "TabItem_6100printCropCheck")) << Where(w);
        auto crop = Active<TCtrlPrintCropCheck>(w);
        ASSERT_TRUE(Pump(w, [&] { return crop->FillTask()->IsDone() && !crop->List()->feedInProgress(); }));
        ASSERT_TRUE(Tap(w, *crop->NextButton())) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return w.WorkflowStep() == wsShoppingCart && w.IsGuiReady(); })) << Where(w);
    }

    // Down and up at a point of a control (its own coordinates), as Tap does
    // at its centre: for lists that paint their cells themselves.
    static bool TapAt(TMainNavi& w, TControl& control, const TPointF& local)
    {
        TPointF at;
        const bool within = PumpWindowUntil(w, [&] {
            ApplyPendingStyles(&w);
            RenderForm(w);
            at = control.LocalToAbsolute(local);
            for (TControl* c = w.ObjectAtPoint(at); c; c = c->ParentControl())
                if (c == &control)
                    return !w.TabControlMain().TransitionRunning();
            return false;
        });
        if (!within)
            return false;
        w.MouseMove({}, float(at.x()), float(at.y()));
        w.MouseDown(TMouseButton::Left, {}, float(at.x()), float(at.y()));
        w.MouseUp(TMouseButton::Left, {}, float(at.x()), float(at.y()));
        return true;
    }
    // The step shown, settled, and a help hint over it read and closed with its OK.
    template <class T>
    static std::shared_ptr<T> Settled(TMainNavi& w)
    {
        std::shared_ptr<T> step;
        if (!Pump(w, [&] {
                step = Active<T>(w);
                return step && w.IsGuiReady() && !w.TabControlMain().TransitionRunning();
            }))
            return nullptr;
        RenderForm(w);
        // A hint opens once the step is on screen, or not at all.
        PumpTurns(w, 30);
        if (Shown<TCtrlPopupHelpInfo>(w) && Pump(w, [&] { return w.IsGuiReady(); }))
            if (!TapNamed(w, "ButtonPopupHelpInfoOk") || !Pump(w, [&] { return !Shown<TCtrlPopupHelpInfo>(w) && w.IsGuiReady(); }))
                return nullptr;
        return step;
    }
    // The breadcrumb's "Go Back", where the window shows it.
    static TControl* GoBackButton(TComponent& root)
    {
        for (TComponent* c : root.Children()) {
            if (auto* b = dynamic_cast<TKZTguiBreadcrumbButtonPrevious*>(c); b && b->ParentedVisible())
                return b;
            if (TControl* found = GoBackButton(*c))
                return found;
        }
        return nullptr;
    }
    static bool GoBack(TMainNavi& w)
    {
        TControl* back = nullptr;
        return Pump(w, [&] {
                   RenderForm(w);
                   return (back = GoBackButton(w)) != nullptr && w.IsGuiReady();
               }) &&
               Tap(w, *back);
    }
    static TWorkflowDataProductAlbum& BookData(TMainNavi& w)
    {
        return *TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(&w);
    }

    // From the cart the customer goes on to the photo book (the cart's own
    // invitation), then its size, type, theme, frames per page, every
    // picture of the stick, its overview and its page count: on the book's
    // overview.
    void DrivePhotoBookToOverview(TMainNavi& w)
    {
        auto cart = Settled<TCtrlShoppingCart>(w);
        ASSERT_NE(cart, nullptr) << Where(w);
        ASSERT_NE(cart->CrossSelling(), nullptr);
        // The book tile's "Add to Order".
        TButton* addBook = nullptr;
        ASSERT_TRUE(Pump(w, [&] {
            RenderForm(w);
            addBook = cart->CrossSelling()->FindStyleResource<TButton>(QStringLiteral("buttonalbum"));
            return addBook && addBook->ParentedVisible() && w.IsGuiReady();
        })) << Where(w);
        ASSERT_TRUE(Tap(w, *addBook)) << Where(w);
        // The pictures' source again: on with the pictures already loaded from the stick.
        ASSERT_TRUE(ShowsStep(w, "TabItem_2000sourceMedia")) << Where(w);
        TButton* loaded = Active<TCtrlTileChoiceSourceMedia>(w)->SkipButton();
        ASSERT_TRUE(loaded && Pump(w, [&] { RenderForm(w); return loaded->ParentedVisible() && w.IsGuiReady(); })) << Where(w);
        ASSERT_TRUE(Tap(w, *loaded)) << Where(w);
        ASSERT_NO_FATAL_FAILURE(DriveBookSizesToOverview(w));
    }
    // The book's sizes (its first), type, theme, frames per page, every
    // picture of the stick, its overview and its page count: on the book's
    // overview.
    void DriveBookSizesToOverview(TMainNavi& w)
    {
        ASSERT_NO_FATAL_FAILURE(DriveBookSizeToSelection(w));

        // The stick's pictures (copied once for the customer), all chosen.
        auto select = Settled<TCtrlSelectImageCommon>(w);
        ASSERT_NE(select, nullptr) << Where(w);
        ASSERT_TRUE(Pump(w, [&] {
            return select->List() && !select->List()->feedInProgress() && select->List()->RootFolder()->Count() > 0;
        })) << Where(w);
        ASSERT_TRUE(Tap(w, *select->SelectAllButton())) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return w.MsgBox() != nullptr; })) << Where(w);
        ASSERT_TRUE(TapNamed(w, "ButtonPopUpMsgBox1")) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return w.MsgBox() == nullptr && w.IsGuiReady(); })) << Where(w);
        TAlbumProduct* book = BookData(w).currentAlbumProduct();
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(book->ImgsAvailableList()->GetCount(), kStickPictures);
        // Enough pictures for the book: the thank-you goes on to the overview,
        // which builds the book; else the step's own Next does.
        PumpTurns(w, 30);
        if (Active<TCtrlSelectImageCommon>(w) && Settled<TCtrlSelectImageCommon>(w)) {
            ASSERT_TRUE(Tap(w, *select->NextButton())) << Where(w);
        }
        auto overview = Settled<TCtrlOverviewAlbum>(w);
        ASSERT_NE(overview, nullptr) << Where(w);
        EXPECT_TRUE(BookData(w).isAlbumBuilt());
        EXPECT_TRUE(OverviewPainted(w, *overview)) << "the first visit of the overview shows no page";

        // Back to its page count, Next again as it stands.
        ASSERT_TRUE(GoBack(w)) << Where(w);
        auto count = Settled<TCtrlAlbumPagesCount>(w);
        ASSERT_NE(count, nullptr) << Where(w);
        ASSERT_TRUE(Tap(w, *count->NextButton())) << Where(w);
        overview = Settled<TCtrlOverviewAlbum>(w);
        ASSERT_NE(overview, nullptr) << Where(w);
        EXPECT_TRUE(BookData(w).isAlbumBuilt());
        // More frames than pictures: the overview's fill puts pictures in the empty ones.
        ASSERT_TRUE(Pump(w, [&] { RenderForm(w); return overview->AutofillButton()->ParentedVisible() && w.IsGuiReady(); }));
        ASSERT_TRUE(Tap(w, *overview->AutofillButton())) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return w.IsGuiReady(); }));
    }

    // The book's first size, ordered from its information, the first theme,
    // several photos per page: on the book's picture selection.
    void DriveBookSizeToSelection(TMainNavi& w)
    {
        auto sizes = Settled<TCtrlProductSizeAlbum>(w);
        ASSERT_NE(sizes, nullptr) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return !sizes->Tiles().empty() && w.IsGuiReady(); }));
        ASSERT_TRUE(Tap(w, *sizes->Tiles().front())) << Where(w);
        std::shared_ptr<TCtrlPopupProductInfo> info;
        ASSERT_TRUE(Pump(w, [&] { return (info = Shown<TCtrlPopupProductInfo>(w)) && w.IsGuiReady(); })) << Where(w);
        ASSERT_TRUE(Tap(w, *info->OrderButton())) << Where(w);
        auto themes = Settled<TCtrlAlbumTheme>(w);
        ASSERT_NE(themes, nullptr) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return !themes->Tiles().empty() && w.IsGuiReady(); }));
        ASSERT_TRUE(Tap(w, *themes->Tiles().front())) << Where(w);
        auto perPage = Settled<TCtrlAlbumFramesPerPage>(w);
        ASSERT_NE(perPage, nullptr) << Where(w);
        ASSERT_TRUE(Tap(w, *perPage->buttonsGet()->at(1))) << Where(w);
        ASSERT_TRUE(ShowsStep(w, "TabItem_3900selectImageCommon")) << Where(w);
    }

    // The cover and the first spread of the overview drawn: more than one
    // colour where their pages are painted.
    static bool OverviewPainted(TMainNavi& w, TCtrlOverviewAlbum& overview)
    {
        return Pump(w, [&] {
            const QImage shot = RenderForm(w);
            auto root = overview.List()->RootFolder();
            int painted = 0;
            for (int i = 0; i < std::min(2, root->Count()); ++i) {
                auto* e = dynamic_cast<TKZTguiOverviewBaseItem*>(root->GetItem(i).get());
                auto* c = e ? dynamic_cast<TKZTguiOverviewBaseItemCtrl*>(e->Ctrl()) : nullptr;
                TLayout* page = c ? c->DrawLayout() : nullptr;
                if (!page || !page->ParentedVisible())
                    continue;
                const QRect r = page->AbsoluteRect().toAlignedRect().intersected(shot.rect());
                QSet<QRgb> colours;
                for (int y = r.top(); y < r.bottom() && colours.size() < 8; y += 4)
                    for (int x = r.left(); x < r.right() && colours.size() < 8; x += 4)
                        colours.insert(shot.pixel(x, y));
                painted += colours.size() >= 8 ? 1 : 0;
            }
            return painted == std::min(2, root->Count()) && painted > 0 && w.IsGuiReady();
        });
    }

    // A spread of the overview opened in the design step, one background of
    // its assets pressed for the page shown, back to the overview and on to
    // the cart with the book: on the cart.
    void DesignBookBackgroundToCart(TMainNavi& w)
    {
        TAlbumProduct* book = BookData(w).currentAlbumProduct();
        ASSERT_NE(book, nullptr);
        std::shared_ptr<TCtrlDesignAlbum> design;
        ASSERT_NO_FATAL_FAILURE(OpenBookSpread(w, design));
        ASSERT_TRUE(Tap(w, *design->ButtonOptionsCategoryBackground)) << Where(w);
        TKZTguiAlbumBackground* assets = nullptr;
        ASSERT_TRUE(Pump(w, [&] {
            RenderForm(w);
            assets = design->CtrlBackground();
            return assets && assets->ParentedVisible() && assets->itemCount() >= 2 && w.IsGuiReady();
        })) << Where(w);
        const std::vector<TBgAlbumData*> backgrounds = design->backgroundList();
        ASSERT_GE(backgrounds.size(), 2u);
        ASSERT_FALSE(design->CheckBoxBackgroundAll->IsChecked()) << "one page only";
        // Every page's background, by its place in the book.
        const auto pageBackgrounds = [&] {
            std::vector<FondAlbum2*> out;
            for (TCustomizedPageBase* page : book->CustomizedAlbumPageList()->ToArray()) {
                auto* p = dynamic_cast<TCustomizedAlbumPage*>(page);
                out.push_back(p ? p->BgAlbum() : nullptr);
            }
            return out;
        };
        const std::vector<FondAlbum2*> before = pageBackgrounds();
        const int shown = design->CurrentPageIndex();
        ASSERT_GT(shown, 0) << "the spread tapped, not the cover";
        ASSERT_LT(size_t(shown + 1), before.size());
        // A background the page shown has not, pressed on its cell.
        int chosen = -1;
        for (int i = 0; i < int(backgrounds.size()) && chosen < 0; ++i)
            if (FondAlbum2* bg = backgrounds[size_t(i)]->BackgroundAlbum(); bg != before[size_t(shown)])
                chosen = i;
        ASSERT_GE(chosen, 0) << "the page has every background already";
        assets->bringToView(chosen);
        ASSERT_TRUE(TapAt(w, *assets, assets->itemRect(chosen).center())) << Where(w);
        ASSERT_TRUE(Pump(w, [&] {
            return (!design->OpAddTask() || !design->OpAddTask()->IsWaitingForExec()) && w.IsGuiReady();
        }));
        const std::vector<FondAlbum2*> after = pageBackgrounds();
        ASSERT_EQ(after.size(), before.size());
        std::vector<int> changed;
        for (size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i]) {
                EXPECT_EQ(after[i], backgrounds[size_t(chosen)]->BackgroundAlbum()) << i;
                changed.push_back(int(i));
            }
        ASSERT_FALSE(changed.empty()) << "the pressed background on no page";
        for (int i : changed)
            EXPECT_TRUE(i == shown || i == shown + 1) << "page " << i << " is not on the spread shown (" << shown << ")";

        ASSERT_NO_FATAL_FAILURE(BookDesignToCart(w, *design));
    }
    // The overview's first spread tapped: on the design step, at its left page.
    void OpenBookSpread(TMainNavi& w, std::shared_ptr<TCtrlDesignAlbum>& design)
    {
        auto overview = Settled<TCtrlOverviewAlbum>(w);
        ASSERT_NE(overview, nullptr) << Where(w);
        TKZTguiOverviewBaseItemCtrl* spread = nullptr;
        ASSERT_TRUE(Pump(w, [&] {
            RenderForm(w);
            auto root = overview->List()->RootFolder();
            auto* e = root->Count() > 1 ? dynamic_cast<TKZTguiOverviewBaseItem*>(root->GetItem(1).get()) : nullptr;
            spread = e ? dynamic_cast<TKZTguiOverviewBaseItemCtrl*>(e->Ctrl()) : nullptr;
            return spread && spread->ParentedVisible() && w.IsGuiReady();
        })) << Where(w);
        ASSERT_TRUE(Tap(w, *spread)) << Where(w);
        design = Settled<TCtrlDesignAlbum>(w);
        ASSERT_NE(design, nullptr) << Where(w);
    }
    // Complete on the design step, then on the overview: on the cart with the book.
    void BookDesignToCart(TMainNavi& w, TCtrlDesignAlbum& design)
    {
        ASSERT_TRUE(Tap(w, *design.ButtonCompleteProduct)) << Where(w);
        auto overview = Settled<TCtrlOverviewAlbum>(w);
        ASSERT_NE(overview, nullptr) << Where(w);
        ASSERT_TRUE(Tap(w, *overview->CompleteButton())) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return w.WorkflowStep() == wsShoppingCart && w.IsGuiReady(); })) << Where(w);
        ASSERT_EQ(w.GetOrder()->AlbumProducts().size(), 1u);
    }

    // ---- A card, a calendar, a plain border: from their first step to the cart.

    // Pictures of the stick pressed on their thumbnails (all of them through
    // Select All when count is negative), the thank-you closed: the picture
    // selection as it stands.
    void ChooseStickPictures(TMainNavi& w, TCtrlSelectImageCommon& select, int count)
    {
        ASSERT_TRUE(Pump(w, [&] {
            return select.List() && !select.List()->feedInProgress() && select.List()->RootFolder()->Count() > 0 && w.IsGuiReady();
        })) << Where(w);
        if (count < 0) {
            ASSERT_TRUE(Tap(w, *select.SelectAllButton())) << Where(w);
        } else {
            // The thumbnails shown, in the list's order.
            std::vector<TKVguiVarSizeListViewImgChooseCtrl*> thumbs;
            const std::function<void(TControl*)> walk = [&](TControl* c) {
                if (auto* t = dynamic_cast<TKVguiVarSizeListViewImgChooseCtrl*>(c); t && t->ParentedVisible())
                    thumbs.push_back(t);
                for (TControl* child : c->Controls())
                    walk(child);
            };
            ASSERT_TRUE(Pump(w, [&] {
                RenderForm(w);
                thumbs.clear();
                walk(select.List());
                return int(thumbs.size()) >= count && w.IsGuiReady();
            })) << thumbs.size() << Where(w);
            for (int i = 0; i < count; ++i)
                ASSERT_TRUE(Tap(w, *thumbs[size_t(i)])) << i << Where(w);
        }
        // A thank-you for enough pictures, on some products.
        if (Pump(w, [&] { return w.MsgBox() != nullptr; })) {
            ASSERT_TRUE(TapNamed(w, "ButtonPopUpMsgBox1")) << Where(w);
            ASSERT_TRUE(Pump(w, [&] { return w.MsgBox() == nullptr && w.IsGuiReady(); })) << Where(w);
        }
    }
    static bool TemplateReady(TTemplateVandrelData* t) { return t && t->isReady(); }
    // Order on the information the chosen size brings up.
    void OrderOnProductInfo(TMainNavi& w)
    {
        std::shared_ptr<TCtrlPopupProductInfo> info;
        ASSERT_TRUE(Pump(w, [&] { return (info = Shown<TCtrlPopupProductInfo>(w)) && w.IsGuiReady(); })) << Where(w);
        ASSERT_TRUE(Tap(w, *info->OrderButton())) << Where(w);
    }

    // The card's first theme, size and background, Order on its information,
    // two pictures of the stick, its design's Complete Card: on the cart.
    void ChooseCardToCart(TMainNavi& w)
    {
        auto themes = Settled<TCtrlProductChoiceCardGroups>(w);
        ASSERT_NE(themes, nullptr) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return !themes->buttonsGet()->empty() && w.IsGuiReady(); })) << Where(w);
        ASSERT_TRUE(Tap(w, *themes->buttonsGet()->front())) << Where(w);
        auto sizes = Settled<TCtrlProductSizeCard>(w);
        ASSERT_NE(sizes, nullptr) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return !sizes->Tiles().empty() && w.IsGuiReady(); }));
        ASSERT_TRUE(Tap(w, *sizes->Tiles().front())) << Where(w);
        auto backgrounds = Settled<TCtrlCardBackground>(w);
        ASSERT_NE(backgrounds, nullptr) << Where(w);
        TCardBackgroundButton* tile = nullptr;
        ASSERT_TRUE(Pump(w, [&] {
            RenderForm(w);
            tile = backgrounds->buttonsGet()->empty() ? nullptr : dynamic_cast<TCardBackgroundButton*>(backgrounds->buttonsGet()->front());
            return tile && TemplateReady(tile->templateVandrelData()) && w.IsGuiReady();
        })) << Where(w);
        ASSERT_TRUE(Tap(w, *tile)) << Where(w);
        ASSERT_NO_FATAL_FAILURE(OrderOnProductInfo(w));
        auto select = Settled<TCtrlSelectImageCommon>(w);
        ASSERT_NE(select, nullptr) << Where(w);
        ASSERT_NO_FATAL_FAILURE(ChooseStickPictures(w, *select, 2));
        if (Active<TCtrlSelectImageCommon>(w)) {
            ASSERT_TRUE(Tap(w, *select->NextButton())) << Where(w);
        }
        auto design = Settled<TCtrlDesignCard>(w);
        ASSERT_NE(design, nullptr) << Where(w);
        ASSERT_TRUE(Tap(w, *design->ButtonCompleteProduct)) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return w.WorkflowStep() == wsShoppingCart && w.IsGuiReady(); })) << Where(w);
        ASSERT_EQ(w.GetOrder()->TemplateProducts().size(), 1u);
    }

    // A monthly calendar: its first size, Order on its information, the start
    // month as offered, every picture of the stick, its overview filled and
    // completed: on the cart.
    void ChooseCalendarToCart(TMainNavi& w)
    {
        auto types = Settled<TCtrlTileChoiceCalendarTypes>(w);
        ASSERT_NE(types, nullptr) << Where(w);
        ASSERT_TRUE(Tap(w, *types->MonthButton())) << Where(w);
        auto sizes = Settled<TCtrlProductSizeCalendar>(w);
        ASSERT_NE(sizes, nullptr) << Where(w);
        TProductCalendarSizeButton* tile = nullptr;
        ASSERT_TRUE(Pump(w, [&] {
            RenderForm(w);
            tile = sizes->Tiles().empty() ? nullptr : dynamic_cast<TProductCalendarSizeButton*>(sizes->Tiles().front());
            return tile && TemplateReady(tile->templateVandrelData()) && w.IsGuiReady();
        })) << Where(w);
        ASSERT_TRUE(Tap(w, *tile)) << Where(w);
        ASSERT_NO_FATAL_FAILURE(OrderOnProductInfo(w));
        auto start = Settled<TCtrlStartDate>(w);
        ASSERT_NE(start, nullptr) << Where(w);
        ASSERT_TRUE(Tap(w, *start->ContinueButton())) << Where(w);
        auto select = Settled<TCtrlSelectImageCommon>(w);
        ASSERT_NE(select, nullptr) << Where(w);
        ASSERT_NO_FATAL_FAILURE(ChooseStickPictures(w, *select, -1));
        PumpTurns(w, 30);
        if (Active<TCtrlSelectImageCommon>(w) && Settled<TCtrlSelectImageCommon>(w)) {
            ASSERT_TRUE(Tap(w, *select->NextButton())) << Where(w);
        }
        auto overview = Settled<TCtrlOverviewCalendar>(w);
        ASSERT_NE(overview, nullptr) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { RenderForm(w); return overview->CompleteButton()->ParentedVisible() && w.IsGuiReady(); }));
        ASSERT_TRUE(Tap(w, *overview->CompleteButton())) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return w.WorkflowStep() == wsShoppingCart && w.IsGuiReady(); })) << Where(w);
        ASSERT_EQ(w.GetOrder()->TemplateProducts().size(), 1u);
    }

    // A picture frame of the spread's left page pressed, the border options,
    // the thickness raised on its step button: a plain border (no clip-art),
    // then on to the cart with the book.
    void DesignBookPlainBorderToCart(TMainNavi& w)
    {
        // On to the next spread: the first holds no framed picture of the model.
        std::shared_ptr<TCtrlDesignAlbum> design;
        ASSERT_NO_FATAL_FAILURE(OpenBookSpread(w, design));
        const int first = design->CurrentPageIndex();
        ASSERT_TRUE(design->ButtonNext && Tap(w, *design->ButtonNext)) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return design->CurrentPageIndex() > first && w.IsGuiReady(); })) << Where(w);
        // A picture of a page shown, on its canvas (the spread's left one, or its right one).
        TKZTguiCustomizedPage* canvas = nullptr;
        TCustomizedFrame* frame = nullptr;
        auto* spread = dynamic_cast<TPanelDoublePageFrame*>(design->PanelPageFrame());
        ASSERT_NE(spread, nullptr);
        for (TKZTguiCustomizedPage* page : {spread->CtrlCustomizedPageLeft(), spread->CtrlCustomizedPage()})
            if (page && page->CurrentPage())
                for (TCustomizedFrame* f : page->CurrentPage()->Frames())
                    if (!frame && f->isBorderEditable() && f->Image()) {
                        frame = f;
                        canvas = page;
                    }
        ASSERT_NE(frame, nullptr) << "no picture on the spread shown";
        ASSERT_TRUE(TapAt(w, *canvas, canvas->frameRectInPx(frame).center())) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return design->frameSelected() == frame && w.IsGuiReady(); })) << Where(w);
        ASSERT_TRUE(Tap(w, *design->ButtonOptionsCategoryBorder)) << Where(w);
        TControl* more = nullptr;
        ASSERT_TRUE(Pump(w, [&] {
            RenderForm(w);
            more = design->SpinBoxBorderThickness ? design->SpinBoxBorderThickness->FindStyleResource<TControl>(QStringLiteral("buttonInc")) : nullptr;
            return more && more->ParentedVisible() && w.IsGuiReady();
        })) << Where(w);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(Tap(w, *more)) << Where(w);
        ASSERT_TRUE(frame->FrameBorder() && frame->FrameBorder()->BorderThickness() > 0) << "no border";
        EXPECT_FALSE(frame->HasClipartFrame()) << "a clip-art border, not a plain one";
        ASSERT_NO_FATAL_FAILURE(BookDesignToCart(w, *design));
    }

    // The cart, the customer's details (name, phone): on the recap.
    void DriveCartToRecap(TMainNavi& w)
    {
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
        ASSERT_NO_FATAL_FAILURE(ExpressChoiceToRecap(w));
    }

    // After the details: the express choice, where the shop offers it, then the recap.
    void ExpressChoiceToRecap(TMainNavi& w)
    {
        ASSERT_TRUE(Pump(w, [&] {
            return (w.WorkflowStep() == wsOrderInfosAskExpress || w.WorkflowStep() == wsOrderRecap) && w.IsGuiReady();
        })) << Where(w);
        if (w.WorkflowStep() == wsOrderInfosAskExpress) {
            ASSERT_TRUE(TapNamed(w, "btnExpressPrinting")) << Where(w);
            ASSERT_TRUE(Pump(w, [&] { return w.WorkflowStep() == wsOrderRecap && w.IsGuiReady(); })) << Where(w);
        }
    }

    // From home through the cart to the recap of a reloaded order, the
    // customer's details shown as they were placed: nothing typed again.
    void CartToRecapAsReloaded(TMainNavi& w, const QString& name, const QString& phone)
    {
        ASSERT_TRUE(TapNamed(w, "ButtonToolBarCart")) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return w.WorkflowStep() == wsShoppingCart && w.IsGuiReady(); })) << Where(w);
        ASSERT_TRUE(TapNamed(w, "ButtonShoppingCartOrder")) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return w.WorkflowStep() == wsCustomerDetails && w.IsGuiReady(); })) << Where(w);
        // The name, then the phone, each placed with the step's button.
        for (const auto& [field, text] : {std::pair{"EditCustomerDetailsName", name},
                                          std::pair{"EditCustomerDetailsPhone", phone}}) {
            TEdit* edit = nullptr;
            ASSERT_TRUE(Pump(w, [&] {
                edit = dynamic_cast<TEdit*>(w.FindComponent(QLatin1String(field)));
                return edit && edit->ParentedVisible() && w.IsGuiReady();
            })) << field << Where(w);
            EXPECT_EQ(edit->Text(), text) << field;
            ASSERT_TRUE(TapNamed(w, "ButtonCustomerDetailsPlaceOrder")) << Where(w);
        }
        ASSERT_NO_FATAL_FAILURE(ExpressChoiceToRecap(w));
    }

    // The station program started again on its folder, the stick still in:
    // a new window, reading the system's mounts anew as a new process does.
    TMainNavi* RestartStation()
    {
        DropWindow();
        fTable = std::make_shared<TFakeMountTable>();
        PutStickIn();
        return Station();
    }

    // Place Order on the recap, the sending, the payment page: the
    // order-sent popup gone by itself.
    void PlaceOrderAndPay(TMainNavi& w)
    {
        ASSERT_TRUE(TapNamed(w, "btnPanelBottomRecapNext")) << Where(w);

        // Sent, then handed over to the payment page, which answers by itself.
        ASSERT_TRUE(Pump(w, [&] { return w.MsgBox() != nullptr; })) << Where(w);
        ASSERT_TRUE(TapNamed(w, "ButtonPopUpMsgBox1")) << Where(w);
        std::shared_ptr<TCtrlPopupOrderSent> told;
        ASSERT_TRUE(Pump(w, [&] { return (told = Shown<TCtrlPopupOrderSent>(w)) != nullptr; })) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return !told->Opened() && w.IsGuiReady(); })) << Where(w);
    }

    void CloseMediaReminder(TMainNavi& w)
    {
        // Home again, the stick still in: the media reminder, gone when the stick is.
        std::shared_ptr<TCtrlPopupMediaForgotten> reminder;
        ASSERT_TRUE(Pump(w, [&] { return (reminder = Shown<TCtrlPopupMediaForgotten>(w)) != nullptr; })) << Where(w);
        PullStickOut();
        ASSERT_TRUE(Pump(w, [&] { return !reminder->Opened() && w.IsGuiReady(); })) << Where(w);
        EXPECT_EQ(w.WorkflowStep(), wsTileChoiceHomeProducts);
    }

    std::unique_ptr<TMainNavi> fWindow;
    bool fWebConnected = false;
};
