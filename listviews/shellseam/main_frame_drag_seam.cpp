/*
 * Joins desktop drags on the main window to the list layer's files payload through two slots. One
 * slot makes a payload for a main frame, the other finds the root in which dragged files are
 * looked up. The payload's two views, single picture and set, are one shared object, so data set
 * once serves either question. The root adapter forwards its calls and owns nothing.
 */
#include "listviews/shellseam/main_frame_drag_seam.h"

#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "sources/tree/kvfs_folder.h"
#include "shell/main/picture_services.h"
#include "sources/root/kvfs_folder_root.h"

namespace {

// The window's files payload, seen as the window asks for it.
class TWindowDraggedFiles : public IDraggedFilesPayload
{
public:
    explicit TWindowDraggedFiles(IMainFrame* main) : fFiles(std::make_shared<TDraggedFileSystemFiles>(main)) {}
    void SetData(const TDragObject& data) override { fFiles->SetData(data); }
    std::shared_ptr<IDragOrderImagesSet> AsImagesSet() override { return fFiles; }
    std::shared_ptr<IDragOrderImage> AsImage() override { return fFiles; }

private:
    std::shared_ptr<TDraggedFileSystemFiles> fFiles;
};

} // namespace

void TKVfsDraggedFilesRoot::refreshNow()
{
    fRoot.refreshNow();
}

QString TKVfsDraggedFilesRoot::OSpathToVpath(const QString& osPath)
{
    return fRoot.OSpathToVpath(osPath);
}

std::unique_ptr<TOrderImageBase> TKVfsDraggedFilesRoot::ImageFind(const QString& vpath)
{
    return fRoot.ImageFind(vpath, QString(), QString());
}

std::unique_ptr<TOrderImageBase> TKVfsDraggedFilesRoot::ExternFile(const QString& osPath)
{
    return fRoot.ExternFile(osPath);
}

void ConnectMainWindowDrag()
{
    SetDraggedFilesPayloadFactory([](IMainFrame* main) { return std::make_shared<TWindowDraggedFiles>(main); });
    SetDraggedFilesRootProvider([](IMainFrame* main) -> std::shared_ptr<IDraggedFilesRoot> {
        auto* container = dynamic_cast<IKVfsRootContainer*>(main);
        IKVfsRoot* root = container ? container->RootFolder() : nullptr;
        // A frame that is no root container, or that has no root, yields null instead of an
        // adapter. The adapter keeps a plain reference, so it must not outlive the frame's root.
        return root ? std::make_shared<TKVfsDraggedFilesRoot>(*root) : nullptr;
    });
}

void DisconnectMainWindowDrag()
{
    SetDraggedFilesPayloadFactory(nullptr);
    SetDraggedFilesRootProvider(nullptr);
}
