#pragma once

#include "shell/frame/ctrl_popup_base.h"

class TButton;
class TCheckBox;
class TGroupBox;
class TLayout;

// The offer of a free calibration print. A change of the box goes to the
// order recap's own box (whose handler sets the order's flag), then the
// popup closes; Cancel closes without change. The recap keeps this box
// equal to its own, so it is not set at opening.
class TCtrlPopupCalibration : public TCtrlPopupHard
{
public:
    TCtrlPopupCalibration(IMainFrame* main, TControl* bgPanel, TControl* focusControl);

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnPopupResize(TComponent* sender) override;

    void chkAddCalibratingPhotoChange();
    TCheckBox* CheckBox() const { return chkAddCalibratingPhoto; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    TGroupBox* GroupBoxPopUpCalibration = nullptr;
    TCheckBox* chkAddCalibratingPhoto = nullptr;
    TButton* btnPopUpMsgBoxCancel = nullptr;
    TLayout* LayoutPopUpCalibrationButtons = nullptr;
};
