/*
 * Builds the main window on a test station and checks its top bar from the outside: the parts it
 * holds, what they show, how they fit the screen, and how keys, popups and the design change them.
 * Parts are looked up by their form names, then their visibility, text, geometry or rendered
 * pixels are compared. Window work runs through a GUI queue, so tests that need a settled start
 * pump events until the connection step is open and the GUI is ready. Styles are applied and the
 * layout realigned by hand before measuring. The window and the test share the configuration in
 * fCfg, so a mode or zoom set there before Create() shapes the window from its start.
 */
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "foundation/tools/app_tools.h"
#include "order/base/main_controller.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/styled_control.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "shell/frame/ctrl_popup_base.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/station_config.h"
#include "shell/testsupport/station_window_test.h"

#include <QDir>
#include <algorithm>
#include <QImage>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// References are read from the test data, while the comparison is handed a separate folder under
// the binary directory for this run's images.
const QString kGoldens = QStringLiteral(LC_TESTDATA_DIR "/goldens");
const QString kActual = QStringLiteral(LC_BINARY_DIR "/test-output/topbar-goldens");

class MainNaviTopBar : public TStationFolderTest
{
protected:
    // The cast gives null for a component of another type as well as for a missing one. The result
    // is dereferenced without a check in many places, so both the name and T have to match the
    // form.
    template <class T>
    static T* part(TMainNavi& w, const char* name)
    {
        return dynamic_cast<T*>(w.FindComponent(QLatin1String(name)));
    }
};

TEST_F(MainNaviTopBar, TheBarHoldsEveryPartTheWindowAddressesAndBindsItsStyle)
{
    auto w = Create();
    // The class is tested with InheritsFrom, so a row may name a base class of the real one. The
    // action column counts for buttons only; on other parts it is not looked at.
    const struct {
        const char* name;
        const char* cls;
        const char* action; // the action the control shows, or none
    } parts[] = {
        {"TopToolBar", "TStyledControl", nullptr},
        {"LayoutBarTitle", "TLayout", nullptr},
        {"ButtonToolBarMenu", "TButton", nullptr},
        {"ButtonToolBarLoad", "TButton", "ActionLoadOrder"},
        {"ButtonToolBarUpdate", "TButton", "ActionUpdateApp"},
        {"ButtonToolBarPrices", "TButton", "ActionPriceFile"},
        {"ButtonToolBarCG", "TButton", "ActionCgu"},
        {"ButtonToolBarMyOrders", "TButton", "ActionMyOrders"},
        {"ButtonToolBarCart", "TButton", "ActionCart"},
        {"ButtonToolBarSave", "TButton", "ActionSaveOrder"},
        {"ButtonToolBarCGV", "TButton", "ActionCgv"},
        {"ButtonToolBarLang", "TButton", "ActionLang"},
        {"LayoutToolBarButtonHome", "TLayout", nullptr},
        {"btnHome", "TButton", "ActionStartAgain"},
        {"LayoutToolBarButtons", "TLayout", nullptr},
        {"lblDebugInfo", "TText", nullptr},
        {"Image_lang_selected", "TRSSVGImage", nullptr},
        {"LabelLanguageChoose", "TLabel", nullptr},
        {"ButtonMobileMenuOpen", "TButton", "ActionMobileMenuOpen"},
        {"ButtonMobileBack", "TButton", nullptr},
        {"ButtonMobileDone", "TButton", nullptr},
        {"ButtonMobileCart", "TButton", nullptr},
        {"ButtonMobileShopInfo", "TButton", nullptr},
        {"svgImageForTests", "TRSSVGImage", nullptr},
    };
    for (const auto& p : parts) {
        TComponent* c = w->FindComponent(QLatin1String(p.name));
        // Fatal, unlike the checks after it, because the next lines dereference the component.
        ASSERT_NE(c, nullptr) << p.name;
        EXPECT_TRUE(c->InheritsFrom(QLatin1String(p.cls))) << p.name << " is a " << qPrintable(c->ClassName());
        if (auto* b = dynamic_cast<TButton*>(c)) {
            // A button without an action gives an empty name, and a null in the table is turned
            // into an empty name too. ButtonToolBarMenu therefore fails as soon as a named action
            // is bound to it.
            const QString action = b->Action() ? b->Action()->Name() : QString();
            EXPECT_EQ(action, QLatin1String(p.action ? p.action : "")) << p.name;
        }
    }
    EXPECT_FALSE(part<TControl>(*w, "svgImageForTests")->Visible());
    // Outside the mobile design its buttons are hidden and unbound.
    for (const char* mobile : {"ButtonMobileBack", "ButtonMobileDone", "ButtonMobileCart", "ButtonMobileShopInfo",
                               "ButtonMobileMenuOpen"})
        EXPECT_FALSE(part<TControl>(*w, mobile)->Visible()) << mobile;

    // The style's elements once it is applied: the application's name, no
    // logo without its file, the alternative texts hidden, room on the right.
    EXPECT_EQ(part<TStyledControl>(*w, "TopToolBar")->StyleLookup(), "ToolBarHdrstyle");
    ApplyPendingStyles(w.get());
    // These four belong to the bar's style, so they are asked for only after the pending styles
    // are applied, and asserted because each is dereferenced below.
    ASSERT_NE(w->TopBarTextApp1(), nullptr);
    ASSERT_NE(w->TopBarLayout(), nullptr);
    ASSERT_NE(w->TopBarLayoutLogo(), nullptr);
    ASSERT_NE(w->TopBarTextAlt(), nullptr);
    EXPECT_EQ(w->TopBarTextApp1()->Text(), TAppTools::GetAppNameStr());
    EXPECT_TRUE(w->TopBarTextApp1()->Visible());
    EXPECT_FALSE(w->TopBarLayoutLogo()->Visible());
    EXPECT_FALSE(w->TopBarTextAlt()->Visible());
    EXPECT_EQ(w->TopBarLayout()->Margins().Right, 80);

    // A logo file of the shop takes the application texts' place.
    QDir().mkpath(QFileInfo(fCfg->CalcLogoPath()).absolutePath());
    // RGB32 carries no transparency, so a pixel read back later can be compared with an opaque
    // colour.
    QImage logo(120, 40, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(fCfg->CalcLogoPath(), "PNG"));
    // Writing the file is not enough for this check; the bar is asked to look at the logo path
    // again, and the same call is repeated after the file is removed.
    w->updateTopBarInfo();
    EXPECT_TRUE(w->TopBarLayoutLogo()->Visible());
    EXPECT_FALSE(w->TopBarTextApp1()->Visible());
    // The logo comes from the bitmap cache, which repaints it once loaded, at
    // the left of its layout; a new file of the shop is shown as it comes.
    const auto logoColour = [&] {
        // Column 2 at half height lies inside a logo drawn at the left edge. An empty rendering
        // gives an invalid colour, which equals neither red nor blue, so the pump simply goes on
        // waiting.
        const QImage shot = RenderControl(*w->TopBarLayoutLogo());
        return shot.isNull() ? QColor() : shot.pixelColor(2, shot.height() / 2);
    };
    // Counted once, before both refreshes. Each round has to leave the cache above this number,
    // but the second round need not add a further entry.
    const int cached = w->OrderBitmapCache().ItemCountActual();
    // Red repeats the colour the file already has; blue is written to the same path, so that round
    // passes only when the new content is really shown and not the picture loaded before.
    for (const QColor& colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        SCOPED_TRACE(qPrintable(colour.name()));
        logo.fill(colour);
        ASSERT_TRUE(logo.save(fCfg->CalcLogoPath(), "PNG"));
        w->photographerLogoRefresh();
        EXPECT_TRUE(PumpUntil(*w, [&] { return logoColour() == colour; })) << qPrintable(logoColour().name());
        EXPECT_GT(w->OrderBitmapCache().ItemCountActual(), cached);
    }
    QFile::remove(fCfg->CalcLogoPath());
    w->updateTopBarInfo();
    EXPECT_FALSE(w->TopBarLayoutLogo()->Visible());
    EXPECT_TRUE(w->TopBarTextApp1()->Visible());
}

TEST_F(MainNaviTopBar, TheBarLooksAsItsGoldenOnALargeAndASmallScreen)
{
    auto w = Create();
    // Rendering earlier could catch the window between two steps, and the golden would then depend
    // on timing.
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == TMainNavi::ConnecStepName() && w->IsGuiReady(); }));
    QDir().mkpath(kActual);
    const struct {
        int width;
        int height;
        const char* golden;
    } screens[] = {{1920, 1080, "top_bar_1920x1080.png"}, {1024, 768, "top_bar_1024x768.png"}};
    for (const auto& s : screens) {
        w->SetClientSize(s.width, s.height);
        w->Realign();
        ApplyPendingStyles(w.get());
        auto* bar = part<TControl>(*w, "TopToolBar");
        const QImage shot = RenderForm(*w);
        // The crop below counts in client units, so the rendering must have one pixel for each of
        // them.
        ASSERT_EQ(shot.width(), s.width);
        // The bar's rows, as scaled on that screen.
        const int rows = int(std::ceil(bar->Height() * bar->Scale().y()));
        const TGoldenCheck check =
            CheckGolden(shot.copy(0, 0, s.width, rows), kGoldens + QLatin1Char('/') + QLatin1String(s.golden), kActual,
                        8, 0.002);
        EXPECT_TRUE(check.Matched) << s.golden << ": " << qPrintable(check.Message);
    }
}

TEST_F(MainNaviTopBar, EveryCaptionFitsItsButtonAndNoButtonCoversAnotherOnAnyScreen)
{
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == TMainNavi::ConnecStepName() && w->IsGuiReady(); }));
    // All these actions are shown together so that the captions have to share the bar at its
    // fullest.
    for (const char* name : {"ActionLoadOrder", "ActionUpdateApp", "ActionPriceFile", "ActionCgu", "ActionCgv",
                             "ActionMyOrders", "ActionCart", "ActionLang", "ActionSaveOrder", "ActionStartAgain"})
        part<TAction>(*w, name)->SetVisible(true);
    part<TAction>(*w, "ActionCart")->SetText(QStringLiteral("1,234.50 €"));
    // A long translation of Home takes its room from the bar.
    part<TAction>(*w, "ActionStartAgain")->SetText(QStringLiteral("Startseite"));
    auto* home = part<TButton>(*w, "btnHome");

    // The terms of sale keep their short caption; an ampersand written
    // twice in the form shows once.
    auto* cgv = part<TButton>(*w, "ButtonToolBarCGV");
    auto* cgu = part<TButton>(*w, "ButtonToolBarCG");
    ApplyPendingStyles(w.get());
    EXPECT_EQ(cgv->TextObject()->DisplayText(), QStringLiteral("ToS"));
    EXPECT_TRUE(cgv->Visible());
    EXPECT_EQ(cgu->TextObject()->DisplayText(), QStringLiteral("T&C"));

    // Filled by the first screen of the loop and compared by the later ones, so 1920x1080 has to
    // stay first in the list.
    float fontAtFullHd = 0;
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1280, 800}, std::pair{1024, 768}}) {
        w->SetClientSize(width, height);
        w->Realign();
        ApplyPendingStyles(w.get());
        // The first pass ran before the styles were applied; this one lays the bar out with the
        // styled captions in place.
        w->Realign();
        // The passes the bar's fitting queued, as the event loop runs them.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        auto* bar = part<TControl>(*w, "LayoutToolBarButtons");
        std::vector<TRectF> rects;
        for (TControl* c : bar->Controls()) {
            // A hidden control keeps a position and a size, which would otherwise count as an
            // overlap.
            if (!c->Visible())
                continue;
            const TRectF r(c->Position().x(), c->Position().y(), c->Width(), c->Height());
            EXPECT_GE(r.left(), -0.5f) << width << " " << qPrintable(c->Name());
            EXPECT_LE(r.right(), bar->Width() + 0.5f) << width << " " << qPrintable(c->Name());
            // Each control is compared with those already collected, so every pair is tried once.
            // Half a unit is taken off both sides to let neighbours touch: a button from 100 to
            // 180 is tested from 100.5, so one ending at 100.3 does not count as covered.
            for (const TRectF& other : rects)
                EXPECT_FALSE(r.adjusted(0.5f, 0, -0.5f, 0).intersects(other)) << width << " " << qPrintable(c->Name());
            rects.push_back(r);
            if (auto* t = dynamic_cast<TTextControl*>(c); t && t->TextObject()) {
                EXPECT_LE(t->TextObject()->MeasureSize().width(), c->Width()) << width << " " << qPrintable(c->Name());
            }
        }
        // Home sits in a layout of its own, outside the controls walked above, so it is checked
        // separately. Its edge is compared with the bar in absolute coordinates because the two
        // have different parents.
        ASSERT_TRUE(home->Visible() && home->TextObject());
        EXPECT_LE(home->TextObject()->MeasureSize().width(), home->TextObject()->Width() + 0.5f) << width;
        EXPECT_LE(home->AbsoluteRect().right(), bar->AbsoluteRect().left() + 0.5f) << width;
        // One font size holds for the whole bar, Home included, so a single long caption makes the
        // others smaller as well.
        EXPECT_FLOAT_EQ(home->TextObject()->Font().Size, cgv->TextObject()->Font().Size) << width;
        const float font = cgv->TextObject()->Font().Size;
        if (width == 1920)
            fontAtFullHd = font;
        else
            EXPECT_LT(font, fontAtFullHd) << width; // the captions shrank together to fit
        EXPECT_FLOAT_EQ(part<TButton>(*w, "ButtonToolBarLoad")->TextObject()->Font().Size, font) << width;
    }
    // Room again: back to the style's size.
    w->SetClientSize(1920, 1080);
    w->Realign();
    // Equality with the first pass shows that the size is worked out afresh and does not shrink a
    // little more with each resize. No events are processed here, so it must be right directly
    // after the realign.
    EXPECT_FLOAT_EQ(cgv->TextObject()->Font().Size, fontAtFullHd);
}

TEST_F(MainNaviTopBar, BackRunsPreviousWhenItCanAndMenuOpensTheMobileMenuOnlyInTheMobileDesign)
{
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == TMainNavi::ConnecStepName() && w->IsGuiReady(); }));
    // OnKeyUp changes the key it is given: 0 afterwards means the window swallowed it, an
    // unchanged value means it was passed on.
    auto up = [&](quint16 key) {
        QChar ch;
        w->OnKeyUp(w.get(), key, ch, {});
        return key;
    };
    auto& previous = Action(*w, "ActionPreviousStep");
    // The Back key is always swallowed; Previous runs only while it is
    // offered and the bar takes input. From the home page Previous goes
    // back to the connection step.
    const struct {
        // The step moves only when both conditions hold; the pair with neither is not tried.
        bool offered;
        bool barEnabled;
        bool moves;
    } backCases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const auto& c : backCases) {
        // A case that moves ends on the connection step, so each one first returns to the home
        // page and waits until that step is active.
        w->goWorkflowStep(wsTileChoiceHomeProducts, false, false);
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsTileChoiceHomeProducts && w->IsGuiReady(); }));
        // Set only once the window is idle, because the navigation task ends with
        // actionStatusUpdate(), which works out the state of Previous itself and would overwrite
        // this value.
        w->setActionActivatedStatus(&previous, c.offered);
        part<TControl>(*w, "TopToolBar")->SetEnabled(c.barEnabled);
        EXPECT_EQ(up(vk::HardwareBack), 0) << c.offered << c.barEnabled;
        // Previous is carried out by a queued task, so the step is read only after the queue has
        // run dry.
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
        EXPECT_EQ(w->WorkflowStep(), c.moves ? wsConnec : wsTileChoiceHomeProducts) << c.offered << c.barEnabled;
        part<TControl>(*w, "TopToolBar")->SetEnabled(true);
    }

    // Menu (Alt) and the Applications key pass by outside the mobile design.
    EXPECT_EQ(up(vk::Menu), vk::Menu);
    EXPECT_EQ(up(vk::Apps), vk::Apps);
    EXPECT_EQ(w->MsgBox(), nullptr);
    fCfg->SetKVuseMode(Mobile);
    w->useModeApply();
    ASSERT_EQ(w->KZTdesign(), kztd_mobile);
    for (quint16 key : {vk::Menu, vk::Apps}) {
        EXPECT_EQ(up(key), 0) << key;
        // The mobile menu's popup comes with the popups; asking for it says so.
        ASSERT_NE(w->MsgBox(), nullptr) << key;
        EXPECT_TRUE(w->MsgBox()->Message().contains("TCtrlMobileMenu")) << qPrintable(w->MsgBox()->Message());
        // The box has to be gone before the next key is sent, or the second round would find the
        // first key's message and pass without opening anything.
        w->MsgBox()->ButtonPopUpMsgBox1Click();
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() == nullptr; }));
    }
}

TEST_F(MainNaviTopBar, TheWindowKeepsItsSmallestSizeExceptTheUpdateStrip)
{
    {
        auto w = Create();
        // Width and height are raised independently, each to its own minimum: a mobile window
        // asked for 200x700 becomes 300x700, since only the width is below the limit of 300x600.
        const struct {
            TKVUseMode mode;
            float askedWidth;
            float askedHeight;
            float width;
            float height;
        } cases[] = {
            {Std, 400, 300, 650, 600},        {Std, 700, 650, 700, 650},
            {Mobile, 400, 300, 400, 600},     {Mobile, 200, 700, 300, 700},
            {TouchScreen, 649, 599, 650, 600},
        };
        for (const auto& c : cases) {
            fCfg->SetKVuseMode(c.mode);
            w->designUpdate();
            w->SetClientSize(c.askedWidth, c.askedHeight);
            EXPECT_EQ(w->ClientWidth(), c.width) << int(c.mode) << " " << c.askedWidth;
            EXPECT_EQ(w->ClientHeight(), c.height) << int(c.mode) << " " << c.askedHeight;
        }
        // Going back to the desktop design raises a narrow mobile window.
        fCfg->SetKVuseMode(Mobile);
        w->designUpdate();
        // 320x640 is allowed in the mobile design, so the 650 expected below can only come from
        // the change of design, not from this call.
        w->SetClientSize(320, 640);
        fCfg->SetKVuseMode(Std);
        w->designUpdate();
        EXPECT_EQ(w->ClientWidth(), 650);
    }
    // The installer run stays the small strip it is made.
    QTemporaryDir installed;
    // The update argument puts this second configuration into the Update launch mode. It is
    // declared before the window that uses it and so is destroyed after it.
    TConfig::TEnvironment env;
    env.args = {QStringLiteral("cfg=") + fDir.filePath(QStringLiteral("station/Lumacraft.kvcfg")),
                QStringLiteral("update=") + installed.path()};
    env.programFolder = fDir.filePath(QStringLiteral("program"));
    env.registerFileTypes = false;
    env.refreshDesktopDatabases = false;
    TConfig updateCfg(env);
    ASSERT_EQ(updateCfg.GetLaunchMode(), Update);
    auto strip = TMainNavi::Create(updateCfg);
    EXPECT_EQ(strip->ClientWidth(), 600);
    EXPECT_EQ(strip->ClientHeight(), 110);
    // Without a minimum the strip can stay 110 high; the limits checked above would have raised it
    // to 650x600.
    EXPECT_EQ(strip->MinClientSize(), TSizeF(0, 0));
}

TEST_F(MainNaviTopBar, ThePointerStandingStillFollowsWhatComesUnderItOnceNoGuiTaskRuns)
{
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == TMainNavi::ConnecStepName() && w->IsGuiReady(); }));
    w->SetClientSize(1200, 800);
    w->Realign();
    ApplyPendingStyles(w.get());
    auto* menu = part<TControl>(*w, "ButtonToolBarMenu");
    const TPointF at = menu->AbsoluteRect().center();
    w->MouseMove({}, float(at.x()), float(at.y()));
    // Fatal because the rest of the test is about losing and regaining this state.
    ASSERT_TRUE(menu->IsMouseOver());
    // The blocking indicator comes over the button without the pointer moving.
    w->GuiWaitLock();
    ASSERT_TRUE(w->WaitingIndicatorBlocksInput());
    // Works from the last pointer position, as no mouse event is sent after the move above.
    w->updateCursorAndHovered();
    EXPECT_FALSE(menu->IsMouseOver());
    // Taken away, the button is under the pointer again.
    w->GuiWaitUnlock();
    EXPECT_FALSE(w->WaitingIndicatorShown());
    // No call to updateCursorAndHovered() is made here: taking the indicator away has to bring the
    // hover back by itself.
    EXPECT_TRUE(menu->IsMouseOver());
    // Asked while a GUI task runs, the replay waits for the task's end.
    bool markedInTask = false;
    // The task captures locals by reference, so the pump below must let it finish before the test
    // leaves this scope.
    w->GuiQueueAddCall(
        [&] {
            w->updateCursorAndHovered();
            markedInTask = w->UpdateCursorAndHoveredTodo();
        },
        false, nullptr);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    // Inside the task the request is only noted; once the queue is idle the note must be gone,
    // which shows that the replay has been done.
    EXPECT_TRUE(markedInTask);
    EXPECT_FALSE(w->UpdateCursorAndHoveredTodo());
}

// A popup that names itself in the mobile top bar.
class TTitledPopup : public TCtrlPopupBase
{
public:
    // Title and subtitle are independent, and an empty string stands for none, so a popup can
    // supply either one alone.
    TTitledPopup(IMainFrame* main, qint32 level, QString title, QString subtitle)
        : TCtrlPopupBase(main, nullptr), fLevel(level), fTitle(std::move(title)), fSubtitle(std::move(subtitle))
    {
    }
    qint32 PopupLevel() override { return fLevel; }
    QString TopBarTitle() override { return fTitle; }
    QString TopBarSubTitle() override { return fSubtitle; }

private:
    qint32 fLevel;
    QString fTitle;
    QString fSubtitle;
};

TEST_F(MainNaviTopBar, TheMobileBarShowsTheLowestTitledPopupWithTheSubtitleBelowIt)
{
    // Set before Create(), so the window is built in the mobile design and needs no switch
    // afterwards.
    fCfg->SetKVuseMode(Mobile);
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == TMainNavi::ConnecStepName() && w->IsGuiReady(); }));
    ApplyPendingStyles(w.get());
    w->updateTopBarInfo();
    ASSERT_NE(w->TopBarTextMobileAlt(), nullptr);
    // Without a title: the application's texts, the idle line light grey and small.
    EXPECT_FALSE(w->TopBarTextAlt()->Visible());
    EXPECT_TRUE(w->TopBarTextApp1()->Visible());
    EXPECT_EQ(w->TopBarTextMobileAlt()->Color(), TAlphaColor(0xFFD3D3D3));
    EXPECT_EQ(w->TopBarTextMobileAlt()->Text(), w->DebugInfoText());
    // The bottom popup with a subtitle, a titled one above it, another titled one on top.
    w->popupAdd(std::make_shared<TTitledPopup>(w.get(), -1, QString(), QStringLiteral("Step 2 of 4")));
    w->popupAdd(std::make_shared<TTitledPopup>(w.get(), -1, QStringLiteral("Photos"), QString()));
    w->popupAdd(std::make_shared<TTitledPopup>(w.get(), -1, QStringLiteral("Zoom"), QStringLiteral("ignored")));
    EXPECT_TRUE(w->TopBarTextAlt()->Visible());
    // Going up from the bottom, the first popup has no title, so the second one supplies it and
    // the third is not used.
    EXPECT_EQ(w->TopBarTextAlt()->Text(), "Photos");
    EXPECT_FALSE(w->TopBarTextApp1()->Visible());
    // "Photos" has no subtitle of its own; the line comes from the untitled popup beneath it,
    // while the text of "Zoom", higher up, is left out.
    EXPECT_EQ(w->TopBarTextMobileAlt()->Text(), "Step 2 of 4");
    EXPECT_EQ(w->TopBarTextMobileAlt()->Color(), TAlphaColor(0xFFFFFFFF));
    EXPECT_EQ(w->TopBarTextMobileAlt()->Font().Size, 24);
    // Closed again: back to the application's texts.
    w->popupCloseAll();
    EXPECT_FALSE(w->TopBarTextAlt()->Visible());
    EXPECT_TRUE(w->TopBarTextApp1()->Visible());
    EXPECT_EQ(w->TopBarTextMobileAlt()->Color(), TAlphaColor(0xFFD3D3D3));
    // The right margin leaves 80 for each mobile button shown on the right, and follows them.
    int shown = 0;
    // Visible() counts as 0 or 1, so the sum is the number of buttons shown. With two of them the
    // margin is 5 + 80 * 2 = 165.
    for (const char* name : {"ButtonMobileCart", "ButtonMobileShopInfo", "ButtonMobileDone"})
        shown += part<TControl>(*w, name)->Visible();
    EXPECT_EQ(w->TopBarLayout()->Margins().Right, 5 + 80 * shown);
    part<TControl>(*w, "ButtonMobileCart")->SetVisible(!part<TControl>(*w, "ButtonMobileCart")->Visible());
    // This is the change in the number of buttons, not the button's state: 1 when the flip above
    // showed the cart, -1 when it hid it.
    const int cartShown = part<TControl>(*w, "ButtonMobileCart")->Visible() ? 1 : -1;
    w->topBarMobileMarginUpdate();
    EXPECT_EQ(w->TopBarLayout()->Margins().Right, 5 + 80 * (shown + cartShown));
    // The text gets what the margin leaves of 220, but not less than nothing: two buttons leave
    // 220 - 165 = 55, while three would give 220 - 245 = -25 and so 0.
    EXPECT_EQ(w->TopBarTextMobileAlt()->Width(), std::max(0, 220 - (5 + 80 * (shown + cartShown))));
}

TEST_F(MainNaviTopBar, AStoredZoomIsAppliedAtStart)
{
    const struct {
        float stored;
        float scale;
        const char* label;
    } cases[] = {{120, 1.2f, "120%"}, {100, 1.0f, "100%"}};
    for (const auto& c : cases) {
        // Stored as a percentage and applied as a factor, 120 giving 1.2. Each case creates its
        // own window because the value is taken up at the start.
        fCfg->SetZoomFactor(c.stored);
        auto w = Create();
        EXPECT_FLOAT_EQ(float(part<TControl>(*w, "LayoutAppContent")->Scale().x()), c.scale) << c.stored;
        EXPECT_FLOAT_EQ(float(part<TControl>(*w, "PanelPopUpMsgBox")->Scale().x()), c.scale) << c.stored;
        EXPECT_EQ(part<TTextControl>(*w, "LabelPopUpHelpZoom")->Text(), QLatin1String(c.label)) << c.stored;
    }
}

TEST_F(MainNaviTopBar, CtrlKRSwitchesTheDesignOpensTheStepAgainAndResetsTheThumbnails)
{
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == TMainNavi::ConnecStepName() && w->IsGuiReady(); }));
    // Both values differ from 100, so the expectations below can tell a reset from factors that
    // were left alone.
    w->SetThumbnailsFactor(150);
    w->SetThumbnailsBigFactor(70);
    auto ctrlK = [&](quint16 second) { PressCtrlK(*w, second); };
    const auto before = w->ActiveStep();
    ASSERT_NE(before, nullptr);
    ctrlK('R');
    EXPECT_EQ(fCfg->KVuseMode(), Mobile);
    EXPECT_EQ(w->KZTdesign(), kztd_mobile);
    EXPECT_EQ(w->MinClientSize().width(), 300);
    ASSERT_NE(w->ActiveStep(), nullptr);
    // The step's identity is compared because WorkflowStep() reads wsConnec before and after, and
    // could not show that the page was opened anew.
    EXPECT_NE(w->ActiveStep(), before) << "the connection step is opened again in the new design";
    EXPECT_EQ(w->WorkflowStep(), wsConnec);
    EXPECT_EQ(w->GetThumbnailsFactor(), 100);
    EXPECT_EQ(w->GetThumbnailsBigFactor(), 100);
    EXPECT_EQ(w->GetThumbnailsOvwFactor(), 100);
    // The same keys lead back, so the shortcut toggles between the two designs.
    ctrlK('R');
    EXPECT_EQ(fCfg->KVuseMode(), Std);
    EXPECT_EQ(w->KZTdesign(), kztd_home);
    EXPECT_EQ(w->MsgBox(), nullptr);
}

} // namespace
