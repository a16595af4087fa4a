// The local order folders' names and the search for the next free one.
#include "catalog/config/config.h"
#include "catalog/shopinfo/shop_info.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/format.h"
#include "foundation/tools/app_tools.h"
#include "order/main_frame.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr qint32 kStationNaming = 0;
constexpr qint32 kKioskNaming = 1;

qint32 namingOf(IMainFrame* main)
{
    const Photographe2* shop = main->GetWebSvcPhotographer();
    if (!shop)
        throw Exception(QStringLiteral("TShopInfo.FormaterNomRepertoire: no shop record"));
    return shop->KioskOrderNaming();
}

}

qint32 TShopInfo::GetKioskId(IMainFrame* main)
{
    const Consommateur2* consumer = main->GetWebSvcConsumerFull();
    const QString text = consumer ? consumer->Prenom() : QString();
    bool ok = false;
    const qint32 id = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw Exception(FormatText(QStringLiteral("Internal problem: Kiosk ID invalid %s"), {text}));
    return id;
}

QString TShopInfo::FormaterNomRepertoire(qint32 n, IMainFrame* main) const
{
    const qint32 naming = namingOf(main);
    if (naming == kStationNaming) {
        const QString computer = TAppTools::ComputerName().left(16).replace(QLatin1Char('-'), QLatin1Char('_'));
        return QStringLiteral("%1-%2-%3")
            .arg(n, 5, 10, QLatin1Char('0'))
            .arg(computer, QDate::currentDate().toString(QStringLiteral("yyMMdd")));
    }
    if (naming == kKioskNaming) {
        if (n < 0 || n > 999)
            throw Exception(FormatText(QStringLiteral("Internal problem: Order ID invalid %d"), {n}));
        const qint32 kiosk = GetKioskId(main);
        return QStringLiteral("o%1%2%3").arg(kiosk, 2, 10, QLatin1Char('0')).arg(QStringLiteral("00")).arg(n, 3, 10, QLatin1Char('0'));
    }
    throw Exception(QStringLiteral("TShopInfo.FormaterNomRepertoire: unexpected case"));
}

bool TShopInfo::OrderFolderExists(const QString& root, const QString& name)
{
    const QString folder = QDir(root).filePath(name);
    if (!QFileInfo(folder).isDir())
        return false;
    const QString sub = QDir(folder).filePath(QStringLiteral("SubOrders"));
    if (QFileInfo(sub).isDir() && !fSubOrderFolders.contains(sub))
        fSubOrderFolders << sub;
    return true;
}

bool TShopInfo::OrderFolderExistsInSubOrders(const QString& name) const
{
    for (const QString& sub : fSubOrderFolders)
        if (QFileInfo(QDir(sub).filePath(name)).isDir())
            return true;
    return false;
}

QString TShopInfo::GetLastNextNumCmd(IMainFrame* main, const QString& ordersRoot)
{
    const QDir root(ordersRoot);
    const QString ready = root.filePath(QStringLiteral("Ready"));
    const QString archive = root.filePath(QStringLiteral("Archive"));
    const QString direct = root.filePath(QStringLiteral("Direct"));
    QString name;
    try {
        const qint32 bound = namingOf(main) == kStationNaming ? 99999 : 999;
        for (qint32 attempt = 0; attempt <= bound; ++attempt) {
            fLastNumCmdUsed += 1;
            if (fLastNumCmdUsed >= bound)
                fLastNumCmdUsed = 1;
            name = FormaterNomRepertoire(fLastNumCmdUsed, main);
            // Each folder is looked at, which also records its sub-order folders.
            const bool inReady = OrderFolderExists(ready, name);
            const bool inArchive = OrderFolderExists(archive, name);
            const bool inDirect = OrderFolderExists(direct, name);
            if (inReady || inArchive || inDirect || OrderFolderExistsInSubOrders(name))
                continue;
            if (auto* config = dynamic_cast<TConfig*>(main->Config()))
                config->SetLastNumCmdUsed(fLastNumCmdUsed);
            return name;
        }
        throw Exception(QStringLiteral("Too many orders stored in archive, direct and ready folders"));
    } catch (const std::exception&) {
        LogDebugFmt(QStringLiteral("TShopInfo.GetLastNextNumCmd: ready=%s, archive=%s, direct=%s <-> %s"),
                    {ready, archive, direct, name});
        throw;
    }
}
