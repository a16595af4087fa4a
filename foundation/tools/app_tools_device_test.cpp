#include "foundation/tools/app_tools_device.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Blocks in the form of /proc/bus/input/devices (64-bit kernel words).
const QByteArray kKeyboard = "I: Bus=0011 Vendor=0001 Product=0001 Version=ab41\n"
                             "N: Name=\"AT Translated Set 2 keyboard\"\n"
                             "B: PROP=0\nB: EV=120013\nB: KEY=402000000 3803078f800d001 feffffdfffefffff fffffffffffffffe\n";
const QByteArray kTouchpad = "N: Name=\"SynPS/2 Synaptics TouchPad\"\n"
                             "B: PROP=5\nB: EV=b\nB: KEY=e520 10000 0 0 0 0\nB: ABS=660800011000003\n";
const QByteArray kMultiTouchScreen = "N: Name=\"ELAN Touchscreen\"\n"
                                     "B: PROP=2\nB: EV=b\nB: KEY=400 0 0 0 0 0\nB: ABS=3273800000000003\n";
const QByteArray kSingleTouchScreen = "N: Name=\"eGalax Touch\"\n"
                                      "B: PROP=2\nB: EV=b\nB: KEY=400 0 0 0 0 0\nB: ABS=3\n";
const QByteArray kScreenWithoutAxes = "N: Name=\"odd\"\nB: PROP=2\nB: EV=3\n";

TEST(DeviceTexts, ModelNameFromTheInputDevices)
{
    struct Case { const char* name; std::optional<QByteArray> list; const char* want; };
    const Case cases[] = {
        {"no device list", std::nullopt, "PC"},
        {"empty list", QByteArray(), "PC [no touch screen (00)]"},
        {"keyboard and touchpad", kKeyboard + "\n" + kTouchpad, "PC [no touch screen (00)]"},
        {"direct device without axes", kScreenWithoutAxes, "PC [no touch screen (00)]"},
        {"single touch screen", kKeyboard + "\n" + kSingleTouchScreen, "PC [single touch screen (81)]"},
        {"multi touch screen", kKeyboard + "\n" + kMultiTouchScreen + "\n", "PC [multi touch screen]"},
        {"multi wins over single", kSingleTouchScreen + "\n" + kMultiTouchScreen, "PC [multi touch screen]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeviceTexts::ModelName(c.list), QString::fromLatin1(c.want));
    }
}

TEST(DeviceTexts, LanguageCodeOfTheLocale)
{
    struct Case { QLocale locale; const char* want; };
    const Case cases[] = {
        {QLocale(QLocale::French, QLocale::France), "fr"},
        {QLocale(QLocale::German, QLocale::Switzerland), "de"},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), "zh"},
        {QLocale::c(), "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(DeviceTexts::LanguageCode(c.locale), QString::fromLatin1(c.want));
    }
}

class DeviceTextsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        DeviceTexts::SetLocaleSource({});
        DeviceTexts::SetInputDevicesSource({});
        TLogFile::GlobalClose();
        TLogFile::SetClock({});
        TLogFile::SetDebugSink({});
    }
};

TEST_F(DeviceTextsTest, DebugInfoOfAFrenchStationWithoutTouchScreen)
{
    DeviceTexts::SetLocaleSource([] { return QLocale(QLocale::French, QLocale::France); });
    DeviceTexts::SetInputDevicesSource([] { return std::optional<QByteArray>(kKeyboard); });
    EXPECT_EQ(TAppTools::getDeviceLanguageRaw(), QStringLiteral("fr"));
    EXPECT_EQ(TAppTools::getDeviceDebugInfo(), QStringLiteral("PC [no touch screen (00)] (fr)"));
}

TEST_F(DeviceTextsTest, WithoutLanguageBothCodesAreEnglish)
{
    DeviceTexts::SetLocaleSource([] { return QLocale::c(); });
    EXPECT_EQ(TAppTools::getDeviceLanguageRaw(), QStringLiteral("en"));
    EXPECT_EQ(TAppTools::getDeviceLanguage(), QStringLiteral("en"));
}

TEST_F(DeviceTextsTest, FailingQueriesAnswerTheirFallbackAndLogFatal)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    TLogFile::SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });
    TLogFile::SetDebugSink([](const QString&) {});
    TLogFile::GlobalOpen(tmp.path(), TLogLevel::Info, 0, QString(), false);
    DeviceTexts::SetInputDevicesSource([]() -> std::optional<QByteArray> { throw ESystem(QStringLiteral("no input")); });
    DeviceTexts::SetLocaleSource([]() -> QLocale { throw ESystem(QStringLiteral("no locale")); });

    EXPECT_EQ(TAppTools::getDeviceModelName(), QStringLiteral("??"));
    EXPECT_EQ(TAppTools::getDeviceLanguageRaw(), QStringLiteral("en"));
    EXPECT_EQ(TAppTools::getDeviceLanguage(), QStringLiteral("en"));
    EXPECT_TRUE(TAppTools::getDeviceDebugInfo().startsWith(QStringLiteral("??")));
    TLogFile::GlobalClose();

    QFile f(QDir(tmp.path()).filePath(QStringLiteral("KV-20240305.log")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    // The first entry's header asks for the device texts itself: their
    // failures are written before the header, through the same lock.
    const qsizetype header = log.indexOf(QStringLiteral("App Info: "));
    const qsizetype firstFatal = log.indexOf(QStringLiteral(":TAppTools.getDeviceModelName\r\n[ESystem]no input"));
    EXPECT_GE(firstFatal, 0) << log.toStdString();
    EXPECT_LT(firstFatal, header);
    EXPECT_TRUE(log.contains(QStringLiteral("Device  : ?? (en)"))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral(":TAppTools.getDeviceModelName\r\n")), 3);
    EXPECT_EQ(log.count(QStringLiteral(":TAppTools.getDeviceLanguageRaw\r\n[ESystem]no locale")), 1);
}

} // namespace
