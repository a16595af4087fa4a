#include "foundation/tools/app_tools.h"

QString TAppTools::GetAppNameStr() { return QStringLiteral("Lumacraft"); }

QString TAppTools::GetAppNameStrForUI()
{
    QString s = GetAppNameStr();
    return s.replace(QStringLiteral("&"), QStringLiteral("&&"));
}

