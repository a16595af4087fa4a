/*
 * Checks on real files that protected configuration values are sealed on disk and that a key file
 * or sealed text in a bad state is refused. Some tests go through TConfig: one object loads and
 * rewrites the file, and a later one on the same path shows what survived. Others call Seal and
 * Unseal of TConfigSecrets directly and spoil the key file or the sealed text between the two
 * calls. The order of steps matters, since a key file exists only after something has been sealed,
 * and its mode at the time of a load decides whether the values open.
 */
#include "catalog/config/config.h"
#include "catalog/config/config_secrets.h"
#include "catalog/config/testsupport/fresh_home.h"
#include "foundation/log/log_file.h"

#include <unistd.h>

namespace {

class ConfigSecrets : public TFreshHome
{
protected:
    // The configuration and its key file share one folder; TConfig makes its key at the path
    // KeyFile() names, so the tests can change that file's mode behind its back.
    QString Cfg() { return Folder(QStringLiteral("station")) + QStringLiteral("/Lumacraft.kvcfg"); }
    QString KeyFile() { return Folder(QStringLiteral("station")) + QStringLiteral("/Lumacraft.kvkey"); }

    // A file of an older station: its protected keys in the clear.
    void WritePlainFile()
    {
        // Each protected value has its own distinctive text, so a search of the file or the log
        // can tell which one leaked.
        Write(Cfg(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XmlSerializerV1_0><Config>"
                     "<Config.Login type=\"UString\">shop</Config.Login>"
                     "<Config.Password type=\"UString\">pl@in pass</Config.Password>"
                     "<Config.BluetoothDevicePwd type=\"UString\">pin-4711</Config.BluetoothDevicePwd>"
                     "<Config.FacebookAppSecret type=\"UString\">app-s3cret</Config.FacebookAppSecret>"
                     "<Config.DirectPrintStaffCode type=\"UString\">staff-2468</Config.DirectPrintStaffCode>"
                     "<Config.WifiNetworkPassword type=\"UString\">wifi-1357</Config.WifiNetworkPassword>"
                     "</Config></XmlSerializerV1_0>");
    }
};

} // namespace

TEST_F(ConfigSecrets, APlainPasswordIsReadAndWrittenBackSealed)
{
    WritePlainFile();
    {
        // Loading alone must do the resealing: nothing in this block calls Save.
        TConfig cfg(EnvWithCfg(Cfg()));
        EXPECT_EQ(cfg.IOerrorMsg(), "");
        EXPECT_EQ(cfg.Password(), "pl@in pass");
        EXPECT_EQ(cfg.BluetoothDevicePwd(), "pin-4711");
        EXPECT_EQ(cfg.FacebookAppSecret(), "app-s3cret");
        EXPECT_EQ(cfg.DirectPrintStaffCode(), "staff-2468");
        EXPECT_EQ(cfg.WifiNetworkPassword(), "wifi-1357");
        EXPECT_FALSE(cfg.Dirty()); // the constructor's save already sealed them
    }
    // Read after the first TConfig is gone, so this is what really lies on disk. The plain texts
    // must be absent and the tag must stand directly behind the element's opening.
    const QByteArray text = Read(Cfg());
    EXPECT_FALSE(text.contains("pl@in pass"));
    EXPECT_FALSE(text.contains("pin-4711"));
    EXPECT_FALSE(text.contains("app-s3cret"));
    EXPECT_FALSE(text.contains("staff-2468"));
    EXPECT_FALSE(text.contains("wifi-1357"));
    EXPECT_TRUE(text.contains("<Config.WifiNetworkPassword type=\"UString\">sbox1:"));
    EXPECT_TRUE(text.contains("<Config.DirectPrintStaffCode type=\"UString\">sbox1:"));
    EXPECT_TRUE(text.contains("<Config.FacebookAppSecret type=\"UString\">sbox1:"));
    EXPECT_TRUE(text.contains("<Config.Password type=\"UString\">sbox1:"));
    EXPECT_EQ(Mode(KeyFile()), 0600u);

    // This load meets sealed values only, so it passes only if the key file written by the first
    // load opens them.
    TConfig back(EnvWithCfg(Cfg()));
    EXPECT_EQ(back.Password(), "pl@in pass");
    EXPECT_EQ(back.BluetoothDevicePwd(), "pin-4711");
    EXPECT_EQ(back.FacebookAppSecret(), "app-s3cret");
    EXPECT_EQ(back.DirectPrintStaffCode(), "staff-2468");
    EXPECT_EQ(back.WifiNetworkPassword(), "wifi-1357");
    EXPECT_TRUE(back.IsLoginOrPasswordFilled());
}

TEST_F(ConfigSecrets, EmptySecretsNeedNoKeyFile)
{
    // No configuration file is written beforehand, so every protected value is empty and Seal has
    // no reason to make a key.
    TConfig cfg(EnvWithCfg(Cfg()));
    EXPECT_EQ(cfg.IOerrorMsg(), "");
    EXPECT_FALSE(QFileInfo::exists(KeyFile()));
}

TEST_F(ConfigSecrets, AKeyFileOthersMayReadIsRefusedAndTheSealedValueKept)
{
    {
        TConfig cfg(EnvWithCfg(Cfg()));
        cfg.SetPassword(QStringLiteral("keep me"));
        cfg.Save();
    }
    const QByteArray sealed = Read(Cfg());
    ::chmod(QFile::encodeName(KeyFile()).constData(), 0644);
    {
        // With mode 0644 the load does not throw: the message names the key file and the password
        // reads as empty.
        TConfig cfg(EnvWithCfg(Cfg()));
        EXPECT_TRUE(cfg.IOerrorMsg().contains("Lumacraft.kvkey")) << cfg.IOerrorMsg().toStdString();
        EXPECT_EQ(cfg.Password(), "");
        // Another value changes, so the file is rewritten while the password is unreadable. Saving
        // the empty text seen above instead of the kept sealed one would lose the password for
        // good.
        cfg.SetLogin(QStringLiteral("changed"));
        cfg.Save(); // the password it could not open goes back unchanged
    }
    ::chmod(QFile::encodeName(KeyFile()).constData(), 0600);
    TConfig back(EnvWithCfg(Cfg()));
    EXPECT_EQ(back.IOerrorMsg(), "");
    EXPECT_EQ(back.Password(), "keep me");
    EXPECT_EQ(back.Login(), "changed");
    // Setting a new password while the key is refused fails the save.
    ::chmod(QFile::encodeName(KeyFile()).constData(), 0640);
    // A new value has no sealed text to fall back on, so Save must throw rather than write it
    // plain, and the object stays dirty with the change still pending.
    back.SetPassword(QStringLiteral("new"));
    EXPECT_THROW(back.Save(), std::exception);
    EXPECT_TRUE(back.Dirty());
}

TEST_F(ConfigSecrets, SealsOpenOnlyUnderTheirOwnKey)
{
    const TConfigSecrets mine(KeyFile());
    const QString a = mine.Seal(QStringLiteral("äöü secret"));
    const QString b = mine.Seal(QStringLiteral("äöü secret"));
    EXPECT_TRUE(TConfigSecrets::IsSealed(a));
    EXPECT_NE(a, b); // a fresh nonce each time
    EXPECT_EQ(mine.Unseal(a), "äöü secret");
    EXPECT_EQ(mine.Seal({}), "");

    const TConfigSecrets other(Folder(QStringLiteral("other")) + QStringLiteral("/Lumacraft.kvkey"));
    // Makes the second key file first; without it the next line would throw for a missing key and
    // say nothing about a wrong one.
    other.Seal(QStringLiteral("makes its key"));
    EXPECT_THROW(other.Unseal(a), EConfigSecret);
    QString tampered = a;
    // Base64 padding takes at most the last two characters, so the third from the end is data. The
    // swap picks a letter that differs from the present one, and the box's authentication must
    // then fail.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_THROW(mine.Unseal(tampered), EConfigSecret);
    // "AAAA" decodes to three bytes, too few to hold even the nonce.
    EXPECT_THROW(mine.Unseal(QStringLiteral("sbox1:AAAA")), EConfigSecret);
}

TEST_F(ConfigSecrets, AKeyFileOfAnotherAccountOrDamagedIsRefused)
{
    const TConfigSecrets secrets(KeyFile());
    const QString sealed = secrets.Seal(QStringLiteral("x"));
    if (::geteuid() == 0) { // only root can give the file away
        ASSERT_EQ(::chown(QFile::encodeName(KeyFile()).constData(), 65534, 65534), 0);
        EXPECT_THROW(secrets.Unseal(sealed), EConfigSecret);
    }
    QFile::remove(KeyFile());
    EXPECT_THROW(secrets.Unseal(sealed), EConfigSecret); // missing: never made up for opening
    // The mode is set to 0600 next, so the content, five bytes long, is the one thing left to
    // refuse.
    Write(KeyFile(), "short");
    ::chmod(QFile::encodeName(KeyFile()).constData(), 0600);
    EXPECT_THROW(secrets.Unseal(sealed), EConfigSecret);
}

TEST_F(ConfigSecrets, NeitherSecretReachesTheLog)
{
    const QString logs = Folder(QStringLiteral("logs"));
    TLogFile::GlobalOpen(logs, TLogLevel::Debug, 0, QStringLiteral("secrets test"), true);
    WritePlainFile();
    {
        TConfig cfg(EnvWithCfg(Cfg())); // reads them plain, seals them
    }
    ::chmod(QFile::encodeName(KeyFile()).constData(), 0644);
    {
        TConfig refused(EnvWithCfg(Cfg())); // cannot open them: logged
        EXPECT_NE(refused.IOerrorMsg(), "");
    }
    // Closed before reading, so the files hold all that was logged.
    TLogFile::GlobalClose();
    QByteArray all;
    for (const QString& name : QDir(logs).entryList({QStringLiteral("*.log")}, QDir::Files))
        all += Read(logs + QLatin1Char('/') + name);
    // These two matches come first in importance: without them an empty log would pass the checks
    // for absent secrets.
    EXPECT_TRUE(all.contains("TConfig.Load: path=")); // the log did record the loads
    EXPECT_TRUE(all.contains("a protected value cannot be opened"));
    EXPECT_FALSE(all.contains("pl@in pass"));
    EXPECT_FALSE(all.contains("pin-4711"));
}
