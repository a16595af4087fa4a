/*
 * Fills a popup with the shop's details, read from the frame's web service records each time it
 * opens. A missing record gives empty texts or a hidden section instead of an error. The shop's
 * message is kept in a field, because the button that shows it is pressed later.
 */
#include "popups/kiosk/ctrl_popup_shop_info.h"

#include "foundation/texts/format.h"
#include "labservice/contract/records.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "shell/steps/connec/ctrl_connec.h"

TCtrlPopupShopInfo::TCtrlPopupShopInfo(IMainFrame* main, TControl* bgPanel, TControl* focusControl)
    : TCtrlPopupHard(main, bgPanel, focusControl)
{
}

void TCtrlPopupShopInfo::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPopUpShopInfo);
    LC_BIND(b, TextHomeProductsContactMobile);
    LC_BIND(b, TextHomeProductsEmailMobile);
    LC_BIND(b, TextHomeProductsAddressMobile);
    LC_BIND(b, TextHomeProductsPhoneMobile);
    LC_BIND(b, LayoutPopUpPackBalance);
    LC_BIND(b, TextHomeProductsPackMobile);
    LC_BIND(b, LayoutPopUpMessage);
    LC_BIND(b, ButtonDisplayMessageMobile);
}

QString TCtrlPopupShopInfo::AddressText(const QString& street, const QString& postCode, const QString& town,
                                        bool japanStyle)
{
    // The arguments keep one order and the numbered places move them. Street A, code 100 and town
    // B give "A", then "100 tab B" on the next line; the Japanese style puts the code and town
    // line first.
    return FormatText(japanStyle ? QStringLiteral("%1:s\t%2:s\n%0:s") : QStringLiteral("%0:s\n%1:s\t%2:s"),
                      {street, postCode, town});
}

void TCtrlPopupShopInfo::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    // The shop's texts are shown as the laboratory gives them.
    GroupBoxPopUpShopInfo->SetText(fMain->WebSvcPhotographerName());
    Adresse2* address = fMain->GetWebSvcAddressPhotographer();
    Photographe2* shop = fMain->GetWebSvcPhotographer();
    // Labels are set to an empty text when the record is null, so nothing from an earlier opening
    // stays on show.
    TextHomeProductsContactMobile->SetText(address ? address->Identite() : QString());
    TextHomeProductsEmailMobile->SetText(shop ? shop->Email() : QString());
    TextHomeProductsPhoneMobile->SetText(address ? address->Telephone() : QString());
    TextHomeProductsAddressMobile->SetText(
        address ? AddressText(address->Rue(), address->CodePostal(), address->Ville(), fMain->isJapanAddressStyle())
                : QString());
    Consommateur2* consumer = fMain->GetWebSvcConsumerFull();
    // True only with a consumer record on the packs tariff, which is why the balance can be read
    // below without another null check.
    const bool packs = consumer && consumer->TypeTarif() == Tarif_TypeTarif::Packs;
    LayoutPopUpPackBalance->SetVisible(packs);
    TextHomeProductsPackMobile->SetText(packs ? QString::number(consumer->SoldePacks()) : QString());
    KZTconsumer2* boot = fMain->GetWebSvcConsumerBoot();
    // With no boot record the message is empty, and the layout holding it is hidden.
    fMessage = boot ? boot->Message_() : QString();
    LayoutPopUpMessage->SetVisible(!fMessage.isEmpty());
    ButtonDisplayMessageMobile->OnClick = [this](TComponent*) { ButtonDisplayMessageClick(); };
}

void TCtrlPopupShopInfo::OnClose()
{
    TCtrlPopupHard::OnClose();
    ButtonDisplayMessageMobile->OnClick = nullptr;
}

void TCtrlPopupShopInfo::ButtonDisplayMessageClick()
{
    // The frame shows the message itself if it implements the notification interface; otherwise
    // the click does nothing.
    if (auto* notif = dynamic_cast<ICtrlConnecNotif*>(fMain))
        notif->showPhotographerMessage(this, fMessage, false);
}
