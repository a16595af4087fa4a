#pragma once

#include "listviews/drag/dragged_images.h"
#include "listviews/fixedlist/list_view_base.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TBgAlbumData;
class TClipartFrame;
class TCustomizedFrame;
class TOrderImageBase;
class TThreadTaskQueueBase;
class TTemplateCalendar;
class TTemplateVandrelData;
class PageModeleKZT;

// One clipart: a picture to drop on a page, so a drag payload of one
// picture. The drop takes the picture over with DraggedImageDetach.
class IClipart : public virtual IDragOrderImage
{
public:
    virtual TOrderImageBase* Image() = 0;
};

// A clipart's picture, owned or borrowed from the clipart cache.
class TClipartObj : public TDraggedImage, public IClipart
{
public:
    // The cached clipart imgId, through the main frame's scrap look-up,
    // which also says whether the payload owns it.
    TClipartObj(const QString& imgId, IMainFrame* main);
    // A picture the caller gives, owned or not.
    TClipartObj(TOrderImageBase* picture, bool owned);

    TOrderImageBase* Image() override { return TDraggedImage::Image(); }
    bool ImageToFree() const { return ToFree(); }
};

using TClipartList = std::vector<std::shared_ptr<IClipart>>;

// What each list asks its owner; the first two are the same in all.
class IDesignAssetNotif
{
public:
    virtual ~IDesignAssetNotif() = default;
    virtual IMainFrame* getMain() = 0;
    virtual TThreadTaskQueueBase* getBitmapTaskQueue() = 0;
};

class IKZTguiClipartNotif : public IDesignAssetNotif
{
public:
    virtual std::shared_ptr<IClipart> clipartByIndex(int index) = 0;
    virtual TClipartList clipartList() = 0;
    virtual void addImgIntoCustomizedPage(const std::shared_ptr<IClipart>& clipart) = 0;
};

class IKZTguiClipartFrameNotif : public IDesignAssetNotif
{
public:
    virtual TOrderImageBase* clipartFrameImageByIndex(int index) = 0;
    virtual void onClipartFrameChanged(TKVguiListViewBase* sender, TOrderImageBase* picture) = 0;
    virtual std::vector<TClipartFrame*> clipartFrameList() = 0;
    virtual TCustomizedFrame* frameSelected() = 0;
};

class IKZTguiPageModelNotif : public IDesignAssetNotif
{
public:
    virtual void onPageModelSelectedChanged(TKVguiListViewBase* sender, PageModeleKZT* pageModel, void* popup) = 0;
    virtual PageModeleKZT* pageModelByIndex(int index) = 0;
    virtual std::vector<PageModeleKZT*> pageModelList() = 0;
};

class IKZTguiAlbumBackgroundNotif : public IDesignAssetNotif
{
public:
    virtual TBgAlbumData* backgroundByIndex(int index) = 0;
    virtual std::vector<TBgAlbumData*> backgroundList() = 0;
    virtual void onBgAlbumSelectedChanged(TKVguiListViewBase* sender, TBgAlbumData* background) = 0;
    virtual bool applyToAllPages(TKVguiListViewBase* sender) = 0;
};

class IKZTguiCalendarGridNotif : public IDesignAssetNotif
{
public:
    virtual TTemplateCalendar* calendarGridByIndex(int index) = 0;
    virtual std::vector<TTemplateCalendar*> calendarGridList() = 0;
    virtual void onCalendarGridSelectedChanged(TKVguiListViewBase* sender, TTemplateCalendar* grid) = 0;
};

class IKZTguiCalendarBackgroundNotif : public IDesignAssetNotif
{
public:
    virtual TTemplateVandrelData* backgroundByIndex(int index) = 0;
    virtual std::vector<TTemplateVandrelData*> backgroundList() = 0;
    virtual void onBgCalendarSelectedChanged(TKVguiListViewBase* sender, TTemplateVandrelData* background) = 0;
    virtual bool applyToAllPages(TKVguiListViewBase* sender) = 0;
};

// The cell every asset list shares: a 110 x 110 tile with a 100 x 100
// picture, 10 around it, two empty text lines of 15 under it.
class TDesignAssetListBase : public TKVguiListViewBase
{
public:
    static constexpr float kImg = 100;
    static constexpr float kMargin = 10;
    static constexpr float kTilePad = 5;
    static constexpr float kTextLine = 15;

    using TKVguiListViewBase::TKVguiListViewBase;

    TSizeF getThumbSize() override;
    IMainFrame* mainFrame() override { return notif()->getMain(); }
    static TRectF tileRect(const TRectF& cell);
    static TRectF pictureRect(const TRectF& cell);

protected:
    virtual IDesignAssetNotif* notif() const = 0;
    // Tile (blue when highlighted), then the picture once its bitmap is loaded.
    void paintPictureCell(TCanvas& canvas, const TRectF& cell, TOrderImageBase* picture, bool highlighted);

    TSizeF fimgSize{kImg, kImg};
};

// The window's drag runs on after the list started it: the list is the
// drag's source and, until the drag ends, stands for the clipart it carries
// (the window hands a drop target the source as the dragged picture).
class TKZTguiClipart : public TDesignAssetListBase, public IClipart
{
public:
    using TDesignAssetListBase::TDesignAssetListBase;
    ~TKZTguiClipart() override;

    void SetNotif(std::shared_ptr<IKZTguiClipartNotif> n) { FNotif = std::move(n); }
    TOrderImageBase* selected() const { return FSelected; }
    void setSelected(TOrderImageBase* picture) { FSelected = picture; }
    // A tap is adding a clipart, or a drag of one has not ended yet.
    bool IsInDragOp() const { return fIsInDragOp; }
    // The clipart of the drag in progress.
    const std::shared_ptr<IClipart>& DraggedClipart() const { return fDragged; }
    // The clipart a drag carries, or null for another drag.
    static std::shared_ptr<IClipart> draggedClipartOf(const TDragObject& data);

    // --- IClipart: the dragged clipart's, none outside a drag
    TOrderImageBase* DraggedImage() override;
    void DraggedImageDetach(TOrderImageBase* picture) override;
    void DropUseEnd() override;
    TOrderImageBase* Image() override;

    std::vector<TListElement> itemList() override;
    int itemCount() override;
    void paintItem(TCanvas& canvas, const TRectF& cellRect, TListElement element) override;
    bool onItemClick(const TKVguiThumbInfo& info) override;
    bool onItemDragStart(const TKVguiThumbInfo& info) override;

protected:
    IDesignAssetNotif* notif() const override { return FNotif.get(); }
    void DragEnd() override;

private:
    void dragStateClear();

    std::shared_ptr<IKZTguiClipartNotif> FNotif;
    TOrderImageBase* FSelected = nullptr;
    bool fIsInDragOp = false;
    std::shared_ptr<IClipart> fDragged;
};

class TKZTguiClipartFrame : public TDesignAssetListBase
{
public:
    using TDesignAssetListBase::TDesignAssetListBase;
    ~TKZTguiClipartFrame() override;

    void SetNotif(std::shared_ptr<IKZTguiClipartFrameNotif> n) { fNotif = std::move(n); }
    TOrderImageBase* Selected() const { return fSelected; }
    void SetSelected(TOrderImageBase* picture);

    std::vector<TListElement> itemList() override;
    int itemCount() override;
    void paintItem(TCanvas& canvas, const TRectF& cellRect, TListElement element) override;
    bool onItemClick(const TKVguiThumbInfo& info) override;

protected:
    IDesignAssetNotif* notif() const override { return fNotif.get(); }

private:
    std::shared_ptr<IKZTguiClipartFrameNotif> fNotif;
    TOrderImageBase* fSelected = nullptr;
};

class TKZTguiPageModel : public TDesignAssetListBase
{
public:
    using TDesignAssetListBase::TDesignAssetListBase;

    void SetNotif(std::shared_ptr<IKZTguiPageModelNotif> n) { fNotif = std::move(n); }
    void selectAlbumPageModel(const TKVguiThumbInfo& info);
    void selectAlbumPageModel(PageModeleKZT* pageModel);
    // Where a model's page goes in a cell: the largest page of its album
    // size's shape in the picture area, centred in the tile.
    static TRectF pageRect(const TRectF& cell, const PageModeleKZT& model, float& scale);

    std::vector<TListElement> itemList() override;
    int itemCount() override;
    void paintItem(TCanvas& canvas, const TRectF& cellRect, TListElement element) override;
    bool onItemClick(const TKVguiThumbInfo& info) override;

protected:
    IDesignAssetNotif* notif() const override { return fNotif.get(); }

private:
    std::shared_ptr<IKZTguiPageModelNotif> fNotif;
};

class TKZTguiAlbumBackground : public TDesignAssetListBase
{
public:
    using TDesignAssetListBase::TDesignAssetListBase;

    void SetNotif(std::shared_ptr<IKZTguiAlbumBackgroundNotif> n) { fNotif = std::move(n); }
    void selectBgAlbum(const TKVguiThumbInfo& info);
    bool applyToAllPages();

    std::vector<TListElement> itemList() override;
    int itemCount() override;
    void paintItem(TCanvas& canvas, const TRectF& cellRect, TListElement element) override;
    bool onItemClick(const TKVguiThumbInfo& info) override;

protected:
    IDesignAssetNotif* notif() const override { return fNotif.get(); }

private:
    std::shared_ptr<IKZTguiAlbumBackgroundNotif> fNotif;
};

class TKZTguiCalendarGrid : public TDesignAssetListBase
{
public:
    using TDesignAssetListBase::TDesignAssetListBase;
    ~TKZTguiCalendarGrid() override;

    std::shared_ptr<IKZTguiCalendarGridNotif> Notif() const { return FNotif; }
    void SetNotif(std::shared_ptr<IKZTguiCalendarGridNotif> n) { FNotif = std::move(n); }
    TTemplateCalendar* selected() const { return FSelected; }
    void setSelected(TTemplateCalendar* grid);

    std::vector<TListElement> itemList() override;
    int itemCount() override;
    void paintItem(TCanvas& canvas, const TRectF& cellRect, TListElement element) override;
    bool onItemClick(const TKVguiThumbInfo& info) override;
    // Whether the element is drawn highlighted: its picture is the selected grid's.
    bool isHighlighted(TTemplateCalendar* grid) const;

protected:
    IDesignAssetNotif* notif() const override { return FNotif.get(); }

private:
    std::shared_ptr<IKZTguiCalendarGridNotif> FNotif;
    TTemplateCalendar* FSelected = nullptr;
};

class TKZTguiCalendarBackground : public TDesignAssetListBase
{
public:
    using TDesignAssetListBase::TDesignAssetListBase;

    void SetNotif(std::shared_ptr<IKZTguiCalendarBackgroundNotif> n) { fNotif = std::move(n); }
    void selectBgCalendar(const TKVguiThumbInfo& info);
    bool applyToAllPages();

    std::vector<TListElement> itemList() override;
    int itemCount() override;
    void paintItem(TCanvas& canvas, const TRectF& cellRect, TListElement element) override;
    bool onItemClick(const TKVguiThumbInfo& info) override;

protected:
    IDesignAssetNotif* notif() const override { return fNotif.get(); }

private:
    std::shared_ptr<IKZTguiCalendarBackgroundNotif> fNotif;
};
