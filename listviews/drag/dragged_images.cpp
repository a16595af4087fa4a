/*
 * Wraps a picture object, or a list of dragged or chosen files, as a payload that a drop target
 * can question. File names are just stored at first; the first question about a picture or the
 * count resolves them through the root that the registered provider gives. The payload owns a
 * resolved picture until it is detached, while a second list of plain pointers serves the lookups
 * by index. Ending the drop frees what is still owned and forgets the names.
 */
#include "listviews/drag/dragged_images.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/tools/file_tools.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/gui_events.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <mutex>

namespace {

std::mutex gRootLock;
TDraggedFilesRootProvider gRootProvider;

std::shared_ptr<IDraggedFilesRoot> rootOf(IMainFrame* main)
{
    TDraggedFilesRootProvider provider;
    {
        // The provider is copied under the lock and called after its release, so one that
        // registers another provider does not block on this mutex.
        std::lock_guard g(gRootLock);
        provider = gRootProvider;
    }
    return provider ? provider(main) : nullptr;
}

QStringList sortedPatterns(IMainFrame* main)
{
    QStringList exts = main ? main->imageSupportedOnlyExtList() : QStringList();
    std::sort(exts.begin(), exts.end());
    return exts;
}

// The directory part as the tree writes it ("\" between levels).
QString vpathDir(const QString& vpath)
{
    // "card:\DCIM\1.jpg" gives "card:\DCIM"; a path without a separator gives an empty string.
    const qsizetype at = vpath.lastIndexOf(QLatin1Char('\\'));
    return at < 0 ? QString() : vpath.left(at);
}

} // namespace

void SetDraggedFilesRootProvider(TDraggedFilesRootProvider provider)
{
    std::lock_guard g(gRootLock);
    gRootProvider = std::move(provider);
}

// --- TDraggedImage

TDraggedImage::TDraggedImage(IMainFrame* main, TOrderImageBase* img, bool bToFree)
    : TDraggedImageBase(main), fImage(img), fToFree(bToFree)
{
}

TDraggedImage::~TDraggedImage()
{
    if (fToFree)
        delete fImage;
}

void TDraggedImage::DraggedImageDetach(TOrderImageBase* img)
{
    // Detaching some other picture must not end the ownership of this one, or nobody would free
    // it.
    if (img == fImage)
        fToFree = false;
}

// --- TDraggedFileSystemFiles

TDraggedFileSystemFiles::~TDraggedFileSystemFiles()
{
    ClearData();
}

void TDraggedFileSystemFiles::SetData(const TDragObject& data)
{
    // The whole list is compared, order included, so the same files in another order are resolved
    // again.
    if (data.Files == fFiles)
        return; // drag-over again: keep what was resolved
    fFiles = data.Files;
    ClearData();
    fDataToExtract = true;
}

void TDraggedFileSystemFiles::ClearData()
{
    // Both lists go together, since fImages points at pictures that fImagesOwned frees.
    fImages.clear();
    fImagesOwned.clear();
    fDataToExtract = false;
}

void TDraggedFileSystemFiles::extractData()
{
    if (!fDataToExtract)
        return;
    // Cleared before the work, so a missing root or a failing file is not tried again at each
    // question during the same drag.
    fDataToExtract = false;
    const std::shared_ptr<IDraggedFilesRoot> root = rootOf(fMain);
    if (!root) {
        LogError(QStringLiteral("TDraggedFileSystemFiles.ExtractData: no picture-source root"));
        return;
    }
    try {
        // A failed poll is logged and the files are still looked up with what the root already
        // knows.
        root->refreshNow();
    } catch (const std::exception& ex) {
        LogError(QStringLiteral("TDraggedFileSystemFiles.ExtractData(1)"), ex);
    }
    QString lastDirOS;
    QString lastDirV;
    QString current;
    // The try surrounds the whole loop: a file that throws ends it, and the pictures found before
    // it stay in the set.
    try {
        for (const QString& path : std::as_const(fFiles)) {
            current = path;
            std::unique_ptr<TOrderImageBase> img = ImageRootFSfind(*root, path, lastDirOS, lastDirV);
            if (!img)
                continue;
            // The plain pointer has to be taken before the move, which leaves img null.
            fImages.push_back(img.get());
            fImagesOwned.push_back(std::move(img));
        }
    } catch (const std::exception& ex) {
        LogErrorFmt(QStringLiteral("TDraggedFileSystemFiles.ExtractData: error on file path [%s]"), {current});
        LogError(QStringLiteral("TDraggedFileSystemFiles.ExtractData(2)"), ex);
    }
}

bool TDraggedFileSystemFiles::isImageFile(const QString& path) const
{
    return TFileTools::MatchExt(path, sortedPatterns(fMain));
}

std::unique_ptr<TOrderImageBase> TDraggedFileSystemFiles::ImageRootFSfind(IDraggedFilesRoot& root, const QString& path,
                                                                          QString& lastDirOS, QString& lastDirV)
{
    if (!isImageFile(path))
        return nullptr;
    const QFileInfo info(path);
    const QString dirOS = info.absolutePath();
    QString vpath;
    // Files of one folder ask the root once. After "/media/card/DCIM/1.jpg" became
    // "card:\DCIM\1.jpg", 2.jpg is put together as "card:\DCIM\2.jpg". A path the root cannot
    // convert leaves the remembered folder as it was.
    if (!lastDirOS.isEmpty() && dirOS == lastDirOS) {
        vpath = lastDirV + QLatin1Char('\\') + info.fileName();
    } else {
        vpath = root.OSpathToVpath(path);
        if (!vpath.isEmpty()) {
            lastDirOS = dirOS;
            lastDirV = vpathDir(vpath);
        }
    }
    if (!vpath.isEmpty())
        return root.ImageFind(vpath);
    // No source holds the file: if it exists on disk it becomes an extern picture, otherwise it is
    // logged and left out of the set.
    if (info.exists()) {
        LogDebug(QStringLiteral("TDraggedFileSystemFiles.ImageRootFSfind: file [") + path +
                 QStringLiteral("] inaccessible with vtree -> extern"));
        return root.ExternFile(path);
    }
    LogError(QStringLiteral("TDraggedFileSystemFiles.ImageRootFSfind: file [") + path + QStringLiteral("] inaccessible"));
    return nullptr;
}

TOrderImageBase* TDraggedFileSystemFiles::DraggedImage(int index)
{
    extractData();
    if (index < 0 || size_t(index) >= fImages.size())
        return nullptr;
    return fImages[size_t(index)];
}

int TDraggedFileSystemFiles::DraggedImageCount()
{
    extractData();
    return int(fImages.size());
}

void TDraggedFileSystemFiles::DraggedImageDetach(TOrderImageBase* img)
{
    // Gives up the ownership alone. The pointer stays in fImages, so the other indexes do not
    // shift while the target is still walking the set.
    const auto it = std::find_if(fImagesOwned.begin(), fImagesOwned.end(),
                                 [img](const std::unique_ptr<TOrderImageBase>& p) { return p.get() == img; });
    if (it == fImagesOwned.end())
        return;
    it->release(); // the order keeps it now
    fImagesOwned.erase(it);
}

void TDraggedFileSystemFiles::DropUseEnd()
{
    ClearData();
    // With the names gone, the next drag of the same files differs from fFiles and is resolved
    // anew.
    fFiles.clear();
}

std::shared_ptr<IDragOrderImagesSet> TDraggedFileSystemFiles::getImagesSetFromSelectionWindow(IMainFrame* main)
{
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::Open;
    request.Filter = DefaultTexts().txPictures.Text() + QLatin1Char('|') +
                     (main ? main->imageSupportedOnlyExtList() : QStringList()).join(QLatin1Char(';')) +
                     QStringLiteral("||");
    request.Options = TFileDialogOption::HideReadOnly | TFileDialogOption::AllowMultiSelect |
                      TFileDialogOption::PathMustExist | TFileDialogOption::FileMustExist |
                      TFileDialogOption::EnableSizing;
    QStringList chosen;
    if (IFileDialogService* dialogs = FileDialogService())
        chosen = dialogs->Execute(request);
    auto payload = std::make_shared<TDraggedFileSystemFiles>(main);
    if (!chosen.isEmpty()) {
        // Fills the fields directly instead of through SetData, so resolution still waits for the
        // first question. A cancelled dialog leaves the flag false and the set empty.
        payload->fFiles.append(chosen);
        payload->fDataToExtract = true;
    }
    return payload;
}
