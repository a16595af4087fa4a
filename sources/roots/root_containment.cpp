#include "sources/roots/root_containment.h"

#include "foundation/log/log_file.h"

#include <QDir>
#include <QFileInfo>

bool TRootContainment::LiesUnder(const QString& root, const QString& path)
{
    if (root.isEmpty() || path.isEmpty())
        return false;
    const QString r = QDir::cleanPath(QDir(root).absolutePath());
    const QString p = QDir::cleanPath(QDir(r).absoluteFilePath(path));
    if (!p.startsWith(r + QLatin1Char('/')))
        return false;
    const QFileInfo fi(p);
    if (!fi.exists())
        return true;
    const QString cr = QFileInfo(r).canonicalFilePath();
    return !cr.isEmpty() && fi.canonicalFilePath().startsWith(cr + QLatin1Char('/'));
}

void TRootContainment::LogRefused(const QString& id, const QString& root)
{
    LogWarnFmt(QStringLiteral("Picture id '%s' refused: it leads out of '%s'"), {id, root});
}
