/*
 * Turns a theme id and a template size into a cache file name, from its arguments alone.
 */
#include "order/base/config_info.h"

#include "foundation/texts/exceptions.h"

#include <algorithm>

LC_RTTI_IMPLEMENT(TConfigInfo) {}

QString TConfigInfo::ShopTplInfoFileName(qint32 themeId, qint32 tplWidth, qint32 tplHeight)
{
    QString theme;
    switch (themeId) {
    case -1: theme = QStringLiteral("*"); break;
    case -2: theme = QStringLiteral("CM"); break;
    case -3: theme = QStringLiteral("CA"); break;
    default:
        // Only -4 and below, 0 and 1 are refused here, as the cases above have taken -1 to -3.
        if (themeId <= 1)
            throw Exception(QStringLiteral("TConfig.GetShopTplInfoPath: invalid theme id"));
        theme = QString::number(themeId);
    }
    // One positive side is enough: 0 by 80 adds "-0-80".
    if (tplWidth > 0 || tplHeight > 0)
        theme += QStringLiteral("-%1-%2").arg(std::min(tplWidth, tplHeight)).arg(std::max(tplWidth, tplHeight));
    return QStringLiteral("ShopTplInfo-%1.kvinf").arg(theme);
}
