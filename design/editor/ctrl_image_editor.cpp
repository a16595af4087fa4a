/*
 * Lets the user turn, zoom, move, recolour and crop the picture an ICtrlImageEditor names as
 * current, and set print quantities beside it. Turns, zooms, moves and colour changes alter the
 * picture's TImageEffects and pass through editCommit, which repaints, marks the order and
 * restarts a timer that later drops the cached bitmap. paintImage records where the picture lies
 * in fLastImgFrame, and the pointer handling and the crop start from that rectangle. Cropping
 * changes a rectangle on the screen until cropApply turns it into zoom, offset and frame. OnOpen
 * hooks the window's components and makes the buttons, rows and timer, and OnClose settles a
 * running crop before it takes them apart.
 */
#include "design/editor/ctrl_image_editor.h"

#include "design/editor/image_editor_actions.h"
#include "design/editor/image_editor_tirage_qty.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "foundation/tools/image_tools.h"
#include "listviews/controls/floating_button.h"
#include "listviews/imgsel/ctrl_image_editor.h"
#include "listviews/printsel/print_sel_list.h"
#include "order/base/screen_enums.h"
#include "order/effects/image_effect_info.h"
#include "order/effects/image_effects.h"
#include "order/effects/print_order_effects.h"
#include "order/images/drag_order_image.h"
#include "order/images/order_image.h"
#include "order/images/print_group.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "labservice/contract/records.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/products/print_product.h"
#include "order/products/product.h"
#include "order/workflow/print_workflow_data.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "platform/gui/timer.h"
#include "screens/select/ctrl_popup_image_jump.h"
#include "sources/media/workflow_data_source.h"

#include <algorithm>
#include <cmath>

namespace {

// These style names double as state: the click handlers in layoutByDesign compare a button's
// current style with the shown name to learn whether the side panels are out.
const QString kCaretLeftShown = QStringLiteral("buttoncarretleftright");
const QString kCaretRightShown = QStringLiteral("buttoncarretrightleft");
const QString kCaretLeftHidden = QStringLiteral("buttoncarretrightright");
const QString kCaretRightHidden = QStringLiteral("buttoncarretleftleft");
// Black at alpha 165 of 255, which leaves the picture under it about a third of its light.
constexpr TAlphaColor kDimColor = 0xA5000000;
constexpr TAlphaColor kQualityBlack = 0xFF000000;
constexpr TAlphaColor kQualityPoor = 0xFFE51C23;
constexpr TAlphaColor kQualityGood = 0xFF267F00;
constexpr float kMobileButtonWidth = 60;
constexpr float kMobileButtonGap = 10;

// Changes one side of the margins and keeps the other three; the side is chosen by a pointer to
// member, and a null control is passed over.
void setMargin(TControl* c, float TBounds::*side, float v)
{
    if (!c)
        return;
    TBounds m = c->Margins();
    m.*side = v;
    c->SetMargins(m);
}

// A style without the named part is skipped in silence, which also covers a panel whose style is
// not loaded yet. Without a colour the part keeps the one it has.
template <class T>
void textPart(TPanel* panel, const char* name, const QString& text, std::optional<TAlphaColor> color = {})
{
    auto* t = panel->FindStyleResource<T>(QLatin1String(name));
    if (!t)
        return;
    t->SetText(text);
    if (color)
        t->SetColor(*color);
}

} // namespace

// A null editorInfo is tolerated for the panel lookup alone. The other methods use fEditorInfo
// unchecked, so RegisterImageEditor turns a null one away before it gets here.
TCtrlImageEditor::TCtrlImageEditor(IMainFrame* main, ICtrlImageEditor* editorInfo)
    : TCtrlPopupHard(main, editorInfo ? editorInfo->getPanelPopupImageEditor() : nullptr, nullptr),
      fEditorInfo(editorInfo)
{
    // The group box of the other popups is not there: the editor takes the
    // whole panel.
    fOriginalWidth = 0;
}

// Closing frees what opening made and unhooks the window's components; an
// editor never opened made nothing.
TCtrlImageEditor::~TCtrlImageEditor()
{
    // OnClose empties these lists and nulls the pointers as it deletes, so after a close nothing
    // is deleted twice. The code matters when the editor goes away while still open.
    for (auto* a : fActionsList)
        delete a;
    delete fActionUndo;
    delete fActionApplyCrop;
    for (auto* b : fMobileButtons)
        delete b;
    for (auto* r : fTirageSelList)
        delete r;
    delete fImgTimer;
}

void TCtrlImageEditor::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, imageEditorImageScreen);
    LC_BIND(b, imageEditorImageContainer);
    LC_BIND(b, imageEditorImageContainerFrame);
    LC_BIND(b, imageEditorImageContainerRect);
    LC_BIND(b, imageEditorImageCornerLeftTop);
    LC_BIND(b, imageEditorImageCornerLeftBottom);
    LC_BIND(b, imageEditorImageCornerRightBottom);
    LC_BIND(b, imageEditorImageCornerRightTop);
    LC_BIND(b, imageEditorImageCornerCenter);
    LC_BIND(b, imageEditorMobileBtnBar);
    LC_BIND(b, imageEditorMobileBtnBarCont);
    LC_BIND(b, imageEditorActionsLayer);
    LC_BIND(b, imageEditorBtnBar);
    LC_BIND(b, imageEditorBtnBarLayout);
    LC_BIND(b, imageEditorBtnImgPrev);
    LC_BIND(b, imageEditorBtnImgNext);
    LC_BIND(b, imageEditorBtnExit);
    LC_BIND(b, imageEditorBtnCropCancel);
    LC_BIND(b, imageEditorBtnCropApply);
    LC_BIND(b, imageEditorActionsLayerLeft);
    LC_BIND(b, imageEditorBtnGoBack);
    LC_BIND(b, imageEditorPanelHideLeft);
    LC_BIND(b, imageEditorImageActionsLayer);
    LC_BIND(b, imageEditorBtnMoreActions);
    LC_BIND(b, imageEditorActionsLayerRight);
    LC_BIND(b, imageEditorPanelHideRight);
    LC_BIND(b, imageEditorPrintsActions);
    LC_BIND(b, imageEditorBtnMoreSizes);
    LC_BIND(b, imageEditorImageInfo);
    LC_BIND(b, svgDocDivers);
    LC_BIND(b, svgDocRedEye);
    LC_BIND(b, svgDocRotateFine);
    LC_BIND(b, svgDocImage);
    LC_BIND(b, svgDocUndo);
    LC_BIND(b, svgDocCrop);
    LC_BIND(b, svgDocRotate);
    LC_BIND(b, svgDocPalette);
    LC_BIND(b, svgDocCopy);
    LC_BIND(b, svgDocFileImage);
    LC_BIND(b, svgDocRotateCrop);
    LC_BIND(b, PanelPopupImageJump);
}

bool TCtrlImageEditor::isMobile() const
{
    return fMain->KZTdesign() == kztd_mobile;
}

// Asks the owner anew at each call, because navigation and duplication change the current picture.
// The result is null without a picture or without effects, and callers must check it.
TImageEffects* TCtrlImageEditor::effects() const
{
    TImageWithEffects* data = fEditorInfo->getCurrentImageData();
    return data ? data->GetEffects() : nullptr;
}

// The row counts the other way round from the effects and shows 0 up to 360: an angle of -90 gives
// 90, 90 gives 270 and 350 gives 10. Applied twice it returns the same direction, so the method
// serves both from effects to row and from row to effects.
float TCtrlImageEditor::RotateRowValue(float angle)
{
    const double a = -double(angle);
    double r = a - 360.0 * std::trunc(a / 360.0);
    if (r < 0)
        r += 360;
    return float(r);
}

// ---------------------------------------------------------------- opening

void TCtrlImageEditor::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    // Kept so that OnClose can put the breadcrumb back as it was, shown or hidden.
    fWorkflowBreadcrumbVisibleBck = fMain->getWorkflowBreadCrumbVisible();
    fMain->setWorkflowBreadCrumbVisible(false);
    const TDefaultTexts& tx = DefaultTexts();
    imageEditorBtnImgPrev->SetText(tx.txPreviousPhoto.Text());
    imageEditorBtnImgNext->SetText(tx.txNextPhoto.Text());
    imageEditorBtnExit->SetText(tx.txExitFullscreen.Text());
    imageEditorBtnGoBack->SetText(tx.txGoBack.Text());
    imageEditorBtnCropCancel->SetText(tx.txCancel.Text());
    imageEditorBtnCropApply->SetText(tx.txApplyCrop.Text());
    imageEditorBtnMoreActions->SetText(tx.txMoreEditingOptions.Text());
    imageEditorBtnMoreSizes->SetText(tx.txMoreSizes.Text());
    // Comes before the rest because it decides which components are visible, and the information
    // panel is later hooked and filled only if it is.
    layoutByDesign();

    imageEditorImageContainer->SetCanFocus(true);
    // With the pointer captured on a press, a drag that runs past the container's edge still
    // delivers its moves and its release.
    imageEditorImageContainer->SetAutoCapture(true);
    // The container takes the pointer itself: drags, the wheel and gestures.
    imageEditorImageContainer->SetHitTest(true);
    // The crop rectangles are kept in the container's pixels, so a new container size makes them
    // meaningless and the crop is dropped.
    imageEditorImageContainer->OnResize = [this](TComponent*) { cropModeCancel(); };
    // Added to the gestures the container already accepts, not put in their place.
    imageEditorImageContainer->SetInteractiveGestures(imageEditorImageContainer->InteractiveGestures() |
                                                      TInteractiveGesture::Zoom | TInteractiveGesture::Rotate);
    imageEditorImageContainer->OnMouseDown = [this](TComponent*, TMouseButton, TShiftState, float x, float y) {
        imageMouseDown(TPointF(x, y));
    };
    imageEditorImageContainer->OnMouseMove = [this](TComponent*, TShiftState, float x, float y) {
        imageMouseMove(TPointF(x, y));
    };
    imageEditorImageContainer->OnMouseUp = [this](TComponent*, TMouseButton, TShiftState, float, float) {
        imageMouseUp();
    };
    // Leaving counts as a release, so that a drag cannot go on when the pointer comes back with no
    // button down.
    imageEditorImageContainer->OnMouseLeave = [this](TComponent*) { imageMouseUp(); };
    imageEditorImageContainer->OnMouseWheel = [this](TComponent*, TShiftState shift, int delta, bool& handled) {
        imageMouseWheel(shift, delta);
        handled = true;
    };
    imageEditorImageContainer->OnGesture = [this](TComponent*, const TGestureEventInfo& info, bool& handled) {
        if (imageGesture(info))
            handled = true;
    };
    // The picture is painted twice by the same method: here whole and dimmed, and below by the
    // rectangle inside the frame, undimmed and clipped. Together they show what falls outside the
    // frame in shadow.
    imageEditorImageContainer->OnPaint = [this](TComponent*, TCanvas& canvas, const TRectF&) {
        paintImage(canvas, false);
    };
    imageEditorImageContainerFrame->OnResize = [this](TComponent*) { cornersPlace(); };
    imageEditorImageContainerRect->OnPaint = [this](TComponent*, TCanvas& canvas, const TRectF&) {
        paintImage(canvas, true);
    };
    imageEditorBtnMoreActions->OnClick = [this](TComponent*) { moreActionsClick(); };
    imageEditorBtnMoreSizes->OnClick = [this](TComponent*) { moreSizesClick(); };
    imageEditorBtnImgPrev->OnClick = [this](TComponent*) { goPrevious(); };
    imageEditorBtnImgNext->OnClick = [this](TComponent*) { goNext(); };
    imageEditorBtnExit->OnClick = [this](TComponent*) { Close(); };
    imageEditorBtnGoBack->OnClick = [this](TComponent*) { Close(); };
    imageEditorBtnCropCancel->OnClick = [this](TComponent*) { cropModeCancel(); };
    imageEditorBtnCropApply->OnClick = [this](TComponent*) { cropModeLeave(); };
    imageEditorImageActionsLayer->OnResize = [this](TComponent*) { actionsLayout(); };
    imageEditorPrintsActions->OnResize = [this](TComponent*) { tirageSelectionLayout(); };
    cornersPlace();

    // Created running at the default interval: it also fires once after opening.
    fImgTimer = new TTimer();
    fImgTimer->OnTimer = [this](TComponent*) { ImgTimerInvalidateImgTimer(); };

    // Undo and Apply crop stay out of fActionsList: actionsLayout must not page them away with the
    // other actions, and closing deletes them one by one.
    fActionUndo = button(tx.txUndo, svgDocUndo, &TCtrlImageEditor::actionUndo);
    fActionUndo->SetParent(imageEditorImageActionsLayer);
    fActionUndo->SetPosition(TPointF(0, 10));
    fActionApplyCrop = button(tx.txApplyCrop, svgDocCrop, &TCtrlImageEditor::cropModeLeave);
    fActionApplyCrop->SetVisible(false);
    fActionApplyCrop->SetParent(imageEditorImageActionsLayer);
    fActionApplyCrop->SetPosition(TPointF(0, 20));
    actionsCreate();

    tirageSelectionMake();
    fInCropMode = false;
    fActionsLeftIdx = 0;
    actionsLayout();
    actionsUpdate();
    navigationVisible(true);
    navigationUpdate();
    // The texts are written into parts of the panel's style. They are set now and again whenever a
    // style is applied, as a fresh style comes without them.
    if (imageEditorImageInfo->Visible()) {
        imageEditorImageInfo->OnApplyStyleLookup = [this](TComponent*) { imageInfoUpdate(); };
        imageInfoUpdate();
    }
    tirageSelectionLayout();
    imageInvalidate();
}

// The components belong to the window and outlast this editor, so each branch sets what it shows
// as well as what it hides, along with the margins and alignment the other branch may have left
// behind.
void TCtrlImageEditor::layoutByDesign()
{
    const bool print = fEditorInfo->isPrintImage();
    if (isMobile()) {
        for (TControl* c : {static_cast<TControl*>(imageEditorPanelHideLeft),
                            static_cast<TControl*>(imageEditorPanelHideRight),
                            static_cast<TControl*>(imageEditorImageInfo), imageEditorActionsLayer, imageEditorBtnBar})
            c->SetVisible(false);
        imageEditorMobileBtnBar->SetVisible(true);
        // The mobile layout has no button bar under the picture; the desktop branch reserves the
        // bar's height here instead.
        setMargin(imageEditorImageContainer, &TBounds::Bottom, 0);
        mobileButtonsCreate();
        imageEditorBtnGoBack->SetVisible(false);
        imageEditorActionsLayerLeft->SetVisible(false);
        imageEditorActionsLayerRight->SetVisible(false);
        setMargin(imageEditorActionsLayerLeft, &TBounds::Right, 100);
        setMargin(imageEditorActionsLayerRight, &TBounds::Left, 100);
        // Takes back the outer margins that hiding the panels on a desktop pushes below zero, and
        // leaves the inner margins of 100 set just above.
        sidePanelsShow(true);
        setMargin(imageEditorPrintsActions, &TBounds::Top, 10);
        setMargin(imageEditorPrintsActions, &TBounds::Bottom, imageEditorImageActionsLayer->Margins().Bottom);
        imageEditorActionsLayerLeft->SetAlign(TAlignLayout::Client);
        imageEditorActionsLayerRight->SetAlign(TAlignLayout::Client);
        return;
    }
    imageEditorPanelHideLeft->SetVisible(true);
    imageEditorPanelHideRight->SetVisible(print);
    // Either button moves both panels together; each reads the state from its own style, which
    // sidePanelsShow keeps in step on the two of them.
    imageEditorPanelHideLeft->OnClick = [this](TComponent*) {
        sidePanelsShow(imageEditorPanelHideLeft->StyleLookup() != kCaretLeftShown);
    };
    imageEditorPanelHideRight->OnClick = [this](TComponent*) {
        sidePanelsShow(imageEditorPanelHideRight->StyleLookup() != kCaretRightShown);
    };
    imageEditorImageInfo->SetVisible(true);
    imageEditorBtnGoBack->SetVisible(true);
    setMargin(imageEditorActionsLayerLeft, &TBounds::Right, 0);
    setMargin(imageEditorActionsLayerRight, &TBounds::Left, 0);
    setMargin(imageEditorPrintsActions, &TBounds::Top, 10);
    setMargin(imageEditorPrintsActions, &TBounds::Bottom, 20);
    imageEditorActionsLayerLeft->SetAlign(TAlignLayout::Left);
    imageEditorActionsLayerRight->SetAlign(TAlignLayout::Right);
    imageEditorActionsLayerLeft->SetWidth(kSideWidth);
    imageEditorActionsLayerRight->SetWidth(kSideWidth);
    imageEditorActionsLayerLeft->SetVisible(true);
    imageEditorActionsLayerRight->SetVisible(true);
    imageEditorPrintsActions->SetVisible(print);
    imageEditorBtnBar->SetVisible(true);
    imageEditorActionsLayer->SetVisible(true);
    imageEditorMobileBtnBar->SetVisible(false);
    setMargin(imageEditorImageContainer, &TBounds::Bottom, imageEditorBtnBar->Height());
    // On a desktop the handles show at all times, as dragging one is also the way into crop mode.
    for (TControl* c : {imageEditorImageCornerLeftTop, imageEditorImageCornerLeftBottom,
                        imageEditorImageCornerRightBottom, imageEditorImageCornerRightTop})
        c->SetVisible(true);
}

void TCtrlImageEditor::mobileButtonsCreate()
{
    const TDefaultTexts& tx = DefaultTexts();
    const bool print = fEditorInfo->isPrintImage();
    struct TDef
    {
        const char* name;
        const TLangText& text;
        TRSFmxSVGDocument* doc;
        std::function<void()> click;
        bool shown;
    };
    const TDef defs[] = {
        {"ButtonimageEditorMobileRotate", tx.txRotate3, svgDocRotate, [this] { actionRotate(); }, true},
        {"ButtonimageEditorMobileCrop", tx.txCrop, svgDocCrop,
         [this] {
             // One button starts and ends the crop. Ending goes through cropModeLeave, so a frame
             // the user has moved is applied and an untouched one is dropped.
             mobileLayersHide();
             if (fInCropMode)
                 cropModeLeave();
             else
                 cropModeEnter();
         },
         true},
        {"ButtonimageEditorMobileMoreTools", tx.txMoreTools, svgDocPalette,
         [this] {
             // The panel is about to lie over the picture, so a running crop is settled first. The
             // two panels share the space: one is hidden, and a second press on the same button
             // hides the other again.
             cropModeLeave();
             imageEditorActionsLayerRight->SetVisible(false);
             imageEditorActionsLayerLeft->SetVisible(!imageEditorActionsLayerLeft->Visible());
             imageEditorActionsLayer->SetVisible(true);
             imageEditorActionsLayer->Realign();
         },
         true},
        {"ButtonimageEditorMobileAddPrint", tx.txAddPrint, svgDocCopy,
         [this] {
             cropModeLeave();
             imageEditorActionsLayerLeft->SetVisible(false);
             imageEditorActionsLayerRight->SetVisible(!imageEditorActionsLayerRight->Visible());
             imageEditorActionsLayer->SetVisible(true);
             imageEditorActionsLayer->Realign();
         },
         print},
        {"ButtonimageEditorMobileRotateCrop", tx.txRotateCrop2, svgDocRotateCrop, [this] { actionRotateCrop(); },
         print},
        {"ButtonimageEditorMobileChangeImage", tx.txChangeImage, svgDocFileImage, [this] { actionChangeImage(); },
         !print},
    };
    int shown = 0;
    for (const TDef& d : defs) {
        auto* b = new TFloatingButtonImage(nullptr, d.doc, QStringLiteral("btnfloatinglowsubtitle"));
        b->SetName(QLatin1String(d.name));
        b->SetText(d.text.Text());
        b->SetAlign(TAlignLayout::Left);
        b->SetWidth(kMobileButtonWidth);
        // The first button stands at the edge, the following ones a gap apart.
        setMargin(b, &TBounds::Left, fMobileButtons.empty() ? 0 : kMobileButtonGap);
        b->SetVisible(d.shown);
        b->SetPosition(TPointF(float(fMobileButtons.size()) * 100, 0));
        // The action is copied into the handler because the table of definitions is gone when this
        // method returns.
        b->OnClick = [click = d.click](TComponent*) { click(); };
        b->SetParent(imageEditorMobileBtnBarCont);
        fMobileButtons.push_back(b);
        shown += d.shown ? 1 : 0;
    }
    // Counts the visible buttons alone: a print shows five, which gives 5 * 60 + 4 * 10 = 340, and
    // another picture four, which gives 270.
    imageEditorMobileBtnBarCont->SetWidth(float(shown) * kMobileButtonWidth + float(shown - 1) * kMobileButtonGap);
}

// The text is handed on by address, so it must outlive the button; the callers pass entries of
// DefaultTexts(). The method is bound to this editor, so the button must not outlive the editor.
TCtrlImageEditorActionButton* TCtrlImageEditor::button(const TLangText& txt, TRSFmxSVGDocument* doc,
                                                       void (TCtrlImageEditor::*act)())
{
    return new TCtrlImageEditorActionButton(&txt, doc, [this, act](TComponent*) { (this->*act)(); });
}

// Like button, with three methods: one step down, one step up, and a value set in the row, which
// the last one reads back from the slide.
TCtrlImageEditorActionSlide* TCtrlImageEditor::slide(const TLangText& txt, TRSFmxSVGDocument* doc, bool editVisible,
                                                     void (TCtrlImageEditor::*less)(),
                                                     void (TCtrlImageEditor::*more)(),
                                                     void (TCtrlImageEditor::*changed)())
{
    return new TCtrlImageEditorActionSlide(
        &txt, doc, editVisible, [this, less](TComponent*) { (this->*less)(); },
        [this, more](TComponent*) { (this->*more)(); }, [this, changed](TComponent*) { (this->*changed)(); });
}

// The order of the calls is the order on the screen. Only actions that are refreshed later are
// kept in a field, and such a field stays null when the picture or the shop's features leave the
// action out, which is why actionsUpdate tests each one.
void TCtrlImageEditor::actionsCreate()
{
    const TDefaultTexts& tx = DefaultTexts();
    const bool mobile = isMobile();
    const bool print = fEditorInfo->isPrintImage();
    auto add = [this](TCtrlImageEditorActionBase* a) {
        fActionsList.push_back(a);
        return a;
    };
    // On mobile this action and the next one have their place on the button bar instead.
    if (!mobile)
        add(button(tx.txRotate, svgDocRotate, &TCtrlImageEditor::actionRotate));
    if (print && !mobile)
        add(fActionRotateCrop = button(tx.txRotateCrop, svgDocRotateCrop, &TCtrlImageEditor::actionRotateCrop));
    if (print) {
        add(fActionFitInFillIn = button(tx.txFitInFillIn, svgDocDivers, &TCtrlImageEditor::actionFitInFillIn));
        add(fDuplicateImage = button(tx.txDuplicateImage, svgDocImage, &TCtrlImageEditor::actionDuplicateImage));
    }
    if (print && fMain->isKZTfeatureOk(QStringLiteral("FixRedEye")))
        add(fActionRedEye = button(tx.txFixRedEye, svgDocRedEye, &TCtrlImageEditor::actionRedEye));
    if (fMain->isKZTfeatureOk(QStringLiteral("B&W")))
        add(button(tx.txBlackWhite, svgDocPalette, &TCtrlImageEditor::actionBlackAndWhite));
    if (fMain->isKZTfeatureOk(QStringLiteral("Sepia")))
        add(button(tx.txSepia, svgDocPalette, &TCtrlImageEditor::actionSepia));
    fActionRotateFine = slide(tx.txRotate2, svgDocRotateFine, false, &TCtrlImageEditor::actionRotateFineLess,
                              &TCtrlImageEditor::actionRotateFineMore, &TCtrlImageEditor::actionRotateFineValue);
    fActionRotateFine->SetValueUnit(QStringLiteral("°"));
    // Matches the values RotateRowValue gives for whole degrees, so a turn past 359 starts again
    // at 0.
    fActionRotateFine->SetValueMin(0);
    fActionRotateFine->SetValueMax(359);
    add(fActionRotateFine);
    if (!print && fMain->isKZTfeatureOk(QStringLiteral("Fade"))) {
        fActionLightness = slide(tx.txFade, svgDocPalette, true, &TCtrlImageEditor::actionLightnessLess,
                                 &TCtrlImageEditor::actionLightnessMore, &TCtrlImageEditor::actionLightnessValue);
        fActionLightness->SetValueUnit(QStringLiteral("%"));
        fActionLightness->SetValueMin(0);
        fActionLightness->SetValueMax(100);
        add(fActionLightness);
    }
    if (fMain->isKZTfeatureOk(QStringLiteral("Brightness"))) {
        fActionBrightness = slide(tx.txBrightness, svgDocPalette, true, &TCtrlImageEditor::actionBrightnessLess,
                                  &TCtrlImageEditor::actionBrightnessMore, &TCtrlImageEditor::actionBrightnessValue);
        fActionBrightness->SetValueUnit(QStringLiteral("%"));
        fActionBrightness->SetValueMin(-100);
        fActionBrightness->SetValueMax(100);
        add(fActionBrightness);
    }
    add(fActionUndoAll = button(tx.txUndoAll, svgDocUndo, &TCtrlImageEditor::actionUndoAll));
    // Starts below Undo at 10 and Apply crop at 20, so that the actions follow them; actionsLayout
    // sets the heights again for the page in view.
    float y = 30;
    for (auto* a : fActionsList) {
        a->SetPosition(TPointF(0, y));
        a->SetParent(imageEditorImageActionsLayer);
        y += a->Height() + a->Margins().Top;
    }
}

// Each handle is centred on its corner, half of it outside the frame. hitTestUpdate builds the
// same squares around the picture's corners, so a change here needs one there too, or the pointer
// would miss what the eye sees.
void TCtrlImageEditor::cornersPlace()
{
    const float w = imageEditorImageContainerFrame->Width();
    const float h = imageEditorImageContainerFrame->Height();
    const float half = kHandleSize / 2;
    const std::pair<TControl*, TPointF> corners[] = {
        {imageEditorImageCornerLeftTop, TPointF(-half, -half)},
        {imageEditorImageCornerLeftBottom, TPointF(-half, h - half)},
        {imageEditorImageCornerRightBottom, TPointF(w - half, h - half)},
        {imageEditorImageCornerRightTop, TPointF(w - half, -half)},
    };
    for (const auto& [c, at] : corners)
        c->SetBounds(float(at.x()), float(at.y()), kHandleSize, kHandleSize);
}

// ---------------------------------------------------------------- controller

QString TCtrlImageEditor::TopBarTitle()
{
    return DefaultTexts().txEditPhoto.Text();
}

bool TCtrlImageEditor::OnActionNext()
{
    Close();
    return true;
}

bool TCtrlImageEditor::isGuiReady()
{
    // Waits for the picture the last paint asked for; a repaint not yet
    // run is the window's to wait for.
    const bool waiting = fImgLoading && fBmpCacheUsed && !fBmpCacheUsed->IsBitmapLoaded();
    return TCtrlPopupHard::isGuiReady() && !waiting;
}

void TCtrlImageEditor::PanelClick(TComponent*)
{
    mobileLayersHide();
}

// Does nothing on a desktop, where the panels stay, so handlers common to both layouts can call it
// without asking.
void TCtrlImageEditor::mobileLayersHide()
{
    if (!isMobile())
        return;
    imageEditorActionsLayer->SetVisible(false);
    imageEditorActionsLayerLeft->SetVisible(false);
    imageEditorActionsLayerRight->SetVisible(false);
}

// ---------------------------------------------------------------- edits

void TCtrlImageEditor::orderDirty()
{
    if (TPrintOrder* order = fMain->GetOrder())
        order->SetDirty();
}

// Called after a turn, zoom or move and before the commit, so that the repaint and the owner see
// the corrected framing and not the raw one.
void TCtrlImageEditor::framingCorrect()
{
    TImageWithEffects* data = fEditorInfo->getCurrentImageData();
    if (data && data->GetEffects())
        data->GetEffects()->framingCorrect(fMain, data);
}

// The common end of an edit. Switching the timer off and on starts its delay again, so a run of
// quick edits drops the cached bitmap once, after the last of them, while the cheap repaint
// follows each edit.
void TCtrlImageEditor::editCommit()
{
    imageInvalidate();
    actionsUpdate();
    if (fImgTimer) {
        fImgTimer->SetEnabled(false);
        fImgTimer->SetInterval(kTimerDelay);
        fImgTimer->SetEnabled(true);
    }
    orderDirty();
    fEditorInfo->currentImageSizeChanged();
}

// For edits that may change the resolution or grade on show. Dragging the picture and the turning
// gesture call editCommit directly and spare themselves this refresh at every step.
void TCtrlImageEditor::editCommitInfo()
{
    editCommit();
    imageInfoUpdate();
}

void TCtrlImageEditor::actionUndo()
{
    TImageEffects* fx = effects();
    if (!fx)
        return;
    // While cropping, Undo gives up the crop and leaves the earlier edits alone, as the crop has
    // not touched the effects yet.
    if (fInCropMode)
        cropModeCancel();
    else
        fx->Undo();
    editCommitInfo();
}

void TCtrlImageEditor::actionUndoAll()
{
    TImageEffects* fx = effects();
    if (!fx)
        return;
    fx->Reset();
    editCommitInfo();
}

void TCtrlImageEditor::actionRotate()
{
    TImageEffects* fx = effects();
    if (!fx)
        return;
    mobileLayersHide();
    // The effects count against the row's direction: from 0 this goes to -90, which the fine
    // rotation row shows as 90.
    fx->AngleAdd(-90);
    framingCorrect();
    editCommitInfo();
}

void TCtrlImageEditor::actionRotateCrop()
{
    TImageEffects* fx = effects();
    if (!fx)
        return;
    mobileLayersHide();
    // In crop mode the crop rectangle alone is turned; the effects learn of it when the crop is
    // applied. Outside crop mode the print's frame turns at once.
    if (fInCropMode) {
        cropFrameTurn();
        actionsUpdate();
        return;
    }
    fx->SetRotateFrame(!fx->RotateFrame());
    framingCorrect();
    editCommitInfo();
}

void TCtrlImageEditor::actionFitInFillIn()
{
    TImageEffects* fx = effects();
    if (!fx)
        return;
    if (fx->FitInMode())
        fx->FillIn();
    else
        fx->FitIn();
    editCommitInfo();
}

void TCtrlImageEditor::actionRedEye()
{
    TImageEffects* fx = effects();
    if (!fx)
        return;
    fx->SetRedEyes(!fx->RedEyes());
    // Corrected at the laboratory: nothing to repaint.
    actionsUpdate();
    orderDirty();
}

void TCtrlImageEditor::actionBlackAndWhite()
{
    TImageEffects* fx = effects();
    if (!fx)
        return;
    fx->SetBlackAndWhite(!fx->BlackAndWhite());
    editCommitInfo();
}

void TCtrlImageEditor::actionSepia()
{
    TImageEffects* fx = effects();
    if (!fx)
        return;
    fx->SetSepia(!fx->Sepia());
    editCommitInfo();
}

// Less on the row is more in the effects, as the two run in opposite directions: row 10 is angle
// 350, and adding 1 gives 351, shown as 9.
void TCtrlImageEditor::actionRotateFineLess()
{
    if (TImageEffects* fx = effects()) {
        fx->AngleAdd(1);
        framingCorrect();
        editCommitInfo();
    }
}

void TCtrlImageEditor::actionRotateFineMore()
{
    if (TImageEffects* fx = effects()) {
        fx->AngleAdd(-1);
        framingCorrect();
        editCommitInfo();
    }
}

void TCtrlImageEditor::actionRotateFineValue()
{
    if (TImageEffects* fx = effects()) {
        // The same conversion as for display, used backwards: row 90 sets angle 270, which
        // actionsUpdate then shows as 90 again.
        fx->SetAngle(RotateRowValue(fActionRotateFine->Value()));
        framingCorrect();
        editCommitInfo();
    }
}

void TCtrlImageEditor::actionLightnessLess()
{
    if (TImageEffects* fx = effects()) {
        fx->LightnessAdd(-kLightnessStep);
        editCommitInfo();
    }
}

void TCtrlImageEditor::actionLightnessMore()
{
    if (TImageEffects* fx = effects()) {
        fx->LightnessAdd(kLightnessStep);
        editCommitInfo();
    }
}

void TCtrlImageEditor::actionLightnessValue()
{
    if (TImageEffects* fx = effects()) {
        // The slide exists whenever this runs, since this method is wired up only when the slide
        // is created.
        fx->SetLightness(fActionLightness->Value());
        editCommitInfo();
    }
}

void TCtrlImageEditor::actionBrightnessLess()
{
    if (TImageEffects* fx = effects()) {
        fx->BrightnessAdd(-kBrightnessStep);
        editCommitInfo();
    }
}

void TCtrlImageEditor::actionBrightnessMore()
{
    if (TImageEffects* fx = effects()) {
        fx->BrightnessAdd(kBrightnessStep);
        editCommitInfo();
    }
}

void TCtrlImageEditor::actionBrightnessValue()
{
    if (TImageEffects* fx = effects()) {
        fx->SetBrightness(fActionBrightness->Value());
        editCommitInfo();
    }
}

void TCtrlImageEditor::actionDuplicateImage()
{
    auto* entry = dynamic_cast<TImageTirageData*>(fEditorInfo->getCurrentImageData());
    if (!entry || !entry->GetEffects())
        return;
    TPrintOrder* order = fMain->GetOrder();
    TImageTirageGroupData* group = order ? order->ImagesSelectionneesTirageFind(fEditorInfo->getCurrentImage()) : nullptr;
    // The button is made for prints, so a current entry whose picture has no group in the order
    // points to a mistake by the caller and is raised, not passed over.
    if (!group)
        throw Exception(QStringLiteral("TCtrlImageEditor.actionDuplicateImage: unexpected call"));
    TImageTirageData* added = group->TirageDuplicate(fMain, entry);
    // The rows were built around the old entry. They go before the owner hears of the new one, and
    // tirageSelectionLayout at the end builds them again around the duplicate.
    tirageSelectionFree();
    fEditorInfo->currentImageDataChanged();
    fMain->orderChanged();
    currentImageDataSet(added);
    imageInvalidate();
    navigationUpdate();
    tirageSelectionLayout();
}

void TCtrlImageEditor::currentImageDataSet(TImageWithEffects* data)
{
    // Setting the same entry again is no change, so a running crop and the bitmaps are kept.
    if (data == fEditorInfo->getCurrentImageData())
        return;
    // Cancelled while the old picture is still current, because the crop rectangle was drawn on it
    // and would mean nothing on the next one.
    cropModeCancel();
    fEditorInfo->setCurrentImageData(data);
    // Without this, paintImage would show the previous picture for as long as the new one is
    // loading.
    fBmpCacheLastGood.reset();
    fBmpCacheUsed.reset();
    imageInvalidate();
    actionsUpdate();
    imageInfoUpdate();
}

void TCtrlImageEditor::actionChangeImage()
{
    // The editor passes itself as the popup's listener; the choice comes back through
    // OnImageClick.
    auto self = std::dynamic_pointer_cast<ICtrlPopupImageJumpNotif>(shared_from_this());
    fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupImageJump>(cpijo_changeImage, self, PanelPopupImageJump));
}

void TCtrlImageEditor::OnImageClick(TCtrlPopupBase*, TCtrlPopupImageJumpOp op, IDragOrderImage* picture)
{
    if (op != cpijo_changeImage)
        throw EToDo();
    // Changing the picture is meant for a frame on a page; for a print entry the cast gives null
    // and nothing happens.
    auto* frame = dynamic_cast<TCustomizedFrame*>(fEditorInfo->getCurrentImageData());
    if (!frame || !picture)
        return;
    // Declared once picture is known not to be null. From here on DropUseEnd runs on every way
    // out, the exception below included.
    struct TUseEnd
    {
        IDragOrderImage* p;
        ~TUseEnd() { p->DropUseEnd(); }
    } useEnd{picture};
    TOrderImageBase* picked = picture->DraggedImage();
    TProduct* product = frame->Page() ? frame->Page()->Product() : nullptr;
    TOrderImageBase* used = product ? product->ImageUsedAdd(picked) : nullptr;
    if (!used)
        throw Exception(QStringLiteral("TCtrlImageEditor.OnImageClick: ImageUsedAdd returns nil"));
    // ImageUsedAdd may return the picked object itself or another one. For the same object the
    // picture must let go of it, and this has to come before the guard ends the use.
    if (used == picked)
        picture->DraggedImageDetach(picked);
    frame->SetImage(used);
    // The old edits were made for the replaced picture, so they are cleared once the new one is in
    // place.
    if (TImageEffects* fx = frame->GetEffects())
        fx->Reset();
    // Dropped before the repaint is asked for, so that the paint does not find a bitmap of the
    // former picture.
    frame->CacheInvalidate(nullptr);
    fEditorInfo->currentImageSizeChanged();
    imageInvalidate();
}

QString TCtrlImageEditor::PopupTitle(TCtrlPopupBase*, TCtrlPopupImageJumpOp)
{
    return DefaultTexts().txChangePhoto.Text();
}

// ---------------------------------------------------------------- states and pages

void TCtrlImageEditor::actionsUpdate()
{
    TImageWithEffects* data = fEditorInfo->getCurrentImageData();
    TImageEffects* fx = data ? data->GetEffects() : nullptr;
    const bool canUndo = fx && fx->CanUndo();
    // In crop mode Undo stays available with nothing to undo, because there it cancels the crop.
    if (fActionUndo)
        fActionUndo->SetEnabled(fx && (canUndo || fInCropMode));
    if (fActionUndoAll)
        fActionUndoAll->SetEnabled(canUndo);
    if (fDuplicateImage)
        fDuplicateImage->SetEnabled(canUndo);
    if (fActionRotateFine) {
        fActionRotateFine->SetEnabled(fx != nullptr);
        fActionRotateFine->SetValue(fx ? RotateRowValue(fx->Angle()) : 0);
    }
    if (fActionBrightness) {
        fActionBrightness->SetEnabled(fx != nullptr);
        fActionBrightness->SetValue(fx ? fx->Brightness() : 0);
    }
    if (fActionLightness) {
        fActionLightness->SetEnabled(fx != nullptr);
        fActionLightness->SetValue(fx ? fx->Lightness() : 0);
    }
    if (fActionRedEye) {
        fActionRedEye->SetEnabled(fx != nullptr);
        const TDefaultTexts& tx = DefaultTexts();
        fActionRedEye->SetText(fx && fx->RedEyes() ? &tx.txFixRedEyeOn : &tx.txFixRedEye);
    }
    if (fActionFitInFillIn) {
        auto* entry = dynamic_cast<TImageTirageData*>(data);
        // A tag of 1 tells actionsLayout to leave the row out: fitting in or filling in is not
        // offered without effects or for a print of variable length.
        const qint64 tag = !fx || (entry && entry->IsVariableLength()) ? 1 : 0;
        // The rows are laid out again only when the tag changes, and not at every edit that comes
        // through here.
        if (tag != fActionFitInFillIn->Tag()) {
            fActionFitInFillIn->SetTag(tag);
            actionsLayout();
            imageEditorImageActionsLayer->Realign();
        }
    }
}

void TCtrlImageEditor::moreActionsClick()
{
    // Goes on to the first action that did not fit. On the last page the index is -1 and the list
    // starts over from the beginning.
    fActionsLeftIdx = fActionsLeftNextIdx > 0 ? fActionsLeftNextIdx : 0;
    actionsLayout();
}

void TCtrlImageEditor::actionsLayout()
{
    // Undo is the last thing made before the other actions and is nulled on closing, so a resize
    // that comes too early or too late stops here.
    if (!fActionUndo)
        return;
    setMargin(fActionUndo, &TBounds::Top, 0);
    const int n = int(fActionsList.size());
    // While cropping, the list shrinks to Undo, Apply crop and, for prints, the turn of the crop
    // frame; paging resumes when the mode ends.
    if (fInCropMode) {
        for (auto* a : fActionsList)
            a->SetVisible(false);
        if (fActionRotateCrop)
            fActionRotateCrop->SetVisible(fEditorInfo->isPrintImage());
        fActionApplyCrop->SetVisible(true);
        imageEditorBtnMoreActions->SetVisible(false);
        return;
    }
    fActionApplyCrop->SetVisible(false);
    const TRectF local = imageEditorImageActionsLayer->LocalRect();
    const float bottom = float(local.bottom());
    // Keeps room at the bottom for the button that leads to the next page.
    const float limit = bottom - imageEditorBtnMoreActions->Height() - 20;
    float y = float(fActionUndo->Position().y()) + fActionUndo->Height();
    fActionsLeftNextIdx = -1;
    // The index may stem from another window height or a longer list; with no action at all it
    // becomes 0.
    fActionsLeftIdx = std::clamp(fActionsLeftIdx, 0, std::max(0, n - 1));
    for (int i = 0; i < fActionsLeftIdx; ++i)
        fActionsList[i]->SetVisible(false);
    for (int i = fActionsLeftIdx; i < n; ++i) {
        TCtrlImageEditorActionBase* a = fActionsList[i];
        // A row left out takes no height, so the next one moves up into its place.
        if (a->Tag() == 1) {
            a->SetVisible(false);
            continue;
        }
        a->SetPosition(TPointF(a->Position().x(), y));
        if (!a->Parent())
            a->SetParent(imageEditorImageActionsLayer);
        const float end = y + a->Margins().Top + a->Height();
        if (end > limit) {
            // On the first page the last action may use the room kept for the button, since then
            // no button is needed. With a bottom of 400 and a button 30 high the limit is 350: a
            // last row ending at 380 is shown on page one, but not on a later page, where the
            // button must lead back.
            const bool lastFits = i == n - 1 && end <= bottom && fActionsLeftIdx == 0;
            if (!lastFits) {
                fActionsLeftNextIdx = i;
                break;
            }
        }
        a->SetVisible(true);
        y = end;
    }
    if (fActionsLeftNextIdx < 0) {
        // Nothing is left to show further down. The button stays on a later page as the way back
        // to the first, and goes when the whole list fits on one.
        imageEditorBtnMoreActions->SetVisible(fActionsLeftIdx != 0);
        return;
    }
    // Rows shown by an earlier, roomier layout have to be hidden again.
    for (int i = fActionsLeftNextIdx; i < n; ++i)
        fActionsList[i]->SetVisible(false);
    imageEditorBtnMoreActions->SetVisible(true);
}

// ---------------------------------------------------------------- print quantities

void TCtrlImageEditor::tirageSelectionMake()
{
    if (!fEditorInfo->isPrintImage()) {
        imageEditorPrintsActions->SetVisible(false);
        return;
    }
    // Rows are never added to an existing list: callers free the old one first, or sizes would
    // appear twice.
    if (!fTirageSelList.empty())
        throw Exception(QStringLiteral("TCtrlImageEditor.tirageSelectionMake: unexpected call"));
    const auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(fMain);
    const auto& lines = data->currentPrintProductList();
    TPrintOrder* order = fMain->GetOrder();
    // What is already listed. Entries are compared as entries, so two of the same size, such as a
    // duplicate, both get a row; sizes without an entry are compared by size, so each of these
    // appears once.
    std::vector<const Tirage2*> sizes;
    std::vector<const TImageTirageData*> entries;
    auto has = [](const auto& list, const auto* v) { return std::find(list.begin(), list.end(), v) != list.end(); };
    // A row may lack an entry, when this picture has no quantity in the size yet, or even a
    // product, when the order knows none for that size.
    auto add = [&](TImageTirageData* entry, TTirageProduct* product, Tirage2* size) {
        fTirageSelList.push_back(new TCtrlImageEditorTirageQty(this, entry, product, size));
        sizes.push_back(size);
        if (entry)
            entries.push_back(entry);
    };
    auto addEntry = [&](TImageTirageData* entry) {
        add(entry, entry->Product(), entry->Product() ? entry->Product()->Tirage() : nullptr);
    };
    // The entry being edited leads the list, whatever its size.
    if (auto* current = dynamic_cast<TImageTirageData*>(fEditorInfo->getCurrentImageData()))
        addEntry(current);
    TOrderImageBase* picture = fEditorInfo->getCurrentImage();
    if (TImageTirageGroupData* group = order && picture ? order->ImagesSelectionneesTirageFind(picture) : nullptr) {
        // The workflow's lines first, then the picture's other sizes.
        for (const auto& e : group->Formats())
            if (!has(entries, e.get()) && lines->Contains(e->Product()))
                addEntry(e.get());
        for (const auto& e : group->Formats())
            if (!has(entries, e.get()))
                addEntry(e.get());
    }
    // From here on come the sizes this picture has no entry in: the current product first, then
    // the workflow's other products.
    if (TTirageProduct* product = data->currentPrintProduct(); product && !has(sizes, product->Tirage()))
        add(nullptr, product, product->Tirage());
    for (int i = 0; i < lines->GetCount(); ++i)
        if (TTirageProduct* product = lines->GetItem(i); product && !has(sizes, product->Tirage()))
            add(nullptr, product, product->Tirage());
    const auto catalogue = data->getPrintProductListNoFilter();
    // Without a catalogue the count is 0, and neither loop below touches the null list.
    const int n = catalogue ? catalogue->GetCount() : 0;
    // The catalogue is walked twice: this pass takes sizes the order already has a product for,
    // the next one adds what is left with neither entry nor product.
    for (int i = 0; i < n; ++i) {
        Tirage2* size = catalogue->GetItem(i);
        if (!size || has(sizes, size))
            continue;
        if (TTirageProduct* product = order ? order->TirageProductFind(size) : nullptr)
            add(nullptr, product, size);
    }
    for (int i = 0; i < n; ++i)
        if (Tirage2* size = catalogue->GetItem(i); size && !has(sizes, size))
            add(nullptr, nullptr, size);
}

void TCtrlImageEditor::tirageSelectionLayout()
{
    if (!imageEditorPrintsActions)
        return;
    if (!fEditorInfo->isPrintImage()) {
        imageEditorPrintsActions->SetVisible(false);
        return;
    }
    // An empty list is built on demand. That is why navigation and duplication free the rows and
    // then simply call this method.
    if (fTirageSelList.empty())
        tirageSelectionMake();
    const TRectF local = imageEditorPrintsActions->LocalRect();
    const TBounds& pad = imageEditorPrintsActions->Padding();
    const float bottom = float(local.bottom()) - pad.Bottom;
    const float limit = bottom - imageEditorBtnMoreSizes->Height() - 10;
    float y = float(local.top()) + pad.Top;
    const int n = int(fTirageSelList.size());
    fTirageSelIdx = std::clamp(fTirageSelIdx, 0, std::max(0, n - 1));
    fTirageSelNextIdx = -1;
    for (int i = 0; i < fTirageSelIdx; ++i)
        fTirageSelList[i]->SetVisible(false);
    for (int i = fTirageSelIdx; i < n; ++i) {
        TCtrlImageEditorTirageQty* row = fTirageSelList[i];
        // The first row of a page sits at the top, each further one 10 below the row before it.
        const float top = i == fTirageSelIdx ? 0 : 10;
        setMargin(row, &TBounds::Top, top);
        row->SetPosition(TPointF(row->Position().x(), y + top));
        if (!row->Parent())
            row->SetParent(imageEditorPrintsActions);
        const float end = y + top + row->Height();
        // The rule of actionsLayout again: the last row may take the button's room if the list
        // began on this page.
        if (end > limit && !(i == n - 1 && end <= bottom && fTirageSelIdx == 0)) {
            fTirageSelNextIdx = i;
            break;
        }
        // The row was placed before it is shown, so it does not flash up at its former position.
        row->SetVisible(true);
        y = end;
    }
    if (fTirageSelNextIdx < 0) {
        imageEditorBtnMoreSizes->SetVisible(fTirageSelIdx != 0);
        return;
    }
    for (int i = fTirageSelNextIdx; i < n; ++i)
        fTirageSelList[i]->SetVisible(false);
    imageEditorBtnMoreSizes->SetVisible(true);
}

void TCtrlImageEditor::moreSizesClick()
{
    fTirageSelIdx = fTirageSelNextIdx > 0 ? fTirageSelNextIdx : 0;
    tirageSelectionLayout();
}

void TCtrlImageEditor::tirageSelectionFree()
{
    // Taken first: a clean-up that reaches the owner never sees half a list.
    std::vector<TCtrlImageEditorTirageQty*> rows = std::exchange(fTirageSelList, {});
    // The new list belongs to another entry, so it opens on its first page.
    fTirageSelIdx = 0;
    fTirageSelNextIdx = -1;
    for (TCtrlImageEditorTirageQty* row : rows) {
        // A row that fails to clean up is logged and still deleted, and the rows after it get
        // their turn.
        try {
            row->tirageCleanUp();
        } catch (const std::exception& ex) {
            LogError(QStringLiteral("TCtrlImageEditor.tirageSelectionFree"), ex);
        }
        delete row;
    }
}

// ---------------------------------------------------------------- navigation

void TCtrlImageEditor::navigationUpdate()
{
    imageEditorBtnImgPrev->SetEnabled(fEditorInfo->hasPreviousImageData());
    imageEditorBtnImgNext->SetEnabled(fEditorInfo->hasNextImageData());
}

// Passing false is the crop mode's layout: navigation and the quantities give way to Cancel and
// Apply, and the centre mark fades. On mobile the corner handles appear in this mode alone, as
// they are not offered outside it.
void TCtrlImageEditor::navigationVisible(bool shown)
{
    if (!isMobile()) {
        imageEditorBtnImgPrev->SetVisible(shown);
        imageEditorBtnImgNext->SetVisible(shown);
        imageEditorBtnExit->SetVisible(shown);
        // Crop mode keeps its way out on the bar, whatever the side panels show.
        imageEditorBtnCropCancel->SetVisible(!shown);
        imageEditorBtnCropApply->SetVisible(!shown);
        if (fEditorInfo->isPrintImage())
            imageEditorPrintsActions->SetVisible(shown);
    }
    imageEditorImageCornerCenter->SetOpacity(shown ? 0.7f : 0.4f);
    if (isMobile())
        for (TControl* c : {imageEditorImageCornerLeftTop, imageEditorImageCornerLeftBottom,
                            imageEditorImageCornerRightBottom, imageEditorImageCornerRightTop})
            c->SetVisible(!shown);
}

void TCtrlImageEditor::goPrevious()
{
    // The order matters: the crop and the rows are settled while the old picture is still current,
    // then the owner moves on, and only then are the bitmaps dropped and the rows, buttons and
    // texts made for the new picture.
    cropModeCancel();
    tirageSelectionFree();
    fEditorInfo->goPreviousImageData();
    fBmpCacheLastGood.reset();
    fBmpCacheUsed.reset();
    imageInvalidate();
    navigationUpdate();
    tirageSelectionLayout();
    actionsUpdate();
    imageInfoUpdate();
}

// Keeps the same order of steps as goPrevious; a change to one belongs in the other.
void TCtrlImageEditor::goNext()
{
    cropModeCancel();
    tirageSelectionFree();
    fEditorInfo->goNextImageData();
    fBmpCacheLastGood.reset();
    fBmpCacheUsed.reset();
    imageInvalidate();
    navigationUpdate();
    tirageSelectionLayout();
    actionsUpdate();
    imageInfoUpdate();
}

void TCtrlImageEditor::sidePanelsShow(bool shown)
{
    // A hidden panel leaves its show button inside the window.
    setMargin(imageEditorActionsLayerLeft, &TBounds::Left, shown ? 0 : imageEditorPanelHideLeft->Width() - kSideWidth);
    // The margin goes negative to push the panel out: with a button 20 wide and a side width of
    // 200, say, it is -180, and the last 20 stay in view.
    setMargin(imageEditorActionsLayerRight, &TBounds::Right,
              shown ? 0 : imageEditorPanelHideRight->Width() - kSideWidth);
    // The style must follow every change, because the next click reads from it whether to show or
    // hide.
    imageEditorPanelHideLeft->SetStyleLookup(shown ? kCaretLeftShown : kCaretLeftHidden);
    imageEditorPanelHideRight->SetStyleLookup(shown ? kCaretRightShown : kCaretRightHidden);
    // The picture is centred between the panels, so it has to be placed again even though the
    // container has not changed size.
    imageInvalidate();
}

// ---------------------------------------------------------------- information

void TCtrlImageEditor::imageInfoUpdate()
{
    // The mobile layout hides this panel, so callers need not ask which layout is in use.
    if (!imageEditorImageInfo || !imageEditorImageInfo->Visible())
        return;
    const TDefaultTexts& tx = DefaultTexts();
    TImageWithEffects* data = fEditorInfo->getCurrentImageData();
    TOrderImageBase* img = data ? data->GetImageSource() : nullptr;
    auto* entry = fEditorInfo->isPrintImage() ? dynamic_cast<TImageTirageData*>(data) : nullptr;
    // A print is headed by its product's label; other pictures, and prints without a product, get
    // the general heading.
    const QString title = entry && entry->Product() ? entry->Product()->ProductShortLabel()
                                                    : tx.txImageInformation.Text();
    textPart<TText>(imageEditorImageInfo, "title", title);
    textPart<TText>(imageEditorImageInfo, "imgName", img ? img->ImageLabel() : QString());
    textPart<TText>(imageEditorImageInfo, "labelImgName", tx.txFilm.Text());
    QString dpi;
    try {
        if (img)
            dpi = QString::number(data->GetImageDPI(fMain));
    } catch (const std::exception& ex) {
        // A channel the shop no longer has: the grade says "not known" too.
        LogError(QStringLiteral("TCtrlImageEditor.imageInfoUpdate"), ex);
    }
    textPart<TText>(imageEditorImageInfo, "imgDPI", dpi);
    textPart<TText>(imageEditorImageInfo, "labelImgDPI", tx.txPPI.Text());
    QString quality;
    TAlphaColor colour = kQualityBlack;
    // Without a picture, or with an unknown grade, the text is empty. The colour is still set each
    // time, so the red or green of the previous picture does not linger.
    switch (data ? data->GetImageQuality(fMain) : iq_na) {
    case iq_poor:
        quality = tx.txPoor.Text();
        colour = kQualityPoor;
        break;
    case iq_average:
        quality = tx.txAverage.Text();
        break;
    case iq_good:
        quality = tx.txGood.Text();
        colour = kQualityGood;
        break;
    case iq_na:
        break;
    }
    textPart<TText>(imageEditorImageInfo, "imgQuality", quality, colour);
    textPart<TText>(imageEditorImageInfo, "labelImgQuality", tx.txQuality.Text());
    QString size;
    if (img) {
        const QSizeF px = img->ImageSize();
        size = FormatText(tx.txImageSizePixels.Text(), {px.width(), px.height()});
    }
    textPart<TText>(imageEditorImageInfo, "imgSize", size);
    textPart<TText>(imageEditorImageInfo, "labelImgSize", tx.txSize.Text());
}

// ---------------------------------------------------------------- painting

void TCtrlImageEditor::imageInvalidate()
{
    // Stays set until a paint finds the bitmap loaded; isGuiReady reads it to know that the
    // picture on show is not final.
    fImgLoading = true;
    if (imageEditorImageContainer)
        imageEditorImageContainer->Repaint();
    // Both surfaces draw the same picture, so repainting one alone would leave the frame's content
    // out of step with its surroundings.
    if (imageEditorImageContainerRect)
        imageEditorImageContainerRect->Repaint();
}

TComponent* TCtrlImageEditor::NotifComponent()
{
    return imageEditorImageContainer;
}

void TCtrlImageEditor::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&)
{
    // The work is passed to the main thread and may run after the editor is gone, so it holds a
    // weak pointer: it neither keeps the editor alive nor touches a freed one. The test of fOpened
    // covers an editor that is closed but still exists.
    std::weak_ptr<TCtrlScreenBase> weak = shared_from_this();
    TThreadTaskQueueWithoutThread::MainThreadSynchro([weak] {
        if (auto self = std::static_pointer_cast<TCtrlImageEditor>(weak.lock()))
            if (self->fOpened)
                self->imageInvalidate();
    });
}

void TCtrlImageEditor::paintImage(TCanvas& canvas, bool forFrameRect)
{
    // The clip and the shift set below must not reach whatever is painted next on this canvas.
    TCanvasStateGuard guard(canvas);
    try {
        TImageWithEffects* data = fEditorInfo->getCurrentImageData();
        if (!data) {
            // An empty frame makes hitTestUpdate find nothing to grab.
            fLastImgFrame = TRectF();
            return;
        }
        const TRectF area = pictureArea();
        const float w = float(area.width());
        const float h = float(area.height());
        // The bitmap is asked for as a square of the larger side, so it is big enough for either
        // orientation. With an area of 800 by 600 and a margin of 20, say, that is 780.
        const auto s = qint32(std::lround(std::max(w - kPaintMargin, h - kPaintMargin)));
        if (s <= 0)
            return;
        fMain->BitmapCacheCtrlStartUse(imageEditorImageContainer);
        // Pairs the start of use above with its end on every way out, the early return and
        // exceptions included.
        struct TEndUse
        {
            IMainFrame* m;
            TComponent* c;
            ~TEndUse() { m->BitmapCacheCtrlEndUse(c, false); }
        } endUse{fMain, imageEditorImageContainer};
        fBmpCacheUsed = fMain->BitmapCache(data, s, s, obm_sizeMaxNoRender);
        const QSizeF mm = data->GetImageSizeInMm(fMain);
        // Gives the print's proportions within the area. When turned, a print of 150 by 100 mm is
        // read as 100 by 150; a size of zero leaves the whole area.
        auto destination = [&](bool turned) {
            float dw = w - kPaintMargin;
            float dh = h - kPaintMargin;
            const double mw = turned ? mm.height() : mm.width();
            const double mh = turned ? mm.width() : mm.height();
            if (mw > 0 && mh > 0)
                TImageTools::AspectRatioSizeCoerceF(dw, dh, float(mw), float(mh));
            return QSizeF(dw, dh);
        };
        TImageEffectInfo info;
        info.dst = destination(false);
        std::shared_ptr<IOrderBitmap> bmp = fBmpCacheUsed;
        auto* queue = &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(fMain)->bitmapTaskQueue();
        // Until the new bitmap is there the last good one is drawn with the current effects, so
        // the picture does not blink out at each edit. The editor passes itself along, and
        // OnOrderBitmapLoaded asks for the repaint.
        if (bmp && bmp->IsBitmapLoaded(queue, this, false))
            fImgLoading = false;
        else
            bmp = fBmpCacheLastGood;
        std::shared_ptr<IOrderBitmap2D> b = bmp && bmp->IsBitmapLoaded() ? bmp->Bitmap() : nullptr;
        TImageEffects* fx = data->GetEffects();
        if (b) {
            info.src = QSizeF(b->Width(), b->Height());
            // Two reasons to turn the print can cancel out. A landscape bitmap on a portrait print
            // is turned if the entry allows it, and a RotateFrame set by the user turns it back.
            bool turned = fx && fx->RotateFrame();
            if (data->GetImageRotateIfBetter() && (b->Width() >= b->Height()) != (info.dst.width() >= info.dst.height()))
                turned = !turned;
            if (turned)
                info.dst = destination(true);
            fBmpCacheLastGood = bmp;
        }
        TRectF frame(area.left() + (w - info.dst.width()) / 2, area.top() + (h - info.dst.height()) / 2,
                     info.dst.width(), info.dst.height());
        // Done in the container's pass alone, and only with a bitmap, because without one it is
        // not known whether the print is turned and the frame could be the wrong way round.
        if (!forFrameRect && fInCropMode && b)
            cropFramesRemap(frame);
        if (forFrameRect) {
            // In crop mode the crop frame shows only its part undimmed.
            canvas.IntersectClipRect(imageEditorImageContainerRect->LocalRect());
            // The rectangle's canvas starts at its own corner. For a frame at 100 and a rectangle
            // at 150 in the container the shift is -50 and the translation -150, so both passes
            // draw the picture at the same spot on the screen.
            const TPointF shift = imageEditorImageContainerRect->AbsoluteToLocal(
                imageEditorImageContainer->LocalToAbsolute(frame.topLeft()));
            canvas.MultiplyMatrix(TMatrix::CreateTranslation(shift.x() - frame.left(), shift.y() - frame.top()));
        }
        // Outside crop mode the frame follows the picture and becomes the base for the pointer and
        // the next crop. In crop mode the frame is the user's, and painting must not overwrite it.
        if (!forFrameRect && !fInCropMode) {
            fLastImgFrame = frame;
            auto* entry = dynamic_cast<TImageTirageData*>(data);
            const bool varLength = entry && entry->IsVariableLength();
            // A ratio of 0 stands for fixed proportions; cropFrameSizeFit and cropApply test for
            // it.
            fVarLengthMinRatio = varLength ? entry->VariableLengthMinAspectRatio(fMain) : 0;
            fVarLengthMaxRatio = varLength ? entry->VariableLengthMaxAspectRatio(fMain) : 0;
            imageEditorImageContainerFrame->SetBounds(float(frame.left()), float(frame.top()), float(frame.width()),
                                                      float(frame.height()));
        }
        // The frame has been placed by now, so handles and hit areas are right while the first
        // bitmap is still loading.
        if (!b)
            return;
        ImageEditorDrawPicture(canvas, fx, b->Data(), info, frame, !forFrameRect);
    } catch (const std::exception& ex) {
        // A failed paint is logged and goes no further; the next repaint tries again.
        LogDebug(QStringLiteral("TCtrlImageEditor.imageEditorImageContainerPaint"), ex);
    }
}

TRectF TCtrlImageEditor::pictureArea() const
{
    // Expressed in the container's own coordinates, like fLastImgFrame and the crop rectangles.
    TRectF area = imageEditorImageContainer->LocalRect();
    if (isMobile())
        return area;
    // The picture lies between the side panels (or their show buttons), so
    // that every handle of its frame can be grabbed.
    auto edge = [&](TControl* layer, bool right) {
        // The panels and the container have different parents, so the edge goes through absolute
        // coordinates to get from one to the other.
        const TRectF r = layer->LocalRect();
        const TPointF p = layer->LocalToAbsolute(right ? TPointF(r.right(), r.top()) : TPointF(r.left(), r.top()));
        return imageEditorImageContainer->AbsoluteToLocal(p).x();
    };
    if (imageEditorActionsLayerLeft->ParentedVisible())
        area.setLeft(std::clamp(edge(imageEditorActionsLayerLeft, true), area.left(), area.right()));
    if (imageEditorActionsLayerRight->ParentedVisible())
        area.setRight(std::clamp(edge(imageEditorActionsLayerRight, false), area.left(), area.right()));
    // The right edge was limited by the left one already moved, so panels that meet give an empty
    // area and never a negative width.
    return area;
}

// The side panels shown or hidden in crop mode move the picture: the crop
// frame keeps its place on the picture.
void TCtrlImageEditor::cropFramesRemap(const TRectF& pictureFrame)
{
    const TRectF old = fBeforeCropImgFrame;
    // A tolerance for rounding, so that an ordinary repaint does not shift the crop frame by tiny
    // amounts.
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.01; };
    if (old.width() <= 0 || pictureFrame.width() <= 0 ||
        (near(old.left(), pictureFrame.left()) && near(old.top(), pictureFrame.top()) &&
         near(old.width(), pictureFrame.width()) && near(old.height(), pictureFrame.height())))
        return;
    // The width's scale serves both directions, as the picture keeps its proportions. If it goes
    // from left 100 and width 400 to left 50 and width 500, the scale is 1.25 and a crop edge at
    // 200 moves to 50 + 100 * 1.25 = 175.
    const double k = pictureFrame.width() / old.width();
    auto map = [&](const TRectF& r) {
        return TRectF(pictureFrame.left() + (r.left() - old.left()) * k, pictureFrame.top() + (r.top() - old.top()) * k,
                      r.width() * k, r.height() * k);
    };
    fLastImgFrame = map(fLastImgFrame);
    // imageMouseMove starts each step from this rectangle, so it has to move along or a running
    // drag would jump back.
    fMouseDnImgFrame = map(fMouseDnImgFrame);
    const float minSide = 3 * kHandleSize;
    fMinCropImgFrame = TRectF(0, 0, std::max(float(fMinCropImgFrame.width() * k), minSide),
                              std::max(float(fMinCropImgFrame.height() * k), minSide));
    // Recorded as the new reference, so that the next paint at the same place finds nothing to do.
    fBeforeCropImgFrame = pictureFrame;
    cropFramePlace();
}

// Draws the bitmap as the effects lay it out in the frame, for both passes of paintImage. The
// caller's info is filled in on the way, and the canvas is restored at the end.
void ImageEditorDrawPicture(TCanvas& canvas, const TImageEffects* fx, const TBitmap& bitmap, TImageEffectInfo& info,
                            const TRectF& frame, bool dimmed)
{
    TCanvasStateGuard guard(canvas);
    info.src = QSizeF(bitmap.Width(), bitmap.Height());
    // Sizes and frame must be set before play, which works the effects out from them. Without
    // effects the picture is drawn with the plain values.
    info.dst = frame.size();
    info.frameRectCalc = frame;
    if (fx)
        fx->play(info);
    canvas.MultiplyMatrix(TPrintOrderEffects::MatrixCalc(info));
    // The fast transform: a zoom or a turn repaints at once.
    canvas.DrawBitmap(bitmap, info.sourceRect(), info.sourceDrawRect(), 1, true);
    if (!dimmed)
        return;
    canvas.Fill().Kind = TBrushKind::Solid;
    canvas.Fill().Color = kDimColor;
    // Drawn under the same matrix as the bitmap, so the shade covers the picture exactly, however
    // it is turned or zoomed.
    canvas.FillRect(info.sourceDrawRect(), 0, 0, AllCorners, 1);
}

// ---------------------------------------------------------------- pointer

void TCtrlImageEditor::hitTestUpdate(const TPointF& p)
{
    // The frame of the last paint or crop step, so what is tested is what the user sees.
    const TRectF f = fLastImgFrame;
    fHitTest = cieht_none;
    TCursor cursor = TCursor::Default;
    if (f.isEmpty()) {
        imageEditorImageContainer->SetCursor(cursor);
        return;
    }
    // On mobile the handles are hidden outside crop mode, so a touch near a corner moves the
    // picture there.
    if (!isMobile() || fInCropMode) {
        const float half = kHandleSize / 2;
        const std::tuple<QPointF, TCtrlImageEditorHitTest, TCursor> corners[] = {
            {f.topLeft(), cieht_topLeft, TCursor::SizeNWSE},
            {f.topRight(), cieht_topRight, TCursor::SizeNESW},
            {f.bottomRight(), cieht_bottomRight, TCursor::SizeNWSE},
            {f.bottomLeft(), cieht_bottomLeft, TCursor::SizeNESW},
        };
        // The corners are tried before the inside, because a quarter of each handle lies within
        // the frame and would otherwise count as the picture.
        for (const auto& [c, part, cur] : corners) {
            if (TRectF(c.x() - half, c.y() - half, kHandleSize, kHandleSize).contains(p)) {
                fHitTest = part;
                imageEditorImageContainer->SetCursor(cur);
                return;
            }
        }
    }
    if (f.contains(p)) {
        // The same spot drags the crop frame in crop mode and the picture itself outside it.
        fHitTest = fInCropMode ? cieht_frame : cieht_image;
        cursor = TCursor::SizeAll;
    }
    imageEditorImageContainer->SetCursor(cursor);
}

void TCtrlImageEditor::imageMouseDown(const TPointF& p)
{
    mobileLayersHide();
    if (!effects() || fmoveStarted) {
        // A second press ends the running drag instead of starting another.
        fmoveStarted = false;
        fHitTest = cieht_none;
        return;
    }
    // The part grabbed is settled at the press and holds for the whole drag, wherever the pointer
    // goes.
    hitTestUpdate(p);
    fmoveStartPos = p;
    // The offset and the frame at the press are what later moves are measured from.
    fMoveOffsetStart = effects()->Offset();
    fMouseDnImgFrame = fLastImgFrame;
    fmoveStarted = true;
}

void TCtrlImageEditor::imageMouseMove(const TPointF& p)
{
    if (effects() && fmoveStarted) {
        const float dx = float(p.x() - fmoveStartPos.x());
        const float dy = float(p.y() - fmoveStartPos.y());
        if (fHitTest == cieht_image) {
            imageMove(dx, dy);
        } else if (fHitTest != cieht_none) {
            // Each step starts again from the frame at the press and applies the full distance. A
            // frame stopped at a border thus follows the pointer again as soon as it comes back.
            fLastImgFrame = fMouseDnImgFrame;
            cropFrameDrag(fHitTest, dx, dy);
        }
        return;
    }
    fmoveStarted = false;
    // With no drag running, a move just sets the cursor for whatever lies under it.
    hitTestUpdate(p);
}

void TCtrlImageEditor::imageMouseUp()
{
    fmoveStarted = false;
}

void TCtrlImageEditor::imageMove(float dx, float dy)
{
    TImageEffects* fx = effects();
    // Offsets are percentages of the frame: 40 pixels across a frame 400 wide add 10.
    const TRectF f = fLastImgFrame;
    if (!fx || f.width() <= 0 || f.height() <= 0)
        return;
    // From the drag's start, so rounding does not add up over the moves.
    fx->SetOffset(fMoveOffsetStart + QPointF(dx * 100 / f.width(), dy * 100 / f.height()));
    framingCorrect();
    editCommit();
}

void TCtrlImageEditor::imageMouseWheel(TShiftState shift, int wheelDelta)
{
    TImageEffects* fx = effects();
    if (!fx)
        return;
    // With Shift or Ctrl a notch turns by one degree, otherwise it zooms. The two factors are
    // inverses, 1 / 1.05 = 0.95238, so a notch up and a notch down come back to the same zoom. The
    // size of the delta does not count, just its sign.
    if (shift.testFlag(TShiftFlag::Shift) || shift.testFlag(TShiftFlag::Ctrl))
        fx->AngleAdd(wheelDelta > 0 ? 1 : -1);
    else
        fx->ZoomMultiply(wheelDelta > 0 ? 1.05f : 0.95238096f);
    framingCorrect();
    editCommitInfo();
}

bool TCtrlImageEditor::imageGesture(const TGestureEventInfo& info)
{
    TImageEffects* fx = effects();
    if (!fx)
        return false;
    const bool begin = info.Flags.testFlag(TGestureFlag::Begin);
    const bool end = info.Flags.testFlag(TGestureFlag::End);
    if (info.GestureID == TGestureID::Rotate) {
        // A finger of the gesture may have begun a drag, which would pull at the picture at the
        // same time.
        fmoveStarted = false;
        if (begin) {
            fLastAngle = fx->Angle();
            fStartAngle = info.Angle;
        } else if (!end) {
            // The gesture's angle is in radians and is measured from its start: half a radian more
            // turns the picture by about 28.6 degrees. Taking it from the start keeps rounding
            // from building up.
            fx->SetAngle(float(fLastAngle + (info.Angle - fStartAngle) * 180 / M_PI));
            framingCorrect();
            editCommit();
        }
        return true;
    }
    if (info.GestureID == TGestureID::Zoom) {
        fmoveStarted = false;
        if (begin) {
            fStartZoomDist = float(info.Distance);
            fLastZoom = fx->Zoom();
        } else if (!end && float(info.Distance) != fStartZoomDist && fStartZoomDist > 0) {
            // Zoom goes in steps, each measured from the one before: from 100 to 150 multiplies by
            // 1.5, then from 150 to 300 by 2, which makes 3 in all. A start distance of 0 is
            // skipped, as it would be the divisor.
            fx->ZoomMultiply(float(info.Distance) / fStartZoomDist);
            fStartZoomDist = float(info.Distance);
            framingCorrect();
            editCommitInfo();
        }
        return true;
    }
    // Any other gesture is left unhandled for someone else to take.
    return false;
}

// ---------------------------------------------------------------- crop

void TCtrlImageEditor::cropModeEnter()
{
    TImageEffects* fx = effects();
    // Entering twice does nothing. cropFrameDrag relies on this, as it calls here at every step of
    // a drag.
    if (fInCropMode || !fx)
        return;
    // Set before the calls below, which read it to lay out and enable the buttons for cropping.
    fInCropMode = true;
    fInCropActivity = false;
    // The picture's place before the crop: cancelling returns to it, applying measures the new
    // frame against it, and cropFramesRemap keeps it up to date.
    fBeforeCropImgFrame = fLastImgFrame;
    // No crop frame may ask for more than the largest zoom.
    const float a = fx->Zoom() > 0 ? TImageEffects::ZoomMax() / fx->Zoom() : 1;
    const float minSide = 3 * kHandleSize;
    // If the largest zoom were 10 and the present one 2, a frame 500 wide could shrink to a fifth,
    // 100. It never goes below three handles a side, so that the corners stay apart and can be
    // grabbed.
    fMinCropImgFrame = TRectF(0, 0, std::max(float(fBeforeCropImgFrame.width()) / a, minSide),
                              std::max(float(fBeforeCropImgFrame.height()) / a, minSide));
    // Turning the crop frame flips this copy; cropApply compares it with the effects to see
    // whether the print must turn.
    fInCropModeRotateFrame = fx->RotateFrame();
    imageEditorPanelHideRight->SetVisible(false);
    actionsLayout();
    actionsUpdate();
    navigationVisible(false);
}

void TCtrlImageEditor::cropFrameSizeFit(float& w, float& h) const
{
    const TImageEffects* fx = effects();
    // If the crop frame has been turned since the mode began, the proportions to keep are those of
    // the picture's frame with the sides swapped.
    const bool turned = fx && fInCropModeRotateFrame != fx->RotateFrame();
    float rw = float(fBeforeCropImgFrame.width());
    float rh = float(fBeforeCropImgFrame.height());
    if (turned)
        std::swap(rw, rh);
    // Fixed proportions come from the frame before the crop; a frame without size leaves the
    // request as it is.
    if (fVarLengthMinRatio == 0) {
        if (rw > 0 && rh > 0)
            TImageTools::AspectRatioSizeCoerceF(w, h, rw, rh);
        return;
    }
    // The ratios are short over long side: the long side stays between the
    // shortest and the longest print's proportions.
    if (rh >= rw) {
        // The shortest print has the larger ratio. With 0.75 and 0.5, a width of 300 allows
        // heights from 300 / 0.75 = 400 to 300 / 0.5 = 600.
        if (h < w / fVarLengthMinRatio)
            h = w / fVarLengthMinRatio;
        if (fVarLengthMaxRatio > 0 && h > w / fVarLengthMaxRatio)
            h = w / fVarLengthMaxRatio;
    } else {
        if (w < h / fVarLengthMinRatio)
            w = h / fVarLengthMinRatio;
        if (fVarLengthMaxRatio > 0 && w > h / fVarLengthMaxRatio)
            w = h / fVarLengthMaxRatio;
    }
}

void TCtrlImageEditor::cropFrameDrag(TCtrlImageEditorHitTest part, float dx, float dy)
{
    const float half = kHandleSize / 2;
    // Drawn in by half a handle, so that a handle at the very border is still whole and within
    // reach.
    const TRectF bounds = pictureArea().adjusted(half, half, -half, -half);
    cropModeEnter();
    // Without effects crop mode is refused, and there is nothing to drag.
    if (!fInCropMode)
        return;
    // Tells cropModeLeave that the frame was handled and that leaving must apply it.
    fInCropActivity = true;
    double l = fLastImgFrame.left(), t = fLastImgFrame.top(), r = fLastImgFrame.right(), b = fLastImgFrame.bottom();
    const double minW = fMinCropImgFrame.width(), minH = fMinCropImgFrame.height();
    const bool left = part == cieht_topLeft || part == cieht_bottomLeft;
    const bool top = part == cieht_topLeft || part == cieht_topRight;
    // Moving keeps the size: what sticks out on one side is pushed back by shifting the opposite
    // side as well.
    if (part == cieht_frame) {
        l += dx, r += dx, t += dy, b += dy;
        if (t < bounds.top()) {
            b += bounds.top() - t;
            t = bounds.top();
        }
        if (l < bounds.left()) {
            r += bounds.left() - l;
            l = bounds.left();
        }
        if (b > bounds.bottom()) {
            t -= b - bounds.bottom();
            b = bounds.bottom();
        }
        if (r > bounds.right()) {
            l -= r - bounds.right();
            r = bounds.right();
        }
    } else if (part != cieht_none && part != cieht_image) {
        if (top)
            t = std::max(t + dy, bounds.top());
        else
            b = std::min(b + dy, bounds.bottom());
        if (left)
            l = std::max(l + dx, bounds.left());
        else
            r = std::min(r + dx, bounds.right());
        // A frame below the smallest size grows again at the dragged edge, so the opposite corner
        // does not move.
        if (r - l < minW) {
            if (left)
                l = r - minW;
            else
                r = l + minW;
        }
        if (b - t < minH) {
            if (top)
                t = b - minH;
            else
                b = t + minH;
        }
        // The proportions are forced last, once bounds and smallest size have had their say, and
        // may change both sides.
        float w = float(r - l), h = float(b - t);
        cropFrameSizeFit(w, h);
        // The opposite corner stays put.
        if (top)
            t = b - h;
        else
            b = t + h;
        if (left)
            l = r - w;
        else
            r = l + w;
    }
    fLastImgFrame = TRectF(QPointF(l, t), QPointF(r, b));
    cropFramePlace();
}

// Places the component that carries the handles. A change of size comes back through OnResize to
// cornersPlace; on a plain move the handles go along with the frame.
void TCtrlImageEditor::cropFramePlace()
{
    imageEditorImageContainerFrame->SetBounds(float(fLastImgFrame.left()), float(fLastImgFrame.top()),
                                              float(fLastImgFrame.width()), float(fLastImgFrame.height()));
}

void TCtrlImageEditor::cropFrameTurn()
{
    if (!fInCropMode)
        return;
    fInCropModeRotateFrame = !fInCropModeRotateFrame;
    const QPointF c = fLastImgFrame.center();
    // Width and height change places about the centre: 300 by 200 around (400, 300) becomes 200 by
    // 300 with its corner at (300, 150).
    const double w = fLastImgFrame.height(), h = fLastImgFrame.width();
    fLastImgFrame = TRectF(c.x() - w / 2, c.y() - h / 2, w, h);
    fMinCropImgFrame = TRectF(0, 0, fMinCropImgFrame.height(), fMinCropImgFrame.width());
    // A move by nothing, called for its limits: the turned frame may stick out of the picture area
    // and is pushed back in. It also marks the crop as handled.
    cropFrameDrag(cieht_frame, 0, 0);
}

void TCtrlImageEditor::cropApply()
{
    TImageWithEffects* data = fEditorInfo->getCurrentImageData();
    TImageEffects* fx = data ? data->GetEffects() : nullptr;
    if (fx) {
        // A crop applies whole or not at all: a failure puts the operations back.
        std::vector<std::unique_ptr<TImageEffectOpItem>> before;
        // The operations are copied one by one, since the effects go on changing their own below.
        for (const TImageEffectOpItem* op : fx->Operations())
            before.push_back(std::make_unique<TImageEffectOpItem>(*op));
        // Works out how the effects, as they stand at that moment, lay the picture out in a given
        // frame, without drawing anything.
        auto infoFor = [&](const TRectF& frame) {
            auto info = std::make_unique<TImageEffectInfo>();
            info->dst = frame.size();
            info->src = data->ImageSource() ? data->ImageSource()->ImageSize() : QSizeF();
            info->frameRectCalc = frame;
            fx->play(*info);
            return info;
        };
        // The steps of the crop are bracketed as one group, which must be closed on the way out
        // through a failure as well.
        fx->GroupOpStart();
        try {
            // Taken before anything changes: it holds the scale and place at which the user saw
            // the picture while choosing the frame.
            std::unique_ptr<TImageEffectInfo> a = infoFor(fBeforeCropImgFrame);
            if (!fx->FramingFreeMode())
                fx->FramingFree();
            if (fx->RotateFrame() != fInCropModeRotateFrame)
                fx->SetRotateFrame(fInCropModeRotateFrame);
            if (fVarLengthMinRatio != 0) {
                if (auto* entry = dynamic_cast<TImageTirageData*>(data)) {
                    const double w = fLastImgFrame.width(), h = fLastImgFrame.height();
                    // Given as long side over short side, so 600 by 400 and 400 by 600 both give
                    // 1.5.
                    if (w > 0 && h > 0)
                        entry->SetVariableLengthAspectRatio(float(w > h ? w / h : h / w));
                }
            }
            // Taken after the turn of the frame and the change of length, because the starting
            // zoom it yields depends on both.
            std::unique_ptr<TImageEffectInfo> b = infoFor(fLastImgFrame);
            // The new zoom keeps the scale seen on the screen: a scale of 0.6 over a starting zoom
            // of 0.3 gives 2. A starting zoom of 0 cannot divide and leaves the zoom alone.
            if (b->zoomFillInStart > 0)
                fx->SetZoom(a->ZoomCalc() / b->zoomFillInStart);
            fx->SetOffset(TPrintOrderEffects::calcOffsetFromNewFrame(*a, fLastImgFrame));
            framingCorrect();
        } catch (const std::exception& ex) {
            LogError(QStringLiteral("TCtrlImageEditor.cropApply"), ex);
            // The group is closed before the old operations return, and these are back before the
            // crop is cancelled, so that the buttons are refreshed from the restored state.
            fx->GroupOpEnd();
            fx->SetOperations(std::move(before));
            cropModeCancel();
            fMain->ShowError(DefaultTexts().txCropNotApplied.Text(), nullptr);
            return;
        }
        fx->GroupOpEnd();
        editCommitInfo();
    }
    // fLastImgFrame is not put back here as it is on cancelling: the next paint, no longer in crop
    // mode, sets it from the cropped picture.
    cropModeOff();
    navigationVisible(true);
    actionsLayout();
    // editCommitInfo refreshed the buttons while crop mode was still on, so they are refreshed
    // once more now that it is off.
    actionsUpdate();
}

// The part common to applying and cancelling: it ends the mode and returns the right panel's
// button, but leaves the frame and the layout to the caller.
void TCtrlImageEditor::cropModeOff()
{
    fInCropMode = false;
    fInCropActivity = false;
    if (!isMobile() && fEditorInfo->isPrintImage())
        imageEditorPanelHideRight->SetVisible(true);
}

void TCtrlImageEditor::cropModeCancel()
{
    // Outside crop mode this is a no-op, so resizing and navigation can call it unasked.
    if (!fInCropMode)
        return;
    cropModeOff();
    // The effects were not touched while the frame was dragged, so putting the rectangle back is
    // enough to undo the crop.
    fLastImgFrame = fBeforeCropImgFrame;
    cropFramePlace();
    actionsLayout();
    actionsUpdate();
    navigationVisible(true);
    imageInvalidate();
}

void TCtrlImageEditor::cropModeLeave()
{
    if (!fInCropMode)
        return;
    // A crop mode entered and left without moving the frame is cancelled, so it adds no operation
    // to the undo list.
    if (fInCropActivity)
        cropApply();
    else
        cropModeCancel();
}

// ---------------------------------------------------------------- timer and closing

void TCtrlImageEditor::ImgTimerInvalidateImgTimer()
{
    try {
        // Stops itself first, so that it fires once for each start; editCommit starts it again.
        if (fImgTimer)
            fImgTimer->SetEnabled(false);
        if (TImageWithEffects* data = fEditorInfo->getCurrentImageData()) {
            LogDebug(QStringLiteral("TCtrlImageEditor.ImgTimerInvalidateImgTimer called"));
            // The cache is dropped before the repaint, so that the paint asks for a new bitmap
            // instead of finding the old one.
            data->CacheInvalidate(nullptr);
            imageInvalidate();
        }
    } catch (const std::exception& ex) {
        LogError(QStringLiteral("TCtrlImageEditor.ImgTimerInvalidateImgTimer"), ex);
    }
}

// The handlers hold a bare pointer to this editor, while the components live on in the window. A
// handler left behind would call into a deleted editor at the next paint or resize. Unbound
// components are null and are skipped.
void TCtrlImageEditor::hooksRemove()
{
    for (TControl* c : {imageEditorImageContainer, imageEditorImageContainerFrame, imageEditorImageContainerRect,
                        imageEditorImageActionsLayer, imageEditorPrintsActions}) {
        if (!c)
            continue;
        c->OnResize = nullptr;
        c->OnPaint = nullptr;
    }
    if (imageEditorImageContainer) {
        imageEditorImageContainer->OnMouseDown = nullptr;
        imageEditorImageContainer->OnMouseMove = nullptr;
        imageEditorImageContainer->OnMouseUp = nullptr;
        imageEditorImageContainer->OnMouseLeave = nullptr;
        imageEditorImageContainer->OnMouseWheel = nullptr;
        imageEditorImageContainer->OnGesture = nullptr;
    }
    for (TButton* b : {imageEditorBtnMoreActions, imageEditorBtnMoreSizes, imageEditorBtnImgPrev,
                       imageEditorBtnImgNext, imageEditorBtnExit, imageEditorBtnGoBack, imageEditorPanelHideLeft,
                       imageEditorPanelHideRight, imageEditorBtnCropCancel, imageEditorBtnCropApply})
        if (b)
            b->OnClick = nullptr;
    if (imageEditorImageInfo)
        imageEditorImageInfo->OnApplyStyleLookup = nullptr;
}

void TCtrlImageEditor::OnClose()
{
    // Comes first, while the buttons, rows and timer it uses still exist. A crop the user has
    // handled is thus applied by closing, not lost.
    cropModeLeave();
    if (imageEditorImageInfo)
        imageEditorImageInfo->OnApplyStyleLookup = nullptr;
    try {
        // A timer still running means an edit has not yet dropped its cached bitmap. That is done
        // now, since the timer is about to be deleted.
        if (fImgTimer && fImgTimer->Enabled())
            ImgTimerInvalidateImgTimer();
        fMain->BitmapCacheCtrlDestroyed(imageEditorImageContainer);
    } catch (const std::exception& ex) {
        // A failure here is logged and must not keep the rest from being freed and unhooked.
        LogError(QStringLiteral("TCtrlImageEditor.OnClose"), ex);
    }
    for (auto* a : fActionsList)
        delete a;
    fActionsList.clear();
    // actionsUpdate and actionsLayout test these pointers, so they must not go on pointing at
    // deleted buttons.
    fActionRotateCrop = fActionRedEye = fDuplicateImage = fActionFitInFillIn = fActionUndoAll = nullptr;
    fActionRotateFine = fActionBrightness = fActionLightness = nullptr;
    tirageSelectionFree();
    delete fActionUndo;
    fActionUndo = nullptr;
    delete fActionApplyCrop;
    fActionApplyCrop = nullptr;
    delete fImgTimer;
    fImgTimer = nullptr;
    for (auto* b : fMobileButtons) {
        // Cleared before the button is deleted, so that nothing can reach the editor through it on
        // the way.
        b->OnClick = nullptr;
        delete b;
    }
    fMobileButtons.clear();
    hooksRemove();
    fBmpCacheLastGood.reset();
    fBmpCacheUsed.reset();
    // Returns the breadcrumb to the state OnOpen found. The base class closes last, as it was the
    // first to open.
    fMain->setWorkflowBreadCrumbVisible(fWorkflowBreadcrumbVisibleBck);
    TCtrlPopupHard::OnClose();
}

void RegisterImageEditor()
{
    // Through this factory the print lists can open the editor without knowing its class; what
    // they get back is the popup's controller interface. Without an editor to ask for pictures
    // there is nothing to show, and they get null.
    SetPrintImageEditorFactory([](IMainFrame* main, ICtrlImageEditor* editor) -> std::shared_ptr<IMainPopupController> {
        if (!editor)
            return nullptr;
        return TCtrlCommonBase::Create<TCtrlImageEditor>(main, editor);
    });
}
