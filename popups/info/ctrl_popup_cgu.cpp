/*
 * Shows the terms of use and passes the customer's answer on. OnOpen decides by fNotif whether
 * this is a question with two buttons or a text with one, then hooks the painting of the base onto
 * the details layout. Each button tells the notification, if there is one, and then closes the
 * popup; OnClose takes back the handlers that OnOpen set.
 */
#include "popups/info/ctrl_popup_cgu.h"

#include "foundation/texts/default_texts.h"
#include "order/main_frame.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"

TCtrlPopupCgu::TCtrlPopupCgu(IMainFrame* main, TControl* bgPanel, std::shared_ptr<ICtrlPopupCguNotif> notif)
    : TCtrlPopupCgBase(main, bgPanel, nullptr), fNotif(std::move(notif))
{
}

void TCtrlPopupCgu::BindFields(TFieldBinder& b)
{
    TCtrlPopupCgBase::BindFields(b);
    LC_BIND(b, GroupBoxPopUpCgu);
    LC_BIND(b, VertScrollBoxPopUpCguContent);
    LC_BIND(b, LayoutPopUpCguDetails);
    LC_BIND(b, LayoutPopUpCguButtons);
    LC_BIND(b, ButtonPopUpCguAgree);
    LC_BIND(b, ButtonPopUpCguDisagree);
}

void TCtrlPopupCgu::OnOpen(IMainFrame* main)
{
    TCtrlPopupCgBase::OnOpen(main);
    ButtonPopUpCguAgree->OnClick = [this](TComponent*) { ButtonAgreeClick(); };
    ButtonPopUpCguDisagree->OnClick = [this](TComponent*) { ButtonDisagreeClick(); };
    const bool answer = fNotif != nullptr;
    ButtonPopUpCguDisagree->SetVisible(answer);
    ButtonPopUpCguAgree->SetText(answer ? DefaultTexts().txAgree.Text() : DefaultTexts().txCloseCgu.Text());
    ButtonPopUpCguDisagree->SetText(DefaultTexts().txDisagree.Text());
    // A popup opened again starts at the top of the text.
    VertScrollBoxPopUpCguContent->SetViewportPosition(TPointF(0, 0));
    // The shop's text may change while the popup is open.
    textLayoutHook(LayoutPopUpCguDetails, [this] { return fMain->GetWebSvcPhotographerCgu(); });
}

void TCtrlPopupCgu::OnClose()
{
    // These handlers capture the popup and must not remain on the buttons once it is closed.
    ButtonPopUpCguAgree->OnClick = nullptr;
    ButtonPopUpCguDisagree->OnClick = nullptr;
    textLayoutUnhook(LayoutPopUpCguDetails);
    TCtrlPopupCgBase::OnClose();
}

void TCtrlPopupCgu::OnPopupResize(TComponent* sender)
{
    TCtrlPopupCgBase::OnPopupResize(sender);
    // Grown again to the text at the next paint.
    LayoutPopUpCguDetails->SetHeight(float(VertScrollBoxPopUpCguContent->ViewportSize().height()));
    const float w = GroupBoxPopUpCgu->Width();
    // The button row keeps its size down to a box width of 205 and shrinks in proportion below it:
    // a width of 164 gives a scale of 0.8.
    const float s = w >= 205 ? 1 : w / 205;
    if (LayoutPopUpCguButtons->Scale() != TPointF(s, s))
        LayoutPopUpCguButtons->SetScale(TPointF(s, s));
}

void TCtrlPopupCgu::ButtonAgreeClick()
{
    // Kept: the answer may end what holds the popup.
    const std::shared_ptr<ICtrlPopupCguNotif> notif = fNotif;
    if (notif)
        notif->onCtrlPopupCguAgree();
    Close();
}

void TCtrlPopupCgu::ButtonDisagreeClick()
{
    const std::shared_ptr<ICtrlPopupCguNotif> notif = fNotif;
    if (notif)
        notif->onCtrlPopupCguDisagree();
    Close();
}
