// The cart in the real window over the laboratory simulator: the
// demonstration kiosk's cart, its counts and deletions through the window's
// own pointer routing, and Next on an empty cart.
#include "checkout/cart/ctrl_shopping_cart.h"

#include "checkout/cart/cross_selling.h"
#include "checkout/cart/testsupport/demo_cart_order.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/format.h"
#include "platform/devices/testsupport/gphoto_leak_suppressions.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/edit.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/screen_driver.h"
#include "shell/testsupport/station_window_test.h"

#include <gtest/gtest.h>

namespace {

class CartStation : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
        fCfg->SetKVuseMode(Kiosk);
        RegisterShoppingCartStep();
    }
    void TearDown() override
    {
        UnregisterStepClass(wsShoppingCart);
        TStationConnectionTest::TearDown();
    }

    static std::shared_ptr<TCtrlShoppingCart> Cart(TMainNavi& w)
    {
        return std::dynamic_pointer_cast<TCtrlShoppingCart>(w.ActiveStep());
    }
    // The cart in front, its lines' styles applied.
    static bool OnCart(TMainNavi& w)
    {
        return PumpUntil(w, [&] {
            const auto cart = Cart(w);
            return cart && w.IsGuiReady() && ActiveTabName(w) == "TabItem_8000shoppingCart" &&
                   (cart->Lines().empty() || cart->Lines().back()->ButtonDelete());
        });
    }
    // Answers the question box with Yes or No.
    static void Answer(TMainNavi& w, bool yes)
    {
        ASSERT_TRUE(PumpUntil(w, [&] { return w.MsgBox() != nullptr; }));
        if (yes)
            w.MsgBox()->ButtonPopUpMsgBox1Click();
        else
            w.MsgBox()->ButtonPopUpMsgBox2Click();
        ASSERT_TRUE(PumpUntil(w, [&] { return w.MsgBox() == nullptr && w.IsGuiReady(); }));
    }
};

TEST_F(CartStation, TheDemoCartIsLoweredKeptDeletedAndAnEmptyCartStays)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // A kiosk's screen: every part of a line lies inside the window.
    w->SetClientSize(1280, 800);
    DemoCartOrder::Fill(*w, fDir.filePath(QStringLiteral("photos")));
    w->ActionCartExecute();
    ASSERT_TRUE(OnCart(*w)) << qPrintable(fLog.Text());
    auto cart = Cart(*w);
    ASSERT_EQ(cart->Lines().size(), 3u) << "prints, photo book, calendar";
    ASSERT_NE(cart->OptionLine(sco_cd), nullptr) << "the disc, with the kiosk's recorder";
    ASSERT_NE(cart->CrossSelling(), nullptr);
    EXPECT_FALSE(cart->CrossSelling()->LayoutCd()->Visible());
    TScreenDriver driver(*w);

    // The prints' count lowered to 0, and kept on No.
    TShoppingCartLineBase* prints = cart->Lines()[0].get();
    ASSERT_NE(prints->ButtonCopieSub(), nullptr);
    // The lines laid out at the window's new size.
    ASSERT_TRUE(PumpUntil(*w, [&] { return prints->AbsoluteRect().right() <= w->ClientWidth(); }))
        << prints->AbsoluteRect().right();
    driver.Press(*prints->ButtonCopieSub());
    EXPECT_EQ(prints->product()->Quantity(), 0);
    EXPECT_EQ(w->MsgBox() ? w->MsgBox()->Message() : QString(),
              FormatText(DefaultTexts().txConfirmDeleteProduct.Text(), {prints->product()->ProductLabel()}));
    Answer(*w, false);
    EXPECT_EQ(prints->product()->Quantity(), 1);
    EXPECT_EQ(prints->EditCopyCount()->Text(), QStringLiteral("1"));

    // The prints deleted: their line goes, the disc option with them.
    driver.Press(*cart->Lines()[0]->ButtonDelete());
    Answer(*w, true);
    ASSERT_EQ(cart->Lines().size(), 2u);
    EXPECT_TRUE(w->GetOrder()->PrintProducts().empty());
    EXPECT_EQ(cart->OptionLine(sco_cd), nullptr) << "no lab print: no disc";
    EXPECT_FALSE(w->GetOrder()->CdWanted());

    // The two others: the last one abandons the order.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(OnCart(*w));
        driver.Press(*Cart(*w)->Lines()[0]->ButtonDelete());
        Answer(*w, true);
    }
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() != wsShoppingCart && w->IsGuiReady(); }));
    EXPECT_FALSE(w->GetOrder()->HasProductsValid());

    // Next on the empty cart says why and stays.
    w->ActionCartExecute();
    ASSERT_TRUE(OnCart(*w));
    EXPECT_TRUE(Cart(*w)->Lines().empty());
    // The window hides its Next button on an empty order; its action still runs.
    w->ActionNextClick();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_EQ(w->MsgBox()->Message(), DefaultTexts().txCartEmpty.Text());
    EXPECT_EQ(ActiveTabName(*w), QStringLiteral("TabItem_8000shoppingCart"));
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() == nullptr && w->IsGuiReady(); }));
    EXPECT_EQ(w->WorkflowStep(), wsShoppingCart);
}

TEST_F(CartStation, ADragOnAPreviewKeepsTheCartATapOpensTheProduct)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // A kiosk's screen: every part of a line lies inside the window.
    w->SetClientSize(1280, 800);
    w->SetClientSize(1280, 800);
    DemoCartOrder::Fill(*w, fDir.filePath(QStringLiteral("photos")));
    w->ActionCartExecute();
    ASSERT_TRUE(OnCart(*w)) << qPrintable(fLog.Text());
    TShoppingCartLineBase* prints = Cart(*w)->Lines()[0].get();
    ASSERT_NE(prints->LayoutPreview(), nullptr);
    ASSERT_TRUE(PumpUntil(*w, [&] { return prints->AbsoluteRect().right() <= w->ClientWidth(); }));
    TScreenDriver driver(*w);
    driver.Drag(*prints->LayoutPreview(), 0, 40);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(w->WorkflowStep(), wsShoppingCart) << "a drag does not open the product";
    driver.Press(*prints->LayoutPreview());
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() != wsShoppingCart; }));
    EXPECT_EQ(w->WorkflowStep(), wsPrintCropCheck);
    EXPECT_EQ(w->getWorkflowType(), TWorkflowPrint);
}

} // namespace
