/*
 * Lets the customer edit name, e-mail and addresses, working on copies until the laboratory has
 * accepted the changes. The combo box lists entries known by a tag; showing one finds or makes an
 * action that points at the address and says what must be done with it. Leaving an entry writes
 * the fields back into that address and marks the action. OK checks each entry, then a task on the
 * web-service queue sends the pending actions one by one, and each accepted change is copied into
 * the shop records on the main thread. The wait covers the whole save, and success closes the
 * popup.
 */
#include "checkout/account/ctrl_popup_my_account.h"

#include "catalog/shopinfo/shop_common_info.h"
#include "catalog/shopinfo/shop_info.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "labservice/lang/lang_tools.h"
#include "labservice/soap/wvx_lab_service.h"
#include "order/web_svc_queue.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "shell/main/my_account_notif.h"

namespace {

// Tags of the two special entries. Other known addresses use their laboratory id as tag, and an id
// that is zero or negative is refused when an address is created, so the two kinds do not meet.
constexpr qint32 kTagMain = -1;
constexpr qint32 kTagInvoicing = -2;

IMainFrame& queueMain()
{
    IMainFrame* main = TThreadTaskWebSvcQueue::Current();
    if (!main)
        throw Exception(QStringLiteral("TCtrlPopupMyAccount: not on the web-service queue"));
    return *main;
}

// A refusal of the laboratory, in the customer's words.
[[noreturn]] void refused(const TLangText& text)
{
    // Leaves the save at once: the action being sent keeps its state and is still pending, while
    // those before it are already aao_noop.
    throw EUser(text);
}

} // namespace

// ------------------------------------------------------------------ TAddressAction

TAddressAction::TAddressAction(qint32 tagId, Adresse2* addr, TAddressActionOp action)
    : TagId(tagId), Addr(addr), Action(action)
{
    // The address looked up for a tag may be missing; stopping here keeps a null Addr out of the
    // action list, whose users follow the pointer unchecked.
    if (!addr)
        throw Exception(QStringLiteral("TAddressAction.Create(tagId): Address id not found"));
}

TAddressAction::~TAddressAction()
{
    // Only an address not yet created at the laboratory belongs to its action. The others point at
    // the popup's copies or, after saveAsync has handed them over, at the shop's records, and
    // deleting those here would free them twice.
    if (Action == aao_new)
        delete Addr;
}

void TAddressAction::Updated()
{
    // A new address stays new however often it is edited, because its creation sends it whole;
    // marking it as an update would ask the laboratory to change an address it does not know.
    if (Action != aao_new)
        Action = aao_update;
}

// ------------------------------------------------------------------ the popup

TCtrlPopupMyAccount::TCtrlPopupMyAccount(IMainFrame* main, ICtrlPopupMyAccountNotif* notif, TControl* bgPanel,
                                         TControl* focusControl, bool readOnly)
    : TCtrlPopupHard(main, bgPanel, focusControl), fNotif(notif), fReadOnly(readOnly)
{
    // The size the layout is drawn for; OnPopupResize shrinks the content below this same width of
    // 522.
    fOriginalWidth = 522;
    fOriginalHeight = 632;
    // Copies are edited so that closing without OK leaves the shop's addresses as they were. A
    // missing address leaves its copy null, which the rest of the popup takes as "no such
    // address".
    if (Adresse2* home = main->GetWebSvcAddressHome()) {
        fAddressHomeCopy = std::make_unique<Adresse2>();
        CopyAddress(*home, *fAddressHomeCopy);
    }
    if (Adresse2* invoice = main->GetWebSvcAddressInvoice()) {
        fAddressBillingCopy = std::make_unique<Adresse2>();
        CopyAddress(*invoice, *fAddressBillingCopy);
    }
}

TCtrlPopupMyAccount::~TCtrlPopupMyAccount() = default;

void TCtrlPopupMyAccount::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxMyAccount);
    LC_BIND(b, LayoutMyAccount);
    LC_BIND(b, LayoutButtonMyAccount);
    LC_BIND(b, ButtonPanelPopupMyAccount);
    LC_BIND(b, ButtonPanelPopupMyAccountCancel);
    LC_BIND(b, ComboBoxPopupMyAccountCivility);
    LC_BIND(b, ListBoxPopupMyAccountMrs);
    LC_BIND(b, ListBoxPopupMyAccountMr);
    LC_BIND(b, ListBoxPopupMyAccountMiss);
    LC_BIND(b, EditPopupMyAccountLastName);
    LC_BIND(b, EditPopupMyAccountFirstName);
    LC_BIND(b, EditPopupMyAccountEmail);
    LC_BIND(b, ComboBoxPopupMyAccountAddresses);
    LC_BIND(b, ButtonPopupMyAccountAdd);
    LC_BIND(b, LabelPopupMyAccountAddAddress);
    LC_BIND(b, CheckBoxPopupMyAccountBillingDifferent);
    LC_BIND(b, EditPopupMyAccountLabel);
    LC_BIND(b, EditPopupMyAccountRecipient);
    LC_BIND(b, EditPopupMyAccountStreet);
    LC_BIND(b, EditPopupMyAccountAddress1);
    LC_BIND(b, EditPopupMyAccountAddress2);
    LC_BIND(b, EditPopupMyAccountPostCode);
    LC_BIND(b, EditPopupMyAccountPostBox);
    LC_BIND(b, EditPopupMyAccountCity);
    LC_BIND(b, EditPopupMyAccountCountry);
    LC_BIND(b, EditPopupMyAccountPhone);
    LC_BIND(b, LabelPopupMyAccountCivility);
    LC_BIND(b, LabelPopupMyAccountLastName);
    LC_BIND(b, LabelPopupMyAccountFirstName);
    LC_BIND(b, LabelPopupMyAccountEmail);
    LC_BIND(b, LabelPopupMyAccountAddresses);
    LC_BIND(b, LabelPopupMyAccountLabel);
    LC_BIND(b, LabelPopupMyAccountRecipient);
    LC_BIND(b, LabelPopupMyAccountStreet);
    LC_BIND(b, LabelPopupMyAccountAddress1);
    LC_BIND(b, LabelPopupMyAccountAddress2);
    LC_BIND(b, LabelPopupMyAccountPostCode);
    LC_BIND(b, LabelPopupMyAccountPostBox);
    LC_BIND(b, LabelPopupMyAccountCity);
    LC_BIND(b, LabelPopupMyAccountCountry);
    LC_BIND(b, LabelPopupMyAccountPhone);
}

// The rules a field must meet: greatest length, least length (0 for an optional field) and
// pattern. validate pairs them with its rows by position, not by name, and takes the first three
// as the customer's own fields, so a change of order here has to be made there too.
const std::vector<TCtrlPopupMyAccount::TFieldRule>& TCtrlPopupMyAccount::FieldRules()
{
    // The e-mail's top-level domain: two letters or more (".photography").
    static const std::vector<TFieldRule> rules = {
        {"LastName", 50, 1, ""},
        {"FirstName", 50, 1, ""},
        {"Email", 50, 1, "[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}$"},
        {"Street", 38, 1, ""},
        {"Address1", 38, 0, ""},
        {"Address2", 38, 0, ""},
        {"PostBox", 38, 0, ""},
        {"PostCode", 20, 1, ""},
        {"City", 32, 1, ""},
        {"Country", 38, 1, ""},
        {"Label", 30, 1, ""},
        {"Recipient", 38, 1, ""},
        {"Phone", 20, 0, ""},
    };
    return rules;
}

void TCtrlPopupMyAccount::CopyAddress(const Adresse2& from, Adresse2& to)
{
    to.SetRue(from.Rue());
    to.SetComplementAdresse1(from.ComplementAdresse1());
    to.SetComplementAdresse2(from.ComplementAdresse2());
    to.SetCodePostal(from.CodePostal());
    to.SetBoitePostale(from.BoitePostale());
    to.SetVille(from.Ville());
    to.SetPays(from.Pays());
    to.SetTelephone(from.Telephone());
    to.SetType_(from.Type_());
    // The id and type travel with the texts, so that a copy can be sent as an update of the same
    // address and found again among the shop's records.
    to.SetId(from.Id());
    to.SetLibelle(from.Libelle());
    to.SetIdentite(from.Identite());
}

std::vector<qint32> TCtrlPopupMyAccount::EntryTags() const
{
    std::vector<qint32> tags;
    for (const TEntry& e : fEntries)
        tags.push_back(e.tag);
    return tags;
}

// ------------------------------------------------------------------ opening

void TCtrlPopupMyAccount::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    arrangeRows();
    ButtonPanelPopupMyAccount->SetText(DefaultTexts().txOKMyAccount.Text());
    ButtonPopupMyAccountAdd->SetVisible(!fReadOnly);
    ButtonPanelPopupMyAccount->SetVisible(!fReadOnly);
    CheckBoxPopupMyAccountBillingDifferent->SetEnabled(!fReadOnly);

    // "Miss" is offered only when its translation is neither empty nor the same as that of "Mrs",
    // which would show the same choice twice.
    setMiss(!(TLangTools::trEqual(ListBoxPopupMyAccountMrs->Text(), ListBoxPopupMyAccountMiss->Text()) ||
              TLangTools::trEmpty(ListBoxPopupMyAccountMiss->Text())));

    // Done while no handler is attached, so nothing reacts. The later tick is then a real change
    // and runs the billing handler.
    CheckBoxPopupMyAccountBillingDifferent->SetIsChecked(false);
    fAddressList.Clear();
    const qint32 homeId = fAddressHomeCopy ? fAddressHomeCopy->Id() : 0;
    const qint32 invoiceId = fAddressBillingCopy ? fAddressBillingCopy->Id() : 0;
    if (TAdresseList* delivery = fMain->GetWebSvcAddressesDelivery())
        for (Adresse2* a : *delivery) {
            // An address already listed is skipped, as is one that is also the home or billing
            // address. An id of 0 stands for no such address and is not compared. With home 12 and
            // deliveries 12, 15, 15, a single entry for 15 remains.
            if (!a || fAddressList.AddressExist(a->Id()) || (homeId && a->Id() == homeId) ||
                (invoiceId && a->Id() == invoiceId))
                continue;
            auto copy = std::make_unique<Adresse2>();
            CopyAddress(*a, *copy);
            fAddressList.Add(std::move(copy));
        }

    Consommateur2* consumer = fMain->GetWebSvcConsumerFull();
    if (consumer) {
        // Civilities count from 1 and combo items from 0, so 3 would select item 2, which setMiss
        // has withdrawn; it falls back to 1, item 0.
        if (!fMissOffered && consumer->Civilite() == 3)
            consumer->SetCivilite(1);
        ComboBoxPopupMyAccountCivility->SetItemIndex(consumer->Civilite() - 1);
        EditPopupMyAccountLastName->SetText(consumer->Nom());
        EditPopupMyAccountFirstName->SetText(consumer->Prenom());
        EditPopupMyAccountEmail->SetText(consumer->Email());
    }

    fEntries.clear();
    ComboBoxPopupMyAccountAddresses->SetVisible(true);
    LabelPopupMyAccountAddAddress->SetVisible(false);
    if (fAddressHomeCopy)
        fEntries.push_back({DefaultTexts().txMainAddress.Text(), kTagMain});
    // Counts just the addresses without a label: "Work", "", "" are listed as "Work", "1", "2".
    int counter = 0;
    for (Adresse2* a : fAddressList)
        fEntries.push_back({a->Libelle().trimmed().isEmpty() ? QString::number(++counter) : a->Libelle(), a->Id()});
    entriesShow();
    selectSilently(-1);

    attach(true);
    fieldCheckOkSet();
    for (const auto& [label, edit] : std::vector<std::pair<TLabel*, TEdit*>>{
             {LabelPopupMyAccountLastName, EditPopupMyAccountLastName}, {LabelPopupMyAccountFirstName, EditPopupMyAccountFirstName},
             {LabelPopupMyAccountEmail, EditPopupMyAccountEmail}, {LabelPopupMyAccountLabel, EditPopupMyAccountLabel},
             {LabelPopupMyAccountRecipient, EditPopupMyAccountRecipient}, {LabelPopupMyAccountStreet, EditPopupMyAccountStreet},
             {LabelPopupMyAccountAddress1, EditPopupMyAccountAddress1}, {LabelPopupMyAccountAddress2, EditPopupMyAccountAddress2},
             {LabelPopupMyAccountPostCode, EditPopupMyAccountPostCode}, {LabelPopupMyAccountPostBox, EditPopupMyAccountPostBox},
             {LabelPopupMyAccountCity, EditPopupMyAccountCity}, {LabelPopupMyAccountCountry, EditPopupMyAccountCountry},
             {LabelPopupMyAccountPhone, EditPopupMyAccountPhone}}) {
        label->SetStyleLookup(QStringLiteral("lblFieldStyle"));
        edit->SetStyleLookup(QStringLiteral("editFieldStyle"));
    }

    if (!fEntries.empty()) {
        fieldsEnable(true);
        ComboBoxPopupMyAccountAddresses->SetEnabled(true);
        CheckBoxPopupMyAccountBillingDifferent->SetVisible(true);
        CheckBoxPopupMyAccountBillingDifferent->SetEnabled(!fReadOnly);
        // Ticking it inserts the invoicing entry.
        CheckBoxPopupMyAccountBillingDifferent->SetIsChecked(fAddressBillingCopy != nullptr);
        // The last entry is shown: with home, billing and one delivery address this is index 2,
        // the delivery. The selection is silent and the handler called by hand, so that it runs
        // once whether or not the index changed.
        selectSilently(int(fEntries.size()) - 1);
        ComboBoxPopupMyAccountAddressesChange();
    } else {
        fieldsEnable(false);
        ComboBoxPopupMyAccountAddresses->SetEnabled(false);
        CheckBoxPopupMyAccountBillingDifferent->SetVisible(false);
        fieldsClear();
        ButtonPopupMyAccountAdd->SetVisible(true);
    }
    // Filling the fields after attach has set these flags through the tracking handlers; they are
    // cleared last so that only what the customer types counts as a change.
    fModifyAddress = false;
    fModifyConsumer = false;
}

void TCtrlPopupMyAccount::OnClose()
{
    // The handlers go before the base closes, so that a late change of a control does not reach a
    // closed popup. OnOpen attaches them again.
    attach(false);
    TCtrlPopupHard::OnClose();
}

void TCtrlPopupMyAccount::OnWaitStart()
{
    TCtrlPopupHard::OnWaitStart();
    GroupBoxMyAccount->SetEnabled(false);
}

void TCtrlPopupMyAccount::OnWaitEnd()
{
    TCtrlPopupHard::OnWaitEnd();
    GroupBoxMyAccount->SetEnabled(true);
}

void TCtrlPopupMyAccount::OnPopupResize(TComponent* sender)
{
    TCtrlPopupHard::OnPopupResize(sender);
    const float width = GroupBoxMyAccount->Width();
    // Buttons shrink below a width of 350 and the fields below 522: a width of 261 gives them
    // about 0.75 and 0.5. A wider popup keeps scale 1, and an unchanged scale is not set again.
    const float buttons = width < 350 ? width / 350 : 1;
    if (buttons != fLastButtonScale) {
        LayoutButtonMyAccount->SetScale(TPointF(buttons, buttons));
        fLastButtonScale = buttons;
    }
    const float layout = width < 522 ? width / 522 : 1;
    if (layout != fLastLayoutScale) {
        LayoutMyAccount->SetScale(TPointF(layout, layout));
        fLastLayoutScale = layout;
    }
}

void TCtrlPopupMyAccount::setMiss(bool offered)
{
    fMissOffered = offered;
    // The item is withdrawn by taking it out of its parent. Testing the parent first makes
    // repeated calls harmless when the popup is opened again.
    if (offered && ListBoxPopupMyAccountMiss->Parent() == nullptr)
        ListBoxPopupMyAccountMiss->SetParent(ComboBoxPopupMyAccountCivility);
    else if (!offered && ListBoxPopupMyAccountMiss->Parent() != nullptr)
        ListBoxPopupMyAccountMiss->SetParent(nullptr);
}

void TCtrlPopupMyAccount::placeRow(TLabel* label, TControl* field, bool visible)
{
    label->SetVisible(visible);
    field->SetVisible(visible);
    // A hidden row takes neither height nor tab order, so the next one moves up into its place.
    if (!visible)
        return;
    label->SetPosition(TPointF(label->Position().x(), fAddrCtrlPosY));
    field->SetPosition(TPointF(field->Position().x(), fAddrCtrlPosY));
    field->SetTabOrder(fAddrCtrlTabOrder);
    fAddrCtrlTabOrder += 1;
    fAddrCtrlPosY += 30;
}

void TCtrlPopupMyAccount::arrangeRows()
{
    fAddrCtrlTabOrder = 8;
    // The first row lies at 252 and each visible one adds 30: label 252, recipient 282, then 312
    // for the street, or for the post code in the Japanese style. With the country hidden there,
    // the phone lands at 492 instead of 522.
    fAddrCtrlPosY = 252;
    placeRow(LabelPopupMyAccountLabel, EditPopupMyAccountLabel, true);
    placeRow(LabelPopupMyAccountRecipient, EditPopupMyAccountRecipient, true);
    if (fMain->isJapanAddressStyle()) {
        placeRow(LabelPopupMyAccountPostCode, EditPopupMyAccountPostCode, true);
        placeRow(LabelPopupMyAccountCity, EditPopupMyAccountCity, true);
        placeRow(LabelPopupMyAccountStreet, EditPopupMyAccountStreet, true);
        placeRow(LabelPopupMyAccountAddress1, EditPopupMyAccountAddress1, true);
        placeRow(LabelPopupMyAccountAddress2, EditPopupMyAccountAddress2, true);
        placeRow(LabelPopupMyAccountPostBox, EditPopupMyAccountPostBox, true);
        placeRow(LabelPopupMyAccountCountry, EditPopupMyAccountCountry, false);
    } else {
        placeRow(LabelPopupMyAccountStreet, EditPopupMyAccountStreet, true);
        placeRow(LabelPopupMyAccountAddress1, EditPopupMyAccountAddress1, true);
        placeRow(LabelPopupMyAccountAddress2, EditPopupMyAccountAddress2, true);
        placeRow(LabelPopupMyAccountPostBox, EditPopupMyAccountPostBox, true);
        placeRow(LabelPopupMyAccountPostCode, EditPopupMyAccountPostCode, true);
        placeRow(LabelPopupMyAccountCity, EditPopupMyAccountCity, true);
        placeRow(LabelPopupMyAccountCountry, EditPopupMyAccountCountry, true);
    }
    placeRow(LabelPopupMyAccountPhone, EditPopupMyAccountPhone, true);
    // The counter already stands one past the phone's tab order, so the box comes after all the
    // address rows in either style.
    CheckBoxPopupMyAccountBillingDifferent->SetTabOrder(fAddrCtrlTabOrder + 1);
}

// Sets or removes all the popup's handlers together. The tracking handlers merely raise a flag:
// one for the address fields, one for the customer's, so that OK knows which part to check and
// send.
void TCtrlPopupMyAccount::attach(bool on)
{
    ButtonPanelPopupMyAccount->OnClick = on ? TNotifyEvent([this](TComponent*) { ButtonPopupSaveClick(); }) : nullptr;
    ButtonPanelPopupMyAccountCancel->OnClick =
        on ? TNotifyEvent([this](TComponent*) { ButtonPanelPopupMyAccountCancelClick(); }) : nullptr;
    ButtonPopupMyAccountAdd->OnClick = on ? TNotifyEvent([this](TComponent*) { ButtonPopupMyAccountAddClick(); }) : nullptr;
    CheckBoxPopupMyAccountBillingDifferent->OnChange =
        on ? TNotifyEvent([this](TComponent*) { CheckBoxPopupMyAccountBillingDifferentChange(); }) : nullptr;
    ComboBoxPopupMyAccountAddresses->OnChange =
        on ? TNotifyEvent([this](TComponent*) { ComboBoxPopupMyAccountAddressesChange(); }) : nullptr;
    for (TEdit* e : {EditPopupMyAccountStreet, EditPopupMyAccountAddress1, EditPopupMyAccountAddress2,
                     EditPopupMyAccountPostCode, EditPopupMyAccountPostBox, EditPopupMyAccountCity,
                     EditPopupMyAccountCountry, EditPopupMyAccountLabel, EditPopupMyAccountRecipient,
                     EditPopupMyAccountPhone})
        e->OnChangeTracking = on ? TNotifyEvent([this](TComponent*) { fModifyAddress = true; }) : nullptr;
    for (TEdit* e : {EditPopupMyAccountLastName, EditPopupMyAccountFirstName, EditPopupMyAccountEmail})
        e->OnChangeTracking = on ? TNotifyEvent([this](TComponent*) { fModifyConsumer = true; }) : nullptr;
    ComboBoxPopupMyAccountCivility->OnChange = on ? TNotifyEvent([this](TComponent*) { fModifyConsumer = true; }) : nullptr;
}

// ------------------------------------------------------------------ fields

void TCtrlPopupMyAccount::fieldsFromAddress(const Adresse2& a)
{
    EditPopupMyAccountLabel->SetText(a.Libelle());
    EditPopupMyAccountRecipient->SetText(a.Identite());
    EditPopupMyAccountStreet->SetText(a.Rue());
    EditPopupMyAccountAddress1->SetText(a.ComplementAdresse1());
    EditPopupMyAccountAddress2->SetText(a.ComplementAdresse2());
    EditPopupMyAccountPostCode->SetText(a.CodePostal());
    EditPopupMyAccountPostBox->SetText(a.BoitePostale());
    EditPopupMyAccountCity->SetText(a.Ville());
    EditPopupMyAccountCountry->SetText(a.Pays());
    EditPopupMyAccountPhone->SetText(a.Telephone());
}

void TCtrlPopupMyAccount::fieldsToAddress(Adresse2& a) const
{
    // The id and type have no field and stay untouched; whoever fills a new address has to set
    // them itself.
    a.SetLibelle(EditPopupMyAccountLabel->Text());
    a.SetIdentite(EditPopupMyAccountRecipient->Text());
    a.SetRue(EditPopupMyAccountStreet->Text());
    a.SetComplementAdresse1(EditPopupMyAccountAddress1->Text());
    a.SetComplementAdresse2(EditPopupMyAccountAddress2->Text());
    a.SetCodePostal(EditPopupMyAccountPostCode->Text());
    a.SetBoitePostale(EditPopupMyAccountPostBox->Text());
    a.SetVille(EditPopupMyAccountCity->Text());
    a.SetPays(EditPopupMyAccountCountry->Text());
    a.SetTelephone(EditPopupMyAccountPhone->Text());
}

void TCtrlPopupMyAccount::fieldsClear()
{
    for (TEdit* e : {EditPopupMyAccountLabel, EditPopupMyAccountRecipient, EditPopupMyAccountStreet,
                     EditPopupMyAccountAddress1, EditPopupMyAccountAddress2, EditPopupMyAccountPostCode,
                     EditPopupMyAccountPostBox, EditPopupMyAccountCity, EditPopupMyAccountPhone})
        e->SetText(QString());
    // The Japanese style hides the country field, so its value is supplied here; otherwise a new
    // address would be sent without a country.
    EditPopupMyAccountCountry->SetText(fMain->isJapanAddressStyle() ? QStringLiteral("JAPAN") : QString());
}

void TCtrlPopupMyAccount::fieldsEnable(bool enabled)
{
    for (TEdit* e : {EditPopupMyAccountLabel, EditPopupMyAccountRecipient, EditPopupMyAccountStreet,
                     EditPopupMyAccountAddress1, EditPopupMyAccountAddress2, EditPopupMyAccountPostCode,
                     EditPopupMyAccountPostBox, EditPopupMyAccountCity, EditPopupMyAccountCountry,
                     EditPopupMyAccountPhone})
        e->SetEnabled(enabled);
}

bool TCtrlPopupMyAccount::validate(bool all)
{
    const std::pair<TLabel*, TEdit*> rows[] = {
        {LabelPopupMyAccountLastName, EditPopupMyAccountLastName},
        {LabelPopupMyAccountFirstName, EditPopupMyAccountFirstName},
        {LabelPopupMyAccountEmail, EditPopupMyAccountEmail},
        {LabelPopupMyAccountStreet, EditPopupMyAccountStreet},
        {LabelPopupMyAccountAddress1, EditPopupMyAccountAddress1},
        {LabelPopupMyAccountAddress2, EditPopupMyAccountAddress2},
        {LabelPopupMyAccountPostBox, EditPopupMyAccountPostBox},
        {LabelPopupMyAccountPostCode, EditPopupMyAccountPostCode},
        {LabelPopupMyAccountCity, EditPopupMyAccountCity},
        {LabelPopupMyAccountCountry, EditPopupMyAccountCountry},
        {LabelPopupMyAccountLabel, EditPopupMyAccountLabel},
        {LabelPopupMyAccountRecipient, EditPopupMyAccountRecipient},
        {LabelPopupMyAccountPhone, EditPopupMyAccountPhone},
    };
    // The check result is started afresh and read after the last row, so one bad field does not
    // keep the later ones from being checked and marked.
    fieldCheckOkSet();
    const std::vector<TFieldRule>& rules = FieldRules();
    // Without an address change, just last name, first name and e-mail are checked, the first
    // three rows. The rows above must keep the order of FieldRules().
    const size_t count = all ? rules.size() : 3;
    for (size_t i = 0; i < count; ++i) {
        // The hidden country of the Japanese style is no field to fill.
        if (!rows[i].second->Visible())
            continue;
        setFieldStyle(rows[i].first, rows[i].second, rules[i].maxLength, rules[i].minLength,
                      QString::fromLatin1(rules[i].pattern), true);
    }
    return FieldCheckOk();
}

// ------------------------------------------------------------------ the address choice

void TCtrlPopupMyAccount::entriesShow()
{
    // Clearing and refilling the combo can fire its handler, which would look up an index in a
    // list that is half built. The handler is therefore lifted out and put back at the end. A
    // moved-from function has no defined content, hence the explicit null after it.
    const TNotifyEvent handler = std::move(ComboBoxPopupMyAccountAddresses->OnChange);
    ComboBoxPopupMyAccountAddresses->OnChange = nullptr;
    ComboBoxPopupMyAccountAddresses->Clear();
    for (const TEntry& e : fEntries)
        ComboBoxPopupMyAccountAddresses->AddItem(e.text)->SetTag(e.tag);
    ComboBoxPopupMyAccountAddresses->OnChange = handler;
}

int TCtrlPopupMyAccount::entryIndexOf(qint32 tag) const
{
    for (size_t i = 0; i < fEntries.size(); ++i)
        if (fEntries[i].tag == tag)
            return int(i);
    // Also the answer for the invoicing tag while the billing box is not ticked.
    return -1;
}

void TCtrlPopupMyAccount::selectSilently(int index)
{
    const TNotifyEvent handler = std::move(ComboBoxPopupMyAccountAddresses->OnChange);
    // For callers that show the entry themselves, or want no reaction. When the handler is already
    // lifted, as in the OK loop, a null one is saved and put back, so nesting does no harm.
    ComboBoxPopupMyAccountAddresses->OnChange = nullptr;
    ComboBoxPopupMyAccountAddresses->SetItemIndex(index);
    ComboBoxPopupMyAccountAddresses->OnChange = handler;
}

TAddressAction* TCtrlPopupMyAccount::actionOf(qint32 tag) const
{
    for (TAddressAction* a : fAddressesActions)
        if (a->TagId == tag)
            return a;
    return nullptr;
}

void TCtrlPopupMyAccount::commitPending()
{
    // Must run before the fields are filled with something else, or what was typed is lost.
    // Clearing the current action afterwards makes a second call do nothing.
    if (fModifyAddress && fCurrentAddress) {
        fCurrentAddress->Updated();
        fieldsToAddress(*fCurrentAddress->Addr);
    }
    fCurrentAddress = nullptr;
    fModifyAddress = false;
}

void TCtrlPopupMyAccount::ComboBoxPopupMyAccountAddressesChange()
{
    commitPending();
    if (fEntries.empty())
        return;
    const int index = ComboBoxPopupMyAccountAddresses->ItemIndex();
    if (index < 0 || index >= int(fEntries.size()))
        throw Exception(QStringLiteral("TCtrlPopupMyAccount.ComboBoxPopupMyAccountAddressesChange: No address selected"));
    const qint32 tag = fEntries[size_t(index)].tag;
    // An entry shown before has its action already, and that action's address holds the earlier
    // edits. New addresses are given theirs when added, so the lookup below serves the copies made
    // at opening.
    TAddressAction* action = actionOf(tag);
    if (!action) {
        Adresse2* addr = tag == kTagInvoicing ? fAddressBillingCopy.get()
                         : tag == kTagMain    ? fAddressHomeCopy.get()
                                              : fAddressList.findById(tag);
        // Merely looking at an address must send nothing, so its action starts as aao_noop and
        // changes when an edit is committed.
        auto made = std::make_unique<TAddressAction>(tag, addr, aao_noop);
        action = made.get();
        fAddressesActions.Add(std::move(made));
    }
    fieldsFromAddress(*action->Addr);
    fCurrentAddress = action;
    // Setting the texts has fired the tracking handlers; without this reset each address looked at
    // would be taken as modified.
    fModifyAddress = false;
    validate(true);
}

void TCtrlPopupMyAccount::showSelected()
{
    ComboBoxPopupMyAccountAddressesChange();
}

// ------------------------------------------------------------------ the billing box

void TCtrlPopupMyAccount::CheckBoxPopupMyAccountBillingDifferentChange()
{
    commitPending();
    if (fEntries.empty())
        return;
    if (CheckBoxPopupMyAccountBillingDifferent->IsChecked()) {
        // A delivery address is being typed and the box is hidden meanwhile, so a change here is a
        // wrong state and not a choice of the customer.
        if (fOpInProgress == pma_newAddr)
            throw Exception(QStringLiteral("TCtrlPopupMyAccount.CheckBoxPopupMyAccountBillingDifferentChange: invalid context"));
        if (entryIndexOf(kTagInvoicing) < 0) {
            // The billing entry goes second: main, A becomes main, invoicing, A.
            fEntries.insert(fEntries.begin() + std::min<size_t>(1, fEntries.size()),
                            TEntry{DefaultTexts().txInvoicingAddress.Text(), kTagInvoicing});
            entriesShow();
        }
        if (fAddressBillingCopy) {
            selectSilently(entryIndexOf(kTagInvoicing));
            showSelected();
            // Unticked and ticked again before OK: the address still exists at the laboratory, so
            // the pending deletion is turned into an update.
            if (TAddressAction* a = actionOf(kTagInvoicing); a && a->Action == aao_delete)
                a->Action = aao_update;
        } else {
            // The order matters: newAddressStart clears the fields and sets pma_newAddr, so the
            // billing state and the proposed label have to come after it.
            newAddressStart();
            fOpInProgress = pma_newAddrBilling;
            EditPopupMyAccountLabel->SetText(DefaultTexts().txInvoicing.Text());
        }
        return;
    }
    if (fOpInProgress == pma_newAddr)
        throw Exception(QStringLiteral("TCtrlPopupMyAccount.CheckBoxPopupMyAccountBillingDifferentChange: invalid context(2)"));
    billingCleared();
}

void TCtrlPopupMyAccount::billingCleared()
{
    const int index = entryIndexOf(kTagInvoicing);
    if (index >= 0) {
        fEntries.erase(fEntries.begin() + index);
        entriesShow();
        selectSilently(fEntries.empty() ? -1 : 0);
    }
    // An address the laboratory never received is simply dropped, while a known one is marked for
    // saveAsync to delete. A known one has its action already, because ticking the box at opening
    // showed it.
    if (TAddressAction* a = actionOf(kTagInvoicing)) {
        if (a->Action == aao_new)
            fAddressesActions.Remove(a);
        else
            a->Action = aao_delete;
    }
    // During the entry of a new address the fields belong to that address and must not be
    // overwritten.
    if (!fEntries.empty() && fOpInProgress == pma_noop)
        showSelected();
}

// ------------------------------------------------------------------ adding

void TCtrlPopupMyAccount::newAddressStart()
{
    // The edits of the address shown so far are kept before the fields are emptied for the new
    // one.
    commitPending();
    fieldsEnable(true);
    fieldsClear();
    ButtonPopupMyAccountAdd->SetVisible(false);
    ComboBoxPopupMyAccountAddresses->SetVisible(false);
    LabelPopupMyAccountAddAddress->SetVisible(true);
    ButtonPanelPopupMyAccount->SetText(DefaultTexts().txAdd.Text());
    CheckBoxPopupMyAccountBillingDifferent->SetVisible(false);
    fOpInProgress = pma_newAddr;
    EditPopupMyAccountRecipient->SetText(EditPopupMyAccountLastName->Text() + QLatin1Char(' ') +
                                         EditPopupMyAccountFirstName->Text());
    // The proposed recipient counts as a change for the tracking handler, but nothing has been
    // typed yet.
    fModifyAddress = false;
}

// Restores the controls and the state, but neither the fields nor the selection; both callers
// choose what to show next.
void TCtrlPopupMyAccount::newAddressEnd()
{
    ButtonPopupMyAccountAdd->SetVisible(!fReadOnly);
    ComboBoxPopupMyAccountAddresses->SetVisible(true);
    LabelPopupMyAccountAddAddress->SetVisible(false);
    ButtonPanelPopupMyAccount->SetText(DefaultTexts().txOKMyAccount.Text());
    CheckBoxPopupMyAccountBillingDifferent->SetVisible(true);
    fOpInProgress = pma_noop;
}

void TCtrlPopupMyAccount::ButtonPopupMyAccountAddClick()
{
    newAddressStart();
}

void TCtrlPopupMyAccount::ButtonPanelPopupMyAccountCancelClick()
{
    // Cancel has two meanings: with nothing in progress it closes the popup and drops the edits,
    // otherwise it gives up the new address alone.
    if (fOpInProgress == pma_noop) {
        Close();
        return;
    }
    const bool billing = fOpInProgress == pma_newAddrBilling;
    // Cleared before anything is shown, so that the abandoned texts are not committed. The state
    // is reset early as well, because billingCleared shows an entry only when it is pma_noop.
    fModifyAddress = false;
    fOpInProgress = pma_noop;
    if (billing) {
        // The box is unticked with its handler lifted and billingCleared is called directly, so
        // the clean-up runs once.
        const TNotifyEvent handler = std::move(CheckBoxPopupMyAccountBillingDifferent->OnChange);
        CheckBoxPopupMyAccountBillingDifferent->OnChange = nullptr;
        CheckBoxPopupMyAccountBillingDifferent->SetIsChecked(false);
        CheckBoxPopupMyAccountBillingDifferent->OnChange = handler;
        billingCleared();
    }
    newAddressEnd();
    if (!fEntries.empty()) {
        if (ComboBoxPopupMyAccountAddresses->ItemIndex() < 0)
            selectSilently(0);
        showSelected();
    } else {
        // Without any entry the popup returns to its state at opening: empty, disabled fields and
        // no billing box.
        fieldsClear();
        fieldsEnable(false);
        CheckBoxPopupMyAccountBillingDifferent->SetVisible(false);
    }
    validate(true);
}

// ------------------------------------------------------------------ OK

void TCtrlPopupMyAccount::ButtonPopupSaveClick()
{
    if (fReadOnly)
        return;
    // While an address is being added, this button ends that entry: the address is kept in an
    // action and nothing is sent. The laboratory hears of it at the next OK, once the state is
    // pma_noop.
    if (fOpInProgress != pma_noop) {
        if (!validate(true))
            return;
        fModifyAddress = false;
        auto addr = std::make_unique<Adresse2>();
        fieldsToAddress(*addr);
        addr->SetId(0);
        qint32 tag;
        if (fOpInProgress == pma_newAddrBilling) {
            // The billing entry was put in the list when the box was ticked, so just its action is
            // missing.
            tag = kTagInvoicing;
            addr->SetType_(QStringLiteral("FACT"));
        } else {
            // The address has no id yet, so each new one takes a tag one lower than the last.
            // saveAsync replaces it with the laboratory's id.
            tag = --fTagIDnewLast;
            addr->SetType_(QStringLiteral("LIVR"));
            fEntries.push_back({addr->Libelle(), tag});
            entriesShow();
        }
        Adresse2* raw = addr.release();
        // The raw pointer passes to the action, which owns it as long as it is aao_new.
        fAddressesActions.Add(std::make_unique<TAddressAction>(tag, raw, aao_new));
        newAddressEnd();
        selectSilently(entryIndexOf(tag));
        fCurrentAddress = nullptr;
        showSelected();
        return;
    }
    if (fModifyConsumer || fModifyAddress) {
        // When no address field was touched, the customer's three fields are enough here; the
        // addresses are checked one by one below.
        if (!validate(fModifyAddress))
            return;
    }
    commitPending();
    const TNotifyEvent handler = std::move(ComboBoxPopupMyAccountAddresses->OnChange);
    ComboBoxPopupMyAccountAddresses->OnChange = nullptr;
    // Each entry is shown in turn, which fills the fields and validates them. The first one that
    // fails stays on screen with its fields marked, and nothing is sent. A popup without addresses
    // skips the loop and can still save the customer.
    for (size_t i = 0; i < fEntries.size(); ++i) {
        selectSilently(int(i));
        ComboBoxPopupMyAccountAddressesChange();
        if (!FieldCheckOk()) {
            ComboBoxPopupMyAccountAddresses->OnChange = handler;
            return;
        }
    }
    ComboBoxPopupMyAccountAddresses->OnChange = handler;
    // Taken now, on the main thread: the popup waits from here on.
    TConsumerValues values;
    values.email = EditPopupMyAccountEmail->Text();
    values.lastName = EditPopupMyAccountLastName->Text();
    values.firstName = EditPopupMyAccountFirstName->Text();
    // The reverse of opening: item 0 is civility 1.
    values.civilite = ComboBoxPopupMyAccountCivility->ItemIndex() + 1;
    // Started before queuing, as the task itself ends the wait; if it cannot be queued, the
    // handler below ends it with the error.
    waitStart();
    try {
        fMain->WebSvcAddCall([this, values] { saveAsync(values); });
    } catch (const std::exception& e) {
        waitEndEx(e, nullptr);
    }
}

// ------------------------------------------------------------------ the save, on the web-service queue

void TCtrlPopupMyAccount::saveAsync(const TConsumerValues& values)
{
    // The blocks given to this helper capture locals by reference, so they depend on it returning
    // after the block has run.
    const auto onMain = [](const TProc& proc) { TThreadTaskQueueWithoutThread::MainThreadSynchro(proc); };
    try {
        IMainFrame& q = queueMain();
        IWVXLabService& lab = *q.GetWebSvcWVX();
        Demandeur2* asker = q.GetWebSvcAsker();
        TShopInfo* shop = fNotif ? fNotif->ShopInfo() : nullptr;
        TShopCommonInfo* common = shop ? shop->Common() : nullptr;
        Consommateur2* consumer = fMain->GetWebSvcConsumerFull();
        // Checked before the first laboratory call, so a missing account changes nothing on either
        // side.
        if (!common || !consumer)
            throw Exception(QStringLiteral("TCtrlPopupMyAccount.SaveAsync: no customer account"));
        const qint32 consumerId = consumer->Id();
        // The laboratory is called here; each answer is taken into the
        // records on the main thread, which the other screens read.
        for (TAddressAction* action : std::vector<TAddressAction*>(fAddressesActions.begin(), fAddressesActions.end())) {
            switch (action->Action) {
            case aao_new: {
                // A delivery address is created and linked to the customer in one call. A billing
                // address is created alone; its link is the id in the customer's record, which has
                // to be sent separately.
                const qint32 id = action->TagId == kTagInvoicing ? lab.AddAddress(asker, action->Addr)
                                                                 : lab.AddConsumerAddress(asker, consumerId, action->Addr);
                if (id <= 0)
                    refused(DefaultTexts().txCustomerAddressCreationFailed);
                onMain([&] {
                    action->Addr->SetId(id);
                    if (action->TagId == kTagInvoicing) {
                        consumer->SetAdresseFacturationId(id);
                        common->SetAddressInvoice(std::unique_ptr<Adresse2>(action->Addr));
                        // Makes the customer's record go out after the loop, which is what links
                        // the new billing address at the laboratory.
                        fModifyConsumer = true;
                    } else {
                        // The temporary tag is kept long enough to find the entry; action and
                        // entry then both take the real id, so that they still match each other.
                        const qint32 tag = action->TagId;
                        action->TagId = id;
                        for (TEntry& e : fEntries)
                            if (e.tag == tag)
                                e.tag = id;
                        // A customer without delivery addresses may have no list at all; one that
                        // owns its records is made for the first.
                        if (!common->AddressesDeliveryList())
                            common->SetAddressesDeliveryList(std::make_unique<TAdresseList>(true));
                        common->AddressesDeliveryList()->Add(action->Addr);
                    }
                    action->Action = aao_noop; // the shop information's now
                });
                break;
            }
            case aao_update:
                if (!lab.ModifyAddress(asker, action->Addr))
                    refused(DefaultTexts().txCustomerAddressUpdateFailed);
                onMain([&] {
                    Adresse2* stored = action->TagId == kTagMain        ? common->AddressHome()
                                       : action->TagId == kTagInvoicing ? common->AddressInvoice()
                                       : common->AddressesDeliveryList()
                                           ? common->AddressesDeliveryList()->findById(action->TagId)
                                           : nullptr;
                    // The laboratory has accepted the change by now; an address absent from the
                    // shop's records just has nothing to copy into.
                    if (stored)
                        CopyAddress(*action->Addr, *stored);
                    action->Action = aao_noop;
                });
                break;
            case aao_delete: {
                const qint32 addressId = action->Addr->Id();
                if (action->TagId == kTagInvoicing) {
                    // The link is removed before the address itself. The former id is kept so that
                    // a refusal can put it back, leaving the customer's record as the laboratory
                    // still has it.
                    qint32 before = 0;
                    onMain([&] {
                        before = consumer->AdresseFacturationId();
                        consumer->SetAdresseFacturationId(0);
                    });
                    if (!lab.ModifyConsumer(asker, consumer)) {
                        onMain([&] { consumer->SetAdresseFacturationId(before); });
                        refused(DefaultTexts().txCustomerAddressDeleteFailed);
                    }
                    onMain([&] { common->SetAddressInvoice(nullptr); });
                } else if (!lab.DeleteConsumerAddressLink(asker, consumerId, addressId)) {
                    refused(DefaultTexts().txCustomerAddressDeleteFailed);
                }
                if (!lab.DeleteAddress(asker, addressId)) {
                    // A failure at this point is logged and does not stop the save, since the
                    // customer no longer refers to the address.
                    LogError(QStringLiteral("TCtrlPopupMyAccount.SaveAsync: Address delete failed"));
                    // The unlink stands: not asked again.
                    onMain([&] { action->Action = aao_noop; });
                    break;
                }
                onMain([&] {
                    // The billing address has already left the shop's records along with its link;
                    // a delivery address is taken out of the list here, once the laboratory has
                    // deleted it.
                    if (action->TagId != kTagInvoicing)
                        if (TAdresseList* delivery = common->AddressesDeliveryList())
                            if (Adresse2* a = delivery->findById(addressId))
                                delivery->Remove(a);
                    action->Action = aao_noop;
                });
                break;
            }
            case aao_noop:
                break;
            }
        }
        // True when the customer's fields were edited or a new billing address needs its link. The
        // flag is cleared after the laboratory accepts, so a refused change is sent again at the
        // next OK.
        if (fModifyConsumer) {
            onMain([&] {
                consumer->SetEmail(values.email);
                consumer->SetNom(values.lastName);
                consumer->SetPrenom(values.firstName);
                consumer->SetCivilite(values.civilite);
            });
            if (!lab.ModifyConsumer(asker, consumer))
                refused(DefaultTexts().txCustomerInformationUpdateFailed);
            fModifyConsumer = false;
        }
        // Reached when nothing above has thrown. The shop's records are marked changed and saved,
        // then the wait ends and the popup closes, all in one step on the main thread.
        onMain([&] {
            common->SetDirty();
            common->Save(fMain->Config());
            waitEnd();
            Close();
        });
    } catch (const ECancel&) {
        // A cancel ends the wait without a message and is thrown on for the queue.
        waitEnd();
        throw;
    } catch (const std::exception& e) {
        // The popup is not closed here: finished actions are aao_noop, so another OK sends just
        // what is left.
        waitEndEx(e, nullptr);
    }
}
