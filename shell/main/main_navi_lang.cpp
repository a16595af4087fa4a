// The window's language: the change, its re-translation and the tasks that
// check the laboratory's texts.
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "labservice/lang/lang_apply.h"
#include "order/base/main_controller.h"
#include "platform/gui/translation.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/styled/virtual_keyboard.h"
#include "platform/gui/styled/virtual_keyboard_lang.h"
#include "shell/workflow/breadcrumb.h"

void TMainNavi::LangApply(const TLangDico& dico)
{
    mainThreadCheck();
    TLangApply::Apply(dico, [this] { RetranslateTree(this); });
}

void TMainNavi::SetLang(const QString& code, bool save)
{
    mainThreadCheck();
    fLanguageToCheck = false;
    fLanguage = code;
    // A kiosk customer's choice does not change the station's language.
    if ((save || !fShopInfoLoaded || fCfg.KVuseMode() != Kiosk) && fCfg.GetLaunchMode() == Normal)
        fCfg.SetLanguage(code);
    vkbLangUpdate();
    EventObservedRaise(moe_language, nullptr);
}

void TMainNavi::vkbLangUpdate()
{
    if (auto keyboard = std::dynamic_pointer_cast<IVirtualKeyboardLang>(GetVirtualKeyboardService()))
        keyboard->setVirtualKeyboardLang(fLanguage);
}

void TMainNavi::languageChangeStart()
{
    fLanguageToCheck = false;
    for (auto* task : {&fLanguageCheckTask, &fLanguageChangedTask})
        if (*task)
            (*task)->CancelAsk(ttwm_nowait);
    fLanguageChangedTask = GuiQueueAddCall(
        [this] {
            popupNoneCheck(); // waits for the language popup to close
            try {
                connecStatusShow();
                cartCaptionUpdate(); // the total in the new language's wording
                if (fBreadCrumb)
                    fBreadCrumb->OnLangChanged();
                if (fActiveStep && !fActiveStep->OnLanguageChanged()) {
                    // Opened again in the new language.
                    fActiveStepTabItem = nullptr;
                    _tabControlMainChange();
                }
            } catch (const std::exception& e) {
                ShowEx(e, nullptr);
            }
        },
        false, nullptr);
}

void TMainNavi::languageCheck(TProc check)
{
    if (!fLanguageToCheck || !fOnline)
        return;
    fLanguageToCheck = false;
    if (fCfg.GetLaunchMode() == Normal && !fLanguageCheckTask)
        fLanguageCheckTask = WebSvcAddCall(std::move(check));
}

void TMainNavi::languageTasksCancel()
{
    try {
        // Both told first, so neither runs on while the other is waited for;
        // the waits serve the tasks' calls to the main thread.
        for (auto* task : {&fLanguageCheckTask, &fLanguageChangedTask})
            if (*task)
                (*task)->CancelAsk(ttwm_nowait);
        for (auto* task : {&fLanguageCheckTask, &fLanguageChangedTask}) {
            if (*task)
                (*task)->CancelAsk(ttwm_wait);
            task->reset();
        }
    } catch (const std::exception& e) {
        fLanguageCheckTask.reset();
        fLanguageChangedTask.reset();
        LogFatal(QStringLiteral("TMainNavi.languageTasksCancel"), e);
    }
}
