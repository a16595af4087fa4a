/*
 * Registers three screen scenes with the harness and holds the functions that open their popups.
 * AddScreenScene is given one of these functions with each scene; it receives a TScreenSceneRun,
 * prepares data through its lab or window, then has CreateMainPopup build the popup and adds it to
 * the window. The orders function seeds the simulated laboratory first and makes the archives
 * second, because the archives need the numbers of the seeded orders. The account function
 * replaces the addresses held by the window's shop information instead. Both throw a runtime_error
 * when the window lacks the account or shop data they rely on.
 */
#include "checkout/account/testsupport/account_scenes.h"

#include "catalog/shopinfo/shop_common_info.h"
#include "catalog/shopinfo/shop_info.h"
#include "checkout/account/ctrl_my_orders.h"
#include "labservice/contract/records.h"
#include "labservice/soap/wvx_lab_client.h"
#include "order/order/print_order.h"
#include "order/orderfile/order_zipper.h"
#include "shell/main/main_popup_registry.h"
#include "shell/testsupport/screen_harness.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <stdexcept>

namespace {

// The harness's two accounts (the shop's kiosk in the kiosk design, the
// station account elsewhere) get the same four orders, registered once per
// labsim in one order so that their numbers never depend on the scene shown
// first: created, received, printing, printed.
void SeedOrders(TLabSimFixture& lab)
{
    // Login, password and id stay together in one row, so that the orders carry the id of the
    // account that signs in.
    const struct {
        const char* login;
        const char* password;
        qint32 id;
    } accounts[] = {{TLabSimFixture::kKioskLogin, TLabSimFixture::kKioskPassword, TLabSimFixture::kKioskId},
                    {TLabSimFixture::kShopKioskLogin, TLabSimFixture::kShopKioskPassword, TLabSimFixture::kShopKioskId}};
    for (const auto& a : accounts) {
        const auto asker = WVXLabAsker(QString::fromLatin1(a.login), QString::fromLatin1(a.password),
                                       QStringLiteral("4.2.0.17"));
        // Makes seeding repeatable: an account with at least one order is skipped, so a second
        // scene on the same labsim adds nothing. Each account is tested by itself, hence continue
        // and not return.
        if (!lab.Shop().GetConsumerLastOrders(asker.get(), a.id, 10).empty())
            continue;
        // The index sets both date and state: 0 stays as created, 1 is validated, 2 is validated
        // and set to DEB, 3 is validated and set to TIT.
        for (int i = 0; i < 4; ++i) {
            Commande2 order;
            order.SetConsommateurId(a.id);
            // Gives 2, 11, 20 and 29 June 2025, so a higher index is a newer order. A fifth order
            // would ask for day 38, outside the month.
            order.SetDateCommande(TXSDateTime::FromDateTime(TDateTime::FromFields(2025, 6, 2 + 9 * i, 15, 0)));
            order.SetReference(QStringLiteral("Holidays %1").arg(i + 1));
            ArrayOfLigneDeCommande lines;
            auto line = std::make_unique<LigneDeCommande2>();
            line->SetQuantite(4);
            line->SetUnitePrix(0.25);
            lines.push_back(std::move(line));
            // The calls below need the id of the stored order, so they use the returned object and
            // not the local one.
            std::unique_ptr<Commande2> stored = lab.Shop().PasserCommande(asker.get(), &order, lines);
            if (i >= 1)
                lab.Shop().ValidateMainOrder(asker.get(), stored->Id());
            if (i == 2)
                lab.Shop().ModifyOrderStatus(asker.get(), stored->Id(), QStringLiteral("DEB"));
            if (i == 3)
                lab.Shop().ModifyOrderStatus(asker.get(), stored->Id(), QStringLiteral("TIT"));
        }
    }
}

// The window's account's two newest orders kept as archives, as the end of
// their sendings stored them.
void ArchiveNewest(TMainNavi& w, TLabSimFixture& lab)
{
    KZTconsumer2* boot = w.GetWebSvcConsumerBoot();
    if (!boot)
        throw std::runtime_error("the harness's window has no customer account");
    // An id other than kShopKioskId is taken to be the kKioskLogin account, so a scene run under a
    // third account needs another branch here.
    const bool kiosk = boot->Id() == TLabSimFixture::kShopKioskId;
    const auto asker = WVXLabAsker(
        QString::fromLatin1(kiosk ? TLabSimFixture::kShopKioskLogin : TLabSimFixture::kKioskLogin),
        QString::fromLatin1(kiosk ? TLabSimFixture::kShopKioskPassword : TLabSimFixture::kKioskPassword),
        QStringLiteral("4.2.0.17"));
    // With four orders seeded, the limit of 2 leaves the other two without an archive made here.
    const ArrayOfHistoConsoCommande orders = lab.Shop().GetConsumerLastOrders(asker.get(), boot->Id(), 2);
    for (const auto& o : orders) {
        // An archive kept from an earlier run is left as it is.
        if (TPrintOrderZipper::archiveExists(&w, o->Numero()))
            continue;
        Commande2 sent;
        sent.SetNumero(o->Numero());
        // archiveOrder is handed nothing but the window, so the number has to reach it through the
        // window's order.
        w.GetOrder()->SetWebSvcFirstLabOrderSent(&sent);
        TPrintOrderZipper::archiveOrder(&w);
        // The order sent lives for one pass of the loop, so the pointer to it is cleared before
        // the pass ends.
        w.GetOrder()->SetWebSvcFirstLabOrderSent(nullptr);
    }
}

void OpenMyOrders(TScreenSceneRun& run)
{
    SeedOrders(run.harness.Lab());
    ArchiveNewest(run.window, run.harness.Lab());
    TMainPopupRequest request;
    request.kind = TMainPopupKind::MyOrders;
    request.main = &run.window;
    run.window.popupAdd(CreateMainPopup(request));
}

// Builds a new object on each call, since each holder takes ownership of its own: address 11 is
// needed twice, as the main address and in the delivery list. Label, street and city are read as
// UTF-8 because they may hold accents, as in "République".
std::unique_ptr<Adresse2> Address(qint32 id, const char* label, const char* street, const char* postCode,
                                  const char* city, const char* type)
{
    auto a = std::make_unique<Adresse2>();
    a->SetId(id);
    a->SetLibelle(QString::fromUtf8(label));
    a->SetIdentite(QStringLiteral("Studio Lumière"));
    a->SetRue(QString::fromUtf8(street));
    a->SetCodePostal(QString::fromLatin1(postCode));
    a->SetVille(QString::fromUtf8(city));
    a->SetPays(QStringLiteral("France"));
    a->SetType_(QString::fromLatin1(type));
    return a;
}

// The account as the window holds it: its main address, an invoicing
// address of its own and two delivery addresses (set whole each time).
void OpenMyAccount(TScreenSceneRun& run)
{
    TShopInfo* shop = run.window.ShopInfo();
    if (!shop || !shop->Common())
        throw std::runtime_error("the harness's window has no shop information");
    TShopCommonInfo& common = *shop->Common();
    common.SetAddressHome(Address(11, "Kiosk", "12 rue de la République", "69002", "Lyon", "D"));
    common.SetAddressInvoice(Address(31, "Accounts", "4 place des Terreaux", "69001", "Lyon", "FACT"));
    auto delivery = std::make_unique<TAdresseList>(true);
    delivery->Add(Address(11, "Kiosk", "12 rue de la République", "69002", "Lyon", "D"));
    delivery->Add(Address(32, "Warehouse", "9 rue Garibaldi", "69006", "Lyon", "LIVR"));
    delivery->Add(Address(33, "Workshop", "21 quai Rambaud", "69002", "Lyon", "LIVR"));
    // Replaces the whole list, so opening the scene again does not pile up addresses. The local
    // pointer is empty after the move.
    common.SetAddressesDeliveryList(std::move(delivery));
    TMainPopupRequest request;
    request.kind = TMainPopupKind::MyAccount;
    request.main = &run.window;
    run.window.popupAdd(CreateMainPopup(request));
    // No caret in the picture.
    run.window.SetFocused(nullptr);
}

} // namespace

void RegisterAccountScenes()
{
    // QStringLiteral accepts a string literal alone, so the macro has to expand to one and not to
    // a variable.
    const QString goldens = QStringLiteral(LC_ACCOUNT_GOLDENS_DIR);
    // The mobile design's table has no Reference column.
    for (TScreenDesign design : {TScreenDesign::Kiosk, TScreenDesign::Mobile})
        AddScreenScene({QStringLiteral("PanelPopupMyOrders.") + ScreenDesignName(design), design,
                        QStringLiteral("PanelPopupMyOrders"), goldens, QSize(1280, 800), OpenMyOrders});
    // One layout in every design.
    AddScreenScene({QStringLiteral("PanelPopupMyAccount.kiosk"), TScreenDesign::Kiosk,
                    QStringLiteral("PanelPopupMyAccount"), goldens, QSize(1280, 800), OpenMyAccount});
}
