#pragma once

#include "sources/disk/order_image_file.h"

class IMainFrame;

// A picture built into the program, read from the installation's file that
// overrides it or else written out of the resources into the
// internal-resources folder (and deleted with the object).
class TImageExeResource : public TOrderImageFile
{
    LC_RTTI_CLASS(TImageExeResource, TOrderImageFile)
public:
    // Raises when the resource is unknown or cannot be written.
    TImageExeResource(IMainFrame* mainFrame, const QString& resName, const QString& resExt);
    ~TImageExeResource() override;

    bool Exists() const;
    const QString& ResName() const { return fResName; }
    QString DebugLabel() const override;
    std::optional<TSimplifiedExifData> GetExifData() const override { return std::nullopt; }
    bool GetIsImageValid() const override { return false; }
    bool GetIsImageValidOrBroken() const override { return false; }

private:
    struct TExtracted {
        QString path;
        bool toDelete = false;
    };
    TImageExeResource(const QString& resName, TExtracted file);
    static TExtracted extract(IMainFrame* mainFrame, const QString& resName, const QString& resExt);

    QString fResName;
    bool fFileToDel;
};

// The placeholders for a missing ("filebroken") and an oversized
// ("filetoobig") picture. Drawing one never reports a load error, so a
// placeholder that cannot be drawn does not ask for a placeholder.
class TImageBroken : public TImageExeResource
{
    LC_RTTI_CLASS(TImageBroken, TImageExeResource)
public:
    using TImageExeResource::TImageExeResource;
    bool GetIsImageValidOrBroken() const override { return true; }
    bool onBitmapLoadError(IMainFrame*, const std::exception&) override { return false; }
};

// A picture of the data folders (the front-print samples among them).
class TImageFileResource : public TOrderImageFile
{
    LC_RTTI_CLASS(TImageFileResource, TOrderImageFile)
public:
    TImageFileResource(const QString& resPath, const QString& resId = {}) : TOrderImageFile(resId, resPath) {}

    bool Exists() const;
    QString DebugLabel() const override;
    std::optional<TSimplifiedExifData> GetExifData() const override { return std::nullopt; }
    bool GetIsImageValid() const override { return false; }
};
