#include "catalog/config/command_line.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kCfgFileName = QStringLiteral("Lumacraft.kvcfg");

// The configuration file beside a macro, when there is one; a failed look
// is no reason to refuse the macro.
QString ConfigBesideMacro(const QString& macroPath)
{
    try {
        const QString candidate = QFileInfo(macroPath).absoluteDir().filePath(kCfgFileName);
        return QFileInfo(candidate).isFile() ? candidate : QString();
    } catch (...) {
        return {};
    }
}

} // namespace

TCommandLine TCommandLine::Parse(const QStringList& args)
{
    TCommandLine cl;
    for (const QString& arg : args) {
        const QStringList parts = QString(arg).remove(QLatin1Char('"')).split(QLatin1Char('='));
        if (parts.size() == 1) {
            if (parts[0] == QLatin1String("init-data"))
                cl.launchMode = InitData;
            continue;
        }
        if (parts.size() != 2)
            continue;
        const QString& key = parts[0];
        const QString& value = parts[1];
        if (key == QLatin1String("update")) {
            cl.updatePath = value;
            cl.launchMode = Update;
        } else if (key == QLatin1String("cfg")) {
            cl.cfgPath = value;
        } else if (key == QLatin1String("order")) {
            cl.commands << QStringLiteral("o:") + value;
        } else if (key == QLatin1String("macro")) {
            const QString cfg = ConfigBesideMacro(value);
            if (!cfg.isEmpty())
                cl.cfgPath = cfg;
            cl.commands << QStringLiteral("m:") + value;
        }
    }
    return cl;
}
