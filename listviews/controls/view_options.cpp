/*
 * Implements an options button that opens a drop-down with up to three entries. The button keeps
 * no view state of its own: entries read it through the IViewOptionsNotif object when they are
 * updated and send their action back to it when clicked, then close the drop-down. DropDown
 * refreshes the entries first and sizes the popup to the visible ones before opening it. The popup
 * can be freed by the form before the button, so its pointer is checked before use and cleared by
 * Notification.
 */
#include "listviews/controls/view_options.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/styled/list_box.h"

namespace {

constexpr float kEntryHeight = 70;
constexpr float kEntryGap = 2;
constexpr float kPopupSpacing = 5;
const QString kEntryStyle = QStringLiteral("btnfloatingbigbottombarimagelow");

} // namespace

// --- TViewOptionsItemButton

const TClassInfo& TViewOptionsItemButton::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TViewOptionsItemButton>("TViewOptionsItemButton", &TFloatingButtonImage::StaticClassInfo())
            .Build();
    return info;
}

// Starts hidden and without text; Update fills it in before the drop-down opens. Position and
// width come from resizePopup. optBtn is kept as a raw pointer and must outlive the entry.
TViewOptionsItemButton::TViewOptionsItemButton(TViewOptionsButton* optBtn, TViewOptionsItem opt)
    : TFloatingButtonImage(nullptr, nullptr, kEntryStyle), fOptBtn(optBtn), fOpt(opt)
{
    // Entry texts come translated from the table and are set again on a language change.
    SetAutoTranslate(false);
    SetVisible(false);
    SetHeight(kEntryHeight);
}

// Update also decides the visibility again, so a language change asks the notifier for its current
// state as well.
void TViewOptionsItemButton::Retranslate()
{
    TFloatingButtonImage::Retranslate();
    Update();
}

void TViewOptionsItemButton::Update()
{
    switch (fOpt) {
    case TViewOptionsItem::voi_changeView:
        SetText(DefaultTexts().txChangeView.Text());
        SetVisible(true);
        break;
    case TViewOptionsItem::voi_showFileNames:
        // The text names what a click will do, not the current state: while names are shown it
        // offers to hide them. Without a notifier ShowFileNames is false and the entry offers to
        // show them.
        SetText(fOptBtn->ShowFileNames() ? DefaultTexts().txHideFilenames.Text() : DefaultTexts().txShowFilenames.Text());
        SetVisible(true);
        break;
    case TViewOptionsItem::voi_gotoDate:
        SetText(DefaultTexts().txGoToDate.Text());
        SetVisible(fOptBtn->Notif() && fOptBtn->Notif()->canGotoDate());
        break;
    }
}

void TViewOptionsItemButton::DoClick()
{
    TFloatingButtonImage::DoClick();
    // The entry acts whether or not it moved: the drop-down does not scroll.
    IViewOptionsNotif* notif = fOptBtn->Notif();
    if (notif) {
        switch (fOpt) {
        case TViewOptionsItem::voi_changeView:
            notif->changeView(this);
            break;
        case TViewOptionsItem::voi_showFileNames:
            fOptBtn->SetShowFileNames(!fOptBtn->ShowFileNames());
            break;
        case TViewOptionsItem::voi_gotoDate:
            notif->gotoDate(this);
            break;
        }
    }
    fOptBtn->ClosePopup();
}

// --- TViewOptionsButton

const TClassInfo& TViewOptionsButton::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TViewOptionsButton>("TViewOptionsButton", &TFloatingButtonImage::StaticClassInfo())
            .Build();
    return info;
}

void TViewOptionsButton::Retranslate()
{
    TFloatingButtonImage::Retranslate();
    SetText(DefaultTexts().txOptions.Text());
}

TViewOptionsButton::TViewOptionsButton(std::shared_ptr<IViewOptionsNotif> notif, TRSFmxSVGDocument* defaultImage,
                                       const QString& dfltStyle)
    : TFloatingButtonImage(nullptr, defaultImage, dfltStyle), fNotif(std::move(notif))
{
    SetCanFocus(true);
    fPopup = new TPopup(nullptr);
    fPopup->SetStored(false);
    fPopup->SetStyleLookup(QStringLiteral("combopopupstyle"));
    fPopup->SetPlacement(TPlacement::Top);
    fPopup->SetPlacementTarget(this);
    fPopup->SetSize(200, 290);
    fPopup->SetPadding({.Left = kPopupSpacing, .Top = kPopupSpacing, .Right = kPopupSpacing, .Bottom = kPopupSpacing});
    fPopup->SetParent(this);
    // Open, the drop-down is a child of the form, which may free it first.
    fPopup->FreeNotification(this);
    // Connected only after SetSize above, so the initial sizing does not call resizePopup while
    // there are no entries yet.
    fPopup->OnResize = [this](TComponent*) { resizePopup(); };
    for (TViewOptionsItem opt :
         {TViewOptionsItem::voi_changeView, TViewOptionsItem::voi_showFileNames, TViewOptionsItem::voi_gotoDate}) {
        auto* b = new TViewOptionsItemButton(this, opt);
        b->SetParent(fPopup);
        fBtnList.push_back(b);
    }
    SetAutoTranslate(false);
    SetText(DefaultTexts().txOptions.Text());
    SetMargins({.Left = 20, .Top = 10, .Right = 10, .Bottom = 10});
}

TViewOptionsButton::~TViewOptionsButton()
{
    if (!fPopup)
        return;
    // The callbacks into this object go first, so closing and deleting the popup cannot reach a
    // half-destroyed button. The entries are deleted before the popup, which would otherwise free
    // them as its children and leave fBtnList with dangling pointers. With fPopup already null,
    // the entries are gone too and nothing is left to free.
    fPopup->RemoveFreeNotification(this);
    fPopup->OnResize = nullptr;
    fPopup->ClosePopup();
    for (TViewOptionsItemButton* b : fBtnList)
        delete b;
    fBtnList.clear();
    delete fPopup;
}

void TViewOptionsButton::Notification(TComponent* component, TOperation operation)
{
    TFloatingButtonImage::Notification(component, operation);
    if (operation != TOperation::Remove || component != fPopup)
        return;
    // The entries went with it.
    fBtnList.clear();
    fPopup = nullptr;
}

// The value goes straight to the notifier, and without one the call has no effect. The entry's
// text follows at its next Update.
void TViewOptionsButton::SetShowFileNames(bool v)
{
    if (fNotif)
        fNotif->setShowFileNames(v);
}

bool TViewOptionsButton::IsDroppedDown() const
{
    return fPopup && fPopup->IsOpen();
}

void TViewOptionsButton::ClosePopup()
{
    if (fPopup)
        fPopup->ClosePopup();
}

// Works as a toggle: a second call closes the open popup. Updating must precede resizePopup,
// because the height depends on which entries are visible.
void TViewOptionsButton::DropDown()
{
    if (!fPopup)
        return;
    if (fPopup->IsOpen()) {
        fPopup->ClosePopup();
        return;
    }
    for (TViewOptionsItemButton* b : fBtnList)
        b->Update();
    fPopup->SetPlacement(TPlacement::Top);
    fPopup->ApplyStyleLookup();
    resizePopup();
    fPopup->Popup();
}

void TViewOptionsButton::DoClick()
{
    TFloatingButtonImage::DoClick();
    DropDown();
}

// Stacks the visible entries and fits the height to them. With padding 5 and three entries the
// tops are 5, 77 and 149, the last bottom is 219 and the height 224; with go to date hidden it is
// 147 + 5 = 152. At a popup width of 200 the entries are 190 wide.
void TViewOptionsButton::resizePopup()
{
    if (!fPopup)
        return;
    const TBounds& pad = fPopup->Padding();
    const float left = pad.Left;
    const float width = fPopup->Width() - pad.Left - pad.Right;
    float top = pad.Top;
    // Kept apart from top so that the gap after the last entry is not counted; with no visible
    // entry only the padding remains, 5 + 5 = 10.
    float bottom = top;
    for (TViewOptionsItemButton* b : fBtnList) {
        if (!b->Visible())
            continue;
        b->SetBounds(left, top, width, kEntryHeight);
        bottom = top + kEntryHeight;
        top = bottom + kEntryGap;
    }
    const float wanted = bottom + pad.Bottom;
    if (wanted != fPopup->Height()) {
        LogDebugFmt(QStringLiteral("TViewOptionsButton.ResizePopup: FPopup: old height=%.1f, new height=%.1f"),
                    {double(fPopup->Height()), double(wanted)});
        // Runs this again through OnResize, then finds the height right.
        fPopup->SetHeight(wanted);
    }
}
