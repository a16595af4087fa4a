#pragma once

// The media steps on the demonstration shop's kiosk, in the real window over
// the laboratory simulator; sticks come and go through a fake mount table.
#include "order/order/print_order.h"
#include "screens/home/ctrl_home_products.h"
#include "screens/home/home_button.h"
#include "screens/ordering_screens.h"
#include "shell/testsupport/station_window_test.h"
#include "sources/drives/testsupport/fake_mount_table.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDir>

class TMediaStationTest : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
        fCfg->SetKVuseMode(Kiosk);
    }
    void TearDown() override
    {
        for (const TStepRegistryRow& row : StepRegistry())
            if (row.step != wsConnec)
                UnregisterStepClass(row.step);
        TStationConnectionTest::TearDown();
    }

    // Connected on the home step with the catalogue; null if not.
    // `connect`: what the program connects to the window before it runs.
    std::unique_ptr<TMainNavi> Window(const std::function<void(TMainNavi&)>& connect = {})
    {
        TMainNavi::TOptions options;
        options.mountTable = fTable;
        auto w = Create(options);
        if (connect)
            connect(*w);
        if (!OnHome(*w))
            return nullptr;
        if (!PumpUntil(*w, [&] { return w->getProductVisibility(pvt_all) == pvm_visible && w->IsGuiReady(); }))
            return nullptr;
        return w;
    }

    static bool ShowsStep(TMainNavi& w, const char* page)
    {
        return PumpUntil(w, [&] {
            return ActiveTabName(w) == QLatin1String(page) && w.IsGuiReady() && !w.TabControlMain().TransitionRunning();
        });
    }

    // The Prints tile pressed, the terms accepted: the source step in front.
    static bool ToSourceStep(TMainNavi& w)
    {
        auto home = std::dynamic_pointer_cast<TCtrlTileChoiceHomeProducts>(w.ActiveStep());
        if (!home || !w.GetOrder())
            return false;
        w.GetOrder()->SetacceptedCgv(true);
        home->Tile(pvt_print)->Click();
        return ShowsStep(w, "TabItem_2000sourceMedia");
    }

    // A few of the window's turns, for what must not happen.
    static void PumpTurns(TMainNavi& w, int turns = 30)
    {
        for (int i = 0; i < turns; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            w.AppIdle();
        }
    }

    // A stick holding one picture.
    void InsertStick(const QString& name = QStringLiteral("stick"))
    {
        const QString root = fDir.filePath(name);
        QDir().mkpath(root + QStringLiteral("/DCIM"));
        PictureFixtures::Save(root + QStringLiteral("/DCIM/a.jpg"), PictureFixtures::Plain(200, 150, Qt::darkGreen),
                              "JPG", 90);
        fTable->insert(root, name.toUpper(), name + QStringLiteral("-1234"));
    }
    void RemoveStick(const QString& name = QStringLiteral("stick")) { fTable->remove(fDir.filePath(name)); }

    std::shared_ptr<TFakeMountTable> fTable = std::make_shared<TFakeMountTable>();
};
