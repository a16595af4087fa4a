#pragma once

#include "listviews/imgsel/img_sel_list.h"
#include "platform/graphics/matrix.h"

class TImageTirageData;
class TTirageProduct;
class TRSSVGImage;
class TWorkflowDataProductPrint;
class IMainPopupController;

// Makes the image editor popup on the current print (the design layer
// registers it); without one the full-screen button only focuses.
using TPrintImageEditorFactory =
    std::function<std::shared_ptr<IMainPopupController>(IMainFrame* main, ICtrlImageEditor* editor)>;
void SetPrintImageEditorFactory(TPrintImageEditorFactory factory);

// The largest quantity of one print.
inline constexpr int kPrintQtyMax = 9999;

// What the buttons of a print thumbnail show, from the picture's validity,
// whether the element is current, whether it holds a print and its quantity.
struct TPrintButtonsState
{
    bool lessVisible = false;
    bool moreVisible = false;
    // "btnfloatingwhitemore" or "btnfloatingwhiteselect".
    QString moreStyle;
    bool moreEnabled = false;
    bool fullScreenVisible = false;
    // The content takes the pointer for the crop move.
    bool contentTakesPointer = false;
};
TPrintButtonsState PrintButtonsState(bool valid, bool current, bool hasPrint, int qty, bool onlyMoves);

// "%d __print" up to 1, "%d __prints" above.
QString PrintQtyText(int qty);
// The quantity after the minus button; 0 means the print goes.
int PrintQtyAfterLess(int qty);
// The quantity after the plus button, never above the largest.
int PrintQtyAfterMore(int qty);
// The crop offset (percent of the frame) after the pointer moved from
// pressPos to pos over a frame of that size; the content moves with the
// finger, so the offset goes the other way.
TPointF PrintCropOffset(const TPointF& startOffset, const TPointF& pressPos, const TPointF& pos, const TSizeF& frame);
class TImageEffects;
// Places the print's frame, drawn at (0, 0, frame), over the picture drawn at
// drawn: the inverse of the edit operations' placement of the picture in the
// frame, then moved to drawn. Without operations the frame is centred.
TMatrix PrintCropFrameMatrix(const TImageEffects* fx, const TRectF& drawn, const TSizeF& frame);
// The id of a picture's further print: "01", "02", ...
QString PrintElementId(int index);

class TKVguiVarSizePrintFolder;
class TKVguiVarSizeListViewPrintImgSel;

// One print of a picture ("00": the current print product's, else a further
// print of the order), inside the picture's own folder.
class TKVguiVarSizePrintImg : public TKVguiVarSizeImgBase
{
public:
    using TKVguiVarSizeImgBase::TKVguiVarSizeImgBase;

    TImageTirageData* ImageData() const { return fTirageData; }
    TTirageProduct* Product() const { return fProduct; }
    bool IsMain() const { return ID() == QStringLiteral("00"); }
    std::shared_ptr<TKVguiVarSizePrintFolder> printFolder() const;
    TKVguiVarSizeListViewPrintImgSel* printList() const;

    void Click() override;
    bool hasTitleBar(TKVguiVarSizeListViewImgSelBase* list) override;
    bool hasQtyBar() override;
    void ImgOrderCheck(TKVguiVarSizeListViewImgSelBase* list) override;
    TSizeF GetImageSize(const TSizeF& szMax) override;
    virtual void assignImageData(TTirageProduct* prod, TImageTirageData* imgDta);
    virtual void clearImageData();
    virtual void clickSelect();

    void printSelect(TTirageProduct* prod);
    void printUnselect(TTirageProduct* prod);
    void setCurrentImageData(TImageTirageData* imgDta);
    void currentImageDataChanged();
    void currentImageDataDestroyed();
    void currentImageSizeChanged();
    void currentImageQtyChanged();
    void goNextImageData();
    void goPreviousImageData();
    bool hasNextImageData();
    bool hasPreviousImageData();

    // The print's edits are moves at most (none counts).
    bool PrintOnlyMoves() const;
    // The order took the element's picture: no repository owns it now.
    void ownedByOrder();
    // Buttons, texts and look of the control, when attached.
    void controlRefresh();

protected:
    // The crop-check variant drops bare elements from the layout.
    virtual bool removedWhenBare() const { return false; }
    friend class TKVguiVarSizePrintFolder;

    TImageTirageData* fTirageData = nullptr;
    TTirageProduct* fProduct = nullptr;
};

// A picture's folder: its data is the picture, it flows inline; its
// elements are "00" and the further prints.
class TKVguiVarSizePrintFolder : public TKVguiVarSizeImgFolderBase
{
public:
    using TKVguiVarSizeImgFolderBase::TKVguiVarSizeImgFolderBase;

    std::shared_ptr<TKVguiVarSizePrintImg> mainElement() const;
    void printSelectAll(TTirageProduct* prod);
    void printSelectNone(TTirageProduct* prod);
    void setCurrentImageData(TImageTirageData* imgDta);
    void currentImageDataChanged();
    void currentImageDataDestroyed();
    bool HasTirageData();
    // The first element with a print of the next or previous picture that has one.
    TVarItemRef nextItemWithImageData();
    TVarItemRef previousItemWithImageData();
    static TVarItemRef nextItemWithImageData(const TVarFolderRef& fldParent, const TVarItemRef& fldAfter);
    static TVarItemRef previousItemWithImageData(const TVarFolderRef& fldParent, const TVarItemRef& fldBefore);

protected:
    void onContentUpdate() override;
    TVarItemRef firstWithPrint();
};

// The print thumbnail: size label and quantity, minus, plus and editor
// buttons, the warning icon, and the crop moved by dragging the content.
class TKVguiVarSizeListViewPrintCtrlImg : public TKVguiVarSizeListViewImgCtrlBase
{
    LC_GUI_CLASS(TKVguiVarSizeListViewPrintCtrlImg)

public:
    static constexpr TAlphaColor kFrameColor = 0xFFFEBD69;
    static constexpr TAlphaColor kShadeColor = 0xA5000000;

    explicit TKVguiVarSizeListViewPrintCtrlImg(TComponent* owner = nullptr);

    std::shared_ptr<TKVguiVarSizePrintImg> PrintElement() const;
    QString StyleID(TKZTdesign kztd, bool bTitleBarVisible) const override;
    static QString StyleIDFor(bool bTitleBarVisible);
    QString titleText() override;
    QString qtyText() override;
    bool titleBarVisible() override;
    bool qtyBarVisible() override;
    void buttonsUpdate() override;
    TSizeF imageSizeInRect(const TRectF& rect) override;
    void imagePaint(TCanvas& canvas, const TRectF& rect) override;

    bool hasImageWarning();
    void imageWarnUpdate();
    // The warning box's text; empty when there is none to show.
    QString imageWarningText();
    void onImgWarningClick(TComponent* sender);
    void onBtnLess(TComponent* sender);
    void onBtnMore(TComponent* sender);
    void onBtnFullScreen(TComponent* sender);
    void cropMoveBy(float dx, float dy);

    TButton* BtnLess() const { return fBtnLess; }
    TButton* BtnMore() const { return fBtnMore; }
    TButton* BtnFullScreen() const { return fBtnFullScreen; }
    TRSSVGImage* ImgWarning() const { return fImgWarning; }
    TRectF LastImgFrame() const { return fLastImgFrame; }
    // The bounds of the crop frame where the last paint put it over the
    // picture, in the content's coordinates; empty when none was drawn.
    TRectF LastCropShown() const { return fLastCropShown; }
    bool MoveStarted() const { return fmoveStarted; }

protected:
    void applyStyleParts() override;
    void freeStyleParts() override;
    virtual bool quantityButtons() const { return true; }
    void moveStart(const TPointF& pos);
    void moveEnd();
    // The crop frame of the print inside the drawn picture rectangle.
    TRectF cropFrameIn(const TRectF& drawn);

    TButton* fBtnLess = nullptr;
    TButton* fBtnMore = nullptr;
    TButton* fBtnFullScreen = nullptr;
    TRSSVGImage* fImgWarning = nullptr;
    bool fmoveStarted = false;
    TPointF fmoveStartPos;
    TPointF fMoveOffsetStart;
    TRectF fLastImgFrame;
    TRectF fLastCropShown;
};

QString PrintSelFolderStyleID(TKZTdesign kztd, bool expanded, bool firstLine);

class TKVguiVarSizeListViewPrintCtrlFolder : public TKVguiVarSizeListViewImgFolderCtrlBase
{
    LC_GUI_CLASS(TKVguiVarSizeListViewPrintCtrlFolder)

public:
    explicit TKVguiVarSizeListViewPrintCtrlFolder(TComponent* owner = nullptr);
    QString StyleID(TKZTdesign kztd, bool expanded, bool firstLine) const override
    {
        return PrintSelFolderStyleID(kztd, expanded, firstLine);
    }
    static QString StyleIDFor(TKZTdesign kztd, bool expanded, bool firstLine)
    {
        return PrintSelFolderStyleID(kztd, expanded, firstLine);
    }
    void onBtnUpdated() override;
    TButton* BtnSelectAll() const { return fBtnSelectAll; }
    TButton* BtnSelectNone() const { return fBtnSelectNone; }

protected:
    void applyStyleParts() override;
    void freeStyleParts() override;
    void selectAll(bool all);

    TButton* fBtnSelectAll = nullptr;
    TButton* fBtnSelectNone = nullptr;
};

using TPrintImgSelClasses =
    TImgSelListClasses<TKVguiVarSizeListViewImgSelBase, TKVguiVarSizePrintImg, TKVguiVarSizePrintFolder,
                       TKVguiVarSizeListViewPrintCtrlImg, TKVguiVarSizeListViewPrintCtrlFolder>;

// The print-ordering list: each picture once for the current print product
// and once per further print of the workflow's products.
class TKVguiVarSizeListViewPrintImgSel : public TPrintImgSelClasses
{
public:
    TKVguiVarSizeListViewPrintImgSel(TComponent* owner, IMainFrame* main, ICtrlImageEditor* ctrlEditor);

    std::shared_ptr<TKVguiVarSizeImgBase> ImageFeedItem(const IDataSourceImgRepositoryPtr& repository,
                                                        TOrderImageBase* picture) override;
    QString noItemText(TCanvas& canvas, const TRectF& rect) override;

    TWorkflowDataProductPrint* PrintData();
    TTirageProduct* currentPrintProduct();
    bool inCurrentPrintProductList(TTirageProduct* prod);
    // The touch scroll of the enclosing box is held while a crop moves.
    void touchScrollLock(bool locked);
};

// The crop-check list: only the prints of the order, bigger, without
// folder headers or quantity buttons.
class TKVguiVarSizePrintImgForCrop : public TKVguiVarSizePrintImg
{
public:
    using TKVguiVarSizePrintImg::TKVguiVarSizePrintImg;
    void clickSelect() override {}
    bool hasTitleBar(TKVguiVarSizeListViewImgSelBase* list) override;
    bool hasQtyBar() override;

protected:
    bool removedWhenBare() const override { return true; }
};

class TKVguiVarSizeListViewPrintCtrlImgForCrop : public TKVguiVarSizeListViewPrintCtrlImg
{
    LC_GUI_CLASS(TKVguiVarSizeListViewPrintCtrlImgForCrop)

public:
    using TKVguiVarSizeListViewPrintCtrlImg::TKVguiVarSizeListViewPrintCtrlImg;
    QString titleText() override;
    bool titleBarVisible() override;
    bool qtyBarVisible() override;
    void buttonsUpdate() override;

protected:
    bool quantityButtons() const override { return false; }
};

class TKVguiVarSizeListViewPrintImgCrop : public TKVguiVarSizeListViewPrintImgSel
{
public:
    TKVguiVarSizeListViewPrintImgCrop(TComponent* owner, IMainFrame* main, ICtrlImageEditor* ctrlEditor);

    QString noItemText(TCanvas& canvas, const TRectF& rect) override;
    TVarItemRef createItemElement(const TVarFolderRef& parent, const QString& id) override;
    TKVguiVarSizeListViewExtCtrlItem* itemControlNew() override;
    float GetThumbnailsFactor() override;
    int minColumns() override { return 1; }
    TSizeF calcFolderStartSize(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder, bool expanded) override;
    TSizeF calcFolderEndSize(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder) override;
    void applyFolderStart(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder) override;
    bool folderDrawnExpanded(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder) override;
    float reservedWidth() override { return 0; }
};
