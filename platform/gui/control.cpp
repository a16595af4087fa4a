/*
 * Implements the base of the visual controls on top of Qt's graphics scene: each control has one
 * graphics item, and the item tree follows the control tree. Setters store a value, pass it to the
 * item and, where the layout depends on it, have the parent or the control itself realign.
 * Painting comes in two ways, from Qt through the item or from PaintTo into any canvas, and both
 * end in paintItem. Repaints, focus, cursor and style lookups go through the form found by Root(),
 * and are mostly skipped while there is none.
 */
#include "platform/gui/control.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/effects.h"
#include "platform/gui/form.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/style_lookups_pending.h"

#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QInputMethodEvent>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>

// The control's graphics item: Qt paints, transforms and clips it; the
// control decides what it draws.
class TControlItem : public QGraphicsObject
{
public:
    explicit TControlItem(TControl* control) : fControl(control) {}

    QRectF boundingRect() const override { return fControl->PaintRect(); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        TCanvas canvas(painter);
        fControl->paintItem(canvas);
    }
    void geometryChanging() { prepareGeometryChange(); }
    void inputMethodEvent(QInputMethodEvent* event) override { fControl->InputMethod(*event); }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        return fControl->InputMethodQuery(query);
    }
    TControl* Control() const { return fControl; }

private:
    // Not owned: the control creates this item in its constructor and deletes it in its
    // destructor.
    TControl* fControl;
};

namespace {

// Offscreen renders in progress (PaintTo): everything is to be painted.
int gOffscreenPaints = 0;

// Keeps a layout that has run out of room from giving a control a negative size.
double nonNegative(double v)
{
    return v < 0 ? 0 : v;
}

}

bool TControl::samePoint(const TPointF& a, const TPointF& b)
{
    // Tolerates rounding on each axis: 10 and 10.00005 count as equal, so setters that use this do
    // no work for such a move.
    return std::abs(a.x() - b.x()) < 1e-4 && std::abs(a.y() - b.y()) < 1e-4;
}

const TClassInfo& TControl::StaticClassInfo()
{
    // Built on the first call and shared afterwards. IsVisible reads the control's own flag, so it
    // can be true inside a hidden parent; ParentedVisible is the check that includes the parents.
    static const TClassInfo info =
        TClassInfoBuilder<TControl>("TControl", &TComponent::StaticClassInfo())
            .Creatable()
            .Point("Position", &TControl::Position, &TControl::SetPosition, TPointF(0, 0))
            .Float("Width", &TControl::Width, &TControl::SetWidth, 50)
            .Float("Height", &TControl::Height, &TControl::SetHeight, 50)
            .Enum("Align", &TControl::Align, &TControl::SetAlign, TAlignLayout::None,
                  {"None", "Top", "Left", "Right", "Bottom", "MostTop", "MostBottom", "MostLeft",
                   "MostRight", "Client", "Center", "VertCenter", "HorzCenter"})
            .Bounds("Margins", &TControl::Margins, &TControl::SetMargins)
            .Bounds("Padding", &TControl::Padding, &TControl::SetPadding)
            .Point("Scale", &TControl::Scale, &TControl::SetScale, TPointF(1, 1))
            .Float("RotationAngle", &TControl::RotationAngle, &TControl::SetRotationAngle, 0)
            .Point("RotationCenter", &TControl::RotationCenter, &TControl::SetRotationCenter, TPointF(0.5, 0.5))
            .Float("Opacity", &TControl::Opacity, &TControl::SetOpacity, 1)
            .Bool("Visible", &TControl::Visible, &TControl::SetVisible, true)
            .Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled, true)
            .Bool("HitTest", &TControl::HitTest, &TControl::SetHitTest, true)
            .Bool("ClipChildren", &TControl::ClipChildren, &TControl::SetClipChildren, false)
            .Enum("Cursor", &TControl::Cursor, &TControl::SetCursor, TCursor::Default,
                  {"Default", "Arrow", "HandPoint", "IBeam", "Cross", "SizeAll", "SizeNS", "SizeWE",
                   "SizeNESW", "SizeNWSE", "HourGlass", "No", "None"})
            .Bool("CanFocus", &TControl::CanFocus, &TControl::SetCanFocus, false)
            .Bool("TabStop", &TControl::TabStop, &TControl::SetTabStop, true)
            .Int("TabOrder", &TControl::TabOrder, &TControl::SetTabOrder, -1)
            .Bool("AutoCapture", &TControl::AutoCapture, &TControl::SetAutoCapture, false)
            .Enum("DragMode", &TControl::DragMode, &TControl::SetDragMode, TDragMode::Manual,
                  {"Manual", "Automatic"})
            .Set("Touch.InteractiveGestures",
                 [](const TControl& c) { return int(c.InteractiveGestures().toInt()); },
                 [](TControl& c, int v) { c.SetInteractiveGestures(TInteractiveGestures::fromInt(v)); }, 0,
                 {"Zoom", "Pan", "Rotate", "TwoFingerTap", "PressAndTap", "LongTap", "DoubleTap"})
            .Bool("ClickIgnoredWhenMoved", &TControl::ClickIgnoredWhenMoved,
                  &TControl::SetClickIgnoredWhenMoved, false)
            .Bool("AutoTranslate", &TControl::AutoTranslate, &TControl::SetAutoTranslate, true)
            .ReadOnly<bool>("IsMouseOver", TPropKind::Bool, &TControl::IsMouseOver)
            .ReadOnly<bool>("IsPressed", TPropKind::Bool, &TControl::IsPressed)
            .ReadOnly<bool>("IsFocused", TPropKind::Bool, &TControl::IsFocused)
            .ReadOnly<bool>("IsDragOver", TPropKind::Bool, &TControl::IsDragOver)
            .ReadOnly<bool>("IsVisible", TPropKind::Bool, &TControl::Visible)
            .Build();
    return info;
}

namespace {
// Atomic, so the count can be read while another thread makes or frees controls.
std::atomic<quint32> gLiveControls{0};
} // namespace

quint32 TControl::LiveCount()
{
    return gLiveControls.load();
}

TControl::TControl(TComponent* owner) : TComponent(owner), fItem(new TControlItem(this))
{
    ++gLiveControls;
    // Same values as the defaults registered for Width and Height in StaticClassInfo; change both
    // together. Written directly, so no Resize or realign runs during construction.
    fWidth = 50;
    fHeight = 50;
}

TControl::~TControl()
{
    --gLiveControls;
    // Must come first, while the parent link still leads to the form that has to forget this
    // control.
    formForget(true);
    // Children go before the item. Deleting a graphics item also deletes its child items, so a
    // child control still alive would later delete its own item a second time.
    DestroyChildrenAndComponents();
    delete fItem;
    fItem = nullptr;
}

QGraphicsObject* TControl::GraphicsItem() const
{
    return fItem;
}

TControl* TControl::FromGraphicsItem(const QObject* item)
{
    // The cast gives null for a null pointer and for items that do not belong to a control.
    const auto* own = dynamic_cast<const TControlItem*>(item);
    return own ? own->Control() : nullptr;
}

// --- tree

TControl* TControl::ParentControl() const
{
    // Null when the parent is a form, so the loops that climb through this method end at the
    // topmost control.
    return dynamic_cast<TControl*>(Parent());
}

TForm* TControl::Root() const
{
    return FormOf(this);
}

std::vector<TControl*> TControl::Controls() const
{
    // Returns a new list, so a loop over it survives changes to the child list, though not the
    // freeing of a control it still has to visit. Children that are not controls are left out.
    std::vector<TControl*> out;
    out.reserve(Children().size());
    for (TComponent* c : Children())
        if (auto* ctl = dynamic_cast<TControl*>(c))
            out.push_back(ctl);
    return out;
}

void TControl::BringToFront()
{
    // The last child is on top: its index becomes its z value, and ObjectAtPoint asks it first.
    // With three children the new index is 2.
    if (Parent())
        SetChildIndex(int(Parent()->Children().size()) - 1);
}

void TControl::SendToBack()
{
    SetChildIndex(0);
}

void TControl::ValidateParent(TComponent* parent)
{
    // Null passes, since a control may be detached.
    if (parent && !dynamic_cast<TControl*>(parent) && !dynamic_cast<TForm*>(parent))
        throw Exception(QStringLiteral("%1.SetParent: a control needs a control or a form as parent, not %2")
                            .arg(ClassName(), parent->ClassName()));
}

void TControl::ParentChanged(TComponent* oldParent)
{
    // Taken from the old parent, because Root() already answers for the new one.
    TForm* oldForm = FormOf(oldParent);
    if (auto* pc = ParentControl()) {
        fItem->setParentItem(pc->fItem);
    } else if (auto* form = dynamic_cast<TForm*>(Parent())) {
        // Detached from any parent item first, since this control now stands at the top level of
        // the scene. The scene is checked because Qt warns when an item is added to a scene it is
        // already in.
        fItem->setParentItem(nullptr);
        if (fItem->scene() != form->Scene())
            form->Scene()->addItem(fItem);
    } else {
        // Removing the item hands it back to the control, which still has to delete it.
        if (fItem->scene())
            fItem->scene()->removeItem(fItem);
        fItem->setParentItem(nullptr);
    }
    fItem->setZValue(ChildIndex());
    // Only for a real change of form; a move within the same form keeps whatever the form
    // remembers about the control.
    if (oldForm && oldForm != Root())
        oldForm->controlLeaving(this, true);
    if (TForm* form = Root(); form && form != oldForm) {
        // A request made before the control had a form was only kept as a flag, so the control is
        // queued on entry.
        StyleLookupsPendingAdd(*form, this);
        form->scheduleStyleLookups();
    }
}

void TControl::ChildAdded(TComponent* child)
{
    if (auto* c = dynamic_cast<TControl*>(child)) {
        c->fItem->setZValue(c->ChildIndex());
        if (c->fAlign != TAlignLayout::None)
            Realign();
    }
}

void TControl::ChildRemoved(TComponent*)
{
    // Runs whether or not the child was aligned, so that the others can take up the room it may
    // have left.
    Realign();
}

void TControl::ChildOrderChanged()
{
    restackChildren();
    Realign();
}

void TControl::restackChildren()
{
    int z = 0;
    for (TComponent* c : Children()) {
        if (auto* ctl = dynamic_cast<TControl*>(c))
            ctl->fItem->setZValue(z);
        // Counts children that are not controls too, so z stays equal to ChildIndex(), which
        // ParentChanged uses. For a control, another component and a control, the controls get 0
        // and 2.
        ++z;
    }
}

void TControl::formForget(bool gone)
{
    // The flag tells the form whether the control is being destroyed (true) or only hidden
    // (false).
    if (TForm* form = Root())
        form->controlLeaving(this, gone);
}

// --- geometry

void TControl::SetPosition(const TPointF& p)
{
    if (samePoint(p, fPosition))
        return;
    fPosition = p;
    fItem->setPos(p);
    // The parent decides where an aligned control stands, so it lays out again after a direct
    // move.
    if (fAlign != TAlignLayout::None)
        parentRealign();
    if (TControl* parent = ParentControl())
        parent->ChildGeometryChanged(this);
}

void TControl::SetSize(float w, float h)
{
    // A negative size becomes 0 before the comparison, so setting -5 on a control of width 0
    // changes nothing.
    w = std::max(0.0f, w);
    h = std::max(0.0f, h);
    if (w == fWidth && h == fHeight)
        return;
    fWidth = w;
    fHeight = h;
    applyGeometry(true);
    if (fAlign != TAlignLayout::None)
        parentRealign();
}

void TControl::SetBounds(float x, float y, float w, float h)
{
    w = std::max(0.0f, w);
    h = std::max(0.0f, h);
    const bool sizeChanged = w != fWidth || h != fHeight;
    const bool moved = !samePoint(TPointF(x, y), fPosition);
    if (!sizeChanged && !moved)
        return;
    // Position and size are stored together, so a change of both causes one Resize and one realign
    // of the parent, not two.
    fPosition = TPointF(x, y);
    fWidth = w;
    fHeight = h;
    applyGeometry(sizeChanged);
    if (fAlign != TAlignLayout::None)
        parentRealign();
}

TRectF TControl::BoundsRect() const
{
    // Scale counts but rotation does not. A control of 100 by 40 with scale (0.5, 2) covers 50 by
    // 80.
    return TRectF(fPosition, TSizeF(fWidth * fScale.x(), fHeight * fScale.y()));
}

void TControl::setAlignedBounds(const TRectF& footprint)
{
    // Reverses BoundsRect: a footprint 50 wide at scale 0.5 needs a width of 100. A scale of 0
    // gives size 0 instead of a division by zero. Unlike SetBounds, this does not ask the parent
    // to realign, so a layout that uses it does not start itself again.
    const float w = float(nonNegative(fScale.x() != 0 ? footprint.width() / fScale.x() : 0));
    const float h = float(nonNegative(fScale.y() != 0 ? footprint.height() / fScale.y() : 0));
    const bool sizeChanged = w != fWidth || h != fHeight;
    const bool moved = !samePoint(footprint.topLeft(), fPosition);
    if (!sizeChanged && !moved)
        return;
    fPosition = footprint.topLeft();
    fWidth = w;
    fHeight = h;
    applyGeometry(sizeChanged);
}

void TControl::applyGeometry(bool sizeChanged)
{
    fItem->setPos(fPosition);
    if (sizeChanged) {
        fItem->geometryChanging();
        // Needed on a change of size too, because the rotation centre is a fraction of the size.
        updateTransform();
        // The control and then its handler react to the new size before the children are laid out,
        // so padding or children changed there are taken into account.
        Resize();
        if (OnResize)
            OnResize(this);
        Realign();
    }
    if (TControl* parent = ParentControl())
        parent->ChildGeometryChanged(this);
}

void TControl::updateTransform()
{
    const double sx = fScale.x(), sy = fScale.y();
    QTransform t = QTransform::fromScale(sx, sy);
    if (fRotationAngle != 0) {
        // The centre is given as a fraction and turned into scaled units: 0.5 of a width of 100 at
        // scale 2 is 100. The matrices then move that point to the origin, rotate, and move it
        // back. The position is not part of this transform; the item holds it separately.
        const double cx = fRotationCenter.x() * fWidth * sx;
        const double cy = fRotationCenter.y() * fHeight * sy;
        t = t * QTransform::fromTranslate(-cx, -cy) * QTransform().rotate(fRotationAngle)
            * QTransform::fromTranslate(cx, cy);
    }
    fItem->setTransform(t);
}

void TControl::SetAlign(TAlignLayout align)
{
    if (align == fAlign)
        return;
    fAlign = align;
    // Also runs when the new value is None, so that the siblings can use the room this control
    // gives up.
    parentRealign();
}

void TControl::SetMargins(const TBounds& m)
{
    if (m == fMargins)
        return;
    fMargins = m;
    if (fAlign != TAlignLayout::None)
        parentRealign();
}

void TControl::SetPadding(const TBounds& p)
{
    if (p == fPadding)
        return;
    fPadding = p;
    // Padding is space inside this control, so its own children are laid out again, not the
    // parent's.
    Realign();
}

void TControl::SetScale(const TPointF& s)
{
    if (samePoint(s, fScale))
        return;
    fScale = s;
    updateTransform();
    // Width and height stay as they are, but the footprint in the parent changes with the scale.
    if (fAlign != TAlignLayout::None)
        parentRealign();
}

void TControl::SetRotationAngle(float degrees)
{
    if (degrees == fRotationAngle)
        return;
    fRotationAngle = degrees;
    // No realign here, since BoundsRect leaves rotation out.
    updateTransform();
}

void TControl::SetRotationCenter(const TPointF& relative)
{
    if (samePoint(relative, fRotationCenter))
        return;
    fRotationCenter = relative;
    updateTransform();
}

// --- look and state

void TControl::SetOpacity(float o)
{
    o = std::clamp(o, 0.0f, 1.0f);
    if (o == fOpacity)
        return;
    fOpacity = o;
    fItem->setOpacity(o);
}

float TControl::AbsoluteOpacity() const
{
    // Multiplies up to the topmost control: 0.5 inside 0.5 gives 0.25.
    float o = fOpacity;
    for (const TControl* p = ParentControl(); p; p = p->ParentControl())
        o *= p->fOpacity;
    return o;
}

void TControl::SetVisible(bool v)
{
    if (v == fVisible)
        return;
    fVisible = v;
    fItem->setVisible(v);
    // The form must not keep state for a control that can no longer be seen, although the control
    // lives on.
    if (!v)
        formForget(false);
    if (fAlign != TAlignLayout::None)
        parentRealign();
    VisibleChanged();
}

void TControl::SetAcceptsInputMethod(bool accept)
{
    fItem->setFlag(QGraphicsItem::ItemAcceptsInputMethod, accept);
    // Qt sends input method events to the item that has focus, so accepting them is of no use
    // unless the item can take it.
    fItem->setFlag(QGraphicsItem::ItemIsFocusable, accept);
}

void TControl::InputMethod(QInputMethodEvent& event)
{
    // Ignored by default; a control that takes composed text overrides this along with
    // InputMethodQuery.
    event.ignore();
}

QVariant TControl::InputMethodQuery(Qt::InputMethodQuery) const
{
    return {};
}

bool TControl::ParentedVisible() const
{
    // Covers the controls up to the top one; whether the form itself is shown is not asked.
    for (const TControl* c = this; c; c = c->ParentControl())
        if (!c->fVisible)
            return false;
    return true;
}

void TControl::SetEnabled(bool e)
{
    if (e == fEnabled)
        return;
    fEnabled = e;
    Repaint();
}

bool TControl::AbsoluteEnabled() const
{
    for (const TControl* c = this; c; c = c->ParentControl())
        if (!c->fEnabled)
            return false;
    return true;
}

void TControl::SetClipChildren(bool c)
{
    fClipChildren = c;
    fItem->setFlag(QGraphicsItem::ItemClipsChildrenToShape, c);
}

void TControl::SetCursor(TCursor c)
{
    if (c == fCursor)
        return;
    fCursor = c;
    // The mouse may be resting over this control or a child that inherits its cursor, so the form
    // works the cursor out again without waiting for a move.
    if (TForm* form = Root())
        form->updateCursor();
}

TCursor TControl::EffectiveCursor() const
{
    // Default means "ask the parent", so the nearest control with a cursor of its own decides.
    for (const TControl* c = this; c; c = c->ParentControl())
        if (c->fCursor != TCursor::Default)
            return c->fCursor;
    return TCursor::Default;
}

// --- focus

bool TControl::IsFocused() const
{
    const TForm* form = Root();
    return form && form->Focused() == this;
}

bool TControl::CanTakeFocus() const
{
    return fCanFocus && ParentedVisible() && AbsoluteEnabled() && Root();
}

void TControl::SetFocus()
{
    // Does nothing when the control is hidden, disabled, outside a form or not focusable; callers
    // that need to know must check IsFocused afterwards.
    if (TForm* form = Root(); form && CanTakeFocus())
        form->SetFocused(this);
}

void TControl::ResetFocus()
{
    // Focus held by another control is left alone.
    if (TForm* form = Root(); form && form->Focused() == this)
        form->SetFocused(nullptr);
}

void TControl::SetAutoTranslate(bool v)
{
    if (v == fAutoTranslate)
        return;
    fAutoTranslate = v;
    Retranslate();
}

// --- coordinates

TMatrix TControl::LocalMatrix() const
{
    // Scale and rotation come first and the position last, the order in which Qt applies an item's
    // transform and position.
    return TMatrix(fItem->transform() * QTransform::fromTranslate(fPosition.x(), fPosition.y()));
}

TMatrix TControl::AbsoluteMatrix() const
{
    return TMatrix(fItem->sceneTransform());
}

TPointF TControl::LocalToAbsolute(const TPointF& p) const
{
    return fItem->mapToScene(p);
}

TPointF TControl::AbsoluteToLocal(const TPointF& p) const
{
    return fItem->mapFromScene(p);
}

TRectF TControl::AbsoluteRect() const
{
    return fItem->mapRectToScene(LocalRect());
}

TPointF TControl::ConvertLocalPointTo(const TControl* other, const TPointF& p) const
{
    // Without a target control the result stays in absolute coordinates.
    return other ? other->AbsoluteToLocal(LocalToAbsolute(p)) : LocalToAbsolute(p);
}

bool TControl::PointInObjectLocal(float x, float y) const
{
    // The right and bottom edges are outside: at width 50, x = 0 hits and x = 50 does not, so two
    // controls side by side never both claim the shared edge.
    return x >= 0 && y >= 0 && x < fWidth && y < fHeight;
}

TControl* TControl::ObjectAtPoint(const TPointF& absolute)
{
    if (!fVisible)
        return nullptr;
    const TPointF local = AbsoluteToLocal(absolute);
    const bool inside = PointInObjectLocal(float(local.x()), float(local.y()));
    // Without clipping, children may reach beyond this control and are still asked.
    if (fClipChildren && !inside)
        return nullptr;
    const std::vector<TControl*> kids = Controls();
    // From last to first, so the child drawn on top wins.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (TControl* hit = (*it)->ObjectAtPoint(absolute))
            return hit;
    // HitTest switches off this control alone; its children have already had their chance.
    return fHitTest && inside ? this : nullptr;
}

// --- painting

void TControl::Repaint()
{
    fItem->update();
    // Besides Qt's own update, the form notes the area, because IsRectToPaint answers from that
    // list.
    if (TForm* form = Root())
        form->addUpdateRect(AbsoluteRect());
}

void TControl::InvalidateRect(const TRectF& rect)
{
    fItem->update(rect);
    if (TForm* form = Root())
        form->addUpdateRect(AbsoluteMatrix().ToQTransform().mapRect(rect));
}

bool TControl::IsRectToPaint(const TRectF& rect) const
{
    if (gOffscreenPaints > 0)
        return true;
    const TForm* form = Root();
    if (!form)
        return false;
    // For a rotated control this is the box around the turned rectangle, so the answer may be yes
    // for an area that is just missed.
    const TRectF absolute = AbsoluteMatrix().ToQTransform().mapRect(rect);
    const std::vector<TRectF>& pending = form->UpdateRects();
    return std::any_of(pending.begin(), pending.end(), [&](const TRectF& r) { return r.intersects(absolute); });
}

void TControl::paintItem(TCanvas& canvas)
{
    // An error in one control's drawing is logged and stops here, so it does not pass through Qt's
    // paint code and the other controls are still drawn.
    try {
        Painting(canvas);
        if (OnPainting)
            OnPainting(this, canvas, LocalRect());
        Paint(canvas);
        if (OnPaint)
            OnPaint(this, canvas, LocalRect());
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TControl.PaintInternal"), e);
        // The sink may throw as well, so it has its own guard.
        try {
            if (const auto sink = GetGuiPaintFeedBack())
                sink->GuiPaintFailure(this, e);
        } catch (const std::exception& e2) {
            LogFatal(QStringLiteral("TControl.PaintInternal"), e2);
        }
        return;
    }
    if (!HasGuiPaintFeedBack())
        return;
    try {
        if (const auto sink = GetGuiPaintFeedBack())
            sink->GuiPaintOk(this);
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TControl.PaintInternal"), e);
    }
}

namespace {

void renderTree(QPainter& p, TControl* c, const QTransform& world, qreal opacity)
{
    if (!c->Visible())
        return;
    p.save();
    // Transform and opacity are set outright, not combined with the painter's current ones; the
    // caller has already worked in those of the parents. PaintTo then reads them back as the
    // starting point for the next level.
    p.setWorldTransform(world);
    p.setOpacity(opacity);
    {
        TCanvas canvas(&p);
        c->PaintTo(canvas);
    }
    p.restore();
}

}

void TControl::PaintTo(TCanvas& canvas)
{
    QPainter* p = canvas.Painter();
    if (!p || !fVisible)
        return;
    // A counter, not a flag, because renderTree calls PaintTo again for each visible child.
    ++gOffscreenPaints;
    try {
        if (fEffect) {
            // Drawn into a picture first, as the window's item effect does.
            const QRect area = fEffect->Extent().Inflate(LocalRect()).toAlignedRect();
            // At least 1 by 1, since a painter cannot work on an empty image.
            QImage source(area.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
            source.fill(Qt::transparent);
            {
                // Starts at full opacity, so the opacity of the target painter is applied once,
                // when the finished picture is drawn. The inner block ends this painter before the
                // effect reads the image.
                QPainter sp(&source);
                sp.setRenderHints(p->renderHints());
                // Shifts the enlarged area into the image: if it starts at (-5, -5), the control's
                // corner lands on pixel (5, 5), and drawing at area.topLeft() puts it back.
                sp.translate(-area.topLeft());
                paintTree(sp);
            }
            p->drawImage(area.topLeft(), fEffect->Apply(source));
        } else {
            paintTree(*p);
        }
    } catch (...) {
        // Without this, IsRectToPaint would go on answering yes after a failed render.
        --gOffscreenPaints;
        throw;
    }
    --gOffscreenPaints;
}

void TControl::paintTree(QPainter& painter)
{
    QPainter* p = &painter;
    // Read before anything is drawn, so that the children start from the values this control was
    // given.
    const QTransform world = p->worldTransform();
    const qreal opacity = p->opacity();
    p->save();
    {
        TCanvas own(p);
        paintItem(own);
    }
    p->restore();
    p->save();
    // Set after the control has drawn itself, so only the children are clipped. Intersecting keeps
    // the clip of an enclosing control in force.
    if (fClipChildren)
        p->setClipRect(LocalRect(), Qt::IntersectClip);
    for (TControl* child : Controls()) {
        // The child's own matrix applies first, then that of this control.
        const QTransform childWorld = child->LocalMatrix().ToQTransform() * world;
        renderTree(*p, child, childWorld, opacity * child->fOpacity);
    }
    p->restore();
}

TBitmap TControl::MakeScreenshot()
{
    // Rounded up, so a width of 40.2 gives 41 pixels, and never below 1. The control's own scale,
    // rotation and opacity are not in the picture, and a hidden control leaves it transparent.
    TBitmap bmp(std::max(1, int(std::ceil(fWidth))), std::max(1, int(std::ceil(fHeight))));
    bmp.Clear(TAlphaColors::Null);
    TCanvas& canvas = bmp.Canvas();
    TCanvasScene scene(canvas);
    if (scene.IsOpen())
        PaintTo(canvas);
    return bmp;
}

// --- styles

void TControl::NeedStyleLookup()
{
    // The flag is what counts; the queue only decides when it is looked at. Without a form the
    // flag waits until ParentChanged queues the control.
    fNeedStyleLookup = true;
    if (TForm* form = Root()) {
        StyleLookupsPendingAdd(*form, this);
        form->scheduleStyleLookups();
    }
}

void TControl::ApplyStyleLookup()
{
    if (!fNeedStyleLookup)
        return;
    // Cleared before the work, so a request made from within ApplyStyle is kept for another round.
    fNeedStyleLookup = false;
    if (fStyleApplied)
        FreeStyle();
    // Stays false while the style is being made, so if ApplyStyle throws, the next lookup does not
    // call FreeStyle for it.
    fStyleApplied = false;
    ApplyStyle();
    fStyleApplied = true;
    Repaint();
}

TComponent* TControl::FindStyleResource(const QString& styleName)
{
    // An empty name would otherwise match the first object without a style name.
    if (styleName.isEmpty())
        return nullptr;
    TComponent* found = nullptr;
    std::function<void(TComponent*)> search = [&](TComponent* c) {
        for (TComponent* child : c->Children()) {
            // Ends the outer loops once a deeper call has found something. The search goes down
            // into each child before its next sibling, so the first match in that order wins.
            if (found)
                return;
            if (child->StyleName().compare(styleName, Qt::CaseInsensitive) == 0) {
                found = child;
                return;
            }
            search(child);
        }
    };
    search(this);
    return found;
}

void TControl::StartTriggerAnimation(const QString& trigger)
{
    for (TComponent* c : Children()) {
        // A child control of the form's own tree has its own triggers; only
        // the objects of this control's style follow this one.
        if (dynamic_cast<TControl*>(c) && c->Stored())
            continue;
        // Only direct children are called; going deeper is up to their TriggerChanged.
        c->TriggerChanged(this, trigger);
    }
}

// --- actions

void TControl::Click()
{
    // Recorded before the action runs, so clicks set off by DoClick are recorded after the one
    // that caused them.
    if (const auto rec = GetMacroRecord())
        rec->recordClick(this);
    DoClick();
}

void TControl::BeginAutoDrag()
{
    if (TForm* form = Root())
        form->BeginInternalDrag(this, MakeScreenshot());
}
