#include "platform/gui/image.h"

#include "platform/graphics/canvas.h"

#include <QPainter>

TRectF ImageWrapRect(TImageWrapMode mode, const TSizeF& picture, const TRectF& rect)
{
    const TSizeF fit = FitSize(picture, rect.size());
    switch (mode) {
    case TImageWrapMode::Original:
    case TImageWrapMode::Tile:
        return TRectF(rect.topLeft(), picture);
    case TImageWrapMode::Fit:
        return CenteredRect(rect.center(), fit);
    case TImageWrapMode::Stretch:
        return rect;
    case TImageWrapMode::Center:
        return CenteredRect(rect.center(), picture);
    case TImageWrapMode::Place:
        if (picture.width() <= rect.width() && picture.height() <= rect.height())
            return CenteredRect(rect.center(), picture);
        return CenteredRect(rect.center(), fit);
    }
    return rect;
}

const TClassInfo& TImage::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TImage>("TImage", &TControl::StaticClassInfo())
            .Creatable()
            .File("Bitmap.FileName", &TImage::FileName, &TImage::LoadFromFile)
            .Enum("WrapMode", &TImage::WrapMode, &TImage::SetWrapMode, TImageWrapMode::Fit,
                  {"Original", "Fit", "Stretch", "Tile", "Center", "Place"})
            .Bool("DisableInterpolation", &TImage::DisableInterpolation, &TImage::SetDisableInterpolation,
                  false)
            .Build();
    return info;
}

TImage::TImage(TComponent* owner) : TControl(owner) {}

void TImage::SetBitmap(const TBitmap& bitmap)
{
    fBitmap = bitmap;
    Repaint();
}

void TImage::LoadFromFile(const QString& path)
{
    TBitmap bmp;
    bmp.LoadFromFile(path);
    fBitmap = bmp;
    fFileName = path;
    Repaint();
}

void TImage::SetWrapMode(TImageWrapMode mode)
{
    fWrapMode = mode;
    Repaint();
}

void TImage::SetDisableInterpolation(bool d)
{
    fDisableInterpolation = d;
    Repaint();
}

void TImage::Paint(TCanvas& canvas)
{
    if (fBitmap.IsEmpty())
        return;
    const TRectF local = LocalRect();
    const TRectF src = fBitmap.BoundsF();
    if (fWrapMode != TImageWrapMode::Tile) {
        canvas.DrawBitmap(fBitmap, src, ImageWrapRect(fWrapMode, src.size(), local), 1,
                          fDisableInterpolation);
        return;
    }
    QPainter* p = canvas.Painter();
    if (!p)
        return;
    p->save();
    p->setClipRect(local, Qt::IntersectClip);
    for (double y = 0; y < local.height(); y += src.height())
        for (double x = 0; x < local.width(); x += src.width())
            canvas.DrawBitmap(fBitmap, src, TRectF(TPointF(x, y), src.size()), 1, true);
    p->restore();
}
