#pragma once

// What pages, frames and borders ask of the picture uses, the source
// pictures, the effects and the products, gathered in one place so the
// drawing code reads the same whatever those classes call it.

#include "order/images/image_source.h"
#include "platform/graphics/matrix.h"

#include <QSizeF>
#include <QString>
#include <memory>

class IMainFrame;
class IOrderBitmap;
class TCustomizedFrame;
class TFrameBorder;
class TImageEffects;
class TOrderImageBase;
class TPrintOrder;
class TProduct;
class TTemplateProduct;

TMatrix FrameMatrix(const TRectF& dst, float angleDegrees);

namespace seams {

// Effects.
std::unique_ptr<TImageEffects> NewEffects();
bool EffectsEmpty(const TImageEffects* effects);
std::unique_ptr<TImageEffects> EffectsCopy(const TImageEffects* effects);
// The operations that do not place the picture, moved into a new list.
std::unique_ptr<TImageEffects> EffectsWithoutMoving(std::unique_ptr<TImageEffects> effects);

// Source pictures.
bool PictureIsScrap(const TOrderImageBase& img);
bool PictureIsValid(const TOrderImageBase& img);
bool PictureIsTooBig(const TOrderImageBase& img);
QString PictureId(const TOrderImageBase& img);
QString PictureLabel(const TOrderImageBase& img);
// Resolution of the picture's pixels.
QSizeF PictureDpi(const TOrderImageBase& img);

// The frame as a picture use.
bool PictureUseIsValid(const TCustomizedFrame& frame);
void PictureUseCacheInvalidate(TCustomizedFrame& frame, const std::shared_ptr<IOrderBitmap>& exceptBmp);
QString PictureUseDebugLabel(const TCustomizedFrame& frame);
void PictureUseBitmapBuild(TCustomizedFrame& frame, IMainFrame* main, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                           TOrderBitmapMode bitmapMode, std::unique_ptr<TBitmapSurface>& surface,
                           std::unique_ptr<TKZTbitmap>& bitmap);

// The border's transfer file name in the order's folder.
QString BorderTransferPath(TFrameBorder& border, IMainFrame* main);

// Products and the order.
TProduct* AsProduct(TTemplateProduct* prod);
// Null for another kind of product.
TTemplateProduct* AsTemplateProduct(TProduct* prod);
qint32 ProductChannelId(const TProduct& prod);
QString ProductPageLabel(const TProduct& prod, qint32 pageNum, bool shortLabel);
QString ProductDebugLabel(const TProduct& prod);
bool ProductIsMonthCalendar(const TTemplateProduct& prod);
IMainFrame* ProductMainFrame(const TProduct& prod);
// The order's instance of the picture, or null.
TOrderImageBase* OrderImageUsedAdd(IMainFrame* main, TOrderImageBase* img);

} // namespace seams
