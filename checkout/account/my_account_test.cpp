// The customer account popup on the real window, logged in with the
// demonstration shop's customer account (Alice: main address 12, also her
// invoicing one; delivery addresses 12 and 13) on the laboratory simulator.
#include "checkout/account/account_popups.h"
#include "checkout/account/ctrl_popup_my_account.h"

#include "catalog/shopinfo/shop_common_info.h"
#include "catalog/shopinfo/shop_info.h"
#include "checkout/account/testsupport/account_window_test.h"
#include "labservice/contract/records.h"
#include "labservice/soap/wvx_lab_client.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/main/main_popup_registry.h"

#include <algorithm>

namespace {

// The tests share one path: Window() gives a connected window, Open() puts the popup on it, the
// controls are driven by name, and the outcome is then checked in up to three places: the popup,
// the shop information the window holds and the laboratory's own records. In the entry and action
// lists tag -1 is the main address and -2 the invoicing one; a stored delivery address carries its
// laboratory id, such as 13, and a newly added one -3.
class MyAccount : public TAccountWindowTest
{
protected:
    // Waits for the connection and then for the common shop information, because Common() below
    // dereferences both without a check. A function that returns a value cannot use ASSERT, so the
    // failure is recorded here and the null result lets the caller's ASSERT_NE stop the test.
    std::unique_ptr<TMainNavi> Window()
    {
        auto w = Connected();
        if (!w || !PumpUntil(*w, [&] { return w->ShopInfo() && w->ShopInfo()->CommonLoaded(); })) {
            ADD_FAILURE() << "never connected: " << qPrintable(fLog.Text());
            return nullptr;
        }
        return w;
    }

    // Goes through the popup registry, so the request fields are exercised too. The cast gives
    // null for a popup of another class, and a null is not added to the window; callers check for
    // it. The shop information and the consumer must be arranged before this call, since the popup
    // fills its form from them on opening.
    std::shared_ptr<TCtrlPopupMyAccount> Open(TMainNavi& w, bool readOnly = false)
    {
        TMainPopupRequest request;
        request.kind = TMainPopupKind::MyAccount;
        request.main = &w;
        request.readOnly = readOnly;
        auto popup = std::dynamic_pointer_cast<TCtrlPopupMyAccount>(CreateMainPopup(request));
        if (popup)
            w.popupAdd(popup);
        return popup;
    }

    // Throws instead of returning null, so callers can use the result as a reference. A component
    // of the wrong type fails with the same message as a missing one, because the cast yields null
    // in both cases.
    template <class T>
    static T& C(TMainNavi& w, const char* name)
    {
        auto* c = dynamic_cast<T*>(w.FindComponent(QLatin1String(name)));
        if (!c)
            throw std::runtime_error(std::string("the window has no ") + name);
        return *c;
    }
    // Takes the short field name used in the rules table: "City" looks up EditPopupMyAccountCity.
    static TEdit& E(TMainNavi& w, const char* field)
    {
        return C<TEdit>(w, (std::string("EditPopupMyAccount") + field).c_str());
    }
    // Gives an empty text when there is no message box, so it can serve as failure output without
    // a check.
    static QString BoxText(TMainNavi& w) { return w.MsgBox() ? w.MsgBox()->Message() : QString(); }
    static TShopCommonInfo& Common(TMainNavi& w) { return *w.ShopInfo()->Common(); }

    // Types into a field as the customer does: the change is noticed.
    static void Type(TEdit& e, const QString& text)
    {
        // The change handler is called by hand after the text is set, so a test does not depend on
        // SetText raising it. An edit that goes unnoticed would leave its address or customer
        // record out of the save.
        e.SetText(text);
        if (e.OnChangeTracking)
            e.OnChangeTracking(&e);
    }

    // Alice's records on the laboratory.
    std::unique_ptr<Demandeur2> Alice() const
    {
        // The caller owns the result. In calls such as GetAddress(Alice().get(), 13) the temporary
        // lives until the end of the full expression, which is long enough for the call.
        return WVXLabAsker(QString::fromLatin1(TLabSimFixture::kConsumerLogin),
                           QString::fromLatin1(TLabSimFixture::kConsumerPassword), QStringLiteral("4.2.0.17"));
    }
    // Reads the record afresh at every call, so a check after a save sees what the laboratory
    // holds and not the window's copy.
    std::unique_ptr<Consommateur2> LabConsumer()
    {
        return fLab.Shop().GetConsumerByLogin(Alice().get(), QString::fromLatin1(TLabSimFixture::kConsumerLogin));
    }
    // Counts by exact operation name over the requests the server still remembers. A test that
    // wants the calls of one step must call ClearRequests() before that step.
    int Calls(const char* operation) const
    {
        const auto all = fLab.Server().Requests();
        return int(std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.operation == operation; }));
    }

    // Saves and waits for the popup to close or an error to show.
    static bool Saved(TMainNavi& w, TCtrlPopupMyAccount& popup)
    {
        // A true result says that the waiting ended, not that the save succeeded: a refused save
        // gives true as well. Callers therefore look at Opened() and the message text afterwards.
        popup.ButtonPopupSaveClick();
        return PumpUntil(w, [&] { return !popup.isWaiting() && w.IsGuiReady(); });
    }
};

// Every field at its limits, the e-mail's pattern (top-level domains of two
// letters or more, case ignored, anchored at the end only).
TEST(MyAccountFields, EachFieldHoldsItsLimitsAndTheEmailItsPattern)
{
    struct Case {
        const char* field;
        QString text;
        bool passes;
    };
    const QString a50(50, QLatin1Char('a'));
    // Builds an address of exactly the given length. The tail has 12 characters, so mail(50)
    // starts with 38 letters and mail(51) with 39; the length must not be below 12.
    const auto mail = [](int length) {
        const QString tail = QStringLiteral("@example.org");
        return QString(length - tail.size(), QLatin1Char('m')) + tail;
    };
    // Limits mostly come in pairs, one text at the limit and one a character longer, such as 38
    // and 39 for Street. The empty texts separate required fields (LastName, Street, PostCode,
    // Country, Recipient) from optional ones (Address1, PostBox, Phone).
    const Case cases[] = {
        {"LastName", QString(), false},          {"LastName", QStringLiteral("M"), true},
        {"LastName", a50, true},                 {"LastName", a50 + QLatin1Char('a'), false},
        {"FirstName", a50, true},                {"FirstName", a50 + QLatin1Char('a'), false},
        {"Email", mail(50), true},               {"Email", mail(51), false},
        {"Email", QStringLiteral("alice@example"), false},
        {"Email", QStringLiteral("alice@studio.photography"), true},
        {"Email", QStringLiteral("Alice.Martin@Example.ORG"), true},
        {"Email", QStringLiteral("alice@example.o"), false},
        {"Email", QStringLiteral("my name is alice@example.org"), true},
        {"Email", QStringLiteral("alice@example.org!"), false},
        {"Street", QString(38, QLatin1Char('s')), true}, {"Street", QString(39, QLatin1Char('s')), false},
        {"Street", QString(), false},            {"Address1", QString(), true},
        {"Address1", QString(39, QLatin1Char('x')), false}, {"Address2", QString(38, QLatin1Char('x')), true},
        {"PostBox", QString(), true},            {"PostBox", QString(39, QLatin1Char('x')), false},
        {"PostCode", QString(20, QLatin1Char('6')), true}, {"PostCode", QString(21, QLatin1Char('6')), false},
        {"PostCode", QString(), false},          {"City", QString(32, QLatin1Char('c')), true},
        {"City", QString(33, QLatin1Char('c')), false}, {"Country", QString(38, QLatin1Char('c')), true},
        {"Country", QString(), false},           {"Label", QString(30, QLatin1Char('l')), true},
        {"Label", QString(31, QLatin1Char('l')), false}, {"Recipient", QString(38, QLatin1Char('r')), true},
        {"Recipient", QString(), false},         {"Phone", QString(), true},
        {"Phone", QString(20, QLatin1Char('0')), true}, {"Phone", QString(21, QLatin1Char('0')), false},
    };
    const auto& rules = TCtrlPopupMyAccount::FieldRules();
    for (const Case& c : cases) {
        // The names are wrapped so that they are compared as text; a plain comparison of C strings
        // would compare addresses.
        const auto rule = std::find_if(rules.begin(), rules.end(), [&](const auto& r) { return QLatin1String(r.field) == QLatin1String(c.field); });
        // Must stop the test here: the next check dereferences the iterator.
        ASSERT_NE(rule, rules.end()) << c.field;
        // The maximum length comes before the minimum in this call; both are integers, so swapping
        // them would still compile.
        EXPECT_EQ(TCtrlCommonBase::FieldTextPasses(c.text, rule->maxLength, rule->minLength,
                                                   QString::fromLatin1(rule->pattern)),
                  c.passes)
            << c.field << " \"" << qPrintable(c.text) << "\"";
    }
}

TEST(MyAccountActions, AnActionNeedsItsAddressAndANewOneStaysNewWhenEdited)
{
    // The constructor itself must throw when it gets an id without a record, so ADD_FAILURE is
    // reached only if it accepted the null.
    try {
        TAddressAction none(5, nullptr, aao_noop);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TAddressAction.Create(tagId): Address id not found");
    }
    // This record lives on the stack, so an action on an existing address may only borrow it. The
    // record of the new address below is on the heap and is handed over.
    Adresse2 stored;
    TAddressAction kept(13, &stored, aao_noop);
    kept.Updated();
    EXPECT_EQ(kept.Action, aao_update);
    TAddressAction fresh(-3, new Adresse2, aao_new); // freed with it
    // An edit must not turn an addition into an update: the address has no laboratory id yet, so
    // there would be nothing there to modify.
    fresh.Updated();
    EXPECT_EQ(fresh.Action, aao_new);
}

TEST_F(MyAccount, OpeningShowsTheAccountItsAddressesAndTheLastOneSelected)
{
    auto w = Window();
    ASSERT_NE(w, nullptr);
    auto popup = Open(*w);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(E(*w, "LastName").Text(), "Martin");
    EXPECT_EQ(E(*w, "FirstName").Text(), "Alice");
    EXPECT_EQ(E(*w, "Email").Text(), "alice@example.org");
    // The list position is the stored civility less one: 2 gives 1 here, and in the Miss test
    // below 1 gives 0 and 3 gives 2.
    EXPECT_EQ(C<TComboBox>(*w, "ComboBoxPopupMyAccountCivility").ItemIndex(), 1) << "Mr, as stored (2)";
    // Her main address is also her invoicing one; 13 is her only other.
    EXPECT_EQ(popup->EntryTags(), (std::vector<qint32>{-1, -2, 13}));
    // The box follows the presence of an invoicing address, not whether it differs from the main
    // one: here both are record 12 and it is still ticked. Without an invoicing address it opens
    // clear.
    EXPECT_TRUE(C<TCheckBox>(*w, "CheckBoxPopupMyAccountBillingDifferent").IsChecked());
    EXPECT_EQ(E(*w, "Label").Text(), "Work");
    EXPECT_EQ(E(*w, "Street").Text(), "40 quai Claude Bernard");
    ASSERT_NE(popup->CurrentAddress(), nullptr);
    EXPECT_EQ(popup->CurrentAddress()->TagId, 13);
    EXPECT_TRUE(C<TButton>(*w, "ButtonPanelPopupMyAccount").Visible());
    // The rows from 252 by 30, the phone last.
    EXPECT_EQ(E(*w, "Label").Position().y(), 252);
    EXPECT_EQ(E(*w, "Recipient").Position().y(), 282);
    EXPECT_EQ(E(*w, "Street").Position().y(), 312);
    // Ten rows, so the phone is nine steps below the label, at 522. The Japanese layout has one
    // row less and ends at 492.
    EXPECT_EQ(E(*w, "Phone").Position().y(), 252 + 9 * 30);
    EXPECT_EQ(E(*w, "Label").TabOrder(), 8);
    // A click beside it does not close it; Cancel does, writing nothing.
    popup->PanelClick(popup->BackgroundPanel());
    EXPECT_TRUE(popup->Opened());
    // Clicked through the button, which also proves that it is wired to the popup; other tests
    // call the handler directly.
    C<TButton>(*w, "ButtonPanelPopupMyAccountCancel").Click();
    EXPECT_FALSE(popup->Opened());
    EXPECT_EQ(Calls("ModifyAddress") + Calls("ModifyConsumer"), 0);
}

TEST_F(MyAccount, ACustomerWithoutAddressesGetsTheEmptyDisabledFormAndOnlyThePlus)
{
    auto w = Window();
    ASSERT_NE(w, nullptr);
    // Empties the window's copy only; the laboratory still has Alice's addresses. It has to come
    // after Window(), which loads this information, and before Open(), which reads it.
    Common(*w).SetAddressHome(nullptr);
    Common(*w).SetAddressInvoice(nullptr);
    Common(*w).SetAddressesDeliveryList(std::make_unique<TAdresseList>(true));
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "normal");
        auto popup = Open(*w, readOnly);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->EntryTags().empty());
        EXPECT_FALSE(E(*w, "Street").Enabled());
        EXPECT_EQ(E(*w, "Street").Text(), "");
        EXPECT_FALSE(C<TComboBox>(*w, "ComboBoxPopupMyAccountAddresses").Enabled());
        EXPECT_FALSE(C<TCheckBox>(*w, "CheckBoxPopupMyAccountBillingDifferent").Visible());
        // With no address at all the plus stays even in read-only mode, unlike in the next test,
        // where addresses exist and it is hidden.
        EXPECT_TRUE(C<TButton>(*w, "ButtonPopupMyAccountAdd").Visible()) << "shown even read-only";
        EXPECT_EQ(C<TButton>(*w, "ButtonPanelPopupMyAccount").Visible(), !readOnly);
        // One Cancel is enough here because no new address is being entered; otherwise the first
        // one would take back just that entry.
        popup->ButtonPanelPopupMyAccountCancelClick();
        EXPECT_FALSE(popup->Opened());
    }
}

TEST_F(MyAccount, ReadOnlyHidesOkAndThePlusAndLocksTheBillingBox)
{
    auto w = Window();
    ASSERT_NE(w, nullptr);
    auto popup = Open(*w, true);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(C<TButton>(*w, "ButtonPanelPopupMyAccount").Visible());
    EXPECT_FALSE(C<TButton>(*w, "ButtonPopupMyAccountAdd").Visible());
    EXPECT_FALSE(C<TCheckBox>(*w, "CheckBoxPopupMyAccountBillingDifferent").Enabled());
    // The handler is called although its button is hidden, so the read-only rule has to hold in
    // the save itself and not just in what is shown.
    popup->ButtonPopupSaveClick();
    EXPECT_TRUE(popup->Opened()) << "nothing is saved read-only";
    EXPECT_FALSE(popup->isWaiting());
}

// "Miss" that translates like "Mrs" (or to nothing) is not offered; a
// stored 3 is shown and kept as 1.
TEST_F(MyAccount, AMissLikeMrsIsLeftOutAndAStoredMissBecomesMrs)
{
    auto w = Window();
    ASSERT_NE(w, nullptr);
    // These controls belong to the window and exist before a popup is opened, so the references
    // stay good over the three openings below.
    auto& miss = C<TListBoxItem>(*w, "ListBoxPopupMyAccountMiss");
    auto& mrs = C<TListBoxItem>(*w, "ListBoxPopupMyAccountMrs");
    auto& gender = C<TComboBox>(*w, "ComboBoxPopupMyAccountCivility");
    const QString missText = miss.Text();
    for (const QString& translated : {mrs.Text(), QString()}) {
        SCOPED_TRACE(qPrintable(translated));
        miss.SetText(translated); // as the dictionary gives it
        // Set again on each pass, because opening the popup rewrites the window's value to 1.
        w->GetWebSvcConsumerFull()->SetCivilite(3);
        auto popup = Open(*w);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(gender.Count(), 2);
        EXPECT_EQ(gender.ItemIndex(), 0);
        // Checked before any save: the opening alone replaces the 3 in the window's consumer. The
        // laboratory receives the 1 with the save below.
        EXPECT_EQ(w->GetWebSvcConsumerFull()->Civilite(), 1);
        // Gives the save a customer change to send; a form without changes sends nothing, as a
        // later test shows.
        Type(E(*w, "FirstName"), QStringLiteral("Alicia"));
        ASSERT_TRUE(Saved(*w, *popup)) << qPrintable(fLog.Text());
        EXPECT_FALSE(popup->Opened()) << qPrintable(BoxText(*w));
        EXPECT_EQ(LabConsumer()->Civilite(), 1);
        EXPECT_EQ(LabConsumer()->Prenom(), "Alicia");
    }
    // With a text of its own again, the item comes back as third in the list, and a stored 3 is
    // shown at index 2 instead of being rewritten.
    miss.SetText(missText);
    w->GetWebSvcConsumerFull()->SetCivilite(3);
    auto popup = Open(*w);
    EXPECT_EQ(gender.Count(), 3) << "offered again";
    EXPECT_EQ(gender.ItemIndex(), 2);
    popup->ButtonPanelPopupMyAccountCancelClick();
}

TEST_F(MyAccount, TickingTheBillingBoxWithoutInvoicingAddressStartsOneAndCancelTakesItBack)
{
    auto w = Window();
    ASSERT_NE(w, nullptr);
    Common(*w).SetAddressInvoice(nullptr);
    auto popup = Open(*w);
    ASSERT_NE(popup, nullptr);
    auto& billing = C<TCheckBox>(*w, "CheckBoxPopupMyAccountBillingDifferent");
    EXPECT_FALSE(billing.IsChecked());
    EXPECT_EQ(popup->EntryTags(), (std::vector<qint32>{-1, 13}));
    // Setting the state is enough to start the addition; the checks below run without pumping the
    // window.
    billing.SetIsChecked(true);
    EXPECT_EQ(popup->OpInProgress(), pma_newAddrBilling);
    EXPECT_EQ(E(*w, "Label").Text(), "Invoicing");
    // Filled in from the account, last name first, so the customer need not type this required
    // field.
    EXPECT_EQ(E(*w, "Recipient").Text(), "Martin Alice");
    EXPECT_EQ(popup->EntryTags(), (std::vector<qint32>{-1, -2, 13}));
    // The same button has two roles. While an address is being entered it reads "Add" and takes
    // the address into the popup; otherwise it reads "OK" and saves to the laboratory.
    EXPECT_EQ(C<TButton>(*w, "ButtonPanelPopupMyAccount").Text(), "Add");
    EXPECT_TRUE(C<TLabel>(*w, "LabelPopupMyAccountAddAddress").Visible());

    // During an addition Cancel takes back the new address only and leaves the popup open; a
    // second Cancel would close it.
    popup->ButtonPanelPopupMyAccountCancelClick();
    EXPECT_EQ(popup->OpInProgress(), pma_noop);
    EXPECT_FALSE(billing.IsChecked());
    EXPECT_EQ(popup->EntryTags(), (std::vector<qint32>{-1, 13}));
    // The pending action has to go along with the list entry, or the abandoned address would still
    // stand as an addition to be saved.
    for (TAddressAction* a : popup->Actions())
        EXPECT_NE(a->TagId, -2);
    EXPECT_EQ(C<TButton>(*w, "ButtonPanelPopupMyAccount").Text(), "OK");
    EXPECT_TRUE(popup->Opened());
}

// A new invoicing address, then, opened again, the box cleared: the
// laboratory forgets the address and the account's link to it.
TEST_F(MyAccount, AnInvoicingAddressIsAddedThenClearedOnTheLaboratoryAndInTheShopInformation)
{
    auto w = Window();
    ASSERT_NE(w, nullptr);
    Common(*w).SetAddressInvoice(nullptr);
    auto popup = Open(*w);
    ASSERT_NE(popup, nullptr);
    C<TCheckBox>(*w, "CheckBoxPopupMyAccountBillingDifferent").SetIsChecked(true);
    Type(E(*w, "Street"), QStringLiteral("1 place Bellecour"));
    Type(E(*w, "PostCode"), QStringLiteral("69002"));
    Type(E(*w, "City"), QStringLiteral("Lyon"));
    // The country is required: nothing is added without it.
    popup->ButtonPopupSaveClick();
    // The refused click leaves the addition in progress and marks the missing field by its style,
    // so the customer can complete it and press again.
    EXPECT_EQ(popup->OpInProgress(), pma_newAddrBilling);
    EXPECT_EQ(E(*w, "Country").StyleLookup(), "editFieldRequiredStyle");
    Type(E(*w, "Country"), QStringLiteral("France"));
    // This click only takes the address into the popup. The laboratory hears of it at the save
    // below, which is a second press of the same button.
    popup->ButtonPopupSaveClick();
    EXPECT_EQ(popup->OpInProgress(), pma_noop);
    EXPECT_EQ(Calls("AddAddress"), 0) << "nothing sent before OK";
    ASSERT_TRUE(Saved(*w, *popup)) << qPrintable(fLog.Text());
    ASSERT_FALSE(popup->Opened()) << qPrintable(BoxText(*w));
    // The laboratory gives the id, so it is read back from the customer record and then compared
    // with the window's two copies: the shop information and the consumer. All three must agree
    // after the save.
    const qint32 invoicing = LabConsumer()->AdresseFacturationId();
    EXPECT_GT(invoicing, 21);
    ASSERT_NE(Common(*w).AddressInvoice(), nullptr);
    EXPECT_EQ(Common(*w).AddressInvoice()->Id(), invoicing);
    // An invoicing address is stored under type "FACT", a delivery address under "LIVR", as the
    // last test checks.
    EXPECT_EQ(Common(*w).AddressInvoice()->Type_(), "FACT");
    EXPECT_EQ(w->GetWebSvcConsumerFull()->AdresseFacturationId(), invoicing);

    popup = Open(*w);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->EntryTags(), (std::vector<qint32>{-1, -2, 13}));
    // The entry goes from the list at once, but the record and the link are removed only by the
    // save that follows.
    C<TCheckBox>(*w, "CheckBoxPopupMyAccountBillingDifferent").SetIsChecked(false);
    EXPECT_EQ(popup->EntryTags(), (std::vector<qint32>{-1, 13}));
    ASSERT_TRUE(Saved(*w, *popup)) << qPrintable(fLog.Text());
    ASSERT_FALSE(popup->Opened()) << qPrintable(BoxText(*w));
    // An id of 0 means that no invoicing address is linked, at the laboratory and in the window's
    // consumer alike.
    EXPECT_EQ(LabConsumer()->AdresseFacturationId(), 0);
    EXPECT_EQ(fLab.Shop().GetAddress(Alice().get(), invoicing), nullptr) << "the record is gone";
    EXPECT_EQ(Common(*w).AddressInvoice(), nullptr);
    EXPECT_EQ(w->GetWebSvcConsumerFull()->AdresseFacturationId(), 0);
}

// The laboratory refuses to delete the record of a cleared invoicing
// address (Alice's is also her main address, still in use): logged only,
// the cleared link stands and the popup closes.
TEST_F(MyAccount, ARefusedAddressDeleteIsOnlyLoggedAndTheClearedInvoicingStands)
{
    auto w = Window();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(Common(*w).AddressInvoice(), nullptr);
    // Kept before the save, since afterwards the shop information has no invoicing address left to
    // ask.
    const qint32 invoicing = Common(*w).AddressInvoice()->Id();
    auto popup = Open(*w);
    ASSERT_NE(popup, nullptr);
    C<TCheckBox>(*w, "CheckBoxPopupMyAccountBillingDifferent").SetIsChecked(false);
    ASSERT_TRUE(Saved(*w, *popup)) << qPrintable(fLog.Text());
    EXPECT_FALSE(popup->Opened()) << qPrintable(BoxText(*w));
    // An empty message together with a closed popup shows that the refusal did not reach the
    // customer; the log entry below is its only trace.
    EXPECT_TRUE(BoxText(*w).isEmpty());
    EXPECT_EQ(Calls("DeleteAddress"), 1);
    EXPECT_EQ(fLog.Count("TCtrlPopupMyAccount.SaveAsync: Address delete failed"), 1) << qPrintable(fLog.Text());
    EXPECT_EQ(LabConsumer()->AdresseFacturationId(), 0);
    EXPECT_EQ(Common(*w).AddressInvoice(), nullptr);
    EXPECT_NE(fLab.Shop().GetAddress(Alice().get(), invoicing), nullptr) << "the record stays";
}

TEST_F(MyAccount, OkWithoutChangeChecksEveryAddressSavesTheShopInformationAndCloses)
{
    auto w = Window();
    ASSERT_NE(w, nullptr);
    auto popup = Open(*w);
    ASSERT_NE(popup, nullptr);
    // Drops the requests made while connecting and opening, so the count below covers the save
    // alone.
    fLab.Server().ClearRequests();
    ASSERT_TRUE(Saved(*w, *popup)) << qPrintable(fLog.Text());
    EXPECT_FALSE(popup->Opened()) << qPrintable(BoxText(*w));
    // The actions can still be read after the popup has closed. They are sorted because their
    // order is not part of the rule; what counts is that the main and invoicing addresses were
    // visited as well as the selected 13.
    std::vector<qint32> visited;
    for (TAddressAction* a : popup->Actions()) {
        visited.push_back(a->TagId);
        EXPECT_EQ(a->Action, aao_noop);
    }
    std::sort(visited.begin(), visited.end());
    EXPECT_EQ(visited, (std::vector<qint32>{-2, -1, 13}));
    EXPECT_EQ(fLab.Server().Requests().size(), 0u) << "nothing changed, nothing sent";
    EXPECT_FALSE(Common(*w).Dirty()) << "saved";

    // An address left invalid stops the save on it.
    popup = Open(*w);
    // Address 13 is the one selected on opening, so the emptied city is a fault in that address.
    // The refusal comes at once, without a wait, hence the direct call of the handler.
    Type(E(*w, "City"), QString());
    popup->ButtonPopupSaveClick();
    EXPECT_TRUE(popup->Opened());
    EXPECT_FALSE(popup->isWaiting());
    EXPECT_EQ(E(*w, "City").StyleLookup(), "editFieldRequiredStyle");
    EXPECT_EQ(fLab.Server().Requests().size(), 0u);
}

// The laboratory refuses the customer record after the address went: the
// address stays done there and in the shop information, and OK again does
// not send it twice.
TEST_F(MyAccount, ARefusalInTheMiddleKeepsWhatWasDoneAndSendsItOnlyOnce)
{
    auto w = Window();
    ASSERT_NE(w, nullptr);
    auto popup = Open(*w);
    ASSERT_NE(popup, nullptr);
    // The two edits end up in different records: the city in delivery address 13, sent by
    // ModifyAddress, and the name in the customer record, sent by ModifyConsumer.
    Type(E(*w, "City"), QStringLiteral("Villeurbanne"));
    Type(E(*w, "LastName"), QStringLiteral("Martin-Durand"));
    // A fault with nothing but an operation set refuses that call. It is used up by the first
    // save: the second one goes through without the fault being removed.
    TLabSimFault refusal;
    refusal.operation = "ModifyConsumer";
    fLab.Faults().Add(refusal);
    fLab.Server().ClearRequests();
    ASSERT_TRUE(Saved(*w, *popup));
    EXPECT_TRUE(popup->Opened()) << "kept open";
    EXPECT_FALSE(BoxText(*w).isEmpty());
    EXPECT_EQ(Calls("ModifyAddress"), 1);
    auto work = fLab.Shop().GetAddress(Alice().get(), 13);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->Ville(), "Villeurbanne");
    ASSERT_NE(Common(*w).AddressesDeliveryList()->findById(13), nullptr);
    // The local copy is brought up to date as soon as its own step succeeds, not at the end of the
    // whole save, so window and laboratory agree even when a later step fails.
    EXPECT_EQ(Common(*w).AddressesDeliveryList()->findById(13)->Ville(), "Villeurbanne");
    EXPECT_EQ(LabConsumer()->Nom(), "Martin");
    w->MsgBox()->ButtonPopUpMsgBox1Click();

    ASSERT_TRUE(Saved(*w, *popup)) << qPrintable(fLog.Text());
    EXPECT_FALSE(popup->Opened()) << qPrintable(BoxText(*w));
    // The requests were not cleared between the two saves, so a count still at 1 proves that the
    // address was left out of the second.
    EXPECT_EQ(Calls("ModifyAddress"), 1) << "not sent again";
    EXPECT_EQ(LabConsumer()->Nom(), "Martin-Durand");
    EXPECT_EQ(w->GetWebSvcConsumerFull()->Nom(), "Martin-Durand");
}

TEST_F(MyAccount, TheFormIsDisabledWhileTheSaveWaitsAndScaledInANarrowBox)
{
    // A phone's narrow window.
    fCfg->SetKVuseMode(Mobile);
    auto w = Window();
    ASSERT_NE(w, nullptr);
    auto popup = Open(*w);
    ASSERT_NE(popup, nullptr);
    auto& box = C<TGroupBox>(*w, "GroupBoxMyAccount");
    Type(E(*w, "FirstName"), QStringLiteral("Alicia"));
    // Holds the customer call for 800 ms, so that the form can be examined while the save is under
    // way. The typed first name is what makes that call necessary.
    TLabSimFault slow;
    slow.kind = TLabSimFaultKind::Stall;
    slow.operation = "ModifyConsumer";
    slow.stallMs = 800;
    fLab.Faults().Add(slow);
    popup->ButtonPopupSaveClick();
    EXPECT_TRUE(popup->isWaiting());
    EXPECT_FALSE(box.Enabled()) << "no change while the laboratory works";
    ASSERT_TRUE(PumpUntil(*w, [&] { return !popup->isWaiting(); }));
    EXPECT_TRUE(box.Enabled());
    EXPECT_FALSE(popup->Opened());

    popup = Open(*w);
    auto& layout = C<TLayout>(*w, "LayoutMyAccount");
    auto& buttons = C<TLayout>(*w, "LayoutButtonMyAccount");
    w->SetClientSize(300, 700);
    popup->OnPopupResize(w.get());
    const float width = box.Width();
    // Guards the two scale checks: below 350 both layouts have to shrink. A box 300 wide, for
    // example, would give 300 / 522, about 0.57, for the form and 300 / 350, about 0.86, for the
    // buttons.
    ASSERT_LT(width, 350);
    EXPECT_FLOAT_EQ(layout.Scale().x(), width / 522);
    EXPECT_FLOAT_EQ(buttons.Scale().x(), width / 350);
    // In a wide window the scale stops at 1: the form is shrunk to fit but not enlarged.
    w->SetClientSize(1280, 800);
    popup->OnPopupResize(w.get());
    EXPECT_FLOAT_EQ(layout.Scale().x(), 1);
    EXPECT_FLOAT_EQ(buttons.Scale().x(), 1);
    popup->ButtonPanelPopupMyAccountCancelClick();
}

// A shop paid in yen, on a developer's station: the Japanese address order,
// no country row, and a new address says "JAPAN".
TEST_F(MyAccount, TheJapaneseStylePutsThePostCodeFirstAndHidesTheCountry)
{
    fCfg->SetDevMode(true);
    auto w = Window();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(Common(*w).Currency(), nullptr);
    Common(*w).Currency()->SetCode(QStringLiteral("JPY"));
    // Currency and mode must be in place before Open(), because the rows are arranged when the
    // popup opens. The check stops the test if the style did not take effect.
    ASSERT_TRUE(w->isJapanAddressStyle());
    auto popup = Open(*w);
    ASSERT_NE(popup, nullptr);
    const std::pair<const char*, float> rows[] = {{"Label", 252}, {"Recipient", 282}, {"PostCode", 312},
                                                  {"City", 342},  {"Street", 372},    {"Address1", 402},
                                                  {"Address2", 432}, {"PostBox", 462}, {"Phone", 492}};
    for (const auto& [field, y] : rows)
        EXPECT_EQ(E(*w, field).Position().y(), y) << field;
    // The tab order follows the rows: the label has 8, so the third row has 10.
    EXPECT_EQ(E(*w, "PostCode").TabOrder(), 10);
    EXPECT_FALSE(E(*w, "Country").Visible());
    popup->ButtonPopupMyAccountAddClick();
    // The country is a required field, so the hidden edit is filled in for the customer; left
    // empty, it would block the addition with nothing visible to correct.
    EXPECT_EQ(E(*w, "Country").Text(), "JAPAN");
    EXPECT_EQ(E(*w, "Street").Text(), "");
    // Two calls are needed: the first drops the new address, the second closes the popup.
    popup->ButtonPanelPopupMyAccountCancelClick();
    popup->ButtonPanelPopupMyAccountCancelClick();
    EXPECT_FALSE(popup->Opened());
}

TEST_F(MyAccount, ANewDeliveryAddressIsCreatedOnTheLaboratoryAndJoinsTheAccount)
{
    auto w = Window();
    ASSERT_NE(w, nullptr);
    auto popup = Open(*w);
    ASSERT_NE(popup, nullptr);
    popup->ButtonPopupMyAccountAddClick();
    EXPECT_EQ(popup->OpInProgress(), pma_newAddr);
    EXPECT_FALSE(C<TComboBox>(*w, "ComboBoxPopupMyAccountAddresses").Visible());
    // The recipient is required but is not typed here, so the addition below succeeds only because
    // the form fills it in itself, as it does for an invoicing address.
    Type(E(*w, "Label"), QStringLiteral("Parents"));
    Type(E(*w, "Street"), QStringLiteral("2 rue Mercière"));
    Type(E(*w, "PostCode"), QStringLiteral("69002"));
    Type(E(*w, "City"), QStringLiteral("Lyon"));
    Type(E(*w, "Country"), QStringLiteral("France"));
    popup->ButtonPopupSaveClick();
    // The entry joins the end of the list under the provisional tag -3, until the laboratory gives
    // the address an id.
    EXPECT_EQ(popup->EntryTags(), (std::vector<qint32>{-1, -2, 13, -3}));
    ASSERT_TRUE(Saved(*w, *popup)) << qPrintable(fLog.Text());
    ASSERT_FALSE(popup->Opened()) << qPrintable(BoxText(*w));
    const auto shipping = fLab.Shop().GetConsumerShippingAddresses(Alice().get(), TLabSimFixture::kConsumerId);
    // Found by its label, because the id given by the laboratory is not known beforehand.
    const auto parents = std::find_if(shipping.begin(), shipping.end(), [](const auto& a) { return a->Libelle() == "Parents"; });
    ASSERT_NE(parents, shipping.end());
    EXPECT_EQ((*parents)->Type_(), "LIVR");
    // Looked up by the laboratory's id: after the save the local list must no longer know the
    // address by its provisional tag.
    Adresse2* held = Common(*w).AddressesDeliveryList()->findById((*parents)->Id());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Rue(), "2 rue Mercière");
}

} // namespace
