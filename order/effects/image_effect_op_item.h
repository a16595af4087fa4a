#pragma once

#include "order/effects/image_effect_info.h"
#include "xml/serializer/xml_serializable.h"

#include <memory>

class TBitmapSurface;

// One edit operation of a picture use, saved in the order file.
class TImageEffectOpItem : public TXMLSerializable
{
    LC_RTTI_CLASS(TImageEffectOpItem, TXMLSerializable)
public:
    TImageEffectOpItem() = default;
    // Group 0: the effects list stamps the group when it adds the item.
    TImageEffectOpItem(TImageEffectOpType opType, float opArg1 = 0, float opArg2 = 0);
    TImageEffectOpItem(const TImageEffectOpItem&) = default;
    TImageEffectOpItem& operator=(const TImageEffectOpItem&) = default;

    TImageEffectOpType OpType() const { return fOpType; }
    void SetOpType(TImageEffectOpType v) { fOpType = v; }
    float OpArg1() const { return fOpArg1; }
    void SetOpArg1(float v) { fOpArg1 = v; }
    float OpArg2() const { return fOpArg2; }
    void SetOpArg2(float v) { fOpArg2 = v; }
    qint32 OpGroupId() const { return fOpGroupId; }
    void SetOpGroupId(qint32 v) { fOpGroupId = v; }

    // Geometry goes to the placement; colour effects change the surface when
    // one is given. A read-only surface shares its pixels with someone else's:
    // before the first change it is replaced by a private copy (the caller
    // owns it) and the flag cleared.
    void play(std::unique_ptr<TBitmapSurface>& bitmapSurface, bool& bitmapSurfaceReadOnly,
              TImageEffectInfo& effectInfo) const;
    // The geometry only.
    void play(TImageEffectInfo& effectInfo) const;

    static bool IsFraming(TImageEffectOpType t);
    static bool IsPassThrough(TImageEffectOpType t);

private:
    TImageEffectOpType fOpType = TImageEffectOpType::Move;
    qint32 fOpGroupId = 0;
    float fOpArg1 = 0;
    float fOpArg2 = 0;
};
