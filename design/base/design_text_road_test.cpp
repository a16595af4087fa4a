// The road through the card's design step in the real window over the
// laboratory simulator, by presses and keys through the window's routing:
// the text category adds a text frame, the customer types its text in the
// popup, and a tap on a clip-art of the clip-art panel puts it on the card.
#include "design/testsupport/design_card_fixture.h"
#include "foundation/texts/default_texts.h"
#include "order/images/order_image.h"
#include "order/pages/frame_border.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/edit.h"
#include "shell/testsupport/screen_driver.h"

namespace {

class DesignTextRoad : public TDesignCardTest
{
};

TEST_F(DesignTextRoad, ATextFrameIsAddedAndTypedInAndAClipartIsPlacedOnTheDemonstrationCard)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = OpenCard(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TScreenDriver driver(*w);
    TCustomizedPageBase* page = step->pageSelected();
    const size_t before = Frames(page).size();

    driver.Press(*step->ButtonOptionsCategoryText);
    TCustomizedFrame* text = step->frameSelected();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->isText());
    auto popup = std::dynamic_pointer_cast<TCtrlPopupEditText>(w->popupShownGet(0));
    ASSERT_NE(popup, nullptr);
    // The popup's memo takes the keys once it has the default text selected.
    ASSERT_TRUE(PumpUntil(*w, [&] { return popup->Memo()->IsFocused() && popup->Memo()->SelLength() > 0; }));
    for (QChar ch : QStringLiteral("Hello")) {
        quint16 key = 0;
        QChar keyChar = ch;
        w->KeyDown(key, keyChar, {});
    }
    EXPECT_EQ(text->TextBloc()->Text(), QStringLiteral("Hello"));
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    driver.Press(*popup->OkButton());
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->popupShownGet(0) == nullptr; }));
    EXPECT_EQ(text->TextBloc()->Text(), QStringLiteral("Hello"));

    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    driver.Press(*step->ButtonOptionsCategoryClipart);
    ASSERT_EQ(step->CurrentOptionCategory(), step->ButtonOptionsCategoryClipart);
    ASSERT_NE(step->fCtrlClipart, nullptr);
    const TClipartList cliparts = step->clipartList();
    ASSERT_FALSE(cliparts.empty());
    // The list fetches its pictures as it paints.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        RenderForm(*w);
        for (const auto& c : cliparts)
            if (!c->Image() || !c->Image()->IsImageReadyToUse())
                return false;
        return true;
    })) << qPrintable(fLog.Text());
    EXPECT_EQ(text->TextBloc()->Text(), QStringLiteral("Hello")) << "the in-place memo ended without writing";
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    driver.Press(*step->fCtrlClipart);
    EXPECT_EQ(w->MsgBox(), nullptr);
    EXPECT_EQ(Frames(page).size(), before + 2);
    bool placed = false;
    for (TCustomizedFrame* f : Frames(page))
        placed = placed || (f->Image() && f->Image()->IsImageScrap());
    EXPECT_TRUE(placed) << "the clip-art is on the card";
    EXPECT_EQ(step->CurrentOptionCategory(), step->ButtonOptionsCategoryClipart) << "the panel stays for the next";
}

} // namespace
