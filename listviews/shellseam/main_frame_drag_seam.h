#pragma once

#include "listviews/drag/dragged_images.h"

class IKVfsRoot;

// The files payload's root over a picture-source root.
class TKVfsDraggedFilesRoot : public IDraggedFilesRoot
{
public:
    explicit TKVfsDraggedFilesRoot(IKVfsRoot& root) : fRoot(root) {}
    void refreshNow() override;
    QString OSpathToVpath(const QString& osPath) override;
    std::unique_ptr<TOrderImageBase> ImageFind(const QString& vpath) override;
    std::unique_ptr<TOrderImageBase> ExternFile(const QString& osPath) override;

private:
    IKVfsRoot& fRoot;
};

// Connects the main window's drag answers to the files payload: the window
// keeps one TDraggedFileSystemFiles for drags from the desktop, and a payload
// resolves its files in the root of its main frame (the window's
// RootFolder). Installed by the program before the window; the second call
// takes both slots back.
void ConnectMainWindowDrag();
void DisconnectMainWindowDrag();
