#include "popups/social/station_web_popups.h"

#include "catalog/shopinfo/product_visibility.h"
#include "platform/gui/styled/virtual_keyboard.h"
#include "platform/web/web_session.h"
#include "popups/social/popup_web_browser_facebook.h"
#include "shell/main/main_popup_registry.h"
#include "shell/testsupport/station_window_test.h"

#include <QWebEngineProfile>

namespace {

class StationWebPopups : public TStationFolderTest
{
protected:
    void TearDown() override
    {
        DisconnectWebPopups();
        SetVKAutoShowMode(fKeyboardMode);
    }

    // Past its first reset, in the given use mode.
    std::unique_ptr<TMainNavi> Started(TKVUseMode mode)
    {
        auto w = Create();
        EXPECT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == TMainNavi::ConnecStepName() && w->IsGuiReady(); }));
        w->setProductVisibility(pvt_all, pvm_visible);
        ConnectWebPopups(*w);
        w->setUseMode(mode);
        w->orderReset(false);
        return w;
    }

    const TVKAutoShowMode fKeyboardMode = VKAutoShowMode();
};

} // namespace

// What one customer left in the browser is gone for the next one at a
// kiosk; elsewhere the station's own user keeps the session.
TEST_F(StationWebPopups, AKioskOrderResetEndsTheBrowsingSession)
{
    for (const auto& [mode, ended] : {std::pair{Kiosk, true}, std::pair{TKVUseMode::Std, false}}) {
        SCOPED_TRACE(int(mode));
        auto w = Started(mode);
        const std::shared_ptr<QWebEngineProfile> before = TWebSession::Current();
        w->orderReset(false);
        EXPECT_EQ(TWebSession::Current() != before, ended);
        w.reset();
        TWebSession::EndSession();
    }
}

TEST_F(StationWebPopups, TheWindowOpensTheSocialLoginOnItsPanel)
{
    auto w = Started(TKVUseMode::Std);
    TMainPopupRequest request;
    request.kind = TMainPopupKind::SocialLogin;
    request.main = w.get();
    request.background = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopUpWebBrowser")));
    auto popup = std::dynamic_pointer_cast<TCtrlPopupWebBrowserFacebook>(CreateMainPopup(request));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(request.background, nullptr);
    DisconnectWebPopups();
    EXPECT_THROW(CreateMainPopup(request), ENotAvailableYet);
}
