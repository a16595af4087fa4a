// Writes a station configuration file with a few keys set, for a station run
// on a folder of its own (the run script, the tests):
//   lc_station_config <file.kvcfg> ServerUrl=http://127.0.0.1:8080/ Login=kiosk Password=demo AutoLogin=false LogFileLevel=0

#include "catalog/config/config.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: lc_station_config <file.kvcfg> [Key=value]...\n");
        return 2;
    }
    TConfig::TEnvironment env = TConfig::TEnvironment::Process();
    env.args = {QStringLiteral("cfg=") + args.first()};
    env.registerFileTypes = false;
    TConfig cfg(env);
    if (!cfg.IOerrorMsg().isEmpty()) {
        std::fprintf(stderr, "lc_station_config: %s\n", qPrintable(cfg.IOerrorMsg()));
        return 1;
    }
    for (const QString& pair : args.mid(1)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString key = pair.left(eq);
        const QString value = eq < 0 ? QString() : pair.mid(eq + 1);
        if (key == QLatin1String("ServerUrl"))
            cfg.SetServerUrl(value);
        else if (key == QLatin1String("Login"))
            cfg.SetLogin(value);
        else if (key == QLatin1String("Password"))
            cfg.SetPassword(value);
        else if (key == QLatin1String("LogFileLevel"))
            cfg.SetLogFileLevel(value.toInt());
        else if (key == QLatin1String("AutoLogin"))
            cfg.SetAutoLogin(value == QLatin1String("true"));
        else {
            std::fprintf(stderr, "lc_station_config: unknown key %s\n", qPrintable(key));
            return 2;
        }
    }
    try {
        cfg.Save();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lc_station_config: %s\n", e.what());
        return 1;
    }
    return 0;
}
