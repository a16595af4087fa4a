/*
 * Shows the pictures in a popup and returns the clicked one to the opener with the operation it
 * asked for. OnOpen either feeds the list once, in the home design, or registers it with the media
 * source, and OnClose must undo that registration while the list still exists. A click goes from
 * the list to OnImageClick, which notifies the opener and queues the close.
 */
#include "screens/select/ctrl_popup_image_jump.h"

#include "labservice/contract/records.h"
#include "order/base/screen_enums.h"
#include "foundation/texts/exceptions.h"
#include "order/main_frame.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "screens/select/ctrl_popup_image_sort.h"
#include "sources/media/workflow_data_source.h"

namespace {

// Lets the constructor check the opener before the base class needs its main frame; a null opener
// raises here and no popup comes into being.
IMainFrame* mainOf(const std::shared_ptr<ICtrlPopupImageJumpNotif>& notif)
{
    if (!notif)
        throw EArgumentException(QStringLiteral("TCtrlPopupImageJump.Create: no opener"));
    return notif->getMain();
}

} // namespace

TKVguiVarSizeListViewImgJump::TKVguiVarSizeListViewImgJump(TCtrlPopupImageJump* popup)
    : TKVguiVarSizeListViewImgDesignSel(nullptr, popup->MainFrame()), fctrl(popup)
{
    SetVarDragMode(vdm_dragOff);
    fMobile = popup->MainFrame()->KZTdesign() == kztd_mobile;
    if (fMobile)
        SetSpacesDefault(TSizeF(2, 2));
}

TVarItemRef TKVguiVarSizeListViewImgJump::createItemElement(const TVarFolderRef& parent, const QString& id)
{
    if (fMobile)
        return std::make_shared<TKVguiVarSizeImgJump>(parent, id);
    return TKVguiVarSizeListViewImgDesignSel::createItemElement(parent, id);
}

void TKVguiVarSizeListViewImgJump::onItemClick(const TVarItemRef& element)
{
    // The base handles each click first. Only pictures go on to the popup: for a folder the cast
    // gives null and nothing more happens.
    TKVguiVarSizeListViewImgDesignSel::onItemClick(element);
    auto picture = std::dynamic_pointer_cast<TKVguiVarSizeImgBase>(element);
    if (picture && fctrl)
        fctrl->OnImageClick(picture.get());
}

// The base is initialised before the members, so mainOf still sees the opener; the move into
// fNotif comes after it.
TCtrlPopupImageJump::TCtrlPopupImageJump(TCtrlPopupImageJumpOp op, std::shared_ptr<ICtrlPopupImageJumpNotif> notif,
                                         TControl* bgPanel)
    : TCtrlPopupHard(mainOf(notif), bgPanel, nullptr), fNotif(std::move(notif)), fOp(op)
{
}

TCtrlPopupImageJump::~TCtrlPopupImageJump()
{
    delete fVertScrollBoxContainer;
}

void TCtrlPopupImageJump::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPopupImageJump);
    LC_BIND(b, ContainerPopupImageJump);
}

void TCtrlPopupImageJump::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    GroupBoxPopupImageJump->SetText(fNotif->PopupTitle(this, fOp));
    fVertScrollBoxContainer = new TVertScrollBox(ContainerPopupImageJump->Owner());
    fVertScrollBoxContainer->SetAlign(TAlignLayout::Client);
    fVertScrollBoxContainer->SetParent(ContainerPopupImageJump);
    fCtrlLst = new TKVguiVarSizeListViewImgJump(this);
    fCtrlLst->SetAlign(TAlignLayout::Top);
    fCtrlLst->SetParent(fVertScrollBoxContainer);
    const auto source = WorkflowData<TWorkflowDataSource>();
    if (fMain->KZTdesign() == kztd_home) {
        fCtrlLst->feedProductImages(source->ImageGroupBy());
    } else {
        // A registered list is fed by the source from now on, so the flag records that OnClose has
        // to unregister it.
        source->registerControlToFeed(fCtrlLst->FeedTarget());
        fFeedRegistered = true;
    }
}

void TCtrlPopupImageJump::OnImageClick(IDragOrderImage* picture)
{
    if (fNotif)
        fNotif->OnImageClick(this, fOp, picture);
    PopupCloseQueued(fMain, this);
}

void TCtrlPopupImageJump::OnClose()
{
    // The order matters: FeedTarget needs a live list, and the list must forget the popup before
    // the scroll box that holds it is deleted.
    if (fCtrlLst) {
        if (fFeedRegistered)
            WorkflowData<TWorkflowDataSource>()->unregisterControlToFeed(fCtrlLst->FeedTarget());
        fFeedRegistered = false;
        fCtrlLst->PopupForget();
    }
    fCtrlLst = nullptr;
    delete fVertScrollBoxContainer;
    fVertScrollBoxContainer = nullptr;
    TCtrlPopupHard::OnClose();
}
