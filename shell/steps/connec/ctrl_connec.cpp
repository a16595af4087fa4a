#include "shell/steps/connec/ctrl_connec.h"

#include "catalog/config/config.h"
#include "catalog/shopinfo/shop_info.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "foundation/tools/app_tools.h"
#include "labservice/lang/languages.h"
#include "labservice/net/net_transfer.h"
#include "order/main_observer.h"
#include "order/web_svc_queue.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/styled/tab_control.h"
#include "shell/main/upkeep_notifs.h"
#include "shell/workflow/step_registry.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr float kLabelWidth = 180;

std::mutex& initDataLoadersLock()
{
    static std::mutex m;
    return m;
}

TConnecInitDataLoaders& initDataLoaders()
{
    static TConnecInitDataLoaders loaders;
    return loaders;
}

TConnecInitDataLoaders currentInitDataLoaders()
{
    std::lock_guard guard(initDataLoadersLock());
    return initDataLoaders();
}

bool isPlainHttp(const QString& url)
{
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
}

} // namespace

const std::vector<TCtrlConnec::TServerEntry>& TCtrlConnec::ServerList()
{
    static const std::vector<TServerEntry> list = {
        {QStringLiteral("Custom address"), QStringLiteral("https://"), {}},
        {QStringLiteral("RJM Japan production"), QStringLiteral("https://lab.rjm-photo.example/JPN/"), QStringLiteral("JP")},
        {QStringLiteral("WDN production"), QStringLiteral("https://lab.wdn-photo.example/"), QStringLiteral("EU")},
        {QStringLiteral("RJM USA production"), QStringLiteral("https://lab.rjm-photo.example/USA/"), QStringLiteral("US")},
        {QStringLiteral("RJM Canada production"), QStringLiteral("https://lab.rjm-photo.example/CAN/"), QStringLiteral("CA")},
        {QStringLiteral("RJM Singapore production"), QStringLiteral("https://lab.rjm-photo.example/SGP/"), QStringLiteral("SG")},
        {QStringLiteral("RJM Australia production"), QStringLiteral("https://lab.rjm-photo.example/AUS/"), QStringLiteral("AU")},
        {QStringLiteral("WDN test"), QStringLiteral("https://test.wdn-photo.example/"), QStringLiteral("T1")},
        {QStringLiteral("RJM Japan test"), QStringLiteral("https://test.rjm-photo.example/JPN/"), QStringLiteral("T4")},
        {QStringLiteral("WDN local test"), QStringLiteral("http://lab.wdn.lan/"), QStringLiteral("T5")},
        {QStringLiteral("DEV local test"), QStringLiteral("http://127.0.0.1:1362/"), {}},
    };
    return list;
}

TCtrlConnec::TCtrlConnec(IMainFrame* main, TControl* stepTabItem)
    : TCtrlStepBase(main, stepTabItem), fNotif(dynamic_cast<ICtrlConnecNotif*>(main))
{
    if (!fNotif)
        throw Exception(QStringLiteral("TCtrlConnec: the main frame offers no connection notifications"));
    fConfig = fNotif->ConfigObj();
}

TCtrlConnec::~TCtrlConnec() = default;

void TCtrlConnec::BindFields(TFieldBinder& b)
{
    TCtrlStepBase::BindFields(b);
    LC_BIND(b, TopToolBar);
    LC_BIND(b, LayoutLanguageChoose);
    LC_BIND(b, VertScrollBoxStepConnec);
    LC_BIND(b, LayoutStepConnec);
    LC_BIND(b, gbConnecSteps);
    LC_BIND(b, TabControlStepLogin);
    LC_BIND(b, lblLogin);
    LC_BIND(b, EditLogin);
    LC_BIND(b, lblPassword);
    LC_BIND(b, EditPassword);
    LC_BIND(b, lblConnecMode);
    LC_BIND(b, cbConnecMode);
    LC_BIND(b, lblConnecServer);
    LC_BIND(b, cbConnecServer);
    LC_BIND(b, EditConnecServer);
    LC_BIND(b, btnConnectStepNext);
    LC_BIND(b, btnConnectStepPrevious);
    LC_BIND(b, ProgressBarConnect);
    LC_BIND(b, ConnecAniIndicator);
    LC_BIND(b, lblConnecStatus);
    // The constructor's part that needs the components.
    lblConnecStatus->SetText(QString());
    ConnecAniIndicator->SetVisible(false);
    ConnecAniIndicator->SetRunning(false);
    // The stored password is never shown in clear.
    EditPassword->SetPassword(true);
}

// ------------------------------------------------------------------ opening and closing

void TCtrlConnec::OnOpen(IMainFrame* main)
{
    TCtrlStepBase::OnOpen(main);
    debugModeRowsUpdate();
    fillServerList();
    handlersSet(true);
    loginFieldsFill(main);
    const bool initData = fMain->GetLaunchMode() == InitData;
    if (initData) {
        TopToolBar->SetVisible(false);
        btnConnectStepNext->SetVisible(false);
        gbConnecSteps->SetHeight(110);
        gbConnecSteps->SetText(DefaultTexts().txWaitDownloadingInstallation.Text());
        notif()->SetAutoLogin(this, true);
    }
    TabControlStepLogin->SetTabIndex(0);
    stepNextPrevious(2);
    notif()->onCtrlDisconnected(this);
    fMain->EventObserverRegister(selfObserver(), moe_debugMode);
    if (notif()->GetAutoLogin(this)) {
        notif()->SetAutoLogin(this, false);
        if (!EditLogin->Text().isEmpty() && !EditPassword->Text().isEmpty() && !EditConnecServer->Text().isEmpty())
            StartConnect();
    }
}

void TCtrlConnec::OnClose()
{
    fConnecTask.reset();
    fMain->EventObserverUnregister(selfObserver(), moe_debugMode);
    handlersSet(false);
    TCtrlStepBase::OnClose();
}

void TCtrlConnec::handlersSet(bool set)
{
    if (!set) {
        btnConnectStepNext->OnClick = nullptr;
        btnConnectStepPrevious->OnClick = nullptr;
        TabControlStepLogin->OnChange = nullptr;
        cbConnecServer->OnChange = nullptr;
        EditConnecServer->OnChangeTracking = nullptr;
        return;
    }
    btnConnectStepNext->OnClick = [this](TComponent*) { stepNextPrevious(0); };
    btnConnectStepPrevious->OnClick = [this](TComponent*) { stepNextPrevious(1); };
    TabControlStepLogin->OnChange = [this](TComponent*) { stepNextPrevious(2); };
    cbConnecServer->OnChange = [this](TComponent*) { cbConnecServerChange(); };
    EditConnecServer->OnChangeTracking = [this](TComponent*) { editConnecServerChangeTracking(); };
}

std::shared_ptr<IMainObserver> TCtrlConnec::selfObserver()
{
    return std::static_pointer_cast<TCtrlConnec>(shared_from_this());
}

void TCtrlConnec::EventObserved(TMainObservedEvent evtype, void*)
{
    if (evtype == moe_debugMode)
        debugModeRowsUpdate();
}

// ------------------------------------------------------------------ screen feedback

void TCtrlConnec::OnStatus(const QString& lbl)
{
    lblConnecStatus->SetText(lbl);
}

void TCtrlConnec::OnWaitStart()
{
    LayoutLanguageChoose->SetEnabled(false);
    gbConnecSteps->SetEnabled(false);
    ConnecAniIndicator->SetVisible(true);
    ConnecAniIndicator->SetEnabled(true);
    ConnecAniIndicator->SetRunning(true);
}

void TCtrlConnec::OnWaitEnd()
{
    ProgressBarConnect->SetVisible(false);
    ConnecAniIndicator->SetRunning(false);
    ConnecAniIndicator->SetVisible(false);
    ConnecAniIndicator->SetEnabled(false);
    gbConnecSteps->SetEnabled(true);
    LayoutLanguageChoose->SetEnabled(true);
}

bool TCtrlConnec::hasTaskWaiting()
{
    return fConnecTask && !fConnecTask->IsDone();
}

bool TCtrlConnec::TaskWaitingCancel()
{
    if (!hasTaskWaiting())
        return false;
    fConnecTask->CancelAsk(ttwm_nowait);
    // A task that never started would leave the screen waiting for ever.
    if (fConnecClaim && fConnecClaim->Claim()) {
        fConnecTask.reset();
        status(QString());
        waitEnd();
    }
    return true;
}

// ------------------------------------------------------------------ server list and form

void TCtrlConnec::fillServerList()
{
    cbConnecServer->Clear();
    for (const TServerEntry& e : ServerList()) {
        TListBoxItem* item = cbConnecServer->AddItem(e.label);
        item->SetAutoTranslate(false);
        item->SetTagString(e.address);
    }
}

void TCtrlConnec::cbConnecServerChange()
{
    TListBoxItem* item = cbConnecServer->Selected();
    if (!item)
        return;
    EditConnecServer->OnChangeTracking = nullptr;
    EditConnecServer->SetText(item->TagString());
    EditConnecServer->OnChangeTracking = [this](TComponent*) { editConnecServerChangeTracking(); };
}

void TCtrlConnec::editConnecServerChangeTracking()
{
    cbConnecServer->OnChange = nullptr;
    int found = 0;
    const std::vector<TServerEntry>& list = ServerList();
    for (int i = 0; i < int(list.size()); ++i)
        if (list[i].address == EditConnecServer->Text()) {
            found = i;
            break;
        }
    cbConnecServer->SetItemIndex(found);
    cbConnecServer->OnChange = [this](TComponent*) { cbConnecServerChange(); };
}

void TCtrlConnec::loginFieldsFill(IMainFrame* main)
{
    EditLogin->SetText(main->GetWebSvcAskerClearLogin());
    EditPassword->SetPassword(true);
    EditPassword->SetText(main->GetWebSvcAskerClearPassword());
    EditConnecServer->SetText(QString());
    EditConnecServer->SetText(main->WebSvcRootUrl());
    cbConnecMode->SetEnabled(true);
    cbConnecMode->SetItemIndex(-1);
    const int useMode = int(main->KVUseMode());
    for (int i = 0; i < cbConnecMode->Count(); ++i)
        if (cbConnecMode->ListBox()->ItemByIndex(i)->Tag() == useMode) {
            cbConnecMode->SetItemIndex(i);
            break;
        }
}

TKVUseMode TCtrlConnec::selectedUseMode() const
{
    TListBoxItem* item = cbConnecMode->Selected();
    return item ? TKVUseMode(item->Tag()) : fMain->KVUseMode();
}

void TCtrlConnec::debugModeRowsUpdate()
{
    const bool debug = fMain->GetDebugMode();
    for (TControl* c : std::initializer_list<TControl*>{lblConnecMode, cbConnecMode, lblConnecServer, cbConnecServer,
                                                         EditConnecServer})
        c->SetVisible(debug);
}

void TCtrlConnec::stepNextPrevious(int direction)
{
    fieldCheckOkSet();
    status(QString());
    fConfig->SoftCrashDetectionEnd();
    gbConnecSteps->SetText(fMain->GetLaunchMode() == InitData ? DefaultTexts().txWaitDownloadingInstallation.Text()
                                                              : DefaultTexts().txConnection.Text());
    btnConnectStepPrevious->SetVisible(false);
    btnConnectStepNext->SetText(DefaultTexts().txGo.Text());
    gbConnecSteps->SetVisible(true);
    if (EditLogin->Visible())
        EditLogin->SetFocus();
    if (direction == 0) {
        setFieldStyle(lblConnecServer, EditConnecServer, 0, 1, QString(), false);
        setFieldStyle(lblPassword, EditPassword, 0, 1, QString(), false);
        setFieldStyle(lblLogin, EditLogin, 0, 1, QString(), false);
        if (FieldCheckOk())
            StartConnect();
        return;
    }
    LogDebugFmt(QStringLiteral("Connection: login form start (ram: %s)"), {TAppTools::AppMemoryUsageStr()});
    if (TControl* page = StepTabItem())
        OnStepResize(page);
}

// ------------------------------------------------------------------ layout

void TCtrlConnec::ctrlRowPlace(TControl* label, TControl* control, float gap)
{
    fRectTop += gap;
    if (label) {
        label->SetBounds(fRectLeft, fRectTop, kLabelWidth, control->Height());
        if (auto* l = dynamic_cast<TLabel*>(label))
            l->SetAutoTranslate(l->AutoTranslate());
    }
    control->SetBounds(fRectLeft + kLabelWidth + 2, fRectTop, std::max(50.0f, fRectRight - fRectLeft - 182),
                       control->Height());
    fRectBottom = fRectTop + control->Height();
    fRectTop = fRectBottom;
    control->SetTabOrder(++fCtrlTabOrder);
}

float TCtrlConnec::stepLayoutHeight(float width)
{
    fRectLeft = 10;
    fRectTop = 63;
    fRectBottom = 63;
    fRectRight = width - 20;
    fCtrlTabOrder = 0;
    // Rows hidden outside the debug mode keep their place.
    ctrlRowPlace(lblLogin, EditLogin, 2);
    ctrlRowPlace(lblPassword, EditPassword, 20);
    ctrlRowPlace(lblConnecMode, cbConnecMode, 20);
    ctrlRowPlace(lblConnecServer, cbConnecServer, 20);
    ctrlRowPlace(nullptr, EditConnecServer, 2);
    return std::max(40.0f, fRectBottom) + 70;
}

void TCtrlConnec::OnStepResize(TControl* tabControl)
{
    if (!tabControl)
        return;
    const bool initData = fMain->GetLaunchMode() == InitData;
    const float aw = tabControl->Width() - 5;
    const float ah = tabControl->Height();
    const float bw = gbConnecSteps->Width();
    const float bh = initData ? 100 : 500;
    const float minW = fMain->limitToZoom(450);
    const float wideW = fMain->limitToZoom(597);
    float w = bw;
    float s = 1;
    if (bw > aw) {
        if (aw >= minW) {
            w = aw;
        } else {
            w = minW;
            s = std::min(1.0f, aw / minW);
        }
    } else if (bw < wideW) {
        w = aw >= wideW ? wideW : (aw >= minW ? aw : minW);
    }
    if (bh > ah && ah > 0)
        s = std::min(s, ah / bh);
    // The rows lie on the login page, below the page's own top margin in the
    // box: the box grows by it, or its lowest rows would be cut off.
    const float pageTop = TabControlStepLogin->Margins().Top;
    const float h = initData ? gbConnecSteps->Height() : stepLayoutHeight(w) + pageTop;
    const float gap = 30;
    // On a phone the form stays at the top, with room to scroll it above the keyboard.
    const bool mobile = fMain->KZTdesign() == kztd_mobile && !initData;
    const TPointF mobilePlace((aw - w * s) / 2, gap * s);
    const bool changed =
        gbConnecSteps->Width() != w || gbConnecSteps->Height() != h || gbConnecSteps->Scale() != TPointF(s, s);
    if (changed) {
        gbConnecSteps->SetSize(w, h);
        gbConnecSteps->SetScale(TPointF(s, s));
        gbConnecSteps->SetAlign(TAlignLayout::None);
        gbConnecSteps->SetPosition(TPointF(0, 0));
        if (mobile)
            gbConnecSteps->SetPosition(mobilePlace);
        else
            gbConnecSteps->SetAlign(TAlignLayout::Center);
    } else if (mobile) {
        // A design changed since the last placing leaves the box centred.
        gbConnecSteps->SetAlign(TAlignLayout::None);
        gbConnecSteps->SetPosition(mobilePlace);
    }
    if (mobile) {
        LayoutStepConnec->SetAlign(TAlignLayout::Top);
        LayoutStepConnec->SetHeight((h + gap) * s + ah / 2);
    } else {
        LayoutStepConnec->SetAlign(TAlignLayout::Client);
    }
    if (changed)
        tabControl->Realign();
}

// ------------------------------------------------------------------ connection

void TCtrlConnec::StartConnect()
{
    notif()->onCtrlDisconnected(this);
    waitStart();
    try {
        if (EditLogin->Text().isEmpty()) {
            EditLogin->SetFocus();
            throw EUser(EditLogin, DefaultTexts().txLoginRequired);
        }
        if (EditPassword->Text().isEmpty()) {
            EditPassword->SetFocus();
            throw EUser(EditPassword, DefaultTexts().txPasswordRequired);
        }
        const QString server = EditConnecServer->Text().trimmed();
        const bool plain = isPlainHttp(server);
        status(plain ? DefaultTexts().txConnecting.Text() + QLatin1Char(' ') + DefaultTexts().txConnectionNotEncrypted.Text()
                     : DefaultTexts().txConnecting.Text());
        fMain->SetWebSvcAskerClearLogin(EditLogin->Text());
        fMain->SetWebSvcAskerClearPassword(EditPassword->Text());
        notif()->SetWebSvcRootUrlChecked(server, selectedUseMode());
        if (plain)
            LogWarnFmt(QStringLiteral("TCtrlConnec.StartConnect: the server %s is reached without encryption"),
                       {server});
        fConfig->SoftCrashDetectionStart();
        auto claim = std::make_shared<TTaskClaim>();
        std::shared_ptr<TCtrlConnec> self = std::static_pointer_cast<TCtrlConnec>(shared_from_this());
        fConnecClaim = claim;
        fConnecTask = fMain->WebSvcAddCall([self, claim] {
            if (!claim->Claim())
                return; // cancelled before it started; the wait has ended
            self->AsyncConnect();
        });
    } catch (...) {
        status(QString());
        waitEnd();
        throw;
    }
}

void TCtrlConnec::AsyncConnect()
{
    TGarbageCollectScope gc;
    std::unique_ptr<TShopInfo> shopInfo;
    try {
        shopInfo = ShopInfoLoad();
        try {
            ShopInfoLoadOnLine(shopInfo);
        } catch (const std::exception& e) {
            if (!TNetTransfer::isNetError(e))
                throw;
            LogWarn(QStringLiteral("AsyncConnect: Webservice not available"), e);
            if (fMain->GetLaunchMode() == InitData)
                throw EUser(nullptr, DefaultTexts().txServerNotAvailable);
            ShopInfoSetOffLine(shopInfo);
        }
        TThreadTaskQueueWithoutThread::MainThreadSynchro([this] { notif()->kioskInit(); });
        std::shared_ptr<TCtrlConnec> self = std::static_pointer_cast<TCtrlConnec>(shared_from_this());
        fMain->GuiQueueAddCall(
            [self] {
                try {
                    self->notif()->onCtrlConnected(self.get());
                } catch (const ETaskRetry&) {
                    throw;
                } catch (const std::exception& e) {
                    self->waitEndEx(e, nullptr);
                    return;
                }
                self->waitEnd();
            },
            true, {});
    } catch (const std::exception& e) {
        shopInfo.reset();
        waitEndEx(e, EditLogin);
    }
}

std::unique_ptr<TShopInfo> TCtrlConnec::ShopInfoLoad()
{
    status(DefaultTexts().txLoadingShopInformation.Text());
    std::unique_ptr<TShopInfo> loaded;
    try {
        loaded = TShopInfo::TryLoadCreate(fConfig);
    } catch (const ECancel&) {
        throw;
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TCtrlConnec.ShopInfoLoad"), e);
        loaded.reset();
    }
    status(DefaultTexts().txConnecting.Text());
    if (loaded && !loaded->Consumer())
        loaded.reset();
    return loaded;
}

void TCtrlConnec::ShopInfoLoadOnLine(std::unique_ptr<TShopInfo>& shopInfo)
{
    IMainFrame* queueMain = TThreadTaskWebSvcQueue::Current();
    if (!queueMain)
        throw Exception(QStringLiteral("TCtrlConnec.ShopInfoLoadOnLine: not on the web-service queue"));
    std::unique_ptr<TShopInfo> working = shopInfo ? std::move(shopInfo) : std::make_unique<TShopInfo>(fConfig);
    TShopInfoUpdate update;
    try {
        update = working->ConnectOnline(queueMain);
    } catch (...) {
        // The cached information is still good for the offline fall-back.
        if (working->Consumer())
            shopInfo = std::move(working);
        throw;
    }
    fConfig->Save();
    const QString message = update.messageNew && working->Consumer() ? working->Consumer()->Message_() : QString();
    TShopInfo* handed = working.get();
    std::unique_ptr<TShopInfo> toHand = std::move(working);
    TThreadTaskQueueWithoutThread::MainThreadSynchro(
        [this, &toHand] { notif()->SetWebSvcShopInfo(std::move(toHand), true); });
    if (fMain->GetLaunchMode() == InitData) {
        // Borrowed: the main window owns it from now on and replaces it only
        // on the main thread, which waits for this task before another connection.
        handed->productInfoLoadNow(queueMain, this);
        if (KZTconsumer2* c = handed->Consumer(); c && (c->HasCard() || c->HasPhotoProduct() || c->HasCalendar()))
            loadTemplatesFrames(handed->fTSprodTplInfo.value);
        status(DefaultTexts().txLoadingLanguages.Text());
        loadAllLanguages();
    }
    status(DefaultTexts().txConnected.Text());
    if (!message.trimmed().isEmpty())
        TThreadTaskQueueWithoutThread::MainThreadSynchro(
            [this, message] { notif()->showPhotographerMessage(this, message, true); });
    LogDebugFmt(QStringLiteral("Connection: all information loaded (ram: %s)"), {TAppTools::AppMemoryUsageStr()});
}

void TCtrlConnec::ShopInfoSetOffLine(std::unique_ptr<TShopInfo>& shopInfo)
{
    status(DefaultTexts().txLoadingShopInformation.Text());
    if (!shopInfo || !shopInfo->Consumer()) {
        shopInfo.reset();
        throw EUser(nullptr, DefaultTexts().txServerNotAvailable);
    }
    std::unique_ptr<TShopInfo> toHand = std::move(shopInfo);
    TThreadTaskQueueWithoutThread::MainThreadSynchro(
        [this, &toHand] { notif()->SetWebSvcShopInfo(std::move(toHand), false); });
    status(DefaultTexts().txOfflineMode.Text());
}

void SetConnecInitDataLoaders(TConnecInitDataLoaders loaders)
{
    std::lock_guard guard(initDataLoadersLock());
    initDataLoaders() = std::move(loaders);
}

TConnecInitDataLoaders ConnecInitDataLoaders()
{
    return currentInitDataLoaders();
}

void RegisterConnecTemplateFramesLoader()
{
    std::lock_guard guard(initDataLoadersLock());
    initDataLoaders().templateFrames = &ConnecTemplateFramesLoads;
}

void TCtrlConnec::loadTemplatesFrames(double timeStamp)
{
    const TConnecInitDataLoaders loaders = currentInitDataLoaders();
    if (!loaders.templateFrames) {
        LogInfo(QStringLiteral("TCtrlConnec.loadTemplatesFrames: no template catalogue, left out"));
        return;
    }
    const auto loads = loaders.templateFrames(fMain);
    const QString text = DefaultTexts().txLoadingTemplatesFrames.Text();
    const int count = int(loads.size());
    updateProgressBar(0, 1, text);
    updateProgressBar(0, count, text);
    for (int i = 0; i < count; ++i) {
        loads[size_t(i)](timeStamp);
        updateProgressBar(i + 1, count, text);
    }
    hideProgressBar();
}

void TCtrlConnec::loadAllLanguages()
{
    TConnecInitDataLoaders loaders = currentInitDataLoaders();
    if (!loaders.languageLoad)
        if (const TLanguageService service = LanguageService(); service.load)
            // Every language fetched in full, none applied.
            loaders.languageLoad = [load = service.load](IMainFrame* main, TLanguages& list, const QString& code) {
                return load(main, list, code, false, true);
            };
    if (!loaders.languageLoad) {
        LogInfo(QStringLiteral("TCtrlConnec.loadAllLanguages: no language loader, left out"));
        return;
    }
    try {
        TLanguages list;
        // The codes first: a load may replace the list with the laboratory's.
        QStringList codes;
        const TOwnerList<LangChoice2>& choices = list.getLanguages();
        for (int i = 0; i < choices.Count(); ++i)
            codes << choices[i]->IsoCode();
        IMainFrame* queueMain = TThreadTaskWebSvcQueue::Current();
        for (const QString& code : codes)
            loaders.languageLoad(queueMain ? queueMain : fMain, list, code);
    } catch (const ECancel&) {
        throw;
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TCtrlConnec.loadAllLanguages"), e);
    }
}

void TCtrlConnec::updateProgressBar(int val, int total, const QString& txt)
{
    TThreadTaskQueueWithoutThread::CheckCancel();
    auto show = [this, val, total, txt] {
        ProgressBarConnect->SetVisible(true);
        ProgressBarConnect->SetValue(total > 0 ? float(qint64(val) * 100 / total) : 0.0f);
        OnStatus(FormatText(txt, {val, total}));
    };
    if (isMainThread())
        show();
    else
        TThreadTaskQueueWithoutThread::MainThreadSynchro(show);
}

void TCtrlConnec::hideProgressBar()
{
    auto hide = [this] { ProgressBarConnect->SetVisible(false); };
    if (isMainThread())
        hide();
    else
        TThreadTaskQueueWithoutThread::MainThreadSynchro(hide);
}

void RegisterConnecStep()
{
    RegisterStepClass(wsConnec, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlConnec>(main, page);
    });
}
