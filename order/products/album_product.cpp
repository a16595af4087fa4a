/*
 * Keeps a photo book of an order: which album model it uses, how many pages and photos that
 * allows, what it is called and what it costs. Answers are worked out on demand from the album
 * record, the length of the page list and the catalogue lists reached through the main frame; the
 * frame limits are cached until SetAlbum is called. Labels and price both rely on PageSuppCount,
 * so they agree on the extra pages. Changes to pages and pictures are passed on to
 * DesignedContent. After a load from a file, XMLloadFinalize swaps the copied records for the
 * catalogue's.
 */
#include "order/products/album_product.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/lang_text.h"
#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/pages/album_size.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"

#include <cmath>
#include <cstdlib>

// With `owned` the book takes over the raw pointer; without it the caller must keep the record
// alive as long as the book uses it. Null clears the album. Setting both limits to -1 makes
// framesPerPageOnModels look the new size up.
void TAlbumProduct::SetAlbum(AlbumPhotographe2* alb, bool owned)
{
    if (owned)
        fAlbum.setOwned(std::unique_ptr<AlbumPhotographe2>(alb));
    else
        fAlbum.setBorrowed(alb);
    // The frame limits belong to the album's page size.
    fMinFramesPerPageOnModels = -1;
    fMaxFramesPerPageOnModels = -1;
}

void TAlbumProduct::SetAlbumOwned(std::unique_ptr<AlbumPhotographe2> alb)
{
    // The serializer hands over a unique_ptr; releasing it here leaves SetAlbum as the one place
    // that stores the record and resets the limits.
    SetAlbum(alb.release(), true);
}

void TAlbumProduct::SetBackgroundRange(GammeFond2* range, bool owned)
{
    if (owned)
        fBackgroundRange.setOwned(std::unique_ptr<GammeFond2>(range));
    else
        fBackgroundRange.setBorrowed(range);
}

void TAlbumProduct::SetBackgroundRangeOwned(std::unique_ptr<GammeFond2> range)
{
    SetBackgroundRange(range.release(), true);
}

qint32 TAlbumProduct::GetAlbumId() const
{
    if (!Album())
        throw Exception(QStringLiteral("TAlbumProduct.GetAlbumId: no album"));
    return Album()->AlbumPhotographeId();
}

qint32 TAlbumProduct::ChannelId() const
{
    if (!Album())
        throw Exception(QStringLiteral("TAlbumProduct.ChannelId: no album"));
    return Album()->Channel();
}

qint32 TAlbumProduct::ChannelIdForPrintedCover() const
{
    // Zero or less means the album has no separate cover channel. The fallback goes through
    // ChannelId, so a book without album raises there.
    if (Album() && Album()->ChannelCouvertureImprimee() > 0)
        return Album()->ChannelCouvertureImprimee();
    return ChannelId();
}

qint32 TAlbumProduct::getMinPages() const
{
    if (!Album())
        throw Exception(QStringLiteral("TAlbumProduct.getMinPages: no album"));
    return Album()->NombrePagesMini();
}

qint32 TAlbumProduct::getMaxPages() const
{
    if (!Album())
        throw Exception(QStringLiteral("TAlbumProduct.getMaxPages: no album"));
    return Album()->NombrePagesMaxi();
}

// `cache` is one of the two limit members, passed by reference so that one lookup serves both. A
// value above 0 is a known limit.
qint32 TAlbumProduct::framesPerPageOnModels(qint32& cache, bool wantMax)
{
    if (cache > 0)
        return cache;
    IMainFrame* main = mainFrame();
    TAlbumSizeList* sizes = main && Album() ? main->GetWebSvcAlbumSize() : nullptr;
    TAlbumSize* size = sizes ? sizes->byWidthHeight(Album()->LargeurPage(), Album()->HauteurPage()) : nullptr;
    // Not cached, so a size that reaches the catalogue later is still found by the next call.
    if (!size)
        return 1;
    const TPageModelFramesLimit limit = size->getPageModelFramesLimit();
    // Raised to at least 1: a limit of 0 would look like an empty cache and would make the photo
    // counts drop to nothing.
    cache = std::max(wantMax ? limit.max : limit.min, 1);
    return cache;
}

qint32 TAlbumProduct::getMinFramesPerPageOnModels()
{
    return framesPerPageOnModels(fMinFramesPerPageOnModels, false);
}

qint32 TAlbumProduct::getMaxFramesPerPageOnModels()
{
    return framesPerPageOnModels(fMaxFramesPerPageOnModels, true);
}

// Turns the choice into a number of frames. afpp_noop stands for no choice made and has no number,
// so it raises like an unknown value.
qint32 TAlbumProduct::toRealNbFrames(TAlbumFramesPerPage choice)
{
    switch (choice) {
    case afpp_none: return 0;
    case afpp_one: return 1;
    case afpp_multi: return getMaxFramesPerPageOnModels();
    default: break;
    }
    throw Exception(QStringLiteral("TAlbumProduct.toRealNbFrames: invalid mode"));
}

// The first page's window photo counts once, whatever the frames per page.
qint32 TAlbumProduct::photoCount(qint32 pages, qint32 framesPerPage) const
{
    // The window page is taken out of the pages that get framesPerPage. For 10 pages of 4 frames
    // this gives 40, or 1 + 9 * 4 = 37 with a photo on the first page. The test on `pages` keeps
    // the product from going negative when there are none.
    const bool first = Album() && Album()->PhotoEn1erePage();
    return (first ? 1 : 0) + (pages - (first && pages > 0 ? 1 : 0)) * framesPerPage;
}

qint32 TAlbumProduct::getMinPhotos()
{
    return photoCount(getMinPages(), getMinFramesPerPageOnModels());
}

qint32 TAlbumProduct::getMaxPhotos()
{
    // Counts on the minimum pages: the most photos that fit before pages are added.
    // getRealMaxPhotos does the same sum with the maximum pages.
    return photoCount(getMinPages(), getMaxFramesPerPageOnModels());
}

qint32 TAlbumProduct::getRealMaxPhotos()
{
    return photoCount(getMaxPages(), getMaxFramesPerPageOnModels());
}

qint32 TAlbumProduct::getMinPhotosForFramesPerPage(TAlbumFramesPerPage choice)
{
    return photoCount(getMinPages(), toRealNbFrames(choice));
}

qint32 TAlbumProduct::getMaxPhotosForFramesPerPage(TAlbumFramesPerPage choice)
{
    // Equal to getMinPhotosForFramesPerPage, since a choice fixes one number of frames per page
    // and both start from the minimum pages.
    return photoCount(getMinPages(), toRealNbFrames(choice));
}

qint32 TAlbumProduct::PageSuppCount() const
{
    if (!Album())
        throw Exception(QStringLiteral("TAlbumProduct.PageSuppCount: album = nil"));
    // Four pages do not count: the two covers and the page next to each. With 24 pages, 20 remain,
    // the same 20 that DoublePageLabel numbers.
    qint32 n = fCustomizedAlbumPageList->GetCount() - 4;
    // A single-sided book counts its sheets; half a sheet rounds to even.
    if (!Album()->RectoVerso())
        n = qint32(std::nearbyint(double(n) / 2.0));
    // Never negative: a book still short of its minimum has no extra pages. Single-sided with 27
    // pages and a minimum of 10: 23 / 2 = 11.5, rounded to 12, so 2 extra.
    return n > Album()->NombrePagesMini() ? n - Album()->NombrePagesMini() : 0;
}

QString TAlbumProduct::FormatAlbumSize(IMainFrame* main, const AlbumPhotographe2& alb, TProductLabelMode mode)
{
    return TProduct::FormatSize(main, alb.LargeurPage(), alb.HauteurPage(), mode);
}

QString TAlbumProduct::FormatAlbumName(IMainFrame* main, const AlbumPhotographe2& alb, TProductLabelMode mode)
{
    // The size leads in both forms: "20x30 Linen" for a named album, otherwise the standard photo
    // book text built around the size.
    const QString size = FormatAlbumSize(main, alb, mode);
    if (!alb.NomAlbumPhotographe().isEmpty())
        return FormatText(QStringLiteral("%s %s"), {size, alb.NomAlbumPhotographe()});
    return DefaultTexts().txPhotoBookProduct.Text({size});
}

QString TAlbumProduct::labelFor(TProductLabelMode mode) const
{
    // This check comes first because PageSuppCount raises without album, and a label must also
    // work for a half-built book.
    if (!Album() || !Order())
        return QStringLiteral("?");
    QString label = FormatAlbumName(mainFrame(), *Album(), mode);
    const qint32 extra = PageSuppCount();
    if (extra > 0)
        label += QStringLiteral(" - ") + DefaultTexts().txAdditionalPagesCount.Text({extra});
    return label;
}

QString TAlbumProduct::ProductShortLabel() const
{
    return labelFor(plm_short);
}

QString TAlbumProduct::ProductLabel() const
{
    return labelFor(plm_std);
}

QString TAlbumProduct::ProductCartLabel() const
{
    return labelFor(plm_full);
}

QString TAlbumProduct::DebugLabel() const
{
    // Without album this still answers, as "?(ID : ?)", so it can be used in messages about a
    // broken book.
    return ProductLabel() + QStringLiteral("(ID : ") +
           (Album() ? QString::number(Album()->AlbumPhotographeId()) : QStringLiteral("?")) + QLatin1Char(')');
}

QString TAlbumProduct::PageLabel(qint32 pageNum, TProductLabelMode mode) const
{
    // plm_short alone picks the bare texts; the other modes get the wording with an article, fit
    // for use inside a sentence.
    const bool shortText = mode == plm_short;
    if (pageNum == 1)
        return shortText ? DefaultTexts().txFrontCover.Text() : DefaultTexts().txTheFrontCover.Text();
    if (pageNum == fCustomizedAlbumPageList->GetCount())
        return shortText ? DefaultTexts().txBackCover.Text() : DefaultTexts().txTheBackCover.Text();
    // Printed numbering starts at the third page: pageNum 3 is "Page 1" and pageNum 12 is "Page
    // 10".
    return (shortText ? DefaultTexts().txAlbumPage : DefaultTexts().txThePageNumber).Text({pageNum - 2});
}

QString TAlbumProduct::DoublePageLabel(qint32 pageIndex, TProductLabelMode) const
{
    // pageIndex i stands for pages i and i + 1, counted from 1. The covers stand alone, and so do
    // the first and last inner pages, whose neighbour has no number. With 24 pages, index 2 is
    // page 1, index 10 is pages 8 and 9, and index 22 is page 20.
    const qint32 count = fCustomizedAlbumPageList->GetCount();
    if (pageIndex == 0)
        return DefaultTexts().txFrontCover.Text();
    if (pageIndex == count)
        return DefaultTexts().txBackCover.Text();
    if (pageIndex == 2)
        return DefaultTexts().txAlbumPage.Text({1});
    if (pageIndex + 2 == count)
        return DefaultTexts().txAlbumPage.Text({pageIndex - 2});
    return DefaultTexts().txPagesPair.Text({pageIndex - 2, pageIndex - 1});
}

PrixAlbum2* TAlbumProduct::GetAlbumPrice(IMainFrame* main, qint32 idAlbum, qint32 qty, bool seePageAddPrice,
                                         bool required)
{
    PrixAlbum2* nearest = nullptr;
    qint64 nearestDistance = 0;
    if (TAlbumPriceList* prices = main ? main->GetWebSvcAlbumPrice() : nullptr) {
        for (PrixAlbum2* row : *prices) {
            // Extra-page rows and whole-book rows share one list; the flag must match exactly, or
            // a page price could be taken for a book price.
            if (!row || row->AlbumId() != idAlbum || row->EstTarifPageSupplementaire() != seePageAddPrice)
                continue;
            if (row->QuantiteMinimale() <= qty && qty <= row->QuantiteMaximale())
                return row;
            // Distance to the closer end of the range, in 64 bits so that the subtraction cannot
            // overflow.
            const qint64 distance = std::min(std::llabs(qint64(qty) - row->QuantiteMinimale()),
                                             std::llabs(qint64(qty) - row->QuantiteMaximale()));
            // Strictly less, so a tie keeps the earlier row. For quantity 7 between the ranges 1-4
            // and 10-20, both are 3 away and 1-4 wins.
            if (!nearest || distance < nearestDistance) {
                nearest = row;
                nearestDistance = distance;
            }
        }
    }
    if (!nearest && required)
        throw Exception(QStringLiteral("TAlbumProduct.GetAlbumPrice: PrixAlbum2 not found"));
    return nearest;
}

TProductPrice TAlbumProduct::GetBasePrice(IMainFrame* main, qint32 idAlbum, qint32 qty, bool seePageAddPrice,
                                          bool required)
{
    TProductPrice price;
    price.qty = qty;
    if (Consommateur2* consumer = main ? main->GetWebSvcConsumerFull() : nullptr)
        price.priceType = consumer->TypeTarif();
    // Asked with required = false so that this method raises its own message, or returns a zero
    // price that still carries the quantity and price type.
    PrixAlbum2* row = GetAlbumPrice(main, idAlbum, qty, seePageAddPrice, false);
    if (!row) {
        if (required)
            throw Exception(QStringLiteral("TAlbumProduct.GetBasePrice: price not found"));
        return price;
    }
    price.price = TMoney::FromDouble(row->Cout());
    // Rounding is done on the unit price, before GetPrice multiplies it. `main` cannot be null
    // here, since without it no row is found.
    main->priceRound(price);
    return price;
}

TProductPrice TAlbumProduct::GetUnitPrice(qint32 qty, bool seePageAddPrice) const
{
    return GetBasePrice(mainFrame(), GetAlbumId(), qty, seePageAddPrice, true);
}

TProductPrice TAlbumProduct::GetPrice() const
{
    const qint32 qty = Quantity();
    TProductPrice price = GetUnitPrice(qty, false);
    // With no copies the customer is shown the unit price rather than zero.
    if (qty <= 0)
        return price;
    price.price = price.price.MulRound(double(qty));
    const qint32 extra = PageSuppCount();
    if (extra > 0) {
        const TProductPrice extraPrice = GetUnitPrice(qty, true);
        // Extra pages are paid per copy: 3 copies with 2 extra pages at 0.75 add 4.50.
        price.price += extraPrice.price.MulRound(double(qty) * double(extra));
    }
    return price;
}

void TAlbumProduct::SetImgsAvailableList(std::shared_ptr<TOrderImageList> imgList)
{
    // Null becomes an empty list, because HasImgsAvailable and IsImageUsed use the pointer
    // unchecked. The given list is shared, not copied.
    fImgsAvailableLst = imgList ? std::move(imgList) : TArcList<TOrderImageBase*>::Create();
}

void TAlbumProduct::SetImages(std::vector<TOrderImageBase*> arr)
{
    SetImgsAvailableList(TArcList<TOrderImageBase*>::Create(std::span<TOrderImageBase* const>(arr)));
}

bool TAlbumProduct::IsImageUsed(const TOrderImageBase* img) const
{
    return fImgsAvailableLst->Contains(const_cast<TOrderImageBase*>(img));
}

// --- pages and pictures --------------------------------------------------------

TAlbumProduct::TAlbumProduct()
    : fImgsAvailableLst(TArcList<TOrderImageBase*>::Create()),
      fCustomizedAlbumPageList(TArcList<TCustomizedPageBase*>::Create())
{
}

TAlbumProduct::TAlbumProduct(TPrintOrder* order) : TAlbumProduct()
{
    SetParent(order);
}

TAlbumProduct::~TAlbumProduct()
{
    // An exception that left a destructor would end the program, so it is logged instead. The
    // pages are freed while the book still has its album.
    try {
        pagesFree();
        SetAlbum(nullptr);
        SetBackgroundRange(nullptr);
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TAlbumProduct.Destroy"), e);
    }
}

void TAlbumProduct::pagesFree()
{
    // The page list holds plain pointers and the book owns what they point to. The list object
    // itself stays, so holders of GetPagesList see it become empty.
    fCustomizedAlbumPageList->ClearAndFree();
}

void TAlbumProduct::SetPages(std::vector<std::unique_ptr<TCustomizedPageBase>> arr)
{
    DesignedContent::PagesReplace(*fCustomizedAlbumPageList, std::move(arr));
}

TCustomizedPageBase* TAlbumProduct::GetPageByNum(qint32 pageNum) const
{
    return DesignedContent::PageByNum(*fCustomizedAlbumPageList, pageNum);
}

TOrderImageBase* TAlbumProduct::ImageUsedAdd(TOrderImageBase* img)
{
    return DesignedContent::ImageUsedAdd(Order(), *fImgsAvailableLst, img);
}

void TAlbumProduct::ImageUsedDel(IMainFrame* main, TOrderImageBase* img, bool force)
{
    DesignedContent::ImageUsedDel(Order(), *fImgsAvailableLst, *fCustomizedAlbumPageList, main, img, force);
}

bool TAlbumProduct::ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg)
{
    return DesignedContent::ImageReplace(Order(), *fImgsAvailableLst, *fCustomizedAlbumPageList, oldImg, newImg);
}

bool TAlbumProduct::IsEmpty() const
{
    return DesignedContent::IsEmpty(*fCustomizedAlbumPageList);
}

// Raises at the first faulty frame. Frames that do not go to the laboratory, such as backgrounds,
// are neither checked nor counted, so a book with nothing else has no image.
void TAlbumProduct::Check() const
{
    bool content = false;
    for (TCustomizedPageBase* page : *fCustomizedAlbumPageList) {
        if (!page)
            continue;
        for (TCustomizedFrame* frame : page->CustomizedFrameList()) {
            if (!frame || !frame->isToSendToWVXlab())
                continue;
            // Text needs no picture, and one text frame is enough content for the whole book.
            if (frame->isText() || (frame->Image() && frame->Image()->IsImageValid())) {
                content = true;
                continue;
            }
            throw EUser(DefaultTexts().txProductInvalidOrMissingImage.Text({ProductLabel(), page->PageLabel()}));
        }
    }
    if (!content)
        throw EUser(DefaultTexts().txProductHasNoImage.Text({ProductLabel()}));
}

// Re-links a loaded book to the catalogue. A failed step sets the result to false but the later
// steps still run, so what can be found is linked anyway.
bool TAlbumProduct::XMLloadFinalize(TPrintOrder* order, IMainFrame* main)
{
    bool ok = true;
    if (!Album()) {
        // Nothing to re-link a book without a model to; it cannot be sent.
        ok = false;
    } else {
        TPhotographerAlbumList* albums = main ? main->GetWebSvcAlbumProducts() : nullptr;
        if (AlbumPhotographe2* found = albums ? albums->findById(GetAlbumId()) : nullptr) {
            // SetAlbum drops the copy read from the file and borrows the catalogue's record. It
            // must come before the size lookup below, which reads the page size from the album now
            // in use.
            if (found != Album())
                SetAlbum(found, false);
        } else {
            ok = false;
        }
    }
    TAlbumSizeList* sizes = main && Album() ? main->GetWebSvcAlbumSize() : nullptr;
    TAlbumSize* size = sizes ? sizes->byWidthHeight(Album()->LargeurPage(), Album()->HauteurPage()) : nullptr;
    // The range is looked up only when the catalogue knows the book's size; a missing size or a
    // missing range both count as a failed load.
    if (size && BackgroundRange()) {
        TBackgroundRangeList* ranges = main->GetWebSvcBackgroundRange();
        if (GammeFond2* found = ranges ? ranges->findById(BackgroundRange()->Id()) : nullptr) {
            if (found != BackgroundRange())
                SetBackgroundRange(found, false);
        } else {
            ok = false;
        }
    } else {
        ok = false;
    }
    if (!DesignedContent::PagesLoadFinalize(*fCustomizedAlbumPageList, order, main))
        ok = false;
    DesignedContent::ScrapImagesRemove(*fImgsAvailableLst);
    return ok;
}

// Lists what is saved for a book besides the inherited properties. Placing mode and random seed
// are absent, so a loaded book starts with their defaults. Album and range use the owning setters,
// since the records read from a file belong to the book.
LC_RTTI_IMPLEMENT(TAlbumProduct)
{
    b.Prop(QStringLiteral("BackgroundRange"), &TAlbumProduct::BackgroundRange, &TAlbumProduct::SetBackgroundRangeOwned);
    b.Prop(QStringLiteral("Album"), &TAlbumProduct::Album, &TAlbumProduct::SetAlbumOwned);
    b.Prop(QStringLiteral("Images"), &TAlbumProduct::Images, &TAlbumProduct::SetImages);
    b.Prop(QStringLiteral("Pages"), &TAlbumProduct::Pages, &TAlbumProduct::SetPages);
    b.Prop(QStringLiteral("nbFramesPerPage"), &TAlbumProduct::nbFramesPerPage, &TAlbumProduct::SetnbFramesPerPage);
}
