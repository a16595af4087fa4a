/*
 * Builds the pages of an album and lays the customer's pictures out on them. BuildAlbum creates
 * the covers and inner pages with their backgrounds; InitAlbumFrames then works on that page list,
 * choosing a page model for each page it lays out, turning it into frames through ApplyPageModel
 * and filling these through setImgInPageFrames. Picture orientation guides both the choice of
 * model and the match of picture to frame. The cover data is built on first use and shared by
 * later calls, while the background counts last for one build.
 */
#include "order/workflow/album_builder.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/process_random.h"
#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "order/pages/album_page.h"
#include "order/pages/album_size.h"
#include "order/pages/customized_frame.h"
#include "order/pages/page_model.h"

#include <cmath>
#include <deque>
#include <vector>

namespace {

// One maker for the whole process, empty until SetPictureMaker stores one. The function-local
// static exists from its first use, whatever the order in which other statics are initialised.
TCoverPictureMaker& coverPictureMaker()
{
    static TCoverPictureMaker maker;
    return maker;
}

// The comparison is strict, so a square picture, or one of size 0 x 0, counts as portrait.
bool IsLandscape(const QSizeF& size)
{
    return size.width() > size.height();
}

// "#" + the laboratory's six digits; 0 when there is none or it does not read.
TAlphaColor InsideColor(const AlbumPhotographe2& alb)
{
    TAlphaColor color = 0;
    if (alb.CouleurInterieur().isEmpty() || !ParseAlphaColor(QLatin1Char('#') + alb.CouleurInterieur(), color))
        return 0;
    return color;
}

} // namespace

// ---- TAlbumBackgroundUse ----

void TAlbumBackgroundUse::Add(qint32 id)
{
    // A known id keeps its count. A second entry for it would give that background two chances in
    // each draw.
    for (const auto& [known, count] : fCounts)
        if (known == id)
            return;
    fCounts.emplace_back(id, 0);
}

// Picks at random among the backgrounds used least so far, so that none comes back before the
// others have caught up. With ids 5, 7 and 9 used 1, 0 and 0 times, the choice is between 7 and 9,
// and the chosen one then stands at 1. Returns -1 when nothing was added or every count is above
// 9999.
qint32 TAlbumBackgroundUse::Draw()
{
    qint32 least = 9999;
    std::vector<size_t> candidates;
    for (size_t i = 0; i < fCounts.size(); ++i) {
        const qint32 count = fCounts[i].second;
        if (count > least)
            continue;
        // A lower count makes the candidates collected so far obsolete; those with an equal count
        // are kept together.
        if (count < least) {
            least = count;
            candidates.clear();
        }
        candidates.push_back(i);
    }
    if (candidates.empty())
        return -1;
    auto& chosen = fCounts[candidates[size_t(TProcessRandom::Random(qint32(candidates.size())))]];
    ++chosen.second;
    return chosen.first;
}

// Takes over just those backgrounds of the range that also exist for the album's size. A null
// range or size adds nothing, which the caller sees through Empty().
void TAlbumBackgroundUse::AddRange(const GammeFond2* range, TAlbumSize* size)
{
    if (range && size)
        for (qint32 id : range->FondAlbumIds())
            if (size->BackgroundList().findById(id))
                Add(id);
}

// ---- TCoverAlbumData ----

TCoverAlbumData::TCoverAlbumData(IMainFrame* main, CouleurMatiere2* material) : fCoverAlbum(material)
{
    if (!material)
        return;
    // A picture from the maker belongs to this object, while one from the main frame stays the
    // frame's and is merely borrowed. Mixing the two up would free a picture twice or leak it.
    if (const TCoverPictureMaker& maker = coverPictureMaker())
        fImage.setOwned(maker(main, material));
    else if (main)
        fImage.setBorrowed(main->GetCoverImage(material->Id()));
}

TCoverAlbumData::~TCoverAlbumData() = default;

// Affects cover data constructed afterwards; existing objects keep the picture they were given.
void TCoverAlbumData::SetPictureMaker(TCoverPictureMaker maker)
{
    coverPictureMaker() = std::move(maker);
}

// ---- TAlbumsInfo ----

TAlbumsInfo::TAlbumsInfo(IMainFrame* main) : TWorkflowData(main) {}

TAlbumsInfo::~TAlbumsInfo()
{
    if (fCoverAlbumDataList)
        fCoverAlbumDataList->ClearAndFree();
}

// Fills the list on the first call and reuses it from then on, even when it came out empty. The
// member is set after the loop has succeeded, so a failure leaves no partial list behind and the
// next call starts again.
const IArcList<TCoverAlbumData*>& TAlbumsInfo::CoverAlbumDataList()
{
    if (!fCoverAlbumDataList) {
        auto list = TArcList<TCoverAlbumData*>::Create();
        try {
            if (TMaterColorList* materials = fMain->GetWebSvcMaterColor())
                for (CouleurMatiere2* m : *materials) {
                    auto data = std::make_unique<TCoverAlbumData>(fMain, m);
                    // Ownership passes to the list after Add has returned; if Add throws, the
                    // unique_ptr still frees the object.
                    list->Add(data.get());
                    data.release();
                }
        } catch (...) {
            list->ClearAndFree();
            throw;
        }
        fCoverAlbumDataList = std::move(list);
    }
    return *fCoverAlbumDataList;
}

TCoverAlbumData* TAlbumsInfo::GetCoverDataById(qint32 idCouleurMatiere)
{
    for (TCoverAlbumData* data : CoverAlbumDataList())
        if (data->CoverAlbum() && data->CoverAlbum()->Id() == idCouleurMatiere)
            return data;
    return nullptr;
}

// Gives nullptr without a main frame, without a size list or when no size matches; the callers
// here turn that into an exception of their own.
TAlbumSize* TAlbumsInfo::AlbumSizeOf(IMainFrame* main, const AlbumPhotographe2& album)
{
    TAlbumSizeList* sizes = main ? main->GetWebSvcAlbumSize() : nullptr;
    return sizes ? sizes->byWidthHeight(album.LargeurPage(), album.HauteurPage()) : nullptr;
}

// Page 3 is the first one after the outer and inner front cover, which BuildAlbum numbers 1 and 2.
// The type test keeps a cover from passing for it. The page must not be null.
bool TAlbumsInfo::IsFirstPagePhotoPage(const TAlbumProduct* albProd, const TCustomizedPageBase* page)
{
    return albProd && albProd->Album() && albProd->Album()->PhotoEn1erePage() && page->PageNum() == 3
           && dynamic_cast<const TCustomizedAlbumPage*>(page);
}

// Appends front cover, inside front, inner pages, inside back and back cover, in that order. With
// pageCount 10 and RectoVerso the inner pages are 3 to 12 and the back covers 13 and 14; without
// RectoVerso each step adds a second page with no background, giving 3 to 22, then 23 and 24. The
// front numbers are fixed and the back ones come from the list's length, so the numbering is
// continuous when the list starts empty.
void TAlbumsInfo::BuildAlbum(IMainFrame* mainFrame, TAlbumProduct* albProd, qint32 pageCount)
{
    AlbumPhotographe2* alb = albProd ? albProd->Album() : nullptr;
    if (!alb)
        throw Exception(QStringLiteral("TAlbumsInfo.BuildAlbum: no album"));
    TCustomizedPageList& pages = *albProd->CustomizedAlbumPageList();
    const int before = pages.GetCount();
    auto append = [&](std::unique_ptr<TCustomizedPageBase> page) {
        pages.Add(page.get());
        page.release();
    };
    try {
        TCoverAlbumData* front = GetCoverDataById(alb->CouleurMatiereId());
        if (!front)
            throw Exception(QStringLiteral("TAlbumsInfo.BuildAlbum: cover material not found"));
        const TAlphaColor inside = InsideColor(*alb);
        auto cover = [&](TCoverAlbumData* data, qint32 num) {
            append(std::make_unique<TCustomizedAlbumCover>(albProd, mainFrame, data->CoverAlbum(), data->Image(), num));
        };
        // The plain colour is used when the album has no photo on its first page and a colour
        // could be read; otherwise the inside repeats the material of the outer cover.
        auto insideCover = [&](TCoverAlbumData* data, qint32 num) {
            if (!alb->PhotoEn1erePage() && inside != 0)
                append(std::make_unique<TCustomizedAlbumCover>(albProd, mainFrame, inside, num));
            else
                cover(data, num);
        };
        cover(front, 1);
        insideCover(front, 2);

        TAlbumSize* size = AlbumSizeOf(mainFrame, *alb);
        TAlbumBackgroundUse use;
        use.AddRange(albProd->BackgroundRange(), size);
        // Also catches a missing range or size, since neither adds anything. Past this point size
        // is therefore not null, and the loop below relies on it.
        if (use.Empty())
            throw Exception(QStringLiteral("TAlbumsInfo.BuildAlbum: No background found"));

        if (pageCount == 0)
            pageCount = alb->NombrePagesMini();
        qint32 num = 3;
        for (qint32 i = 0; i < pageCount; ++i) {
            const qint32 id = use.Draw();
            if (id < 0)
                throw Exception(QStringLiteral("TAlbumsInfo.BuildAlbum: No background found (2)"));
            TBgAlbumData* bg = size->bgAlbumDataById(mainFrame, id);
            append(std::make_unique<TCustomizedAlbumPage>(albProd, mainFrame, bg->BackgroundAlbum(), bg->Image(), num++));
            if (!alb->RectoVerso())
                append(std::make_unique<TCustomizedAlbumPage>(albProd, mainFrame, num++));
        }

        // An unknown back material falls back to the front one, so the book still gets both of its
        // back covers.
        TCoverAlbumData* back = GetCoverDataById(alb->CouleurMatiereIdBack());
        if (!back)
            back = front;
        insideCover(back, pages.GetCount() + 1);
        cover(back, pages.GetCount() + 1);
    } catch (...) {
        // A half-built book would pass for a built one.
        while (pages.GetCount() > before) {
            // The page is fetched before it leaves the list and freed afterwards. Pages that were
            // there before the call stay.
            TCustomizedPageBase* page = pages.Last();
            pages.Delete(pages.GetCount() - 1);
            delete page;
        }
        throw;
    }
}

void TAlbumsInfo::InitAlbumDatas(TAlbumProduct*) {}

// Works in two passes: covers and the first-page photo, then the other customizable pages. The
// second pass spreads the pictures over pageCount pages, within the frame limits of the album
// size. Without an album size it throws before touching a page.
void TAlbumsInfo::InitAlbumFrames(qint32 pageCount, TAlbumProduct* albProd, bool bNoFullSizeFrame,
                                  TAlbumFramesPerPage nbFramesPerPage)
{
    AlbumPhotographe2* alb = albProd ? albProd->Album() : nullptr;
    TAlbumSize* size = alb ? AlbumSizeOf(fMain, *alb) : nullptr;
    if (!size)
        throw Exception(QStringLiteral("TAlbumsInfo.InitAlbumFrames: no album size"));
    const std::shared_ptr<TOrderImageList> imgs = albProd->ImgsAvailableList();
    const qint32 imgAvailCount = imgs->GetCount();
    const TPageModelFramesLimit limit = size->getPageModelFramesLimit();
    const std::vector<TCustomizedPageBase*> pages = albProd->CustomizedAlbumPageList()->ToArray();
    qint32 idx = 0;
    qint32 firstUsed = 0;
    bool fill = true;

    // Covers and the first-page photo take the first pictures.
    for (TCustomizedPageBase* page : pages) {
        if (!page->IsCustomizable())
            continue;
        if (dynamic_cast<TCustomizedAlbumCover*>(page)) {
            // The orientation of the next picture decides the cover's model; with no picture left,
            // portrait is assumed.
            const bool portrait = idx >= imgAvailCount || !IsLandscape(imgs->GetItem(idx)->ImageSize());
            const qint32 p = portrait ? limit.min : 0;
            const qint32 l = portrait ? 0 : limit.min;
            ApplyPageModel(albProd, page, size->getRandomInBestPageModelAvailable(p, l, true));
            if (fill)
                fill = setImgInPageFrames(albProd, page, idx, imgAvailCount);
        } else if (IsFirstPagePhotoPage(albProd, page) && !page->Frames().empty()) {
            if (fill)
                fill = setImgInPageFrames(albProd, page, idx, imgAvailCount);
            // The first-page photo is not used again inside, and its page no longer counts among
            // those sharing the remaining pictures.
            firstUsed = idx;
            if (pageCount > 1)
                --pageCount;
        }
    }

    // The inner pages start again after the first-page photo.
    idx = firstUsed;
    // The max keeps a pageCount of 0 from dividing by zero. The result may be a fraction: 25
    // pictures on 10 pages give 2.5, which the loop below evens out.
    double perPage = nbFramesPerPage == afpp_one ? 1.0 : double(imgAvailCount - firstUsed) / std::max(pageCount, 1);
    if (perPage < limit.min)
        perPage = limit.min;
    else if (perPage > limit.max)
        perPage = limit.max;

    // k counts the pages handled and placed the frames their models really hold. At 2.5 per page,
    // with models that match the request, the targets run 2, 3, 2, 3, because nearbyint by default
    // rounds halves to the even number. A model with more frames than asked for lowers the next
    // target.
    qint32 k = 0;
    qint32 placed = 0;
    for (TCustomizedPageBase* page : pages) {
        if (!page->IsCustomizable() || dynamic_cast<TCustomizedAlbumCover*>(page) || IsFirstPagePhotoPage(albProd, page))
            continue;
        ++k;
        // Rounded against the running total, so rounding errors do not add up.
        const qint32 target = qint32(std::nearbyint(k * perPage - placed));
        const qint32 count = imgs->GetCount();
        const qint32 looked = std::max(0, std::min(target, count - placed - firstUsed));
        qint32 portrait = 0, landscape = 0;
        for (qint32 i = 0; i < looked && idx + i < count; ++i)
            ++(IsLandscape(imgs->GetItem(idx + i)->ImageSizeMm()) ? landscape : portrait);
        // Missing pictures are requested as landscape frames, so the model still suits the target.
        // With a target of 3 and one portrait picture left, the request is 1 portrait and 2
        // landscape.
        if (portrait + landscape < target)
            landscape += target - (portrait + landscape);
        PageModeleKZT* model = size->getRandomInBestPageModelAvailable(portrait, landscape, bNoFullSizeFrame);
        // Must come before model is dereferenced: for a page that passed the tests above,
        // ApplyPageModel throws when no model was found.
        ApplyPageModel(albProd, page, model);
        placed += model->Cadres().Count();
        if (fill)
            fill = setImgInPageFrames(albProd, page, idx, imgAvailCount);
    }
}

// Gives the page the frames of the model, keeping pictures already placed where it can. The
// first-page photo keeps its own layout, and a page that is not customizable is left alone.
void TAlbumsInfo::ApplyPageModel(TAlbumProduct* albumProduct, TCustomizedPageBase* albumPage, PageModeleKZT* img)
{
    if (!albumPage || !albumPage->IsCustomizable() || IsFirstPagePhotoPage(albumProduct, albumPage))
        return;
    if (!img)
        throw Exception(QStringLiteral("TAlbumsInfo.ApplyPageModel: no page model given !"));
    // Holds the model frames that still have no frame on the page. ReplacePageFramesWithPageModel
    // strikes out those it serves with existing pictures, and the loop below creates the rest.
    auto work = TArcList<PageModelFrameKZT*>::Create();
    for (PageModelFrameKZT* f : img->Cadres())
        work->Add(f);
    if (!albumPage->Frames().empty())
        ReplacePageFramesWithPageModel(albumPage, img, *work);
    // Walks the model's own list because work shrinks inside the loop.
    for (PageModelFrameKZT* f : img->Cadres()) {
        if (!work->Contains(f))
            continue;
        auto frame = std::make_unique<TCustomizedFrame>(albumPage);
        frame->SetTypeFrame(TTypeFrame::FrameFromModel);
        frame->SetPositionX(float(f->X));
        frame->SetPositionY(float(f->Y));
        frame->SetWidth(float(f->Largeur));
        frame->SetHeight(float(f->Hauteur));
        frame->SetImage(fMain ? fMain->GetDropImgExample(float(f->Largeur), float(f->Hauteur)) : nullptr);
        albumPage->FrameAdd(std::move(frame));
        work->Remove(f);
    }
    albumPage->CacheInvalidate(nullptr);
}

// Moves the page's pictures into the frames of the new model and removes each served frame from
// tempFrameList. Frames not open to automatic filling stay untouched. Pictures beyond the model's
// frames leave the page: with four pictures and a model of two frames, the two left in the queues
// are destroyed with their frames on return.
void TAlbumsInfo::ReplacePageFramesWithPageModel(TCustomizedPageBase* albumPage, PageModeleKZT* img,
                                                 IArcList<PageModelFrameKZT*>& tempFrameList)
{
    using TFrames = std::deque<std::unique_ptr<TCustomizedFrame>>;
    TFrames landscapes, portraits;
    auto& list = albumPage->CustomizedFrameList();
    // Iterates over a copy, since frames are taken out of the list on the way. From its removal
    // on, a frame is owned here until FrameAdd hands it back to the page.
    for (TCustomizedFrame* frame : list.ToArray()) {
        if (!frame->isImageCustomizableForAutoFill())
            continue;
        list.Remove(frame);
        std::unique_ptr<TCustomizedFrame> owned(frame);
        // A placeholder frame goes: the model's frame gets a new one.
        if (!frame->Image()->IsImageValid())
            continue;
        (IsLandscape(frame->Image()->ImageSize()) ? landscapes : portraits).push_back(std::move(owned));
    }
    auto assign = [&](PageModelFrameKZT* mf, TFrames& from) {
        if (from.empty())
            return;
        std::unique_ptr<TCustomizedFrame> frame = std::move(from.front());
        from.pop_front();
        frame->SetPositionX(float(mf->X));
        frame->SetPositionY(float(mf->Y));
        frame->SetWidth(float(mf->Largeur));
        frame->SetHeight(float(mf->Hauteur));
        frame->SetRotationAngle(0);
        albumPage->FrameAdd(std::move(frame));
        albumPage->CacheInvalidate(nullptr);
        tempFrameList.Remove(mf);
    };
    // First each model frame takes a picture of its own orientation; then those still open take
    // one of the other. Two landscape pictures on a model with one landscape and one portrait
    // frame thus both stay on the page.
    for (PageModelFrameKZT* mf : img->Cadres())
        if (tempFrameList.Contains(mf))
            assign(mf, mf->IsLandscape() ? landscapes : portraits);
    if (tempFrameList.GetCount() > 0)
        for (PageModelFrameKZT* mf : img->Cadres())
            if (tempFrameList.Contains(mf))
                assign(mf, mf->IsLandscape() ? portraits : landscapes);
}

// Takes the next pictures, at most one for each frame open to automatic filling, and moves
// currentImgIdx past them. Returns false when there were no pictures at all or too few for this
// page; using up the last one exactly still returns true, and the next page with an open frame
// reports the end.
bool TAlbumsInfo::setImgInPageFrames(TAlbumProduct* albProd, TCustomizedPageBase* albumPage, qint32& currentImgIdx,
                                     qint32 imgAvailCount)
{
    if (imgAvailCount <= 0)
        return false;
    const std::shared_ptr<TOrderImageList> imgs = albProd->ImgsAvailableList();
    // The list may be shorter now than when the caller counted it.
    imgAvailCount = std::min(imgAvailCount, imgs->GetCount());
    std::vector<TCustomizedFrame*> usable;
    for (TCustomizedFrame* frame : albumPage->Frames())
        if (frame->isImageCustomizableForAutoFill())
            usable.push_back(frame);
    bool exhausted = false;
    std::deque<TOrderImageBase*> landscapes, portraits;
    for (size_t i = 0; i < usable.size(); ++i) {
        if (currentImgIdx >= imgAvailCount) {
            exhausted = true;
            break;
        }
        TOrderImageBase* img = imgs->GetItem(currentImgIdx++);
        (IsLandscape(img->ImageSize()) ? landscapes : portraits).push_back(img);
    }
    auto take = [](TCustomizedFrame* frame, std::deque<TOrderImageBase*>& from) {
        frame->SetImage(from.front());
        from.pop_front();
        frame->CacheInvalidate(nullptr);
    };
    for (TCustomizedFrame* frame : usable) {
        auto& from = IsLandscape(QSizeF(frame->Width(), frame->Height())) ? landscapes : portraits;
        if (!from.empty())
            take(frame, from);
    }
    // Leftover pictures go to frames still without a valid one, whatever the orientation,
    // portraits first. With two landscape frames and one portrait frame, and pictures portrait,
    // portrait, landscape, the first pass fills one frame of each kind and the second portrait
    // lands here in the remaining landscape frame.
    for (auto* from : {&portraits, &landscapes})
        for (TCustomizedFrame* frame : usable)
            if (!from->empty() && !(frame->Image() && frame->Image()->IsImageValid()))
                take(frame, *from);
    return !exhausted;
}
