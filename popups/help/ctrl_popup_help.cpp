/*
 * Shows a box of action buttons and a line of text that follows the pointer. Opening moves the
 * window's status controls into the box, sets the pointer handlers from SpeedButtonTips and
 * registers the popup as an observer of product visibility. Closing takes the registration and the
 * handlers back. While open, each such event lays the flow of buttons out again.
 */
#include "popups/help/ctrl_popup_help.h"

#include "foundation/texts/default_texts.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"

TCtrlPopupHelp::TCtrlPopupHelp(IMainFrame* main, TControl* bgPanel) : TCtrlPopupHard(main, bgPanel, nullptr) {}

void TCtrlPopupHelp::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPopUpHelp);
    LC_BIND(b, ButtonPopUpHelpClose);
    LC_BIND(b, LayoutPopUpHelpButton);
    LC_BIND(b, LayoutPopUpHelpStatus);
    LC_BIND(b, FlowLayoutPopUpHelpContent);
    LC_BIND(b, LabelPopUpHelpTooltip);
    LC_BIND(b, SpeedButtonPopUpHelpMyAccount);
    LC_BIND(b, SpeedButtonPopUpHelpPrivacyPolicy);
    LC_BIND(b, SpeedButtonPopUpHelpPriceFile);
    LC_BIND(b, SpeedButtonPopUpHelpZoomIn);
    LC_BIND(b, SpeedButtonPopUpHelpZoomOut);
    LC_BIND(b, SpeedButtonPopUpHelpFullscreen);
    LC_BIND(b, SpeedButtonPopUpHelpUpdate);
    LC_BIND(b, SpeedButtonPopUpHelpExit);
}

// Built anew at each call, with the texts as they are at that moment. OnClose uses the same list
// just to reach the buttons.
std::vector<TCtrlPopupHelp::TSpeedButtonTip> TCtrlPopupHelp::SpeedButtonTips() const
{
    const TDefaultTexts& t = DefaultTexts();
    return {
        {SpeedButtonPopUpHelpMyAccount, t.txMyAccount.Text()},
        {SpeedButtonPopUpHelpPrivacyPolicy, t.txPrivacyPolicyHelp.Text()},
        {SpeedButtonPopUpHelpPriceFile, t.txPricesFile.Text()},
        {SpeedButtonPopUpHelpZoomIn, t.txZoomIn.Text()},
        {SpeedButtonPopUpHelpZoomOut, t.txZoomOut.Text()},
        {SpeedButtonPopUpHelpFullscreen, t.txFullscreen.Text()},
        {SpeedButtonPopUpHelpUpdate, t.txUpdateApp.Text()},
        {SpeedButtonPopUpHelpExit, t.txExitApp.Text()},
    };
}

void TCtrlPopupHelp::OnOpen(IMainFrame* main)
{
    // The window's connection line and zoom label sit on the panel itself;
    // they go into the box, which must be the panel's first control.
    if (fbg)
        for (TControl* c : fbg->Controls()) {
            // The controls are recognised by name prefix, so a new status control on the panel
            // must be named this way to be moved.
            const bool windowPart = c->Name().startsWith(QLatin1String("GlyphPopUpHelp")) ||
                                    c->Name().startsWith(QLatin1String("LabelPopUpHelp"));
            if (c == GroupBoxPopUpHelp || !windowPart)
                continue;
            c->SetParent(LayoutPopUpHelpStatus);
            // Zoom goes to the right and the connection glyph to the left; whatever else was moved
            // fills the space between.
            c->SetAlign(c->Name() == QLatin1String("LabelPopUpHelpZoom")           ? TAlignLayout::Right
                        : c->Name() == QLatin1String("GlyphPopUpHelpConnectionInfo") ? TAlignLayout::Left
                                                                                      : TAlignLayout::Client);
        }
    TCtrlPopupHard::OnOpen(main);
    ButtonPopUpHelpClose->OnClick = [this](TComponent*) { Close(); };
    for (const auto& tip : SpeedButtonTips()) {
        // The text is captured by value because the list of tips is gone once the loop ends.
        tip.button->OnMouseEnter = [this, text = tip.tooltip](TComponent*) { LabelPopUpHelpTooltip->SetText(text); };
        tip.button->OnMouseLeave = [this](TComponent*) { LabelPopUpHelpTooltip->SetText(QString()); };
    }
    // Clears a text left from the last time, when the popup may have closed with the pointer still
    // on a button.
    LabelPopUpHelpTooltip->SetText(QString());
    fbg->Realign();
    FlowLayoutPopUpHelpContent->Realign();
    // shared_from_this needs the popup to be held by a shared_ptr already, so it cannot be opened
    // as a plain object.
    fMain->EventObserverRegister(std::dynamic_pointer_cast<IMainObserver>(shared_from_this()), moe_productVisibility);
}

void TCtrlPopupHelp::OnClose()
{
    // Kept in a local so that unregistering does not depend on what the base close leaves in
    // fMain.
    IMainFrame* main = fMain;
    TCtrlPopupHard::OnClose();
    main->EventObserverUnregister(std::dynamic_pointer_cast<IMainObserver>(shared_from_this()), moe_productVisibility);
    ButtonPopUpHelpClose->OnClick = nullptr;
    for (const auto& tip : SpeedButtonTips()) {
        tip.button->OnMouseEnter = nullptr;
        tip.button->OnMouseLeave = nullptr;
    }
}

void TCtrlPopupHelp::OnPopupResize(TComponent* sender)
{
    TCtrlPopupHard::OnPopupResize(sender);
    const float w = GroupBoxPopUpHelp->Width();
    // Full size from a width of 205 up, in proportion below: 164 gives 0.8.
    const float s = w >= 205 ? 1 : w / 205;
    if (LayoutPopUpHelpButton->Scale() != TPointF(s, s))
        LayoutPopUpHelpButton->SetScale(TPointF(s, s));
}

void TCtrlPopupHelp::EventObserved(TMainObservedEvent evtype, void*)
{
    // Events while closed can be ignored, since OnOpen lays the flow out anyway.
    if (evtype == moe_productVisibility && fOpened)
        FlowLayoutPopUpHelpContent->Realign();
}
