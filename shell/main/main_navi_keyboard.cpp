// The main window's side of the on-screen keyboards: the number pad's
// provider while the window lives, the automatic display of a use mode, the
// kiosk account's choice and the keyboard program's log folder.
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "catalog/shopinfo/shop_info.h"
#include "labservice/contract/records.h"
#include "platform/gui/control.h"
#include "platform/gui/styled/virtual_keyboard_service.h"
#include "platform/gui/styled/vkb_number_pad.h"
#include "shell/main/keyboard_choice.h"

#include <QCoreApplication>
#include <cmath>

void TMainNavi::vkbProviderStart()
{
    TVkbProvider::Start(this);
    // The desktop keyboard leaves the top bar (the title with its hidden
    // clicks, the buttons) uncovered.
    if (const auto service = std::dynamic_pointer_cast<TVirtualKeyboardWin>(GetVirtualKeyboardService()))
        if (auto* bar = dynamic_cast<TControl*>(FindComponent(QStringLiteral("TopToolBar"))))
            service->SetTopReserved(int(std::ceil(bar->Height() * bar->Scale().y())));
}

void TMainNavi::vkbProviderStop()
{
    TVkbProvider::Stop();
}

void TMainNavi::keyboardAutoShowApply()
{
    SetVKAutoShowMode(UseModeKeyboardAutoShow(fCfg.KVuseMode()));
}

void TMainNavi::kioskKeyboardChoiceApply()
{
    if (fCfg.KVuseMode() != Kiosk)
        return;
    const auto service = GetVirtualKeyboardServiceExt();
    if (!service)
        return;
    const KZTconsumer2* consumer = GetWebSvcConsumerBoot();
    TKioskKeyboardChoice choice;
    choice.keyboard = consumer ? consumer->Keyboard() : 0;
    choice.autoHideKeyboard = fCfg.AutoHideKeyboard();
    choice.debugMode = fCfg.DebugMode();
    choice.programFolder = QCoreApplication::applicationDirPath();
    choice.vkbLogFolder = fCfg.CalcVkbLogFilePath();
    ApplyKioskKeyboardChoice(choice, *service);
}

void TMainNavi::vkbLogPathUpdate()
{
    const auto service = GetVirtualKeyboardServiceExt();
    if (service && service->getVandrelKeyboard())
        service->setVirtualKeyboardLogPath(fCfg.DebugMode() ? fCfg.CalcVkbLogFilePath() : QString());
}
