/*
 * Works out how many pages the album being edited is built with and how many frames go on a page.
 * Both page counts are held as -1 while unknown, and changing the product or the frames per page
 * puts them back to -1, so the next read recomputes them. The automatic count comes from the
 * available pictures, a built album supplies its own count, and both are fitted to the product's
 * page limits before use.
 */
#include "order/workflow/designed_workflow_data.h"

#include "foundation/lists/arc_list.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/main_frame.h"

void TWorkflowDataProductAlbum::SetcurrentAlbumProduct(TAlbumProduct* prod)
{
    fCurrent = prod;
    fNbPagesForBuild = -1;
    fNbPagesAuto = -1;
    fNbFramesPerPage = afpp_noop;
}

void TWorkflowDataProductAlbum::SetInNbPagesSetting(bool value)
{
    if (value == fInNbPagesSetting)
        return;
    fInNbPagesSetting = value;
    fMain->orderChanged();
}

bool TWorkflowDataProductAlbum::isAlbumBuilt() const
{
    return fCurrent && fCurrent->GetPagesList() && fCurrent->GetPagesList()->GetCount() > 0;
}

qint32 TWorkflowDataProductAlbum::nbPagesMin() const
{
    return fCurrent ? fCurrent->getMinPages() : 0;
}

qint32 TWorkflowDataProductAlbum::nbPagesMax() const
{
    return fCurrent ? fCurrent->getMaxPages() : 0;
}

TAlbumFramesPerPage TWorkflowDataProductAlbum::nbFramesPerPage()
{
    // afpp_noop marks a value not read yet; a product that has none to give, or no product at all,
    // ends as afpp_multi, so callers never receive afpp_noop.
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
    fNbPagesForBuild = -1;
    fNbPagesAuto = -1;
}

qint32 TWorkflowDataProductAlbum::nbPagesCorrec(qint32 count) const
{
    const qint32 low = nbPagesMin(), high = nbPagesMax();
    count = std::clamp(count, low, std::max(low, high));
    // Double-sided albums need an even count. With limits 4 to 9, 9 goes to 10, passes the limit
    // and falls back to 8; with limits 5 to 5 the result would be 4, so it raises.
    if (fCurrent && fCurrent->Album() && fCurrent->Album()->RectoVerso() && count % 2 != 0) {
        ++count;
        if (count > high)
            count -= 2;
        if (count < low)
            throw Exception(QStringLiteral("TWorkflowDataProductAlbum.nbPagesCorrec: invalid page number"));
    }
    return count;
}

void TWorkflowDataProductAlbum::calcNbPagesAutoForBuild()
{
    // A build count equal to the old automatic one is taken as following it and is dropped; a
    // different one is kept.
    if (fNbPagesForBuild == fNbPagesAuto)
        fNbPagesForBuild = -1;
    if (!fCurrent) {
        fNbPagesAuto = 0;
        return;
    }
    const TAlbumFramesPerPage perPage = nbFramesPerPage();
    qint32 count = nbPagesMin();
    if (perPage != afpp_none) {
        const auto imgs = fCurrent->ImgsAvailableList();
        const qint32 p = imgs ? imgs->GetCount() : 0;
        const qint32 f = perPage == afpp_one ? 1 : std::max<qint32>(1, fCurrent->getMaxFramesPerPageOnModels());
        const qint32 e = fCurrent->Album() && fCurrent->Album()->PhotoEn1erePage() ? 1 : 0;
        // Rounds up, with the first-page picture counted apart: 10 pictures at 4 per page give 3
        // pages, or 1 + 3 = 4 when page one holds a picture.
        count = e + (p + f - (e == 1 && p > 0 ? 1 : 0) - 1) / f;
    }
    fNbPagesAuto = nbPagesCorrec(count);
}

qint32 TWorkflowDataProductAlbum::GetnbPagesForBuild()
{
    if (fNbPagesAuto < 0)
        calcNbPagesAutoForBuild();
    // A built album's pages win over the automatic count, which serves as the fallback below.
    if (fNbPagesForBuild < 0 && isAlbumBuilt())
        fNbPagesForBuild = fCurrent->PageSuppCount() + nbPagesMin();
    if (fNbPagesForBuild < 0)
        fNbPagesForBuild = fNbPagesAuto;
    fNbPagesForBuild = nbPagesCorrec(fNbPagesForBuild);
    return fNbPagesForBuild;
}
