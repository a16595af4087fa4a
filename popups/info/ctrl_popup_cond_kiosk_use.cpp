/*
 * Shows one text of conditions, fixed when the popup is constructed, and turns the customer's
 * answer into an accepted order. OnOpen wires the buttons and hands the text to the base's layout
 * hook; OnClose takes both away again. Whether an accept procedure was given decides the rest:
 * with one there are two buttons and an acceptance to record, without one a single closing button.
 */
#include "popups/info/ctrl_popup_cond_kiosk_use.h"

#include "foundation/texts/default_texts.h"
#include "labservice/contract/records.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"

TCtrlPopupCondKioskUse::TCtrlPopupCondKioskUse(IMainFrame* main, TControl* bgPanel, TProc acceptProc)
    : TCtrlPopupCgBase(main, bgPanel, nullptr), fAcceptProc(std::move(acceptProc))
{
    fFont.Size = 16;
    if (ConditionsKioskUse2* cond = main->GetWebSvcCondKioskUse())
        fTxt = cond->ConditionsText();
    // A missing record and a record with an empty text both fall back to the default.
    if (fTxt.isEmpty())
        fTxt = DefaultTexts().txConditionsKioskUseDefault.Text();
}

void TCtrlPopupCondKioskUse::BindFields(TFieldBinder& b)
{
    TCtrlPopupCgBase::BindFields(b);
    LC_BIND(b, GroupBoxPopUpCondKioskUse);
    LC_BIND(b, VertScrollBoxPopUpCondKioskUseContent);
    LC_BIND(b, LayoutPopUpCondKioskUseDetails);
    LC_BIND(b, LayoutPopUpCondKioskUseButtons);
    LC_BIND(b, ButtonPopUpCondKioskUseAgree);
    LC_BIND(b, ButtonPopUpCondKioskUseDisagree);
}

void TCtrlPopupCondKioskUse::OnOpen(IMainFrame* main)
{
    TCtrlPopupCgBase::OnOpen(main);
    ButtonPopUpCondKioskUseAgree->OnClick = [this](TComponent*) { ButtonAgreeClick(); };
    ButtonPopUpCondKioskUseDisagree->OnClick = [this](TComponent*) { ButtonDisagreeClick(); };
    const bool answer = bool(fAcceptProc);
    ButtonPopUpCondKioskUseDisagree->SetVisible(answer);
    ButtonPopUpCondKioskUseAgree->SetText(answer ? DefaultTexts().txAgree.Text() : DefaultTexts().txCloseCgu.Text());
    ButtonPopUpCondKioskUseDisagree->SetText(DefaultTexts().txDisagree.Text());
    VertScrollBoxPopUpCondKioskUseContent->SetViewportPosition(TPointF(0, 0));
    textLayoutHook(LayoutPopUpCondKioskUseDetails, [this] { return fTxt; });
}

void TCtrlPopupCondKioskUse::OnClose()
{
    ButtonPopUpCondKioskUseAgree->OnClick = nullptr;
    ButtonPopUpCondKioskUseDisagree->OnClick = nullptr;
    textLayoutUnhook(LayoutPopUpCondKioskUseDetails);
    TCtrlPopupCgBase::OnClose();
}

void TCtrlPopupCondKioskUse::OnPopupResize(TComponent* sender)
{
    TCtrlPopupCgBase::OnPopupResize(sender);
    LayoutPopUpCondKioskUseDetails->SetHeight(
        float(VertScrollBoxPopUpCondKioskUseContent->ViewportSize().height()));
    const float w = GroupBoxPopUpCondKioskUse->Width();
    // Below 205 the button row shrinks in proportion: a box 164 wide gives 164 / 205 = 0.8 on both
    // axes.
    const float s = w >= 205 ? 1 : w / 205;
    if (LayoutPopUpCondKioskUseButtons->Scale() != TPointF(s, s))
        LayoutPopUpCondKioskUseButtons->SetScale(TPointF(s, s));
}

void TCtrlPopupCondKioskUse::ButtonAgreeClick()
{
    // The local copy keeps the callable alive even if the member changes during the call. The flag
    // is set first, so the procedure already finds the terms accepted.
    TProc proc = fAcceptProc;
    if (proc) {
        TermsAcceptedSet(fMain, true);
        proc();
    }
    Close();
}

void TCtrlPopupCondKioskUse::ButtonDisagreeClick()
{
    Close();
}
