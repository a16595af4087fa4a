/*
 * Drives the controls that show one picture's print in the list, and the folder header that
 * selects or clears prints in bulk. The print control looks up its list element afresh for each
 * action, reads the print and product from it, and turns clicks into selects, unselects or
 * quantity changes. Style parts are found and wired in applyStyleParts and must be released in
 * freeStyleParts, since their handlers capture the control. Painting stores the size of the crop
 * frame it drew, and dragging divides pointer travel by that size, so a drag moves the crop only
 * after a frame has been painted.
 */
#include "listviews/printsel/print_sel_list.h"

#include "foundation/log/log_file.h"
#include "labservice/contract/records.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/image_tools.h"
#include "order/base/main_controller.h"
#include "order/effects/image_effects.h"
#include "order/effects/print_order_effects.h"
#include "order/images/print_group.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/svg_image.h"

#include <cmath>
#include <mutex>

namespace {

// Guards gEditorFactory. onBtnFullScreen copies the factory under this lock and calls the copy
// after releasing it, so a factory may itself reach SetPrintImageEditorFactory without a deadlock.
std::mutex gEditorLock;
TPrintImageEditorFactory gEditorFactory;

// Centres a w by h box in rect without scaling it. With left 10, width 100 and w 60 the box starts
// at 10 + 20 = 30; a box wider than rect sticks out equally on both sides.
TRectF centredIn(const TRectF& rect, double w, double h)
{
    return TRectF(rect.left() + (rect.width() - w) / 2, rect.top() + (rect.height() - h) / 2, w, h);
}

} // namespace

// Replaces the factory set before. With an empty function the full-screen button only logs an
// error and opens nothing.
void SetPrintImageEditorFactory(TPrintImageEditorFactory factory)
{
    std::lock_guard g(gEditorLock);
    gEditorFactory = std::move(factory);
}

// The suffixes must be added in this order to match the style names: an expanded mobile folder on
// the first line gives "printSelFolderExpandedMobile.fl".
QString PrintSelFolderStyleID(TKZTdesign kztd, bool expanded, bool firstLine)
{
    QString id = expanded ? QStringLiteral("printSelFolderExpanded") : QStringLiteral("printSelFolderCollapsed");
    if (kztd == kztd_mobile)
        id += QStringLiteral("Mobile");
    if (firstLine)
        id += QStringLiteral(".fl");
    return id;
}

// ---------------------------------------------------------------- print control

const TClassInfo& TKVguiVarSizeListViewPrintCtrlImg::StaticClassInfo()
{
    // Built once, on the first call. Asking the base class for its info as an argument makes sure
    // the base's info exists before this one is built.
    static const TClassInfo info =
        TClassInfoBuilder<TKVguiVarSizeListViewPrintCtrlImg>("TKVguiVarSizeListViewPrintCtrlImg",
                                                             &TKVguiVarSizeListViewImgCtrlBase::StaticClassInfo())
            .Build();
    return info;
}

TKVguiVarSizeListViewPrintCtrlImg::TKVguiVarSizeListViewPrintCtrlImg(TComponent* owner)
    : TKVguiVarSizeListViewImgCtrlBase(owner)
{
    SetStyleLookup(StyleIDFor(false));
}

// Null when the element is gone or is not a print element, so callers have to test the result.
// Keeping it in a local variable also keeps the element alive until the handler returns, even if
// the list drops it meanwhile.
std::shared_ptr<TKVguiVarSizePrintImg> TKVguiVarSizeListViewPrintCtrlImg::PrintElement() const
{
    return std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(fItem.lock());
}

QString TKVguiVarSizeListViewPrintCtrlImg::StyleIDFor(bool bTitleBarVisible)
{
    return bTitleBarVisible ? QStringLiteral("printSelImg.tv") : QStringLiteral("printSelImg");
}

QString TKVguiVarSizeListViewPrintCtrlImg::StyleID(TKZTdesign, bool bTitleBarVisible) const
{
    return StyleIDFor(bTitleBarVisible);
}

// The product label replaces the inherited title only when the picture has a print with a product
// and file names are off.
QString TKVguiVarSizeListViewPrintCtrlImg::titleText()
{
    const auto e = PrintElement();
    if (!e || fShowFileNames || !e->ImageData() || !e->Product())
        return TKVguiVarSizeListViewImgCtrlBase::titleText();
    return e->Product()->ProductShortLabel();
}

QString TKVguiVarSizeListViewPrintCtrlImg::qtyText()
{
    const auto e = PrintElement();
    if (!e || !e->ImageData())
        return TKVguiVarSizeListViewImgCtrlBase::qtyText();
    return PrintQtyText(e->ImageData()->Quantity());
}

bool TKVguiVarSizeListViewPrintCtrlImg::titleBarVisible()
{
    const auto e = PrintElement();
    return fShowFileNames || (e && e->ImageData());
}

bool TKVguiVarSizeListViewPrintCtrlImg::qtyBarVisible()
{
    const auto e = PrintElement();
    return e && e->ImageData();
}

// Applies the rules of PrintButtonsState to the parts of the current style. Each part is tested
// first because it is null when no style is applied or the style lacks it.
void TKVguiVarSizeListViewPrintCtrlImg::buttonsUpdate()
{
    const auto e = PrintElement();
    TOrderImageBase* img = e ? e->Image() : nullptr;
    const TImageTirageData* print = e ? e->ImageData() : nullptr;
    // Without a print the quantity is passed as 0; the rules look at the quantity only when there
    // is a print, so that 0 never counts as a real amount.
    const TPrintButtonsState s = PrintButtonsState(img && img->IsImageValid(), e && e->Current(), print != nullptr,
                                                   print ? print->Quantity() : 0, e && e->PrintOnlyMoves());
    if (fBtnLess)
        fBtnLess->SetVisible(quantityButtons() && s.lessVisible);
    if (fBtnMore) {
        fBtnMore->SetVisible(quantityButtons() && s.moreVisible);
        // moreStyle is filled in only when the button is to be shown, so a hidden button keeps its
        // old style. The style name also carries meaning: onBtnMore reads it back to tell "make
        // current" from "add a copy".
        if (s.moreVisible && fBtnMore->StyleLookup() != s.moreStyle)
            fBtnMore->SetStyleLookup(s.moreStyle);
        fBtnMore->SetEnabled(s.moreEnabled);
    }
    if (fBtnFullScreen)
        fBtnFullScreen->SetVisible(s.fullScreenVisible);
    // The content takes the pointer only while the crop can be dragged, that is for a valid
    // current picture with a print whose effects are moves only.
    if (fContent)
        fContent->SetHitTest(s.contentTakesPointer);
    if (quantityButtons())
        imageWarnUpdate();
}

// Two things raise the warning: quality below iq_average, or an order that prints dates while the
// picture has no date in its EXIF data. imageWarningText tests the same causes, so a new cause has
// to be added in both.
bool TKVguiVarSizeListViewPrintCtrlImg::hasImageWarning()
{
    const auto e = PrintElement();
    TImageTirageData* print = e ? e->ImageData() : nullptr;
    IMainFrame* main = mainFrame();
    if (!print || !main)
        return false;
    if (print->GetImageQuality(main) < iq_average)
        return true;
    TPrintOrder* order = main->GetOrder();
    return order && order->PrintDateFormat() != pdWithout && e->Image() && !e->Image()->hasExifDate();
}

void TKVguiVarSizeListViewPrintCtrlImg::imageWarnUpdate()
{
    if (!fImgWarning)
        return;
    const bool warn = hasImageWarning();
    fImgWarning->SetVisible(warn);
    if (warn) {
        fImgWarning->OnClick = [this](TComponent* s) { onImgWarningClick(s); };
        fImgWarning->SetHitTest(true);
        fImgWarning->SetCursor(TCursor::HandPoint);
    }
}

// Returns the first reason that applies, in the order invalid source, low resolution, missing
// date. An empty string means there is nothing to warn about, and onImgWarningClick relies on
// that.
QString TKVguiVarSizeListViewPrintCtrlImg::imageWarningText()
{
    const auto e = PrintElement();
    TImageTirageData* print = e ? e->ImageData() : nullptr;
    IMainFrame* main = mainFrame();
    TOrderImageBase* img = e ? e->Image() : nullptr;
    if (!print || !main || !img)
        return {};
    const QSizeF px = img->ImageSize();
    // One argument list serves both texts that take values, so the order label, DPI, pixel width,
    // pixel height has to fit both of them.
    const TFormatArgs args{img->ImageLabel(), print->GetImageDPI(main), px.width(), px.height()};
    if (!print->IsImageValid())
        return DefaultTexts().txImageSourceInvalid.Text();
    if (print->GetImageQuality(main) < iq_average)
        return DefaultTexts().txImageResolutionTooSmall.Text(args);
    TPrintOrder* order = main->GetOrder();
    if (order && order->PrintDateFormat() != pdWithout && !img->hasExifDate())
        return DefaultTexts().txImageHasNoTakenDate.Text(args);
    return {};
}

void TKVguiVarSizeListViewPrintCtrlImg::onImgWarningClick(TComponent*)
{
    // A press that belongs to scrolling the list must not open the warning.
    if (fList && fList->parentScrollBoxScrolling())
        return;
    const QString text = imageWarningText();
    // The cause may have gone since the icon was shown, for example after the date option of the
    // order changed. Refreshing hides the stale icon instead of showing an empty message.
    if (text.isEmpty()) {
        imageWarnUpdate();
        return;
    }
    if (IMainFrame* main = mainFrame())
        main->ShowWarning(text, {});
}

// Takes one copy off. The element gets the focus first, and the print is read only afterwards, so
// it reflects whatever focusing changed.
void TKVguiVarSizeListViewPrintCtrlImg::onBtnLess(TComponent*)
{
    const auto e = PrintElement();
    if (!e)
        return;
    e->Focus();
    TImageTirageData* print = e->ImageData();
    if (!print)
        throw Exception(QStringLiteral("TKVguiVarSizeListViewPrintCtrlImg.onBtnLess: unexpected call"));
    const int qty = PrintQtyAfterLess(print->Quantity());
    // From quantity 1 the rule gives 0, which removes the print instead of keeping it with no
    // copies. printUnselect refreshes the control and announces the change itself, and the local
    // print pointer must not be used after it.
    if (qty == 0) {
        e->printUnselect(e->Product());
        return;
    }
    print->SetQuantity(qty);
    buttonsUpdate();
    textsUpdate();
    if (IMainFrame* main = mainFrame())
        main->orderChanged();
}

// One button with three effects: it makes a printed but not current picture current, adds a copy
// to an existing print, or creates the first print for the element's product.
void TKVguiVarSizeListViewPrintCtrlImg::onBtnMore(TComponent*)
{
    const auto e = PrintElement();
    if (!e)
        return;
    // This name must stay equal to the one PrintButtonsState assigns. With this style the click
    // changes the focus only and leaves the quantity alone.
    if (fBtnMore && fBtnMore->StyleLookup() == QStringLiteral("btnfloatingwhiteselect")) {
        e->Focus();
        return;
    }
    e->Focus();
    TTirageProduct* prod = e->Product();
    if (!prod)
        throw Exception(QStringLiteral("TKVguiVarSizeListViewPrintCtrlImg.onBtnMore: unexpected call"));
    if (TImageTirageData* print = e->ImageData()) {
        const int qty = PrintQtyAfterMore(print->Quantity());
        // At kPrintQtyMax the rule returns the same number, so the order is not reported as
        // changed.
        if (qty == print->Quantity())
            return;
        print->SetQuantity(qty);
        buttonsUpdate();
        textsUpdate();
        if (IMainFrame* main = mainFrame())
            main->orderChanged();
        return;
    }
    // printSelect announces the change itself, so orderChanged is not called here. It returns
    // silently when the product does not take the picture, which is why the print is checked
    // afterwards.
    e->printSelect(prod);
    if (!e->ImageData())
        throw Exception(QStringLiteral("TKVguiVarSizeListViewPrintCtrlImg.onBtnMore: ImageUsedAdd returns nil"));
}

void TKVguiVarSizeListViewPrintCtrlImg::onBtnFullScreen(TComponent*)
{
    const auto e = PrintElement();
    if (!e)
        return;
    e->Focus();
    if (!e->ImageData())
        throw Exception(QStringLiteral("TKVguiVarSizeListViewPrintCtrlImg.onBtnFullScreen: unexpected call"));
    TPrintImageEditorFactory factory;
    {
        std::lock_guard g(gEditorLock);
        factory = gEditorFactory;
    }
    IMainFrame* main = mainFrame();
    auto* list = imgSelList();
    // A missing factory is logged, not thrown, because the editor is registered from outside and
    // may be absent.
    if (!factory || !main || !list) {
        LogError(QStringLiteral("TKVguiVarSizeListViewPrintCtrlImg.onBtnFullScreen: no image editor"));
        return;
    }
    // A factory may return null to open nothing.
    if (auto popup = factory(main, list->CtrlEditor()))
        main->popupAdd(popup);
}

// Remembers where the press happened and the offset at that moment. Each later move is computed
// from these two, not from the previous move, so rounding and corrections do not add up during a
// drag. The list's touch scrolling is locked so that the same gesture does not scroll it.
void TKVguiVarSizeListViewPrintCtrlImg::moveStart(const TPointF& pos)
{
    const auto e = PrintElement();
    TImageEffects* fx = e && e->ImageData() ? e->ImageData()->GetEffects() : nullptr;
    fmoveStartPos = pos;
    fMoveOffsetStart = fx ? fx->Offset() : TPointF(0, 0);
    fmoveStarted = true;
    if (auto* list = dynamic_cast<TKVguiVarSizeListViewPrintImgSel*>(fList))
        list->touchScrollLock(true);
}

// Called on release, on leaving the content, on a second press and when the style is freed. The
// flag makes the scroll lock be released just once per start.
void TKVguiVarSizeListViewPrintCtrlImg::moveEnd()
{
    if (!fmoveStarted)
        return;
    fmoveStarted = false;
    if (auto* list = dynamic_cast<TKVguiVarSizeListViewPrintImgSel*>(fList))
        list->touchScrollLock(false);
}

// dx and dy are the negated pointer travel since the press, and they are negated back for
// PrintCropOffset. Dragging 20 to the right over a frame 200 wide arrives as dx = -20 and lowers
// the horizontal offset by 10 from its starting value.
void TKVguiVarSizeListViewPrintCtrlImg::cropMoveBy(float dx, float dy)
{
    // The frame size is a divisor later on. It is zero until a crop frame has been painted, and
    // again after the finished print has been painted instead.
    if (fLastImgFrame.width() == 0 || fLastImgFrame.height() == 0)
        return;
    const auto e = PrintElement();
    TImageTirageData* print = e ? e->ImageData() : nullptr;
    if (!print)
        return;
    // A print without effects gets an empty set on its first move, as there is nowhere else to
    // store the offset.
    if (!print->GetEffects())
        print->SetEffects(std::make_unique<TImageEffects>());
    TImageEffects* fx = print->GetEffects();
    fx->SetOffset(PrintCropOffset(fMoveOffsetStart, TPointF(0, 0), TPointF(-dx, -dy), fLastImgFrame.size()));
    IMainFrame* main = mainFrame();
    fx->framingCorrect(main, print);
    if (main)
        main->orderChanged();
    // Cached bitmaps still show the old crop, so they have to go before the repaint is asked for.
    print->CacheInvalidate(nullptr);
    contentRepaint();
}

// Maps frame coordinates, which start at 0,0, to the canvas position of the crop on the drawn
// picture. The fallback is a plain centred frame: a 200 by 200 frame on a 300 by 200 picture drawn
// at 10,20 is shifted to 60,20.
TMatrix PrintCropFrameMatrix(const TImageEffects* fx, const TRectF& drawn, const TSizeF& frame)
{
    const TMatrix centred = TMatrix::CreateTranslation(drawn.left() + (drawn.width() - frame.width()) / 2,
                                                       drawn.top() + (drawn.height() - frame.height()) / 2);
    if (!fx || drawn.isEmpty() || frame.isEmpty())
        return centred;
    TImageEffectInfo info;
    info.src = drawn.size();
    info.dst = frame;
    // This runs during painting, so an effect that throws is logged and the centred frame is shown
    // instead of breaking off the paint.
    try {
        fx->play(info);
    } catch (const std::exception& ex) {
        LogError(QStringLiteral("PrintCropFrameMatrix"), ex);
        return centred;
    }
    const TMatrix m = TPrintOrderEffects::MatrixCalc(info);
    // A zero determinant means the matrix has no inverse.
    if (m.Determinant() == 0)
        return centred;
    // The effects' matrix leads from the picture to the frame, and the inverse is needed to go
    // from the frame back to the picture. The translation then adds the place where the picture
    // was drawn.
    return m.Inverse() * TMatrix::CreateTranslation(drawn.left(), drawn.top());
}

// The base call has to come first, because fContent is wired right after it. A style may leave out
// any of the parts, so each lookup is tested before use.
void TKVguiVarSizeListViewPrintCtrlImg::applyStyleParts()
{
    TKVguiVarSizeListViewImgCtrlBase::applyStyleParts();
    if (fContent) {
        fContent->OnMouseDown = [this](TComponent*, TMouseButton, TShiftState, float x, float y) {
            // A press during a running drag ends it instead of starting another, so a release that
            // never arrived cannot keep the list locked.
            if (fmoveStarted)
                moveEnd();
            else
                moveStart(TPointF(x, y));
        };
        fContent->OnMouseMove = [this](TComponent*, TShiftState, float x, float y) {
            if (fmoveStarted)
                cropMoveBy(float(-(x - fmoveStartPos.x())), float(-(y - fmoveStartPos.y())));
        };
        fContent->OnMouseUp = [this](TComponent*, TMouseButton, TShiftState, float, float) { moveEnd(); };
        fContent->OnMouseLeave = [this](TComponent*) { moveEnd(); };
    }
    fBtnLess = FindStyleResource<TButton>(QStringLiteral("btnLess"));
    if (fBtnLess)
        fBtnLess->OnClick = [this](TComponent* s) { onBtnLess(s); };
    fBtnMore = FindStyleResource<TButton>(QStringLiteral("btnMore"));
    if (fBtnMore)
        fBtnMore->OnClick = [this](TComponent* s) { onBtnMore(s); };
    fBtnFullScreen = FindStyleResource<TButton>(QStringLiteral("btnFullScreen"));
    if (fBtnFullScreen)
        fBtnFullScreen->OnClick = [this](TComponent* s) { onBtnFullScreen(s); };
    fImgWarning = FindStyleResource<TRSSVGImage>(QStringLiteral("imgWarning"));
    // Called directly because buttonsUpdate reaches it only when the quantity buttons are in use.
    imageWarnUpdate();
    buttonsUpdate();
    currentTriggerStart();
}

void TKVguiVarSizeListViewPrintCtrlImg::freeStyleParts()
{
    // A style can be dropped in the middle of a drag. Ending it here gives touch scrolling back to
    // the list.
    moveEnd();
    if (fContent) {
        fContent->OnMouseDown = nullptr;
        fContent->OnMouseMove = nullptr;
        fContent->OnMouseUp = nullptr;
        fContent->OnMouseLeave = nullptr;
    }
    for (TButton* b : {fBtnLess, fBtnMore, fBtnFullScreen})
        if (b)
            b->OnClick = nullptr;
    if (fImgWarning)
        fImgWarning->OnClick = nullptr;
    // Cleared before the base call, so that later updates see null instead of parts that no longer
    // exist.
    fBtnLess = fBtnMore = fBtnFullScreen = nullptr;
    fImgWarning = nullptr;
    TKVguiVarSizeListViewImgCtrlBase::freeStyleParts();
}

// Once the effects do more than move, the tile shows the finished print, so its size must come
// from the print and not from the picture. The condition and bitmap mode have to match those in
// imagePaint.
TSizeF TKVguiVarSizeListViewPrintCtrlImg::imageSizeInRect(const TRectF& rect)
{
    const auto e = PrintElement();
    TOrderImageBase* img = e ? e->Image() : nullptr;
    if (e && e->ImageData() && !e->PrintOnlyMoves() && img && img->IsImageValid()) {
        const QSizeF s = e->ImageData()->ImageSizeForMax(qint32(std::lround(rect.width())),
                                                         qint32(std::lround(rect.height())), obm_sizeMaxNoRotate);
        return TSizeF(s.width(), s.height());
    }
    return TKVguiVarSizeListViewImgCtrlBase::imageSizeInRect(rect);
}

// Finds the largest-looking question first: which way round the print lies. It then fits that
// shape into the drawn picture and centres it. The result is empty without a print or a usable
// size in millimetres, and the element must have an image, which imagePaint checks before calling.
TRectF TKVguiVarSizeListViewPrintCtrlImg::cropFrameIn(const TRectF& drawn)
{
    const auto e = PrintElement();
    TImageTirageData* print = e ? e->ImageData() : nullptr;
    if (!print)
        return {};
    const QSizeF mm = print->GetImageSizeInMm(mainFrame());
    bool turned = print->GetEffects() && print->GetEffects()->RotateFrame();
    const QSizeF px = e->Image()->ImageSize();
    // The frame follows the picture's orientation. A 150 by 100 print on an upright 3000 by 4000
    // picture is turned to 100 by 150; if the effects already rotate the frame, the two turns
    // cancel out and it stays 150 by 100. A square print needs no turn.
    if (mm.width() != mm.height() && (mm.width() > mm.height()) != (px.width() > px.height()))
        turned = !turned;
    float w = float(turned ? mm.height() : mm.width());
    float h = float(turned ? mm.width() : mm.height());
    if (w <= 0 || h <= 0)
        return {};
    float fw = float(drawn.width());
    float fh = float(drawn.height());
    TImageTools::AspectRatioSizeCoerceF(fw, fh, w, h);
    return centredIn(drawn, fw, fh);
}

// Paints one of two views. If the effects do more than move, the finished print is drawn alone;
// otherwise the whole picture is drawn, shaded, and the print is laid over it where the crop lies.
void TKVguiVarSizeListViewPrintCtrlImg::imagePaint(TCanvas& canvas, const TRectF& rect)
{
    const auto e = PrintElement();
    TOrderImageBase* img = e ? e->Image() : nullptr;
    IMainFrame* main = mainFrame();
    auto* list = imgSelList();
    if (!img || !main || !list)
        return;
    TImageTirageData* print = e->ImageData();
    const bool valid = img->IsImageValid();
    // Returns false as long as the bitmap is not loaded, and the callers then decide what to show.
    // On success "at" receives the place the bitmap really took, centred at its own size.
    auto draw = [&](TImageSource* src, const TRectF& r, TOrderBitmapMode mode, TRectF& at) -> bool {
        const auto bmp = main->BitmapCache(src, qint32(std::lround(r.width())), qint32(std::lround(r.height())), mode);
        std::shared_ptr<IOrderBitmap2D> b;
        if (bmp && bmp->IsBitmapLoaded(list->bitmapTaskQueue(), this, false))
            b = bmp->Bitmap();
        if (!b)
            return false;
        at = centredIn(r, b->Width(), b->Height());
        canvas.DrawBitmap(b->Data(), TRectF(0, 0, b->Width(), b->Height()), at, 1, true);
        return true;
    };
    canvas.Stroke().Kind = TBrushKind::Solid;
    canvas.Stroke().Thickness = 1;
    TRectF at;
    fLastCropShown = {};
    if (print && valid && !e->PrintOnlyMoves()) {
        // No frame is shown in this view, and the empty size turns cropMoveBy off.
        fLastImgFrame = {};
        if (!draw(print, rect, obm_sizeMaxNoRotate, at)) {
            imagePlaceholderPaint(canvas, rect);
            return;
        }
        canvas.Stroke().Color = kFrameColor;
        canvas.DrawRect(at, 0, 0, AllCorners, 1, TCornerType::Round);
        return;
    }
    if (!draw(img, rect, obm_sizeMax, at)) {
        imagePlaceholderPaint(canvas, rect);
        return;
    }
    if (!print || !valid)
        return;
    const TRectF frame = cropFrameIn(at);
    fLastImgFrame = frame;
    if (frame.isEmpty())
        return;
    canvas.Fill().Kind = TBrushKind::Solid;
    canvas.Fill().Color = kShadeColor;
    // The shade covers the whole picture and must come before the print, which is then drawn
    // unshaded on top. What stays dark is the part that will be cut off.
    canvas.FillRect(at, 0, 0, AllCorners, 1, TCornerType::Round);
    const TMatrix place = PrintCropFrameMatrix(print->GetEffects(), at, frame.size());
    const TRectF local(0, 0, frame.width(), frame.height());
    fLastCropShown = place.MapRect(local);
    // Restores the canvas on return, so the crop matrix does not affect what is painted next.
    TCanvasStateGuard guard(canvas);
    canvas.MultiplyMatrix(place);
    TRectF inner;
    // The result is ignored on purpose: while the print's bitmap is loading, the outline below
    // still marks the crop.
    draw(print, local, obm_sizeMaxNoRotate, inner);
    canvas.Stroke().Color = kFrameColor;
    canvas.DrawRect(local, 0, 0, AllCorners, 1, TCornerType::Round);
}

// ---------------------------------------------------------------- crop-check control

const TClassInfo& TKVguiVarSizeListViewPrintCtrlImgForCrop::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TKVguiVarSizeListViewPrintCtrlImgForCrop>(
                                       "TKVguiVarSizeListViewPrintCtrlImgForCrop",
                                       &TKVguiVarSizeListViewPrintCtrlImg::StaticClassInfo())
                                       .Build();
    return info;
}

// Prefers the product label even when file names are shown, unlike the print control, and
// otherwise goes straight to the list's base title.
QString TKVguiVarSizeListViewPrintCtrlImgForCrop::titleText()
{
    const auto e = PrintElement();
    if (e && e->ImageData() && e->Product())
        return e->Product()->ProductShortLabel();
    return TKVguiVarSizeListViewImgCtrlBase::titleText();
}

bool TKVguiVarSizeListViewPrintCtrlImgForCrop::titleBarVisible()
{
    return fShowFileNames;
}

bool TKVguiVarSizeListViewPrintCtrlImgForCrop::qtyBarVisible()
{
    return fShowFileNames;
}

void TKVguiVarSizeListViewPrintCtrlImgForCrop::buttonsUpdate()
{
    // The inherited update may show both quantity buttons, so they have to be hidden after it, not
    // before. Full screen and crop dragging stay as inherited.
    TKVguiVarSizeListViewPrintCtrlImg::buttonsUpdate();
    if (fBtnLess)
        fBtnLess->SetVisible(false);
    if (fBtnMore)
        fBtnMore->SetVisible(false);
}

// ---------------------------------------------------------------- folder header

const TClassInfo& TKVguiVarSizeListViewPrintCtrlFolder::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TKVguiVarSizeListViewPrintCtrlFolder>("TKVguiVarSizeListViewPrintCtrlFolder",
                                                                &TKVguiVarSizeListViewImgFolderCtrlBase::StaticClassInfo())
            .Build();
    return info;
}

TKVguiVarSizeListViewPrintCtrlFolder::TKVguiVarSizeListViewPrintCtrlFolder(TComponent* owner)
    : TKVguiVarSizeListViewImgFolderCtrlBase(owner)
{
    SetStyleLookup(PrintSelFolderStyleID(kztd_noop, false, false));
}

// The product is asked for at the time of the click, so the buttons act on whichever product is
// current then.
void TKVguiVarSizeListViewPrintCtrlFolder::selectAll(bool all)
{
    auto* list = dynamic_cast<TKVguiVarSizeListViewPrintImgSel*>(fList);
    auto folder = std::dynamic_pointer_cast<TKVguiVarSizePrintFolder>(fFolder.lock());
    if (!list || !folder)
        return;
    if (all)
        folder->printSelectAll(list->currentPrintProduct());
    else
        folder->printSelectNone(list->currentPrintProduct());
}

void TKVguiVarSizeListViewPrintCtrlFolder::applyStyleParts()
{
    const bool mobile = fKztd == kztd_mobile;
    fBtnSelectAll = FindStyleResource<TButton>(QStringLiteral("btnSelectAll"));
    if (fBtnSelectAll) {
        fBtnSelectAll->SetText((mobile ? DefaultTexts().txAll : DefaultTexts().txPrintAll).Text());
        fBtnSelectAll->OnClick = [this](TComponent*) { selectAll(true); };
    }
    fBtnSelectNone = FindStyleResource<TButton>(QStringLiteral("btnSelectNone"));
    if (fBtnSelectNone) {
        fBtnSelectNone->SetText((mobile ? DefaultTexts().txNone : DefaultTexts().txPrintNone).Text());
        fBtnSelectNone->OnClick = [this](TComponent*) { selectAll(false); };
    }
    // Comes last, so that any button update made by the base class already finds both buttons.
    TKVguiVarSizeListViewImgFolderCtrlBase::applyStyleParts();
}

void TKVguiVarSizeListViewPrintCtrlFolder::freeStyleParts()
{
    for (TButton* b : {fBtnSelectAll, fBtnSelectNone})
        if (b)
            b->OnClick = nullptr;
    fBtnSelectAll = fBtnSelectNone = nullptr;
    TKVguiVarSizeListViewImgFolderCtrlBase::freeStyleParts();
}

// The bulk buttons are offered only while the folder is open and its pictures can be seen.
void TKVguiVarSizeListViewPrintCtrlFolder::onBtnUpdated()
{
    if (fBtnSelectAll)
        fBtnSelectAll->SetVisible(fExpanded);
    if (fBtnSelectNone)
        fBtnSelectNone->SetVisible(fExpanded);
}
