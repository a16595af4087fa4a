#pragma once

#include "sources/disk/order_image_file.h"

class IMainFrame;

// A catalogue vignette of the laboratory, cached in the visuals folder and
// fetched there on first access from a worker queue.
class TResWebSvcVignette : public TOrderImageFile
{
    LC_RTTI_CLASS(TResWebSvcVignette, TOrderImageFile)
public:
    TResWebSvcVignette(IMainFrame* mainFrame, qint32 vignetteId);

    qint32 VignetteId() const { return fVignetteId; }
    QString DebugLabel() const override;
    std::optional<TSimplifiedExifData> GetExifData() const override { return std::nullopt; }
    bool GetIsImageSizeReady() const override;
    void fileAccessPrepare() const override;

private:
    qint32 fVignetteId;
};

// A background vignette: the same, as a class of its own.
class TResWebSvcVignetteBg : public TResWebSvcVignette
{
    LC_RTTI_CLASS(TResWebSvcVignetteBg, TResWebSvcVignette)
public:
    using TResWebSvcVignette::TResWebSvcVignette;
};

// A decorating picture (clip-art) of the laboratory in the scrap cache
// folder, id "scrap:\<name>", fetched on first access from a worker queue.
class TResScrapImage : public TOrderImageFile
{
    LC_RTTI_CLASS(TResScrapImage, TOrderImageFile)
public:
    TResScrapImage(QString imgId, QString imgPath) : TOrderImageFile(std::move(imgId), std::move(imgPath)) {}

    bool GetIsImageScrap() const override { return true; }
    bool GetIsImageSizeReady() const override;
    void fileAccessPrepare() const override;
};

// Gives the template catalogue its vignettes (backgrounds as
// TResWebSvcVignetteBg); the main window calls it once.
void RegisterCatalogueVignetteMaker();

// Gives the photo book its vignettes: the covers' material pictures, and the
// page backgrounds as TResWebSvcVignetteBg; the main window calls it once.
void RegisterPhotoBookVignetteMakers();
