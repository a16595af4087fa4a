#pragma once

#include "foundation/lists/arc_list.h"
#include "order/products/album_product.h"
#include "order/workflow/product_workflow_data.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class AlbumPhotographe2;
class Couverture2;
class GammeFond2;
class PageModeleKZT;
class PrixAlbum2;
class TAlbumsInfo;
class TBgAlbumData;
class TControl;

// A background range as the choice screens offer it.
class TChoiceBackgroundRange
{
public:
    explicit TChoiceBackgroundRange(GammeFond2* backgroundRange) : backgroundRange(backgroundRange) {}

    GammeFond2* backgroundRange;
    bool isDefault = false;
};

// One book of the shop as the choice screen offers it, with the ranges of
// its background family in catalogue order (the book's default marked).
class TChoiceAlbumProduct
{
public:
    // The cover is asked for (it must exist) but not kept.
    TChoiceAlbumProduct(IMainFrame* main, AlbumPhotographe2* album, Couverture2* cover);
    ~TChoiceAlbumProduct();
    TChoiceAlbumProduct(const TChoiceAlbumProduct&) = delete;
    TChoiceAlbumProduct& operator=(const TChoiceAlbumProduct&) = delete;

    AlbumPhotographe2* album;
    // The base price row; null until set.
    PrixAlbum2* price = nullptr;
    std::shared_ptr<IArcList<TChoiceBackgroundRange*>> choiceBackgroundRangeList;
};

// One spread of a book's page overview: the right-hand (odd) and left-hand
// (even) pages.
class IAlbumOverviewSpread
{
public:
    virtual ~IAlbumOverviewSpread() = default;
    virtual bool IsInitialized() const = 0;
    virtual void InitializationEnd() = 0;
    virtual void SetcustomizedPage(TCustomizedPageBase* page) = 0;
    virtual void SetcustomizedPageLeft(TCustomizedPageBase* page) = 0;
};

// The page overview list of a book, as the workflow fills it. The list layer
// implements it and registers how one of its controls is seen as one.
class IAlbumOverviewList
{
public:
    virtual ~IAlbumOverviewList() = default;
    // Replaces the item tree with an empty one; the old tree lives as long as
    // the answer.
    virtual std::shared_ptr<void> RootDetach() = 0;
    // The spread at that key, made when missing.
    virtual IAlbumOverviewSpread* itemByPath(const QString& key) = 0;
};

// Null for a control that is not a book overview.
using TAlbumOverviewListOf = std::function<IAlbumOverviewList*(TControl* ctrl)>;
void SetAlbumOverviewListOf(TAlbumOverviewListOf of);

// The photo-book workflow: the book choices and their previews, the page
// count and frames per page of the build, the first build through the
// builder, and the operations on a built book's pages. The random seed of a
// chosen preview is kept until the build uses it once, so the book repeats
// the preview's layout. Main thread only.
class TWorkflowDataProductAlbum : public TWorkflowDataProductBase
{
public:
    explicit TWorkflowDataProductAlbum(IMainFrame* main);
    ~TWorkflowDataProductAlbum() override;

    TProduct* GetCurrentProduct() const override { return fCurrent; }
    TAlbumProduct* currentAlbumProduct() const { return fCurrent; }
    // Forgets the page models, the page counts and the frames-per-page
    // choice of the previous book.
    void SetcurrentAlbumProduct(TAlbumProduct* prod);

    // The shop's books that have a cover and a base price; asked again
    // while the catalogue has none.
    std::shared_ptr<IArcList<TChoiceAlbumProduct*>> getChoiceAlbumProductList();
    // The lowest base price of the choices; quantity and amount 0 without any.
    TProductPrice getMinPrice() override;
    // The ranges of the current book's background family, in catalogue order.
    std::shared_ptr<IArcList<GammeFond2*>> getCurrentAlbumProductBackgroundRangeList();
    // The page models of the current book's size, kept until the book changes.
    std::shared_ptr<IArcList<PageModeleKZT*>> getPageModelList();
    // The backgrounds of the current book's size with their pictures.
    std::shared_ptr<IArcList<TBgAlbumData*>> getBackgroundList();

    // The page-count step is open; a change tells the order.
    bool InNbPagesSetting() const { return fInNbPagesSetting; }
    void SetInNbPagesSetting(bool value);
    // A current book that has pages (and no rebuild waits).
    bool isAlbumBuilt() const;
    // The count being chosen counts for the book: the step is open and the
    // book not built yet.
    bool nbPagesForBuildOk() const { return fInNbPagesSetting && !isAlbumBuilt(); }
    // The current book's limits; 0 without a book.
    qint32 nbPagesMin() const;
    qint32 nbPagesMax() const;
    bool hasVariablePagesCount() const;
    TAlbumFramesPerPage nbFramesPerPage();
    void SetnbFramesPerPage(TAlbumFramesPerPage value);

    // The chosen count, else the built book's pages, else the automatic
    // count; always within the book's limits (even for a two-sided book).
    qint32 GetnbPagesForBuild();
    void SetnbPagesForBuild(qint32 value) { fNbPagesForBuild = value; }
    // Raises "TWorkflowDataProductAlbum.nbPagesCorrec: invalid page number"
    // when no even count fits a two-sided book.
    qint32 nbPagesCorrec(qint32 count) const;
    // The first-page photo plus enough pages for the other pictures.
    void calcNbPagesAutoForBuild();
    qint32 maxPhotosForBuild();

    bool hasMinMaxPhotos() override;
    int getMinPhotos() override;
    int getMaxPhotos() override;

    // The page the screens want shown first, once; 1 when none.
    qint32 askedPageNum();
    void SetaskedPageNum(qint32 num) { fAskedPageNum = num; }
    qint32 randomSeedMem() const { return fRandomSeedMem; }
    void SetrandomSeedMem(qint32 seed) { fRandomSeedMem = seed; }

    // A two-page preview of a book choice with one picture of the media; its
    // randomSeedMem repeats its layout. The caller owns it; it is not in the
    // order.
    std::unique_ptr<TAlbumProduct> getPreview(TChoiceAlbumProduct* choice);
    // A four-page preview of the current book in another range or frames
    // per page, with up to 16 pictures of the media; null without a book.
    std::unique_ptr<TAlbumProduct> getBackgroundPreview(GammeFond2* backgroundRange,
                                                        TAlbumFramesPerPage nbFramesPerPage);

    // The built pages wait to be replaced: the book counts as not built
    // until BuildAlbumIfEmpty builds the new pages, and only then are the
    // old ones (and their edits) dropped.
    void AlbumBuildReset();
    // Builds the current book when it has no pages (with the seed of the
    // chosen preview), else only runs a pending fill. A failed build keeps
    // what the book had.
    void BuildAlbumIfEmpty();

    // The covers and first-page photo take the first pictures; the inner
    // pages start again from the first picture.
    void autofillUserFrames(bool bUserRequest) override;
    void removeAllPhotos() override;
    // Keeps the blank backs of a one-sided book at even positions.
    void UpdatePages() override;
    // Spreads the new range's backgrounds evenly over the inner pages; false
    // without a built book.
    bool ChangeBackgroundsIfNotEmpty();
    void UpdateControlList(TControl* ctrlList) override;
    void UpdateControlList(IAlbumOverviewList& list);
    bool isUsingImage(TOrderImageBase* image) override;

private:
    void blankPagesFix();
    TAlbumsInfo& builder();

    TAlbumProduct* fCurrent = nullptr;
    std::shared_ptr<IArcList<TChoiceAlbumProduct*>> fChoiceAlbumProductList;
    std::shared_ptr<IArcList<PageModeleKZT*>> fPageModelList;
    bool fRebuildPending = false;
    bool fInNbPagesSetting = false;
    qint32 fAskedPageNum = 0;
    qint32 fRandomSeedMem = -1;
    qint32 fNbPagesForBuild = -1;
    qint32 fNbPagesAuto = -1;
    TAlbumFramesPerPage fNbFramesPerPage = afpp_noop;
};
