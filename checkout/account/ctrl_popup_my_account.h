#pragma once

#include "foundation/lists/owner_list.h"
#include "order/catalogue/catalogue_lists.h"
#include "shell/frame/ctrl_popup_base.h"

#include <QString>
#include <memory>
#include <vector>

class ICtrlPopupMyAccountNotif;
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TLayout;
class TListBoxItem;

enum TPopupMyAccountOp : quint8 { pma_noop, pma_newAddr, pma_newAddrBilling };
enum TAddressActionOp : quint8 { aao_noop, aao_new, aao_update, aao_delete };

// One pending change of one address. Tags: -1 the main address, -2 the
// invoicing one, a laboratory id for a stored delivery address, -3, -4...
// for the new ones of this popup. A new address is the action's own until
// the shop information takes it.
class TAddressAction
{
public:
    TAddressAction(qint32 tagId, Adresse2* addr, TAddressActionOp action);
    ~TAddressAction();
    TAddressAction(const TAddressAction&) = delete;
    TAddressAction& operator=(const TAddressAction&) = delete;
    // Edited: an update, unless the address is still new.
    void Updated();

    qint32 TagId;
    Adresse2* Addr;
    TAddressActionOp Action;
};

// The customer's account held by the laboratory: gender, names, e-mail, the
// main address, an optional invoicing address and the delivery addresses.
// Changes wait as actions until OK; then one task of the web-service queue
// writes them, each answer taken into the customer record and the shop
// information on the main thread, and the shop information is saved.
class TCtrlPopupMyAccount : public TCtrlPopupHard
{
public:
    TCtrlPopupMyAccount(IMainFrame* main, ICtrlPopupMyAccountNotif* notif, TControl* bgPanel,
                        TControl* focusControl, bool readOnly);
    ~TCtrlPopupMyAccount() override;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnWaitStart() override;
    void OnWaitEnd() override;
    void OnPopupResize(TComponent* sender) override;
    // A click beside the popup does not close it.
    void PanelClick(TComponent*) override {}

    void ButtonPopupSaveClick();
    void ButtonPanelPopupMyAccountCancelClick();
    void ButtonPopupMyAccountAddClick();
    void CheckBoxPopupMyAccountBillingDifferentChange();
    void ComboBoxPopupMyAccountAddressesChange();

    // The checks of each field: at most, at least, the pattern.
    struct TFieldRule
    {
        const char* field;
        int maxLength;
        int minLength;
        const char* pattern;
    };
    static const std::vector<TFieldRule>& FieldRules();
    // The twelve fields a whole copy takes.
    static void CopyAddress(const Adresse2& from, Adresse2& to);

    // What the popup holds, for the tests.
    TPopupMyAccountOp OpInProgress() const { return fOpInProgress; }
    const TOwnerList<TAddressAction>& Actions() const { return fAddressesActions; }
    TAddressAction* CurrentAddress() const { return fCurrentAddress; }
    // The tags of the address choice's entries, in order.
    std::vector<qint32> EntryTags() const;

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    struct TEntry
    {
        QString text;
        qint32 tag;
    };
    struct TConsumerValues
    {
        QString email, lastName, firstName;
        qint32 civilite = 1;
    };

    void arrangeRows();
    void placeRow(TLabel* label, TControl* field, bool visible);
    void commitPending();
    void fieldsFromAddress(const Adresse2& a);
    void fieldsToAddress(Adresse2& a) const;
    void fieldsClear();
    void fieldsEnable(bool enabled);
    bool validate(bool all);
    void attach(bool on);
    TAddressAction* actionOf(qint32 tag) const;
    void entriesShow();
    int entryIndexOf(qint32 tag) const;
    void selectSilently(int index);
    void showSelected();
    void billingCleared();
    void newAddressStart();
    void newAddressEnd();
    void saveAsync(const TConsumerValues& values);
    void setMiss(bool offered);

    ICtrlPopupMyAccountNotif* fNotif;
    bool fReadOnly;
    qint32 fTagIDnewLast = -2;
    TAdresseList fAddressList{true};
    TOwnerList<TAddressAction> fAddressesActions{true};
    bool fModifyAddress = false;
    bool fModifyConsumer = false;
    TPopupMyAccountOp fOpInProgress = pma_noop;
    std::unique_ptr<Adresse2> fAddressHomeCopy;
    std::unique_ptr<Adresse2> fAddressBillingCopy;
    TAddressAction* fCurrentAddress = nullptr;
    qint32 fAddrCtrlTabOrder = 8;
    float fAddrCtrlPosY = 252;
    std::vector<TEntry> fEntries;
    bool fMissOffered = true;
    float fLastButtonScale = 1, fLastLayoutScale = 1;

    TGroupBox* GroupBoxMyAccount = nullptr;
    TLayout* LayoutMyAccount = nullptr;
    TLayout* LayoutButtonMyAccount = nullptr;
    TButton* ButtonPanelPopupMyAccount = nullptr;
    TButton* ButtonPanelPopupMyAccountCancel = nullptr;
    TComboBox* ComboBoxPopupMyAccountCivility = nullptr;
    TListBoxItem* ListBoxPopupMyAccountMrs = nullptr;
    TListBoxItem* ListBoxPopupMyAccountMr = nullptr;
    TListBoxItem* ListBoxPopupMyAccountMiss = nullptr;
    TEdit* EditPopupMyAccountLastName = nullptr;
    TEdit* EditPopupMyAccountFirstName = nullptr;
    TEdit* EditPopupMyAccountEmail = nullptr;
    TComboBox* ComboBoxPopupMyAccountAddresses = nullptr;
    TButton* ButtonPopupMyAccountAdd = nullptr;
    TLabel* LabelPopupMyAccountAddAddress = nullptr;
    TCheckBox* CheckBoxPopupMyAccountBillingDifferent = nullptr;
    TEdit* EditPopupMyAccountLabel = nullptr;
    TEdit* EditPopupMyAccountRecipient = nullptr;
    TEdit* EditPopupMyAccountStreet = nullptr;
    TEdit* EditPopupMyAccountAddress1 = nullptr;
    TEdit* EditPopupMyAccountAddress2 = nullptr;
    TEdit* EditPopupMyAccountPostCode = nullptr;
    TEdit* EditPopupMyAccountPostBox = nullptr;
    TEdit* EditPopupMyAccountCity = nullptr;
    TEdit* EditPopupMyAccountCountry = nullptr;
    TEdit* EditPopupMyAccountPhone = nullptr;
    TLabel* LabelPopupMyAccountCivility = nullptr;
    TLabel* LabelPopupMyAccountLastName = nullptr;
    TLabel* LabelPopupMyAccountFirstName = nullptr;
    TLabel* LabelPopupMyAccountEmail = nullptr;
    TLabel* LabelPopupMyAccountAddresses = nullptr;
    TLabel* LabelPopupMyAccountLabel = nullptr;
    TLabel* LabelPopupMyAccountRecipient = nullptr;
    TLabel* LabelPopupMyAccountStreet = nullptr;
    TLabel* LabelPopupMyAccountAddress1 = nullptr;
    TLabel* LabelPopupMyAccountAddress2 = nullptr;
    TLabel* LabelPopupMyAccountPostCode = nullptr;
    TLabel* LabelPopupMyAccountPostBox = nullptr;
    TLabel* LabelPopupMyAccountCity = nullptr;
    TLabel* LabelPopupMyAccountCountry = nullptr;
    TLabel* LabelPopupMyAccountPhone = nullptr;
};
