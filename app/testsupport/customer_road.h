#pragma once

// The whole customer's road on the station program's own window over
// labsim: the shop's kiosk, online (connection mode 20), whose customers
// pay by card on the laboratory's page (answering by itself), the receipt
// on a PDF file printer, a USB stick of real JPEGs through the fake mount
// table. Every step and popup registered and connected as the program does.
#include "checkout/checkout_screens.h"
#include "checkout/orderinfo/ctrl_order_infos.h"
#include "checkout/testsupport/scan_tools.h"
#include "design/design_screens.h"
#include "labservice/contract/records.h"
#include "listviews/overview/overview_list.h"
#include "listviews/shellseam/main_frame_drag_seam.h"
#include "listviews/shellseam/style_info_store_link.h"
#include "platform/gui/screenshot.h"
#include "platform/print/printer.h"
#include "popups/info/info_popups.h"
#include "popups/kiosk/kiosk_popups.h"
#include "popups/social/station_web_popups.h"
#include "screens/media/testsupport/media_test_station.h"
#include "shell/testsupport/screen_driver.h"

#include "foundation/tasks/main_thread.h"

#include <QPageSize>

class TCustomerRoadTest : public TMediaStationTest
{
protected:
    static constexpr int kStickPictures = 4;

    void SetUp() override
    {
        TMediaStationTest::SetUp();
        RegisterInfoPopups();
        RegisterKioskPopups();
        RegisterDesignScreens();
        RegisterCheckoutScreens();
        ConnectMainWindowDrag();
        ConnectOverviewsToWorkflows();
        ConnectStyleInfoStore();
        fLab.Shop().SetPaymentType(TLabSimFixture::kShopKioskId, Tarif_TypeTarif::EurosCB);
        fLab.Payments().SetAutoAnswer(TLabSimPaymentPages::TAutoAnswer::Accept);
        // A 203-dpi receipt printer writing PDF, 400 mm long.
        TPrinter& printer = TPrinter::Printer();
        printer.SetActivePrinter(printer.AddFilePrinter(
            QStringLiteral("road receipt"), ReceiptPdf(),
            QPageSize(QSizeF(205, 1134), QPageSize::Point, QStringLiteral("receipt"), QPageSize::ExactMatch), 203));
    }
    void TearDown() override
    {
        fWindow.reset();
        if (fWebConnected)
            DisconnectWebPopups();
        UnregisterKioskPopups();
        UnregisterInfoPopups();
        TMediaStationTest::TearDown();
    }

    QString ReceiptPdf() const { return fDir.filePath(QStringLiteral("receipt.pdf")); }
    QString StickRoot() const { return fDir.filePath(QStringLiteral("stick")); }

    // The customer's stick: real JPEGs of distinct colours and sizes.
    void WriteStick()
    {
        QDir().mkpath(StickRoot() + QStringLiteral("/DCIM"));
        for (int i = 0; i < kStickPictures; ++i)
            PictureFixtures::Save(StickRoot() + QStringLiteral("/DCIM/IMG_%1.jpg").arg(100 + i),
                                  PictureFixtures::Plain(640 + 40 * i, 480, QColor::fromHsv(80 * i, 180, 200)), "JPG",
                                  90);
    }
    void PutStickIn() { fTable->insert(StickRoot(), QStringLiteral("HOLIDAYS"), QStringLiteral("road-0001")); }
    void PullStickOut() { fTable->remove(StickRoot()); }

    // The window as the program makes it, on the home step with the catalogue.
    TMainNavi* Station()
    {
        fWebConnected = true;
        fWindow = Window([](TMainNavi& w) {
            ConnectWebPopups(w);
            ConnectKioskPopups(w);
        });
        return fWindow.get();
    }

    // The main thread serves the send task's questions meanwhile.
    static bool Pump(TMainNavi& w, const std::function<bool()>& until)
    {
        return PumpWindowUntil(w, [&] {
            TMainThread::CheckSynchronize();
            return until();
        });
    }
    template <class T>
    static std::shared_ptr<T> Shown(TMainNavi& w)
    {
        for (int i = 0; auto shown = w.popupShownGet(i); ++i)
            if (auto popup = std::dynamic_pointer_cast<T>(shown))
                return popup;
        return nullptr;
    }
    int RequestsFor(const std::string& operation) const
    {
        int n = 0;
        for (const auto& r : fLab.Server().Requests())
            n += r.operation == operation ? 1 : 0;
        return n;
    }
    QStringList Archives() const
    {
        return QDir(fCfg->CalcOrderArchivePath()).entryList({QStringLiteral("*.kvo")}, QDir::Files);
    }

    std::unique_ptr<TMainNavi> fWindow;
    bool fWebConnected = false;
};
