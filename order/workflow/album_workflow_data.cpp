/*
 * Holds the state of the album being ordered and turns it into pages: it lists the albums on
 * offer, works out page and photo counts, has TAlbumsInfo build the book or a preview, and keeps
 * the finished pages consistent. SetcurrentAlbumProduct comes first, as it drops what was derived
 * from the former product. Counts are computed on demand, with -1 meaning not known, and are reset
 * when the things they depend on change. BuildAlbumIfEmpty uses them to build; AlbumBuildReset
 * only marks the book, so that its pages remain until that next build succeeds.
 */
#include "order/workflow/album_workflow_data.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/process_random.h"
#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "order/pages/album_page.h"
#include "order/pages/album_size.h"
#include "order/pages/customized_frame.h"
#include "order/workflow/album_builder.h"
#include "order/workflow/workflow_picture_source.h"

#include <algorithm>

namespace {

// A function-local static is created on first use, so registering the converter does not depend on
// the order in which source files initialise their globals.
TAlbumOverviewListOf& overviewListOf()
{
    static TAlbumOverviewListOf of;
    return of;
}

// Upper limit of pictures requested for a background preview; the source may run dry earlier.
constexpr int kPreviewPictures = 16;

} // namespace

void SetAlbumOverviewListOf(TAlbumOverviewListOf of)
{
    overviewListOf() = std::move(of);
}

// ---- TChoiceAlbumProduct ----

TChoiceAlbumProduct::TChoiceAlbumProduct(IMainFrame* main, AlbumPhotographe2* album, Couverture2*)
    : album(album), choiceBackgroundRangeList(TArcList<TChoiceBackgroundRange*>::Create())
{
    // Without a main frame or its background ranges the choice stays valid, with an empty list.
    TBackgroundRangeList* ranges = main ? main->GetWebSvcBackgroundRange() : nullptr;
    if (!ranges)
        return;
    // May be null when the album's range is not in the catalogue. No entry is then marked as the
    // default.
    const GammeFond2* byDefault = ranges->findById(album->GammeFondId());
    for (GammeFond2* range : *ranges) {
        if (range->FamilleFondId() != album->FamilleFondId())
            continue;
        // The unique_ptr keeps the entry until the list has taken the pointer, so an exception
        // from Add does not leak it. The release must come after Add.
        auto choice = std::make_unique<TChoiceBackgroundRange>(range);
        choice->isDefault = range == byDefault;
        choiceBackgroundRangeList->Add(choice.get());
        choice.release();
    }
}

TChoiceAlbumProduct::~TChoiceAlbumProduct()
{
    // The list holds plain pointers and this object owns the entries; the album itself is not
    // deleted here.
    choiceBackgroundRangeList->ClearAndFree();
}

// ---- TWorkflowDataProductAlbum ----

TWorkflowDataProductAlbum::TWorkflowDataProductAlbum(IMainFrame* main) : TWorkflowDataProductBase(main) {}

TWorkflowDataProductAlbum::~TWorkflowDataProductAlbum()
{
    // The list exists only once the choices have been asked for.
    if (fChoiceAlbumProductList)
        fChoiceAlbumProductList->ClearAndFree();
}

TAlbumsInfo& TWorkflowDataProductAlbum::builder()
{
    // Looked up by type on each call instead of being held as a member; preview and real builds go
    // through the same access.
    return *TCtrlScreenBase::WorkflowData<TAlbumsInfo>(fMain);
}

void TWorkflowDataProductAlbum::SetcurrentAlbumProduct(TAlbumProduct* prod)
{
    // Everything below the new pointer was derived from the old product. The page model list is
    // rebuilt on demand, -1 makes the counts be computed again, and afpp_noop makes
    // nbFramesPerPage ask the new product.
    fCurrent = prod;
    fPageModelList.reset();
    fRebuildPending = false;
    fNbPagesForBuild = -1;
    fNbPagesAuto = -1;
    fNbFramesPerPage = afpp_noop;
    imgAvailableSortRequest();
}

std::shared_ptr<IArcList<TChoiceAlbumProduct*>> TWorkflowDataProductAlbum::getChoiceAlbumProductList()
{
    if (!fChoiceAlbumProductList)
        fChoiceAlbumProductList = TArcList<TChoiceAlbumProduct*>::Create();
    // Only a list with entries counts as ready. If the catalogue was absent or no album could be
    // prepared, the next call tries again.
    if (fChoiceAlbumProductList->GetCount() > 0)
        return fChoiceAlbumProductList;
    TPhotographerAlbumList* albums = fMain->GetWebSvcAlbumProducts();
    if (!albums)
        return fChoiceAlbumProductList;
    for (AlbumPhotographe2* alb : *albums) {
        // Each album has its own try block, so one without a cover list or price is logged and
        // left out while the others are still offered.
        try {
            TAlbumCoverList* covers = fMain->GetWebSvcAlbumCover();
            if (!covers)
                throw Exception(QStringLiteral("Album cover not found"));
            auto choice = std::make_unique<TChoiceAlbumProduct>(fMain, alb, covers->byId(alb->CouvertureId()));
            choice->price = TAlbumProduct::GetAlbumPrice(fMain, alb->AlbumPhotographeId(), 1, false, true);
            // Added only after the price lookup went through; an album whose lookup throws never
            // reaches the list.
            fChoiceAlbumProductList->Add(choice.get());
            choice.release();
        } catch (const std::exception& e) {
            LogErrorFmt(QStringLiteral("TWorkflowDataProductAlbum.getChoiceAlbumProductList(albumId=%d)"),
                        {alb->AlbumPhotographeId()}, e);
        }
    }
    return fChoiceAlbumProductList;
}

TProductPrice TWorkflowDataProductAlbum::getMinPrice()
{
    TProductPrice kept;
    // Tells "nothing kept yet" from a real price; without it the default-constructed value would
    // be compared with the first one. Prices 30, 20, 25 keep 30, then 20, and 25 does not replace
    // it. If no choice qualifies, the default value is returned.
    bool found = false;
    for (const TChoiceAlbumProduct* choice : *getChoiceAlbumProductList()) {
        // The price of an additional page is not the price of an album and would make the minimum
        // too low.
        if (!choice->price || choice->price->EstTarifPageSupplementaire())
            continue;
        const TProductPrice p = TProductPrice::FromPrixAlbum(choice->price);
        if (!found || p < kept)
            kept = p;
        found = true;
    }
    return kept;
}

std::shared_ptr<IArcList<GammeFond2*>> TWorkflowDataProductAlbum::getCurrentAlbumProductBackgroundRangeList()
{
    // A new list on each call, holding the catalogue's own ranges; the caller gets an empty list,
    // not null, when there is no product or album.
    auto list = TArcList<GammeFond2*>::Create();
    AlbumPhotographe2* alb = fCurrent ? fCurrent->Album() : nullptr;
    TBackgroundRangeList* ranges = alb ? fMain->GetWebSvcBackgroundRange() : nullptr;
    if (ranges)
        for (GammeFond2* range : *ranges)
            if (range->FamilleFondId() == alb->FamilleFondId())
                list->Add(range);
    return list;
}

std::shared_ptr<IArcList<PageModeleKZT*>> TWorkflowDataProductAlbum::getPageModelList()
{
    // Kept until another product is set. An empty result is kept too, because the test is on the
    // pointer and not on the count.
    if (!fPageModelList) {
        auto list = TArcList<PageModeleKZT*>::Create();
        if (TAlbumSize* size = fCurrent && fCurrent->Album() ? TAlbumsInfo::AlbumSizeOf(fMain, *fCurrent->Album()) : nullptr)
            for (PageModeleKZT* m : size->PageModelList())
                list->Add(m);
        fPageModelList = std::move(list);
    }
    return fPageModelList;
}

std::shared_ptr<IArcList<TBgAlbumData*>> TWorkflowDataProductAlbum::getBackgroundList()
{
    // Unlike the page models, this list is put together again on each call.
    auto list = TArcList<TBgAlbumData*>::Create();
    if (TAlbumSize* size = fCurrent && fCurrent->Album() ? TAlbumsInfo::AlbumSizeOf(fMain, *fCurrent->Album()) : nullptr)
        for (TBgAlbumData* data : size->getBgAlbumDataList(fMain))
            list->Add(data);
    return list;
}

void TWorkflowDataProductAlbum::SetInNbPagesSetting(bool value)
{
    // Setting the same value again must not announce a change of the order.
    if (value == fInNbPagesSetting)
        return;
    fInNbPagesSetting = value;
    fMain->orderChanged();
}

bool TWorkflowDataProductAlbum::isAlbumBuilt() const
{
    // A book waiting for a rebuild still has its old pages but counts as not built, which is what
    // lets BuildAlbumIfEmpty replace them.
    return fCurrent && !fRebuildPending && fCurrent->GetPagesList() && fCurrent->GetPagesList()->GetCount() > 0;
}

qint32 TWorkflowDataProductAlbum::nbPagesMin() const
{
    return fCurrent ? fCurrent->getMinPages() : 0;
}

qint32 TWorkflowDataProductAlbum::nbPagesMax() const
{
    return fCurrent ? fCurrent->getMaxPages() : 0;
}

bool TWorkflowDataProductAlbum::hasVariablePagesCount() const
{
    return fCurrent && fCurrent->hasVariablePagesCount();
}

TAlbumFramesPerPage TWorkflowDataProductAlbum::nbFramesPerPage()
{
    // afpp_noop stands for "not decided". The product's own setting is taken first, then
    // afpp_multi, so callers never receive afpp_noop. The fallback is kept here only and is not
    // written to the product.
    if (fNbFramesPerPage == afpp_noop) {
        fNbFramesPerPage = fCurrent ? fCurrent->nbFramesPerPage() : afpp_noop;
        if (fNbFramesPerPage == afpp_noop)
            fNbFramesPerPage = afpp_multi;
    }
    return fNbFramesPerPage;
}

void TWorkflowDataProductAlbum::SetnbFramesPerPage(TAlbumFramesPerPage value)
{
    if (value == fNbFramesPerPage)
        return;
    fNbFramesPerPage = value;
    if (fCurrent)
        fCurrent->SetnbFramesPerPage(value);
    // Both counts depend on the frames per page, so they are worked out again at the next request.
    fNbPagesForBuild = -1;
    fNbPagesAuto = -1;
}

qint32 TWorkflowDataProductAlbum::nbPagesCorrec(qint32 count) const
{
    const qint32 low = nbPagesMin(), high = nbPagesMax();
    // The maximum wins over the minimum.
    count = std::min(std::max(count, low), high);
    // A two-sided book needs an even count: with limits 20 and 60, a request for 25 becomes 26.
    // The exception is reached only when the maximum lies below the minimum: with 20 and 15, the
    // count is cut to 15, cannot be raised to 16 and stays under 20.
    if (fCurrent && fCurrent->Album() && fCurrent->Album()->RectoVerso() && count % 2 != 0) {
        count = std::min(count + 1, high);
        if (count < low)
            throw Exception(QStringLiteral("TWorkflowDataProductAlbum.nbPagesCorrec: invalid page number"));
    }
    return count;
}

void TWorkflowDataProductAlbum::calcNbPagesAutoForBuild()
{
    // A build count equal to the automatic one was merely following it and must follow the new
    // value too. A differing count is kept.
    if (fNbPagesForBuild == fNbPagesAuto)
        fNbPagesForBuild = -1;
    if (!fCurrent) {
        // Zero rather than -1, so that GetnbPagesForBuild does not compute it again on each call.
        fNbPagesAuto = 0;
        return;
    }
    const TAlbumFramesPerPage perPage = nbFramesPerPage();
    // Without frames the number of pictures does not matter and the minimum is enough.
    qint32 count = nbPagesMin();
    if (perPage != afpp_none) {
        const auto imgs = fCurrent->ImgsAvailableList();
        const qint32 p = imgs ? imgs->GetCount() : 0;
        // At least 1, because it is the divisor below, even if the models report no frames.
        const qint32 f = perPage == afpp_one ? 1 : std::max<qint32>(1, fCurrent->getMaxFramesPerPageOnModels());
        const qint32 e = fCurrent->Album() && fCurrent->Album()->PhotoEn1erePage() ? 1 : 0;
        // Division rounded up, with the first-page photo set apart. For 35 pictures and 4 frames a
        // page: (35 + 4 - 1) / 4 = 9 pages. With a first-page photo, one page takes one picture
        // and 34 remain: 1 + (35 + 4 - 1 - 1) / 4 = 10. With no picture the division gives 0, and
        // the limits applied next decide.
        count = e + (p + f - (e == 1 && p > 0 ? 1 : 0) - 1) / f;
    }
    fNbPagesAuto = nbPagesCorrec(count);
}

qint32 TWorkflowDataProductAlbum::GetnbPagesForBuild()
{
    // Must come first, since this calculation may itself reset the build count tested below. After
    // it, the sources in order are a count already set, the size of the built book, and the
    // automatic count.
    if (fNbPagesAuto < 0)
        calcNbPagesAutoForBuild();
    if (fNbPagesForBuild < 0 && isAlbumBuilt())
        fNbPagesForBuild = fCurrent->PageSuppCount() + nbPagesMin();
    if (fNbPagesForBuild < 0)
        fNbPagesForBuild = fNbPagesAuto;
    // Corrected on each call, including a count that was set earlier, so the result follows the
    // product's current limits.
    fNbPagesForBuild = nbPagesCorrec(fNbPagesForBuild);
    return fNbPagesForBuild;
}

qint32 TWorkflowDataProductAlbum::maxPhotosForBuild()
{
    qint32 count = GetnbPagesForBuild();
    const bool first = fCurrent && fCurrent->Album() && fCurrent->Album()->PhotoEn1erePage();
    // The first page carries exactly one photo, so it is taken out before multiplying and added
    // back afterwards. With 20 pages and 4 frames at most: 19 * 4 + 1 = 77. With afpp_one nothing
    // is multiplied and the result is 20.
    if (first && count > 0)
        --count;
    const TAlbumFramesPerPage perPage = nbFramesPerPage();
    if (fCurrent && (perPage == afpp_none || perPage == afpp_multi))
        count *= fCurrent->getMaxFramesPerPageOnModels();
    if (first)
        ++count;
    return count;
}

bool TWorkflowDataProductAlbum::hasMinMaxPhotos()
{
    // Photo limits concern a book still to be built; once its pages exist, or if no frames are
    // wanted, there are none to show.
    if (isAlbumBuilt())
        return false;
    return nbFramesPerPage() != afpp_none;
}

int TWorkflowDataProductAlbum::getMinPhotos()
{
    if (!fCurrent)
        return 0;
    return nbFramesPerPage() == afpp_one ? fCurrent->getMinPhotosForFramesPerPage(afpp_one) : fCurrent->getMinPhotos();
}

int TWorkflowDataProductAlbum::getMaxPhotos()
{
    if (!fCurrent)
        return 0;
    return nbFramesPerPage() == afpp_one ? fCurrent->getMaxPhotosForFramesPerPage(afpp_one) : fCurrent->getMaxPhotos();
}

qint32 TWorkflowDataProductAlbum::askedPageNum()
{
    const qint32 num = fAskedPageNum;
    // The request is good for one reading only: the next call falls back to page 1 unless another
    // page has been asked for.
    fAskedPageNum = 0;
    return num != 0 ? num : 1;
}

std::unique_ptr<TAlbumProduct> TWorkflowDataProductAlbum::getPreview(TChoiceAlbumProduct* choice)
{
    auto preview = std::make_unique<TAlbumProduct>(fMain->GetOrder());
    preview->SetAlbum(choice->album);
    if (choice->choiceBackgroundRangeList->GetCount() > 0)
        preview->SetBackgroundRange(choice->choiceBackgroundRangeList->GetItem(0)->backgroundRange);
    if (IWorkflowPictureSource* source = WorkflowPictureSource()) {
        int index = 0;
        // Handed on to the preview together with the picture, so what this pointer keeps alive
        // lasts as long as the preview does.
        std::shared_ptr<void> repository;
        if (TOrderImageBase* img = source->imageToUseForPreview(fMain, index, repository)) {
            preview->ImgsAvailableList()->Add(img);
            preview->AddArcResource(repository);
        }
    }
    TAlbumsInfo& albums = builder();
    albums.BuildAlbum(fMain, preview.get(), 2);
    albums.InitAlbumDatas(preview.get());
    // Read after the backgrounds are drawn and just before the frames are, because that is the
    // point from which a layout can be repeated. A seed of -1 means none was set; 0 is then put in
    // place so that the preview remembers a value that can be restored.
    qint32 seed = TProcessRandom::Seed();
    if (seed == -1) {
        seed = 0;
        TProcessRandom::SetSeed(seed);
    }
    preview->SetrandomSeedMem(seed);
    albums.InitAlbumFrames(choice->album->NombrePagesMini(), preview.get(), false, afpp_multi);
    return preview;
}

std::unique_ptr<TAlbumProduct> TWorkflowDataProductAlbum::getBackgroundPreview(GammeFond2* backgroundRange,
                                                                               TAlbumFramesPerPage nbFramesPerPage)
{
    if (!fCurrent)
        return nullptr;
    auto preview = std::make_unique<TAlbumProduct>(fMain->GetOrder());
    preview->SetAlbum(fCurrent->Album());
    preview->SetBackgroundRange(backgroundRange);
    if (IWorkflowPictureSource* source = WorkflowPictureSource()) {
        int index = 0;
        for (int i = 0; i < kPreviewPictures; ++i) {
            std::shared_ptr<void> repository;
            TOrderImageBase* img = source->imageToUseForPreview(fMain, index, repository);
            if (!img)
                break;
            // Size and sorting data are read here on purpose: a picture that cannot deliver them
            // is logged and skipped, instead of breaking the layout of the whole preview later.
            try {
                (void)img->ImageSize();
                img->SortAndDesignInfoPreLoad();
                preview->ImgsAvailableList()->Add(img);
                preview->AddArcResource(repository);
            } catch (const std::exception& e) {
                LogDebug(QStringLiteral("TWorkflowDataProductAlbum.getBackgroundPreview"), e);
            }
        }
    }
    TAlbumsInfo& albums = builder();
    albums.BuildAlbum(fMain, preview.get(), 4);
    albums.InitAlbumDatas(preview.get());
    // With afpp_none the preview shows the backgrounds alone. Frames of full size are ruled out
    // only for afpp_multi.
    if (nbFramesPerPage != afpp_none)
        albums.InitAlbumFrames(4, preview.get(), nbFramesPerPage == afpp_multi, nbFramesPerPage);
    return preview;
}

void TWorkflowDataProductAlbum::AlbumBuildReset()
{
    // Only marks the book, leaving its pages in place. An empty book needs no mark, as
    // isAlbumBuilt is already false for it.
    if (fCurrent && fCurrent->GetPagesList()->GetCount() > 0)
        fRebuildPending = true;
}

void TWorkflowDataProductAlbum::BuildAlbumIfEmpty()
{
    if (!fCurrent)
        return;
    if (isAlbumBuilt()) {
        autofillUserFramesToCheck();
        return;
    }
    // The builder places pictures in list order, so they have to be sorted before the layout
    // starts.
    imgAvailableSort();
    autofillUserFramesClear();
    const qint32 pageCount = GetnbPagesForBuild();
    const TAlbumFramesPerPage perPage = nbFramesPerPage();

    // The pages a rebuild replaces stand aside until the new ones are whole.
    TCustomizedPageList& pages = *fCurrent->CustomizedAlbumPageList();
    std::vector<std::unique_ptr<TCustomizedPageBase>> previous;
    for (TCustomizedPageBase* page : pages.ToArray())
        previous.emplace_back(page);
    // Clear only forgets the pointers, which now belong to the vector above. ClearAndFree here
    // would delete the pages that a failure has to bring back.
    pages.Clear();
    try {
        TAlbumsInfo& albums = builder();
        albums.BuildAlbum(fMain, fCurrent, pageCount);
        albums.InitAlbumDatas(fCurrent);
        // A remembered seed is restored after the pages are built and before the frames are laid
        // out, so the frame layout is the one that seed gives.
        if (fRandomSeedMem != -1)
            TProcessRandom::SetSeed(fRandomSeedMem);
        if (perPage != afpp_none)
            albums.InitAlbumFrames(pageCount, fCurrent, false, perPage);
    } catch (...) {
        // On failure the half-made pages are deleted and the former ones return in their old
        // order, each released only once the list has it. The seed and the rebuild mark are left
        // untouched, so a later call can try again.
        pages.ClearAndFree();
        for (auto& page : previous) {
            pages.Add(page.get());
            page.release();
        }
        throw;
    }
    // The seed serves one successful build only. The replaced pages are deleted by the clear
    // below, and the counts are reset so that the next request reads them from the new book.
    fRandomSeedMem = -1;
    fRebuildPending = false;
    previous.clear();
    fNbPagesForBuild = -1;
    fNbPagesAuto = -1;
    fMain->orderChanged();
}

void TWorkflowDataProductAlbum::autofillUserFrames(bool bUserRequest)
{
    autofillUserFramesClear();
    if (!isAlbumBuilt())
        return;
    const std::vector<TCustomizedPageBase*> pages = fCurrent->CustomizedAlbumPageList()->ToArray();
    pages.front()->CacheInvalidate(nullptr);
    std::vector<TCustomizedPageBase*> front, inner;
    for (TCustomizedPageBase* page : pages) {
        if (!page->IsCustomizable())
            continue;
        // The photo page goes with the covers if it has frames and into neither group if it has
        // none; other customisable pages form the inner group.
        const bool photoPage = TAlbumsInfo::IsFirstPagePhotoPage(fCurrent, page);
        if (dynamic_cast<TCustomizedAlbumCover*>(page) || (photoPage && !page->Frames().empty()))
            front.push_back(page);
        else if (!photoPage)
            inner.push_back(page);
    }
    bool changed = false;
    QStringList used;
    for (const auto* group : {&front, &inner}) {
        // Each group starts with an empty list, so a picture on a cover may appear again inside.
        // Within a group, the ids of all its pages are collected before the first page is filled,
        // which takes pictures on later pages into account. The index runs on from page to page.
        used.clear();
        for (TCustomizedPageBase* page : *group)
            autofillPageUserFramesUsedIds(page, used);
        int idx = 0;
        for (TCustomizedPageBase* page : *group)
            if (autofillPageUserFrames(page, idx, true, &used, bUserRequest)) {
                page->CacheInvalidate(nullptr);
                changed = true;
            }
    }
    if (changed)
        fMain->orderChanged();
}

void TWorkflowDataProductAlbum::removeAllPhotos()
{
    // First is asked for only when the list has a page.
    if (fCurrent && fCurrent->GetPagesList()->GetCount() > 0)
        fCurrent->GetPagesList()->First()->CacheInvalidate(nullptr);
    TWorkflowDataProductBase::removeAllPhotos();
}

void TWorkflowDataProductAlbum::UpdatePages()
{
    // Blank backs exist only in a one-sided book. They are put right before the base class updates
    // the pages.
    if (fCurrent && fCurrent->Album() && !fCurrent->Album()->RectoVerso())
        blankPagesFix();
    TWorkflowDataProductBase::UpdatePages();
}

void TWorkflowDataProductAlbum::blankPagesFix()
{
    TCustomizedPageList& pages = *fCurrent->CustomizedAlbumPageList();
    qint32 pos = 0;
    // The loop runs over a copy, because pages are inserted into and removed from the list on the
    // way. Covers are only numbered.
    for (TCustomizedPageBase* page : pages.ToArray()) {
        page->SetPageNum(++pos);
        auto* albumPage = dynamic_cast<TCustomizedAlbumPage*>(page);
        if (!albumPage)
            continue;
        // Content pages belong on odd positions and blank backs on even ones. A blank page found
        // on an odd position is removed, and stepping back gives its number to the next page.
        if (pos % 2 == 1) {
            if (!albumPage->BgAlbum()) {
                pages.Remove(page);
                delete page;
                --pos;
            }
        } else if (albumPage->BgAlbum()) {
            // A content page on an even position gets a blank one before it: if two follow each
            // other at 3 and 4, the blank becomes 4 and the second page 5.
            auto blank = std::make_unique<TCustomizedAlbumPage>(fCurrent, fMain, pos);
            pages.Insert(pages.IndexOf(page), blank.get());
            blank.release();
            page->SetPageNum(++pos);
        }
    }
}

bool TWorkflowDataProductAlbum::ChangeBackgroundsIfNotEmpty()
{
    if (!isAlbumBuilt())
        return false;
    AlbumPhotographe2* alb = fCurrent->Album();
    TAlbumSize* size = alb ? TAlbumsInfo::AlbumSizeOf(fMain, *alb) : nullptr;
    // The same counter as in the builder, so new backgrounds are spread as evenly as in a freshly
    // built book.
    TAlbumBackgroundUse use;
    use.AddRange(fCurrent->BackgroundRange(), size);
    if (use.Empty())
        throw Exception(QStringLiteral("TWorkflowDataProductAlbum.ChangeBackgroundsIfNotEmpty: No background found"));
    for (TCustomizedPageBase* page : fCurrent->CustomizedAlbumPageList()->ToArray()) {
        auto* albumPage = dynamic_cast<TCustomizedAlbumPage*>(page);
        if (!albumPage || !albumPage->IsCustomizable())
            continue;
        const qint32 id = use.Draw();
        if (id < 0)
            throw Exception(
                QStringLiteral("TWorkflowDataProductAlbum.ChangeBackgroundsIfNotEmpty: No background found (2)"));
        // The id was drawn from those AddRange took for this size, so the size is expected to know
        // it.
        TBgAlbumData* data = size->bgAlbumDataById(fMain, id);
        albumPage->SetBgAlbum(data->BackgroundAlbum());
        // The background is held twice, as the page's album background and as the picture of its
        // background frame, and both must change together. The search ends at the first such
        // frame.
        for (TCustomizedFrame* frame : albumPage->Frames())
            if (frame->isFrameBackground()) {
                frame->SetImage(data->Image());
                frame->CacheInvalidate(nullptr);
                break;
            }
        albumPage->CacheInvalidate(nullptr);
    }
    return true;
}

void TWorkflowDataProductAlbum::UpdateControlList(TControl* ctrlList)
{
    // Reset even when no control is given, so that the counts are refreshed in either case.
    fNbPagesForBuild = -1;
    fNbPagesAuto = -1;
    if (!ctrlList)
        return;
    const TAlbumOverviewListOf& of = overviewListOf();
    // The registered converter finds the list behind the control. With no converter registered, or
    // a control it does not recognise, the call ends in the cast error below.
    IAlbumOverviewList* list = of ? of(ctrlList) : nullptr;
    if (!list)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    UpdateControlList(*list);
}

void TWorkflowDataProductAlbum::UpdateControlList(IAlbumOverviewList& list)
{
    fNbPagesForBuild = -1;
    fNbPagesAuto = -1;
    // Holds the detached tree until the function returns, so the old items are not released while
    // the new ones are being made.
    const std::shared_ptr<void> oldTree = list.RootDetach();
    if (!isAlbumBuilt())
        return;
    IAlbumOverviewSpread* last = nullptr;
    for (TCustomizedPageBase* page : fCurrent->CustomizedAlbumPageList()->ToArray()) {
        const qint32 num = page->PageNum();
        const bool right = num % 2 != 0;
        // Facing pages share one key, the odd number padded to four digits: page 4 on the left and
        // page 5 on the right both give "0005". Page 1 stands alone on the right under "0001".
        IAlbumOverviewSpread* spread =
            list.itemByPath(QStringLiteral("%1").arg(right ? num : num + 1, 4, 10, QLatin1Char('0')));
        if (right) {
            // Pages come in ascending order, so the left page is already set when the right one
            // arrives and the spread can be completed.
            spread->SetcustomizedPage(page);
            if (!spread->IsInitialized())
                spread->InitializationEnd();
        } else {
            spread->SetcustomizedPageLeft(page);
        }
        last = spread;
    }
    // A book ending on an even page leaves its last spread without a right page: page 14 gives
    // "0015", which nothing else completes.
    if (last && !last->IsInitialized())
        last->InitializationEnd();
}

bool TWorkflowDataProductAlbum::isUsingImage(TOrderImageBase* image)
{
    if (!fCurrent)
        return false;
    // Compares pointers over all pages and frame types, covers and backgrounds included; another
    // object with the same picture id does not count as a use.
    for (TCustomizedPageBase* page : *fCurrent->CustomizedAlbumPageList())
        for (TCustomizedFrame* frame : page->Frames())
            if (frame->Image() == image)
                return true;
    return false;
}
