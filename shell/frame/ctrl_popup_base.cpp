/*
 * Popups for the main frame's stack, in a plain form and in one tied to a background panel. OnOpen
 * and OnClose keep fOpened in step with the stack; Close merely asks the frame to take the popup
 * off, and the state changes when OnClose comes back. The panel form takes over the panel's click
 * at construction, shows the panel and sizes its group box on opening, refits the box on resize
 * and hides the panel on closing.
 */
#include "shell/frame/ctrl_popup_base.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "order/base/screen_enums.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"

// ------------------------------------------------------------------ TCtrlPopupBase

TCtrlPopupBase::TCtrlPopupBase(IMainFrame* main, TControl* parent) : TCtrlCommonBase(main, parent), fParentCtrl(parent) {}

void TCtrlPopupBase::OnOpen(IMainFrame* main)
{
    TCtrlCommonBase::OnOpen(main);
    fOpened = true;
}

void TCtrlPopupBase::OnClose()
{
    fOpened = false;
    TCtrlCommonBase::OnClose();
}

std::shared_ptr<IMainPopupController> TCtrlPopupBase::selfPopup()
{
    // shared_from_this yields the screen base, a sibling of the popup interface, so it takes a
    // dynamic cast to cross over.
    return std::dynamic_pointer_cast<IMainPopupController>(shared_from_this());
}

void TCtrlPopupBase::Close()
{
    // The stack raises for a popup it does not hold, so one that is closed or was never opened
    // stops here.
    if (!fOpened || !fMain)
        return;
    fMain->popupClose(selfPopup());
}

void TCtrlPopupBase::PanelClick(TComponent*)
{
    Close();
}

void TCtrlPopupBase::OnPopupClosed()
{
    if (TForm* form = fParentCtrl ? fParentCtrl->Root() : nullptr)
        form->SetFocused(nullptr);
}

// ------------------------------------------------------------------ TCtrlPopupHard

TCtrlPopupHard::TCtrlPopupHard(IMainFrame* main, TControl* bgPanel, TControl* focusControl)
    : TCtrlPopupBase(main, bgPanel)
{
    if (!main || !bgPanel)
        throw EArgumentException(QStringLiteral("TCtrlPopupHard.Create: main frame and bg panel are required"));
    fpopupRequiredLevel = main->calcPopupLevel(bgPanel);
    if (fpopupRequiredLevel < 0)
        throw Exception(QStringLiteral("TCtrlPopupHard.Create: bg panel must be a direct child of TMainNavi"));
    fbg = bgPanel;
    fbgWatch.set(bgPanel);
    fnewFocus = focusControl;
    // The handler holds a bare pointer, as shared_from_this does not work yet in a constructor. It
    // replaces the click handler the panel had before.
    fbg->OnClick = TPanelClick{this};
}

void TCtrlPopupHard::TPanelClick::operator()(TComponent* sender) const
{
    // The click may take the last reference to the popup.
    const std::shared_ptr<TCtrlScreenBase> keep = owner->shared_from_this();
    owner->PanelClick(sender);
}

TCtrlPopupHard::~TCtrlPopupHard()
{
    // The watch is read instead of fbg, because it gives null once the panel has been freed.
    auto* bg = static_cast<TControl*>(fbgWatch.get());
    // A popup made since on the same panel keeps its own click.
    const auto* click = bg ? bg->OnClick.target<TPanelClick>() : nullptr;
    if (click && click->owner == this)
        bg->OnClick = nullptr;
}

TGroupBox* TCtrlPopupHard::popupGroupBox() const
{
    if (!fbg)
        return nullptr;
    // The style is loaded first so that its object can be recognised and skipped. The first child
    // after it decides: style, box gives the box, while style, label, box gives null.
    auto* styled = dynamic_cast<TStyledControl*>(fbg);
    if (styled && styled->StyleLookupNeeded())
        styled->ApplyStyleLookup();
    TControl* style = styled ? styled->ResourceLink() : nullptr;
    for (TControl* c : fbg->Controls()) {
        if (c == style)
            continue;
        return dynamic_cast<TGroupBox*>(c);
    }
    return nullptr;
}

TLayout* TCtrlPopupHard::popupMarginLayout() const
{
    TGroupBox* box = popupGroupBox();
    if (!box)
        return nullptr;
    for (TControl* c : box->Controls()) {
        auto* layout = dynamic_cast<TLayout*>(c);
        // OnOpen sets this margin to 40 or 120, both above 0, so the layout is found again at the
        // next opening.
        if (layout && !layout->Name().isEmpty() && layout->Margins().Top > 0)
            return layout;
    }
    return nullptr;
}

void TCtrlPopupHard::OnOpen(IMainFrame* main)
{
    TCtrlPopupBase::OnOpen(main);
    fbg->SetVisible(true);
    if (TForm* form = fbg->Root())
        form->SetFocused(fnewFocus);
    TGroupBox* box = popupGroupBox();
    if (!box)
        return;
    if (fOriginalWidth > 0)
        box->SetSize(fOriginalWidth, fOriginalHeight);
    TLayout* marginLayout = popupMarginLayout();
    const QString style = box->StyleLookup().toLower();
    // Both style names are accepted, so a box can change between the two designs at a later
    // opening. A box with another style keeps its margins.
    if (!marginLayout || (style != QLatin1String("groupboxsimplestyle") && style != QLatin1String("groupboxsimplemobilestyle")))
        return;
    const bool mobile = fMain->KZTdesign() == kztd_mobile;
    TBounds boxMargins = box->Margins();
    boxMargins.Top = mobile ? 50 : 120;
    box->SetMargins(boxMargins);
    box->SetStyleLookup(mobile ? QStringLiteral("groupboxsimplemobilestyle") : QStringLiteral("groupboxsimplestyle"));
    TBounds layoutMargins = marginLayout->Margins();
    layoutMargins.Top = mobile ? 40 : 120;
    marginLayout->SetMargins(layoutMargins);
}

void TCtrlPopupHard::OnClose()
{
    TCtrlPopupBase::OnClose();
    fbg->SetVisible(false);
}

void TCtrlPopupHard::OnPopupResize(TComponent*)
{
    TGroupBox* box = popupGroupBox();
    if (!box)
        return;
    if (fOriginalWidth == 0) {
        fOriginalWidth = box->Width();
        fOriginalHeight = box->Height();
    }
    const float w = fbg->Width() - fMarginsWidth;
    const float h = fbg->Height() - fMarginsHeight;
    // With the default margins a 693 by 600 panel leaves 653 by 520. As 653 is below the preferred
    // 654, the box takes all of the 653 by 520, height included. A negative preferred width always
    // ends here.
    if (fOriginalWidth < 0 || box->Width() > w || fOriginalWidth > w || box->Height() > h || fOriginalHeight > h) {
        box->SetSize(w, h);
        return;
    }
    // Growing back needs spare room in both directions; an exact fit leaves the box as it is.
    if (fOriginalWidth != 0 && w > fOriginalWidth && h > fOriginalHeight)
        box->SetSize(fOriginalWidth, fOriginalHeight);
}
