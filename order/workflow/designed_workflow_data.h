#pragma once

#include "order/base/workflow_data.h"
#include "order/products/album_product.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/card_workflow_data.h"

#include <memory>

// The photo-book workflow as far as the order prices it: the book being
// edited and the page count being chosen for its build.
class TWorkflowDataProductAlbum : public TWorkflowData
{
public:
    using TWorkflowData::TWorkflowData;

    TAlbumProduct* currentAlbumProduct() const { return fCurrent; }
    // Forgets the page counts of the previous book.
    void SetcurrentAlbumProduct(TAlbumProduct* prod);

    // The page-count step is open; a change tells the order.
    bool InNbPagesSetting() const { return fInNbPagesSetting; }
    void SetInNbPagesSetting(bool value);
    // A current book that has pages.
    bool isAlbumBuilt() const;
    // The count being chosen counts for the book: the step is open and the
    // book not built yet.
    bool nbPagesForBuildOk() const { return fInNbPagesSetting && !isAlbumBuilt(); }
    // The current book's limits; 0 without a book.
    qint32 nbPagesMin() const;
    qint32 nbPagesMax() const;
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

private:
    TAlbumProduct* fCurrent = nullptr;
    bool fInNbPagesSetting = false;
    qint32 fNbPagesForBuild = -1;
    qint32 fNbPagesAuto = -1;
    TAlbumFramesPerPage fNbFramesPerPage = afpp_noop;
};
