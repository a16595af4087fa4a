/*
 * Ties popup kinds to the code that builds them, so that a popup can be opened by a request
 * without naming its class. Registration brings in the form resources first, then the help,
 * product and kiosk popups, then four factories of its own. Each of these takes the window and the
 * background from the request.
 */
#include "popups/info/info_popups.h"

#include "platform/gui/component.h"
#include "platform/gui/control.h"
#include "popups/help/ctrl_popup_help_info.h"
#include "popups/info/ctrl_popup_cgu.h"
#include "popups/info/ctrl_popup_cgv.h"
#include "popups/info/ctrl_popup_cond_kiosk_use.h"
#include "popups/info/ctrl_popup_media_forgotten.h"
#include "popups/kiosk/kiosk_popups.h"
#include "popups/products/ctrl_popup_product_info.h"
#include "shell/main/main_popup_registry.h"

// Q_INIT_RESOURCE has to be expanded outside any namespace, so this function stands at global
// scope.
static void initInfoPopupResources()
{
    Q_INIT_RESOURCE(info_popups);
}

namespace {

// Gives the factory lambdas one common return type, the interface pointer, whatever popup class
// they create.
template <class T>
std::shared_ptr<IMainPopupController> made(std::shared_ptr<T> popup)
{
    return std::static_pointer_cast<IMainPopupController>(std::move(popup));
}

} // namespace

void RegisterInfoPopups()
{
    initInfoPopupResources();
    RegisterHelpPopups();
    RegisterProductPopups();
    RegisterKioskPopups();
    RegisterMainPopupClass(TMainPopupKind::Cgv, [](const TMainPopupRequest& r) {
        return made(TCtrlCommonBase::Create<TCtrlPopupCgv>(r.main, MainPopupBackground(r, "PanelPopUpCgv"), r.acceptProc));
    });
    // The window's terms-of-use action: the text only, no answer asked.
    RegisterMainPopupClass(TMainPopupKind::Cgu, [](const TMainPopupRequest& r) {
        return made(TCtrlCommonBase::Create<TCtrlPopupCgu>(r.main, MainPopupBackground(r, "PanelPopUpCgu"), nullptr));
    });
    RegisterMainPopupClass(TMainPopupKind::CondKioskUse, [](const TMainPopupRequest& r) {
        return made(TCtrlCommonBase::Create<TCtrlPopupCondKioskUse>(r.main, MainPopupBackground(r, "PanelPopupCondKioskUse"),
                                                                    r.acceptProc));
    });
    // The reminder asks for no answer, so no accept procedure is passed on; the null is its focus
    // control.
    RegisterMainPopupClass(TMainPopupKind::MediaForgotten, [](const TMainPopupRequest& r) {
        return made(TCtrlCommonBase::Create<TCtrlPopupMediaForgotten>(
            r.main, MainPopupBackground(r, "PanelPopupMediaForgotten"), nullptr));
    });
}

void UnregisterInfoPopups()
{
    UnregisterMainPopupClass(TMainPopupKind::Cgu);
    UnregisterMainPopupClass(TMainPopupKind::Cgv);
    UnregisterMainPopupClass(TMainPopupKind::CondKioskUse);
    UnregisterMainPopupClass(TMainPopupKind::MediaForgotten);
    UnregisterKioskPopups();
}
