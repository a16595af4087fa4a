#pragma once

#include "labservice/contract/records.h"
#include "labservice/soap/wvx_lab_client.h"
#include "labservice/soap/wvx_lab_proxy.h"
#include "order/testsupport/order_test_main_frame.h"

#include <memory>

// The web-service queue's main frame as the registration sees it: the
// laboratory proxy (pointed at a simulator) and the requester; the pictures
// go out as they are (no rendering needed for their files).
class TRegistrationMainFrame final : public TOrderTestMainFrame
{
public:
    TRegistrationMainFrame(const QString& tempPath, const QString& serviceUrl, const QString& login,
                           const QString& password)
        : TOrderTestMainFrame(tempPath), fProxy(std::make_shared<TWVXLabServiceProxy>())
    {
        fProxy->SetUrl(serviceUrl);
        fProxy->SetTimeouts(5000, 5000);
        fAsker = WVXLabAsker(login, password, QStringLiteral("4.2.0.17"));
        rawMode = irm_rawKeepFmt;
        frontPrintFormat = QStringLiteral("DD/MM/YY");
    }

    std::shared_ptr<IWVXLabService> GetWebSvcWVX() override { return fProxy; }
    Demandeur2* GetWebSvcAsker() override { return fAsker.get(); }

private:
    std::shared_ptr<TWVXLabServiceProxy> fProxy;
    std::unique_ptr<Demandeur2> fAsker;
};
