#include "foundation/tools/app_tools.h"

// Placeholders until the device texts land.
QString TAppTools::getDeviceLanguageRaw() { return QStringLiteral("en"); }
QString TAppTools::getDeviceLanguage() { return QStringLiteral("en"); }
QString TAppTools::getDeviceModelName() { return QStringLiteral("PC"); }
QString TAppTools::getDeviceDebugInfo() { return getDeviceModelName() + " (" + getDeviceLanguage() + ")"; }
