/*
 * Asks for confirmation before an order is left, and fits its box to the panel in two stages. The
 * width shrinks first, from 900 down to 570, and only below that is the whole box scaled.
 */
#include "popups/kiosk/ctrl_popup_back_home.h"

#include "platform/gui/styled/controls.h"

#include <algorithm>

TCtrlPopupBackHome::TCtrlPopupBackHome(IMainFrame* main, TControl* bgPanel) : TCtrlPopupHard(main, bgPanel, nullptr)
{
    fOriginalWidth = kDesignWidth;
    fOriginalHeight = kDesignHeight;
}

void TCtrlPopupBackHome::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPopupBackHome);
    LC_BIND(b, ButtonPopupBackHomeAbandon);
    LC_BIND(b, ButtonPopupBackHomeKeep);
    LC_BIND(b, ButtonPopupBackHomeContinue);
}

void TCtrlPopupBackHome::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    // Abandon and Keep run the window's actions they are bound to.
    ButtonPopupBackHomeContinue->OnClick = [this](TComponent*) { Close(); };
}

void TCtrlPopupBackHome::OnClose()
{
    TCtrlPopupHard::OnClose();
    ButtonPopupBackHomeContinue->OnClick = nullptr;
}

void TCtrlPopupBackHome::OnPopupResize(TComponent*)
{
    if (!fbg)
        return;
    const float panel = fbg->Width();
    // With margins of 20, a panel of 800 gives a width of 780, while a panel of 500 gives the
    // minimum of 570.
    const float width = kDesignWidth + fMarginsWidth > panel ? std::max(kMinWidth, panel - fMarginsWidth) : kDesignWidth;
    if (GroupBoxPopupBackHome->Width() != width)
        GroupBoxPopupBackHome->SetWidth(width);
    // Box and margins shrink together: at the same margins a panel of 500 gives 500 / 590, about
    // 0.85.
    const float s = kMinWidth + fMarginsWidth > panel ? panel / (kMinWidth + fMarginsWidth) : 1;
    if (GroupBoxPopupBackHome->Scale().x() != s || GroupBoxPopupBackHome->Scale().y() != s) {
        GroupBoxPopupBackHome->SetScale(TPointF(s, s));
        fbg->Realign();
    }
}
