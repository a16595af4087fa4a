#pragma once

#include "shell/frame/ctrl_step_base.h"

class ICtrlOrderInfosNotif;
class TButton;
class TEdit;
class TGroupBox;
class TLabel;
class TLayout;
class TMemo;
class TPrintOrder;

// Base of the steps that ask the order's details between the cart and the
// recap; made only for a main frame that answers ICtrlOrderInfosNotif.
class TCtrlOrderInfosBase : public TCtrlStepBase
{
public:
    TCtrlOrderInfosBase(IMainFrame* main, TControl* page);
    ~TCtrlOrderInfosBase() override;

protected:
    ICtrlOrderInfosNotif* fNotif = nullptr;
    TPrintOrder* fOrder = nullptr;
};

// Express printing for the shop's fee, or standard printing.
class TCtrlOrderInfosAskExpress : public TCtrlOrderInfosBase
{
public:
    using TCtrlOrderInfosBase::TCtrlOrderInfosBase;

    QString ClassName() const override { return QStringLiteral("TCtrlOrderInfosAskExpress"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;

    void btnExpressPrintingClick() { choose(true); }
    void btnStandardPrintingClick() { choose(false); }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    void choose(bool express);

    TButton* btnStandardPrinting = nullptr;
    TButton* btnExpressPrinting = nullptr;
    TLabel* lblPanelExpressOrderExpressPrice = nullptr;
};

// The customer's name, phone and notes for the shop, in one or two
// sub-steps by the shop's customer-details mode.
class TCtrlCustomerDetails : public TCtrlStepBase
{
public:
    enum TSubStep { tss_NameNotes, tss_Phone };

    using TCtrlStepBase::TCtrlStepBase;

    // The cart calls it when it opens: the next visit starts at the name.
    static void Reset();
    static bool DetailsEntered();

    QString ClassName() const override { return QStringLiteral("TCtrlCustomerDetails"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    bool hasActionPrevious() override { return !fOneSubStepOnly; }
    bool OnActionPrevious() override;

    void ButtonCustomerDetailsPlaceOrderClick();
    void EditCustomerDetailsChangeTracking();
    void fieldsCheck();
    void subStepShow();

    TSubStep SubStep() const { return fSubStep; }
    bool OneSubStepOnly() const { return fOneSubStepOnly; }

    // Button bar margin and the container's extra height under the pad.
    static constexpr float kPhoneBarTopMargin = 20;
    static constexpr float kPhoneExtraHeight = 25;
    static constexpr float kNameExtraHeight = 5;

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    void unhook();

    static bool fDetailsEntered;
    TSubStep fSubStep = tss_NameNotes;
    bool fOneSubStepOnly = true;

    TGroupBox* GroupBoxCustomerDetails = nullptr;
    TLayout* LayoutCustomerDetailsContainer = nullptr;
    TLayout* LayoutCustomerDetailsName = nullptr;
    TLayout* LayoutCustomerDetailsPhone = nullptr;
    TLayout* LayoutCustomerDetailsNotes = nullptr;
    TLayout* LayoutCustomerDetailsKeyboard = nullptr;
    TLayout* LayoutCustomerDetailsBtnBar = nullptr;
    TLabel* LabelCustomerDetailsName = nullptr;
    TLabel* LabelCustomerDetailsPhone = nullptr;
    TLabel* LabelCustomerDetailsNotes = nullptr;
    TEdit* EditCustomerDetailsName = nullptr;
    TEdit* EditCustomerDetailsPhone = nullptr;
    TMemo* MemoCustomerDetailsNotes = nullptr;
    TButton* ButtonCustomerDetailsPlaceOrder = nullptr;
};

// The two steps' form files and their places in the workflow.
void RegisterOrderInfosSteps();
