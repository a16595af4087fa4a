#pragma once

#include "catalog/catalogue/shop_prod_tpl_info.h"
#include "catalog/config/config.h"
#include "catalog/shopinfo/shop_info.h"
#include "catalog/shopinfo/product_visibility.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/task_queue.h"
#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "labservice/soap/wvx_lab_client.h"
#include "labservice/soap/wvx_lab_proxy.h"
#include "testsupport/fake_main_frame.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// The main frame as the shop information sees it on the web-service queue:
// a laboratory proxy (pointed at a simulator), the requester of a login, the
// configuration (or a laboratory in process), the shop record and full consumer of the tests' choice, and
// product visibility recorded. Web-service tasks wait on a queue the test
// runs on the main thread (RunWebSvcTasks), unless a worker queue is given.
class TShopTestFrame final : public TFakeMainFrameBase
{
public:
    TShopTestFrame(TConfig* config, const QString& serviceUrl, const QString& login, const QString& password)
        : fConfig(config), fLogin(login), fProxy(std::make_shared<TWVXLabServiceProxy>()),
          fQueue(std::make_unique<TThreadTaskQueueWithoutThread>(nullptr, this, QStringLiteral("WebSvc Queue")))
    {
        fProxy->SetUrl(serviceUrl);
        fProxy->SetTimeouts(3000, 5000);
        fAsker = WVXLabAsker(login, password, QStringLiteral("4.2.0.17"));
    }

    std::shared_ptr<IWVXLabService> GetWebSvcWVX() override
    {
        return service ? service : std::shared_ptr<IWVXLabService>(fProxy);
    }
    Demandeur2* GetWebSvcAsker() override { return fAsker.get(); }
    Photographe2* GetWebSvcPhotographer() override { return photographer; }
    Consommateur2* GetWebSvcConsumerFull() override { return consumerFull; }
    TChannelList* GetWebSvcChannels() override { return channels; }
    QString GetWebSvcAskerClearLogin() override { return clearLogin.isEmpty() ? fLogin : clearLogin; }
    TConfigInfo* Config() override
    {
        record("Config");
        return fConfig;
    }
    QString AppMemoryUsageStr() override { return QStringLiteral("mem"); }
    bool isCalibrationEnabledForDevice() override { return calibration; }
    quint32 MaxBitmapSizeSupported() override { return maxBitmapSize; }
    TLaunchMode GetLaunchMode() override { return launchMode; }
    bool GetWebSvcFrontPrintActivated() override { return frontPrint; }
    // The tests' list, else the loaded template part of shopInfo.
    TTemplateVandrelList* GetWebSvcTemplatesVandrel() override
    {
        if (templates)
            return templates;
        return shopInfo && shopInfo->ProdTplLoaded() ? shopInfo->ProdTpl()->TemplatesVandrelList() : nullptr;
    }
    TTemplateCalendarList* GetWebSvcTemplateCalendars() override
    {
        return shopInfo && shopInfo->ProdTplLoaded() ? shopInfo->ProdTpl()->CalendarList() : nullptr;
    }
    void TaskCheckStop() override { TThreadTaskQueueWithoutThread::CheckCancel(); }
    bool IsOnline() override { return online; }
    void EventObservedRaise(TMainObservedEvent evtype, void* data) override
    {
        record("EventObservedRaise");
        std::lock_guard g(fLock);
        fRaised.emplace_back(int(evtype), data);
    }
    // The observed events raised, with their argument, in order.
    std::vector<std::pair<int, void*>> Raised()
    {
        std::lock_guard g(fLock);
        return fRaised;
    }

    void setProductVisibility(TProductVisibilityType prod, TProductVisibilityMode mode) override
    {
        record("setProductVisibility");
        {
            std::lock_guard g(fLock);
            fVisibility[prod] = mode;
        }
        if (onVisibility)
            onVisibility(prod, mode);
    }
    TProductVisibilityMode getProductVisibility(TProductVisibilityType prod) override
    {
        std::lock_guard g(fLock);
        auto it = fVisibility.find(prod);
        return it == fVisibility.end() ? TProductVisibilityMode(255) : it->second;
    }
    std::shared_ptr<IThreadTask> WebSvcAddCall(TProc proc) override
    {
        record("WebSvcAddCall");
        if (worker)
            return worker->AddCall(std::move(proc));
        return fQueue->AddCall(std::move(proc));
    }
    int RunWebSvcTasks()
    {
        int ran = 0;
        while (ran < 100 && fQueue->onProcessTask())
            ++ran;
        return ran;
    }

    Photographe2* photographer = nullptr;
    Consommateur2* consumerFull = nullptr;
    TChannelList* channels = nullptr;
    bool calibration = false;
    quint32 maxBitmapSize = 8192;
    TLaunchMode launchMode = Normal;
    bool frontPrint = false;
    bool online = false;
    TTemplateVandrelList* templates = nullptr;
    // The shop information whose catalogue the frame answers, when set.
    TShopInfo* shopInfo = nullptr;
    // The configured login, when it is not the requester's.
    QString clearLogin;
    TThreadTaskQueueWithoutThread* worker = nullptr;
    // Called after each visibility is recorded, on the caller's thread.
    std::function<void(TProductVisibilityType, TProductVisibilityMode)> onVisibility;
    // A laboratory called in process instead of the proxy.
    std::shared_ptr<IWVXLabService> service;

private:
    TConfig* fConfig;
    QString fLogin;
    std::shared_ptr<TWVXLabServiceProxy> fProxy;
    std::unique_ptr<Demandeur2> fAsker;
    std::unique_ptr<TThreadTaskQueueWithoutThread> fQueue;
    std::mutex fLock;
    std::map<int, TProductVisibilityMode> fVisibility;
    std::vector<std::pair<int, void*>> fRaised;
};
