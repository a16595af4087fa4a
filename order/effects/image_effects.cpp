/*
 * Holds a picture's edits as an ordered list of operations and replays them into a placement or a
 * surface. Setters ask FindLastToAdd for an operation to merge into and otherwise append one;
 * group ids on the operations decide what Undo takes away together: 0 stands alone, a positive id
 * marks a group, -1 marks a correction tied to what precedes it. Replays run on a snapshot, so the
 * edit lock is held just while the list is copied. After a geometric change, framingCorrect
 * replays the list, measures how far the picture misses its frame and changes or adds move and
 * zoom operations.
 */
#include "order/effects/image_effects.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/image_tools.h"
#include "order/effects/print_order_effects.h"
#include "order/main_frame.h"
#include "platform/graphics/bitmap.h"
#include "xml/serializer/xml_serializer.h"

#include <algorithm>
#include <cmath>
#include <utility>

LC_RTTI_IMPLEMENT(TImageEffects)
{
    // The property name is the key under which the serializer reads and writes the list, so
    // renaming it would cut off orders already stored.
    b.Prop(QStringLiteral("Operations"), &TImageEffects::Operations, &TImageEffects::SetOperations);
}

void ImageEffectsClassesRegister(TXMLSerializer& serializer)
{
    serializer.ClassRegister<TImageEffects>(QStringLiteral("ImageEffects"));
    serializer.ClassRegister<TImageEffectOpItem>(QStringLiteral("ImageEffectOpItem"));
}

using T = TImageEffectOpType;

namespace {

// These are the actions that framingCorrect may adjust directly; after other types it adds neutral
// corrections instead.
bool isGeometric(T t)
{
    return t == T::Move || t == T::Zoom || t == T::Rotate;
}

// In the default rounding mode a tie goes to the even neighbour: 100.5 gives 100 and 101.5 gives
// 102.
qint64 roundEven(double v)
{
    return qint64(std::nearbyint(v));
}

} // namespace

// --- snapshot ---------------------------------------------------------------

void TImageEffectsSnapshot::play(TImageEffectInfo& info) const
{
    // A placement-only replay hands the operations an empty surface pointer, so an operation's
    // play has to cope with having no bitmap.
    std::unique_ptr<TBitmapSurface> none;
    bool readOnly = false;
    play(none, readOnly, info);
}

void TImageEffectsSnapshot::play(std::unique_ptr<TBitmapSurface>& surface, bool& surfaceReadOnly,
                                 TImageEffectInfo& info) const
{
    // The negative start value exposes a FillIn that set no zoom. The test below is written as a
    // negation so that NaN is rejected as well as zero and negative numbers.
    info.zoomFillInStart = -1;
    TPrintOrderEffects::FillIn(info);
    if (!(info.zoomFillInStart > 0))
        throw Exception(FormatText(QStringLiteral("TImageEffects.play: zoom start problem(%f, src=%fx%f, dst=%fx%f)"),
                                   {double(info.zoomFillInStart), info.src.width(), info.src.height(),
                                    info.dst.width(), info.dst.height()}));
    for (const TImageEffectOpItem& op : fOps)
        op.play(surface, surfaceReadOnly, info);
}

// --- list -------------------------------------------------------------------

TImageEffects::TImageEffects() = default;

// Each GroupOpStart must have had its GroupOpEnd by the time the list is destroyed.
TImageEffects::~TImageEffects()
{
    if (fGroupOpCount != 0)
        LogFatal(QStringLiteral("TImageEffects.Destroy: fGroupOpCount<>0"));
}

std::vector<TImageEffectOpItem*> TImageEffects::Operations() const
{
    std::vector<TImageEffectOpItem*> out;
    out.reserve(fOpList.size());
    for (const auto& op : fOpList)
        out.push_back(op.get());
    return out;
}

// Null items are dropped, and group ids are kept as they come, whereas Add overwrites them with
// the open group's id.
void TImageEffects::SetOperations(std::vector<std::unique_ptr<TImageEffectOpItem>> items)
{
    // Declared outside the locked block so that the previous operations are destroyed after the
    // lock is released.
    std::vector<std::unique_ptr<TImageEffectOpItem>> old;
    {
        TLock lock = editLock();
        old = std::exchange(fOpList, {});
        for (auto& item : items)
            if (item)
                fOpList.push_back(std::move(item));
    }
}

// The operation must not be null, as it is used before it is stored. The returned pointer stays
// owned by the list; it survives growth and reordering of the vector, but not the removal of the
// operation.
TImageEffectOpItem* TImageEffects::Add(std::unique_ptr<TImageEffectOpItem> op)
{
    TLock lock = editLock();
    op->SetOpGroupId(fGroupOpId);
    fOpList.push_back(std::move(op));
    return fOpList.back().get();
}

int TImageEffects::indexOf(const TImageEffectOpItem* op) const
{
    for (int i = 0; i < int(fOpList.size()); ++i)
        if (fOpList[i].get() == op)
            return i;
    return -1;
}

// Frees the operation, so the caller's pointer dangles afterwards. A pointer that is not in the
// list changes nothing.
void TImageEffects::Remove(TImageEffectOpItem* op)
{
    TLock lock = editLock();
    const int i = indexOf(op);
    if (i >= 0)
        fOpList.erase(fOpList.begin() + i);
}

void TImageEffects::Undo()
{
    TLock lock = editLock();
    if (fOpList.empty())
        throw Exception(QStringLiteral("TImageEffects.Undo: nothing to undo"));
    if (isInGroupOp())
        throw Exception(QStringLiteral("TImageEffects.Undo: invalid context"));
    // With ids 0, 2, 2, -1 the correction goes first, g then becomes 2, both operations of that
    // group go, and the loop stops at the 0. With ids 0, 0 just the last one goes.
    qint32 g = fOpList.back()->OpGroupId();
    for (;;) {
        fOpList.pop_back();
        if (fOpList.empty() || g == 0)
            break;
        // A correction has no undo step of its own, so the id of the operation before it takes
        // over and that operation is removed on the next pass.
        if (g == -1) {
            g = fOpList.back()->OpGroupId();
            continue;
        }
        if (fOpList.back()->OpGroupId() != g)
            break;
    }
}

void TImageEffects::Reset()
{
    TLock lock = editLock();
    if (isInGroupOp())
        throw Exception(QStringLiteral("TImageEffects.Reset: invalid context"));
    fOpList.clear();
}

// --- search -----------------------------------------------------------------

TImageEffectOpItem* TImageEffects::FindLast(TImageEffectOpType opType) const
{
    // A framing operation starts the placement afresh, so a move or zoom before it no longer
    // counts. Angle, colour and flag lookups go through the whole list.
    const bool framingStops = opType == T::Move || opType == T::Zoom;
    for (auto it = fOpList.rbegin(); it != fOpList.rend(); ++it) {
        if ((*it)->OpType() == opType)
            return it->get();
        if (framingStops && TImageEffectOpItem::IsFraming((*it)->OpType()))
            return nullptr;
    }
    return nullptr;
}

// Walks back from the end and gives up at the first operation that the new change may not be
// merged across. Callers must expect the list order and the operations' arguments to have changed
// even if they then add nothing.
TImageEffectOpItem* TImageEffects::FindLastToAdd(TImageEffectOpType t)
{
    TLock lock = editLock();
    for (int i = int(fOpList.size()) - 1; i >= 0; --i) {
        TImageEffectOpItem* o = fOpList[i].get();
        const qint32 g = o->OpGroupId();
        // Inside a group (id 1) an operation of any other id ends the search, so the group never
        // alters what came before it. Outside a group, ids 0 and -1 may be merged into, while a
        // closed group ends the search.
        if (g != fGroupOpId && (fGroupOpId != 0 || g > 0))
            return nullptr;
        if (o->OpType() == t)
            return o;
        // One framing mode replaces another, so two in a row become one operation whose type
        // setFraming rewrites.
        if (TImageEffectOpItem::IsFraming(t) && TImageEffectOpItem::IsFraming(o->OpType()))
            return o;
        // A correction move does not stand between a new zoom or rotation and the earlier one it
        // belongs to, so the search steps over it.
        if (g == -1 && o->OpType() == T::Move && (t == T::Zoom || t == T::Rotate))
            continue;
        // A new move may look past a correction zoom, but a rotation may not: it has to be added
        // after that zoom.
        if (g == -1 && o->OpType() == T::Zoom && (t == T::Move || t == T::Rotate)) {
            if (t == T::Rotate)
                return nullptr;
            continue;
        }
        // Handles an adjacent zoom and rotation where the wanted one comes first. They change
        // places so that the wanted one is the later, with their arguments adjusted to keep the
        // total that Zoom() reports.
        if (i > 0 && (t == T::Zoom || t == T::Rotate)) {
            const T other = t == T::Zoom ? T::Rotate : T::Zoom;
            TImageEffectOpItem* p = fOpList[i - 1].get();
            if (o->OpType() == other && p->OpType() == t) {
                if (t == T::Zoom && o->OpArg2() != 0) {
                    // The rotation's zoom correction moves into the zoom.
                    p->SetOpArg1(p->OpArg1() * o->OpArg2());
                    // Zoom 2 followed by a rotation with correction 1.5 reads as 3. After the step
                    // above the zoom holds 3, so the rotation's factor has to go or it would be
                    // applied twice.
                    o->SetOpArg2(0);
                } else if (t == T::Rotate && p->OpArg2() != 0) {
                    // Zoom() stops at the later zoom and ignores a correction on the rotation
                    // before it. Once the rotation comes last, that factor would count again: 2
                    // would read as 3 with a correction of 1.5.
                    p->SetOpArg2(0);
                }
                // The swap exchanges the owning pointers, not the operations, so p still points to
                // the operation asked for.
                std::swap(fOpList[i - 1], fOpList[i]);
                return p;
            }
        }
        if (TImageEffectOpItem::IsPassThrough(t))
            continue;
        return nullptr;
    }
    return nullptr;
}

// --- framing ----------------------------------------------------------------

namespace {

// Changing the type in place keeps the operation's position and group id, so switching back and
// forth between modes does not lengthen the list.
void setFraming(TImageEffects& e, T t)
{
    if (TImageEffectOpItem* o = e.FindLastToAdd(t))
        o->SetOpType(t);
    else
        e.Add(std::make_unique<TImageEffectOpItem>(t));
}

} // namespace

void TImageEffects::FillIn()
{
    TLock lock = editLock();
    setFraming(*this, T::FillIn);
}

void TImageEffects::FitIn()
{
    TLock lock = editLock();
    setFraming(*this, T::FitIn);
}

void TImageEffects::FramingFree()
{
    TLock lock = editLock();
    setFraming(*this, T::FramingFree);
}

// The latest framing operation decides; a list without one behaves as fill-in.
TImageEffectFrameLimit TImageEffects::FrameLimit() const
{
    for (auto it = fOpList.rbegin(); it != fOpList.rend(); ++it) {
        switch ((*it)->OpType()) {
        case T::FillIn: return TImageEffectFrameLimit::StayFillIn;
        case T::FitIn: return TImageEffectFrameLimit::StayFitIn;
        case T::FramingFree: return TImageEffectFrameLimit::StayFree;
        default: break;
        }
    }
    return TImageEffectFrameLimit::StayFillIn;
}

// --- values -----------------------------------------------------------------

namespace {

// A value the customer sets: a correction found is not theirs to change.
void setOwnValue(TImageEffects& e, T t, float v)
{
    TImageEffectOpItem* o = e.FindLastToAdd(t);
    // Overwriting a correction would leave the customer's value marked -1, and Undo would then
    // take the preceding operation away with it. A new operation is appended instead and gets its
    // own undo step.
    if (o && o->OpGroupId() == -1)
        o = nullptr;
    if (o)
        o->SetOpArg1(v);
    else
        e.Add(std::make_unique<TImageEffectOpItem>(t, v));
}

} // namespace

// Serves values whose default means no operation at all. Moving a changed value to the end makes
// it apply after the operations added since, and Add stamps it with the id of the group now open.
void TImageEffects::setLastValue(TImageEffectOpType t, float v, bool isChange)
{
    // The operation goes to the end of the list unless it is there already.
    if (TImageEffectOpItem* o = FindLastToAdd(t)) {
        if (!isChange) {
            Remove(o);
            return;
        }
        if (o == fOpList.back().get()) {
            o->SetOpArg1(v);
            return;
        }
        Remove(o);
    }
    if (isChange)
        Add(std::make_unique<TImageEffectOpItem>(t, v));
}

float TImageEffects::Angle() const
{
    const TImageEffectOpItem* o = FindLast(T::Rotate);
    return o ? o->OpArg1() : 0;
}

void TImageEffects::SetAngle(float v)
{
    TLock lock = editLock();
    v = FloatModPositive(v, 360);
    // Merging replaces just the angle, so a zoom correction in the second argument stays until
    // framingCorrect rescales it. A new rotation starts with 0, which means no correction.
    if (TImageEffectOpItem* o = FindLastToAdd(T::Rotate))
        o->SetOpArg1(v);
    else
        Add(std::make_unique<TImageEffectOpItem>(T::Rotate, v, 0));
}

// Multiplies the last zoom by the corrections of the rotations after it: zoom 2, then a rotation
// with correction 1.1, gives 2.2. A framing operation ends the walk, leaving a base of 1, and a
// correction of 0 is skipped because it stands for none.
float TImageEffects::Zoom() const
{
    float p = 1;
    for (auto it = fOpList.rbegin(); it != fOpList.rend(); ++it) {
        const TImageEffectOpItem& o = **it;
        if (o.OpType() == T::Zoom)
            return o.OpArg1() * p;
        if (TImageEffectOpItem::IsFraming(o.OpType()))
            return p;
        if (o.OpType() == T::Rotate && o.OpArg2() != 0)
            p *= o.OpArg2();
    }
    return p;
}

void TImageEffects::SetZoom(float v)
{
    TLock lock = editLock();
    // The upper limit here is ZoomMaxMax, 10 * 2.3 = 23, and not the 10 that CanZoomMultiply tests
    // against, so a stored zoom may exceed ZoomMax.
    setOwnValue(*this, T::Zoom, std::clamp(v, ZoomMin(), ZoomMaxMax()));
}

float TImageEffects::Brightness() const
{
    const TImageEffectOpItem* o = FindLast(T::Brightness);
    return o ? o->OpArg1() : 0;
}

void TImageEffects::SetBrightness(float v)
{
    TLock lock = editLock();
    v = std::clamp(v, BrightnessMin(), BrightnessMax());
    // Zero is no change; the darkest value is a value like any other.
    setLastValue(T::Brightness, v, v != BrightnessDefault());
}

float TImageEffects::Lightness() const
{
    const TImageEffectOpItem* o = FindLast(T::Lightness);
    return o ? o->OpArg1() : 0;
}

void TImageEffects::SetLightness(float v)
{
    TLock lock = editLock();
    // No lower clamp is needed: a value of 0 or less does not count as a change, so setLastValue
    // does not store it.
    v = std::min(v, LightnessMax());
    setLastValue(T::Lightness, v, v > LightnessMin());
}

float TImageEffects::AspectRatioAdjust() const
{
    const TImageEffectOpItem* o = FindLast(T::AspectRatioAdjust);
    return o ? o->OpArg1() : 1;
}

void TImageEffects::SetAspectRatioAdjust(float v)
{
    TLock lock = editLock();
    setOwnValue(*this, T::AspectRatioAdjust, v);
}

QPointF TImageEffects::Offset() const
{
    const TImageEffectOpItem* o = FindLast(T::Move);
    return o ? QPointF(o->OpArg1(), o->OpArg2()) : QPointF(0, 0);
}

// The offset is in percent of the frame's width and height. As in setOwnValue, a correction is
// left alone and the customer's move is appended after it.
void TImageEffects::SetOffset(const QPointF& v)
{
    TLock lock = editLock();
    TImageEffectOpItem* o = FindLastToAdd(T::Move);
    if (o && o->OpGroupId() == -1)
        o = nullptr;
    if (o) {
        o->SetOpArg1(float(v.x()));
        o->SetOpArg2(float(v.y()));
    } else {
        Add(std::make_unique<TImageEffectOpItem>(T::Move, float(v.x()), float(v.y())));
    }
}

// Goes by the operation that FindLastToAdd offers for merging, so group limits apply here, unlike
// in setLast.
void TImageEffects::setColourFlag(TImageEffectOpType t, bool b)
{
    TImageEffectOpItem* o = FindLastToAdd(t);
    if (o && !b)
        Remove(o);
    else if (!o && b)
        Add(std::make_unique<TImageEffectOpItem>(t));
}

// Searches the whole list whatever the group ids, so a flag set in an earlier undo group is found,
// can be cleared and is not added a second time.
void TImageEffects::setLast(TImageEffectOpType t, bool b)
{
    TImageEffectOpItem* o = FindLast(t);
    if (o && !b)
        Remove(o);
    else if (!o && b)
        Add(std::make_unique<TImageEffectOpItem>(t));
}

bool TImageEffects::BlackAndWhite() const { return FindLast(T::BlackAndWhite) != nullptr; }
bool TImageEffects::Sepia() const { return FindLast(T::Sepia) != nullptr; }
bool TImageEffects::OilPainting() const { return FindLast(T::OilPainting) != nullptr; }
bool TImageEffects::RedEyes() const { return FindLast(T::RedEyes) != nullptr; }
bool TImageEffects::RotateFrame() const { return FindLast(T::RotateFrame) != nullptr; }

void TImageEffects::SetBlackAndWhite(bool b)
{
    TLock lock = editLock();
    // The two tints exclude each other. The calls between the setters end after one step because
    // just the true case calls the other setter, and the nested locking relies on the mutex being
    // recursive.
    if (b)
        SetSepia(false);
    setColourFlag(T::BlackAndWhite, b);
}

void TImageEffects::SetSepia(bool b)
{
    TLock lock = editLock();
    if (b)
        SetBlackAndWhite(false);
    setColourFlag(T::Sepia, b);
}

void TImageEffects::SetOilPainting(bool b)
{
    TLock lock = editLock();
    setColourFlag(T::OilPainting, b);
}

void TImageEffects::SetRedEyes(bool b)
{
    TLock lock = editLock();
    setLast(T::RedEyes, b);
}

void TImageEffects::SetRotateFrame(bool b)
{
    TLock lock = editLock();
    setLast(T::RotateFrame, b);
}

// These four read the current value before the setter takes the lock, which relies on the main
// thread being the one writer.
void TImageEffects::AngleAdd(float val) { SetAngle(Angle() + val); }
void TImageEffects::ZoomMultiply(float val) { SetZoom(Zoom() * val); }
void TImageEffects::BrightnessAdd(float val) { SetBrightness(Brightness() + val); }
void TImageEffects::LightnessAdd(float val) { SetLightness(Lightness() + val); }

void TImageEffects::OffsetAdd(float x, float y)
{
    TLock lock = editLock();
    SetOffset(Offset() + QPointF(x, y));
}

bool TImageEffects::CanZoomMultiply(float val) const
{
    const float a = Zoom() * val;
    return (a >= ZoomMin() && a <= ZoomMax()) || (val > ZoomMin() && a < ZoomMin()) ||
           (val < ZoomMax() && a > ZoomMax());
}

namespace {

bool canStep(float current, float val, float lo, float hi)
{
    const float r = (current == 0 && val > 0) ? 0 : current + val;
    return (r >= lo && r <= hi) || (val > lo && r < lo) || (val < hi && r > hi);
}

} // namespace

bool TImageEffects::CanBrightnessAdd(float val) const
{
    return canStep(Brightness(), val, BrightnessMin(), BrightnessMax());
}

bool TImageEffects::CanLightnessAdd(float val) const
{
    return canStep(Lightness(), val, LightnessMin(), LightnessMax());
}

// --- groups -----------------------------------------------------------------

void TImageEffects::GroupOpStart()
{
    TLock lock = editLock();
    // Nested groups merge into the outermost one. Earlier groups are renumbered to 2 so that id 1
    // marks the operations of the group now opening and no older ones.
    if (fGroupOpCount++ == 0) {
        for (auto& op : fOpList)
            if (op->OpGroupId() > 0)
                op->SetOpGroupId(2);
        fGroupOpId = 1;
    }
}

void TImageEffects::GroupOpEnd()
{
    TLock lock = editLock();
    if (fGroupOpCount <= 0)
        throw Exception(QStringLiteral("TImageEffects.GroupOpEnd: invalid context"));
    // Closing an inner group leaves the id at 1; new operations get id 0 again once the outermost
    // group ends.
    if (--fGroupOpCount == 0)
        fGroupOpId = 0;
}

// --- replay -----------------------------------------------------------------

TImageEffectsSnapshot TImageEffects::Snapshot() const
{
    // Operations are copied by value under the lock, so a later edit does not reach a replay
    // already running on another thread.
    TLock lock = editLock();
    std::vector<TImageEffectOpItem> ops;
    ops.reserve(fOpList.size());
    for (const auto& op : fOpList)
        ops.push_back(*op);
    return TImageEffectsSnapshot(std::move(ops));
}

void TImageEffects::play(TImageEffectInfo& info) const
{
    Snapshot().play(info);
}

void TImageEffects::play(std::unique_ptr<TBitmapSurface>& surface, bool& surfaceReadOnly,
                         TImageEffectInfo& info) const
{
    // The lock is released before the replay starts, so a long render does not hold up editing.
    Snapshot().play(surface, surfaceReadOnly, info);
}

void TImageEffects::generateFinalBitmap(IMainFrame* main, std::unique_ptr<TBitmapSurface>& surface,
                                        bool& surfaceReadOnly, std::unique_ptr<TKZTbitmap>& bitmap,
                                        TImageEffectInfo& info) const
{
    TPrintOrderEffects::GenerateFinalBitmap(main, surface, surfaceReadOnly, bitmap, info);
}

// Red-eye marks alone need no transformation, and neither does an empty list.
bool TImageEffects::requiresTransfo() const
{
    return std::any_of(fOpList.begin(), fOpList.end(), [](const auto& o) { return o->OpType() != T::RedEyes; });
}

bool TImageEffects::requiresCrop() const
{
    // The listed types change colours and leave the geometry alone. Any type not listed counts as
    // needing a crop, including one added later.
    return std::any_of(fOpList.begin(), fOpList.end(), [](const auto& o) {
        switch (o->OpType()) {
        case T::Sepia:
        case T::BlackAndWhite:
        case T::Brightness:
        case T::Lightness:
        case T::RedEyes:
            return false;
        default:
            return true;
        }
    });
}

bool TImageEffects::HasOnlyMoves() const
{
    // An empty list gives true.
    return std::all_of(fOpList.begin(), fOpList.end(), [](const auto& o) {
        const T t = o->OpType();
        return t == T::Move || t == T::RedEyes || t == T::RotateFrame || t == T::AspectRatioAdjust;
    });
}

// --- corrections ------------------------------------------------------------

TImageEffectOpItem* TImageEffects::addCorrec(std::unique_ptr<TImageEffectOpItem> op)
{
    TImageEffectOpItem* added = Add(std::move(op));
    // Outside a group the -1 ties the correction to the operation before it for Undo. Inside a
    // group it keeps the group's id and goes when the group is undone.
    if (!isInGroupOp())
        added->SetOpGroupId(-1);
    return added;
}

// Scales the shift along with a zoom correction: 10, -4 with factor 1.5 becomes 15, -6. Without a
// move since the last framing operation there is nothing to scale. Unlike SetOffset, this may
// overwrite an earlier correction.
void TImageEffects::OffsetMultiplyCorrec(float factor)
{
    TLock lock = editLock();
    const TImageEffectOpItem* m = FindLast(T::Move);
    if (!m)
        return;
    const float x = m->OpArg1() * factor, y = m->OpArg2() * factor;
    if (TImageEffectOpItem* o = FindLastToAdd(T::Move)) {
        o->SetOpArg1(x);
        o->SetOpArg2(y);
    } else {
        addCorrec(std::make_unique<TImageEffectOpItem>(T::Move, x, y));
    }
}

void TImageEffects::OffsetAddCorrec(float dx, float dy)
{
    TLock lock = editLock();
    const QPointF base = Offset();
    // A move holds the whole offset, not a step, because Offset() reads the last move alone: 10
    // with a correction of 3 is stored as 13.
    const float x = float(base.x()) + dx, y = float(base.y()) + dy;
    if (TImageEffectOpItem* o = FindLastToAdd(T::Move)) {
        o->SetOpArg1(x);
        o->SetOpArg2(y);
    } else {
        addCorrec(std::make_unique<TImageEffectOpItem>(T::Move, x, y));
    }
}

void TImageEffects::ZoomMultiplyCorrec(float factor)
{
    TLock lock = editLock();
    // The stored zoom is a total that already includes rotation corrections, because Zoom() looks
    // no further back than the zoom it finds: 2 * 1.5 with factor 1.2 is stored as 3.6.
    const float z = Zoom() * factor;
    if (TImageEffectOpItem* o = FindLastToAdd(T::Zoom))
        o->SetOpArg1(z);
    else
        addCorrec(std::make_unique<TImageEffectOpItem>(T::Zoom, z));
}

namespace {

// The placement's offset for the scope of a correction, put back at the end.
class TOffsetKeeper
{
public:
    explicit TOffsetKeeper(TImageEffectInfo& info) : fInfo(info), fKept(info.offset) {}
    // Restoring in the destructor also covers the early returns and the throw in correcAfterMove,
    // so callers get their offset back on every path.
    ~TOffsetKeeper() { fInfo.offset = fKept; }
    void Restore() { fInfo.offset = fKept; }

private:
    TImageEffectInfo& fInfo;
    QPointF fKept;
};

// What tells a fill-in correction from a fit-in one.
struct TCorrecKind
{
    // Returns the factor by which the present zoom would have to change to meet the frame; zero or
    // less means that none could be computed.
    float (*zoom)(TImageEffectInfo&);
    // Whether the zoom after the shift needs no zoom correction.
    bool (*shiftEnough)(qint64 zoomPercent);
    // These are format strings: the first two take one number, the last takes two.
    const char* after;
    const char* failed;
    const char* cancelled;
};

float fillZoom(TImageEffectInfo& info)
{
    return TPrintOrderEffects::fillInZoom(info);
}

// A factor of at most 1 means the frame is covered. Rounding to whole percent forgives a tiny gap:
// 1.004 gives 100 and passes, 1.01 gives 101 and needs a zoom.
const TCorrecKind kFillIn{
    fillZoom, [](qint64 z) { return z <= 100; },
    "TImageEffects.fillInCorrec: fill-in zoom after move=%f",
    "TImageEffects.fillInCorrec: fill-in failed, calcZoom=%.2f",
    "TImageEffects.fillInCorrec: fill-in zoom / move cancelled, calcZoom=%f, applied=%f"};

// The mirror case: the picture fits when the factor is at least 1. 0.996 rounds to 100 and passes,
// 0.99 gives 99 and needs a zoom.
const TCorrecKind kFitIn{
    TPrintOrderEffects::fitInZoom, [](qint64 z) { return z > 99; },
    "TImageEffects.fitInCorrec: fit-in zoom after move=%f",
    "TImageEffects.fitInCorrec: fit-in failed, calcZoom=%.2f",
    "TImageEffects.fitInCorrec: fit-in zoom / move cancelled, calcZoom=%f, applied=%f"};

// The shift m (frame units) applied to the placement, then the move or
// zoom corrections that keep the picture framed.
void correcAfterMove(TImageEffects& effects, TImageEffectInfo& info, const QPointF& move, bool userMoved,
                     const TCorrecKind& kind)
{
    const double z = info.ZoomCalc();
    const QRectF fr = info.frameRect();
    // Frame units become percent, the unit of the stored moves: a shift of 5 in a frame 200 wide
    // is 2.5.
    const float dx = float(move.x() * 100 / fr.width());
    const float dy = float(move.y() * 100 / fr.height());
    TOffsetKeeper keep(info);
    // The placement's offset is relative to the zoomed picture, so the shift is divided by the
    // zoom: offset 10, zoom 2 and shift 5 give 12.5.
    info.offset = QPointF((info.offset.x() * z + dx) / z, (info.offset.y() * z + dy) / z);
    float e = kind.zoom(info);
    LogDebugFmt(QString::fromLatin1(kind.after), {double(e)});
    if (e <= 0) {
        // A shift that takes the frame centre off the picture leaves no zoom
        // to compute: drop it and correct by the zoom alone.
        keep.Restore();
        e = kind.zoom(info);
        if (e <= 0)
            throw Exception(FormatText(QString::fromLatin1(kind.failed), {double(e)}));
        effects.ZoomMultiplyCorrec(e);
        return;
    }
    const bool enough = kind.shiftEnough(roundEven(double(e) * 100));
    // After a customer's move the shift adjusts that move itself, and it is kept even if a zoom
    // correction must follow, with e measured at the shifted position.
    if (userMoved) {
        effects.OffsetAdd(dx, dy);
        if (enough)
            return;
    } else {
        if (enough) {
            effects.OffsetAddCorrec(dx, dy);
            return;
        }
        // The shift alone would not do, so it is dropped and the zoom is measured again at the
        // original offset. If that gives no usable factor, the one from the shifted position
        // stands.
        keep.Restore();
        const float f = kind.zoom(info);
        if (f > 0)
            e = f;
        LogDebugFmt(QString::fromLatin1(kind.cancelled), {double(f), double(e)});
    }
    effects.ZoomMultiplyCorrec(e);
}

} // namespace

void TImageEffects::fillInCorrec(TImageEffectInfo& info, const QPointF& move, bool userMoved)
{
    TLock lock = editLock();
    correcAfterMove(*this, info, move, userMoved, kFillIn);
}

void TImageEffects::fitInCorrec(TImageEffectInfo& info, const QPointF& move, bool userMoved)
{
    TLock lock = editLock();
    correcAfterMove(*this, info, move, userMoved, kFitIn);
}

namespace {

QPointF percentOf(TImageEffectInfo& info, const QPointF& m)
{
    const QRectF fr = info.frameRect();
    return QPointF(m.x() * 100 / fr.width(), m.y() * 100 / fr.height());
}

} // namespace

void TImageEffects::fillInCorrec(TImageEffectInfo& info)
{
    const float x = TPrintOrderEffects::fillInZoom(info);
    // A factor from above 0 up to 1 means the frame is already covered. Zero or less is no valid
    // factor and must go on to the correction.
    if (x > 0 && x <= 1)
        return;
    const QPointF m = TPrintOrderEffects::calcFillInMove(info);
    const QPointF p = percentOf(info, m);
    LogDebugFmt(QStringLiteral("TImageEffects.fillInCorrec: fill-in zoom (=%f), move correc=%f%%,%f%%"),
                {double(x), p.x(), p.y()});
    // Passing false records the result as corrections and leaves the customer's moves alone.
    fillInCorrec(info, m, false);
}

void TImageEffects::fitInCorrec(TImageEffectInfo& info)
{
    const float x = TPrintOrderEffects::fitInZoom(info);
    if (x >= 1)
        return;
    const QPointF m = TPrintOrderEffects::calcFitInMove(info);
    const QPointF p = percentOf(info, m);
    LogDebugFmt(QStringLiteral("TImageEffects.fitInCorrec: fit-in zoom (=%f), move correc=%f%%,%f%%"),
                {double(x), p.x(), p.y()});
    fitInCorrec(info, m, false);
}

namespace {

void moveLog(TImageEffectInfo& info, const char* text, const QPointF& m)
{
    const QPointF p = percentOf(info, m);
    LogDebugFmt(QString::fromLatin1(text), {p.x(), p.y()});
}

void zoomMoveLog(TImageEffectInfo& info, const char* text, float zoom, const QPointF& m)
{
    const QPointF p = percentOf(info, m);
    LogDebugFmt(QString::fromLatin1(text), {double(zoom), p.x(), p.y()});
}

} // namespace

// Keeps the picture inside its frame after the customer's last geometric action o.
void TImageEffects::framingFitIn(TImageEffectOpItem& o, TImageEffectInfo& info)
{
    // A factor of 1 or more means the picture fits. The branches below depend on their order: a
    // move is answered with a move whatever the factor, and the later ones can count on a factor
    // between 0 and 1.
    const float f = TPrintOrderEffects::fitInZoom(info);
    LogDebugFmt(QStringLiteral("TImageEffects.framingCorrect: fit-in zoom=%f"), {double(f)});
    if (f >= 1) {
        if (o.OpType() == T::Rotate && o.OpArg2() != 0) {
            // The rotation had been shrunk to fit and now has room to spare, so its correction is
            // relaxed: 0.8 with factor 1.1 becomes 0.88, and the offset grows with it.
            o.SetOpArg2(o.OpArg2() * f);
            OffsetMultiplyCorrec(f);
        }
    } else if (o.OpType() == T::Move) {
        const QPointF m = TPrintOrderEffects::calcFitInMove(info);
        moveLog(info, "TImageEffects.framingCorrect: fit-in, move correc=%f%%,%f%%", m);
        fitInCorrec(info, m, true);
    } else if (f <= 0) {
        const QPointF m = TPrintOrderEffects::calcFitInMove(info);
        zoomMoveLog(info, "TImageEffects.framingCorrect: fit-in failed(calc zoom=%f), move correc=%f%%,%f%%", f, m);
        fitInCorrec(info, m, false);
    } else if (o.OpType() == T::Zoom) {
        // Shrinking would cancel the zoom the customer just asked for, so a shift is tried first.
        const QPointF m = TPrintOrderEffects::calcFitInMove(info);
        zoomMoveLog(info, "TImageEffects.framingCorrect: fit-in zoom(=%f), move correc instead=%f%%,%f%%", f, m);
        fitInCorrec(info, m, false);
    } else if (CanZoomMultiply(info.zoomUser * f)) {
        if (o.OpType() != T::Rotate)
            throw Exception(QStringLiteral("TImageEffects.framingCorrect: fit-in: Unexpected case"));
        // A second argument of 0 means no correction yet, so f is stored as it is; multiplying
        // would keep it at 0.
        o.SetOpArg2(o.OpArg2() != 0 ? o.OpArg2() * f : f);
        OffsetMultiplyCorrec(f);
    } else {
        const QPointF m = TPrintOrderEffects::calcFitInMove(info);
        zoomMoveLog(info, "TImageEffects.framingCorrect: fit-in zoom out of bounds(=%f), move correc=%f%%,%f%%", f, m);
        fitInCorrec(info, m, false);
    }
}

// Keeps the frame covered after the customer's last geometric action o.
void TImageEffects::framingFillIn(IMainFrame* main, TImageEffectOpItem& o, TImageEffectInfo& info)
{
    const float f = TPrintOrderEffects::fillInZoom(info);
    LogDebugFmt(QStringLiteral("TImageEffects.framingCorrect: fill-in zoom=%f"), {double(f)});
    if (f > 0 && f <= 1) {
        if (o.OpType() == T::Rotate && o.OpArg2() != 0) {
            // The picture covers more than it needs to at the new angle, so the zoom added for the
            // rotation is reduced: 1.5 with factor 0.9 becomes 1.35.
            o.SetOpArg2(o.OpArg2() * f);
            OffsetMultiplyCorrec(f);
        }
        return;
    }
    // A null main frame counts as debug mode off.
    const bool debug = main && main->GetDebugMode();
    if (debug && f > 1) {
        // A trial for the log: the factor is measured as if the zoom were applied, then the user
        // zoom is put back because the branches below use it.
        const float kept = info.zoomUser;
        info.zoomUser = kept * f;
        LogDebugFmt(QStringLiteral("TImageEffects.framingCorrect: fill-in zoom2=%f"),
                    {double(TPrintOrderEffects::fillInZoom(info))});
        info.zoomUser = kept;
    }
    bool replayCheck = false;
    if (o.OpType() == T::Move) {
        const QPointF m = TPrintOrderEffects::calcFillInMove(info);
        moveLog(info, "TImageEffects.framingCorrect: fill-in, move correc=%f%%,%f%%", m);
        fillInCorrec(info, m, true);
    } else if (f <= 0) {
        const QPointF m = TPrintOrderEffects::calcFillInMove(info);
        zoomMoveLog(info, "TImageEffects.framingCorrect: fill-in failed(calc zoom=%f), move correc=%f%%,%f%%", f, m);
        fillInCorrec(info, m, false);
    } else if (o.OpType() == T::Zoom) {
        const QPointF m = TPrintOrderEffects::calcFillInMove(info);
        zoomMoveLog(info, "TImageEffects.framingCorrect: fill-in zoom(=%f), move correc instead=%f%%,%f%%", f, m);
        fillInCorrec(info, m, false);
        replayCheck = true;
    } else if (CanZoomMultiply(info.zoomUser * f)) {
        if (o.OpType() != T::Rotate)
            throw Exception(QStringLiteral("TImageEffects.framingCorrect: fill-in: Unexpected case"));
        o.SetOpArg2(o.OpArg2() != 0 ? o.OpArg2() * f : f);
        OffsetMultiplyCorrec(f);
        replayCheck = true;
    } else {
        const QPointF m = TPrintOrderEffects::calcFillInMove(info);
        zoomMoveLog(info, "TImageEffects.framingCorrect: fill-in zoom out of bounds(=%f), move correc=%f%%,%f%%", f, m);
        fillInCorrec(info, m, false);
    }
    // Debug mode replays the corrected list from a reset placement to check that a zoom can still
    // be computed. The exception is caught and logged in framingCorrect, and the corrections
    // already made stay in the list.
    if (debug && replayCheck) {
        info.Reset();
        play(info);
        const float z3 = TPrintOrderEffects::fillInZoom(info);
        LogDebugFmt(QStringLiteral("TImageEffects.framingCorrect: fill-in zoom3=%f"), {double(z3)});
        if (z3 <= 0)
            throw Exception(FormatText(QStringLiteral("TImageEffects.framingCorrect: fill-in failed, calcZoom3=%.2f"),
                                       {double(z3)}));
    }
}

void TImageEffects::framingCorrect(IMainFrame* main, const QSizeF& srcPx, const QSizeF& dstMm, bool rotateIfBetter)
{
    TLock lock = editLock();
    try {
        if (fOpList.empty() || FrameLimit() == TImageEffectFrameLimit::StayFree)
            return;
        TImageEffectInfo info;
        bool rotateFrame = RotateFrame();
        info.src = srcPx;
        info.dst = dstMm;
        // The frame is turned when picture and print differ in orientation: 3000x2000 on 100x150
        // is laid out as 150x100. If RotateFrame was already set, the toggle turns it back. A
        // square print gains nothing from turning and is left out.
        if (rotateIfBetter && dstMm.width() != dstMm.height() &&
            (srcPx.width() >= srcPx.height()) != (dstMm.width() >= dstMm.height()))
            rotateFrame = !rotateFrame;
        if (rotateFrame) {
            info.dst = QSizeF(dstMm.height(), dstMm.width());
            info.rotate90 = true;
            info.ClearFrameRect();
        }
        // The replay fills the placement from the current list, which all the measurements below
        // rely on.
        play(info);

        const TImageEffectFrameLimit limit = FrameLimit();
        int i = int(fOpList.size()) - 1;
        TImageEffectOpItem* o = fOpList[i].get();
        // After a colour, flag or framing operation there is no customer move, zoom or rotation at
        // the end to adjust, so the general correction for the mode is used.
        if (!isGeometric(o->OpType())) {
            if (limit == TImageEffectFrameLimit::StayFitIn)
                fitInCorrec(info);
            else
                fillInCorrec(info);
            return;
        }
        // Back over the corrections to the customer's last geometric action.
        while (o->OpGroupId() == -1 && i > 0) {
            TImageEffectOpItem* prev = fOpList[i - 1].get();
            // If a non-geometric operation comes before the corrections, o stays at the earliest
            // correction. Corrections made inside a group carry the group's id, so the walk does
            // not pass over them.
            if (!isGeometric(prev->OpType()))
                break;
            o = prev;
            --i;
        }
        if (limit == TImageEffectFrameLimit::StayFitIn)
            framingFitIn(*o, info);
        else
            framingFillIn(main, *o, info);
    } catch (const std::exception& e) {
        // Failures end here and do not reach the caller; changes made to the list before the
        // failure are not rolled back.
        LogError(QStringLiteral("TImageEffects.framingCorrect"), e);
    }
}
