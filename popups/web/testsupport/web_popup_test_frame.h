#pragma once

#include "labservice/contract/records.h"
#include "order/order/print_order.h"
#include "order/prices/product_price.h"
#include "popups/web/testsupport/web_popup_panel.h"
#include "shell/testsupport/shell_test_frame.h"

#include <QStringList>

// The shell's test frame as the web popups see it: a window with the
// web-browser panel, the interface language, the customer's yes-or-no
// answer, the shop, the requester, and an order registered at the
// laboratory as lab order `labOrder`, its prices written "12.50 EUR".
class TWebPopupTestFrame : public TShellTestFrame
{
public:
    explicit TWebPopupTestFrame(TForm& form) : TShellTestFrame(&form), parts(form), order(this)
    {
        shop.SetId(7);
        SetPhotographer(&shop);
        asker.SetVersion(QStringLiteral("4.2.0"));
        SetAsker(&asker);
        labOrder.SetId(1234);
        order.SetWebSvcFirstLabOrderSent(&labOrder);
        form.SetClientSize(1280, 800);
    }
    ~TWebPopupTestFrame() override { order.SetWebSvcFirstLabOrderSent(nullptr); }

    QString Lang() override { return lang; }
    void ConfirmYesNo(const QString& text, TProc yesProc, TProc noProc, TMainPopupSize) override
    {
        confirmations << text;
        const TProc answer = yes ? yesProc : noProc;
        if (answer)
            answer();
    }
    TPrintOrder* GetOrder() override { return &order; }
    QString priceToStr(const TProductPrice& price, bool seeSymbol) override
    {
        return QString::number(price.price.ToDouble(), 'f', 2) + (seeSymbol ? QStringLiteral(" EUR") : QString());
    }

    TWebPopupPanel parts;
    Photographe2 shop;
    Demandeur2 asker;
    Commande2 labOrder;
    TPrintOrder order;
    QString lang = QStringLiteral("en");
    // The customer's answer to a yes-or-no question, and the questions asked.
    bool yes = false;
    QStringList confirmations;
};
