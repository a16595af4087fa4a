/*
 * Prepares a temporary folder and a configuration for each test, then lets the test open a main
 * window on that configuration and drive it. SetUp has to succeed before Create is called, as
 * Create dereferences the configuration SetUp makes. Waiting goes through PumpWindowUntil, which
 * runs events and idle turns on the test's own thread.
 */
#pragma once

#include "catalog/config/config.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "platform/gui/application.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/tab_control.h"
#include "shell/main/main_navi.h"
#include "shell/testsupport/window_pump.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A station window on a folder of its own, with no server to reach: the
// configuration lives in the test's folder, the log is captured.
class TStationWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Application().Initialize(); }

    void SetUp() override
    {
        TConfig::TEnvironment env;
        env.args = {QStringLiteral("cfg=") + fDir.filePath(QStringLiteral("station/Lumacraft.kvcfg"))};
        env.programFolder = fDir.filePath(QStringLiteral("program"));
        env.registerFileTypes = false;
        env.refreshDesktopDatabases = false;
        fCfg = std::make_unique<TConfig>(env);
        // A fatal failure here makes googletest skip the test body, so no window is opened on a
        // configuration that reported an error.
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
        EXPECT_NE(action, nullptr) << name;
        return *action;
    }

    // Members are destroyed in reverse order: the configuration goes before the folder its file
    // lives in, and the log capture goes last.
    TLogCapture fLog;
    QTemporaryDir fDir;
    std::unique_ptr<TConfig> fCfg;
};
