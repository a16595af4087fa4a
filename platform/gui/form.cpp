#include "platform/gui/form.h"

#include "foundation/texts/exceptions.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/application.h"
#include "platform/gui/control.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/key_mapping.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QTouchEvent>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

TShiftState buttonFlag(TMouseButton b)
{
    switch (b) {
    case TMouseButton::Left:
        return TShiftFlag::Left;
    case TMouseButton::Right:
        return TShiftFlag::Right;
    case TMouseButton::Middle:
        return TShiftFlag::Middle;
    }
    return {};
}

bool within(const TControl* c, const TControl* subtree)
{
    return c && (c == subtree || c->IsChildOf(subtree));
}

Qt::CursorShape qtCursor(TCursor c)
{
    switch (c) {
    case TCursor::Default:
    case TCursor::Arrow:
        return Qt::ArrowCursor;
    case TCursor::HandPoint:
        return Qt::PointingHandCursor;
    case TCursor::IBeam:
        return Qt::IBeamCursor;
    case TCursor::Cross:
        return Qt::CrossCursor;
    case TCursor::SizeAll:
        return Qt::SizeAllCursor;
    case TCursor::SizeNS:
        return Qt::SizeVerCursor;
    case TCursor::SizeWE:
        return Qt::SizeHorCursor;
    case TCursor::SizeNESW:
        return Qt::SizeBDiagCursor;
    case TCursor::SizeNWSE:
        return Qt::SizeFDiagCursor;
    case TCursor::HourGlass:
        return Qt::WaitCursor;
    case TCursor::No:
        return Qt::ForbiddenCursor;
    case TCursor::None:
        return Qt::BlankCursor;
    }
    return Qt::ArrowCursor;
}

QStringList localFiles(const QMimeData* mime)
{
    QStringList files;
    if (!mime)
        return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

std::vector<TControl*> tabOrdered(std::vector<TControl*> controls)
{
    std::stable_sort(controls.begin(), controls.end(), [](const TControl* a, const TControl* b) {
        // An explicit tab order takes its place before a control that is
        // there by its child order only.
        const int ka = a->TabOrder() >= 0 ? a->TabOrder() : a->ChildIndex();
        const int kb = b->TabOrder() >= 0 ? b->TabOrder() : b->ChildIndex();
        if (ka != kb)
            return ka < kb;
        return a->TabOrder() >= 0 && b->TabOrder() < 0;
    });
    return controls;
}

void collectTabList(const std::vector<TControl*>& controls, std::vector<TControl*>& out)
{
    for (TControl* c : tabOrdered(controls)) {
        if (!c->Visible() || !c->Enabled())
            continue;
        if (c->CanFocus() && c->TabStop())
            out.push_back(c);
        collectTabList(c->Controls(), out);
    }
}

// Offers a key to every shown control, depth first, until one takes it.
void dialogKeyPass(const std::vector<TControl*>& controls, quint16& key, TShiftState shift,
                   const std::function<void(TControl*, quint16&, TShiftState)>& offer)
{
    for (TControl* c : controls) {
        if (key == 0)
            return;
        if (!c->Visible() || !c->Enabled())
            continue;
        offer(c, key, shift);
        if (key == 0)
            return;
        dialogKeyPass(c->Controls(), key, shift, offer);
    }
}

}

// A control pointer that turns null when the control is freed or leaves the
// window while a handler runs.
class TControlWatch
{
public:
    TControlWatch(TForm& form, TControl* c) : fForm(form), fControl(c) { form.fWatches.push_back(&fControl); }
    ~TControlWatch()
    {
        auto& w = fForm.fWatches;
        w.erase(std::find(w.begin(), w.end(), &fControl));
    }
    TControl* get() const { return fControl; }

private:
    TForm& fForm;
    TControl* fControl;
};

// The window of a form: Qt's view of the form's scene. It turns Qt's input into
// the form's input calls and keeps no state of its own.
class TFormView : public QGraphicsView
{
public:
    TFormView(TForm* form, QGraphicsScene* scene) : QGraphicsView(scene), fForm(form)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setTransformationAnchor(QGraphicsView::NoAnchor);
        setResizeAnchor(QGraphicsView::NoAnchor);
        setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
        setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                       | QPainter::TextAntialiasing);
        setMouseTracking(true);
        viewport()->setMouseTracking(true);
        viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QGraphicsView::resizeEvent(e);
        guard([&] { fForm->windowResized(float(width()), float(height())); });
    }
    void closeEvent(QCloseEvent* e) override
    {
        bool accept = true;
        guard([&] { accept = fForm->windowCloseRequested(); });
        if (accept)
            e->accept();
        else
            e->ignore();
    }
    void mousePressEvent(QMouseEvent* e) override { press(e, TShiftState()); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { press(e, TShiftFlag::Double); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const TPointF p = mapToScene(e->position().toPoint());
        const TShiftState shift = ShiftStateFromQt(e->modifiers(), e->buttons());
        guard([&] { fForm->MouseMove(shift, float(p.x()), float(p.y())); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const auto button = MouseButtonFromQt(e->button());
        if (!button)
            return;
        const TPointF p = mapToScene(e->position().toPoint());
        const TShiftState shift = ShiftStateFromQt(e->modifiers(), e->buttons());
        guard([&] { fForm->MouseUp(*button, shift, float(p.x()), float(p.y())); });
    }
    void wheelEvent(QWheelEvent* e) override
    {
        const TPointF p = mapToScene(e->position().toPoint());
        const TShiftState shift = ShiftStateFromQt(e->modifiers(), e->buttons());
        guard([&] { fForm->MouseWheel(shift, e->angleDelta().y(), float(p.x()), float(p.y())); });
    }
    void leaveEvent(QEvent*) override
    {
        guard([&] { fForm->MouseLeave(); });
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        quint16 key = VirtualKeyFromQt(e->key());
        QChar ch = e->text().isEmpty() ? QChar() : e->text().at(0);
        const TShiftState shift = ShiftStateFromQt(e->modifiers(), Qt::NoButton);
        guard([&] { fForm->KeyDown(key, ch, shift); });
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        quint16 key = VirtualKeyFromQt(e->key());
        QChar ch = e->text().isEmpty() ? QChar() : e->text().at(0);
        const TShiftState shift = ShiftStateFromQt(e->modifiers(), Qt::NoButton);
        guard([&] { fForm->KeyUp(key, ch, shift); });
    }
    bool focusNextPrevChild(bool) override { return false; } // Tab is the form's
    bool viewportEvent(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            touch(static_cast<QTouchEvent*>(e));
            return true;
        default:
            return QGraphicsView::viewportEvent(e);
        }
    }
    void dragEnterEvent(QDragEnterEvent* e) override { dragMove(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { dragMove(e); }
    void dragLeaveEvent(QDragLeaveEvent*) override
    {
        guard([&] { fForm->ExternalDragLeave(); });
    }
    void dropEvent(QDropEvent* e) override
    {
        const TPointF p = mapToScene(e->position().toPoint());
        bool taken = false;
        guard([&] { taken = fForm->ExternalDrop(localFiles(e->mimeData()), p); });
        if (taken)
            e->acceptProposedAction();
        else
            e->ignore();
    }

public:
    TForm* Form() const { return fForm; }

private:
    template <class F>
    void guard(F&& fn)
    {
        try {
            fn();
        } catch (...) {
            Application().HandleException(fForm, std::current_exception());
        }
    }

    void press(QMouseEvent* e, TShiftState extra)
    {
        const auto button = MouseButtonFromQt(e->button());
        if (!button)
            return;
        const TPointF p = mapToScene(e->position().toPoint());
        const TShiftState shift = ShiftStateFromQt(e->modifiers(), e->buttons()) | extra;
        guard([&] { fForm->MouseDown(*button, shift, float(p.x()), float(p.y())); });
    }

    void dragMove(QDropEvent* e)
    {
        const QStringList files = localFiles(e->mimeData());
        if (files.isEmpty()) {
            e->ignore();
            return;
        }
        const TPointF p = mapToScene(e->position().toPoint());
        TDragOperation op = TDragOperation::None;
        guard([&] { op = fForm->ExternalDragMove(files, p); });
        // Entering is accepted even over a refusing control, so that moving on
        // to one that takes the files still works.
        if (e->type() == QEvent::DragEnter || op != TDragOperation::None)
            e->acceptProposedAction();
        else
            e->ignore();
    }

    void touch(QTouchEvent* e)
    {
        std::vector<TTouchPoint> points;
        for (const QEventPoint& qp : e->points()) {
            TTouchPoint tp;
            tp.Id = qp.id();
            tp.Pos = mapToScene(qp.position().toPoint());
            switch (qp.state()) {
            case QEventPoint::Pressed:
                tp.State = TTouchState::Pressed;
                break;
            case QEventPoint::Released:
                tp.State = TTouchState::Released;
                break;
            case QEventPoint::Stationary:
                tp.State = TTouchState::Stationary;
                break;
            default:
                tp.State = TTouchState::Moved;
                break;
            }
            if (e->type() == QEvent::TouchCancel)
                tp.State = TTouchState::Released;
            points.push_back(tp);
        }
        const quint64 ts = e->timestamp();
        guard([&] { fForm->Touch(points, ts); });
    }

    TForm* fForm;
};

// --- form

TForm* FormOf(const TComponent* c)
{
    for (const TComponent* p = c; p; p = p->Parent())
        if (auto* form = dynamic_cast<const TForm*>(p))
            return const_cast<TForm*>(form);
    return nullptr;
}

const TClassInfo& TForm::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TForm>("TForm", &TComponent::StaticClassInfo())
            .Creatable()
            .String("Caption", &TForm::Caption, &TForm::SetCaption)
            .Float("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth, 640)
            .Float("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight, 480)
            .Color("Fill.Color", &TForm::Fill, &TForm::SetFill, TAlphaColors::White)
            .Bounds("Padding", &TForm::Padding, &TForm::SetPadding)
            .Build();
    return info;
}

TForm::TForm(TComponent* owner) : TComponent(owner), fScene(new QGraphicsScene)
{
    fScene->setSceneRect(0, 0, fClientWidth, fClientHeight);
    fScene->setBackgroundBrush(ToQColor(fFill));
    fView = new TFormView(this, fScene);
    fView->resize(int(fClientWidth), int(fClientHeight));
}

TForm::~TForm()
{
    fFocused = fCaptured = fHovered = fMouseDownControl = fDragTarget = nullptr;
    DestroyChildrenAndComponents();
    if (fDragPicture) {
        fScene->removeItem(fDragPicture);
        delete fDragPicture;
    }
    delete fView;
    delete fScene;
}

QWidget* TForm::Widget() const
{
    return fView;
}

TForm* TForm::FromWidget(const QObject* widget)
{
    if (const auto* view = dynamic_cast<const TFormView*>(widget))
        return view->Form();
    if (widget && widget->parent())
        if (const auto* view = dynamic_cast<const TFormView*>(widget->parent()))
            return view->Form();
    return nullptr;
}

void TForm::SetCaption(const QString& caption)
{
    fCaption = caption;
    fView->setWindowTitle(caption);
}

void TForm::SetClientSize(float width, float height)
{
    width = std::max(0.0f, width);
    height = std::max(0.0f, height);
    if (width != fClientWidth || height != fClientHeight)
        fView->resize(int(std::lround(width)), int(std::lround(height)));
    // A hidden window gets its resize event only when shown: take the size now.
    windowResized(width, height);
}

void TForm::windowResized(float width, float height)
{
    if (width == fClientWidth && height == fClientHeight)
        return;
    fClientWidth = width;
    fClientHeight = height;
    fScene->setSceneRect(0, 0, width, height);
    Realign();
    if (OnResize)
        OnResize(this);
}

void TForm::SetFill(TAlphaColor color)
{
    fFill = color;
    fScene->setBackgroundBrush(ToQColor(color));
}

void TForm::SetPadding(const TBounds& p)
{
    if (p == fPadding)
        return;
    fPadding = p;
    Realign();
}

void TForm::Show()
{
    fView->show();
    if (OnShow)
        OnShow(this);
}

void TForm::Hide()
{
    fView->hide();
    if (OnHide)
        OnHide(this);
}

bool TForm::Visible() const
{
    return fView->isVisible();
}

void TForm::Close()
{
    fView->close();
}

bool TForm::windowCloseRequested()
{
    TCloseAction action = TCloseAction::Hide;
    if (OnClose)
        OnClose(this, action);
    switch (action) {
    case TCloseAction::None:
        return false;
    case TCloseAction::Hide:
        if (OnHide)
            OnHide(this);
        return true;
    case TCloseAction::Free:
        Release();
        return true;
    }
    return true;
}

void TForm::Release()
{
    QTimer::singleShot(0, fView, [this] { delete this; });
}

// --- content

std::vector<TControl*> TForm::Controls() const
{
    std::vector<TControl*> out;
    for (TComponent* c : Children())
        if (auto* ctl = dynamic_cast<TControl*>(c))
            out.push_back(ctl);
    return out;
}

void TForm::Realign()
{
    if (fUpdating > 0 || fInRealign || Destroying())
        return;
    fInRealign = true;
    try {
        TControl::AlignChildren(Controls(), fPadding.Deflate(TRectF(0, 0, fClientWidth, fClientHeight)));
    } catch (...) {
        fInRealign = false;
        throw;
    }
    fInRealign = false;
}

void TForm::BeginUpdate()
{
    ++fUpdating;
    for (TControl* c : Controls())
        c->BeginUpdate();
}

void TForm::EndUpdate()
{
    if (fUpdating == 0)
        return;
    --fUpdating;
    if (fUpdating == 0)
        Realign();
    for (TControl* c : Controls())
        c->EndUpdate();
}

void TForm::ChildAdding(TComponent*) {}

void TForm::ChildAdded(TComponent* child)
{
    if (auto* c = dynamic_cast<TControl*>(child); c && c->Align() != TAlignLayout::None)
        Realign();
}

void TForm::ChildRemoved(TComponent*)
{
    Realign();
}

void TForm::ChildOrderChanged()
{
    int z = 0;
    for (TComponent* c : Children()) {
        if (auto* ctl = dynamic_cast<TControl*>(c))
            ctl->GraphicsItem()->setZValue(z);
        ++z;
    }
    Realign();
}

TControl* TForm::ObjectAtPoint(const TPointF& p) const
{
    const std::vector<TControl*> controls = Controls();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        if (TControl* hit = (*it)->ObjectAtPoint(p))
            return hit;
    return nullptr;
}

TBitmap TForm::MakeScreenshot()
{
    const int w = std::max(1, int(std::ceil(fClientWidth)));
    const int h = std::max(1, int(std::ceil(fClientHeight)));
    TBitmap bmp(w, h);
    bmp.Clear(fFill);
    TCanvas& canvas = bmp.Canvas();
    TCanvasScene scene(canvas);
    if (scene.IsOpen()) {
        const bool pictureShown = fDragPicture && fDragPicture->isVisible();
        if (pictureShown)
            fDragPicture->hide();
        for (TControl* c : Controls()) {
            QPainter* p = canvas.Painter();
            p->save();
            p->setWorldTransform(c->LocalMatrix().ToQTransform());
            p->setOpacity(c->Opacity());
            c->PaintTo(canvas);
            p->restore();
        }
        if (pictureShown)
            fDragPicture->show();
    }
    return bmp;
}

// --- styles

void TForm::scheduleStyleLookups()
{
    if (fStyleLookupsScheduled)
        return;
    fStyleLookupsScheduled = true;
    // Queued: style objects are made between paints, never inside one.
    QMetaObject::invokeMethod(fView, [this] { applyStyleLookups(); }, Qt::QueuedConnection);
}

void TForm::applyStyleLookups()
{
    fStyleLookupsScheduled = false;
    std::vector<TControl*> pending;
    ForEachInTree([&](TComponent* c) {
        if (auto* ctl = dynamic_cast<TControl*>(c); ctl && ctl->StyleLookupNeeded())
            pending.push_back(ctl);
    });
    for (TControl* c : pending) {
        TControlWatch watch(*this, c);
        if (watch.get())
            GuiGuard(c, [&] { c->ApplyStyleLookup(); });
    }
}

// --- focus

void TForm::SetFocused(TControl* control)
{
    if (control == fFocused)
        return;
    if (control && (FormOf(control) != this || !control->CanTakeFocus()))
        return;
    TControl* old = fFocused;
    fFocused = control;
    if (old)
        old->dispatchExit();
    if (fFocused == control && control)
        control->dispatchEnter();
    if (!fView->hasFocus() && fView->isVisible())
        fView->setFocus();
}

std::vector<TControl*> TForm::TabList() const
{
    std::vector<TControl*> out;
    collectTabList(Controls(), out);
    return out;
}

void TForm::FocusNext(bool forward)
{
    const std::vector<TControl*> list = TabList();
    if (list.empty())
        return;
    const auto it = std::find(list.begin(), list.end(), fFocused);
    if (it == list.end()) {
        SetFocused(forward ? list.front() : list.back());
        return;
    }
    const auto n = std::ptrdiff_t(list.size());
    const std::ptrdiff_t i = it - list.begin();
    SetFocused(list[size_t(((forward ? i + 1 : i - 1) % n + n) % n)]);
}

void TForm::controlLeaving(TControl* subtree, bool gone)
{
    if (gone) {
        ++fGoneCount;
        for (TControl** w : fWatches)
            if (within(*w, subtree))
                *w = nullptr;
    }
    if (within(fFocused, subtree)) {
        TControl* old = fFocused;
        fFocused = nullptr;
        if (!old->Destroying())
            old->dispatchExit();
    }
    if (within(fCaptured, subtree))
        fCaptured = nullptr;
    if (within(fHovered, subtree))
        fHovered = nullptr;
    if (within(fMouseDownControl, subtree)) {
        if (!fMouseDownControl->Destroying())
            fMouseDownControl->fPressed = false;
        fMouseDownControl = nullptr;
    }
    if (within(fDragTarget, subtree))
        fDragTarget = nullptr;
    for (auto& target : fGestureTargets)
        if (within(target.second, subtree))
            target.second = nullptr;
    if (fDrag.Source && (fDrag.Source == subtree || fDrag.Source->IsChildOf(subtree)))
        fDrag.Source = nullptr;
}

// --- mouse

void TForm::updateHover(const TPointF& p)
{
    TControl* hit = ObjectAtPoint(p);
    if (hit == fHovered)
        return;
    TControl* old = fHovered;
    fHovered = hit;
    if (old)
        old->dispatchMouseLeave();
    if (hit && fHovered == hit)
        hit->dispatchMouseEnter();
    updateCursor();
}

void TForm::updateCursor()
{
    fView->viewport()->setCursor(qtCursor(fHovered ? fHovered->EffectiveCursor() : TCursor::Default));
}

void TForm::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    const TPointF p(x, y);
    fMousePos = p;
    fMouseButtonDown = true;
    if (fDragging) {
        DragQueryContinue(false, true);
        return;
    }
    updateHover(p);
    TControlWatch target(*this, ObjectAtPoint(p));
    if (!target.get() || !target.get()->AbsoluteEnabled())
        return;
    if (target.get()->CanTakeFocus())
        SetFocused(target.get());
    TControl* c = target.get();
    if (!c)
        return;
    fMouseDownControl = c;
    if (c->AutoCapture())
        fCaptured = c;
    for (TControl* a = c->ParentControl(); a; a = a->ParentControl())
        a->ChildPressed(p);
    if (!target.get())
        return;
    c->dispatchMouseDown(button, shift | buttonFlag(button), c->AbsoluteToLocal(p));
}

void TForm::MouseMove(TShiftState shift, float x, float y)
{
    const TPointF p(x, y);
    fMousePos = p;
    if (fDragging) {
        dragMoveTo(p);
        DragQueryContinue(false, fMouseButtonDown);
        return;
    }
    updateHover(p);
    if (fMouseButtonDown && fMouseDownControl && fCaptured != fMouseDownControl) {
        // an enclosing scroller may take the gesture over
        for (TControl* a = fMouseDownControl->ParentControl(); a; a = a->ParentControl()) {
            if (fCaptured == a)
                break;
            if (a->ChildMoved(p)) {
                TControl* first = fMouseDownControl;
                if (first->fPressed) {
                    first->fPressed = false;
                    first->StartTriggerAnimation(QStringLiteral("IsPressed"));
                }
                fCaptured = a;
                fMouseDownControl = a;
                return;
            }
        }
    }
    TControl* target = fCaptured ? fCaptured : fHovered;
    if (target && target->AbsoluteEnabled())
        target->dispatchMouseMove(shift, target->AbsoluteToLocal(p));
}

void TForm::MouseUp(TMouseButton button, TShiftState shift, float x, float y)
{
    const TPointF p(x, y);
    fMousePos = p;
    fMouseButtonDown = false;
    if (fDragging) {
        DragQueryContinue(false, false);
        return;
    }
    TControlWatch target(*this, fCaptured ? fCaptured : ObjectAtPoint(p));
    TControlWatch pressed(*this, fMouseDownControl);
    if (TControl* first = fMouseDownControl) {
        std::vector<TControl*> chain;
        for (TControl* a = first->ParentControl(); a; a = a->ParentControl())
            chain.push_back(a);
        for (TControl* a : chain) {
            TControlWatch w(*this, a);
            if (w.get())
                a->ChildReleased(p);
        }
    }
    fCaptured = nullptr;
    fMouseDownControl = nullptr;
    if (target.get() && target.get()->AbsoluteEnabled()) {
        const TPointF local = target.get()->AbsoluteToLocal(p);
        // The click is reported before the release of the same press.
        target.get()->dispatchMouseClick(button, shift, local);
        if (TControl* c = target.get())
            c->dispatchMouseUp(button, shift, local);
    }
    // A press released over another control must not leave the first one
    // pressed: its next release would click without a press.
    TControl* first = pressed.get();
    if (first && first != target.get() && first->fPressed) {
        first->fPressed = false;
        first->StartTriggerAnimation(QStringLiteral("IsPressed"));
    }
    updateHover(p);
}

void TForm::MouseWheel(TShiftState shift, int wheelDelta, float x, float y)
{
    bool handled = false;
    for (TControl* c = ObjectAtPoint(TPointF(x, y)); c && !handled;) {
        TControlWatch watch(*this, c);
        if (c->AbsoluteEnabled())
            c->dispatchMouseWheel(shift, wheelDelta, handled);
        c = watch.get() ? watch.get()->ParentControl() : nullptr;
    }
}

void TForm::MouseLeave()
{
    if (fDragging || !fHovered)
        return;
    TControl* old = fHovered;
    fHovered = nullptr;
    old->dispatchMouseLeave();
    updateCursor();
}

// --- keys

void TForm::KeyDown(quint16& key, QChar& keyChar, TShiftState shift)
{
    if (fDragging && key == vk::Escape) {
        DragQueryContinue(true, fMouseButtonDown);
        key = 0;
        return;
    }
    // The form's own handler sees the key first, so it can swallow or change it
    // (the station turns Enter into Tab there).
    if (OnKeyDown)
        OnKeyDown(this, key, keyChar, shift);
    if (key == 0 && keyChar.isNull())
        return;
    if (fFocused && fFocused->AbsoluteEnabled()) {
        fFocused->dispatchKeyDown(key, keyChar, shift);
        if (key == 0 && keyChar.isNull())
            return;
    }
    if (key != 0) {
        // A handler may free controls (Escape closes a popup): the pass stops
        // when the tree lost controls.
        const quint64 gone = fGoneCount;
        dialogKeyPass(Controls(), key, shift, [&](TControl* c, quint16& k, TShiftState s) {
            if (fGoneCount == gone)
                c->dispatchDialogKey(k, s);
        });
        if (fGoneCount != gone)
            return;
    }
    if (key == vk::Tab) {
        FocusNext(!shift.testFlag(TShiftFlag::Shift));
        key = 0;
    }
}

void TForm::KeyUp(quint16& key, QChar& keyChar, TShiftState shift)
{
    if (OnKeyUp)
        OnKeyUp(this, key, keyChar, shift);
    if (key == 0 && keyChar.isNull())
        return;
    if (fFocused && fFocused->AbsoluteEnabled())
        fFocused->dispatchKeyUp(key, keyChar, shift);
}

// --- touch

void TForm::Touch(const std::vector<TTouchPoint>& points, quint64 timestampMs)
{
    // The first finger of a sequence is also the mouse.
    for (const TTouchPoint& tp : points) {
        const TShiftState shift = TShiftFlag::Touch | TShiftFlag::Left;
        if (tp.State == TTouchState::Pressed && fTouchMouseId < 0) {
            fTouchMouseId = tp.Id;
            MouseDown(TMouseButton::Left, shift, float(tp.Pos.x()), float(tp.Pos.y()));
        } else if (tp.Id == fTouchMouseId && tp.State == TTouchState::Moved) {
            MouseMove(shift, float(tp.Pos.x()), float(tp.Pos.y()));
        } else if (tp.Id == fTouchMouseId && tp.State == TTouchState::Released) {
            fTouchMouseId = -1;
            MouseUp(TMouseButton::Left, TShiftFlag::Touch, float(tp.Pos.x()), float(tp.Pos.y()));
        }
    }
    for (const TGestureEventInfo& info : fGestureRecognizer.Feed(points, timestampMs))
        routeGesture(info);
}

namespace {

TInteractiveGesture interactiveFlag(TGestureID id)
{
    switch (id) {
    case TGestureID::Zoom:
        return TInteractiveGesture::Zoom;
    case TGestureID::Pan:
        return TInteractiveGesture::Pan;
    case TGestureID::Rotate:
        return TInteractiveGesture::Rotate;
    case TGestureID::TwoFingerTap:
        return TInteractiveGesture::TwoFingerTap;
    case TGestureID::PressAndTap:
        return TInteractiveGesture::PressAndTap;
    case TGestureID::LongTap:
        return TInteractiveGesture::LongTap;
    default:
        return TInteractiveGesture::DoubleTap;
    }
}

TControl* gestureTaker(TControl* from, TGestureID id)
{
    const TInteractiveGesture flag = interactiveFlag(id);
    for (TControl* c = from; c; c = c->ParentControl())
        if (c->InteractiveGestures().testFlag(flag) && c->AbsoluteEnabled())
            return c;
    return nullptr;
}

}

void TForm::routeGesture(const TGestureEventInfo& info)
{
    auto slot = std::find_if(fGestureTargets.begin(), fGestureTargets.end(),
                             [&](const auto& t) { return t.first == info.GestureID; });
    TControl* target = nullptr;
    if (info.Flags.testFlag(TGestureFlag::Begin) || slot == fGestureTargets.end()) {
        target = gestureTaker(ObjectAtPoint(info.Location), info.GestureID);
        if (slot == fGestureTargets.end())
            fGestureTargets.emplace_back(info.GestureID, target);
        else
            slot->second = target;
    } else {
        target = slot->second;
    }
    // An unhandled step goes on to the next ancestor that takes the gesture.
    bool handled = false;
    for (TControl* c = target; c && !handled;) {
        TControlWatch watch(*this, c);
        c->dispatchGesture(info, handled);
        c = watch.get() ? gestureTaker(watch.get()->ParentControl(), info.GestureID) : nullptr;
    }
    if (info.Flags.testFlag(TGestureFlag::End)) {
        fGestureTargets.erase(std::remove_if(fGestureTargets.begin(), fGestureTargets.end(),
                                             [&](const auto& t) { return t.first == info.GestureID; }),
                              fGestureTargets.end());
    }
}

// --- drag and drop

void TForm::BeginInternalDrag(TComponent* source, const TBitmap& picture, std::any data)
{
    if (fDragging)
        finishDrag(false);
    fDrag = TDragObject{source, std::move(data), {}};
    fDragging = true;
    fDragTarget = nullptr;
    fDragOperation = TDragOperation::None;
    // The drag takes the mouse: the pressed control gets neither release nor click.
    if (fMouseDownControl && fMouseDownControl->fPressed) {
        fMouseDownControl->fPressed = false;
        fMouseDownControl->StartTriggerAnimation(QStringLiteral("IsPressed"));
    }
    fMouseDownControl = nullptr;
    fCaptured = nullptr;
    if (!picture.IsEmpty()) {
        fDragPicture = new QGraphicsPixmapItem(QPixmap::fromImage(picture.Image()));
        fDragPicture->setOpacity(0.7);
        fDragPicture->setZValue(1e9);
        fDragPicture->setOffset(-picture.Width() / 2.0, -picture.Height() / 2.0);
        fScene->addItem(fDragPicture);
    }
    if (const auto player = GetMacroPlay()) {
        player->playDragStart(this);
        // The player answers the drag's questions; ask on a short tick so that a
        // replayed drop happens without real input.
        fDragPlayerTimer = new QTimer(fView);
        QObject::connect(fDragPlayerTimer, &QTimer::timeout, fView, [this] {
            try {
                DragQueryContinue(false, fMouseButtonDown);
            } catch (...) {
                Application().HandleException(this, std::current_exception());
            }
        });
        fDragPlayerTimer->start(50);
    }
    if (const auto rec = GetMacroRecord())
        rec->recordDragQueryContinue(this, dragresult::Continue);
    dragMoveTo(fMousePos);
}

void TForm::dragMoveTo(const TPointF& p)
{
    if (fDragPicture)
        fDragPicture->setPos(p);
    fDragOperation = dragOverAt(fDrag, p);
}

TDragOperation TForm::dragOverAt(const TDragObject& data, const TPointF& p)
{
    TControl* target = ObjectAtPoint(p);
    if (target && !target->AbsoluteEnabled())
        target = nullptr;
    if (target != fDragTarget) {
        TControl* old = fDragTarget;
        fDragTarget = target;
        if (old)
            old->dispatchDragLeave();
        if (target && fDragTarget == target)
            target->dispatchDragEnter(data, target->AbsoluteToLocal(p));
    }
    TDragOperation op = TDragOperation::None;
    if (fDragTarget)
        fDragTarget->dispatchDragOver(data, fDragTarget->AbsoluteToLocal(p), op);
    return op;
}

void TForm::DragQueryContinue(bool escapePressed, bool buttonDown)
{
    if (!fDragging)
        return;
    qint32 answer = dragresult::Continue;
    if (const auto player = GetMacroPlay())
        answer = player->playDragQueryContinue(this);
    else if (escapePressed)
        answer = dragresult::Cancel;
    else if (!buttonDown)
        answer = dragresult::Drop;
    if (const auto rec = GetMacroRecord())
        rec->recordDragQueryContinue(this, answer);
    if (answer == dragresult::Drop)
        finishDrag(true);
    else if (answer == dragresult::Cancel)
        finishDrag(false);
}

void TForm::finishDrag(bool drop)
{
    TControl* target = fDragTarget;
    const TDragObject data = fDrag;
    const TDragOperation op = fDragOperation;
    fDragging = false;
    fDragTarget = nullptr;
    if (fDragPlayerTimer) {
        fDragPlayerTimer->stop();
        fDragPlayerTimer->deleteLater();
        fDragPlayerTimer = nullptr;
    }
    if (fDragPicture) {
        fScene->removeItem(fDragPicture);
        delete fDragPicture;
        fDragPicture = nullptr;
    }
    TControlWatch source(*this, dynamic_cast<TControl*>(data.Source));
    if (target) {
        if (drop && op != TDragOperation::None)
            target->dispatchDragDrop(data, target->AbsoluteToLocal(fMousePos));
        else
            target->dispatchDragLeave();
    }
    if (source.get() && FormOf(source.get()) == this)
        source.get()->dispatchDragEnd();
    fDrag = TDragObject();
    if (const auto rec = GetMacroRecord())
        rec->recordDragQueryContinue(this, dragresult::Ended);
    if (const auto player = GetMacroPlay())
        player->playDragStop(this);
    updateHover(fMousePos);
}

TDragOperation TForm::ExternalDragMove(const QStringList& files, const TPointF& p)
{
    if (!fExternalDrag) {
        fExternalDrag = true;
        fDragTarget = nullptr;
    }
    TDragObject data;
    data.Files = files;
    return dragOverAt(data, p);
}

bool TForm::ExternalDrop(const QStringList& files, const TPointF& p)
{
    TDragObject data;
    data.Files = files;
    const TDragOperation op = dragOverAt(data, p);
    TControl* target = fDragTarget;
    fDragTarget = nullptr;
    fExternalDrag = false;
    if (!target)
        return false;
    if (op == TDragOperation::None) {
        target->dispatchDragLeave();
        return false;
    }
    target->dispatchDragDrop(data, target->AbsoluteToLocal(p));
    return true;
}

void TForm::ExternalDragLeave()
{
    fExternalDrag = false;
    if (TControl* old = fDragTarget) {
        fDragTarget = nullptr;
        old->dispatchDragLeave();
    }
}

// --- names

TFieldLookup TForm::FieldByName(const QString& name) const
{
    const auto it = fFields.constFind(name.toLower());
    if (it == fFields.constEnd())
        return {};
    return {true, *it};
}

void TForm::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation != TOperation::Remove || component->Name().isEmpty())
        return;
    const auto it = fFields.find(component->Name().toLower());
    if (it != fFields.end() && *it == component)
        *it = nullptr;
}

void TForm::OwnedNameChanged(TComponent* component, const QString& oldName)
{
    if (!oldName.isEmpty()) {
        const auto it = fFields.find(oldName.toLower());
        if (it != fFields.end() && *it == component)
            *it = nullptr;
    }
    if (!component->Name().isEmpty())
        fFields.insert(component->Name().toLower(), component);
}
