/*
 * Shows the elements of a list through styled controls, which are lent to elements while these are
 * painted. The list's paint hooks call the element, which fetches a control with itemControlGet or
 * folderControlGet, places it on its view rect and returns it when it is hidden, no longer painted
 * or destroyed. Returned controls wait in a reserve for the next element until the list closes. A
 * control reaches its element again for texts, state and clicks, and a folder's control is the
 * parent of the controls inside it. So a folder has to be painted before its children ask for
 * their parent control.
 */
#include "listviews/styled/var_list_ext.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "order/main_frame.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/text.h"

#include <algorithm>
#include <cmath>

namespace {

// Null when the element's list is of another class.
TKVguiVarSizeListViewExtBase* extListOf(const TKVguiVarSizeItemBase& element)
{
    return dynamic_cast<TKVguiVarSizeListViewExtBase*>(element.ListView());
}

// The control children of an element lie in: the list under the root, else
// the parent folder's control.
TControl* parentControlOf(const TKVguiVarSizeItemBase& element)
{
    const TVarFolderRef parent = element.Parent();
    if (!parent)
        throw ECancel(QStringLiteral("TKVguiVarSizeExtItem.ParentControl: element detached"));
    if (dynamic_cast<TKVguiVarSizeRoot*>(parent.get()))
        return element.ListView();
    // Control() may pass the question further up when the folder has no control of its own, so the
    // result can be the control of a folder higher up or the list.
    auto* folder = dynamic_cast<TKVguiVarSizeExtFolder*>(parent.get());
    if (!folder)
        throw Exception(QStringLiteral("TKVguiVarSizeExtFolder.Control: no control"));
    return folder->Control();
}

} // namespace

// ---------------------------------------------------------------- leaf

TKVguiVarSizeExtItem::~TKVguiVarSizeExtItem()
{
    // The control outlives its element and goes back to the list. The pointer is cleared before
    // the release, so nothing can reach the control through this element any more.
    if (fCtrl)
        if (TKVguiVarSizeListViewExtBase* list = fCtrl->listViewExt())
            list->itemControlRelease(std::exchange(fCtrl, nullptr));
}

TControl* TKVguiVarSizeExtItem::ParentControl() const
{
    return parentControlOf(*this);
}

// Raises instead of returning null; code that can run while the element is not shown tests fCtrl
// itself.
TKVguiVarSizeListViewExtCtrlItem* TKVguiVarSizeExtItem::Control() const
{
    if (!fCtrl)
        throw Exception(QStringLiteral("TKVguiVarSizeExtItem.Control: no control"));
    return fCtrl;
}

TKVguiVarSizeListViewExtBase* TKVguiVarSizeExtItem::listViewExt() const
{
    return extListOf(*this);
}

void TKVguiVarSizeExtItem::controlRepaint()
{
    if (fCtrl)
        fCtrl->Repaint();
}

// An empty rect means there is nothing to show, so the control is given back. Otherwise it is
// fetched on the first paint, kept for later ones and placed anew each time.
void TKVguiVarSizeExtItem::onItemPaint(TKVguiVarSizeListViewExtBase* listView)
{
    const TRectF rect = FinalViewRect(vrt_Item);
    if (rect.isEmpty()) {
        onItemPaintHidden(listView);
        return;
    }
    // shared_from_this needs an element owned by a shared_ptr, which createItemElement provides.
    if (!fCtrl)
        fCtrl = listView->itemControlGet(std::static_pointer_cast<TKVguiVarSizeExtItem>(shared_from_this()));
    fCtrl->controlPlace(listView, rect);
}

// Does nothing without a control, so repeated calls are harmless. A null listView falls back on
// the list the control belongs to.
void TKVguiVarSizeExtItem::onItemPaintHidden(TKVguiVarSizeListViewExtBase* listView)
{
    if (!fCtrl)
        return;
    TKVguiVarSizeListViewExtCtrlItem* c = std::exchange(fCtrl, nullptr);
    (listView ? listView : c->listViewExt())->itemControlRelease(c);
}

void TKVguiVarSizeExtItem::doGuiOp()
{
    TKVguiVarSizeItem::doGuiOp();
    controlRepaint();
}

void TKVguiVarSizeExtItem::onPaintedChanged(bool painted)
{
    // Only the loss of the painted state needs work here; an element that becomes painted gets its
    // control from onItemPaint.
    if (!painted && fCtrl)
        onItemPaintHidden(fCtrl->listViewExt());
}

void TKVguiVarSizeExtItem::onCurrentChanged()
{
    // Without a control nothing is lost: ApplyStyle reads the state afresh when a control is
    // styled.
    if (fCtrl)
        fCtrl->currentTriggerStart();
}

void TKVguiVarSizeExtItem::onContentUpdate()
{
    if (fCtrl)
        fCtrl->textsUpdate();
}

void TKVguiVarSizeExtItem::onSelectedChanged()
{
    if (fCtrl)
        fCtrl->selectedTriggerStart();
}

// ---------------------------------------------------------------- folder

TKVguiVarSizeExtFolder::~TKVguiVarSizeExtFolder()
{
    if (fCtrl)
        if (TKVguiVarSizeListViewExtBase* list = fCtrl->listViewExt())
            list->folderControlRelease(std::exchange(fCtrl, nullptr));
}

TControl* TKVguiVarSizeExtFolder::ParentControl() const
{
    return parentControlOf(*this);
}

// Gives the control that children are placed in. A folder without its own control passes them on
// to its parent's, as far up as needed. When neither holds, the folder has not been painted and
// this raises.
TControl* TKVguiVarSizeExtFolder::Control() const
{
    if (fCtrl)
        return fCtrl;
    if (fCtrlIsParent)
        return ParentControl();
    throw Exception(QStringLiteral("TKVguiVarSizeExtFolder.Control: no control"));
}

TKVguiVarSizeListViewExtBase* TKVguiVarSizeExtFolder::listViewExt() const
{
    return extListOf(*this);
}

void TKVguiVarSizeExtFolder::onFolderPaintCollapsed(TKVguiVarSizeListViewExtBase* listView)
{
    const TRectF rect = FinalViewRect(vrt_Item);
    // Set before the control is given back, because Control() relies on it as soon as fCtrl is
    // null.
    fCtrlIsParent = rect.isEmpty();
    if (fCtrlIsParent) {
        onFolderPaintHidden(listView);
        return;
    }
    if (!fCtrl)
        fCtrl = listView->folderControlGet(std::static_pointer_cast<TKVguiVarSizeExtFolder>(shared_from_this()));
    fCtrl->expandedSet(false);
    fCtrl->controlPlace(listView, rect);
}

void TKVguiVarSizeExtFolder::onFolderPaintExpandedStart(TKVguiVarSizeListViewExtBase* listView)
{
    const TRectF rect = FinalViewRect(vrt_Item);
    // An expanded folder also needs a start part. Without one it has no control even though its
    // whole rect is not empty, and its children lie directly in the parent's control.
    fCtrlIsParent = rect.isEmpty() || FinalViewRect(vrt_FolderStart).isEmpty();
    if (fCtrlIsParent) {
        onFolderPaintHidden(listView);
        return;
    }
    if (!fCtrl)
        fCtrl = listView->folderControlGet(std::static_pointer_cast<TKVguiVarSizeExtFolder>(shared_from_this()));
    // A control from the reserve may still show the state of its last folder; this brings it in
    // line and animates only on a difference.
    fCtrl->expandedSet(true);
    fCtrl->controlPlace(listView, rect);
}

// Nothing is left to do at the end, as the start has already placed the control on the folder's
// whole rect.
void TKVguiVarSizeExtFolder::onFolderPaintExpandedEnd(TKVguiVarSizeListViewExtBase*) {}

// Counterpart of the leaf's onItemPaintHidden: the pointer is cleared first, and a null listView
// means the control's own list.
void TKVguiVarSizeExtFolder::onFolderPaintHidden(TKVguiVarSizeListViewExtBase* listView)
{
    if (!fCtrl)
        return;
    TKVguiVarSizeListViewExtCtrlFolder* c = std::exchange(fCtrl, nullptr);
    (listView ? listView : c->listViewExt())->folderControlRelease(c);
}

void TKVguiVarSizeExtFolder::onPaintedChanged(bool painted)
{
    if (!painted && fCtrl)
        onFolderPaintHidden(fCtrl->listViewExt());
}

void TKVguiVarSizeExtFolder::onCurrentChanged()
{
    if (fCtrl)
        fCtrl->currentTriggerStart();
}

void TKVguiVarSizeExtFolder::onContentUpdate()
{
    if (fCtrl)
        fCtrl->textsUpdate();
}

// ---------------------------------------------------------------- controls

const TClassInfo& TKVguiVarSizeExtCtrlItemBase::StaticClassInfo()
{
    // Built on the first call and then shared. The property has the same name as the trigger that
    // currentTriggerStart starts, so the two have to be renamed together.
    static const TClassInfo info =
        TClassInfoBuilder<TKVguiVarSizeExtCtrlItemBase>("TKVguiVarSizeExtCtrlItemBase",
                                                        &TStyledControl::StaticClassInfo())
            .ReadOnly<bool>("IsCurrent", TPropKind::Bool, &TKVguiVarSizeExtCtrlItemBase::IsCurrent)
            .Build();
    return info;
}

TKVguiVarSizeExtCtrlItemBase::TKVguiVarSizeExtCtrlItemBase(TComponent* owner) : TStyledControl(owner)
{
    SetCanFocus(true);
    SetAutoTranslate(false);
}

// False while the control has no element, as when it waits in the reserve.
bool TKVguiVarSizeExtCtrlItemBase::IsCurrent() const
{
    const TVarItemRef e = Element();
    return e && e->Current();
}

IMainFrame* TKVguiVarSizeExtCtrlItemBase::mainFrame() const
{
    return fList ? fList->mainFrame() : nullptr;
}

QString TKVguiVarSizeExtCtrlItemBase::titleText()
{
    const TVarItemRef e = Element();
    return e ? e->GetTitle() : QString();
}

QString TKVguiVarSizeExtCtrlItemBase::qtyText()
{
    const TVarItemRef e = Element();
    return e ? e->Qty() : QString();
}

void TKVguiVarSizeExtCtrlItemBase::titleUpdate()
{
    // fTitle is null before a style is applied, after it is freed, and when the style has no such
    // part.
    if (fTitle)
        fTitle->SetText(titleText());
}

void TKVguiVarSizeExtCtrlItemBase::qtyUpdate()
{
    if (fQty)
        fQty->SetText(qtyText());
}

void TKVguiVarSizeExtCtrlItemBase::textsUpdate()
{
    titleUpdate();
    qtyUpdate();
}

void TKVguiVarSizeExtCtrlItemBase::currentTriggerStart()
{
    // The style shows the state it was applied in; only a change animates.
    const bool current = IsCurrent();
    if (current == fShownCurrent)
        return;
    // Remembered before the animation starts, so a repeated notice of the same state returns
    // above.
    fShownCurrent = current;
    StartTriggerAnimation(QStringLiteral("IsCurrent"));
}

// Remembers where the control stood at the press, for clickAccepted to compare at the release. A
// press that stops a running touch scroll stores -1,-1 instead of a position, as it is not meant
// as a click.
void TKVguiVarSizeExtCtrlItemBase::mouseDownCheck()
{
    TCustomScrollBox* box = fList ? fList->parentScrollBox() : nullptr;
    if (box && box->TouchScrollRunning()) {
        box->StopTouchScrollRunning();
        fPtClickTop = TPointF(-1, -1);
        return;
    }
    fPtClickTop = LocalToAbsolute(TPointF(0, 0));
}

void TKVguiVarSizeExtCtrlItemBase::elementClick()
{
    // The reference held here keeps the element alive while its click runs, even if the click
    // removes it from the list.
    if (const TVarItemRef e = Element())
        e->Click();
}

void TKVguiVarSizeExtCtrlItemBase::Detach()
{
    SetVisible(false);
    SetParent(nullptr);
}

// The rect comes in the list's coordinates, but bounds count from the parent, which may be a
// folder's control; hence the conversion. Without a parent it is used as it is.
void TKVguiVarSizeExtCtrlItemBase::controlPlace(TControl* listView, const TRectF& rect)
{
    TControl* parent = ParentControl();
    const TRectF r = parent ? TGlobalStyleInfo::RectCtrlToCtrl(listView, parent, rect) : rect;
    SetBounds(float(r.left()), float(r.top()), float(r.width()), float(r.height()));
    // Shown only after the bounds are set, so a control from the reserve does not appear at its
    // former place.
    if (!Visible())
        SetVisible(true);
}

// Measures, lets contentMarginsAdjust correct the result and stores it with the list, which may
// ask for a new layout if it changed. Without a list the margins are only returned.
TRectF TKVguiVarSizeExtCtrlItemBase::memorizeContentMargins(const QString& styleid, TControl* contained)
{
    TRectF m = TGlobalStyleInfo::MeasureContentMargins(this, contained);
    contentMarginsAdjust(m);
    if (fList)
        fList->setStyleInfo(styleid, m);
    return m;
}

void TKVguiVarSizeExtCtrlItemBase::ApplyStyle()
{
    // Taken before the style is applied, because the style comes up in this state;
    // currentTriggerStart then animates only on a later change.
    fShownCurrent = IsCurrent();
    TStyledControl::ApplyStyle();
    // These parts belong to the style, so they are looked up again at each application, and a
    // style may lack either of them.
    fTitle = FindStyleResource<TText>(QStringLiteral("title"));
    if (fTitle)
        titleUpdate();
    fQty = FindStyleResource<TText>(QStringLiteral("titleqty"));
    if (fQty)
        qtyUpdate();
    applyStyleParts();
    // The style's triggers already show the state; the hooks still run.
    stateTriggersApply();
}

void TKVguiVarSizeExtCtrlItemBase::FreeStyle()
{
    // The derived class lets go of its parts first, while the style still exists. The pointers are
    // cleared before the base frees what they point to.
    freeStyleParts();
    fTitle = nullptr;
    fQty = nullptr;
    TStyledControl::FreeStyle();
}

void TKVguiVarSizeExtCtrlItemBase::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    TStyledControl::MouseDown(button, shift, x, y);
    mouseDownCheck();
}

bool TKVguiVarSizeExtCtrlItemBase::clickAccepted() const
{
    // The content scrolled between press and release, or the press stopped
    // a touch scroll.
    return LocalToAbsolute(TPointF(0, 0)) == fPtClickTop;
}

void TKVguiVarSizeExtCtrlItemBase::DoClick()
{
    // If the control stood at 0,300 at the press and the content has since scrolled by 40, it is
    // now at 0,260 and the release is no click. Neither the base nor the element hears of it.
    if (!clickAccepted())
        return;
    TStyledControl::DoClick();
    elementClick();
}

// --- item control

const TClassInfo& TKVguiVarSizeListViewExtCtrlItem::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TKVguiVarSizeListViewExtCtrlItem>("TKVguiVarSizeListViewExtCtrlItem",
                                                            &TKVguiVarSizeExtCtrlItemBase::StaticClassInfo())
            .ReadOnly<bool>("IsSelected", TPropKind::Bool, &TKVguiVarSizeListViewExtCtrlItem::IsSelected)
            .Build();
    return info;
}

TKVguiVarSizeListViewExtCtrlItem::TKVguiVarSizeListViewExtCtrlItem(TComponent* owner)
    : TKVguiVarSizeExtCtrlItemBase(owner)
{
}

TKVguiVarSizeListViewExtCtrlItem::~TKVguiVarSizeListViewExtCtrlItem()
{
    // A control from the reserve has neither an element nor a parent and is already detached. One
    // deleted while in use still has to be. No exception may leave a destructor, so a failure is
    // logged.
    if (!fItem.expired() || ParentControl())
        try {
            Detach();
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TKVguiVarSizeListViewExtCtrlItem.Destroy"), e);
        }
}

bool TKVguiVarSizeListViewExtCtrlItem::IsSelected() const
{
    // The element may already be gone; then lock gives null and the control counts as not
    // selected.
    const auto item = fItem.lock();
    return item && item->Selected();
}

void TKVguiVarSizeListViewExtCtrlItem::selectedTriggerStart()
{
    const bool selected = IsSelected();
    // Like currentTriggerStart: only a difference from the state last shown animates.
    if (selected == fShownSelected)
        return;
    fShownSelected = selected;
    StartTriggerAnimation(QStringLiteral("IsSelected"));
}

void TKVguiVarSizeListViewExtCtrlItem::dragModeInit()
{
    // With the manual mode MouseMove decides when a drag begins, by calling BeginAutoDrag.
    SetDragMode(TDragMode::Manual);
}

void TKVguiVarSizeListViewExtCtrlItem::Attach(TKVguiVarSizeListViewExtBase* list,
                                              const std::shared_ptr<TKVguiVarSizeExtItem>& item)
{
    // List and item are set before the style is asked for, since applying it reads the titles and
    // states through them.
    fList = list;
    fItem = item;
    // The parent depends on the element, so it is set at each attach; a reused control may move
    // from one folder's control to another's.
    SetParent(item->ParentControl());
    fVarDragMode = list->VarDragMode();
    dragModeInit();
    NeedStyleLookup();
}

void TKVguiVarSizeListViewExtCtrlItem::Detach()
{
    TKVguiVarSizeExtCtrlItemBase::Detach();
    // A press that was not released must not start a drag for the next element that gets this
    // control.
    fMouseIsDown = false;
    // Bitmaps still on their way to this control are not delivered.
    if (IMainFrame* main = mainFrame())
        try {
            // A failure is only logged, so the element below is let go in any case.
            main->BitmapCacheCtrlDestroyed(this);
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TKVguiVarSizeListViewExtCtrlItem.Detach"), e);
        }
    // An expired item together with a missing parent is how the destructor knows that the control
    // is already detached.
    fItem.reset();
}

void TKVguiVarSizeListViewExtCtrlItem::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&)
{
    // The element may have gone while the bitmap was loading; then there is nothing to update.
    if (const auto item = fItem.lock())
        item->requestGuiOp();
}

void TKVguiVarSizeListViewExtCtrlItem::stateTriggersApply()
{
    // Records the selection that the new style already shows, so the next notice with the same
    // value does not animate.
    fShownSelected = IsSelected();
    TKVguiVarSizeExtCtrlItemBase::stateTriggersApply();
}

void TKVguiVarSizeListViewExtCtrlItem::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    TKVguiVarSizeExtCtrlItemBase::MouseDown(button, shift, x, y);
    // Only the left button can start a drag, and only when the list allows dragging. The position
    // is kept in the control's own coordinates, the same that MouseMove gets.
    if (fVarDragMode != vdm_dragOff && button == TMouseButton::Left) {
        fMouseIsDown = true;
        fMouseOriginalPosition = TPointF(x, y);
    }
}

void TKVguiVarSizeListViewExtCtrlItem::MouseMove(TShiftState shift, float x, float y)
{
    TKVguiVarSizeExtCtrlItemBase::MouseMove(shift, x, y);
    if (!fMouseIsDown)
        return;
    // Either axis alone is enough to start; the distance is not combined, so a slanting move needs
    // the full step in x or in y.
    if (std::abs(x - fMouseOriginalPosition.x()) >= kDragStartMove
        || std::abs(y - fMouseOriginalPosition.y()) >= kDragStartMove) {
        // Cleared before the drag begins, so moves arriving during it cannot start a second one
        // for the same press.
        fMouseIsDown = false;
        fMouseOriginalPosition = TPointF(0, 0);
        BeginAutoDrag();
    }
}

void TKVguiVarSizeListViewExtCtrlItem::MouseUp(TMouseButton button, TShiftState shift, float x, float y)
{
    // Forgotten before the base handles the release, so whatever that sets off finds no press
    // pending.
    fMouseIsDown = false;
    fMouseOriginalPosition = TPointF(0, 0);
    TKVguiVarSizeExtCtrlItemBase::MouseUp(button, shift, x, y);
}

// --- folder control

const TClassInfo& TKVguiVarSizeListViewExtCtrlFolder::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TKVguiVarSizeListViewExtCtrlFolder>("TKVguiVarSizeListViewExtCtrlFolder",
                                                              &TKVguiVarSizeExtCtrlItemBase::StaticClassInfo())
            .ReadOnly<bool>("IsExpanded", TPropKind::Bool, &TKVguiVarSizeListViewExtCtrlFolder::IsExpanded)
            .Build();
    return info;
}

TKVguiVarSizeListViewExtCtrlFolder::TKVguiVarSizeListViewExtCtrlFolder(TComponent* owner)
    : TKVguiVarSizeExtCtrlItemBase(owner)
{
}

TKVguiVarSizeListViewExtCtrlFolder::~TKVguiVarSizeListViewExtCtrlFolder()
{
    // Skipped for a control from the reserve, which was detached when it was returned.
    if (!fFolder.expired() || ParentControl())
        Detach();
}

void TKVguiVarSizeListViewExtCtrlFolder::expandedTriggerStart()
{
    StartTriggerAnimation(QStringLiteral("IsExpanded"));
}

// Called at each paint of the folder, so an unchanged value has to return without an animation.
void TKVguiVarSizeListViewExtCtrlFolder::expandedSet(bool value)
{
    if (value == fExpanded)
        return;
    fExpanded = value;
    expandedTriggerStart();
}

void TKVguiVarSizeListViewExtCtrlFolder::contentMarginsAdjust(TRectF& margins)
{
    // Runs between measuring and storing in memorizeContentMargins: a folder measured as 3;3;3;12
    // is stored as 3;3;3;0.
    margins.setBottom(0);
}

void TKVguiVarSizeListViewExtCtrlFolder::Attach(TKVguiVarSizeListViewExtBase* list,
                                                const std::shared_ptr<TKVguiVarSizeExtFolder>& folder)
{
    // fExpanded is left as the last folder had it; the paint that fetched the control sets it
    // right after the attach.
    fList = list;
    fFolder = folder;
    SetParent(folder->ParentControl());
    NeedStyleLookup();
}

void TKVguiVarSizeListViewExtCtrlFolder::Detach()
{
    TKVguiVarSizeExtCtrlItemBase::Detach();
    // Let go last, after the base has hidden the control and taken it out of its parent.
    fFolder.reset();
}

void TKVguiVarSizeListViewExtCtrlFolder::stateTriggersApply()
{
    TKVguiVarSizeExtCtrlItemBase::stateTriggersApply();
}

// ---------------------------------------------------------------- list

TKVguiVarSizeListViewExtBase::TKVguiVarSizeListViewExtBase(TComponent* owner, IMainFrame* main)
    : TKVguiVarSizeListViewBase(owner), fMainFrame(main), fStyleInfo([this] { askRecalcAll(); })
{
}

TKVguiVarSizeListViewExtBase::~TKVguiVarSizeListViewExtBase()
{
    LogDebug(QStringLiteral("TKVguiVarSizeListViewExtBase.Destroy: called"));
    extListClose();
}

void TKVguiVarSizeListViewExtBase::extListClose()
{
    // The destructor calls this too, so a list closed earlier must not run the steps twice.
    if (fClosed)
        return;
    ListClose();
    // Every element still marked painted gives its control back; a folder's
    // control is freed only once the controls inside it are out.
    paintBegin();
    paintEnd();
    // Set only after the empty paint pass, so the controls it returned went into the reserves and
    // are deleted below. A control released later is deleted at once, as nobody would empty the
    // reserve again.
    fClosed = true;
    // The member is emptied before the first delete, so it does not hold pointers to deleted
    // controls meanwhile.
    for (TKVguiVarSizeListViewExtCtrlItem* c : std::exchange(fListItemReserve, {}))
        delete c;
    for (TKVguiVarSizeListViewExtCtrlFolder* c : std::exchange(fListFolderReserve, {}))
        delete c;
}

TKVguiVarSizeListViewExtCtrlItem* TKVguiVarSizeListViewExtBase::itemControlGet(
    const std::shared_ptr<TKVguiVarSizeExtItem>& element)
{
    TKVguiVarSizeListViewExtCtrlItem* c;
    // Returned controls join at the back and are taken from the front, so the one that has waited
    // longest is used first. A new one is made only when none is waiting.
    if (fListItemReserve.empty()) {
        c = itemControlNew();
        // Stays hidden until controlPlace has given it bounds.
        c->SetVisible(false);
        // Counts the controls created, not those in use; reuse leaves the number unchanged.
        fItemControlsMade += 1;
    } else {
        c = fListItemReserve.front();
        fListItemReserve.erase(fListItemReserve.begin());
    }
    c->Attach(this, element);
    return c;
}

TKVguiVarSizeListViewExtCtrlFolder* TKVguiVarSizeListViewExtBase::folderControlGet(
    const std::shared_ptr<TKVguiVarSizeExtFolder>& folder)
{
    TKVguiVarSizeListViewExtCtrlFolder* c;
    // Same scheme as for items, with a reserve of its own, since the two kinds of control cannot
    // stand in for each other.
    if (fListFolderReserve.empty()) {
        c = folderControlNew();
        c->SetVisible(false);
        fFolderControlsMade += 1;
    } else {
        c = fListFolderReserve.front();
        fListFolderReserve.erase(fListFolderReserve.begin());
    }
    c->Attach(this, folder);
    return c;
}

void TKVguiVarSizeListViewExtBase::itemControlRelease(TKVguiVarSizeListViewExtCtrlItem* control)
{
    // Detached in both cases: a waiting control must not hold on to a parent or an element, and
    // one about to be deleted must be out of its parent.
    control->Detach();
    if (fClosed)
        delete control;
    else
        fListItemReserve.push_back(control);
}

void TKVguiVarSizeListViewExtBase::folderControlRelease(TKVguiVarSizeListViewExtCtrlFolder* control)
{
    // Takes the control out of its parent, but not the controls inside it; those are returned by
    // their own elements.
    control->Detach();
    if (fClosed)
        delete control;
    else
        fListFolderReserve.push_back(control);
}

TVarItemRef TKVguiVarSizeListViewExtBase::createItemElement(const TVarFolderRef& parent, const QString& id)
{
    // Has to be made as a shared_ptr, because painting calls shared_from_this on the element.
    return std::make_shared<TKVguiVarSizeExtItem>(parent, id);
}

TVarItemRef TKVguiVarSizeListViewExtBase::createFolderElement(const TVarFolderRef& parent, const QString& id)
{
    return std::make_shared<TKVguiVarSizeExtFolder>(parent, id);
}

TVarItemRef TKVguiVarSizeListViewExtBase::newItem(const TVarFolderRef& parent, const QString& id)
{
    return createItemElement(parent, id);
}

TVarItemRef TKVguiVarSizeListViewExtBase::newFolder(const TVarFolderRef& parent, const QString& id)
{
    return createFolderElement(parent, id);
}

void TKVguiVarSizeListViewExtBase::paintFolderCollapsed(const TVarFolderRef& folder, TCanvas&, const TRectF&)
{
    // Canvas and rect are not used: the folder places a control, which draws itself. A folder of
    // another class is passed over.
    if (auto f = std::dynamic_pointer_cast<TKVguiVarSizeExtFolder>(folder))
        f->onFolderPaintCollapsed(this);
}

void TKVguiVarSizeListViewExtBase::paintFolderStart(const TVarFolderRef& folder, TCanvas&, const TRectF&)
{
    if (auto f = std::dynamic_pointer_cast<TKVguiVarSizeExtFolder>(folder))
        f->onFolderPaintExpandedStart(this);
}

void TKVguiVarSizeListViewExtBase::paintFolderEnd(const TVarFolderRef& folder, TCanvas&, const TRectF&)
{
    if (auto f = std::dynamic_pointer_cast<TKVguiVarSizeExtFolder>(folder))
        f->onFolderPaintExpandedEnd(this);
}

void TKVguiVarSizeListViewExtBase::paintItem(const std::shared_ptr<TKVguiVarSizeItem>& item, TCanvas&,
                                             const TRectF&)
{
    // As with folders, an item of another class gets no control and is not shown by this list.
    if (auto e = std::dynamic_pointer_cast<TKVguiVarSizeExtItem>(item))
        e->onItemPaint(this);
}
