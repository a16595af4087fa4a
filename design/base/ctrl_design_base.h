#pragma once

#include "design/canvas/customized_page_canvas.h"
#include "design/textedit/ctrl_popup_edit_text.h"
#include "listviews/assets/design_asset_lists.h"
#include "listviews/imgsel/ctrl_image_editor.h"
#include "listviews/imgsel/img_sel_list.h"
#include "order/main_observer.h"
#include "platform/gui/styled/controls.h"
#include "screens/select/picture_popup_notifs.h"
#include "shell/frame/ctrl_step_base.h"

#include <functional>
#include <memory>
#include <optional>

class IThreadTask;
class TProduct;
class TClipartFrame;
class TColorPalette;
class TComboBox;
class TMemo;
class TSpinBox;
class TCtrlDesignBase;
class TCustomScrollBox;
class THorzScrollBox;
class TLayout;
class TRSFmxSVGDocument;
class TRSSVGImage;
class TScrollBox;
class TText;
class TTimer;
class TVertScrollBox;
class TFloatingButtonImage;

// The page panel: one page canvas, centred in the page area at the page's
// aspect ratio.
class TPanelPageFrame : public TPanel
{
    LC_GUI_CLASS(TPanelPageFrame)

public:
    explicit TPanelPageFrame(TCtrlDesignBase* controller);
    ~TPanelPageFrame() override;

    TKZTguiCustomizedPage* CtrlCustomizedPage() const { return fCtrlCustomizedPage; }
    virtual void SetCurrentPage(TCustomizedPageBase* page);
    virtual TCustomizedPageBase* CurrentPage() const;
    // The largest size inside maxSize with the page's aspect ratio.
    virtual TSizeF GetPagePanelSize(const TSizeF& maxSize, bool scroll);
    virtual void refreshPage();
    virtual void refreshStyle();
    virtual TKZTguiCustomizedPage* pageControlFromPage(TCustomizedPageBase* page);
    // Null clears the selection; a frame of another page is refused.
    virtual bool SetCurrentFrame(TCustomizedFrame* frame);
    virtual bool SelectFirstFrame();

protected:
    TCtrlDesignBase* fController;
    TKZTguiCustomizedPage* fCtrlCustomizedPage = nullptr;
};

// The strip's list: a tapped picture goes to the step.
class TKVguiVarSizeListViewImgForCtrlDesign : public TKVguiVarSizeListViewImgDesignSel
{
public:
    TKVguiVarSizeListViewImgForCtrlDesign(TCtrlDesignBase* ctrl, IMainFrame* main);

    void onItemClick(const TVarItemRef& element) override;

private:
    TCtrlDesignBase* fctrl;
};

// The screen every design step shares: the page in the middle, the option
// column on the right, the product bar and the picture strip below (a bar of
// large commands instead in the mobile design). Built in code at opening,
// freed at closing. A subclass says which pages there are and how to show them.
class TCtrlDesignBase : public TCtrlStepBase,
                        public ICtrlImageEditor,
                        public IKZTguiCustomizedPageNotif,
                        public ICtrlPopupImageJumpNotif,
                        public ICtrlPopupImageSelectNotif,
                        public IMainObserver,
                        public ICtrlPopupEditTextNotif,
                        public IKZTguiClipartFrameNotif,
                        public IKZTguiClipartNotif
{
public:
    TCtrlDesignBase(IMainFrame* main, TControl* stepTabItem);
    ~TCtrlDesignBase() override;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnStepResize(TControl* tab) override;
    void EventObserved(TMainObservedEvent evtype, void* data) override;

    // --- the subclass's part
    virtual void OptionsListReset();
    virtual void refreshPage();
    virtual void refreshPageAndOverview();
    virtual void SelectedFrameChanged();
    virtual QString PagingLabel(int pageIndex) = 0;
    virtual void LayoutPageAreaResize();
    virtual QString PagePanelStyleLookup(TPanelPageFrame* panel) = 0;
    virtual TPanelPageFrame* PagePanelCreate();
    virtual void LayoutPageZoomResize();
    virtual void ButtonNextClick();
    virtual void ButtonBackClick();
    virtual void goToPageNum(int num) { goToPageIndex(num - 1); }
    virtual void goToPageIndex(int index) = 0;
    virtual void goToAskedPage() = 0;
    virtual TCustomizedPageBase* pageByNum(int num) { return pageByIndex(num - 1); }
    virtual TCustomizedPageBase* pageByIndex(int index) = 0;
    virtual TCustomizedFrame* nextCustomizableFrame();
    virtual TCustomizedFrame* previousCustomizableFrame();
    virtual void ButtonChangeLayoutClick();
    virtual void ButtonChangeBackgroundClick();
    virtual void ButtonAddPageMobileClick();
    virtual void ButtonRemovePageMobileClick();
    virtual void ButtonRemoveAllClick();
    virtual void ButtonAutofillClick();
    virtual void ButtonCompleteProductClick();
    virtual void ButtonPageAddClick();
    virtual void ButtonPageRemoveClick();
    virtual void PageZoomRecalc();
    // Scrolls the page sideways until the control (an absolute rectangle)
    // shows, 20 to spare; false without a page view.
    bool scrollToControl(TControl* control);
    bool scrollToRect(const TRectF& rect);
    virtual void OptionCategoriesEnable();
    virtual void FrameToolsShow();
    virtual bool canAddText();
    virtual bool canAddFrame() { return canAddText(); }
    virtual void pageSizeInMm(float& width, float& height) = 0;
    virtual TCustomizedPageBase* pageSelected();
    virtual TKZTguiCustomizedPage* pageControlFromPage(TCustomizedPageBase* page);
    virtual void FrameRemoved(TCustomizedFrame* frame);
    virtual void FrameChanged(TCustomizedFrame* frame);
    virtual void PageChanged(TCustomizedPageBase* page);
    virtual void FrameUnselected();
    virtual void FrameEdit(TCustomizedFrame* frame);
    virtual bool hasStepNext() = 0;

    // --- selection and its tools
    TCustomizedFrame* frameSelected() const { return fFrameSelected; }
    TCustomizedFrame* frameSelected() override { return fFrameSelected; }
    void setFrameSelected(TCustomizedFrame* frame);
    TKZTguiCustomizedPage* pageControlSelected() override { return pageControlFromPage(pageSelected()); }
    void frameFree(TCustomizedFrame* frame);
    void frameDelete(TCustomizedPageBase* page, TCustomizedFrame* frame);
    TImageEffects* selectedImageEffects() const;
    void frameRotate(float degrees);
    void photoRotate(float degrees);
    void photoZoom(bool in);
    void photoFramingCorrect();
    void ButtonAddFrameMobileClick();
    bool toggleOptionCategory(TButton* button);
    void refreshOptionCategory();
    void refreshPagingText();
    void LayoutProductOptionsMobileResize();
    void ButtonMoreMobileClick();

    // --- the strip
    void placeDroppedImage(const std::shared_ptr<IDragOrderImage>& picture);
    void TimerGuiEffectTimer();
    void guiEffectStop();
    int GuiEffectCount() const { return fTimerGuiEffectCount; }
    // Desktop files dropped on the strip (home design): taken without auto-fill.
    void ListViewImagesDragOver(const TDragObject& data, TDragOperation& operation);
    void ListViewImagesDragDrop(const TDragObject& data);

    // --- the picture popups: a picture picked for the selected frame or to
    // find in the strip, pictures added to the product
    void ButtonAddPhotoClick();
    void OnImageClick(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op, IDragOrderImage* picture) override;
    // A photo chosen as background of this page or of all, for the steps
    // that offer it: the drop ends whatever happens, and the step's
    // photoBackgroundSet finds its product and hands it to use, which makes
    // the picture the product's (throwing when it cannot) and answers the
    // product's own; the step then lays it on its pages. None here.
    static bool isPhotoBackgroundOp(TCtrlPopupImageJumpOp op);
    void photoBackgroundUse(TCtrlPopupImageJumpOp op, IDragOrderImage* picture);
    using TPhotoBackgroundUse = std::function<TOrderImageBase*(TProduct& product)>;
    virtual void photoBackgroundSet(TCtrlPopupImageJumpOp op, const TPhotoBackgroundUse& use);
    // The product's use of a picked picture; where names the class in the error.
    TOrderImageBase* pickedPictureUsed(TProduct& product, IDragOrderImage& picture, const QString& where);
    // The photo laid over the page's first background frame, as big; none
    // without one.
    TCustomizedFrame* userBackgroundFrameInsert(TCustomizedPageBase* page, TOrderImageBase* picture);
    QString PopupTitle(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op) override;
    void onImageChosen(TCtrlPopupBase*, TOrderImageBase*) override {}
    void onPopupImageSelectClose(TCtrlPopupBase* popup) override;

    // --- IKZTguiCustomizedPageNotif (and the jump popup's)
    IMainFrame* getMain() override { return fMain; }
    TThreadTaskQueueBase* getBitmapTaskQueue() override;
    void OnFrameSelected(TCustomizedFrame* frame) override;
    void OnFrameRemoved() override { FrameUnselected(); }
    void OnTextEditStart() override { textEditStart(); }
    void OnTextEditEnd(TCustomizedFrame* frame) override { textEditEnd(frame); }
    void OnPageInvalidated(TCustomizedPageBase* page) override;
    void OnSelectedFramingCorrect() override { photoFramingCorrect(); }
    void OnSelectedFrameRefresh() override { SelectedFrameChanged(); }
    void OnSelectedFrameRedraw() override { SelectedFrameChanged(); }
    void OnFramePopupEdit(TKZTguiCustomizedPage*, TCustomizedFrame* frame) override { FrameEdit(frame); }
    void OnEditGestureStart(TKZTguiCustomizedPage* canvas) override;
    void OnEditGestureEnd(TKZTguiCustomizedPage* canvas) override;
    void OnSwapModeChanged(TKZTguiCustomizedPage* canvas, bool on) override;

    // --- ICtrlImageEditor: the frames with pictures are the editor's images
    TPanel* getPanelPopupImageEditor() override { return PanelPopupImageEditor; }
    TImageWithEffects* getCurrentImageData() override { return fFrameSelected; }
    void setCurrentImageData(TImageWithEffects* data) override;
    TOrderImageBase* getCurrentImage() override;
    void currentImageDataChanged() override {}
    void currentImageDataDestroyed() override {}
    void currentImageSizeChanged() override;
    void currentImageQtyChanged() override {}
    void goNextImageData() override { setCurrentImageData(nextCustomizableFrame()); }
    void goPreviousImageData() override { setCurrentImageData(previousCustomizableFrame()); }
    bool hasNextImageData() override { return nextCustomizableFrame() != nullptr; }
    bool hasPreviousImageData() override { return previousCustomizableFrame() != nullptr; }
    bool isPrintImage() override { return false; }

    // --- text frames: added, typed in place over the page, set in the
    // "Text effects" panel or the text popup
    void ButtonAddTextClick(TComponent* sender);
    virtual void TextOptionsShow();
    bool isTextFrameSelected() const { return fFrameSelected && fFrameSelected->isText(); }
    void textEditStart();
    void textEditEnd(TCustomizedFrame* frame);
    virtual void TextFrameChanged();
    void applyTextBlocToMemo();
    // The memo is on the page while the customer types in a frame.
    bool isTextEditing() const;
    TMemo* MemoText() const { return fMemoText; }
    void ComboBoxFontFamilyChange(TComponent* sender);
    void SpinBoxFontSizeChange(TComponent* sender);
    void ComboColorBoxFontColorChange(TComponent* sender);
    void ComboColorBoxFontBackgroundColorChange(TComponent* sender);
    void ButtonFontBoldClick();
    void ButtonFontItalicClick();
    void ButtonFontUnderlineClick();
    void ButtonFontPositionLeftClick();
    void ButtonFontPositionCenterClick();
    void ButtonFontPositionRightClick();
    void setToggleButtonState(bool on, TButton* button);
    // The installed families the text controls offer, sorted; a test may
    // limit them (nullopt gives the machine's list back).
    static QStringList TextFontFamilies();
    static void SetTextFontFamiliesForTests(std::optional<QStringList> families);

    // --- ICtrlPopupEditTextNotif: the text popup works on the selected frame
    void frameSelectedRefresh() override { SelectedFrameChanged(); }
    void fontFamilyChange(TComponent* sender) override { ComboBoxFontFamilyChange(sender); }
    void fontSizeChange(TComponent* sender) override { SpinBoxFontSizeChange(sender); }
    void fontColorChange(TComponent* sender) override { ComboColorBoxFontColorChange(sender); }
    void backColorChange(TComponent* sender) override { ComboColorBoxFontBackgroundColorChange(sender); }
    void fontBoldClick(TComponent*) override { ButtonFontBoldClick(); }
    void fontItalicClick(TComponent*) override { ButtonFontItalicClick(); }
    void fontUnderlineClick(TComponent*) override { ButtonFontUnderlineClick(); }
    void fontPositionLeftClick(TComponent*) override { ButtonFontPositionLeftClick(); }
    void fontPositionCenterClick(TComponent*) override { ButtonFontPositionCenterClick(); }
    void fontPositionRightClick(TComponent*) override { ButtonFontPositionRightClick(); }
    void removeTextClick(TCtrlPopupEditText* sender) override;
    void buttonSelectedSet(bool selected, TFloatingButtonImage* button) override;

    // --- frame borders and clip-art
    virtual void BorderOptionsShow();
    virtual void ClipartOptionsShow();
    bool isBorderChangeAllowed() const;
    virtual void SpinBoxBorderThicknessChange();
    virtual void ComboColorBoxBorderChange();
    virtual void ClipartFrameSelected(TOrderImageBase* picture);
    // Rows a subclass adds under the colour row.
    virtual void BorderOptionsAdd(float& top) { (void)top; }
    void applyBorderThickness(TCustomizedFrame* frame);
    void applyBorderColor(TCustomizedFrame* frame);
    void applyClipartBorder(TCustomizedFrame* frame, TClipartFrame* clipartFrame);
    TClipartFrame* clipartFrameFromImage(TOrderImageBase* picture);
    void ButtonAddClipartClick();
    bool BorderChangePaused() const { return fBorderChangePaused; }

    // --- IKZTguiClipartFrameNotif, IKZTguiClipartNotif: the card workflow
    // data's catalogue, for every design step
    TOrderImageBase* clipartFrameImageByIndex(int index) override;
    void onClipartFrameChanged(TKVguiListViewBase*, TOrderImageBase* picture) override { ClipartFrameSelected(picture); }
    std::vector<TClipartFrame*> clipartFrameList() override;
    std::shared_ptr<IClipart> clipartByIndex(int index) override;
    TClipartList clipartList() override;
    // Raises EUser without a page canvas for the selected page.
    void addImgIntoCustomizedPage(const std::shared_ptr<IClipart>& clipart) override;

    // --- what the tests and the subclasses reach
    int CurrentPageIndex() const { return fCurrentPageIndex; }
    TPanelPageFrame* PanelPageFrame() const { return fPanelPageFrame; }
    TButton* CurrentOptionCategory() const { return fCurrentOptionCategory; }
    const std::shared_ptr<IThreadTask>& TaskOverviewRepaint() const { return fTaskOverviewRepaint; }
    // A control the step made, by its field name; null when it does not exist.
    TControl* StepControl(const QString& name) const;

    // Made at opening, freed at closing (the field names are the controls' names).
    TLayout* LayoutOverviewNav = nullptr;
    TButton* ButtonBreadcrumbPrevious = nullptr;
    THorzScrollBox* HorzScrollBoxOverview = nullptr;
    TButton* ButtonBreadcrumbNext = nullptr;
    TLayout* LayoutPagesCommand = nullptr;
    TButton* ButtonPageAdd = nullptr;
    TText* TextPageAdd = nullptr;
    TButton* ButtonPageRemove = nullptr;
    TText* TextPageRemove = nullptr;
    TLayout* LayoutContainer = nullptr;
    TLayout* LayoutPageContainer = nullptr;
    TLayout* LayoutProductOptionsMobile = nullptr;
    TFloatingButtonImage* ButtonChangeLayoutMobile = nullptr;
    TFloatingButtonImage* ButtonAddTextMobile = nullptr;
    TFloatingButtonImage* ButtonMoreMobile = nullptr;
    TLayout* LayoutProductOptionsMobileMore = nullptr;
    TFloatingButtonImage* ButtonChangeBackgroundMobile = nullptr;
    TFloatingButtonImage* ButtonAddFrameMobile = nullptr;
    TFloatingButtonImage* ButtonAddClipartMobile = nullptr;
    TFloatingButtonImage* ButtonAddPageMobile = nullptr;
    TFloatingButtonImage* ButtonRemovePageMobile = nullptr;
    TLayout* LayoutProductOptions = nullptr;
    TButton* ButtonRemoveAll = nullptr;
    TButton* ButtonAutofill = nullptr;
    TLayout* LayoutImages = nullptr;
    TLayout* LayoutImagesBtnBar = nullptr;
    TRSSVGImage* SVGImagePlusSign = nullptr;
    TButton* ButtonAddPhoto = nullptr;
    THorzScrollBox* HorzScrollImages = nullptr;
    TKVguiVarSizeListViewImgForCtrlDesign* ListViewImages = nullptr;
    TLayout* LayoutPaging = nullptr;
    TText* TextPagging = nullptr;
    TFloatingButtonImage* ButtonNext = nullptr;
    TFloatingButtonImage* ButtonBack = nullptr;
    TText* TextDragDropInfo = nullptr;
    TScrollBox* ScrollBoxPage = nullptr;
    TLayout* LayoutPageZoom = nullptr;
    TLayout* LayoutPageArea = nullptr;
    TPanel* PanelRightColumn = nullptr;
    TButton* ButtonCompleteProduct = nullptr;
    TLayout* LayoutOptionsCategories = nullptr;
    TButton* ButtonOptionsCategoryBorder = nullptr;
    TButton* ButtonOptionsCategoryText = nullptr;
    TButton* ButtonOptionsCategoryClipart = nullptr;

    // The default option panel.
    TLayout* LayoutOptionsList = nullptr;
    TVertScrollBox* VertScrollBoxPresentationFrameEffects = nullptr;
    TLayout* LayoutPresentationFrameEffects = nullptr;
    TButton* ButtonFrameMoveToFront = nullptr;
    TButton* ButtonFrameRotate90AntiClockwise = nullptr;
    TButton* ButtonFrameRotate90Clockwise = nullptr;
    TButton* ButtonFrameRotate1AntiClockwise = nullptr;
    TButton* ButtonFrameRotate1Clockwise = nullptr;
    TButton* ButtonFrameDelete = nullptr;
    TButton* ButtonPhotoRotate90AntiClockwise = nullptr;
    TButton* ButtonPhotoRotate90Clockwise = nullptr;
    TButton* ButtonPhotoRotate1AntiClockwise = nullptr;
    TButton* ButtonPhotoRotate1Clockwise = nullptr;
    TButton* ButtonPhotoUnzoom = nullptr;
    TButton* ButtonPhotoZoom = nullptr;
    TButton* ButtonViewFullScreen = nullptr;
    TButton* ButtonSwapImage = nullptr;

    // The text panel.
    TVertScrollBox* VertScrollBoxPresentationTextEffects = nullptr;
    TLayout* LayoutPresentationTextEffects = nullptr;
    TLayout* LayoutPresentationComboBoxFontFamily = nullptr;
    TText* TextLabelComboBoxFontFamily = nullptr;
    TComboBox* ComboBoxFontFamily = nullptr;
    TLayout* LayoutPresentationSpinBoxFontSize = nullptr;
    TText* TextLabelSpinBoxFontSize = nullptr;
    TSpinBox* SpinBoxFontSize = nullptr;
    TLayout* LayoutPresentationComboColorBoxFontColor = nullptr;
    TText* TextLabelComboColorBoxFontColor = nullptr;
    TColorPalette* ComboColorBoxFontColor = nullptr;
    TLayout* LayoutPresentationComboColorBoxFontBackgroundColor = nullptr;
    TText* TextLabelComboColorBoxFontBackgroundColor = nullptr;
    TColorPalette* ComboColorBoxFontBackgroundColor = nullptr;
    TLayout* LayoutPresentationButtonsFont = nullptr;
    TButton* ButtonFontBold = nullptr;
    TButton* ButtonFontItalic = nullptr;
    TButton* ButtonFontUnderline = nullptr;
    TLayout* LayoutPresentationButtonsFontPosition = nullptr;
    TButton* ButtonFontPositionLeft = nullptr;
    TButton* ButtonFontPositionCenter = nullptr;
    TButton* ButtonFontPositionRight = nullptr;

    // The border panel and the clip-art panel.
    TLayout* LayoutPresentationSpinBoxBorderThickness = nullptr;
    TText* TextLabelSpinBoxBorderThickness = nullptr;
    TSpinBox* SpinBoxBorderThickness = nullptr;
    TLayout* LayoutPresentationComboColorBoxBorder = nullptr;
    TText* TextLabelComboColorBoxBorder = nullptr;
    TColorPalette* ComboColorBoxBorder = nullptr;
    TText* TextLabelLayoutListClipartBorder = nullptr;
    TVertScrollBox* VertScrollBoxPresentationListClipartBorder = nullptr;
    TKZTguiClipartFrame* fCtrlClipartFrame = nullptr;
    TVertScrollBox* VertScrollBoxPresentationListClipart = nullptr;
    TKZTguiClipart* fCtrlClipart = nullptr;

    // Bound from the window.
    TPanel* PanelPopupImageEditor = nullptr;
    TControl* PanelPopUpEditText = nullptr;
    TControl* PanelPopUpChangeClipart = nullptr;
    TControl* PanelPopUpImageJump = nullptr;
    TControl* PanelPopUpSelectImage = nullptr;
    TTimer* TimerGuiEffect = nullptr;

    static constexpr TAlphaColor kHintBlack = 0xFF000000;
    static constexpr TAlphaColor kHintOrange = 0xFFFFA500;
    static constexpr float kZoomIn = 1.05f;
    static constexpr float kZoomOut = 0.95238096f;

protected:
    void BindFields(TFieldBinder& binder) override;
    void LayoutPageAreaRecalcSize();

    // Option column builders; top is the running position.
    TButton* addOptionCategoryButton(const QString& text);
    TLayout* addOptionRow(float& top, TControl* parent = nullptr);
    TText* addOptionLabel(TLayout* row, const QString& text, TTextAlign align);
    TButton* addOptionIconButton(TLayout* row, TRSFmxSVGDocument* svg);
    TVertScrollBox* addOptionScrollBox();
    TVertScrollBox* addOptionScrollBox(const QString& name);
    // The top of a background panel (the photo book's, the calendar's): "Apply
    // to all pages" and the button that opens the picture popup for a photo
    // background, into the step's own fields.
    void photoBackgroundRowsAdd(TLayout*& row, TCheckBox*& all, TButton*& button, std::function<void()> onClick);
    // The picture popup for a photo background of this page, of all pages when all is checked.
    void photoBackgroundPopupOpen(const TCheckBox* all);
    // The panel's background list in its scroll box, dragged by hand.
    template <class TList, class TNotif>
    TList* backgroundListAdd(TVertScrollBox* box)
    {
        auto* list = new TList(box);
        list->SetName(QStringLiteral("CtrlBackground"));
        list->SetNotif(std::dynamic_pointer_cast<TNotif>(shared_from_this()));
        list->SetAlign(TAlignLayout::Top);
        list->SetPosition({0, -1});
        list->SetDragMode(TDragMode::Manual);
        list->SetAutoCapture(true);
        list->SetParent(box);
        return list;
    }

    int fCurrentPageIndex = 0;
    TCustomizedFrame* fFrameSelected = nullptr;
    TButton* fCurrentOptionCategory = nullptr;
    TPanelPageFrame* fPanelPageFrame = nullptr;
    TControl* fOverviewCtrl = nullptr;

    TRSFmxSVGDocument* svgDocBringToFront = nullptr;
    TRSFmxSVGDocument* svgDocRotate = nullptr;
    TRSFmxSVGDocument* svgDocRotateBack = nullptr;
    TRSFmxSVGDocument* svgDocRemove = nullptr;
    TRSFmxSVGDocument* svgDocSearchMinus = nullptr;
    TRSFmxSVGDocument* svgDocSearchPlus = nullptr;
    TRSFmxSVGDocument* svgDocFullscreen = nullptr;
    TRSFmxSVGDocument* svgDocSwapImage = nullptr;
    TRSFmxSVGDocument* svgDocChevron = nullptr;
    TRSFmxSVGDocument* svgDocFont = nullptr;
    TRSFmxSVGDocument* svgDocEllipsisH = nullptr;
    TRSFmxSVGDocument* svgDocClipart = nullptr;
    TRSFmxSVGDocument* svgDocImage = nullptr;
    TRSFmxSVGDocument* svgDocMore = nullptr;
    TRSFmxSVGDocument* svgDocLess = nullptr;
    TRSFmxSVGDocument* svgDocImgLayout = nullptr;
    TRSFmxSVGDocument* svgDocOrangePlusCircle = nullptr;
    // The text toggles' icons, the text popup's own.
    TRSFmxSVGDocument* svgDocFontBold = nullptr;
    TRSFmxSVGDocument* svgDocFontItalic = nullptr;
    TRSFmxSVGDocument* svgDocFontUnderline = nullptr;
    TRSFmxSVGDocument* svgDocAlignLeft = nullptr;
    TRSFmxSVGDocument* svgDocAlignCenter = nullptr;
    TRSFmxSVGDocument* svgDocAlignRight = nullptr;

    TMemo* fMemoText = nullptr;
    // What the memo showed when the typing began.
    QString fMemoStartText;
    bool fBorderChangePaused = false;

private:
    void controlsCreate();
    // Its parts, in the order the screen is built (the order aligns them).
    void overviewNavCreate(bool mobile);
    void mobileOptionsCreate(bool mobile);
    void productOptionsCreate(bool mobile);
    void pictureStripCreate(bool desktop);
    void pagingCreate(bool mobile);
    void pageAreaCreate(bool mobile);
    void rightColumnCreate(bool mobile);
    void swapCancel();
    void textCategoryClick(bool withSender);
    void textIconsLoad();
    void textPanelForget();
    void borderPanelForget();
    void textControlsDetach();
    void textControlsAttach();
    void borderValuesShow(float thickness, TAlphaColor color, TOrderImageBase* clipartBorder);
    TTextBloc* selectedTextBloc() const;
    void toggleFontStyle(TFontStyle style);
    void setFontHorzPosition(TTextAlign align);
    void scaleBlock(TControl* block, float W, float H, float heightShare, bool rightColumn);

    bool fObserving = false;
    int fTimerGuiEffectCount = 0;
    TPointF fPtZoom;
    std::shared_ptr<IThreadTask> fTaskOverviewRepaint;
    std::vector<std::unique_ptr<TRSFmxSVGDocument>> fTextIcons;
    // The clip-art payloads the lists show, made from the catalogue's ids.
    QStringList fClipartIds;
    TClipartList fCliparts;
    bool fMobileBarPlacing = false;
};
