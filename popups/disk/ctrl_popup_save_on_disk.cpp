/*
 * Fills a combo box with the window's removable, writable drives and hands the path of the chosen
 * one to the order. OnOpen fills the list and starts a timer, whose passes refresh the drives and
 * refill the list only when their tick differs from the one ListFill stored. Save puts the path in
 * the order before closing, so the continuation finds it there. OnClose undoes the handlers and
 * the timer.
 */
#include "popups/disk/ctrl_popup_save_on_disk.h"

#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/timer.h"
#include "sources/root/kvfs_folder_root.h"
#include "sources/tree/kvfs_folder.h"

// Stands outside any namespace because Q_INIT_RESOURCE declares an external function, which would
// not link if declared inside one.
static void initDiskPopupResources()
{
    Q_INIT_RESOURCE(disk_popups);
}

void RegisterSaveOnDiskPopup()
{
    initDiskPopupResources();
}

namespace {

// Null when the window holds no folder root or the drives are not available. Callers take that as
// having no drives.
IKVfsFolderPtr drivesRootOf(IMainFrame* main)
{
    auto* container = dynamic_cast<IKVfsRootContainer*>(main);
    IKVfsRoot* root = container ? container->RootFolder() : nullptr;
    return root && root->DrivesRootAvailable() ? root->DrivesRoot() : nullptr;
}

} // namespace

TCtrlPopupSaveOnDisk::TCtrlPopupSaveOnDisk(IMainFrame* main, TControl* bgPanel, TControl* focusControl,
                                           TProc sendOrder)
    : TCtrlPopupHard(main, bgPanel, focusControl), SendOrder(std::move(sendOrder)), fTimer(std::make_unique<TTimer>())
{
    fTimer->SetEnabled(false);
}

TCtrlPopupSaveOnDisk::~TCtrlPopupSaveOnDisk()
{
    fTimer.reset();
}

void TCtrlPopupSaveOnDisk::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPanelPopupSaveOnDisk);
    LC_BIND(b, ComboBoxPopupSaveOnDisk);
    LC_BIND(b, LayoutPopUpSaveOnDisk);
    LC_BIND(b, ButtonPopupSaveOnDiskCancel);
    LC_BIND(b, ButtonPopupSaveOnDiskSave);
}

void TCtrlPopupSaveOnDisk::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    forder = fMain->GetOrder();
    ComboBoxPopupSaveOnDisk->OnClick = [](TComponent*) {};
    ButtonPopupSaveOnDiskCancel->OnClick = [this](TComponent*) { Cancel(); };
    ButtonPopupSaveOnDiskSave->OnClick = [this](TComponent*) { Save(); };
    // Filled before the timer starts, so TickChange is set when the first pass compares it.
    ListFill();
    fTimer->OnTimer = [this](TComponent*) { DriveWatch(); };
    fTimer->SetInterval(kWatchInterval);
    fTimer->SetEnabled(true);
}

void TCtrlPopupSaveOnDisk::OnClose()
{
    TCtrlPopupHard::OnClose();
    for (TControl* c : {static_cast<TControl*>(ComboBoxPopupSaveOnDisk), static_cast<TControl*>(ButtonPopupSaveOnDiskCancel),
                        static_cast<TControl*>(ButtonPopupSaveOnDiskSave)})
        if (c)
            c->OnClick = nullptr;
    if (fTimer) {
        fTimer->SetEnabled(false);
        fTimer->OnTimer = nullptr;
    }
}

void TCtrlPopupSaveOnDisk::ListFill()
{
    IKVfsFolderPtr drives = drivesRootOf(fMain);
    // The tick is taken before the drives are walked, so one that moves during the walk still
    // differs at the next pass and causes another fill.
    TickChange = drives ? drives->refreshTick() : 0;
    ComboBoxPopupSaveOnDisk->Clear();
    if (drives) {
        // Every drive, also one the picture sources leave out (no pictures on it).
        IKVfsFolderEnumPtr it = drives->FoldersAll();
        while (it && it->MoveNext()) {
            IKVfsFolderPtr folder = it->Current();
            auto* drive = dynamic_cast<IKVfsRootDrive*>(folder.get());
            if (!drive || !drive->IsDriveRemoveable() || drive->IsDriveReadOnly())
                continue;
            TListBoxItem* item = ComboBoxPopupSaveOnDisk->AddItem(folder->folderLabel());
            item->SetAutoTranslate(false);
            // The path travels with the item and is what Save reads; the label is only for show.
            item->SetTagString(drive->GetDrivePhysicalPath());
        }
    }
    // With nothing chosen the first drive is taken. An empty list keeps no choice, and Save then
    // does nothing.
    if (ComboBoxPopupSaveOnDisk->Count() > 0 && ComboBoxPopupSaveOnDisk->ItemIndex() < 0)
        ComboBoxPopupSaveOnDisk->SetItemIndex(0);
}

void TCtrlPopupSaveOnDisk::DriveWatch()
{
    // Stopped for the length of the pass, so a refresh slower than the interval does not have the
    // next tick come due within it.
    fTimer->SetEnabled(false);
    if (IKVfsFolderPtr drives = drivesRootOf(fMain)) {
        drives->refreshNow();
        if (drives->refreshTick() != TickChange)
            ListFill();
    }
    fTimer->SetEnabled(true);
}

void TCtrlPopupSaveOnDisk::Save()
{
    TListBoxItem* item = ComboBoxPopupSaveOnDisk ? ComboBoxPopupSaveOnDisk->Selected() : nullptr;
    // Without a drive, a path, a continuation or an order the popup simply stays open.
    if (!item || item->TagString().isEmpty() || !SendOrder || !forder)
        return;
    forder->SetSendSavePath(item->TagString());
    // The continuation runs after the close, which may free this popup.
    TProc proceed = SendOrder;
    Close();
    proceed();
}

void TCtrlPopupSaveOnDisk::Cancel()
{
    Close();
}

void TCtrlPopupSaveOnDisk::OnPopupResize(TComponent* sender)
{
    TCtrlPopupHard::OnPopupResize(sender);
    if (!GroupBoxPanelPopupSaveOnDisk || !LayoutPopUpSaveOnDisk)
        return;
    const float w = GroupBoxPanelPopupSaveOnDisk->Width();
    // Shrinks the content below a width of 350 and never enlarges it: 280 gives 0.8, 500 gives 1.
    const float s = w >= 350 ? 1.0f : w / 350;
    if (LayoutPopUpSaveOnDisk->Scale().x() != s || LayoutPopUpSaveOnDisk->Scale().y() != s) {
        LayoutPopUpSaveOnDisk->SetScale(TPointF(s, s));
        LayoutPopUpSaveOnDisk->Realign();
    }
}
