#pragma once

#include "listviews/imgsel/img_grouping.h"
#include "listviews/styled/var_list_ext.h"
#include "order/base/screen_enums.h"
#include "order/images/drag_order_image.h"
#include "sources/media/data_source_feed.h"

#include <functional>
#include <memory>
#include <mutex>

class IThreadTask;
class TLayout;
class TLine;
class TRectangle;
class TButton;
class TWorkflowDataSource;
class TProduct;
class TThreadTaskQueueBase;
class TWorkflowDataProductBase;
class TKVguiVarSizeListViewImgSelBase;
class ICtrlImageEditor;
class IMainFrame;
class IOrderBitmap2D;
class TOrderImageBase;

// ---------------------------------------------------------------- elements

// A picture's leaf: its data is the picture (owned only when fdataToFree),
// checked once against the order at its first paint or measure, and itself
// a dragged set of one picture.
class TKVguiVarSizeImgBase : public TKVguiVarSizeExtItem, public IDragOrderImagesSet, public IDragOrderImage
{
public:
    TKVguiVarSizeImgBase(const TVarFolderRef& parent, const QString& id);
    ~TKVguiVarSizeImgBase() override;

    TOrderImageBase* Image() const { return static_cast<TOrderImageBase*>(Data()); }
    // Frees the data the element owned when it changes; a picture gives the
    // title and the order check runs again.
    void SetData(void* obj) override;
    void SetDataOwned(TOrderImageBase* img);
    bool ImageDeleted() const { return fbImgDeleted; }
    bool ImgOrderChecked() const { return fImgOrderChecked; }

    virtual bool hasTitleBar(TKVguiVarSizeListViewImgSelBase* list);
    virtual bool hasQtyBar() { return false; }
    virtual void ImgOrderCheck(TKVguiVarSizeListViewImgSelBase* list);
    void imgOrderCheckOnce(TKVguiVarSizeListViewImgSelBase* list);
    void imgOrderCheckInvalidate();
    virtual TSizeF GetImageSize(const TSizeF& szMax);
    virtual TOrderBitmapMode GetBitmapMode() const { return obm_sizeMax; }

    void onItemPaint(TKVguiVarSizeListViewExtBase* listView) override;

    // --- a dragged picture of its own
    TOrderImageBase* DraggedImage() override;
    void DraggedImageDetach(TOrderImageBase* img) override;
    void DropUseEnd() override {}
    TOrderImageBase* DraggedImage(int index) override;
    int DraggedImageCount() override { return 1; }

    TKVguiVarSizeListViewImgSelBase* imgSelList() const;

protected:
    bool fdataToFree = false;
    bool fImgOrderChecked = false;
    bool fbImgDeleted = false;
};

// The design lists' leaf: its control marks the pictures the product uses.
class TKVguiVarSizeImgDesignSel : public TKVguiVarSizeImgBase
{
public:
    using TKVguiVarSizeImgBase::TKVguiVarSizeImgBase;
    void onUsedUpdated();
};

// The choice lists' leaf: chosen or not, through the list's own rule.
class TKVguiVarSizeImgChoose : public TKVguiVarSizeImgBase
{
public:
    using TKVguiVarSizeImgBase::TKVguiVarSizeImgBase;
    TOrderBitmapMode GetBitmapMode() const override { return obm_sizeMinForCrop; }
    void selectImg();
    void unselectImg();
};

class TKVguiVarSizeImgChooseKeepAspectRatio : public TKVguiVarSizeImgChoose
{
public:
    using TKVguiVarSizeImgChoose::TKVguiVarSizeImgChoose;
    TOrderBitmapMode GetBitmapMode() const override { return obm_sizeMax; }
};

// A folder of the picture lists: a day (owning its date), a source folder
// (whose label and opening come from the picture-source tree), or, with a
// picture as data, a folder laid out inline.
class TKVguiVarSizeImgFolderBase : public TKVguiVarSizeExtFolder
{
public:
    TKVguiVarSizeImgFolderBase(const TVarFolderRef& parent, const QString& id);
    ~TKVguiVarSizeImgFolderBase() override;

    // Takes the day; its label becomes the title.
    void SetDateData(std::unique_ptr<TKVguiVarSizeImgFolderDate> date);
    TKVguiVarSizeImgFolderDate* DateData() const { return fDate.get(); }
    // A picture as data: not owned, the folder flows inline.
    void SetImageData(TOrderImageBase* img);
    TOrderImageBase* ImageData() const { return fImage; }

    QString GetTitle() const override;
    bool IsOnFirstLine() const { return fIsOnFirstLine; }
    void SetIsOnFirstLine(bool value);
    bool ToExpandInline();

    // The folder's path in the picture-source tree.
    QString sourcePath() const;

protected:
    void folderInfoInit();

    std::unique_ptr<TKVguiVarSizeImgFolderDate> fDate;
    TOrderImageBase* fImage = nullptr;
    bool fIsOnFirstLine = false;
    bool fToExpandInline = false;
    bool fFolderInfoInit = false;
    mutable QString fFolderLabel;
};

class TKVguiVarSizeImgFolderDesignSel : public TKVguiVarSizeImgFolderBase
{
public:
    using TKVguiVarSizeImgFolderBase::TKVguiVarSizeImgFolderBase;
};

class TKVguiVarSizeImgFolderChoose : public TKVguiVarSizeImgFolderBase
{
public:
    using TKVguiVarSizeImgFolderBase::TKVguiVarSizeImgFolderBase;
    void selectAllImg();
    void selectNoneImg();
};

// ---------------------------------------------------------------- controls

// Draws a picture leaf: the thumbnail in the style's "content" from the
// bitmap cache, the bars "titlebar" and "qtybar".
class TKVguiVarSizeListViewImgCtrlBase : public TKVguiVarSizeListViewExtCtrlItem, public IDragOrderImage
{
    LC_GUI_CLASS(TKVguiVarSizeListViewImgCtrlBase)

public:
    static constexpr TAlphaColor kPlaceholderColor = 0xFFAAAAAA;

    explicit TKVguiVarSizeListViewImgCtrlBase(TComponent* owner = nullptr);

    std::shared_ptr<TKVguiVarSizeImgBase> ImgElement() const;
    TKVguiVarSizeListViewImgSelBase* imgSelList() const;

    virtual TSizeF imageSizeInRect(const TRectF& rect);
    virtual void imagePaint(TCanvas& canvas, const TRectF& rect);
    virtual void imagePlaceholderPaint(TCanvas& canvas, const TRectF& rect);
    virtual void buttonsUpdate() {}
    virtual bool titleBarVisible() { return fShowFileNames; }
    virtual bool qtyBarVisible() { return false; }
    virtual void contentRepaint();
    // The style looked up, and the id its margins are kept under.
    virtual QString StyleID(TKZTdesign kztd, bool bTitleBarVisible) const = 0;
    QString StyleIdForTitleBar(bool bTitleBarVisible) const { return StyleID(fKztd, bTitleBarVisible); }

    void showFileNamesSet(bool value);
    bool ShowFileNames() const { return fShowFileNames; }
    TKZTdesign Kztd() const { return fKztd; }
    TLayout* Content() const { return fContent; }
    TRectangle* TitleBar() const { return fTitleBar; }
    TRectangle* QtyBar() const { return fQtyBar; }

    void titleUpdate() override;
    void qtyUpdate() override;
    void textsUpdate() override;
    void currentTriggerStart() override;
    void Attach(TKVguiVarSizeListViewExtBase* list, const std::shared_ptr<TKVguiVarSizeExtItem>& item) override;
    void Detach() override;

    // --- the dragged picture is the element's
    TOrderImageBase* DraggedImage() override;
    void DraggedImageDetach(TOrderImageBase* img) override;
    void DropUseEnd() override;

protected:
    void applyStyleParts() override;
    void freeStyleParts() override;
    void onFmxImgPainting(TCanvas& canvas);
    // The thumbnail the picture carries, once loaded; its load is asked.
    std::shared_ptr<IOrderBitmap2D> thumbnailAtHand(IMainFrame& main, TKVguiVarSizeListViewImgSelBase& list,
                                                    TOrderImageBase* img);
    void contentMarginsMeasure();
    bool titleBarShown() const;

    TLayout* fContent = nullptr;
    TRectangle* fTitleBar = nullptr;
    TRectangle* fQtyBar = nullptr;
    bool fShowFileNames = false;
    IDragOrderImage* fDragSource = nullptr;
    std::shared_ptr<TKVguiVarSizeImgBase> fDragHeld;
    TKZTdesign fKztd{};
    const TOrderImageBase* fDecodingFor = nullptr; // the picture fDecodingTurn was taken for
    int fDecodingTurn = 0;
};

class TKVguiVarSizeListViewImgFolderCtrlBase : public TKVguiVarSizeListViewExtCtrlFolder
{
    LC_GUI_CLASS(TKVguiVarSizeListViewImgFolderCtrlBase)

public:
    explicit TKVguiVarSizeListViewImgFolderCtrlBase(TComponent* owner = nullptr);

    std::shared_ptr<TKVguiVarSizeImgFolderBase> ImgFolder() const;
    virtual void onBtnUpdated() {}
    virtual QString StyleID(TKZTdesign kztd, bool expanded, bool firstLine) const = 0;
    void Attach(TKVguiVarSizeListViewExtBase* list, const std::shared_ptr<TKVguiVarSizeExtFolder>& folder) override;
    void expandedTriggerStart() override;
    void currentTriggerStart() override;
    // The folder's first-line state changed: separator and margins follow.
    void firstLineChanged();
    TLine* LineSep() const { return fLineSep; }

protected:
    void applyStyleParts() override;
    void freeStyleParts() override;
    void styleRefresh();
    bool onFirstLine() const;
    void headerMarginsMeasure();
    void DoRealign() override;

    TLayout* fContent = nullptr;
    TLayout* fClickZone = nullptr;
    TLine* fLineSep = nullptr;
    TKZTdesign fKztd{};
};

class TKVguiVarSizeListViewImgDesignSelCtrl : public TKVguiVarSizeListViewImgCtrlBase
{
    LC_GUI_CLASS(TKVguiVarSizeListViewImgDesignSelCtrl)

public:
    explicit TKVguiVarSizeListViewImgDesignSelCtrl(TComponent* owner = nullptr);
    QString StyleID(TKZTdesign kztd, bool bTitleBarVisible) const override;
    static QString StyleIDFor(bool bTitleBarVisible);
    void onUsedUpdated();
    void textsUpdate() override;
    TRectangle* RectCheckOn() const { return fRectCheckOn; }

protected:
    void applyStyleParts() override;
    void freeStyleParts() override;

    TRectangle* fRectCheckOn = nullptr;
};

// Shared by the design and choice folders.
QString ImgSelFolderStyleID(TKZTdesign kztd, bool expanded, bool firstLine);

// The day and source folders of the design and choice lists.
class TKVguiVarSizeListViewImgFolderSelCtrl : public TKVguiVarSizeListViewImgFolderCtrlBase
{
public:
    using TKVguiVarSizeListViewImgFolderCtrlBase::TKVguiVarSizeListViewImgFolderCtrlBase;
    QString StyleID(TKZTdesign kztd, bool expanded, bool firstLine) const override
    {
        return ImgSelFolderStyleID(kztd, expanded, firstLine);
    }
    static QString StyleIDFor(TKZTdesign kztd, bool expanded, bool firstLine)
    {
        return ImgSelFolderStyleID(kztd, expanded, firstLine);
    }
};

class TKVguiVarSizeListViewImgFolderDesignSelCtrl : public TKVguiVarSizeListViewImgFolderSelCtrl
{
    LC_GUI_CLASS(TKVguiVarSizeListViewImgFolderDesignSelCtrl)

public:
    using TKVguiVarSizeListViewImgFolderSelCtrl::TKVguiVarSizeListViewImgFolderSelCtrl;

protected:
    void applyStyleParts() override;
};

class TKVguiVarSizeListViewImgChooseCtrl : public TKVguiVarSizeListViewImgCtrlBase
{
    LC_GUI_CLASS(TKVguiVarSizeListViewImgChooseCtrl)

public:
    explicit TKVguiVarSizeListViewImgChooseCtrl(TComponent* owner = nullptr);
    QString StyleID(TKZTdesign kztd, bool bTitleBarVisible) const override;
    static QString StyleIDFor(bool bTitleBarVisible);
    void marksUpdate();
    void textsUpdate() override;
    TRectangle* RectCheckOn() const { return fRectCheckOn; }
    TRectangle* RectCheckOff() const { return fRectCheckOff; }

protected:
    void applyStyleParts() override;
    void freeStyleParts() override;
    void DoClick() override;

    TRectangle* fRectCheckOff = nullptr;
    TRectangle* fRectCheckOn = nullptr;
};

class TKVguiVarSizeListViewImgFolderChooseCtrl : public TKVguiVarSizeListViewImgFolderSelCtrl
{
    LC_GUI_CLASS(TKVguiVarSizeListViewImgFolderChooseCtrl)

public:
    using TKVguiVarSizeListViewImgFolderSelCtrl::TKVguiVarSizeListViewImgFolderSelCtrl;
    void onBtnUpdated() override;
    void onBtnSelectAll(TComponent* sender);
    void onBtnSelectNone(TComponent* sender);
    TButton* BtnSelectAll() const { return fBtnSelectAll; }
    TButton* BtnSelectNone() const { return fBtnSelectNone; }

protected:
    void applyStyleParts() override;
    void freeStyleParts() override;

    TButton* fBtnSelectAll = nullptr;
    TButton* fBtnSelectNone = nullptr;
};

// ---------------------------------------------------------------- lists

// The product workflow data of the main frame's workflow (null for a
// workflow without one); the designed kinds' data plug in here.
using TProductWorkflowDataGetter = std::function<TWorkflowDataProductBase*(IMainFrame* main)>;
void SetImgSelProductWorkflowData(TProductWorkflowDataGetter getter);
TWorkflowDataProductBase* ImgSelProductWorkflowData(IMainFrame* main);

// The picture lists: a target the media-source data feeds on its worker,
// grouped by day, folder, name or arrival; thumbnails sized from margins
// and rendered sizes, drawn through the bitmap cache; dropped sets taken
// into the current product on the feed queue.
class TKVguiVarSizeListViewImgSelBase : public TKVguiVarSizeListViewExtBase, public IDataSourceImgTarget
{
public:
    TKVguiVarSizeListViewImgSelBase(TComponent* owner, IMainFrame* main, ICtrlImageEditor* ctrlEditor);
    ~TKVguiVarSizeListViewImgSelBase() override;

    // What the media-source data registers: it forwards to the list while
    // the list lives.
    IDataSourceImgTargetPtr FeedTarget();

    // --- IDataSourceImgTarget (the feed worker)
    void ImageFeedStart() override;
    void ImageFeedReset(TPhotoSourceGroupBy groupBy) override;
    void ImageFeed(const IDataSourceImgRepositoryPtr& repository, TOrderImageBase* picture) override;
    void ImageFeedEnd() override;
    // The picture's leaf (null without a tree).
    virtual std::shared_ptr<TKVguiVarSizeImgBase> ImageFeedItem(const IDataSourceImgRepositoryPtr& repository,
                                                                TOrderImageBase* picture);

    void feedOrderImages(TProduct* prod, TPhotoSourceGroupBy groupBy);
    void feedProductImages(TPhotoSourceGroupBy groupBy);
    void dealWithDragOrderImagesSet(const std::shared_ptr<IDragOrderImagesSet>& draggedImgSet, bool autoFill);
    std::shared_ptr<IThreadTask> LastDropTask() const { return fTask; }
    virtual void macroImageSelect(TOrderImageBase* img);
    virtual void macroImageUnselect(TOrderImageBase* img);
    void SeekToImage(TOrderImageBase* img);
    void SeekToDate(const TKVguiVarSizeImgFolderDate& date);
    void SeekToEnd();

    bool ShowFileNames() const { return fShowFileNames; }
    void SetShowFileNames(bool value);
    TPhotoSourceGroupBy GroupBy() const { return fGroupBy; }
    ICtrlImageEditor* CtrlEditor() const { return fCtrlEditor; }
    TWorkflowDataSource* DataSource();
    // Where thumbnails load: the media-source data's bitmap queue unless set.
    TThreadTaskQueueBase* bitmapTaskQueue();
    // Set, it also stands for the queues below.
    void SetBitmapTaskQueue(TThreadTaskQueueBase* queue)
    {
        fBitmapQueue = queue;
        fBitmapQueueGiven = queue != nullptr;
    }
    // The decoding queue of a cell's turn, and the next turn.
    TThreadTaskQueueBase* decodingTaskQueue(int turn);
    int decodingTurnNext() { return fDecodingTurn++; }
    // Where the thumbnails pictures carry are loaded.
    TThreadTaskQueueBase* thumbnailTaskQueue();
    void SetThumbnailTaskQueue(TThreadTaskQueueBase* queue) { fThumbnailQueue = queue; }
    // Where drops run: after the feed work, on the media-source data's feed queue unless set.
    TThreadTaskQueueBase* feedTaskQueue();
    void SetFeedTaskQueue(TThreadTaskQueueBase* queue) { fFeedQueue = queue; }

    // The style ids of the list's controls, also asked before any exists.
    virtual QString itemStyleID(TKZTdesign kztd, bool bTitleBarVisible) const = 0;
    virtual QString folderStyleID(TKZTdesign kztd, bool expanded, bool firstLine) const = 0;

    // --- layout
    TSizeF calcItemSize(TKVguiVarResizeCalcCtx* pass, const TVarItemRef& item) override;
    TSizeF calcFolderStartSize(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder, bool expanded) override;
    TSizeF calcFolderEndSize(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder) override;
    void applyFolderStart(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder) override;
    bool folderDrawnExpanded(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder) override;
    float reservedWidth() override;
    int minColumns() override { return 2; }

    TKVguiVarSizeListViewExtCtrlItem* itemControlGet(const std::shared_ptr<TKVguiVarSizeExtItem>& element) override;

protected:
    // A folder that is inline or lies in a horizontally scrolling list.
    bool folderWithoutHeader(TKVguiVarResizeCalcCtx* pass, const TVarFolderRef& folder);
    // The leaf for the picture's place (grouping, day folder).
    std::shared_ptr<TKVguiVarSizeImgBase> leafFor(TOrderImageBase* picture, TVarFolderRef& parent, QString& id);
    TVarFolderRef parentFolderFor(TOrderImageBase* picture, QString& leafId);
    // The first steps of a feed: the picture's information loaded, the
    // repository kept with the tree; the parent (null without a tree).
    TVarFolderRef feedPrepare(const IDataSourceImgRepositoryPtr& repository, TOrderImageBase* picture, QString& leafId);
    // The element the order's object is shown by, fed when missing.
    TVarItemRef elementShowing(TOrderImageBase* img);

    ICtrlImageEditor* fCtrlEditor;
    TThreadTaskQueueBase* fBitmapQueue = nullptr;
    bool fBitmapQueueGiven = false;
    TThreadTaskQueueBase* fThumbnailQueue = nullptr;
    int fDecodingTurn = 0;
    TThreadTaskQueueBase* fFeedQueue = nullptr;
    std::shared_ptr<TWorkflowDataSource> fDataSource;
    TPhotoSourceGroupBy fGroupBy = psgb_date;
    int fAddOrder = 0;
    bool fShowFileNames = false;
    std::shared_ptr<IThreadTask> fTask;

private:
    class TFeedTarget;
    std::shared_ptr<TFeedTarget> fFeedTarget;
};

// The element and control classes a picture list makes (the class
// references of the list): leaves, folders and their controls.
template <class Base, class Item, class Folder, class ItemCtrl, class FolderCtrl>
class TImgSelListClasses : public Base
{
public:
    using Base::Base;

    TVarItemRef createItemElement(const TVarFolderRef& parent, const QString& id) override
    {
        return std::make_shared<Item>(parent, id);
    }
    TVarItemRef createFolderElement(const TVarFolderRef& parent, const QString& id) override
    {
        return std::make_shared<Folder>(parent, id);
    }
    TKVguiVarSizeListViewExtCtrlItem* itemControlNew() override { return new ItemCtrl(); }
    TKVguiVarSizeListViewExtCtrlFolder* folderControlNew() override { return new FolderCtrl(); }
    QString itemStyleID(TKZTdesign, bool bTitleBarVisible) const override
    {
        return ItemCtrl::StyleIDFor(bTitleBarVisible);
    }
    QString folderStyleID(TKZTdesign kztd, bool expanded, bool firstLine) const override
    {
        return FolderCtrl::StyleIDFor(kztd, expanded, firstLine);
    }
};

using TImgDesignSelClasses =
    TImgSelListClasses<TKVguiVarSizeListViewImgSelBase, TKVguiVarSizeImgDesignSel, TKVguiVarSizeImgFolderDesignSel,
                       TKVguiVarSizeListViewImgDesignSelCtrl, TKVguiVarSizeListViewImgFolderDesignSelCtrl>;

class TKVguiVarSizeListViewImgDesignSel : public TImgDesignSelClasses
{
public:
    TKVguiVarSizeListViewImgDesignSel(TComponent* owner, IMainFrame* main);

    void refreshImagesUsed();
};

using TImgChooseClasses =
    TImgSelListClasses<TKVguiVarSizeListViewImgSelBase, TKVguiVarSizeImgChoose, TKVguiVarSizeImgFolderChoose,
                       TKVguiVarSizeListViewImgChooseCtrl, TKVguiVarSizeListViewImgFolderChooseCtrl>;

class TKVguiVarSizeListViewImgChoose : public TImgChooseClasses
{
public:
    TKVguiVarSizeListViewImgChoose(TComponent* owner, IMainFrame* main);

    // The screen decides what chosen means.
    virtual bool HasImageChosen(TOrderImageBase* img) = 0;
    // Toggles the picture's choice.
    virtual void ImageChoose(IDragOrderImage* img) = 0;
};
