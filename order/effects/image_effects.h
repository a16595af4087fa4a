#pragma once

#include "order/effects/image_effect_op_item.h"

#include <QPointF>
#include <QSizeF>
#include <memory>
#include <mutex>
#include <vector>

class IMainFrame;
class TBitmapSurface;
class TKZTbitmap;
class TImageWithEffects;
class TXMLSerializer;

// A copy of an operation list taken in one step. Bitmap builds replay it on
// worker threads while the main thread goes on editing the list it came from.
class TImageEffectsSnapshot
{
public:
    TImageEffectsSnapshot() = default;
    explicit TImageEffectsSnapshot(std::vector<TImageEffectOpItem> ops) : fOps(std::move(ops)) {}

    const std::vector<TImageEffectOpItem>& Operations() const { return fOps; }

    // Starts from the filled-in placement (user zoom 1, no offset, the angle
    // kept), then replays every operation in order.
    void play(TImageEffectInfo& info) const;
    void play(std::unique_ptr<TBitmapSurface>& surface, bool& surfaceReadOnly, TImageEffectInfo& info) const;

private:
    std::vector<TImageEffectOpItem> fOps;
};

// The edit state of one picture use: the ordered list of the customer's
// operations, merged where possible, grouped for undo, replayed to render.
// Edited on the main thread; replays on other threads go through Snapshot.
class TImageEffects : public TXMLSerializable
{
    LC_RTTI_CLASS(TImageEffects, TXMLSerializable)
public:
    TImageEffects();
    ~TImageEffects() override;
    TImageEffects(const TImageEffects&) = delete;
    TImageEffects& operator=(const TImageEffects&) = delete;

    static constexpr float ZoomMin() { return 0.1f; }
    static constexpr float ZoomMax() { return 10.0f; }
    static constexpr float ZoomMaxMax() { return ZoomMax() * 2.3f; }
    static constexpr float BrightnessMin() { return -100; }
    static constexpr float BrightnessMax() { return 100; }
    static constexpr float BrightnessDefault() { return 0; }
    static constexpr float LightnessMin() { return 0; }
    static constexpr float LightnessMax() { return 100; }
    static constexpr float LightnessDefault() { return 0; }

    // Published: the items stay the list's; setting frees the current ones and
    // takes the given ones in order.
    std::vector<TImageEffectOpItem*> Operations() const;
    void SetOperations(std::vector<std::unique_ptr<TImageEffectOpItem>> items);
    int Count() const { return int(fOpList.size()); }

    // Stamps the open group's id and appends.
    TImageEffectOpItem* Add(std::unique_ptr<TImageEffectOpItem> op);
    void Remove(TImageEffectOpItem* op);
    bool isEmpty() const { return fOpList.empty(); }
    bool CanUndo() const { return !fOpList.empty(); }
    // Removes the last customer operation or group with the corrections
    // that followed it.
    void Undo();
    void Reset();

    TImageEffectOpItem* FindLast(TImageEffectOpType opType) const;
    // The operation a new change of that type merges into, or null. May swap
    // a zoom and a rotation to bring the one asked for to the end.
    TImageEffectOpItem* FindLastToAdd(TImageEffectOpType opType);

    void FillIn();
    void FitIn();
    void FramingFree();
    TImageEffectFrameLimit FrameLimit() const;
    bool FillInMode() const { return FrameLimit() == TImageEffectFrameLimit::StayFillIn; }
    bool FitInMode() const { return FrameLimit() == TImageEffectFrameLimit::StayFitIn; }
    bool FramingFreeMode() const { return FrameLimit() == TImageEffectFrameLimit::StayFree; }

    float Angle() const;
    void SetAngle(float v);
    float Zoom() const;
    void SetZoom(float v);
    float Brightness() const;
    void SetBrightness(float v);
    float Lightness() const;
    void SetLightness(float v);
    float AspectRatioAdjust() const;
    void SetAspectRatioAdjust(float v);
    QPointF Offset() const;
    void SetOffset(const QPointF& v);
    bool BlackAndWhite() const;
    void SetBlackAndWhite(bool b);
    bool Sepia() const;
    void SetSepia(bool b);
    bool OilPainting() const;
    void SetOilPainting(bool b);
    bool RedEyes() const;
    void SetRedEyes(bool b);
    bool RotateFrame() const;
    void SetRotateFrame(bool b);

    void AngleAdd(float val);
    void ZoomMultiply(float val);
    bool CanZoomMultiply(float val) const;
    void BrightnessAdd(float val);
    bool CanBrightnessAdd(float val) const;
    void LightnessAdd(float val);
    bool CanLightnessAdd(float val) const;
    void OffsetAdd(float x, float y);

    void GroupOpStart();
    void GroupOpEnd();
    bool isInGroupOp() const { return fGroupOpCount > 0; }

    // The list as it is now, copied under the edit lock.
    TImageEffectsSnapshot Snapshot() const;
    // Replays work on a snapshot, so they may run on any thread.
    void play(TImageEffectInfo& info) const;
    void play(std::unique_ptr<TBitmapSurface>& surface, bool& surfaceReadOnly, TImageEffectInfo& info) const;
    void generateFinalBitmap(IMainFrame* main, std::unique_ptr<TBitmapSurface>& surface, bool& surfaceReadOnly,
                             std::unique_ptr<TKZTbitmap>& bitmap, TImageEffectInfo& info) const;

    bool requiresTransfo() const;
    bool requiresCrop() const;
    bool HasOnlyMoves() const;

    // After a geometric change: adds the corrections that keep the picture
    // covering (fill-in) or inside (fit-in) its frame. Errors are logged.
    void framingCorrect(IMainFrame* main, TImageWithEffects* img);
    // The same from the picture's pixel size and print size in millimetres.
    void framingCorrect(IMainFrame* main, const QSizeF& srcPx, const QSizeF& dstMm, bool rotateIfBetter);
    void fillInCorrec(TImageEffectInfo& info);
    void fillInCorrec(TImageEffectInfo& info, const QPointF& move, bool userMoved);
    void fitInCorrec(TImageEffectInfo& info);
    void fitInCorrec(TImageEffectInfo& info, const QPointF& move, bool userMoved);
    void OffsetMultiplyCorrec(float factor);
    void OffsetAddCorrec(float dx, float dy);
    void ZoomMultiplyCorrec(float factor);

private:
    using TLock = std::unique_lock<std::recursive_mutex>;
    TLock editLock() const { return TLock(fEditLock); }
    TImageEffectOpItem* addCorrec(std::unique_ptr<TImageEffectOpItem> op);
    void setColourFlag(TImageEffectOpType t, bool b);
    void setLast(TImageEffectOpType t, bool b);
    void setLastValue(TImageEffectOpType t, float v, bool isChange);
    int indexOf(const TImageEffectOpItem* op) const;
    void framingFitIn(TImageEffectOpItem& o, TImageEffectInfo& info);
    void framingFillIn(IMainFrame* main, TImageEffectOpItem& o, TImageEffectInfo& info);

    std::vector<std::unique_ptr<TImageEffectOpItem>> fOpList;
    qint32 fGroupOpCount = 0;
    qint32 fGroupOpId = 0;
    // Held by every change of the list and by Snapshot: the main thread is
    // the only writer, so its own reads need no lock.
    mutable std::recursive_mutex fEditLock;
};

// Registers the effect classes under their order-file element names.
void ImageEffectsClassesRegister(TXMLSerializer& serializer);
