#include "sources/resources/res_exe_pictures.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "order/base/config_info.h"
#include "order/main_frame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Outside any namespace, as the resource system requires.
static void pictureResourcesInit() { Q_INIT_RESOURCE(station_pictures); }

LC_RTTI_IMPLEMENT(TImageExeResource) {}
LC_RTTI_IMPLEMENT(TImageBroken) {}
LC_RTTI_IMPLEMENT(TImageFileResource) {}

TImageExeResource::TExtracted TImageExeResource::extract(IMainFrame* mainFrame, const QString& resName,
                                                         const QString& resExt)
{
    TConfigInfo* cfg = mainFrame ? mainFrame->Config() : nullptr;
    if (!cfg)
        throw Exception(QStringLiteral("no configuration for the picture resource ") + resName);
    if (const QString own = cfg->GetOverridableResPath(resName); !own.isEmpty())
        return {own, false};
    pictureResourcesInit();
    QFile res(QStringLiteral(":/lumacraft/pictures/") + resName);
    if (!res.open(QIODevice::ReadOnly))
        throw EResNotFound(QStringLiteral("picture resource not found: ") + resName);
    const QString folder = cfg->CalcInternalResPath();
    if (folder.isEmpty())
        throw Exception(QStringLiteral("no internal-resources folder for the picture ") + resName);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(resName + QLatin1Char('.') + resExt);
    TAppTools::WriteByteArrayToFile(res.readAll(), path);
    return {path, true};
}

TImageExeResource::TImageExeResource(IMainFrame* mainFrame, const QString& resName, const QString& resExt)
    : TImageExeResource(resName, extract(mainFrame, resName, resExt))
{
}

TImageExeResource::TImageExeResource(const QString& resName, TExtracted file)
    : TOrderImageFile(QString(), file.path), fResName(resName), fFileToDel(file.toDelete)
{
}

TImageExeResource::~TImageExeResource()
{
    if (fFileToDel)
        QFile::remove(fimgpath);
}

bool TImageExeResource::Exists() const { return QFileInfo::exists(fimgpath); }

QString TImageExeResource::DebugLabel() const
{
    return DebugClassName(*this) + DebugLabelPart([this] { return fResName; });
}

bool TImageFileResource::Exists() const { return QFileInfo::exists(fimgpath); }

QString TImageFileResource::DebugLabel() const
{
    return DebugClassName(*this) + DebugLabelPart([this] { return QFileInfo(fimgpath).fileName(); });
}
