/*
 * Gives pictures a path on disk. For a built-in picture the path is settled before the base class
 * is built: either an overriding file, or a copy written out of the program's resources. A flag
 * travels with that choice and tells the destructor whether the file is the object's own to
 * delete. Pictures of the data folders keep the path they are given and leave the file alone.
 */
#include "sources/resources/res_exe_pictures.h"

#include "foundation/log/log_file.h"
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

TImageExeResource::TSource TImageExeResource::sourceOf(IMainFrame* mainFrame, const QString& resName,
                                                       const QString& resExt)
{
    TConfigInfo* cfg = mainFrame->Config();
    const QString own = cfg->GetOverridableResPath(resName);
    // An overriding file belongs to the installation, so it is marked as not to be deleted with
    // the object.
    if (!own.isEmpty())
        return {own, false};
    pictureResourcesInit();
    // Read before the folder is made, so a name that fails here leaves nothing on disk.
    const QByteArray bytes = TAppTools::LoadByteArrayFromRes(resName);
    const QString folder = cfg->CalcInternalResPath();
    if (folder.isEmpty())
        throw Exception(QStringLiteral("no internal-resources folder for the picture ") + resName);
    QDir().mkpath(folder);
    // "filebroken" with "jpg" becomes <folder>/filebroken.jpg.
    const QString path = QDir(folder).filePath(resName + QLatin1Char('.') + resExt);
    TAppTools::WriteByteArrayToFile(bytes, path);
    return {path, true};
}

// The base class needs the path at once, so the static helper runs first and the private
// constructor takes its result apart.
TImageExeResource::TImageExeResource(IMainFrame* mainFrame, const QString& resName, const QString& resExt)
    : TImageExeResource(resName, sourceOf(mainFrame, resName, resExt))
{
}

// Only the path is moved from; the flag is still there to read afterwards. The empty first
// argument leaves the picture without an image id.
TImageExeResource::TImageExeResource(const QString& resName, TSource source)
    : TOrderImageFile(QString(), std::move(source.path)), fResName(resName), fFileToDel(source.extracted)
{
}

TImageExeResource::~TImageExeResource()
{
    // A file that is already gone counts as deleted; only one that is still there after the
    // attempt is logged.
    if (fFileToDel && !QFile::remove(imgPath()) && QFileInfo::exists(imgPath()))
        LogErrorFmt(QStringLiteral("TImageExeResource.Destroy: cannot delete %s"), {imgPath()});
}

bool TImageExeResource::Exists() const
{
    return QFileInfo::exists(imgPath());
}

QString TImageExeResource::DebugLabel() const
{
    const QString cls = DebugClassName(*this);
    // The name part is added only to a real class name, giving for instance
    // "TImageBroken(filebroken)".
    return cls == QLatin1String("???") ? cls : cls + DebugLabelPart([this] { return fResName; });
}

bool TImageBroken::onBitmapLoadError(IMainFrame*, const std::exception&)
{
    return false;
}

TImageFileResource::TImageFileResource(const QString& resPath, const QString& resId)
    : TOrderImageFile(resId, resPath)
{
}

bool TImageFileResource::Exists() const
{
    return QFileInfo::exists(imgPath());
}

QString TImageFileResource::DebugLabel() const
{
    const QString cls = DebugClassName(*this);
    return cls == QLatin1String("???") ? cls : cls + DebugLabelPart([this] { return QFileInfo(imgPath()).fileName(); });
}
