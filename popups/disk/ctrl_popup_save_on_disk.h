#pragma once

#include "foundation/tasks/thread_task.h"
#include "shell/frame/ctrl_popup_base.h"

#include <QtGlobal>
#include <memory>

class TButton;
class TComboBox;
class TGroupBox;
class TLayout;
class TPrintOrder;
class TTimer;

// The removable, writable drives to save the order on, kept up to date while
// it is open. Save stores the chosen drive's folder in the order, closes and
// then runs the continuation; Cancel leaves the order as it was.
class TCtrlPopupSaveOnDisk : public TCtrlPopupHard
{
public:
    TCtrlPopupSaveOnDisk(IMainFrame* main, TControl* bgPanel, TControl* focusControl, TProc sendOrder);
    ~TCtrlPopupSaveOnDisk() override;

    QString ClassName() const override { return QStringLiteral("TCtrlPopupSaveOnDisk"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnPopupResize(TComponent* sender) override;

    void Save();
    void Cancel();
    // One pass of the drive watch, as the timer runs it.
    void DriveWatch();
    void ListFill();

    static constexpr int kWatchInterval = 300;
    TComboBox* List() const { return ComboBoxPopupSaveOnDisk; }
    TButton* SaveButton() const { return ButtonPopupSaveOnDiskSave; }
    TButton* CancelButton() const { return ButtonPopupSaveOnDiskCancel; }
    TTimer* Timer() const { return fTimer.get(); }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    TPrintOrder* forder = nullptr;
    TProc SendOrder;
    std::unique_ptr<TTimer> fTimer;
    quint32 TickChange = 0;

    TGroupBox* GroupBoxPanelPopupSaveOnDisk = nullptr;
    TComboBox* ComboBoxPopupSaveOnDisk = nullptr;
    TLayout* LayoutPopUpSaveOnDisk = nullptr;
    TButton* ButtonPopupSaveOnDiskCancel = nullptr;
    TButton* ButtonPopupSaveOnDiskSave = nullptr;
};

// The popup's form file is a resource of this library; called before the
// window is made.
void RegisterSaveOnDiskPopup();
