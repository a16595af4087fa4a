#include "listviews/imgsel/img_sel_list.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "order/images/embedded_thumbnail.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/workflow/product_workflow_data.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/style_book.h"

#include <cmath>

namespace {

TSizeF roundedSize(const TRectF& r)
{
    return TSizeF(std::lround(r.width()), std::lround(r.height()));
}

// Drawn centred in rect at its own size.
TRectF centredIn(const TRectF& rect, double w, double h)
{
    return TRectF(rect.left() + (rect.width() - w) / 2, rect.top() + (rect.height() - h) / 2, w, h);
}

} // namespace

QString ImgSelFolderStyleID(TKZTdesign kztd, bool expanded, bool firstLine)
{
    QString id = expanded ? QStringLiteral("designSelFolderExpanded") : QStringLiteral("designSelFolderCollapsed");
    if (kztd == kztd_mobile)
        id += QStringLiteral("Mobile");
    if (firstLine)
        id += QStringLiteral(".fl");
    return id;
}

// ---------------------------------------------------------------- picture control

const TClassInfo& TKVguiVarSizeListViewImgCtrlBase::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TKVguiVarSizeListViewImgCtrlBase>("TKVguiVarSizeListViewImgCtrlBase",
                                                            &TKVguiVarSizeListViewExtCtrlItem::StaticClassInfo())
            .Build();
    return info;
}

TKVguiVarSizeListViewImgCtrlBase::TKVguiVarSizeListViewImgCtrlBase(TComponent* owner)
    : TKVguiVarSizeListViewExtCtrlItem(owner)
{
}

std::shared_ptr<TKVguiVarSizeImgBase> TKVguiVarSizeListViewImgCtrlBase::ImgElement() const
{
    return std::dynamic_pointer_cast<TKVguiVarSizeImgBase>(fItem.lock());
}

TKVguiVarSizeListViewImgSelBase* TKVguiVarSizeListViewImgCtrlBase::imgSelList() const
{
    return dynamic_cast<TKVguiVarSizeListViewImgSelBase*>(fList);
}

bool TKVguiVarSizeListViewImgCtrlBase::titleBarShown() const
{
    return fTitleBar && fTitleBar->Visible();
}

void TKVguiVarSizeListViewImgCtrlBase::Attach(TKVguiVarSizeListViewExtBase* list,
                                              const std::shared_ptr<TKVguiVarSizeExtItem>& item)
{
    TKVguiVarSizeListViewExtCtrlItem::Attach(list, item);
    if (IMainFrame* main = mainFrame())
        fKztd = main->KZTdesign();
    const QString style = StyleID(fKztd, false);
    if (style != StyleLookup())
        SetStyleLookup(style);
    // A drop on a thumbnail is the list's.
    OnDragOver = [list](TComponent* sender, const TDragObject& data, const TPointF& pt, TDragOperation& op) {
        if (list->OnDragOver)
            list->OnDragOver(list, data, static_cast<TControl*>(sender)->ConvertLocalPointTo(list, pt), op);
    };
    OnDragDrop = [list](TComponent* sender, const TDragObject& data, const TPointF& pt) {
        if (list->OnDragDrop)
            list->OnDragDrop(list, data, static_cast<TControl*>(sender)->ConvertLocalPointTo(list, pt));
    };
    OnDragLeave = [list](TComponent*) {
        if (list->OnDragLeave)
            list->OnDragLeave(list);
    };
}

void TKVguiVarSizeListViewImgCtrlBase::Detach()
{
    OnDragOver = nullptr;
    OnDragDrop = nullptr;
    OnDragLeave = nullptr;
    TKVguiVarSizeListViewExtCtrlItem::Detach();
}

void TKVguiVarSizeListViewImgCtrlBase::contentMarginsMeasure()
{
    if (!fContent)
        return;
    if (TControl* r = ResourceLink())
        r->Realign();
    memorizeContentMargins(StyleID(fKztd, titleBarShown()), fContent);
}

void TKVguiVarSizeListViewImgCtrlBase::applyStyleParts()
{
    fTitleBar = FindStyleResource<TRectangle>(QStringLiteral("titlebar"));
    if (fTitleBar)
        titleUpdate();
    fQtyBar = FindStyleResource<TRectangle>(QStringLiteral("qtybar"));
    if (fQtyBar)
        qtyUpdate();
    fContent = FindStyleResource<TLayout>(QStringLiteral("content"));
    if (fContent) {
        contentMarginsMeasure();
        fContent->OnPainting = [this](TComponent*, TCanvas& canvas, const TRectF&) { onFmxImgPainting(canvas); };
        const auto e = ImgElement();
        fContent->SetClipChildren(e && e->GetBitmapMode() == obm_sizeMinForCrop);
    }
    currentTriggerStart();
}

void TKVguiVarSizeListViewImgCtrlBase::freeStyleParts()
{
    if (fContent)
        fContent->OnPainting = nullptr;
    fContent = nullptr;
    fTitleBar = nullptr;
    fQtyBar = nullptr;
}

void TKVguiVarSizeListViewImgCtrlBase::titleUpdate()
{
    if (fTitleBar) {
        const bool visible = titleBarVisible();
        if (visible != fTitleBar->Visible()) {
            fTitleBar->SetVisible(visible);
            if (fContent) {
                if (const auto e = ImgElement())
                    e->RecalcSize();
                contentMarginsMeasure();
            }
        }
    }
    TKVguiVarSizeListViewExtCtrlItem::titleUpdate();
}

void TKVguiVarSizeListViewImgCtrlBase::qtyUpdate()
{
    if (fQtyBar) {
        const bool visible = qtyBarVisible();
        if (visible != fQtyBar->Visible()) {
            fQtyBar->SetVisible(visible);
            if (fContent) {
                if (const auto e = ImgElement())
                    e->RecalcSize();
                contentMarginsMeasure();
            }
        }
    }
    TKVguiVarSizeListViewExtCtrlItem::qtyUpdate();
}

void TKVguiVarSizeListViewImgCtrlBase::textsUpdate()
{
    TKVguiVarSizeListViewExtCtrlItem::textsUpdate();
    buttonsUpdate();
    contentRepaint();
}

void TKVguiVarSizeListViewImgCtrlBase::currentTriggerStart()
{
    TKVguiVarSizeListViewExtCtrlItem::currentTriggerStart();
    buttonsUpdate();
}

void TKVguiVarSizeListViewImgCtrlBase::showFileNamesSet(bool value)
{
    if (value == fShowFileNames)
        return;
    fShowFileNames = value;
    titleUpdate();
    qtyUpdate();
}

void TKVguiVarSizeListViewImgCtrlBase::contentRepaint()
{
    if (fContent)
        fContent->Repaint();
    else
        Repaint();
}

void TKVguiVarSizeListViewImgCtrlBase::onFmxImgPainting(TCanvas& canvas)
{
    IMainFrame* main = mainFrame();
    if (!main || !fContent)
        return;
    try {
        main->BitmapCacheCtrlStartUse(this);
        try {
            TCanvasStateGuard state(canvas);
            imagePaint(canvas, fContent->LocalRect());
        } catch (...) {
            main->BitmapCacheCtrlEndUse(this, true);
            throw;
        }
        main->BitmapCacheCtrlEndUse(this, true);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TKVguiVarSizeListViewImgCtrlBase.onFmxImgPainting"), e);
    }
}

TSizeF TKVguiVarSizeListViewImgCtrlBase::imageSizeInRect(const TRectF& rect)
{
    const auto e = ImgElement();
    TOrderImageBase* img = e ? e->Image() : nullptr;
    if (!img)
        return TSizeF(0, 0);
    const TSizeF r = roundedSize(rect);
    const QSizeF s = img->GetImageCacheRef()->ImageSizeForMax(qint32(r.width()), qint32(r.height()), e->GetBitmapMode());
    TSizeF out(s.width(), s.height());
    if (e->GetBitmapMode() == obm_sizeMinForCrop)
        out = TSizeF(std::min(out.width(), rect.width()), std::min(out.height(), rect.height()));
    return out;
}

void TKVguiVarSizeListViewImgCtrlBase::imagePaint(TCanvas& canvas, const TRectF& rect)
{
    const auto e = ImgElement();
    TOrderImageBase* img = e ? e->Image() : nullptr;
    TKVguiVarSizeListViewImgSelBase* list = imgSelList();
    IMainFrame* main = mainFrame();
    if (!img || !list || !main)
        return;
    const TSizeF r = roundedSize(rect);
    const std::shared_ptr<IOrderBitmap> bmp =
        main->BitmapCache(img, qint32(r.width()), qint32(r.height()), e->GetBitmapMode());
    // The cells of a screen take the decoding queues in turn, so that they
    // decode side by side.
    if (fDecodingFor != img) {
        fDecodingFor = img;
        fDecodingTurn = list->decodingTurnNext();
    }
    std::shared_ptr<IOrderBitmap2D> b;
    if (bmp && bmp->IsBitmapLoaded(list->decodingTaskQueue(fDecodingTurn), this, false))
        b = bmp->Bitmap();
    if (!b && bmp && (b = thumbnailAtHand(*main, *list, img))) {
        // Shown where the asked picture will be, until it comes.
        const TSizeF s = imageSizeInRect(rect);
        canvas.DrawBitmap(b->Data(), TRectF(0, 0, b->Width(), b->Height()), centredIn(rect, s.width(), s.height()), 1,
                          true);
        return;
    }
    if (!b) {
        imagePlaceholderPaint(canvas, rect);
        return;
    }
    // A picture that covers the cell is cut at its edges.
    if (e->GetBitmapMode() == obm_sizeMinForCrop)
        canvas.IntersectClipRect(rect);
    canvas.DrawBitmap(b->Data(), TRectF(0, 0, b->Width(), b->Height()), centredIn(rect, b->Width(), b->Height()), 1,
                      true);
}

std::shared_ptr<IOrderBitmap2D> TKVguiVarSizeListViewImgCtrlBase::thumbnailAtHand(IMainFrame& main,
                                                                                  TKVguiVarSizeListViewImgSelBase& list,
                                                                                  TOrderImageBase* img)
{
    const std::shared_ptr<IOrderBitmap> atHand = main.BitmapCache(img, 0, 0, obm_embeddedThumbnail);
    if (!atHand || !atHand->IsBitmapLoaded(list.thumbnailTaskQueue(), this, false))
        return nullptr;
    const std::shared_ptr<IOrderBitmapSurface> s = atHand->BitmapSurface();
    if (!s || s->Width() <= 0 || s->Height() <= 0)
        return nullptr;
    return atHand->Bitmap();
}

void TKVguiVarSizeListViewImgCtrlBase::imagePlaceholderPaint(TCanvas& canvas, const TRectF& rect)
{
    const TSizeF s = imageSizeInRect(rect);
    canvas.Stroke().Kind = TBrushKind::Solid;
    canvas.Stroke().Color = kPlaceholderColor;
    canvas.Stroke().Thickness = 1;
    canvas.DrawRect(centredIn(rect, s.width(), s.height()), 0, 0, AllCorners, 1, TCornerType::Round);
}

TOrderImageBase* TKVguiVarSizeListViewImgCtrlBase::DraggedImage()
{
    fDragHeld = ImgElement();
    fDragSource = fDragHeld.get();
    return fDragSource ? fDragSource->DraggedImage() : nullptr;
}

void TKVguiVarSizeListViewImgCtrlBase::DraggedImageDetach(TOrderImageBase* img)
{
    if (fDragSource)
        fDragSource->DraggedImageDetach(img);
}

void TKVguiVarSizeListViewImgCtrlBase::DropUseEnd()
{
    if (fDragSource)
        fDragSource->DropUseEnd();
    fDragSource = nullptr;
    fDragHeld.reset();
}

// ---------------------------------------------------------------- folder control

const TClassInfo& TKVguiVarSizeListViewImgFolderCtrlBase::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TKVguiVarSizeListViewImgFolderCtrlBase>("TKVguiVarSizeListViewImgFolderCtrlBase",
                                                                  &TKVguiVarSizeListViewExtCtrlFolder::StaticClassInfo())
            .Build();
    return info;
}

TKVguiVarSizeListViewImgFolderCtrlBase::TKVguiVarSizeListViewImgFolderCtrlBase(TComponent* owner)
    : TKVguiVarSizeListViewExtCtrlFolder(owner)
{
    SetStyleLookup(ImgSelFolderStyleID(kztd_noop, false, false));
    SetHitTest(false);
}

std::shared_ptr<TKVguiVarSizeImgFolderBase> TKVguiVarSizeListViewImgFolderCtrlBase::ImgFolder() const
{
    return std::dynamic_pointer_cast<TKVguiVarSizeImgFolderBase>(fFolder.lock());
}

bool TKVguiVarSizeListViewImgFolderCtrlBase::onFirstLine() const
{
    const auto f = ImgFolder();
    return f && f->IsOnFirstLine();
}

void TKVguiVarSizeListViewImgFolderCtrlBase::styleRefresh()
{
    const QString style = StyleID(fKztd, fExpanded, false);
    if (style != StyleLookup())
        SetStyleLookup(style);
}

void TKVguiVarSizeListViewImgFolderCtrlBase::Attach(TKVguiVarSizeListViewExtBase* list,
                                                    const std::shared_ptr<TKVguiVarSizeExtFolder>& folder)
{
    TKVguiVarSizeListViewExtCtrlFolder::Attach(list, folder);
    if (IMainFrame* main = mainFrame())
        fKztd = main->KZTdesign();
    styleRefresh();
    onBtnUpdated();
}

void TKVguiVarSizeListViewImgFolderCtrlBase::expandedTriggerStart()
{
    TKVguiVarSizeListViewExtCtrlFolder::expandedTriggerStart();
    styleRefresh();
    onBtnUpdated();
}

void TKVguiVarSizeListViewImgFolderCtrlBase::currentTriggerStart()
{
    TKVguiVarSizeListViewExtCtrlFolder::currentTriggerStart();
    onBtnUpdated();
}

void TKVguiVarSizeListViewImgFolderCtrlBase::firstLineChanged()
{
    if (fLineSep)
        fLineSep->SetVisible(!onFirstLine());
    headerMarginsMeasure();
}

void TKVguiVarSizeListViewImgFolderCtrlBase::DoRealign()
{
    TKVguiVarSizeListViewExtCtrlFolder::DoRealign();
    // An open folder's control spans its children: its style draws the header.
    TControl* r = ResourceLink();
    const auto f = ImgFolder();
    if (!r || !f || !fExpanded)
        return;
    const double h = f->FinalViewRect(vrt_FolderStart).height();
    if (h > 0 && h < Height())
        r->SetBounds(0, 0, Width(), float(h));
}

void TKVguiVarSizeListViewImgFolderCtrlBase::headerMarginsMeasure()
{
    if (!fContent)
        return;
    // An open folder's control spans its children too: the header's margins
    // are those of the style at its own size, with the separator as shown.
    std::unique_ptr<TControl> header(StyleBook().CreateStyle(AppliedStyleName(), nullptr));
    if (!header)
        return;
    auto* content = dynamic_cast<TControl*>(header->FindStyleResource(QStringLiteral("content")));
    if (auto* sep = dynamic_cast<TControl*>(header->FindStyleResource(QStringLiteral("linesep"))))
        sep->SetVisible(!onFirstLine());
    if (!content)
        return;
    header->Realign();
    TRectF m = TGlobalStyleInfo::MeasureContentMargins(header.get(), content);
    contentMarginsAdjust(m);
    if (fList)
        fList->setStyleInfo(StyleID(fKztd, fExpanded, onFirstLine()), m);
}

void TKVguiVarSizeListViewImgFolderCtrlBase::applyStyleParts()
{
    fLineSep = FindStyleResource<TLine>(QStringLiteral("linesep"));
    if (fLineSep)
        fLineSep->SetVisible(!onFirstLine());
    fContent = FindStyleResource<TLayout>(QStringLiteral("content"));
    headerMarginsMeasure();
    DoRealign();
    fClickZone = FindStyleResource<TLayout>(QStringLiteral("clickzone"));
    if (fClickZone) {
        fClickZone->OnMouseDown = [this](TComponent*, TMouseButton, TShiftState, float, float) { mouseDownCheck(); };
        fClickZone->OnClick = [this](TComponent*) {
            if (clickAccepted())
                elementClick();
        };
        fClickZone->SetHitTest(true);
        SetHitTest(false);
    } else {
        SetHitTest(true);
    }
    onBtnUpdated();
}

void TKVguiVarSizeListViewImgFolderCtrlBase::freeStyleParts()
{
    if (fClickZone) {
        fClickZone->OnMouseDown = nullptr;
        fClickZone->OnClick = nullptr;
    }
    fClickZone = nullptr;
    fContent = nullptr;
    fLineSep = nullptr;
}

// ---------------------------------------------------------------- design controls

const TClassInfo& TKVguiVarSizeListViewImgDesignSelCtrl::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TKVguiVarSizeListViewImgDesignSelCtrl>(
                                       "TKVguiVarSizeListViewImgDesignSelCtrl",
                                       &TKVguiVarSizeListViewImgCtrlBase::StaticClassInfo())
                                       .Build();
    return info;
}

TKVguiVarSizeListViewImgDesignSelCtrl::TKVguiVarSizeListViewImgDesignSelCtrl(TComponent* owner)
    : TKVguiVarSizeListViewImgCtrlBase(owner)
{
    SetStyleLookup(StyleIDFor(false));
}

QString TKVguiVarSizeListViewImgDesignSelCtrl::StyleIDFor(bool bTitleBarVisible)
{
    return bTitleBarVisible ? QStringLiteral("designSelImgUsed.tv") : QStringLiteral("designSelImgUsed");
}

QString TKVguiVarSizeListViewImgDesignSelCtrl::StyleID(TKZTdesign, bool bTitleBarVisible) const
{
    return StyleIDFor(bTitleBarVisible);
}

void TKVguiVarSizeListViewImgDesignSelCtrl::onUsedUpdated()
{
    IMainFrame* main = mainFrame();
    const auto e = ImgElement();
    if (!fRectCheckOn || !main || !e || !e->Image())
        return;
    switch (main->getWorkflowType()) {
    case TWorkflowCard:
    case TWorkflowDesignerPrint:
    case TWorkflowCalendarMonthly:
    case TWorkflowCalendarAnnual:
    case TWorkflowAlbum:
        break;
    default:
        return;
    }
    if (TWorkflowDataProductBase* wd = ImgSelProductWorkflowData(main))
        fRectCheckOn->SetVisible(wd->isUsingImage(e->Image()));
}

void TKVguiVarSizeListViewImgDesignSelCtrl::textsUpdate()
{
    TKVguiVarSizeListViewImgCtrlBase::textsUpdate();
    onUsedUpdated();
}

void TKVguiVarSizeListViewImgDesignSelCtrl::applyStyleParts()
{
    TKVguiVarSizeListViewImgCtrlBase::applyStyleParts();
    fRectCheckOn = FindStyleResource<TRectangle>(QStringLiteral("rectCheckOn"));
    onUsedUpdated();
}

void TKVguiVarSizeListViewImgDesignSelCtrl::freeStyleParts()
{
    fRectCheckOn = nullptr;
    TKVguiVarSizeListViewImgCtrlBase::freeStyleParts();
}

const TClassInfo& TKVguiVarSizeListViewImgFolderDesignSelCtrl::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TKVguiVarSizeListViewImgFolderDesignSelCtrl>(
                                       "TKVguiVarSizeListViewImgFolderDesignSelCtrl",
                                       &TKVguiVarSizeListViewImgFolderCtrlBase::StaticClassInfo())
                                       .Build();
    return info;
}

void TKVguiVarSizeListViewImgFolderDesignSelCtrl::applyStyleParts()
{
    TKVguiVarSizeListViewImgFolderCtrlBase::applyStyleParts();
    for (const char* name : {"btnSelectAll", "btnSelectNone"})
        if (auto* b = FindStyleResource<TControl>(QString::fromLatin1(name)))
            b->SetVisible(false);
}

// ---------------------------------------------------------------- choice controls

const TClassInfo& TKVguiVarSizeListViewImgChooseCtrl::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TKVguiVarSizeListViewImgChooseCtrl>("TKVguiVarSizeListViewImgChooseCtrl",
                                                              &TKVguiVarSizeListViewImgCtrlBase::StaticClassInfo())
            .Build();
    return info;
}

TKVguiVarSizeListViewImgChooseCtrl::TKVguiVarSizeListViewImgChooseCtrl(TComponent* owner)
    : TKVguiVarSizeListViewImgCtrlBase(owner)
{
    SetStyleLookup(StyleIDFor(false));
}

QString TKVguiVarSizeListViewImgChooseCtrl::StyleIDFor(bool bTitleBarVisible)
{
    return bTitleBarVisible ? QStringLiteral("chooseImgMobile.tv") : QStringLiteral("chooseImgMobile");
}

QString TKVguiVarSizeListViewImgChooseCtrl::StyleID(TKZTdesign, bool bTitleBarVisible) const
{
    return StyleIDFor(bTitleBarVisible);
}

void TKVguiVarSizeListViewImgChooseCtrl::marksUpdate()
{
    const auto e = ImgElement();
    auto* list = dynamic_cast<TKVguiVarSizeListViewImgChoose*>(fList);
    TOrderImageBase* img = e ? e->Image() : nullptr;
    const bool valid = img && img->IsImageValid();
    const bool chosen = valid && list && list->HasImageChosen(img);
    if (fRectCheckOn)
        fRectCheckOn->SetVisible(chosen);
    if (fRectCheckOff)
        fRectCheckOff->SetVisible(valid && !chosen);
}

void TKVguiVarSizeListViewImgChooseCtrl::textsUpdate()
{
    TKVguiVarSizeListViewImgCtrlBase::textsUpdate();
    marksUpdate();
}

void TKVguiVarSizeListViewImgChooseCtrl::applyStyleParts()
{
    TKVguiVarSizeListViewImgCtrlBase::applyStyleParts();
    fRectCheckOff = FindStyleResource<TRectangle>(QStringLiteral("rectCheckOff"));
    fRectCheckOn = FindStyleResource<TRectangle>(QStringLiteral("rectCheckOn"));
    marksUpdate();
}

void TKVguiVarSizeListViewImgChooseCtrl::freeStyleParts()
{
    fRectCheckOff = nullptr;
    fRectCheckOn = nullptr;
    TKVguiVarSizeListViewImgCtrlBase::freeStyleParts();
}

void TKVguiVarSizeListViewImgChooseCtrl::DoClick()
{
    if (!clickAccepted())
        return;
    TKVguiVarSizeListViewImgCtrlBase::DoClick();
    if (auto* list = dynamic_cast<TKVguiVarSizeListViewImgChoose*>(fList)) {
        const auto e = ImgElement();
        if (e && e->Image() && e->Image()->IsImageValid())
            list->ImageChoose(this);
    }
    marksUpdate();
}

const TClassInfo& TKVguiVarSizeListViewImgFolderChooseCtrl::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TKVguiVarSizeListViewImgFolderChooseCtrl>(
                                       "TKVguiVarSizeListViewImgFolderChooseCtrl",
                                       &TKVguiVarSizeListViewImgFolderCtrlBase::StaticClassInfo())
                                       .Build();
    return info;
}

void TKVguiVarSizeListViewImgFolderChooseCtrl::applyStyleParts()
{
    fBtnSelectAll = FindStyleResource<TButton>(QStringLiteral("btnSelectAll"));
    fBtnSelectNone = FindStyleResource<TButton>(QStringLiteral("btnSelectNone"));
    const bool mobile = fKztd == kztd_mobile;
    if (fBtnSelectAll) {
        fBtnSelectAll->SetText((mobile ? DefaultTexts().txAll : DefaultTexts().txSelectAll).Text());
        fBtnSelectAll->OnClick = [this](TComponent* s) { onBtnSelectAll(s); };
    }
    if (fBtnSelectNone) {
        fBtnSelectNone->SetText((mobile ? DefaultTexts().txNone : DefaultTexts().txSelectNone).Text());
        fBtnSelectNone->OnClick = [this](TComponent* s) { onBtnSelectNone(s); };
    }
    TKVguiVarSizeListViewImgFolderCtrlBase::applyStyleParts();
}

void TKVguiVarSizeListViewImgFolderChooseCtrl::freeStyleParts()
{
    if (fBtnSelectAll)
        fBtnSelectAll->OnClick = nullptr;
    if (fBtnSelectNone)
        fBtnSelectNone->OnClick = nullptr;
    fBtnSelectAll = nullptr;
    fBtnSelectNone = nullptr;
    TKVguiVarSizeListViewImgFolderCtrlBase::freeStyleParts();
}

void TKVguiVarSizeListViewImgFolderChooseCtrl::onBtnUpdated()
{
    if (fBtnSelectAll)
        fBtnSelectAll->SetVisible(fExpanded);
    if (fBtnSelectNone)
        fBtnSelectNone->SetVisible(fExpanded);
}

void TKVguiVarSizeListViewImgFolderChooseCtrl::onBtnSelectAll(TComponent*)
{
    if (auto f = std::dynamic_pointer_cast<TKVguiVarSizeImgFolderChoose>(fFolder.lock()))
        f->selectAllImg();
}

void TKVguiVarSizeListViewImgFolderChooseCtrl::onBtnSelectNone(TComponent*)
{
    if (auto f = std::dynamic_pointer_cast<TKVguiVarSizeImgFolderChoose>(fFolder.lock()))
        f->selectNoneImg();
}
