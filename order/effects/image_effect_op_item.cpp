/*
 * Replays one saved edit operation by switching on its type: geometry operations update the
 * placement through TPrintOrderEffects, colour operations rewrite the pixels through TImageEffect.
 * Both play overloads run the same switch; without a surface the colour operations do nothing. The
 * surface pointer and its read-only flag are passed by reference, so once one operation has made
 * the private copy, later ones given the same pair write to it without copying again.
 */
#include "order/effects/image_effect_op_item.h"

#include "foundation/texts/exceptions.h"
#include "order/effects/image_effect.h"
#include "order/effects/print_order_effects.h"
#include "platform/graphics/bitmap.h"

LC_RTTI_IMPLEMENT(TImageEffectOpItem)
{
    b.Prop(QStringLiteral("OpType"), &TImageEffectOpItem::OpType, &TImageEffectOpItem::SetOpType);
    b.Prop(QStringLiteral("OpArg1"), &TImageEffectOpItem::OpArg1, &TImageEffectOpItem::SetOpArg1).Default(0.0f);
    b.Prop(QStringLiteral("OpArg2"), &TImageEffectOpItem::OpArg2, &TImageEffectOpItem::SetOpArg2).Default(0.0f);
    b.Prop(QStringLiteral("OpGroupId"), &TImageEffectOpItem::OpGroupId, &TImageEffectOpItem::SetOpGroupId);
}

TImageEffectOpItem::TImageEffectOpItem(TImageEffectOpType opType, float opArg1, float opArg2)
    : fOpType(opType), fOpArg1(opArg1), fOpArg2(opArg2)
{
}

bool TImageEffectOpItem::IsFraming(TImageEffectOpType t)
{
    return t == TImageEffectOpType::FillIn || t == TImageEffectOpType::FitIn || t == TImageEffectOpType::FramingFree;
}

// Move, Zoom, Rotate and the three framing types give false, and so does a type added to the enum
// until it is listed here.
bool TImageEffectOpItem::IsPassThrough(TImageEffectOpType t)
{
    switch (t) {
    case TImageEffectOpType::Sepia:
    case TImageEffectOpType::BlackAndWhite:
    case TImageEffectOpType::OilPainting:
    case TImageEffectOpType::Brightness:
    case TImageEffectOpType::Lightness:
    case TImageEffectOpType::RedEyes:
    case TImageEffectOpType::RotateFrame:
    case TImageEffectOpType::AspectRatioAdjust:
        return true;
    default:
        return false;
    }
}

namespace {

// The cache's pixels are never written: a shared surface becomes our own copy.
TBitmapSurface& writable(std::unique_ptr<TBitmapSurface>& surface, bool& readOnly)
{
    if (readOnly) {
        // The copy is complete before the assignment destroys the old surface object, so
        // references to that object taken earlier are invalid afterwards.
        surface = std::make_unique<TBitmapSurface>(TBitmapSurface::FromImageKeepFormat(surface->Image().copy()));
        readOnly = false;
    }
    return *surface;
}

} // namespace

void TImageEffectOpItem::play(TImageEffectInfo& effectInfo) const
{
    // With a null surface no colour case reaches writable, so the flag is never read.
    std::unique_ptr<TBitmapSurface> none;
    bool readOnly = false;
    play(none, readOnly, effectInfo);
}

void TImageEffectOpItem::play(std::unique_ptr<TBitmapSurface>& bitmapSurface, bool& bitmapSurfaceReadOnly,
                              TImageEffectInfo& effectInfo) const
{
    const bool hasSurface = bitmapSurface != nullptr;
    switch (fOpType) {
    case TImageEffectOpType::Move:
        TPrintOrderEffects::Move(fOpArg1, fOpArg2, effectInfo);
        return;
    case TImageEffectOpType::Zoom:
        TPrintOrderEffects::Zoom(fOpArg1, effectInfo);
        return;
    case TImageEffectOpType::FillIn:
        TPrintOrderEffects::FillIn(effectInfo);
        return;
    case TImageEffectOpType::FitIn:
        TPrintOrderEffects::FitIn(effectInfo);
        return;
    case TImageEffectOpType::FramingFree:
        TPrintOrderEffects::FramingFree(effectInfo);
        return;
    case TImageEffectOpType::Rotate:
        TPrintOrderEffects::Rotate(fOpArg1, effectInfo, fOpArg2);
        return;
    case TImageEffectOpType::Sepia:
        // The surface test has to come first, because writable dereferences the pointer. Depth 30
        // lifts the middle tone by 30 and the high one by 60; intensity 20 lowers the low one by
        // 20.
        if (hasSurface)
            TImageEffect::ConvertToSepia(writable(bitmapSurface, bitmapSurfaceReadOnly), 20, 30);
        return;
    case TImageEffectOpType::BlackAndWhite:
        if (hasSurface)
            TImageEffect::ConvertToBlackAndWhite(writable(bitmapSurface, bitmapSurfaceReadOnly));
        return;
    case TImageEffectOpType::OilPainting:
        // Radius 2 needs at least 5 by 5 pixels. A smaller read-only surface is still replaced by
        // a copy, with unchanged pixels.
        if (hasSurface)
            TImageEffect::ConvertToOilPainting(writable(bitmapSurface, bitmapSurfaceReadOnly), 2, 7);
        return;
    case TImageEffectOpType::Brightness:
        // The argument is a percentage: 20 becomes ratio 0.2, which adds 51.2 to each channel
        // before truncation.
        if (hasSurface)
            TImageEffect::ConvertToBrightness(writable(bitmapSurface, bitmapSurfaceReadOnly), fOpArg1 / 100);
        return;
    case TImageEffectOpType::Lightness:
        if (hasSurface)
            TImageEffect::ConvertToLightness(writable(bitmapSurface, bitmapSurfaceReadOnly), fOpArg1 / 100);
        return;
    // These types change nothing here, but must return so that they do not reach the throw below.
    case TImageEffectOpType::RedEyes:
    case TImageEffectOpType::RotateFrame:
    case TImageEffectOpType::AspectRatioAdjust:
        return;
    }
    // Reached only when the stored value matches no enumerator, since each case above returns.
    throw Exception(QStringLiteral(" TImageEffectOpItem.play: opType unknown"));
}
