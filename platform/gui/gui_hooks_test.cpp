#include "platform/gui/gui_hooks.h"

#include "platform/gui/form.h"
#include "platform/gui/shapes.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class TSink : public IGuiPaintFeedBack
{
public:
    QStringList ok, failed;
    void GuiPaintOk(TComponent* c) override { ok << c->Name(); }
    void GuiPaintFailure(TComponent* c, const std::exception& e) override
    {
        failed << c->Name() + QLatin1Char(':') + QString::fromUtf8(e.what());
    }
    void GuiPaintCustomOk(TComponent*, const std::exception*) override {}
};

class GuiHooks : public ::testing::Test
{
protected:
    ~GuiHooks() override { ClearGuiHooks(); }
};

TEST_F(GuiHooks, ANewValueReleasesTheOldOneAndNoneEmptiesTheSlot)
{
    auto first = std::make_shared<TSink>();
    std::weak_ptr<TSink> firstWatch = first;
    SetGuiPaintFeedBack(std::move(first));
    EXPECT_TRUE(HasGuiPaintFeedBack());
    SetGuiPaintFeedBack(std::make_shared<TSink>());
    EXPECT_TRUE(firstWatch.expired()) << "the registry held the only reference";
    SetGuiPaintFeedBack(nullptr);
    EXPECT_FALSE(HasGuiPaintFeedBack());
    EXPECT_EQ(GetGuiPaintFeedBack(), nullptr);
}

TEST_F(GuiHooks, AReaderKeepsAHookAliveWhileItIsUnregistered)
{
    SetGuiPaintFeedBack(std::make_shared<TSink>());
    const auto held = GetGuiPaintFeedBack();
    SetGuiPaintFeedBack(nullptr);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held.use_count(), 1);
}

TEST_F(GuiHooks, UserActivityCallsTheProcedureOnlyWhenOneIsThere)
{
    EXPECT_NO_THROW(UserActivityNotify());
    int calls = 0;
    SetUserActivityProc([&] { ++calls; });
    UserActivityNotify();
    EXPECT_EQ(calls, 1);
    SetUserActivityProc(nullptr);
    UserActivityNotify();
    EXPECT_EQ(calls, 1);
}

class TKeyboard : public IVirtualKeyboardProvider
{
public:
    QStringList& log;
    explicit TKeyboard(QStringList& l) : log(l) {}
    void SetVkbAnchor(TComponent* anchor) override { log << "anchor:" + (anchor ? anchor->Name() : QStringLiteral("none")); }
    std::shared_ptr<IVirtualKeyboardInstance> VkbCreate(TComponent*, const QRect&, TVirtualKeyboardType, int) override
    {
        return nullptr;
    }
    bool VkbToReopen(TComponent*, const std::shared_ptr<IVirtualKeyboardInstance>&, const QRect&,
                     TVirtualKeyboardType, int) override
    {
        return false;
    }
};

TEST_F(GuiHooks, AnchoringPassesTheAnchorThenResetsTheKeyboardService)
{
    QStringList log;
    SetVirtualKeyboardReset([&](TComponent* c) { log << "reset:" + (c ? c->Name() : QStringLiteral("none")); });
    TComponent pad;
    pad.SetName(QStringLiteral("NumPad"));
    VkbAnchorSet(&pad);
    EXPECT_EQ(log, QStringList({"reset:none"})) << "without a provider only the service";
    SetVirtualKeyboardProvider(std::make_shared<TKeyboard>(log));
    log.clear();
    VkbAnchorSet(&pad);
    EXPECT_EQ(log, QStringList({"anchor:NumPad", "reset:none"}));
}

TEST_F(GuiHooks, APressOnAFocusableControlResetsTheKeyboardForIt)
{
    TForm form;
    auto* edit = new TRectangle(&form);
    edit->SetName(QStringLiteral("EditName"));
    edit->SetCanFocus(true);
    edit->SetParent(&form);
    auto* plain = new TRectangle(&form);
    plain->SetName(QStringLiteral("Plain"));
    plain->SetBounds(100, 0, 50, 50);
    plain->SetParent(&form);
    QStringList resets;
    SetVirtualKeyboardReset([&](TComponent* c) { resets << c->Name(); });
    form.MouseDown(TMouseButton::Left, {}, 10, 10);
    form.MouseUp(TMouseButton::Left, {}, 10, 10);
    form.MouseDown(TMouseButton::Left, {}, 110, 10);
    form.MouseUp(TMouseButton::Left, {}, 110, 10);
    EXPECT_EQ(resets, QStringList({"EditName"}));
}

TEST_F(GuiHooks, APaintThatFailsIsReportedAndTheOthersStillPaint)
{
    TForm form;
    form.SetClientSize(100, 50);
    form.SetFill(TAlphaColors::White);
    auto* broken = new TRectangle(&form);
    broken->SetName(QStringLiteral("Broken"));
    broken->SetBounds(0, 0, 50, 50);
    broken->OnPaint = [](TComponent*, TCanvas&, const TRectF&) { throw std::runtime_error("no bitmap"); };
    broken->SetParent(&form);
    auto* fine = new TRectangle(&form);
    fine->SetName(QStringLiteral("Fine"));
    fine->SetBounds(50, 0, 50, 50);
    fine->SetFillColor(TAlphaColors::Red);
    fine->SetStrokeKind(TBrushKind::None);
    fine->SetParent(&form);
    auto sink = std::make_shared<TSink>();
    SetGuiPaintFeedBack(sink);

    const TBitmap shot = form.MakeScreenshot();
    EXPECT_EQ(sink->failed, QStringList({"Broken:no bitmap"}));
    EXPECT_EQ(sink->ok, QStringList({"Fine"}));
    EXPECT_EQ(shot.GetPixel(75, 25), TAlphaColors::Red);
}

}
