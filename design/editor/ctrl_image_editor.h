#pragma once

#include "order/bitmapcache/order_bitmap.h"
#include "platform/graphics/graphic_types.h"
#include "screens/select/picture_popup_notifs.h"
#include "shell/frame/ctrl_popup_base.h"

#include <vector>

class ICtrlImageEditor;
class TBitmap;
class TButton;
class TCanvas;
class TImageEffectInfo;
class TCtrlImageEditorActionBase;
class TCtrlImageEditorActionButton;
class TCtrlImageEditorActionSlide;
class TCtrlImageEditorTirageQty;
class TFloatingButtonImage;
class TImageEffects;
class TImageWithEffects;
class TLayout;
class TPanel;
class TRSFmxSVGDocument;
class TTimer;

// The part of the picture under the pointer, in the order they are tested.
enum TCtrlImageEditorHitTest {
    cieht_none,
    cieht_topLeft,
    cieht_topRight,
    cieht_bottomLeft,
    cieht_bottomRight,
    cieht_frame,
    cieht_image
};

// The full-screen image editor of one picture use: a print entry of the
// print steps or a frame of a designed page. Every edit goes at once into
// the use's effects and the order is marked changed; closing keeps all.
// Geometric edits repaint through the canvas matrix at once; pixel effects
// reach the screen (and the lists) when the repaint timer invalidates the
// use's cached bitmaps, 500 ms after the last edit.
class TCtrlImageEditor : public TCtrlPopupHard, public ICtrlPopupImageJumpNotif, public IOrderBitmapNotif
{
public:
    static constexpr int kTimerDelay = 500;
    static constexpr float kPaintMargin = 50;
    static constexpr float kHandleSize = 40;
    static constexpr float kBrightnessStep = 2;
    static constexpr float kLightnessStep = 10;
    static constexpr float kSideWidth = 250;

    // The owner is not owned; it outlives the editor.
    TCtrlImageEditor(IMainFrame* main, ICtrlImageEditor* editorInfo);
    ~TCtrlImageEditor() override;

    QString ClassName() const override { return QStringLiteral("TCtrlImageEditor"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    QString TopBarTitle() override;
    bool hasActionNext() override { return true; }
    bool OnActionNext() override;
    bool isGuiReady() override;
    void PanelClick(TComponent* sender) override;

    // --- ICtrlPopupImageJumpNotif
    void OnImageClick(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op, IDragOrderImage* picture) override;
    IMainFrame* getMain() override { return fMain; }
    QString PopupTitle(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op) override;

    // --- IOrderBitmapNotif
    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override;
    TComponent* NotifComponent() override;

    // --- the actions (the buttons call them; tests too)
    void actionUndo();
    void actionUndoAll();
    void actionRotate();
    void actionRotateCrop();
    void actionFitInFillIn();
    void actionRedEye();
    void actionBlackAndWhite();
    void actionSepia();
    void actionDuplicateImage();
    void actionRotateFineLess();
    void actionRotateFineMore();
    void actionRotateFineValue();
    void actionLightnessLess();
    void actionLightnessMore();
    void actionLightnessValue();
    void actionBrightnessLess();
    void actionBrightnessMore();
    void actionBrightnessValue();
    void actionChangeImage();
    void goPrevious();
    void goNext();
    void mobileLayersHide();
    void sidePanelsShow(bool shown);
    void moreActionsClick();

    // --- pointer and crop (the container's events call them; tests too)
    void hitTestUpdate(const TPointF& p);
    void imageMouseDown(const TPointF& p);
    void imageMouseMove(const TPointF& p);
    void imageMouseUp();
    void imageMouseWheel(TShiftState shift, int wheelDelta);
    bool imageGesture(const TGestureEventInfo& info);
    void cropModeEnter();
    void cropModeCancel();
    void cropModeLeave();
    void cropApply();
    void cropFrameDrag(TCtrlImageEditorHitTest part, float dx, float dy);
    void cropFrameTurn();

    void actionsUpdate();
    void actionsLayout();
    void navigationUpdate();
    void navigationVisible(bool shown);
    void imageInfoUpdate();
    void imageInvalidate();
    void currentImageDataSet(TImageWithEffects* data);

    // The rotation row's value for an angle: (-angle) mod 360, floored.
    static float RotateRowValue(float angle);

    // --- what the tests read
    const std::vector<TCtrlImageEditorActionBase*>& Actions() const { return fActionsList; }
    TCtrlImageEditorActionButton* ActionUndo() const { return fActionUndo; }
    TCtrlImageEditorActionButton* ActionUndoAll() const { return fActionUndoAll; }
    TCtrlImageEditorActionButton* ActionRedEye() const { return fActionRedEye; }
    TCtrlImageEditorActionButton* ActionDuplicate() const { return fDuplicateImage; }
    TCtrlImageEditorActionButton* ActionFitInFillIn() const { return fActionFitInFillIn; }
    TCtrlImageEditorActionButton* ActionApplyCrop() const { return fActionApplyCrop; }
    TCtrlImageEditorActionSlide* ActionRotateFine() const { return fActionRotateFine; }
    TCtrlImageEditorActionSlide* ActionBrightness() const { return fActionBrightness; }
    TCtrlImageEditorActionSlide* ActionLightness() const { return fActionLightness; }
    const std::vector<TFloatingButtonImage*>& MobileButtons() const { return fMobileButtons; }
    TTimer* ImgTimer() const { return fImgTimer; }
    int ActionsLeftIdx() const { return fActionsLeftIdx; }
    int ActionsLeftNextIdx() const { return fActionsLeftNextIdx; }
    bool ImgLoading() const { return fImgLoading; }
    TRectF LastImgFrame() const { return fLastImgFrame; }
    // The part of the picture area no side panel covers (container coordinates).
    TRectF PictureArea() const { return pictureArea(); }
    TRectF MinCropImgFrame() const { return fMinCropImgFrame; }
    bool InCropMode() const { return fInCropMode; }
    bool MoveStarted() const { return fmoveStarted; }
    TCtrlImageEditorHitTest HitTest() const { return fHitTest; }
    // Runs the repaint timer's handler, as its expiry does.
    void ImgTimerInvalidateImgTimer();

    // --- the quantity rows of the print sizes (prints only)
    void tirageSelectionMake();
    void tirageSelectionLayout();
    void tirageSelectionFree();
    void moreSizesClick();
    const std::vector<TCtrlImageEditorTirageQty*>& TirageRows() const { return fTirageSelList; }
    int TirageSelIdx() const { return fTirageSelIdx; }
    int TirageSelNextIdx() const { return fTirageSelNextIdx; }

    ICtrlImageEditor* EditorInfo() const { return fEditorInfo; }
    // The editor belongs to the step that opened it: whatever closes the
    // step's content (another step, the order's reset) closes it first.
    bool isPopupInAppContent() override { return true; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    TImageEffects* effects() const;
    bool isMobile() const;
    void editCommit();
    void imageMove(float dx, float dy);
    void cropFrameSizeFit(float& w, float& h) const;
    void cropFramePlace();
    void cropModeOff();
    void editCommitInfo();
    void framingCorrect();
    void orderDirty();
    void layoutByDesign();
    void actionsCreate();
    void mobileButtonsCreate();
    void cornersPlace();
    void paintImage(TCanvas& canvas, bool forFrameRect);
    TRectF pictureArea() const;
    void cropFramesRemap(const TRectF& pictureFrame);
    void hooksRemove();
    TCtrlImageEditorActionButton* button(const TLangText& txt, TRSFmxSVGDocument* doc, void (TCtrlImageEditor::*act)());
    TCtrlImageEditorActionSlide* slide(const TLangText& txt, TRSFmxSVGDocument* doc, bool editVisible,
                                       void (TCtrlImageEditor::*less)(), void (TCtrlImageEditor::*more)(),
                                       void (TCtrlImageEditor::*changed)());
    void sidePanelToggle(TButton* hideButton, const char* shownStyle);

    ICtrlImageEditor* fEditorInfo;
    bool fWorkflowBreadcrumbVisibleBck = true;
    std::shared_ptr<IOrderBitmap> fBmpCacheLastGood;
    std::shared_ptr<IOrderBitmap> fBmpCacheUsed;
    bool fImgLoading = false;
    TRectF fLastImgFrame;
    float fVarLengthMinRatio = 0;
    float fVarLengthMaxRatio = 0;
    bool fInCropMode = false;
    bool fInCropModeRotateFrame = false;
    bool fInCropActivity = false;
    TRectF fBeforeCropImgFrame;
    TRectF fMinCropImgFrame;
    TCtrlImageEditorHitTest fHitTest = cieht_none;
    bool fmoveStarted = false;
    TPointF fmoveStartPos;
    QPointF fMoveOffsetStart;
    TRectF fMouseDnImgFrame;
    float fStartZoomDist = 0;
    float fLastZoom = 1;
    float fLastAngle = 0;
    double fStartAngle = 0;
    TTimer* fImgTimer = nullptr;
    TCtrlImageEditorActionButton* fActionUndo = nullptr;
    TCtrlImageEditorActionButton* fActionUndoAll = nullptr;
    TCtrlImageEditorActionButton* fActionRotateCrop = nullptr;
    TCtrlImageEditorActionButton* fActionRedEye = nullptr;
    TCtrlImageEditorActionButton* fDuplicateImage = nullptr;
    TCtrlImageEditorActionButton* fActionApplyCrop = nullptr;
    TCtrlImageEditorActionButton* fActionFitInFillIn = nullptr;
    TCtrlImageEditorActionSlide* fActionRotateFine = nullptr;
    TCtrlImageEditorActionSlide* fActionBrightness = nullptr;
    TCtrlImageEditorActionSlide* fActionLightness = nullptr;
    std::vector<TCtrlImageEditorActionBase*> fActionsList;
    std::vector<TFloatingButtonImage*> fMobileButtons;
    int fActionsLeftIdx = 0;
    int fActionsLeftNextIdx = -1;
    std::vector<TCtrlImageEditorTirageQty*> fTirageSelList;
    int fTirageSelIdx = 0;
    int fTirageSelNextIdx = -1;

    // The window's components of the same names.
    TControl* imageEditorImageScreen = nullptr;
    TControl* imageEditorImageContainer = nullptr;
    TControl* imageEditorImageContainerFrame = nullptr;
    TControl* imageEditorImageContainerRect = nullptr;
    TControl* imageEditorImageCornerLeftTop = nullptr;
    TControl* imageEditorImageCornerLeftBottom = nullptr;
    TControl* imageEditorImageCornerRightBottom = nullptr;
    TControl* imageEditorImageCornerRightTop = nullptr;
    TControl* imageEditorImageCornerCenter = nullptr;
    TControl* imageEditorMobileBtnBar = nullptr;
    TControl* imageEditorMobileBtnBarCont = nullptr;
    TControl* imageEditorActionsLayer = nullptr;
    TControl* imageEditorBtnBar = nullptr;
    TControl* imageEditorBtnBarLayout = nullptr;
    TButton* imageEditorBtnImgPrev = nullptr;
    TButton* imageEditorBtnImgNext = nullptr;
    TButton* imageEditorBtnExit = nullptr;
    TButton* imageEditorBtnCropCancel = nullptr;
    TButton* imageEditorBtnCropApply = nullptr;
    TControl* imageEditorActionsLayerLeft = nullptr;
    TButton* imageEditorBtnGoBack = nullptr;
    TButton* imageEditorPanelHideLeft = nullptr;
    TControl* imageEditorImageActionsLayer = nullptr;
    TButton* imageEditorBtnMoreActions = nullptr;
    TControl* imageEditorActionsLayerRight = nullptr;
    TButton* imageEditorPanelHideRight = nullptr;
    TControl* imageEditorPrintsActions = nullptr;
    TButton* imageEditorBtnMoreSizes = nullptr;
    TPanel* imageEditorImageInfo = nullptr;
    TRSFmxSVGDocument* svgDocDivers = nullptr;
    TRSFmxSVGDocument* svgDocRedEye = nullptr;
    TRSFmxSVGDocument* svgDocRotateFine = nullptr;
    TRSFmxSVGDocument* svgDocImage = nullptr;
    TRSFmxSVGDocument* svgDocUndo = nullptr;
    TRSFmxSVGDocument* svgDocCrop = nullptr;
    TRSFmxSVGDocument* svgDocRotate = nullptr;
    TRSFmxSVGDocument* svgDocPalette = nullptr;
    TRSFmxSVGDocument* svgDocCopy = nullptr;
    TRSFmxSVGDocument* svgDocFileImage = nullptr;
    TRSFmxSVGDocument* svgDocRotateCrop = nullptr;
    TControl* PanelPopupImageJump = nullptr;
};

// Draws a picture use's bitmap (pixel effects only) into its print frame, the
// use's framing, zoom, offset and rotation played through the canvas matrix;
// dimmed, as the picture outside the frame is.
void ImageEditorDrawPicture(TCanvas& canvas, const TImageEffects* fx, const TBitmap& bitmap, TImageEffectInfo& info,
                            const TRectF& frame, bool dimmed);

// Installs the print lists' editor maker; the design layer's registration runs it.
void RegisterImageEditor();
