/*
 * Lists the days found in the opener's picture list and hands a clicked day back to the opener.
 * OnOpen builds the scroll box and the list, and datesFill copies each dated folder with its
 * count. A click runs from the list's onItemClick to OnDateClick, which tells the opener and then
 * queues the close. OnClose cuts the list's pointer to the popup before the controls are deleted.
 */
#include "screens/select/ctrl_popup_image_go_to_date.h"

#include "labservice/contract/records.h"
#include "order/base/screen_enums.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "order/main_frame.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "screens/select/ctrl_popup_image_sort.h"

// ---------------------------------------------------------------- day folder

void TKVguiVarSizeImgFolderGoToDate::SetData(void* obj)
{
    // A bare pointer says nothing of its kind: only SetDay gives a day.
    if (!fDaySetting)
        throw Exception(QStringLiteral("TKVguiVarSizeImgFolderGoToDate.SetData: unexpected data type"));
    TKVguiVarSizeImgFolderDesignSel::SetData(obj);
}

// The base gets the address of the copy, not of the caller's date, so the pointer stays good as
// long as this folder keeps fDay. The call names the base directly and so goes past the check in
// SetData; the flag lets through a virtual SetData call made meanwhile.
void TKVguiVarSizeImgFolderGoToDate::SetDay(const TKVguiVarSizeImgFolderDate& date)
{
    auto day = std::make_unique<TKVguiVarSizeImgFolderDate>(date);
    fDaySetting = true;
    try {
        TKVguiVarSizeImgFolderDesignSel::SetData(day.get());
    } catch (...) {
        // Without this reset a failed call would leave SetData open to bare pointers. fDay and
        // fTitle still hold the former day.
        fDaySetting = false;
        throw;
    }
    fDaySetting = false;
    // Moving the unique_ptr does not move the day itself, and the former day is freed only now,
    // after the base has been given the new one.
    fDay = std::move(day);
    fTitle = fDay->DateToStrLabel();
}

QString TKVguiVarSizeImgFolderGoToDate::GetTitle() const
{
    // Put together on each call, so a later SetImgCnt shows in the title without another SetDay.
    return DefaultTexts().txDateFolderImages.Text({fTitle, fImgCnt});
}

void TKVguiVarSizeImgFolderGoToDate::SetTitle(const QString&)
{
    throw Exception(QStringLiteral("TKVguiVarSizeImgFolderGoToDate.SetTitle: unexpected call"));
}

// ---------------------------------------------------------------- list

TKVguiVarSizeListViewImgDates::TKVguiVarSizeListViewImgDates(TCtrlPopupImageGoToDate* popup)
    : TKVguiVarSizeListViewImgDesignSel(nullptr, popup->MainFrame()), fctrl(popup)
{
    SetVarDragMode(vdm_dragOff);
    if (popup->MainFrame()->KZTdesign() == kztd_mobile)
        SetSpacesDefault(TSizeF(2, 2));
}

TVarItemRef TKVguiVarSizeListViewImgDates::createFolderElement(const TVarFolderRef& parent, const QString& id)
{
    return std::make_shared<TKVguiVarSizeImgFolderGoToDate>(parent, id);
}

void TKVguiVarSizeListViewImgDates::onItemClick(const TVarItemRef& element)
{
    auto day = std::dynamic_pointer_cast<TKVguiVarSizeImgFolderGoToDate>(element);
    // Entries without a day get the base's click handling and leave the popup open.
    if (!day || !day->Day()) {
        TKVguiVarSizeListViewImgDesignSel::onItemClick(element);
        return;
    }
    if (fctrl)
        fctrl->OnDateClick(*day->Day());
}

// ---------------------------------------------------------------- popup

TCtrlPopupImageGoToDate::TCtrlPopupImageGoToDate(IMainFrame* main, TControl* bgPanel,
                                                 std::shared_ptr<ICtrlPopupImageGoToDateNotif> notif)
    : TCtrlPopupHard(main, bgPanel, nullptr), fNotif(std::move(notif))
{
    fOriginalWidth = 550;
    fOriginalHeight = 700;
}

TCtrlPopupImageGoToDate::~TCtrlPopupImageGoToDate()
{
    // Null after OnClose, where delete does nothing; this covers a popup destroyed without it.
    delete fVertScrollBoxContainer;
}

void TCtrlPopupImageGoToDate::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPopupImageGoToDate);
    LC_BIND(b, ContainerPopupImageGoToDate);
}

void TCtrlPopupImageGoToDate::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    GroupBoxPopupImageGoToDate->SetText(DefaultTexts().txGoToDate.Text());
    if (fMain->KZTdesign() != kztd_mobile)
        ContainerPopupImageGoToDate->SetScale(TPointF(1.5, 1.5));
    fVertScrollBoxContainer = new TVertScrollBox(ContainerPopupImageGoToDate->Owner());
    fVertScrollBoxContainer->SetAlign(TAlignLayout::Client);
    fVertScrollBoxContainer->SetParent(ContainerPopupImageGoToDate);
    fCtrlLst = new TKVguiVarSizeListViewImgDates(this);
    fCtrlLst->SetAlign(TAlignLayout::Top);
    fCtrlLst->SetParent(fVertScrollBoxContainer);
    datesFill();
}

void TCtrlPopupImageGoToDate::datesFill()
{
    const auto root = fCtrlLst->RootFolder();
    root->SetSortMode(vdm_sortDesc);
    const auto source = fNotif ? fNotif->getImagesRootFolder() : nullptr;
    // One pass of feeding: the list says it is loading only meanwhile.
    fCtrlLst->feedStart();
    // Ends the feed on each way out, including the early return without a source and an exception
    // in the loop.
    struct TEnd
    {
        TKVguiVarSizeListViewImgDates* list;
        ~TEnd() { list->feedEnd(); }
    } end{fCtrlLst};
    if (!source)
        return;
    for (const TVarItemRef& child : source->enumSnapshot()) {
        auto folder = std::dynamic_pointer_cast<TKVguiVarSizeImgFolderBase>(child);
        // Pictures lying directly in the root, and folders without a date, give no entry.
        if (!folder || !folder->DateData())
            continue;
        const TKVguiVarSizeImgFolderDate& date = *folder->DateData();
        auto day = std::dynamic_pointer_cast<TKVguiVarSizeImgFolderGoToDate>(
            root->folderByPath(date.DateToStrID(), vf_createIfNot));
        if (!day)
            continue;
        // The count and the day are both set before InitializationEnd, so the entry is complete by
        // then.
        day->SetImgCnt(quint32(folder->Count()));
        day->SetDay(date);
        day->InitializationEnd();
    }
}

void TCtrlPopupImageGoToDate::OnDateClick(const TKVguiVarSizeImgFolderDate& date)
{
    // The reference points into the clicked entry. The copy stays valid even if the opener's
    // callback changes the list.
    const TKVguiVarSizeImgFolderDate day = date;
    if (fNotif)
        fNotif->onDateChosen(this, day);
    // The click is still running inside the list, which OnClose takes down, so the close is queued
    // and not done here.
    PopupCloseQueued(fMain, this);
}

void TCtrlPopupImageGoToDate::OnClose()
{
    if (fCtrlLst)
        fCtrlLst->PopupForget();
    fCtrlLst = nullptr;
    delete fVertScrollBoxContainer;
    fVertScrollBoxContainer = nullptr;
    TCtrlPopupHard::OnClose();
}
