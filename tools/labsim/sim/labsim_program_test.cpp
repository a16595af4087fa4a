// The labsim program as the README runs it: started here on an ephemeral port.
#include "labservice/lang/lang_tools.h"
#include "labservice/net/net_transfer.h"
#include "tools/labsim/sim/lab_shop.h"
#include "tools/labsim/sim/lab_shop_files.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

const QString kProgram = QStringLiteral(LC_BINARY_DIR "/tools/labsim/labsim");

TEST(LabSimProgram, PrintsItsPortServesAndStopsOnTerm)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("root");
    QProcess sim;
    // Port 0 lets the system pick a free port, so parallel test runs do not collide. The program
    // reports its choice on standard output.
    sim.start(kProgram, {"--root", root, "--port", "0", "--login", "shop", "--password", "pw"});
    ASSERT_TRUE(sim.waitForStarted(10000));
    ASSERT_TRUE(sim.waitForReadyRead(10000)) << sim.readAllStandardError().toStdString();
    bool ok = false;
    // The first line must be the bare number: toInt clears ok if anything else stands in it.
    const int port = sim.readLine().trimmed().toInt(&ok);
    ASSERT_TRUE(ok && port > 0);

    TNetTransfer transfer("http", QStringLiteral("127.0.0.1:%1").arg(port), "shop", "pw");
    transfer.DirectoryCreate("Order 1");
    EXPECT_EQ(transfer.DirectoryList("", true), QStringList{"Order 1"});
    EXPECT_TRUE(std::filesystem::is_directory((root + "/Order 1").toStdString()));

    // Same login with a wrong password, so the refusal can only come from the credential check.
    TNetTransfer stranger("http", QStringLiteral("127.0.0.1:%1").arg(port), "shop", "guess");
    EXPECT_THROW(stranger.DirectoryCreate("x"), ENetTransferHttp);

    // On Unix this sends SIGTERM. A program that did not handle it would die from the signal and
    // be reported as CrashExit, so NormalExit with code 0 proves an orderly stop.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(10000));
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
}

TEST(LabSimProgram, RefusesBadArguments)
{
    QTemporaryDir dir;
    // Each list has one flaw, such as a missing root, a port above 65535, an unknown option or
    // word, or an option without its value.
    const QStringList cases[] = {
        {"--port", "0"},
        {"--root", dir.path(), "--port", "http"},
        {"--root", dir.path(), "--port", "70000"},
        {"--root", dir.path(), "--verbose"},
        {"--root", dir.path(), "--payment", "maybe"},
        {"--root", dir.path(), "--payment", "accept", "--payment-delay", "soon"},
        {"--root", dir.path(), "--languages", "some"},
        {"--root"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QProcess sim;
        sim.start(kProgram, args);
        // Arguments accepted by mistake would leave the server running, and this wait would then
        // fail after 10 seconds.
        ASSERT_TRUE(sim.waitForFinished(10000));
        EXPECT_EQ(sim.exitCode(), 2);
        // A good start prints the port here, so a refusal must print nothing a caller could take
        // for one.
        EXPECT_TRUE(sim.readAllStandardOutput().isEmpty());
    }
}

// The run command's shop: its own languages first, then every language the
// station has built in, each named once.
TEST(LabSimProgram, TheShopCanOfferEveryBuiltInLanguage)
{
    QTemporaryDir dir;
    TLabSimShop::SeedDemo(dir.path());
    const QString file = dir.filePath(QStringLiteral("languages.xml"));
    const TRecordArray<LangChoice2> own = LabShopFiles::Load<LangChoice2>(file);
    ASSERT_FALSE(own.empty());
    // Called twice on purpose: the second call must find every language present and add none.
    TLabSimShop::OfferBuiltInLanguages(dir.path());
    TLabSimShop::OfferBuiltInLanguages(dir.path());
    const TRecordArray<LangChoice2> offered = LabShopFiles::Load<LangChoice2>(file);
    QStringList codes;
    for (const auto& c : offered) {
        EXPECT_FALSE(c->DisplayName().trimmed().isEmpty()) << c->IsoCode().toStdString();
        // Brings codes to one spelling before comparing, so fr-FR counts as FR_FR.
        codes << c->IsoCode().toUpper().replace(QLatin1Char('-'), QLatin1Char('_'));
    }
    for (size_t i = 0; i < own.size(); ++i)
        EXPECT_EQ(offered[i]->IsoCode(), own[i]->IsoCode()) << i;
    for (const QString& code : TLangTools::BuiltInCodes())
        EXPECT_EQ(codes.count(code), 1) << code.toStdString() << " in " << codes.join(' ').toStdString();
    // removeDuplicates returns how many entries it removed, so 0 means no code was listed twice.
    EXPECT_EQ(codes.removeDuplicates(), 0) << codes.join(' ').toStdString();
}

} // namespace
