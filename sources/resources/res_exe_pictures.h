#pragma once

#include "sources/disk/order_image_file.h"

class IMainFrame;

// A picture of the program's built-in resources: the installation's own
// file when one replaces it, else the resource written to the
// internal-resources folder (and deleted with this object). It has no id and
// is never an order picture of its own.
class TImageExeResource : public TOrderImageFile
{
    LC_RTTI_CLASS(TImageExeResource, TOrderImageFile)
public:
    // Raises when the resource is unknown or cannot be written.
    TImageExeResource(IMainFrame* mainFrame, const QString& resName, const QString& resExt);
    ~TImageExeResource() override;

    const QString& ResName() const { return fResName; }
    // False for the installation's own file, which is never deleted.
    bool FileToDel() const { return fFileToDel; }
    bool Exists() const;
    QString DebugLabel() const override;
    std::optional<TSimplifiedExifData> GetExifData() const override { return std::nullopt; }
    bool GetIsImageValid() const override { return false; }
    bool GetIsImageValidOrBroken() const override { return false; }

private:
    struct TSource {
        QString path;
        bool extracted = false;
    };
    TImageExeResource(const QString& resName, TSource source);
    static TSource sourceOf(IMainFrame* mainFrame, const QString& resName, const QString& resExt);

    QString fResName;
    bool fFileToDel;
};

// The placeholders "filebroken" and "filetoobig" shown for pictures that
// cannot be drawn; one that cannot be drawn itself reports nothing, so the
// cache never looks for a placeholder of a placeholder.
class TImageBroken : public TImageExeResource
{
    LC_RTTI_CLASS(TImageBroken, TImageExeResource)
public:
    using TImageExeResource::TImageExeResource;

    bool GetIsImageValidOrBroken() const override { return true; }
    bool onBitmapLoadError(IMainFrame* main, const std::exception& ex) override;
};

// A picture of the data folders (the front-print samples, the shop's logo).
class TImageFileResource : public TOrderImageFile
{
    LC_RTTI_CLASS(TImageFileResource, TOrderImageFile)
public:
    explicit TImageFileResource(const QString& resPath, const QString& resId = {});

    bool Exists() const;
    QString DebugLabel() const override;
    std::optional<TSimplifiedExifData> GetExifData() const override { return std::nullopt; }
    bool GetIsImageValid() const override { return false; }
};
