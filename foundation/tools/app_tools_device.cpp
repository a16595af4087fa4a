#include "foundation/tools/app_tools_device.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/format.h"
#include "foundation/tools/app_tools.h"

#include <QFile>
#include <QList>

#include <climits>
#include <mutex>

namespace {

// Bit numbers of <linux/input-event-codes.h>.
constexpr int kInputPropDirect = 0x01;
constexpr int kEvAbs = 0x03;
constexpr int kAbsX = 0x00;
constexpr int kAbsMtPositionX = 0x35;
// The digitizer bits a touch screen shows: integrated touch, ready.
constexpr int kDigitizerIntegratedTouch = 0x01;
constexpr int kDigitizerReady = 0x80;

struct TSources {
    std::mutex lock;
    DeviceTexts::LocaleSource locale;
    DeviceTexts::InputDevicesSource inputDevices;
};

TSources& sources()
{
    static auto* s = new TSources;
    return *s;
}

QLocale deviceLocale()
{
    DeviceTexts::LocaleSource source;
    {
        std::lock_guard lock(sources().lock);
        source = sources().locale;
    }
    return source ? source() : QLocale::system();
}

std::optional<QByteArray> readInputDevices()
{
    QFile f(QStringLiteral("/proc/bus/input/devices"));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

std::optional<QByteArray> inputDevices()
{
    DeviceTexts::InputDevicesSource source;
    {
        std::lock_guard lock(sources().lock);
        source = sources().inputDevices;
    }
    return source ? source() : readInputDevices();
}

// A kernel bitmap as printed in the list: hexadecimal words of the kernel's
// long, most significant first.
bool testBit(const QByteArray& bitmap, int bit)
{
    constexpr int wordBits = int(sizeof(long) * CHAR_BIT);
    const QList<QByteArray> words = bitmap.simplified().split(' ');
    const qsizetype word = words.size() - 1 - bit / wordBits;
    if (word < 0)
        return false;
    bool ok = false;
    const qulonglong value = words.at(word).toULongLong(&ok, 16);
    return ok && (value >> (bit % wordBits)) & 1u;
}

struct TTouchFound {
    bool single = false;
    bool multi = false;
};

TTouchFound findTouchScreens(const QByteArray& list)
{
    TTouchFound found;
    QByteArray prop, ev, abs;
    auto endDevice = [&] {
        if (testBit(prop, kInputPropDirect) && testBit(ev, kEvAbs)) {
            if (testBit(abs, kAbsMtPositionX))
                found.multi = true;
            else if (testBit(abs, kAbsX))
                found.single = true;
        }
        prop.clear();
        ev.clear();
        abs.clear();
    };
    for (const QByteArray& raw : list.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            endDevice();
        else if (line.startsWith("B: PROP="))
            prop = line.mid(8);
        else if (line.startsWith("B: EV="))
            ev = line.mid(6);
        else if (line.startsWith("B: ABS="))
            abs = line.mid(7);
    }
    endDevice();
    return found;
}

} // namespace

namespace DeviceTexts {

QString LanguageCode(const QLocale& locale)
{
    const QLocale::Language language = locale.language();
    if (language == QLocale::C || language == QLocale::AnyLanguage)
        return QStringLiteral("en");
    return QLocale::languageToCode(language);
}

QString ModelName(const std::optional<QByteArray>& list)
{
    QString model = QStringLiteral("PC");
    if (!list)
        return model;
    const TTouchFound found = findTouchScreens(*list);
    if (found.multi)
        return model + QStringLiteral(" [multi touch screen]");
    const int digitizer = found.single ? kDigitizerIntegratedTouch | kDigitizerReady : 0;
    if (digitizer & kDigitizerReady)
        return model + FormatText(QStringLiteral(" [single touch screen (%02X)]"), {digitizer});
    return model + FormatText(QStringLiteral(" [no touch screen (%02X)]"), {digitizer});
}

void SetLocaleSource(LocaleSource source)
{
    std::lock_guard lock(sources().lock);
    sources().locale = std::move(source);
}

void SetInputDevicesSource(InputDevicesSource source)
{
    std::lock_guard lock(sources().lock);
    sources().inputDevices = std::move(source);
}

} // namespace DeviceTexts

QString TAppTools::getDeviceLanguageRaw()
{
    try {
        return DeviceTexts::LanguageCode(deviceLocale());
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TAppTools.getDeviceLanguageRaw"), e);
        return QStringLiteral("en");
    }
}

QString TAppTools::getDeviceLanguage()
{
    try {
        const QLocale locale = deviceLocale();
        QString code = DeviceTexts::LanguageCode(locale);
        if (code.isEmpty())
            code = QStringLiteral("en");
        return locale.toLower(code);
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TAppTools.getDeviceLanguage"), e);
        return QStringLiteral("en");
    }
}

QString TAppTools::getDeviceModelName()
{
    try {
        return DeviceTexts::ModelName(inputDevices());
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TAppTools.getDeviceModelName"), e);
        return QStringLiteral("??");
    }
}

QString TAppTools::getDeviceDebugInfo()
{
    return getDeviceModelName() + QStringLiteral(" (") + getDeviceLanguage() + QLatin1Char(')');
}
