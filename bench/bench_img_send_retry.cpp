// A second attempt of a sending whose 200 pictures are already prepared and
// on the laboratory's file server (the registration refused each time), in
// the real window of the demonstration shop's kiosk over the laboratory
// simulator, against one DirectoryList and 200 FileSize calls on the same
// server in the same run. The ratio shows that a retry costs little more
// than asking the server what it holds.
#include "bench/bench_ratio.h"
#include "catalog/config/config.h"
#include "catalog/shopinfo/product_visibility.h"
#include "checkout/send/ctrl_img_send.h"
#include "checkout/send/testsupport/demo_send_order.h"
#include "labservice/net/net_transfer.h"
#include "labservice/soap/wvx_lab_client.h"
#include "platform/gui/application.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/main/main_navi.h"
#include "shell/steps/connec/ctrl_connec.h"
#include "shell/testsupport/window_pump.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kPictures = 200;

// The window's loop as the program runs it: events served as they come,
// the idle turn between (the tests' pump sleeps between turns, which would
// make every progress update of the worker wait for it).
bool Serve(TMainNavi& w, const std::function<bool()>& done)
{
    QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 2);
        w.AppIdle();
    }
    return true;
}

struct TWorld {
    QTemporaryDir dir;
    TLabSimFixture lab;
    std::unique_ptr<TConfig> cfg;
    std::unique_ptr<TMainNavi> window;
    QString folder; // the order's folder on the server

    TWorld()
    {
        TConfig::TEnvironment env;
        env.args = {QStringLiteral("cfg=") + dir.filePath(QStringLiteral("station/Lumacraft.kvcfg"))};
        env.programFolder = dir.filePath(QStringLiteral("program"));
        env.registerFileTypes = false;
        env.refreshDesktopDatabases = false;
        cfg = std::make_unique<TConfig>(env);
        cfg->SetServerUrl(lab.ServerUrl());
        lab.SetCredentialSalt(cfg->TransferCredentialSalt().toStdString());
        cfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
        cfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
        cfg->SetKVuseMode(Kiosk);
        cfg->SetAutoLogin(true);
        window = TMainNavi::Create(*cfg);
        TMainNavi& w = *window;
        if (!PumpWindowUntil(w, [&] { return w.getProductVisibility(pvt_all) == pvm_visible && w.IsGuiReady(); }))
            throw std::runtime_error("the kiosk did not connect");
        QStringList names;
        for (int i = 0; i < kPictures; ++i)
            names << QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0'));
        DemoSendOrder::AddLabPrints(w, dir.filePath(QStringLiteral("photos")), names);
        // Every registration is refused: each attempt ends after its uploads.
        TLabSimFault refused;
        refused.operation = "PasserCommande";
        refused.times = 1 << 30;
        lab.Faults().Add(refused);
        attempt();
        folder = w.GetOrder()->ftpPathGet(w.GetWebSvcConsumerBoot()->Id());
    }

    // One sending, up to its failure told on the order recap.
    void attempt()
    {
        TMainNavi& w = *window;
        w.goWorkflowStep(wsImgSend, false, false);
        if (!Serve(w, [&] { return w.WorkflowStep() == wsOrderRecap && w.MsgBox() != nullptr; }))
            throw std::runtime_error("the sending did not end");
        w.MsgBox()->ButtonPopUpMsgBox1Click();
        if (!Serve(w, [&] { return w.MsgBox() == nullptr && w.IsGuiReady(); }))
            throw std::runtime_error("the failure's box stayed");
    }
};

TWorld* gWorld = nullptr;

void BM_SecondAttempt(benchmark::State& state)
{
    for (auto _ : state)
        gWorld->attempt();
}

void BM_ServerAsked(benchmark::State& state)
{
    Photographe2* shop = gWorld->window->GetWebSvcPhotographer();
    TNetTransfer transfer(shop->ProtoFtp(), shop->ServeurFtpOrHttp(), shop->LoginFtp(), shop->PasswordFtp());
    for (auto _ : state) {
        const auto listed = transfer.DirectoryList(gWorld->folder, true);
        if (!listed || listed->size() < kPictures)
            throw std::runtime_error("the server does not hold the pictures");
        for (const QString& name : *listed)
            benchmark::DoNotOptimize(transfer.FileSize(gWorld->folder + QLatin1Char('\\') + name, true));
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Application().Initialize();
    RegisterWVXLabServiceClient();
    RegisterConnecStep();
    RegisterImgSendStep();
    TBenchPairs::Instance().Initialize(argc, argv, 3);
    try {
        gWorld = new TWorld;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    TBenchPairs::Instance().Add({"second attempt, 200 pictures on the server", BM_SecondAttempt, 1,
                                 benchmark::kMillisecond, 3},
                                {"DirectoryList and 200 FileSize", BM_ServerAsked, 1, benchmark::kMillisecond, 3});
    TBenchPairs::Instance().RunAll();
    benchmark::Shutdown();
    delete gWorld;
    return 0;
}
