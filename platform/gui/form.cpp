#include "platform/gui/form.h"

#include "platform/graphics/canvas.h"
#include "platform/gui/application.h"
#include "platform/gui/control.h"
#include "platform/gui/control_watch.h"
#include "platform/gui/form_view.h"
#include "platform/gui/style_lookups_pending.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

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
    // No lookup tree: the pages' controls grow, move and go all the time,
    // and a shown window painted through a stale tree met controls gone.
    fScene->setItemIndexMethod(QGraphicsScene::NoIndex);
    fScene->setBackgroundBrush(ToQColor(fFill));
    fView = new TFormView(this, fScene);
    fView->resize(int(fClientWidth), int(fClientHeight));
}

TForm::~TForm()
{
    fFocused = fCaptured = fHovered = fMouseDownControl = fDragTarget = nullptr;
    DestroyChildrenAndComponents();
    StyleLookupsPendingDrop(*this);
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

void TForm::SetMinClientSize(float width, float height)
{
    fMinClientSize = TSizeF(std::max(0.0f, width), std::max(0.0f, height));
    fView->setMinimumSize(int(std::lround(fMinClientSize.width())), int(std::lround(fMinClientSize.height())));
    if (fClientWidth < fMinClientSize.width() || fClientHeight < fMinClientSize.height())
        SetClientSize(fClientWidth, fClientHeight);
}

void TForm::SetClientSize(float width, float height)
{
    width = std::max({0.0f, float(fMinClientSize.width()), width});
    height = std::max({0.0f, float(fMinClientSize.height()), height});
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

void TForm::SetFullScreen(bool fullScreen)
{
    if (fullScreen == fFullScreen)
        return;
    fFullScreen = fullScreen;
    if (fullScreen) {
        fNormalGeometry = fView->geometry();
        // Without a window manager (a kiosk's bare X session) the state alone
        // moves nothing: the window takes the screen's whole area first.
        if (const QScreen* screen = fView->screen())
            fView->setGeometry(screen->geometry());
        fView->setWindowState(fView->windowState() | Qt::WindowFullScreen);
    } else {
        fView->setWindowState(fView->windowState() & ~Qt::WindowFullScreen);
        if (!fNormalGeometry.isEmpty())
            fView->setGeometry(fNormalGeometry);
    }
}

void TForm::SetBorderStyle(TFmxFormBorderStyle style)
{
    if (style == fBorderStyle)
        return;
    fBorderStyle = style;
    const bool shown = fView->isVisible();
    Qt::WindowFlags flags = fView->windowFlags();
    flags.setFlag(Qt::FramelessWindowHint, style == TFmxFormBorderStyle::None);
    fView->setWindowFlags(flags);
    // Qt hides a window whose flags change.
    if (shown)
        fView->show();
}

void TForm::BringToFront()
{
    if (!fView->isVisible())
        Show();
    if (fView->isMinimized())
        fView->showNormal();
    fView->raise();
    fView->activateWindow();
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

// --- painting

void TForm::addUpdateRect(const TRectF& absolute)
{
    // A hidden window paints nothing, so nothing waits for it.
    if (absolute.isEmpty() || !fView->isVisible())
        return;
    for (const TRectF& r : fPendingUpdateRects)
        if (r.contains(absolute))
            return;
    // Many small repaints between two paints (a list scrolled by a finger)
    // become one rectangle around them all.
    if (fPendingUpdateRects.size() >= 32) {
        TRectF all = absolute;
        for (const TRectF& r : fPendingUpdateRects)
            all = all.united(r);
        fPendingUpdateRects.assign(1, all);
        return;
    }
    fPendingUpdateRects.push_back(absolute);
}

void TForm::windowPaintStarting(std::vector<TRectF> rects)
{
    fPaintRects = std::move(rects);
    fPendingUpdateRects.clear();
    fPaintingWindow = true;
}

void TForm::windowPaintEnded()
{
    fPaintingWindow = false;
    fPaintRects.clear();
}

// --- styles

namespace {

std::unordered_map<const TForm*, std::vector<TControl*>>& stylePending()
{
    static auto* pending = new std::unordered_map<const TForm*, std::vector<TControl*>>;
    return *pending;
}

bool withinSubtree(const TControl* c, const TControl* subtree)
{
    return c == subtree || c->IsChildOf(subtree);
}

} // namespace

void StyleLookupsPendingAdd(const TForm& form, TControl* subtree)
{
    stylePending()[&form].push_back(subtree);
}

void StyleLookupsPendingForget(const TForm& form, const TControl* subtree)
{
    const auto it = stylePending().find(&form);
    if (it != stylePending().end())
        std::erase_if(it->second, [&](TControl* c) { return withinSubtree(c, subtree); });
}

std::vector<TControl*> StyleLookupsPendingTake(const TForm& form)
{
    const auto it = stylePending().find(&form);
    if (it == stylePending().end())
        return {};
    std::vector<TControl*> taken = std::move(it->second);
    stylePending().erase(it);
    return taken;
}

void StyleLookupsPendingDrop(const TForm& form)
{
    stylePending().erase(&form);
}

void TForm::scheduleStyleLookups()
{
    if (fStyleLookupsScheduled)
        return;
    fStyleLookupsScheduled = true;
    // Queued: style objects are made between paints, never inside one.
    QMetaObject::invokeMethod(fView, [this] { applyStyleLookups(); }, Qt::QueuedConnection);
}

void TForm::ScheduleRealign(TControl* control)
{
    if (std::find(fRealignScheduled.begin(), fRealignScheduled.end(), control) != fRealignScheduled.end())
        return;
    const bool first = fRealignScheduled.empty();
    fRealignScheduled.push_back(control);
    if (!first)
        return;
    QMetaObject::invokeMethod(
        fView,
        [this] {
            // A control that left this form meanwhile was taken out of the
            // list by controlLeaving.
            const std::vector<TControl*> wanted = std::exchange(fRealignScheduled, {});
            for (TControl* c : wanted) {
                if (!c)
                    Realign();
                else
                    c->Realign();
            }
        },
        Qt::QueuedConnection);
}

void TForm::applyStyleLookups()
{
    fStyleLookupsScheduled = false;
    const std::vector<TControl*> subtrees = StyleLookupsPendingTake(*this);
    std::vector<TControl*> pending;
    for (TControl* root : subtrees) {
        root->ForEachInTree([&](TComponent* c) {
            if (auto* ctl = dynamic_cast<TControl*>(c); ctl && ctl->StyleLookupNeeded())
                pending.push_back(ctl);
        });
    }
    for (TControl* c : pending) {
        TControlWatch watch(*this, c);
        if (watch.get())
            GuiGuard(c, [&] { c->ApplyStyleLookup(); });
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
