#pragma once

#include "catalog/config/config.h"
#include "catalog/shopinfo/product_visibility.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "labservice/soap/wvx_lab_client.h"
#include "platform/gui/application.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/tab_control.h"
#include "order/main_observer.h"
#include "shell/main/main_navi.h"
#include "shell/testsupport/window_pump.h"
#include "shell/workflow/step_registry.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The main window tests' fixture without a server: a station on a folder
// of its own, the log captured.
// Counts the order changes a window announces.
class TOrderChanges : public IMainObserver
{
public:
    void EventObserved(TMainObservedEvent evtype, void*) override
    {
        if (evtype == moe_orderChanged)
            ++count;
    }
    int count = 0;
};

// The popup of type T the window shows (any level), or null.
template <class T>
std::shared_ptr<T> ShownPopup(TMainNavi& w)
{
    for (int i = 0; auto shown = w.popupShownGet(i); ++i)
        if (auto popup = std::dynamic_pointer_cast<T>(shown))
            return popup;
    return nullptr;
}

class TStationFolderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Application().Initialize();
        RegisterWVXLabServiceClient();
    }

    void SetUp() override
    {
        TConfig::TEnvironment env;
        env.args = {QStringLiteral("cfg=") + fDir.filePath(QStringLiteral("station/Lumacraft.kvcfg"))};
        env.programFolder = fDir.filePath(QStringLiteral("program"));
        env.registerFileTypes = false;
        env.refreshDesktopDatabases = false;
        fCfg = std::make_unique<TConfig>(env);
        ASSERT_EQ(fCfg->IOerrorMsg(), QString());
    }

    std::unique_ptr<TMainNavi> Create(TMainNavi::TOptions options = TMainNavi::TOptions())
    {
        return TMainNavi::Create(*fCfg, std::move(options));
    }

    static bool PumpUntil(TMainNavi& w, const std::function<bool()>& done) { return PumpWindowUntil(w, done); }

    static QString ActiveTabName(TMainNavi& w)
    {
        TTabItem* tab = w.TabControlMain().ActiveTab();
        return tab ? tab->Name() : QString();
    }

    static TAction& Action(TMainNavi& w, const char* name)
    {
        auto* action = dynamic_cast<TAction*>(w.FindComponent(QLatin1String(name)));
        if (!action)
            throw std::runtime_error(std::string("the window has no ") + name);
        return *action;
    }

    TLogCapture fLog;
    QTemporaryDir fDir;
    std::unique_ptr<TConfig> fCfg;
};

// The same, its server the simulator of the test.
class TStationWindowTest : public TStationFolderTest
{
protected:
    void SetUp() override
    {
        TStationFolderTest::SetUp();
        fCfg->SetServerUrl(fLab.ServerUrl());
        LabFromStationConfig();
    }

    // The simulator takes what the station's configuration says, never the
    // station's built-in values (empty salt: the laboratory's own).
    void LabFromStationConfig() { fLab.SetCredentialSalt(fCfg->TransferCredentialSalt().toStdString()); }

    TLabSimFixture fLab;
};

// The station with its connection step, logging in by itself as the
// demonstration kiosk.
class TStationConnectionTest : public TStationWindowTest
{
protected:
    void SetUp() override
    {
        TStationWindowTest::SetUp();
        RegisterConnecStep();
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kKioskLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kKioskPassword));
        fCfg->SetAutoLogin(true);
    }
    void TearDown() override { UnregisterStepClass(wsConnec); }

    // Connected: the home step shows and nothing waits.
    static bool OnHome(TMainNavi& w)
    {
        return PumpUntil(w, [&] { return ActiveTabName(w) == "TabItem_1000homeProducts" && w.IsGuiReady(); });
    }
    // Connected, the catalogue loaded (every product family known) and nothing waiting; null if not.
    std::unique_ptr<TMainNavi> Connected()
    {
        auto w = Create();
        if (!OnHome(*w))
            return nullptr;
        if (!PumpUntil(*w, [&] { return w->getProductVisibility(pvt_all) == pvm_visible && w->IsGuiReady(); }))
            return nullptr;
        return w;
    }
    static std::shared_ptr<TCtrlConnec> Step(TMainNavi& w)
    {
        return std::dynamic_pointer_cast<TCtrlConnec>(w.ActiveStep());
    }
};
