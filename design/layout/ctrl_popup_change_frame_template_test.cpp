// The frame-layout popup on the real window over the laboratory simulator,
// with the demonstration book's page models and an opener that lays a
// chosen model onto a page as the photo-book design step does.
#include "design/design_screens.h"
#include "design/layout/ctrl_popup_change_frame_template.h"
#include "design/testsupport/page_model_owner.h"
#include "order/order/print_order.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/pages/page_model.h"
#include "order/products/album_product.h"
#include "order/testsupport/stub_picture.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "screens/ordering_screens.h"
#include "screens/sizes/testsupport/album_scenes.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/station_window_test.h"

#include <gtest/gtest.h>

namespace {

// Builds the book, the opener and the popup once per test through Open. The three members at the
// end keep them alive, and each test lets go of popup and opener through TLetGo before its window
// ends.
class PopupChangeFrameTemplate : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        RegisterDesignScreens();
    }

    // The demonstration book built from stand-in pictures, its page models
    // handed to the opener, the popup opened for its fourth page.
    bool Open(TMainNavi& w)
    {
        // The number is padded to two digits, giving p-01 to p-30.
        for (int i = 1; i <= 30; ++i)
            pictures.push_back(std::make_unique<TStubPicture>(QStringLiteral("p-%1").arg(i, 2, 10, QLatin1Char('0'))));
        std::vector<TOrderImageBase*> raw;
        // The book gets bare pointers; the fixture's pictures vector remains the owner and
        // outlives the test's window.
        for (const auto& p : pictures)
            raw.push_back(p.get());
        TAlbumProduct* book = nullptr;
        // The start is tried again while events are pumped, until it yields a book; the assignment
        // inside the condition keeps the result.
        if (!PumpUntil(w, [&] { return (book = DemoBookStart(w, kDemoBookVariable, raw)) != nullptr; }))
            return false;
        auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(&w);
        data->BuildAlbumIfEmpty();
        // The pages are counted after the build, and four are needed because index 3 is taken
        // below.
        if (book->Pages().size() < 4)
            return false;
        owner = std::make_shared<TFakePageModelOwner>();
        owner->main = &w;
        owner->book = book;
        owner->page = book->Pages()[3];
        owner->models = data->getPageModelList()->ToArray();
        // Two models are the minimum: the tests ask for index 1 and use it as their default
        // choice.
        if (owner->models.size() < 2)
            return false;
        popup = TCtrlCommonBase::Create<TCtrlPopupChangeFrameTemplate>(
            &w, owner, dynamic_cast<TControl*>(w.FindComponent(QStringLiteral("PanelPopUpChangeFrameTemplate"))));
        w.popupAdd(popup);
        return popup->Opened();
    }

    // The page's frames as (type, rectangle) pairs.
    static std::vector<std::pair<int, TRectF>> Layout(TCustomizedPageBase* page)
    {
        // Values are copied rather than frame pointers, so a snapshot can still be compared after
        // the page was laid out anew.
        std::vector<std::pair<int, TRectF>> out;
        for (TCustomizedFrame* f : page->CustomizedFrameList())
            out.emplace_back(int(f->TypeFrame()), TRectF(f->PositionX(), f->PositionY(), f->Width(), f->Height()));
        return out;
    }

    static int FromModel(TCustomizedPageBase* page)
    {
        int n = 0;
        // Frames of other types are left out, which makes the number comparable with a model's
        // Cadres().Count().
        for (TCustomizedFrame* f : page->CustomizedFrameList())
            n += f->TypeFrame() == TTypeFrame::FrameFromModel ? 1 : 0;
        return n;
    }

    // A tap on the list's cell of that model.
    static void Tap(TKZTguiPageModel& list, int index)
    {
        // The tap goes through the list's own hit test at the centre of the cell, so the list must
        // have its width and rows first; the tests pump events until it does.
        const TPointF at = list.itemRect(index).center();
        list.onItemClick(list.getThumbInfoByMousePos(float(at.x()), float(at.y())));
    }

    // Made after the window in a test: the popup goes before the window does.
    struct TLetGo
    {
        PopupChangeFrameTemplate& test;
        ~TLetGo()
        {
            // The popup holds a share of the opener, so it is released first and the opener's last
            // reference can go after it. Left to the fixture, both would outlive the window, which
            // is local to the test body.
            test.popup.reset();
            test.owner.reset();
        }
    };

    std::vector<std::unique_ptr<TStubPicture>> pictures;
    std::shared_ptr<TFakePageModelOwner> owner;
    std::shared_ptr<TCtrlPopupChangeFrameTemplate> popup;
};

} // namespace

TEST_F(PopupChangeFrameTemplate, OpeningShowsTheBooksPageModelsInAListAskingThePopupAndClosingFreesIt)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    const TLetGo letGo{*this};
    ASSERT_TRUE(Open(*w)) << qPrintable(fLog.Text());
    EXPECT_TRUE(popup->showImagesWorkingWait());
    TGroupBox* box = popup->popupGroupBox();
    ASSERT_NE(box, nullptr) << "the form is the panel's";
    EXPECT_EQ(box->Text(), QStringLiteral("Choose a Layout"));
    // 900 x 300 when the panel has room, else the panel less its margins.
    auto* bg = popup->BackgroundPanel();
    const float roomW = bg->Width() - 40;
    const float roomH = bg->Height() - 80;
    // One side too small changes both sizes. A panel of 800 x 600 leaves 760 x 520: 900 does not
    // fit, so the box is expected at 760 x 520 although a height of 300 would have fitted.
    const bool fits = 900 <= roomW && 300 <= roomH;
    EXPECT_EQ(box->Width(), fits ? 900.f : roomW);
    EXPECT_EQ(box->Height(), fits ? 300.f : roomH);
    TVertScrollBox* scroll = popup->ScrollBox();
    TKZTguiPageModel* list = popup->CtrlPageModel();
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(scroll->Parent(), static_cast<TComponent*>(popup->LayoutPopUpChangeFrameTemplate));
    EXPECT_EQ(scroll->Name(), QStringLiteral("VertScrollBoxPresentationLayoutListPageModel"));
    EXPECT_EQ(list->Margins().Top, -1) << "one pixel over the box's top";
    // The list gets its width and its images per row only while events are processed, so the row
    // checks have to wait for them.
    ASSERT_TRUE(PumpUntil(*w, [&] { return list->Width() > 0 && list->ImgPerRow() > 1; }));
    EXPECT_EQ(list->itemCount(), int(owner->models.size()));
    EXPECT_GE(list->Height(), list->ThumbSize().height()) << "as tall as its rows";

    popup->Close();
    EXPECT_FALSE(popup->Opened());
    // Asked again through the popup, since scroll and list now point to freed controls.
    EXPECT_EQ(popup->ScrollBox(), nullptr);
    EXPECT_EQ(popup->CtrlPageModel(), nullptr);
    EXPECT_TRUE(popup->LayoutPopUpChangeFrameTemplate->Children().empty()) << "nothing of the list is left";
}

TEST_F(PopupChangeFrameTemplate, EveryQuestionOfTheListIsTheOpenersAnswer)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    const TLetGo letGo{*this};
    ASSERT_TRUE(Open(*w)) << qPrintable(fLog.Text());
    // Called through the interface, the way the list reaches the popup.
    IKZTguiPageModelNotif& asked = *popup;
    const int before = owner->asked;
    EXPECT_EQ(asked.getMain(), w.get());
    EXPECT_EQ(asked.getBitmapTaskQueue(), owner->getBitmapTaskQueue());
    EXPECT_EQ(asked.pageModelList(), owner->models);
    // With just two models the indexes are 0, 1 and 1; the repeat does no harm.
    for (int i : {0, 1, int(owner->models.size()) - 1})
        EXPECT_EQ(asked.pageModelByIndex(i), owner->models[size_t(i)]) << i;
    EXPECT_EQ(asked.pageModelByIndex(int(owner->models.size())), nullptr) << "the opener's answer, past the end";
    // Seven questions went through the popup: the main frame, the queue, the model list and four
    // lookups by index. The opener's counter must therefore have grown by at least 7.
    EXPECT_GT(owner->asked - before, 6) << "nothing answered by the popup itself";
    EXPECT_TRUE(owner->chosen.empty());
}

TEST_F(PopupChangeFrameTemplate, AChoiceReachesTheOpenerWithThePopupCancelledLeavesAllConfirmedLaysTheModelOut)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    const TLetGo letGo{*this};
    ASSERT_TRUE(Open(*w)) << qPrintable(fLog.Text());
    TKZTguiPageModel* list = popup->CtrlPageModel();
    ASSERT_TRUE(PumpUntil(*w, [&] { return list->Width() > 0 && list->ImgPerRow() > 1; }));
    const auto before = Layout(owner->page);
    // A model whose frame count differs from the page's: its laying out shows.
    int pick = 1;
    // Takes the first model that differs. With 2 model frames on the page and models of 2, 2 and 3
    // frames, pick becomes 2; if all are equal it stays 1, which Open has made sure exists.
    for (size_t i = 0; i < owner->models.size(); ++i)
        if (owner->models[i]->Cadres().Count() != FromModel(owner->page)) {
            pick = int(i);
            break;
        }

    Tap(*list, pick);
    // The choice is recorded at the tap, before the question is answered, so the cancelled one
    // counts too and the second tap makes two.
    ASSERT_EQ(owner->chosen.size(), 1u);
    EXPECT_EQ(owner->chosen[0].sender, list);
    EXPECT_EQ(owner->chosen[0].model, owner->models[size_t(pick)]);
    EXPECT_EQ(owner->chosen[0].popup, static_cast<void*>(popup.get())) << "the popup, for the opener to close";
    ASSERT_NE(w->MsgBox(), nullptr);
    EXPECT_EQ(w->MsgBox()->Message(), QStringLiteral("Are you sure you want to change the frame template ?"));
    w->MsgBox()->ButtonPopUpMsgBox2Click();
    EXPECT_EQ(Layout(owner->page), before) << "cancelled: the page as it was";
    EXPECT_TRUE(popup->Opened());
    // The same list must still be there, as the second tap below uses this pointer.
    EXPECT_EQ(popup->CtrlPageModel(), list);

    Tap(*list, pick);
    ASSERT_EQ(owner->chosen.size(), 2u);
    ASSERT_NE(w->MsgBox(), nullptr);
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    EXPECT_FALSE(popup->Opened()) << "the opener closed the popup it was handed";
    // The confirmed choice closed the popup and freed the list, so the local pointer must not be
    // used from here on.
    EXPECT_EQ(popup->CtrlPageModel(), nullptr);
    // Compares counts only; a model with another number of frames was picked above so that this
    // shows a real change.
    EXPECT_EQ(FromModel(owner->page), owner->models[size_t(pick)]->Cadres().Count());
}
