/*
 * Confirms a finished order with a title chosen by send type, and closes on a button press or when
 * its timer fires. While it is open, isReplacedBy decides which newcomers may take its place and
 * remembers a language popup. On the kiosk design OnClose then brings up the follow-up popups, the
 * media reminder before the language one.
 */
#include "popups/kiosk/ctrl_popup_order_sent.h"

#include "foundation/texts/default_texts.h"
#include "order/base/screen_enums.h"
#include "platform/gui/form.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/timer.h"
#include "popups/info/ctrl_popup_media_forgotten.h"
#include "shell/main/main_popup_registry.h"

TCtrlPopupOrderSent::TCtrlPopupOrderSent(IMainFrame* main, TControl* bgPanel, TSendType sendType)
    : TCtrlPopupHard(main, bgPanel, nullptr), fSendType(sendType)
{
    // The design size, from which OnPopupResize works out the scale and the limits of the box.
    fOriginalWidth = 600;
    fOriginalHeight = 200;
}

void TCtrlPopupOrderSent::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPopupOrderSent);
    LC_BIND(b, ButtonPopupOrderSent);
    LC_BIND(b, TimerGuiEffect);
}

QString TCtrlPopupOrderSent::TitleFor(TSendType sendType)
{
    switch (sendType) {
    case stSave:
        return DefaultTexts().txOrderSaved.Text();
    case stPayed:
        return DefaultTexts().txOrderPayed.Text();
    default:
        return DefaultTexts().txOrderSent.Text();
    }
}

void TCtrlPopupOrderSent::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    // The idle turn-over starts again from here.
    UserActivityNotify();
    GroupBoxPopupOrderSent->SetText(TitleFor(fSendType));
    // Stopping the timer before setting it up makes the 4 seconds count in full from this opening.
    TimerGuiEffect->SetEnabled(false);
    TimerGuiEffect->SetInterval(kShownMs);
    TimerGuiEffect->OnTimer = [this](TComponent*) { TimerGuiEffectTick(); };
    TimerGuiEffect->SetEnabled(true);
    ButtonPopupOrderSent->OnClick = [this](TComponent*) { Close(); };
}

void TCtrlPopupOrderSent::TimerGuiEffectTick()
{
    // A replay must not wait for a popup that goes by itself.
    if (HasMacroRecord())
        GetMacroRecord()->removeLastPopupDisplayed(selfPopup());
    TimerGuiEffect->SetEnabled(false);
    Close();
}

void TCtrlPopupOrderSent::OnClose()
{
    // The frame is copied before the base class closes, and the steps after that use only the
    // copy.
    IMainFrame* main = fMain;
    TCtrlPopupHard::OnClose();
    // A close by the button comes before the timer has fired, so it is stopped here too, and its
    // handler, which captures this popup, is dropped.
    TimerGuiEffect->SetEnabled(false);
    TimerGuiEffect->OnTimer = nullptr;
    ButtonPopupOrderSent->OnClick = nullptr;
    if (!main || main->KZTdesign() != kztd_kiosk)
        return;
    TCtrlPopupMediaForgotten::OpenWhenMediumLeft(main);
    if (fPopupLangTextWaiting) {
        // Cleared before the new popup is added, so one waiting request opens one language popup.
        fPopupLangTextWaiting = false;
        // Held back by the reminder in turn when it opened.
        TMainPopupRequest request;
        request.kind = TMainPopupKind::Lang;
        request.main = main;
        request.background = MainPopupBackground(request, "PanelPopupLangText");
        request.langMode = LangLoad;
        main->popupAdd(CreateMainPopup(request));
    }
}

bool TCtrlPopupOrderSent::isReplacedBy(const std::shared_ptr<IMainPopupController>& popup)
{
    const auto* other = dynamic_cast<const TCtrlCommonBase*>(popup.get());
    if (!other)
        return false;
    // Popups are told apart by class name, compared with the names the registry gives for each
    // kind.
    const QString name = other->ClassName();
    if (name == QLatin1String(MainPopupClassName(TMainPopupKind::MediaForgotten)))
        return true;
    // On other designs a language popup gets false and is not remembered, since OnClose would
    // return before opening it.
    if (name == QLatin1String(MainPopupClassName(TMainPopupKind::Lang)) && fMain->KZTdesign() == kztd_kiosk) {
        fPopupLangTextWaiting = true;
        return true;
    }
    return false;
}

void TCtrlPopupOrderSent::OnPopupResize(TComponent* sender)
{
    TCtrlPopupHard::OnPopupResize(sender);
    TGroupBox* box = GroupBoxPopupOrderSent;
    float s = 1;
    // The box is scaled only when the panel is narrower than two thirds of the design width: 600
    // gives 400, so a panel of 300 gives a scale of 0.75.
    const float twoThirds = fOriginalWidth * 2 / 3;
    if (fbg && twoThirds > fbg->Width() && twoThirds > 0)
        s = fbg->Width() / twoThirds;
    if (box->Scale().x() != s)
        box->SetScale(TPointF(s, s));
    // Kept on the window: its client size less the margins, unzoomed.
    auto* form = dynamic_cast<TForm*>(fMain);
    const float zoom = fMain->GetZoomFactor();
    if (form && zoom > 0) {
        // The zoom factor is a percentage: 1200 client pixels at 150 count as 800 units.
        const float W = float(form->ClientWidth()) / zoom * 100;
        const float H = float(form->ClientHeight()) / zoom * 100;
        // Dividing by the scale cancels it on screen: with 280 units free and a scale of 0.75 the
        // width becomes about 373, which shows as 280.
        if (box->Width() * s > W - fMarginsWidth || fOriginalWidth > W - fMarginsWidth)
            box->SetWidth((W - fMarginsWidth) / s);
        else if (W - fMarginsWidth > fOriginalWidth)
            box->SetWidth(fOriginalWidth / s);
        if (box->Height() * s > H - fMarginsHeight || fOriginalHeight > H - fMarginsHeight)
            box->SetHeight(H - fMarginsHeight);
        else if (H - fMarginsHeight > fOriginalHeight)
            box->SetHeight(fOriginalHeight);
    }
    box->Realign();
}
