/*
 * Declares the controller of the order recap step, from its opening through the choice of delivery
 * to the hand-over for sending. Opening resets the send type to upload and gives the order a new
 * receipt. The change handlers then keep the order, the receipt's fee and the visible areas in
 * line with the controls. Place Order and the saving on a drive run their checks before the
 * workflow moves on, and a failed check leaves the customer here with a message. The width decides
 * between one full page and three sub-steps, and fSubStep is the state that the title, the buttons
 * and the Previous and Next actions depend on.
 */
#pragma once

#include "popups/info/ctrl_popup_cgu.h"
#include "shell/frame/ctrl_step_base.h"

class Adresse2;
class ICtrlOrderRecapNotif;
class TButton;
class TCheckBox;
class TComboBox;
class TCustomScrollBox;
class TEdit;
class TGroupBox;
class TLabel;
class TLayout;
class TMemo;
class TPrintOrder;
class TRectangle;
class TReceipt;
class TTimer;
class TVertScrollBox;

// The last step before the sending: the order summary painted by the
// order's receipt, what the order still needs from the customer, delivery by
// post or collection at a shop, the terms of use, and the two ways forward:
// Place Order, or the order saved on a removable drive. Below 801 wide it
// runs as three sub-steps.
class TCtrlOrderRecap : public TCtrlStepBase, public ICtrlPopupCguNotif
{
public:
    // corss_full is the wide page with all areas together. The other three are walked in the order
    // declared: information, delivery, summary. A kiosk order with only direct prints starts at
    // corss_orderRecap.
    enum TCtrlOrderRecapSubStep { corss_full, corss_orderInfo, corss_orderDelivery, corss_orderRecap };
    // Names the label that a failed check makes blink; tbf_noop means that nothing blinks.
    enum TBlinkField { tbf_noop, tbf_cgu, tbf_altShop };

    TCtrlOrderRecap(IMainFrame* main, TControl* page);
    ~TCtrlOrderRecap() override;

    QString ClassName() const override { return QStringLiteral("TCtrlOrderRecap"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    QString TopBarTitle() override;
    // Stays false even in the narrow sub-steps, where OnActionNext does advance; the step's own
    // bottom button leads forward.
    bool hasActionNext() override { return false; }
    // True in the information sub-step too, although OnActionPrevious returns false there and so
    // leaves the move back to the workflow.
    bool hasActionPrevious() override { return fSubStep != corss_full; }
    // Returns true when the step has dealt with the press itself, which includes a refusal: an
    // unreadable date returns true and stays at the information. It returns false on the summary,
    // where going on means Place Order.
    bool OnActionNext() override;
    bool OnActionPrevious() override;
    void OnStepResize(TControl* tabControl) override;
    // Accepts a move forward only when Place Order has prepared it; another caller gets an
    // "unexpected context" error and the workflow stays on the recap.
    void OnStepNext() override;

    // ICtrlPopupCguNotif
    void onCtrlPopupCguAgree() override;
    void onCtrlPopupCguDisagree() override;

    void stepNextCheck();
    void btnPanelBottomRecapNextClick();
    void btnSaveOnMediaClick();
    void saveOnDiskSend();
    void displayOrderDetails(TCanvas& canvas, const TRectF& rect);
    void updateShippingFees();
    void viewModeSwitch(bool narrow);
    void viewModeUpdate(bool fromResize);

    void chkPanelOrderRecapConsPostDeliveryChange(bool fromOpen);
    void CbOrderRecapAddressChooseChange();
    // Looks up the selected entry's tag among the receiving shops and the shop's own address. A
    // tag found in neither clears the selection and sets the order's AltShopID to -1.
    void ComboRecapOrderAddressAltShopChange();
    // Raises a past date to today, in the field and in the order. An unreadable date throws EUser
    // and leaves the order's date unchanged.
    void editPanelOrderRecapConsDateChange();

    TCtrlOrderRecapSubStep SubStep() const { return fSubStep; }
    TBlinkField BlinkField() const { return fBlinkField; }
    int BlinkCount() const { return fTimerGuiEffectCount; }
    bool CguToAccept() const { return fCguToAccept; }
    bool MediaSaveWarningWait() const { return fMediaSaveWarningWait; }
    // One tick of the blink timer.
    void blinkTick();

    // Ticks that count once the message is closed. While it is open the count stays at 7, so the
    // blinking outlives the message by seven ticks however long it was read.
    static constexpr int kBlinkSteps = 7;
    static constexpr int kBlinkInterval = 200;
    // The last narrow width: 800 runs the sub-steps, 801 shows the full page.
    static constexpr float kNarrowWidth = 800;

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    void addressChoiceFill();
    void deliveryLayoutUpdate();
    void addressFieldsArrange();
    bool addressCheck();
    bool dateCheck();
    void blinkFieldStart(TBlinkField field);
    void blinkFieldStop();
    void blinkLookApply();
    void fieldWidthsFit();
    void bottomBarLayout(float w);
    void saveOnMediaOpen();
    void unhook();
    std::vector<TEdit*> addressEdits() const;
    bool kioskOnlyDirect() const;

    ICtrlOrderRecapNotif* fNotif = nullptr;
    TPrintOrder* fOrder = nullptr;
    TCtrlOrderRecapSubStep fSubStep = corss_full;
    int fTimerGuiEffectCount = 0;
    int fTimerGuiEffectStep = 0;
    bool fCguToAccept = false;
    int fAddrCtrlTabOrder = 0;
    float fAddrCtrlPosY = 0;
    TBlinkField fBlinkField = tbf_noop;
    bool fMediaSaveWarningDone = false;
    // True while the multiple-media question is open; a press on Place Order in that time must not
    // open a second one.
    bool fMediaSaveWarningWait = false;
    float fWidth = 0;

    TGroupBox* GroupBoxRecapOrder = nullptr;
    TVertScrollBox* VertScrollBoxRecapOrderContainer = nullptr;
    TLayout* LayoutRecapOrderContainer = nullptr;
    TLayout* LayoutTopRecapOrder = nullptr;
    TLayout* LayoutBottomRecapOrder = nullptr;
    TGroupBox* GroupBoxRecapOrderSummary = nullptr;
    TVertScrollBox* VertScrollBoxRecapOrder = nullptr;
    TLayout* LayoutRecapOrder = nullptr;
    TGroupBox* GroupBoxTopLeftRecapOrder = nullptr;
    TLayout* LayoutTopLeftRecapOrderConsumer = nullptr;
    TCheckBox* chkPanelOrderRecapConsPostDelivery = nullptr;
    TComboBox* CbOrderRecapAddressChoose = nullptr;
    TEdit* editPanelOrderRecapConsDate = nullptr;
    TLabel* lblPanelOrderRecapConsDate = nullptr;
    TEdit* editPanelOrderRecapConsRef = nullptr;
    TRectangle* RectanglePanelOrderRecapConsComment = nullptr;
    TMemo* memoPanelOrderRecapConsComment = nullptr;
    TCheckBox* chkPanelOrderRecapConsCalibration = nullptr;
    TButton* btnCalibrationReadMore = nullptr;
    TLayout* LayoutTopLeftRecapOrderKiosk = nullptr;
    TEdit* editPanelOrderRecapKioskName = nullptr;
    TEdit* editPanelOrderRecapKioskPhone = nullptr;
    TLabel* lblPanelOrderRecapKioskPhone = nullptr;
    TMemo* memoPanelOrderRecapKioskRef = nullptr;
    TGroupBox* GroupBoxTopRightRecapOrder = nullptr;
    TLayout* layoutRecapOrderAddress = nullptr;
    TEdit* editLayoutRecapOrderAddressLabel = nullptr;
    TEdit* editLayoutRecapOrderAddressName = nullptr;
    TEdit* editLayoutRecapOrderAddressAdr1 = nullptr;
    TEdit* editLayoutRecapOrderAddressAdr2 = nullptr;
    TEdit* editLayoutRecapOrderAddressAdr3 = nullptr;
    TEdit* editLayoutRecapOrderAddressPostbox = nullptr;
    TEdit* editLayoutRecapOrderAddressPostcode = nullptr;
    TEdit* editLayoutRecapOrderAddressCity = nullptr;
    TEdit* editLayoutRecapOrderAddressCountry = nullptr;
    TLabel* lblLayoutRecapOrderAddressLabel = nullptr;
    TLabel* lblLayoutRecapOrderAddressName = nullptr;
    TLabel* lblLayoutRecapOrderAddressAdr1 = nullptr;
    TLabel* lblLayoutRecapOrderAddressAdr2 = nullptr;
    TLabel* lblLayoutRecapOrderAddressAdr3 = nullptr;
    TLabel* lblLayoutRecapOrderAddressPostbox = nullptr;
    TLabel* lblLayoutRecapOrderAddressPostcode = nullptr;
    TLabel* lblLayoutRecapOrderAddressCity = nullptr;
    TLabel* lblLayoutRecapOrderAddressCountry = nullptr;
    TLayout* layoutRecapOrderAddressNoForm = nullptr;
    TLayout* layoutRecapOrderAddressAltShop = nullptr;
    TLayout* LayoutRecapOrderAddressAltShopEdit = nullptr;
    TLabel* LabelRecapOrderAddressAltShop = nullptr;
    TComboBox* ComboRecapOrderAddressAltShop = nullptr;
    TLayout* LayoutRecapOrderAddressAltShopAddr = nullptr;
    TLabel* LabelRecapOrderAddressAltShopAddr = nullptr;
    TLayout* LayoutBottomRecapButtons = nullptr;
    TLayout* LayoutPanelBottomRecapLeft = nullptr;
    TButton* btnPanelBottomRecapPrevious = nullptr;
    TLayout* LayoutPanelBottomRecapCgu = nullptr;
    TCheckBox* checkBoxCguAccept = nullptr;
    TLabel* labelCguAccept = nullptr;
    TLayout* LayoutPanelBottomRecapRight = nullptr;
    TButton* btnSaveOnMedia = nullptr;
    TButton* btnPanelBottomRecapNext = nullptr;
    TTimer* TimerGuiEffect = nullptr;
    TControl* PanelPopUpCgu = nullptr;
    TControl* PanelPopupSaveOnDisk = nullptr;
    // The box of the calibration popup, held here so that it and chkPanelOrderRecapConsCalibration
    // can be kept equal.
    TCheckBox* chkAddCalibratingPhoto = nullptr;
};

void RegisterOrderRecapStep();
