#include "catalog/config/testsupport/fresh_home.h"
#include "catalog/shopinfo/shop_info.h"
#include "catalog/shopinfo/testsupport/shop_test_frame.h"
#include "foundation/tools/app_tools.h"

#include <QDate>

namespace {

class OrderNumbering : public TFreshHome
{
protected:
    void SetUp() override
    {
        TFreshHome::SetUp();
        fConfig = std::make_unique<TConfig>(EnvWithCfg(Folder(QStringLiteral("station")) + QStringLiteral("/Lumacraft.kvcfg")));
        fFrame = std::make_unique<TShopTestFrame>(fConfig.get(), QString(), QStringLiteral("kiosk"), QStringLiteral("demo"));
        fFrame->photographer = &fShop;
        fFrame->consumerFull = &fConsumer;
        fConsumer.SetPrenom(QStringLiteral("3"));
        fRoot = Folder(QStringLiteral("orders"));
    }
    void TearDown() override
    {
        fFrame.reset();
        fConfig.reset();
        TFreshHome::TearDown();
    }
    // A shop information continuing from `last` with this naming.
    std::unique_ptr<TShopInfo> Numbering(qint32 naming, qint32 last)
    {
        fShop.SetKioskOrderNaming(naming);
        fConfig->SetLastNumCmdUsed(last);
        return std::make_unique<TShopInfo>(fConfig.get());
    }
    static QString StationName(int n)
    {
        return QStringLiteral("%1-%2-%3")
            .arg(n, 5, 10, QLatin1Char('0'))
            .arg(TAppTools::ComputerName().left(16).replace(QLatin1Char('-'), QLatin1Char('_')),
                 QDate::currentDate().toString(QStringLiteral("yyMMdd")));
    }
    void Taken(const QString& relative) { Folder(QStringLiteral("orders/") + relative); }

    std::unique_ptr<TConfig> fConfig;
    std::unique_ptr<TShopTestFrame> fFrame;
    Photographe2 fShop;
    Consommateur2 fConsumer;
    QString fRoot;
};

struct TNameCase
{
    qint32 naming;
    QString kiosk;
    qint32 n;
    QString expected; // empty: the failure below
    QString failure;
};

TEST_F(OrderNumbering, FolderNamesOfEachNaming)
{
    const std::vector<TNameCase> cases = {
        {0, "3", 42, StationName(42), {}},
        {0, "3", 123456, StationName(123456), {}},
        {1, "3", 42, "o0300042", {}},
        {1, "12", 7, "o1200007", {}},
        {1, "3", 1000, {}, "Internal problem: Order ID invalid 1000"},
        {1, "3", -1, {}, "Internal problem: Order ID invalid -1"},
        {1, "Kiosk", 42, {}, "Internal problem: Kiosk ID invalid Kiosk"},
        {2, "3", 42, {}, "TShopInfo.FormaterNomRepertoire: unexpected case"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString() + c.failure.toStdString());
        auto info = Numbering(c.naming, 0);
        fConsumer.SetPrenom(c.kiosk);
        try {
            EXPECT_EQ(info->FormaterNomRepertoire(c.n, fFrame.get()), c.expected);
            EXPECT_TRUE(c.failure.isEmpty());
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.failure);
        }
    }
}

struct TNextCase
{
    const char* name;
    qint32 naming;
    qint32 last;
    QStringList taken; // folders below the orders root
    qint32 expected;
};

TEST_F(OrderNumbering, NextFreeNumberSkipsTakenNamesAndWraps)
{
    const std::vector<TNextCase> cases = {
        {"station wraps before 99999", 0, 99998, {}, 1},
        {"kiosk wraps before 999", 1, 998, {}, 1},
        {"negative last number starts at 1", 1, -5, {}, 1},
        {"taken in Ready", 0, 42, {"Ready/" + StationName(43)}, 44},
        {"taken in Archive and Direct", 1, 10, {"Archive/o0300011", "Direct/o0300012"}, 13},
        {"taken in a known sub-order folder", 1, 20, {"Ready/o0300021/SubOrders/o0300022"}, 23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(fRoot).removeRecursively();
        for (const QString& t : c.taken)
            Taken(t);
        auto info = Numbering(c.naming, c.last);
        const QString name = info->GetLastNextNumCmd(fFrame.get(), fRoot);
        EXPECT_EQ(info->LastNumCmdUsed(), c.expected);
        EXPECT_EQ(name, info->FormaterNomRepertoire(c.expected, fFrame.get()));
        EXPECT_EQ(fConfig->LastNumCmdUsed(), c.expected);
    }
}

TEST_F(OrderNumbering, EveryNumberTakenFailsAfterOneRound)
{
    auto info = Numbering(1, 0);
    for (int n = 1; n < 999; ++n)
        Taken(QStringLiteral("Ready/o03%1").arg(n, 5, 10, QLatin1Char('0')));
    try {
        info->GetLastNextNumCmd(fFrame.get(), fRoot);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Too many orders stored in archive, direct and ready folders"));
    }
    EXPECT_EQ(fConfig->LastNumCmdUsed(), 0); // nothing handed out, nothing stored
}

}
