#pragma once

#include "foundation/tasks/main_thread.h"
#include "order/images/testsupport/picture_fixtures.h"
#include "order/registration/lab_order_registration.h"
#include "order/registration/testsupport/registration_main_frame.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <thread>

// The laboratory simulator on a loopback port, the demonstration shop's
// consumer "alice" logged in, her order and its registration.
class TRegistrationTest : public ::testing::Test
{
protected:
    TRegistrationTest()
        : main(dir.path(), sim.ServiceUrl(), QString::fromLatin1(TLabSimFixture::kConsumerLogin),
               QString::fromLatin1(TLabSimFixture::kConsumerPassword)),
          reg(main.GetOrder()->LabRegistration())
    {
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        main.consumer.SetId(TLabSimFixture::kConsumerId);
        main.consumer.SetNom(QStringLiteral("Martin"));
        main.consumer.SetAdresseCouranteId(12);
        main.consumer.SetTypeTarif(Tarif_TypeTarif::EurosCB);
        main.consumer.SetSoldePacks(0);
    }

    TPrintOrder& order() { return *main.GetOrder(); }

    // A picture of the customer's (or of the gallery) in the order: a JPEG
    // file named after it.
    TOrderImageBase* picture(const QString& name, bool gallery = false)
    {
        auto img = std::make_unique<TStubPicture>(QStringLiteral("C:\\photos\\") + name + QStringLiteral(".jpg"),
                                                  WriteTestJpeg(dir.filePath(name + QStringLiteral(".jpg")), 90, 60));
        img->gallery = gallery;
        TOrderImageBase* got = order().GlobalImageUsedAdd(img.get());
        if (got == img.get())
            (void)img.release(); // the order's now
        return got;
    }

    int requestsFor(const std::string& operation) const
    {
        const auto all = sim.Server().Requests();
        return int(std::count_if(all.begin(), all.end(),
                                 [&](const TLabSimRequestRecord& r) { return r.operation == operation; }));
    }

    // The lab order as the laboratory stored it.
    QByteArray stored(const Commande2* sent)
    {
        QFile f(sim.Shop().OrderFile(sent->Id()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    TLabSimFixture sim;
    QTemporaryDir dir;
    TRegistrationMainFrame main;
    TLabOrderRegistration& reg;
};
