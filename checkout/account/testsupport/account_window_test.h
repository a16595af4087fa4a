#pragma once

// The connected window of the demonstration shop's customer account (Alice
// at home) with the account popups registered, for the account tests.
#include "checkout/account/account_popups.h"
#include "shell/testsupport/station_window_test.h"

class TAccountWindowTest : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kConsumerLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kConsumerPassword));
        RegisterAccountPopups();
    }
    void TearDown() override
    {
        UnregisterAccountPopups();
        TStationConnectionTest::TearDown();
    }
};
