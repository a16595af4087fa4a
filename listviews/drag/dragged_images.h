#pragma once

#include "order/images/drag_order_image.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class IMainFrame;
struct TDragObject;

// One picture as a single payload and as a set of one. Payloads that are
// more than a picture (a clip-art) extend the single payload as well, so it
// is a virtual base.
class TDraggedImageBase : public IDragOrderImagesSet, public virtual IDragOrderImage
{
public:
    explicit TDraggedImageBase(IMainFrame* main) : fMain(main) {}

    TOrderImageBase* DraggedImage() override = 0;
    void DraggedImageDetach(TOrderImageBase* img) override = 0;
    void DropUseEnd() override {}
    TOrderImageBase* DraggedImage(int index) override { return index == 0 ? DraggedImage() : nullptr; }
    int DraggedImageCount() override { return 1; }

protected:
    IMainFrame* fMain;
};

// A payload around one picture object; with toFree it frees the picture
// when destroyed, unless the drop target detached it first.
class TDraggedImage : public TDraggedImageBase
{
public:
    TDraggedImage(IMainFrame* main, TOrderImageBase* img, bool bToFree);
    ~TDraggedImage() override;
    TDraggedImage(const TDraggedImage&) = delete;
    TDraggedImage& operator=(const TDraggedImage&) = delete;

    using TDraggedImageBase::DraggedImage;
    TOrderImageBase* DraggedImage() override { return fImage; }
    void DraggedImageDetach(TOrderImageBase* img) override;
    TOrderImageBase* Image() const { return fImage; }
    bool ToFree() const { return fToFree; }
    void SetToFree(bool v) { fToFree = v; }

protected:
    // For payloads that find their picture after construction.
    void SetImage(TOrderImageBase* img, bool bToFree)
    {
        fImage = img;
        fToFree = img && bToFree;
    }

private:
    TOrderImageBase* fImage;
    bool fToFree;
};

// What the files payload asks of the picture-source root (the shell's root
// container answers it; tests give their own).
class IDraggedFilesRoot
{
public:
    virtual ~IDraggedFilesRoot() = default;
    // Polls the sources so a medium inserted a moment ago is known.
    virtual void refreshNow() = 0;
    // The file's path in the picture-source tree; empty when no source holds it.
    virtual QString OSpathToVpath(const QString& osPath) = 0;
    virtual std::unique_ptr<TOrderImageBase> ImageFind(const QString& vpath) = 0;
    // A picture for a file outside every source.
    virtual std::unique_ptr<TOrderImageBase> ExternFile(const QString& osPath) = 0;
};

// How a payload reaches the root of a main frame; null when it has none.
using TDraggedFilesRootProvider = std::function<std::shared_ptr<IDraggedFilesRoot>(IMainFrame* main)>;
void SetDraggedFilesRootProvider(TDraggedFilesRootProvider provider);

// Files from the desktop or a file dialog, resolved into pictures of the
// source tree at the first question about them.
class TDraggedFileSystemFiles : public TDraggedImageBase
{
public:
    explicit TDraggedFileSystemFiles(IMainFrame* main) : TDraggedImageBase(main) {}
    ~TDraggedFileSystemFiles() override;
    TDraggedFileSystemFiles(const TDraggedFileSystemFiles&) = delete;
    TDraggedFileSystemFiles& operator=(const TDraggedFileSystemFiles&) = delete;

    // Takes the drag's file names; the same names again keep what was resolved.
    void SetData(const TDragObject& data);
    // Forgets the resolved pictures (freeing those still owned); the names stay.
    void ClearData();
    const QStringList& Files() const { return fFiles; }
    bool DataToExtract() const { return fDataToExtract; }

    TOrderImageBase* DraggedImage() override { return DraggedImage(0); }
    TOrderImageBase* DraggedImage(int index) override;
    int DraggedImageCount() override;
    void DraggedImageDetach(TOrderImageBase* img) override;
    void DropUseEnd() override;

    bool isImageFile(const QString& path) const;
    std::unique_ptr<TOrderImageBase> ImageRootFSfind(IDraggedFilesRoot& root, const QString& path,
                                                     QString& lastDirOS, QString& lastDirV);

    // Lets the customer choose picture files; empty when nothing was chosen.
    static std::shared_ptr<IDragOrderImagesSet> getImagesSetFromSelectionWindow(IMainFrame* main);

private:
    void extractData();

    std::vector<std::unique_ptr<TOrderImageBase>> fImagesOwned;
    std::vector<TOrderImageBase*> fImages;
    QStringList fFiles;
    bool fDataToExtract = false;
};
