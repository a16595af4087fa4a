/*
 * Builds the photo book part of the catalogue from the laboratory service and moves it to and from
 * its cache file. A load starts with the books, because the cover ids, material ids, background
 * families and page sizes found in them drive the later calls. Album sizes tie the result
 * together: books match them by width and height, while backgrounds and page models are stored on
 * them. TryLoadCreate returns a part when the cached stamp matches; otherwise loadInfoFromWebSvc
 * can fill a new one, which Save writes while it is dirty.
 */
#include "catalog/catalogue/shop_prod_book_info.h"

#include "catalog/catalogue/catalogue_list_props.h"
#include "catalog/catalogue/catalogue_part_file.h"
#include "catalog/shopinfo/shop_common_info.h"
#include "labservice/soap/wvx_lab_service.h"
#include "order/base/config_info.h"
#include "order/base/ctrl_screen_base.h"
#include "order/main_frame.h"

#include <algorithm>
#include <map>

using CatalogueListProps::itemsOf;
using CatalogueListProps::listOf;

namespace {

// The text must hold one %s, which takes the memory usage.
void logRam(const char* text) { LogDebugFmt(QString::fromLatin1(text), {TAppTools::AppMemoryUsageStr()}); }

// Keeps first-seen order and gives 0 no special meaning: 0, 5, 5, 6, 5, 5 ends up as 0, 5, 6.
void appendOnce(ArrayOfint& ids, qint32 id)
{
    if (!ids.contains(id))
        ids.append(id);
}

} // namespace

// Reading replaces the list objects themselves, so a pointer taken earlier from an accessor such
// as AlbumSizeList() is dead afterwards. Null entries are dropped by listOf on the way in.
LC_RTTI_IMPLEMENT(TShopProdBookInfo)
{
    using P = TShopProdBookInfo;
    b.Prop(
        "PhotographerAlbums", [](const P& p) { return itemsOf<AlbumPhotographe2>(p.fPhotographerAlbumList); },
        [](P& p, std::vector<std::unique_ptr<AlbumPhotographe2>> v) {
            p.fPhotographerAlbumList = listOf<TPhotographerAlbumList>(std::move(v));
        });
    b.Prop(
        "AlbumPrices", [](const P& p) { return itemsOf<PrixAlbum2>(p.fAlbumPriceList); },
        [](P& p, std::vector<std::unique_ptr<PrixAlbum2>> v) { p.fAlbumPriceList = listOf<TAlbumPriceList>(std::move(v)); });
    b.Prop(
        "AlbumCovers", [](const P& p) { return itemsOf<Couverture2>(p.fAlbumCoverList); },
        [](P& p, std::vector<std::unique_ptr<Couverture2>> v) { p.fAlbumCoverList = listOf<TAlbumCoverList>(std::move(v)); });
    b.Prop(
        "MaterColors", [](const P& p) { return itemsOf<CouleurMatiere2>(p.fMaterColorList); },
        [](P& p, std::vector<std::unique_ptr<CouleurMatiere2>> v) {
            p.fMaterColorList = listOf<TMaterColorList>(std::move(v));
        });
    b.Prop(
        "AlbumSizes", [](const P& p) { return itemsOf<TAlbumSize>(p.fAlbumSizeList); },
        [](P& p, std::vector<std::unique_ptr<TAlbumSize>> v) { p.fAlbumSizeList = listOf<TAlbumSizeList>(std::move(v)); });
    b.Prop(
        "BackgroundRanges", [](const P& p) { return itemsOf<GammeFond2>(p.fBackgroundRangeList); },
        [](P& p, std::vector<std::unique_ptr<GammeFond2>> v) {
            p.fBackgroundRangeList = listOf<TBackgroundRangeList>(std::move(v));
        });
    // The stamp is stored beside the lists, so TryLoadCreate can compare it only after the whole
    // object has been read.
    b.Field("TSprodBookInfo", &P::fTSprodBookInfo);
}

// The lists exist from the start because hasBooks, AlbumClean and the load dereference them
// without a null check.
TShopProdBookInfo::TShopProdBookInfo()
    : fPhotographerAlbumList(std::make_unique<TPhotographerAlbumList>(true)),
      fAlbumPriceList(std::make_unique<TAlbumPriceList>(true)), fAlbumCoverList(std::make_unique<TAlbumCoverList>(true)),
      fMaterColorList(std::make_unique<TMaterColorList>(true)), fAlbumSizeList(std::make_unique<TAlbumSizeList>(true)),
      fBackgroundRangeList(std::make_unique<TBackgroundRangeList>(true))
{
}

TShopProdBookInfo::~TShopProdBookInfo() = default;

// Reading and writing share this table: TryLoadCreate calls it on its serializer and Save passes
// it on as the form's setup. A name changed here changes both, while files already cached keep the
// old one.
void TShopProdBookInfo::XmlClassesRegister(TXMLSerializer& s)
{
    s.SetClassesOptions(TxsSpecialClassType{TxsSpecialClassTypes::scTonlyRegistered});
    s.ClassRegister<TShopProdBookInfo>(QStringLiteral("ShopProdBookInfo"));
    s.ClassRegister<Vignette2>(QStringLiteral("Vignette"));
    s.ClassRegister<AlbumPhotographe2>(QStringLiteral("PhotographerAlbum"));
    s.ClassRegister<AlbumVandrel2>(QStringLiteral("VandrelAlbum"));
    s.ClassRegister<TAlbumSize>(QStringLiteral("AlbumSize"));
    s.ClassRegister<PrixAlbum2>(QStringLiteral("AlbumPrice"));
    s.ClassRegister<Couverture2>(QStringLiteral("AlbumCover"));
    s.ClassRegister<CouleurMatiere2>(QStringLiteral("MaterColor"));
    s.ClassRegister<GammeFond2>(QStringLiteral("BackgroundRange"));
    // No property above names this type; it is the element of the BackgroundList inside an album
    // size.
    s.ClassRegister<FondAlbum2>(QStringLiteral("AlbumBackground"));
    s.ClassRegister<PageModeleKZT>(QStringLiteral("PageModel"));
}

// A returned part has fDirty cleared, so a Save straight after it writes nothing.
std::unique_ptr<TShopProdBookInfo> TShopProdBookInfo::TryLoadCreate(TConfigInfo* cfg, double ts)
{
    return CataloguePartFile::TryLoadCreate<TShopProdBookInfo>(
        QStringLiteral("TShopProdBookInfo"), cfg->GetShopInfoProdBookPath(), ts, &TShopProdBookInfo::fTSprodBookInfo);
}

// A new part starts out dirty and is written without a SetDirty call. The load does not touch
// fTSprodBookInfo, so the stamp must be set before saving; a new part would otherwise carry 0.
void TShopProdBookInfo::Save(TConfigInfo* cfg)
{
    CataloguePartFile::Save(QStringLiteral("TShopProdBookInfo"), cfg->GetShopInfoProdBookPath(), *this);
}

void TShopProdBookInfo::PhotographerAlbumsDisplayOrderMem()
{
    for (int i = 0; i < fPhotographerAlbumList->Count(); ++i)
        (*fPhotographerAlbumList)[i]->SetPositionAffichage(1000 + i);
}

void TShopProdBookInfo::AlbumClean()
{
    // The index advances past kept books only. Deleting book 0 moves book 1 into its place, and
    // that book is examined next with i still 0.
    int i = 0;
    while (i < fPhotographerAlbumList->Count()) {
        const AlbumPhotographe2* a = (*fPhotographerAlbumList)[i];
        if (fAlbumSizeList->byWidthHeight(a->LargeurPage(), a->HauteurPage()))
            ++i;
        else
            fPhotographerAlbumList->Delete(i);
    }
}

void TShopProdBookInfo::loadInfoFromWebSvc(IMainFrame* main, TShopCommonInfo* shopCommon, TCtrlScreenBase* ctrl,
                                           bool& bLoadScrapData)
{
    // Emptying comes before the consumer check, so the exception below leaves these five lists
    // empty instead of holding earlier data.
    fAlbumSizeList->Clear();
    fAlbumPriceList->Clear();
    fAlbumCoverList->Clear();
    fMaterColorList->Clear();
    fPhotographerAlbumList->Clear();
    logRam("Connection: Loading photo book products (ram: %s)");
    if (ctrl)
        ctrl->status(QStringLiteral("Loading photo books..."));
    const Consommateur2* consumer = shopCommon->Consumer();
    if (!consumer)
        throw Exception(QStringLiteral("TShopProdBookInfo.loadInfoFromWebSvc: no consumer"));
    fPhotographerAlbumList =
        listOf<TPhotographerAlbumList>(main->GetWebSvcWVX()->GetConsumerAlbums(main->GetWebSvcAsker(), consumer->Id()));
    // Without books there are no ids or sizes to ask for, so the load ends here and bLoadScrapData
    // keeps the caller's value.
    if (!hasBooks())
        return;
    PhotographerAlbumsDisplayOrderMem();

    logRam("Connection: Loading photo book prices (ram: %s)");
    // Prices are requested with the consumer's PhotographeId, whereas the books above were
    // requested with the consumer's own Id.
    fAlbumPriceList = listOf<TAlbumPriceList>(
        main->GetWebSvcWVX()->GetPhotographerAlbumsTarifs(main->GetWebSvcAsker(), consumer->PhotographeId()));
    // Runs backwards so that a deletion shifts only entries already checked.
    for (int i = fAlbumPriceList->Count() - 1; i >= 0; --i)
        if ((*fAlbumPriceList)[i]->TypeDeTarif() != consumer->TypeTarif())
            fAlbumPriceList->Delete(i);

    logRam("Connection: Loading photo book covers ... (ram: %s)");
    ArrayOfint coverIds, materialIds;
    // Background family -> its sizes, in first-seen order; the sizes are the list's.
    std::vector<std::pair<qint32, std::vector<TAlbumSize*>>> families;
    for (const AlbumPhotographe2* a : *fPhotographerAlbumList) {
        appendOnce(coverIds, a->CouvertureId());
        appendOnce(materialIds, a->CouleurMatiereId());
        appendOnce(materialIds, a->CouleurMatiereIdBack());
        // The first book of a page size creates its TAlbumSize and later books reuse it. Width and
        // height are not interchangeable: 200 x 300 and 300 x 200 become two entries.
        TAlbumSize* size = fAlbumSizeList->byWidthHeight(a->LargeurPage(), a->HauteurPage());
        if (!size) {
            size = new TAlbumSize(a->LargeurPage(), a->HauteurPage());
            fAlbumSizeList->Add(size);
        }
        // Groups sizes by background family so that no pair is requested twice. Books of family 7
        // at 200 x 200, 200 x 200 and 300 x 200 leave one family with two sizes, hence two calls
        // below.
        auto family = std::find_if(families.begin(), families.end(),
                                   [&](const auto& f) { return f.first == a->FamilleFondId(); });
        if (family == families.end())
            families.push_back({a->FamilleFondId(), {size}});
        else if (std::none_of(family->second.begin(), family->second.end(), [&](const TAlbumSize* s) {
                     return s->cx() == size->cx() && s->cy() == size->cy();
                 }))
            family->second.push_back(size);
    }
    fAlbumCoverList =
        listOf<TAlbumCoverList>(main->GetWebSvcWVX()->GetCouverturesParListe(main->GetWebSvcAsker(), coverIds, false));
    fMaterColorList = listOf<TMaterColorList>(
        main->GetWebSvcWVX()->GetCouleurMatieresParListe(main->GetWebSvcAsker(), materialIds, false));

    logRam("Connection: Loading photo book backgrounds ... (ram: %s)");
    for (const auto& [familyId, sizes] : families)
        for (TAlbumSize* size : sizes) {
            // Two families may share one size object, so the second answer is merged into the
            // first. If family 7 brings 11 and 12 and family 8 brings 12 and 13, the size ends
            // with 11, 12, 13.
            ArrayOfFondAlbum backgrounds = main->GetWebSvcWVX()->GetFondsAlbumParFamille(
                main->GetWebSvcAsker(), familyId, size->cx(), size->cy(), false);
            for (auto& bg : backgrounds)
                if (bg && !size->BackgroundList().findById(bg->Id()))
                    size->BackgroundList().Add(std::move(bg));
        }
    // Page models depend on the size alone, so this loop runs over the sizes and not over the
    // families.
    for (TAlbumSize* size : *fAlbumSizeList)
        size->PageModelListStr(main->GetWebSvcWVX()->GetKZTModelesPage(main->GetWebSvcAsker(), size->cx(), size->cy()));
    fBackgroundRangeList = listOf<TBackgroundRangeList>(main->GetWebSvcWVX()->GetKZTGammeFonds(main->GetWebSvcAsker()));
    // Must follow the loop that fills fAlbumSizeList: with that list still empty, every book would
    // be deleted.
    AlbumClean();
    logRam("Connection: photo book products loaded (ram: %s)");
    // The flag is raised but never lowered, so a true set by the caller survives.
    if (hasBooks())
        bLoadScrapData = true;
}
