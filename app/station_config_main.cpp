// Writes a station configuration file with a few keys set, for a station run
// on a folder of its own (the run script, the tests, a shop's installation).

#include "catalog/config/config.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Goes to standard output when help is asked for and to standard error when the arguments are
// wrong, so one text serves both cases. A key added here also needs its branch in the apply lambda
// of main, which refuses the names it doesn't know.
const char* const kUsage =
    "usage: lc_station_config <file.kvcfg> [Key=value]...\n"
    "Creates the station's configuration file, or changes the keys named in an\n"
    "existing one; the keys not named keep their values (defaults for a new file).\n"
    "Keys:\n"
    "  ServerUrl=http://host:port/   the laboratory's web service\n"
    "  Login=NAME Password=-         the shop's account; the password is read from the\n"
    "                                standard input (typed without echo at a terminal)\n"
    "                                and stored sealed. Never write it on the command\n"
    "                                line: every account of the machine sees that.\n"
    "  AutoLogin=true|false          log in at start with the stored account\n"
    "  KVuseMode=Std|TouchScreen|FullScreen|FullTouchScreen|Kiosk|Mobile\n"
    "  DebugMode=true|false          debug mode (log at DEBUG, the technician's fields)\n"
    "  DevMode=true|false            developer mode (the macro recorder, Ctrl+K; macro= replays)\n"
    "  LogFileLevel=0..40            0 DEBUG, 10 INFO, 20 WARN, 30 ERROR, 40 FATAL\n"
    "  LogFilePath=FOLDER            the log folder (empty: \"Logs\" beside the file)\n"
    "  KioskTurnOverTimer=SECONDS    idle delay of a kiosk before it turns over (0: never)\n"
    "  WifiNetworkName=NAME WifiNetworkPassword=SECRET   the Wi-Fi the phone guidance names\n"
    "  BluetoothMode=BluetoothAuto|BluetoothEnabled|BluetoothDisabled|BluetoothExtern\n"
    "  BluetoothDeviceId=NAME BluetoothDevicePwd=CODE   the Bluetooth name and pairing code\n"
    "                                of an external receiver (BluetoothExtern)\n"
    "Example (asks for the password):\n"
    "  lc_station_config /srv/lumacraft/Lumacraft.kvcfg ServerUrl=https://lab.example/ \\\n"
    "      Login=kiosk1 Password=- KVuseMode=Kiosk\n";

// One line of the standard input, not echoed when it is a terminal; false
// at its end without a line.
bool readSecretLine(QString& line)
{
    // The echo and the prompt are touched only at a terminal; a password piped in by a script is
    // read without either.
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    termios saved {};
    if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        // Only ECHO is cleared. The terminal's line mode stays as it was, so the password still
        // ends with Enter and can be corrected with backspace where that mode is on.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        // The prompt goes to standard error, which keeps standard output free.
        std::fputs("Password: ", stderr);
    }
    QTextStream in(stdin);
    // An empty line counts as a line read: the result is true and the password becomes empty. Only
    // the end of the input gives false.
    const bool got = in.readLineInto(&line);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The Enter that ended the password was not echoed, so the cursor is moved to a new line
        // here.
        std::fputs("\n", stderr);
    }
    return got;
}

// Accepts exactly "true" or "false", in lower case; "True" or "1" returns false and leaves out
// unchanged.
bool parseBool(const QString& value, bool& out)
{
    if (value == QLatin1String("true"))
        out = true;
    else if (value == QLatin1String("false"))
        out = false;
    else
        return false;
    return true;
}

} // namespace

// Works in two passes over the pairs: all are checked first, then the configuration is opened,
// changed and saved. Exit codes: 0 for success or help, 2 for wrong arguments, 1 when the
// configuration can't be loaded or saved.
int main(int argc, char** argv)
{
    // The station's configuration is its account's alone.
    ::umask(077);
    QCoreApplication qapp(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (!args.isEmpty() && (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A first argument with a leading dash is taken for an unknown option, so a file of such a
    // name has to be given with a folder, as in ./-x.kvcfg.
    if (args.isEmpty() || args.first().startsWith(QLatin1Char('-'))) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Every pair is checked before the file is touched.
    struct TPair
    {
        QString key;
        QString value;
    };
    // Kept in command-line order, repeated keys included; a key given twice is applied twice, the
    // later value last.
    std::vector<TPair> pairs;
    for (const QString& pair : args.mid(1)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        // Covers both no "=" (-1) and an empty key (0). "Login=" passes, with an empty value.
        if (eq <= 0) {
            std::fprintf(stderr, "lc_station_config: not a Key=value pair: %s\n", qPrintable(pair));
            return 2;
        }
        pairs.push_back({pair.left(eq), pair.mid(eq + 1)});
        // The line read replaces the "-" in the stored pair, so the later passes see an ordinary
        // value. The input is read at this point, before any key or value has been checked.
        if (pairs.back().key == QLatin1String("Password") && pairs.back().value == QLatin1String("-")
            && !readSecretLine(pairs.back().value)) {
            std::fputs("lc_station_config: Password=-: no password on the standard input\n", stderr);
            return 2;
        }
    }
    // Each pair is applied to a configuration, or only checked without one.
    const auto apply = [](TConfig* cfg, const TPair& p) -> int {
        bool flag = false;
        // Stays true for the free-text keys, whose values are accepted as they are.
        bool ok = true;
        const QString& v = p.value;
        if (p.key == QLatin1String("ServerUrl")) {
            if (cfg)
                cfg->SetServerUrl(v);
        } else if (p.key == QLatin1String("Login")) {
            if (cfg)
                cfg->SetLogin(v);
        } else if (p.key == QLatin1String("Password")) {
            if (cfg)
                cfg->SetPassword(v);
        } else if (p.key == QLatin1String("LogFilePath")) {
            if (cfg)
                cfg->SetLogFilePath(v);
        } else if (p.key == QLatin1String("LogFileLevel")) {
            const int level = v.toInt(&ok);
            // toInt returns 0 for text that is no number, so its ok must be kept in the test; by
            // range alone "abc" would pass as level 0.
            ok = ok && level >= 0 && level <= 255;
            if (ok && cfg)
                cfg->SetLogFileLevel(level);
        } else if (p.key == QLatin1String("KioskTurnOverTimer")) {
            const int seconds = v.toInt(&ok);
            ok = ok && seconds >= 0;
            if (ok && cfg)
                cfg->SetKioskTurnOverTimer(seconds);
        } else if (p.key == QLatin1String("AutoLogin")) {
            ok = parseBool(v, flag);
            if (ok && cfg)
                cfg->SetAutoLogin(flag);
        } else if (p.key == QLatin1String("DebugMode")) {
            ok = parseBool(v, flag);
            if (ok && cfg)
                cfg->SetDebugMode(flag);
        } else if (p.key == QLatin1String("DevMode")) {
            ok = parseBool(v, flag);
            if (ok && cfg)
                cfg->SetDevMode(flag);
        } else if (p.key == QLatin1String("WifiNetworkName")) {
            if (cfg)
                cfg->SetWifiNetworkName(v);
        } else if (p.key == QLatin1String("WifiNetworkPassword")) {
            if (cfg)
                cfg->SetWifiNetworkPassword(v);
        } else if (p.key == QLatin1String("BluetoothDeviceId")) {
            if (cfg)
                cfg->SetBluetoothDeviceId(v);
        } else if (p.key == QLatin1String("BluetoothDevicePwd")) {
            if (cfg)
                cfg->SetBluetoothDevicePwd(v);
        } else if (p.key == QLatin1String("BluetoothMode")) {
            // A name the enumeration doesn't have gives a negative ordinal, which is refused
            // before the cast to the enum type.
            const int mode = RttiEnumTypeOf(TBluetoothMode{}).OrdinalOf(v, Qt::CaseSensitive);
            ok = mode >= 0;
            if (ok && cfg)
                cfg->SetBluetoothMode(TBluetoothMode(mode));
        } else if (p.key == QLatin1String("KVuseMode")) {
            const int mode = RttiEnumTypeOf(TKVUseMode{}).OrdinalOf(v, Qt::CaseSensitive);
            ok = mode >= 0;
            if (ok && cfg)
                cfg->SetKVuseMode(TKVUseMode(mode));
        } else {
            std::fprintf(stderr, "lc_station_config: unknown key %s (see --help)\n", qPrintable(p.key));
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "lc_station_config: bad value for %s: %s\n", qPrintable(p.key), qPrintable(v));
            return 2;
        }
        return 0;
    };
    // The checking pass: with no configuration, apply only validates. The first bad pair ends the
    // program before TConfig is constructed.
    for (const TPair& p : pairs)
        if (const int rc = apply(nullptr, p))
            return rc;
    TConfig::TEnvironment env = TConfig::TEnvironment::Process();
    // Replaces the process's own arguments, so the configuration receives the file as its single
    // cfg= argument and none of the Key=value pairs.
    env.args = {QStringLiteral("cfg=") + args.first()};
    env.registerFileTypes = false;
    TConfig cfg(env);
    // A load failure is reported through this message; stopping here keeps Save from running on a
    // configuration that failed to load.
    if (!cfg.IOerrorMsg().isEmpty()) {
        std::fprintf(stderr, "lc_station_config: %s\n", qPrintable(cfg.IOerrorMsg()));
        return 1;
    }
    // The result can be ignored: the same pairs passed the first pass, and what apply returns
    // doesn't depend on cfg.
    for (const TPair& p : pairs)
        apply(&cfg, p);
    try {
        cfg.Save();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lc_station_config: %s\n", e.what());
        return 1;
    }
    return 0;
}
