/*
 * Keeps, for one page size, the backgrounds and page models on offer and answers which of them
 * suit a page. Pictures for the backgrounds and the frame limits of the models are computed on
 * first request and kept until the list behind them is replaced, so changes should go through the
 * list setters, which also serve the property setters. To choose a model, each one is scored
 * against the wanted portrait and landscape photos, models are grouped by score, and one of the
 * best group is drawn at random.
 */
#include "order/pages/album_size.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/process_random.h"
#include "order/images/order_image.h"
#include "order/pages/album_page.h"

#include <algorithm>

LC_RTTI_IMPLEMENT(TAlbumSize)
{
    b.Prop(QStringLiteral("Backgrounds"), &TAlbumSize::Backgrounds, &TAlbumSize::SetBackgrounds);
    b.Prop(QStringLiteral("PageTemplates"), &TAlbumSize::PageTemplates, &TAlbumSize::SetPageTemplates);
    b.Prop(QStringLiteral("cx"), &TAlbumSize::cx, &TAlbumSize::Setcx);
    b.Prop(QStringLiteral("cy"), &TAlbumSize::cy, &TAlbumSize::Setcy);
}

namespace {

// min/max of two counts; 1 when both are zero, 0 when only one is.
double likeness(qint32 x, qint32 y)
{
    // Wanting none and having none is a full match; the test also keeps 0 / 0 out of the division.
    // Counts of 3 and 4 give 0.75.
    if (x == 0 && y == 0)
        return 1.0;
    if (x == 0 || y == 0)
        return 0.0;
    return double(std::min(x, y)) / double(std::max(x, y));
}

} // namespace

// Both lists exist from the start, and the setters turn null into an empty list, so the other
// methods use them without a null check.
TAlbumSize::TAlbumSize()
    : fAlbumBackgroundList(std::make_unique<TAlbumBackgroundList>(true)),
      fPageModelList(std::make_unique<TOwnerList<PageModeleKZT>>(true))
{
}

TAlbumSize::TAlbumSize(qint32 X, qint32 Y) : TAlbumSize()
{
    fcx = X;
    fcy = Y;
}

TAlbumSize::~TAlbumSize() = default;

namespace {

// One maker for the whole process, created empty on first use.
TBgAlbumPictureMaker& bgPictureMaker()
{
    static TBgAlbumPictureMaker maker;
    return maker;
}

} // namespace

// Picture lists that are already built keep their pictures; set the maker before the first
// request.
void TAlbumSize::SetBgPictureMaker(TBgAlbumPictureMaker maker)
{
    bgPictureMaker() = std::move(maker);
}

TOwnerList<TBgAlbumData>& TAlbumSize::getBgAlbumDataList(IMainFrame* main)
{
    if (!fBgAlbumDataList) {
        // Filled in a local and stored at the end: if the maker throws, nothing half built is kept
        // and the next call starts again. Without a maker the entries have no picture.
        auto list = std::make_unique<TOwnerList<TBgAlbumData>>(true);
        const TBgAlbumPictureMaker& maker = bgPictureMaker();
        for (FondAlbum2* bg : *fAlbumBackgroundList)
            list->Add(std::make_unique<TBgAlbumData>(bg, maker ? maker(main, bg) : nullptr));
        fBgAlbumDataList = std::move(list);
    }
    return *fBgAlbumDataList;
}

// An unknown id throws instead of giving null. With duplicate ids the first one wins.
TBgAlbumData* TAlbumSize::bgAlbumDataById(IMainFrame* main, qint32 id)
{
    for (TBgAlbumData* data : getBgAlbumDataList(main))
        if (data->BackgroundAlbum() && data->BackgroundAlbum()->Id() == id)
            return data;
    throw Exception(QStringLiteral("AlbumSize.bgAlbumDataById: background not found"));
}

void TAlbumSize::SetBackgroundList(std::unique_ptr<TAlbumBackgroundList> list)
{
    // Handed the list it already owns, it must let go of the argument, whose destructor would
    // otherwise delete the list still in use.
    if (list.get() == fAlbumBackgroundList.get()) {
        (void)list.release();
        return;
    }
    fBgAlbumDataList.reset(); // it points into the old backgrounds
    fAlbumBackgroundList = list ? std::move(list) : std::make_unique<TAlbumBackgroundList>(true);
}

// The same rule for its own list as above; null empties the models.
void TAlbumSize::SetPageModelList(std::unique_ptr<TOwnerList<PageModeleKZT>> list)
{
    if (list.get() == fPageModelList.get()) {
        (void)list.release();
        return;
    }
    fPageModelList = list ? std::move(list) : std::make_unique<TOwnerList<PageModeleKZT>>(true);
    adoptModels();
}

// Replaces all models with one per text; an empty array leaves none.
void TAlbumSize::PageModelListStr(const QStringList& arr)
{
    auto list = std::make_unique<TOwnerList<PageModeleKZT>>(true);
    for (const QString& text : arr) {
        auto model = std::make_unique<PageModeleKZT>();
        model->Setinfo(text);
        list->Add(std::move(model));
    }
    SetPageModelList(std::move(list));
}

// Every model knows its size; limits computed for other models are stale.
void TAlbumSize::adoptModels()
{
    for (PageModeleKZT* m : *fPageModelList)
        if (m)
            m->SetParent(this);
    fPageModelFramesLimit = {};
    fPageModelFramesLimitDone = false;
}

TPageModelFramesLimit TAlbumSize::getPageModelFramesLimit()
{
    if (!fPageModelFramesLimitDone) {
        TPageModelFramesLimit l;
        for (const PageModeleKZT* m : *fPageModelList) {
            // Null models and models without frames do not count. Models with 0, 2 and 5 frames
            // give min 2 and max 5; when none has a frame, both limits end up 0.
            const qint32 n = m ? m->Cadres().Count() : 0;
            if (n == 0)
                continue;
            l.min = std::min(l.min, n);
            l.max = std::max(l.max, n);
        }
        if (l.min == 9999)
            l.min = 0;
        if (l.max == -1)
            l.max = 0;
        fPageModelFramesLimit = l;
        fPageModelFramesLimitDone = true;
    }
    return fPageModelFramesLimit;
}

// For a size of 200 x 300, a frame at (0, 0) of 200 x 300 counts, one starting at x 5 does not.
bool TAlbumSize::fullSizeFrame(const PageModelFrameKZT& f) const
{
    return f.X <= 0 && f.Y <= 0 && f.Largeur >= fcx && f.Hauteur >= fcy;
}

bool TAlbumSize::pageModelWithFullSizeFrame(const PageModeleKZT& pageModel) const
{
    for (const PageModelFrameKZT* f : pageModel.Cadres())
        if (f && fullSizeFrame(*f))
            return true;
    return false;
}

// The total number of frames weighs 1000, each orientation 50, so a perfect match scores 1100.
// Wanting 1 portrait and 2 landscape, a model with 2 and 1 gets 1000 + 25 + 25 = 1050, while one
// with 1 and 3 gets 750 + 50 + 33.3 = 833.3.
float TAlbumSize::pageModelScore(const PageModeleKZT& m, qint32 countPortrait, qint32 countLandscape)
{
    const qint32 p = m.NombreCadreOrientationVerticale();
    const qint32 l = m.NombreCadreOrientationHorizontale();
    return float(1000.0 * likeness(countPortrait + countLandscape, p + l) + 50.0 * likeness(countPortrait, p)
                 + 50.0 * likeness(countLandscape, l));
}

TPageModelsByScore TAlbumSize::getPageModelAvailableList(qint32 countPortrait, qint32 countLandscape,
                                                         bool bNoFullSizeFrame) const
{
    TPageModelsByScore byScore;
    for (PageModeleKZT* m : *fPageModelList) {
        if (!m || (bNoFullSizeFrame && pageModelWithFullSizeFrame(*m)))
            continue;
        // A new score gets a null list from the map, created just below; equal scores share one
        // list.
        auto& list = byScore[pageModelScore(*m, countPortrait, countLandscape)];
        if (!list)
            list = TArcList<PageModeleKZT*>::Create();
        list->Add(m);
    }
    return byScore;
}

PageModeleKZT* TAlbumSize::getRandomInBestPageModelAvailable(qint32 countPortrait, qint32 countLandscape,
                                                             bool bNoFullSizeFrame) const
{
    const TPageModelsByScore byScore = getPageModelAvailableList(countPortrait, countLandscape, bNoFullSizeFrame);
    if (byScore.empty())
        throw Exception(QStringLiteral("TAlbumSize.getRandomInBestPageModelAvailable: no page model found !"));
    // The last key is the highest score. Its list has at least one model, as lists are created
    // just before an Add.
    const auto& best = byScore.rbegin()->second;
    return best->GetItem(TProcessRandom::Random(best->GetCount()));
}

std::vector<FondAlbum2*> TAlbumSize::Backgrounds() const
{
    return fAlbumBackgroundList->ToArray();
}

// Takes over the objects; going through the list setter also drops the pictures made for the old
// backgrounds.
void TAlbumSize::SetBackgrounds(std::vector<std::unique_ptr<FondAlbum2>> arr)
{
    auto list = std::make_unique<TAlbumBackgroundList>(true);
    for (auto& b : arr)
        list->Add(std::move(b));
    SetBackgroundList(std::move(list));
}

std::vector<PageModeleKZT*> TAlbumSize::PageTemplates() const
{
    return fPageModelList->ToArray();
}

void TAlbumSize::SetPageTemplates(std::vector<std::unique_ptr<PageModeleKZT>> arr)
{
    auto list = std::make_unique<TOwnerList<PageModeleKZT>>(true);
    for (auto& m : arr)
        list->Add(std::move(m));
    SetPageModelList(std::move(list));
}

// Both sides must match exactly and are not swapped: 300 x 200 does not find 200 x 300. Callers
// must expect null.
TAlbumSize* TAlbumSizeList::byWidthHeight(qint32 width, qint32 height) const
{
    for (TAlbumSize* s : *this)
        if (s && s->cx() == width && s->cy() == height)
            return s;
    return nullptr;
}
