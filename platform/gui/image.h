#pragma once

#include "platform/graphics/bitmap.h"
#include "platform/gui/control.h"

// How a picture is laid into a control's rect.
enum class TImageWrapMode {
    Original, // its own size, at the top-left corner
    Fit,      // as large as fits, aspect kept, centred
    Stretch,  // fills the rect
    Tile,     // repeated from the top-left corner at its own size
    Center,   // its own size, centred
    Place     // its own size when it fits, else as Fit; centred
};

// Where the picture of the given size goes in rect for the mode (the first
// tile for Tile).
TRectF ImageWrapRect(TImageWrapMode mode, const TSizeF& picture, const TRectF& rect);

class TImage : public TControl
{
    LC_GUI_CLASS(TImage)

public:
    explicit TImage(TComponent* owner = nullptr);

    const TBitmap& Bitmap() const { return fBitmap; }
    void SetBitmap(const TBitmap& bitmap);
    // Loads the picture of a file; raises EImgNotSupported for a bad one.
    void LoadFromFile(const QString& path);
    const QString& FileName() const { return fFileName; }
    TImageWrapMode WrapMode() const { return fWrapMode; }
    void SetWrapMode(TImageWrapMode mode);
    bool DisableInterpolation() const { return fDisableInterpolation; }
    void SetDisableInterpolation(bool d);

protected:
    void Paint(TCanvas& canvas) override;

private:
    TBitmap fBitmap;
    QString fFileName;
    TImageWrapMode fWrapMode = TImageWrapMode::Fit;
    bool fDisableInterpolation = false;
};
