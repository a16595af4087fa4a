/*
 * Serves the laboratory's pictures from cache files filled on demand. Preparing file access
 * downloads a missing file, but only when the calling thread runs a task queue that has a
 * laboratory; otherwise the file stays missing and the read fails as usual. The size counts as
 * ready only once the file is there. Two registration functions hand picture makers to the
 * template catalogue and the photo book, which so need not know these classes.
 */
#include "sources/resources/res_web_svc_pictures.h"

#include "catalog/config/config.h"
#include "catalog/pictures/picture_load_ctx.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "order/base/config_info.h"
#include "order/main_frame.h"
#include "order/pages/album_size.h"
#include "order/workflow/album_builder.h"
#include "order/workflow/template_catalog.h"

#include <QDir>
#include <QFileInfo>

LC_RTTI_IMPLEMENT(TResWebSvcVignette) {}
LC_RTTI_IMPLEMENT(TResWebSvcVignetteBg) {}
LC_RTTI_IMPLEMENT(TResScrapImage) {}

namespace {

// The laboratory of the calling worker queue; none on the main thread,
// where a missing file is never fetched.
IWebSvcInfo* workerWebSvc()
{
    TThreadTaskQueueWithoutThread* queue = TThreadTaskQueueWithoutThread::Current();
    return queue ? queue->webSvcInfo() : nullptr;
}

// Fetches into the cache file when it is missing; a failure is logged and
// the read that follows fails as for any broken file.
template <class F>
void fetchMissing(const QString& path, const QString& logText, F load)
{
    // A file that exists is used as it is, with no check of its age or content.
    if (QFileInfo::exists(path))
        return;
    IWebSvcInfo* info = workerWebSvc();
    if (!info)
        return;
    try {
        // Downloaded before the folder is made, so a failed transfer leaves no empty folder
        // behind.
        const QByteArray bytes = load(info);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Beside the target, renamed into place when whole.
        TAppTools::WriteByteArrayToFile(bytes, path);
    } catch (const ECancel&) {
        // Cancel and retry are signals to the caller. Their handlers must stand before the general
        // one, which would log them and let the work go on.
        throw;
    } catch (const ETaskRetry&) {
        throw;
    } catch (const std::exception& ex) {
        LogError(logText, ex);
    }
}

} // namespace

// The cache path follows from the id alone: 531 gives 531.jpg in the visuals folder.
TResWebSvcVignette::TResWebSvcVignette(IMainFrame* mainFrame, qint32 vignetteId)
    : TOrderImageFile(QString(), mainFrame->Config()->CalcCacheVisualsFilePath(vignetteId)), fVignetteId(vignetteId)
{
}

QString TResWebSvcVignette::DebugLabel() const
{
    // The class name is asked of the object, so a background vignette is labelled with its own
    // class.
    return ClassName() + QStringLiteral("(%1)").arg(fVignetteId);
}

bool TResWebSvcVignette::GetIsImageSizeReady() const
{
    // Turns true without further notice once a fetch has put the file in place, since the disk is
    // asked each time.
    return TOrderImageFile::GetIsImageSizeReady() && QFileInfo::exists(imgPath());
}

void TResWebSvcVignette::fileAccessPrepare() const
{
    // The loader runs only when the file is missing and a laboratory is at hand.
    fetchMissing(imgPath(), QStringLiteral("TResWebSvcVignette.checkFile(%1)").arg(fVignetteId),
                 [this](IWebSvcInfo* info) { return TVisualLoadCtx(info).LoadVisualBytes(fVignetteId); });
}

bool TResScrapImage::GetIsImageSizeReady() const
{
    return TOrderImageFile::GetIsImageSizeReady() && QFileInfo::exists(imgPath());
}

void TResScrapImage::fileAccessPrepare() const
{
    fetchMissing(imgPath(), QStringLiteral("TResScrapImage.checkFile(%1)").arg(fimgid), [this](IWebSvcInfo* info) {
        // The loader wants the bare name: in "scrap:\star.png" the last backslash is at 6, so the
        // text from 7 on is "star.png". An id without a backslash gives -1 + 1 = 0 and is passed
        // whole.
        return TScrapLoadCtx(info).LoadScrapBytes(fimgid.mid(fimgid.lastIndexOf(QLatin1Char('\\')) + 1));
    });
    // Comes last, after the fetch has had its chance to supply the file.
    TOrderImageFile::fileAccessPrepare();
}

void RegisterCatalogueVignetteMaker()
{
    // The maker captures nothing, so it can be kept for as long as the program runs.
    TTemplatesInfo::SetVignetteMaker(
        [](IMainFrame* main, qint32 vignetteId, bool background) -> std::unique_ptr<TOrderImageBase> {
            if (background)
                return std::make_unique<TResWebSvcVignetteBg>(main, vignetteId);
            return std::make_unique<TResWebSvcVignette>(main, vignetteId);
        });
}

void RegisterPhotoBookVignetteMakers()
{
    TCoverAlbumData::SetPictureMaker([](IMainFrame* main, CouleurMatiere2* material) -> std::unique_ptr<TOrderImageBase> {
        // No material, or one without a picture, yields no picture object rather than a broken
        // one.
        if (!material || !material->Image())
            return nullptr;
        return std::make_unique<TResWebSvcVignette>(main, material->Image()->VignetteId());
    });
    TAlbumSize::SetBgPictureMaker([](IMainFrame* main, FondAlbum2* background) -> std::unique_ptr<TOrderImageBase> {
        if (!background || !background->Image())
            return nullptr;
        // The separate class lets callers tell a background from a cover picture by type.
        return std::make_unique<TResWebSvcVignetteBg>(main, background->Image()->VignetteId());
    });
}
