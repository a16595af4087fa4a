/*
 * Shows a popup with an "apply to all" box, a photo button and a list of backgrounds, in one
 * variant for albums and one for calendars. OnOpen builds the controls in code under a bound
 * layout, and OnClose deletes them and clears the pointers. Each variant passes itself to its list
 * as the notifier and forwards the list's calls to fNotif, while the box state is answered here. A
 * picked background goes to fNotif first and then queues a Close; the photo button queues an image
 * jump popup together with the Close. The queued calls hold a shared_ptr, so the popup outlives
 * the wait.
 */
#include "design/background/ctrl_popup_change_background.h"

#include "foundation/texts/default_texts.h"
#include "order/main_frame.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "screens/select/ctrl_popup_image_jump.h"

// Q_INIT_RESOURCE declares an external function, so it must stand outside any namespace. Resources
// linked from a static library need this call, because the linker may otherwise drop their
// registration.
static void initBackgroundPopupResources() { Q_INIT_RESOURCE(background_popups); }

void RegisterBackgroundPopups() { initBackgroundPopupResources(); }

TCtrlPopupChangeBackgroundBase::TCtrlPopupChangeBackgroundBase(IMainFrame* main,
                                                               std::shared_ptr<ICtrlPopupImageJumpNotif> jumpNotif,
                                                               TControl* bgPanel)
    : TCtrlPopupHard(main, bgPanel, nullptr), fJumpNotif(std::move(jumpNotif))
{
    fOriginalWidth = 900;
    fOriginalHeight = 300;
}

void TCtrlPopupChangeBackgroundBase::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPopUpChangeBackground);
    LC_BIND(b, LayoutPopUpChangeBackground);
    // Bound with an explicit name because the field is spelled PopUp and the form's component
    // Popup.
    b.Bind(PanelPopUpImageJump, QStringLiteral("PanelPopupImageJump"));
}

void TCtrlPopupChangeBackgroundBase::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    const TDefaultTexts& tx = DefaultTexts();
    TLayout* root = LayoutPopUpChangeBackground;
    // Each part aligned to the top lands under the previous one by its position.
    float top = 0;

    LayoutPresentationCheckBoxBackgroundAll = new TLayout(nullptr);
    LayoutPresentationCheckBoxBackgroundAll->SetName(QStringLiteral("LayoutPresentationCheckBoxBackgroundAll"));
    LayoutPresentationCheckBoxBackgroundAll->SetAlign(TAlignLayout::Top);
    LayoutPresentationCheckBoxBackgroundAll->SetHeight(35);
    LayoutPresentationCheckBoxBackgroundAll->SetMargins({10, 0, 10, 10});
    // The counter gives 0 to this row and 1 to the photo button, which puts the row above the
    // button. Only the order of these values matters, not their size.
    LayoutPresentationCheckBoxBackgroundAll->SetPosition({0, top++});
    LayoutPresentationCheckBoxBackgroundAll->SetParent(root);
    CheckBoxBackgroundAll = new TCheckBox(nullptr);
    CheckBoxBackgroundAll->SetName(QStringLiteral("CheckBoxBackgroundAll"));
    CheckBoxBackgroundAll->SetAlign(TAlignLayout::Client);
    CheckBoxBackgroundAll->SetWidth(25);
    CheckBoxBackgroundAll->SetText(tx.txApplyToAllPages.Text());
    CheckBoxBackgroundAll->SetParent(LayoutPresentationCheckBoxBackgroundAll);

    ButtonPhotoBackground = new TButton(nullptr);
    ButtonPhotoBackground->SetName(QStringLiteral("ButtonPhotoBackground"));
    ButtonPhotoBackground->SetAlign(TAlignLayout::Top);
    ButtonPhotoBackground->SetHeight(35);
    ButtonPhotoBackground->SetMargins({10, 0, 10, 10});
    ButtonPhotoBackground->SetPosition({0, top++});
    ButtonPhotoBackground->SetStyleLookup(QStringLiteral("btnfloatinglow"));
    ButtonPhotoBackground->SetText(tx.txChoosePhotoBackground.Text());
    // The handler captures a bare this, so OnClose clears it before the button is deleted.
    ButtonPhotoBackground->OnClick = [this](TComponent*) { ButtonPhotoBackgroundClick(); };
    ButtonPhotoBackground->SetParent(root);

    VertScrollBoxPresentationLayoutListBackground = new TVertScrollBox(nullptr);
    VertScrollBoxPresentationLayoutListBackground->SetName(
        QStringLiteral("VertScrollBoxPresentationLayoutListBackground"));
    VertScrollBoxPresentationLayoutListBackground->SetAlign(TAlignLayout::Client);
    VertScrollBoxPresentationLayoutListBackground->SetParent(root);
    // listCreate is virtual and calls shared_from_this, so it needs a finished object already held
    // by a shared_ptr. That is why the list is made on opening and not in the constructor.
    fList = listCreate(VertScrollBoxPresentationLayoutListBackground);
    fList->SetAlign(TAlignLayout::Top);
    fList->SetPosition({0, -1});
    fList->SetDragMode(TDragMode::Manual);
    fList->SetAutoCapture(true);
    fList->SetParent(VertScrollBoxPresentationLayoutListBackground);
    root->Realign();
}

void TCtrlPopupChangeBackgroundBase::OnClose()
{
    TCtrlPopupHard::OnClose();
    if (ButtonPhotoBackground)
        ButtonPhotoBackground->OnClick = nullptr;
    delete ButtonPhotoBackground;
    ButtonPhotoBackground = nullptr;
    delete LayoutPresentationCheckBoxBackgroundAll;
    LayoutPresentationCheckBoxBackgroundAll = nullptr;
    // The check box was a child of the row just deleted, so only its pointer is left to clear.
    CheckBoxBackgroundAll = nullptr;
    // The list holds the popup as its owner: freeing it lets the popup go.
    delete VertScrollBoxPresentationLayoutListBackground;
    VertScrollBoxPresentationLayoutListBackground = nullptr;
    fList = nullptr;
}

// Answers false as well when the box does not exist, as after OnClose, so a late question from the
// list means this page only.
bool TCtrlPopupChangeBackgroundBase::applyToAllPagesBox() const
{
    return CheckBoxBackgroundAll && CheckBoxBackgroundAll->IsChecked();
}

// Called from within the list's own selection callback: closing directly would delete the list
// while its code is still running. The captured self keeps the popup alive until the queue gets to
// it.
void TCtrlPopupChangeBackgroundBase::closeQueued()
{
    auto self = std::static_pointer_cast<TCtrlPopupChangeBackgroundBase>(shared_from_this());
    fMain->GuiQueueAddCall([self] { self->Close(); }, true, {});
}

// Close deletes the button whose OnClick is running, so opening the next popup and closing this
// one both wait in the queue.
void TCtrlPopupChangeBackgroundBase::ButtonPhotoBackgroundClick()
{
    auto self = std::static_pointer_cast<TCtrlPopupChangeBackgroundBase>(shared_from_this());
    // The box as the customer left it when pressing, whatever happens before the task runs.
    const TCtrlPopupImageJumpOp op =
        applyToAllPagesBox() ? cpijo_changeBackgroundAllPages : cpijo_changeBackgroundThisPage;
    fMain->GuiQueueAddCall(
        [self, op] {
            // The new popup gets fJumpNotif itself, so a picked photo is reported there and does
            // not pass through this popup.
            self->fMain->popupAdd(
                TCtrlCommonBase::Create<TCtrlPopupImageJump>(op, self->fJumpNotif, self->PanelPopUpImageJump));
            self->Close();
        },
        true, {});
}

// ------------------------------------------------------------------ photo book

TCtrlPopupChangeBackgroundAlbum::TCtrlPopupChangeBackgroundAlbum(IMainFrame* main,
                                                                 std::shared_ptr<IKZTguiAlbumBackgroundNotif> notif,
                                                                 std::shared_ptr<ICtrlPopupImageJumpNotif> jumpNotif,
                                                                 TControl* bgPanel)
    : TCtrlPopupChangeBackgroundBase(main, std::move(jumpNotif), bgPanel), fNotif(std::move(notif))
{
}

TKVguiListViewBase* TCtrlPopupChangeBackgroundAlbum::listCreate(TVertScrollBox* box)
{
    // The scroll box is the list's owner, so deleting the box in OnClose deletes the list too.
    auto* list = new TKZTguiAlbumBackground(box);
    list->SetName(QStringLiteral("ListBackgroundAlbum"));
    // A dynamic cast, because it goes sideways from the popup's base class to the notifier
    // interface.
    list->SetNotif(std::dynamic_pointer_cast<IKZTguiAlbumBackgroundNotif>(shared_from_this()));
    return list;
}

IMainFrame* TCtrlPopupChangeBackgroundAlbum::getMain() { return fNotif->getMain(); }

TThreadTaskQueueBase* TCtrlPopupChangeBackgroundAlbum::getBitmapTaskQueue() { return fNotif->getBitmapTaskQueue(); }

TBgAlbumData* TCtrlPopupChangeBackgroundAlbum::backgroundByIndex(int index)
{
    return fNotif->backgroundByIndex(index);
}

std::vector<TBgAlbumData*> TCtrlPopupChangeBackgroundAlbum::backgroundList() { return fNotif->backgroundList(); }

// The notifier is told while the popup is still open, so if it asks applyToAllPages during the
// call, the answer comes from a live check box.
void TCtrlPopupChangeBackgroundAlbum::onBgAlbumSelectedChanged(TKVguiListViewBase* sender, TBgAlbumData* background)
{
    fNotif->onBgAlbumSelectedChanged(sender, background);
    closeQueued();
}

bool TCtrlPopupChangeBackgroundAlbum::applyToAllPages(TKVguiListViewBase*) { return applyToAllPagesBox(); }

// ------------------------------------------------------------------ calendar

TCtrlPopupChangeBackground::TCtrlPopupChangeBackground(IMainFrame* main,
                                                       std::shared_ptr<IKZTguiCalendarBackgroundNotif> notif,
                                                       std::shared_ptr<ICtrlPopupImageJumpNotif> jumpNotif,
                                                       TControl* bgPanel)
    : TCtrlPopupChangeBackgroundBase(main, std::move(jumpNotif), bgPanel), fNotif(std::move(notif))
{
}

TCtrlPopupChangeBackground::~TCtrlPopupChangeBackground() = default;

TKVguiListViewBase* TCtrlPopupChangeBackground::listCreate(TVertScrollBox* box)
{
    auto* list = new TKZTguiCalendarBackground(box);
    list->SetName(QStringLiteral("ListBackgroundCalendar"));
    list->SetNotif(std::dynamic_pointer_cast<IKZTguiCalendarBackgroundNotif>(shared_from_this()));
    return list;
}

void TCtrlPopupChangeBackground::OnPopupResize(TComponent* sender)
{
    TCtrlPopupChangeBackgroundBase::OnPopupResize(sender);
    // A resize can arrive while the button is not there, since it exists only between OnOpen and
    // OnClose.
    if (!ButtonPhotoBackground || !LayoutPopUpChangeBackground)
        return;
    // A top-aligned button takes the row's width less its margins: the right
    // margin is what keeps it 300 wide at the left.
    TBounds m = ButtonPhotoBackground->Margins();
    // With a layout 880 wide and a left margin of 10, the right margin becomes 880 - 310 = 570 and
    // the button keeps 300. With a layout 250 wide the result would be -60; it is held at 0, and
    // the button shrinks to the 240 that remain.
    m.Right = std::max(0.0f, LayoutPopUpChangeBackground->Width() - (kPhotoButtonWidth + m.Left));
    ButtonPhotoBackground->SetMargins(m);
    ButtonPhotoBackground->SetWidth(kPhotoButtonWidth);
    LayoutPopUpChangeBackground->Realign();
}

IMainFrame* TCtrlPopupChangeBackground::getMain() { return fNotif->getMain(); }

TThreadTaskQueueBase* TCtrlPopupChangeBackground::getBitmapTaskQueue() { return fNotif->getBitmapTaskQueue(); }

TTemplateVandrelData* TCtrlPopupChangeBackground::backgroundByIndex(int index)
{
    return fNotif->backgroundByIndex(index);
}

std::vector<TTemplateVandrelData*> TCtrlPopupChangeBackground::backgroundList() { return fNotif->backgroundList(); }

void TCtrlPopupChangeBackground::onBgCalendarSelectedChanged(TKVguiListViewBase* sender,
                                                             TTemplateVandrelData* background)
{
    // As in the album variant, the notifier handles the choice before the Close is queued.
    fNotif->onBgCalendarSelectedChanged(sender, background);
    closeQueued();
}

bool TCtrlPopupChangeBackground::applyToAllPages(TKVguiListViewBase*) { return applyToAllPagesBox(); }
