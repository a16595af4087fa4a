#include "shell/main/keyboard_choice.h"

#include <gtest/gtest.h>

namespace {

// Records what the choice asks of the keyboard service, in order.
class TRecordingKeyboardService : public IVirtualKeyboardServiceExt
{
public:
    void ResetVirtualKeyboard(TControl*) override { calls << QStringLiteral("reset"); }
    void setAutoHideKeyboard(bool v) override { calls << QStringLiteral("autoHide=%1").arg(v); }
    void setVirtualKeyboardPath(const QString& v) override { calls << QStringLiteral("path=") + v; }
    void setVirtualKeyboardExe(const QString& v) override { calls << QStringLiteral("exe=") + v; }
    void setVirtualKeyboardClassName(const QString& v) override { calls << QStringLiteral("class=") + v; }
    void setVirtualKeyboardTitle(const QString& v) override { calls << QStringLiteral("title=") + v; }
    void setVandrelKeyboard(bool v) override { calls << QStringLiteral("own=%1").arg(v); }
    bool getVandrelKeyboard() override { return false; }
    void setVirtualKeyboardLogPath(const QString& v) override { calls << QStringLiteral("log=") + v; }
    void setVirtualKeyboardToDefault() override { calls << QStringLiteral("default"); }
    void setVirtualKeyboardLang(const QString& v) override { calls << QStringLiteral("lang=") + v; }
    QString getVirtualKeyboardLang() override { return {}; }
    QStringList calls;
};

const QStringList kOwnProgram{QStringLiteral("path=/opt/lumacraft"), QStringLiteral("exe=ScreenKeyboard.exe"),
                              QStringLiteral("class=WindowsForms10.Window.8.app.0.1a0e24_r13_ad1"),
                              QStringLiteral("title=ScreenKeyboard"), QStringLiteral("own=1")};

TEST(KioskKeyboardChoice, TheAccountsKeyboardValueChoosesTheKeyboard)
{
    struct TCase
    {
        const char* name;
        int keyboard;
        bool autoHide;
        bool debug;
        TVKAutoShowMode mode;
        QStringList calls;
    };
    const TCase cases[] = {
        {"2: no on-screen keyboard", 2, true, true, TVKAutoShowMode::Never, {}},
        {"0: the desktop's keyboard", 0, true, false, TVKAutoShowMode::Always,
         {QStringLiteral("autoHide=1"), QStringLiteral("default")}},
        {"7: the desktop's keyboard, kept on screen", 7, false, true, TVKAutoShowMode::Always,
         {QStringLiteral("autoHide=0"), QStringLiteral("default")}},
        {"1: the station's own program", 1, true, false, TVKAutoShowMode::Always,
         QStringList{QStringLiteral("autoHide=1")} + kOwnProgram},
        {"1 in the debug mode: with its log folder", 1, false, true, TVKAutoShowMode::Always,
         QStringList{QStringLiteral("autoHide=0")} + kOwnProgram + QStringList{QStringLiteral("log=/var/log/kzt")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetVKAutoShowMode(TVKAutoShowMode::DefinedBySystem);
        TRecordingKeyboardService service;
        ApplyKioskKeyboardChoice({c.keyboard, c.autoHide, c.debug, QStringLiteral("/opt/lumacraft"),
                                  QStringLiteral("/var/log/kzt")},
                                 service);
        EXPECT_EQ(VKAutoShowMode(), c.mode);
        EXPECT_EQ(service.calls, c.calls);
    }
    SetVKAutoShowMode(TVKAutoShowMode::DefinedBySystem);
}

TEST(KioskKeyboardChoice, OnlyTouchUseModesShowTheKeyboardByThemselves)
{
    struct TCase
    {
        TKVUseMode mode;
        TVKAutoShowMode shows;
    };
    const TCase cases[] = {{Std, TVKAutoShowMode::Never},          {TouchScreen, TVKAutoShowMode::Always},
                           {FullScreen, TVKAutoShowMode::Never},   {FullTouchScreen, TVKAutoShowMode::Always},
                           {Kiosk, TVKAutoShowMode::Always},       {Mobile, TVKAutoShowMode::Never}};
    for (const TCase& c : cases)
        EXPECT_EQ(UseModeKeyboardAutoShow(c.mode), c.shows) << int(c.mode);
}

} // namespace
