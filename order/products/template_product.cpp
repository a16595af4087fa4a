/*
 * Implements designed products (cards, calendars and designer prints) and the list of template
 * sizes with the print format chosen for each. A product holds pages it owns, a list of available
 * pictures, a calendar design that is owned or borrowed, and a start month kept as a single
 * number. Labels and prices are derived on demand from the print format, the first page's template
 * and the price lists of the main frame. After an order file is read, XMLloadFinalize must run to
 * put catalogue objects in place of the copies; Check then tells whether the pages can be sent.
 */
#include "order/products/template_product.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/station_clock.h"
#include "foundation/texts/lang_text.h"
#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/catalogue/tarif_list.h"
#include "order/prices/tarif_tiers.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"

#include <QDate>
#include <algorithm>

namespace {

// The month must be 1 to 12, as there is no check here; PageLabel gets it from getMonthFromDate,
// which keeps to that range.
const TLangText& monthName(qint32 month)
{
    const TDefaultTexts& t = DefaultTexts();
    const TLangText* const names[12] = {
        &t.txJanuary, &t.txFebruary, &t.txMarch,     &t.txApril,   &t.txMay,      &t.txJune,
        &t.txJuly,    &t.txAugust,   &t.txSeptember, &t.txOctober, &t.txNovember, &t.txDecember};
    return *names[month - 1];
}

// Month indexes run from 24000, January 2000, to 25211, December 2100; both ends are valid.
constexpr qint32 kFirstMonthIndex = 2000 * 12;
constexpr qint32 kLastMonthIndex = 2100 * 12 + 11;

} // namespace

// --- TTemplateSpec -----------------------------------------------------------

TTemplateSpec::TTemplateSpec(qint32 width, qint32 height, bool rectoverso, bool calendrierMensuel, qint32 afinish)
    : fWidth(width), fHeight(height), fFinish(afinish), fRectoVerso(rectoverso), fCalendrierMensuel(calendrierMensuel)
{
}

// Sorts the sides, so a 150 by 100 format is stored as 100 by 150; the match methods sort only
// their arguments and rely on this. The constructor from single values stores its sides as passed,
// so its caller must give the smaller first. The format must not be null and is only pointed to.
TTemplateSpec::TTemplateSpec(Tirage2* tir)
    : fWidth(std::min(tir->TemplateLargeur(), tir->TemplateHauteur())),
      fHeight(std::max(tir->TemplateLargeur(), tir->TemplateHauteur())),
      fFinish(tir->NumeroGroupePapier()),
      fRectoVerso(tir->TemplateRectoVerso()),
      fCalendrierMensuel(tir->TemplateCalendrierMois()),
      fTirage(tir)
{
}

// The finish is not compared. The last term is one-way: a two-sided spec refuses a one-sided
// query, while a one-sided spec accepts both.
bool TTemplateSpec::MatchSpec(qint32 awidth, qint32 aheight, bool aRectoVerso, bool aCalendrierMensuel) const
{
    return std::min(awidth, aheight) == fWidth && std::max(awidth, aheight) == fHeight &&
           aCalendrierMensuel == fCalendrierMensuel && (!fRectoVerso || aRectoVerso);
}

bool TTemplateSpec::MatchSpecExact(qint32 awidth, qint32 aheight, bool aRectoVerso, bool aCalendrierMensuel,
                                   qint32 afinish) const
{
    return std::min(awidth, aheight) == fWidth && std::max(awidth, aheight) == fHeight &&
           aRectoVerso == fRectoVerso && aCalendrierMensuel == fCalendrierMensuel &&
           (afinish < 0 || afinish == fFinish);
}

namespace {

// Two-sided means that the template refers to a back by a positive id; zero or less means
// one-sided.
bool tplRectoVerso(const KZTtemplateVandrel2& tpl)
{
    return tpl.VersoSDid() > 0;
}

// The month flag counts only for templates of type 1; on other types it is ignored.
bool tplMonthly(const KZTtemplateVandrel2& tpl)
{
    return tpl.Type_() == 1 && tpl.CalendrierMois();
}

} // namespace

bool TTemplateSpec::MatchSpec(const KZTtemplateVandrel2& tplNor) const
{
    return MatchSpec(tplNor.LargeurPapier(), tplNor.HauteurPapier(), tplRectoVerso(tplNor), tplMonthly(tplNor));
}

bool TTemplateSpec::MatchSpecExact(const KZTtemplateVandrel2& tplNor) const
{
    // A template brings no paper group to compare, so -1 switches the finish test off.
    return MatchSpecExact(tplNor.LargeurPapier(), tplNor.HauteurPapier(), tplRectoVerso(tplNor), tplMonthly(tplNor),
                          -1);
}

// For a format this is the exact comparison, paper group included. Two formats of one size but
// different paper groups therefore get separate specs in the list.
bool TTemplateSpec::MatchSpec(const Tirage2& tir) const
{
    return MatchSpecExact(tir.TemplateLargeur(), tir.TemplateHauteur(), tir.TemplateRectoVerso(),
                          tir.TemplateCalendrierMois(), tir.NumeroGroupePapier());
}

// --- TTemplateSpecList -------------------------------------------------------

TTemplateSpecList::TTemplateSpecList(const TTirageList& lst, bool bCalMonthlyOnly)
{
    for (Tirage2* tir : lst) {
        // The null test must come first, since the later terms dereference the format. On
        // duplicates the first format of a size stays; prices are not read here, unlike in
        // TirageAdd.
        if (!tir || (bCalMonthlyOnly && !tir->TemplateCalendrierMois()) || containsSpec(*tir))
            continue;
        push_back(TTemplateSpec(tir));
    }
}

// The first match wins, so list order matters: a two-sided query can be answered by an earlier
// one-sided spec. The result is -1 when nothing fits.
qint32 TTemplateSpecList::indexOfSpec(qint32 width, qint32 height, bool RectoVerso, bool CalendrierMensuel) const
{
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i].MatchSpec(width, height, RectoVerso, CalendrierMensuel))
            return qint32(i);
    return -1;
}

qint32 TTemplateSpecList::indexOfSpec(const KZTtemplateVandrel2& tplNor) const
{
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i].MatchSpec(tplNor))
            return qint32(i);
    return -1;
}

qint32 TTemplateSpecList::indexOfSpec(const Tirage2& tir) const
{
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i].MatchSpec(tir))
            return qint32(i);
    return -1;
}

void TTemplateSpecList::TirageAdd(IMainFrame* main, Tirage2* tir)
{
    const qint32 idx = indexOfSpec(*tir);
    if (idx < 0) {
        push_back(TTemplateSpec(tir));
        return;
    }
    TTemplateSpec& spec = (*this)[size_t(idx)];
    // Prices are compared only when the size is already listed, so the first format of a size
    // needs no price yet. With 2.00 stored and 1.50 offered the comparison is positive and the new
    // format takes over; an offer of 2.50 changes nothing.
    if (!spec.fTirage || TiragePriceCompare(main, *spec.fTirage, *tir) >= 0)
        spec.fTirage = tir;
}

Tarif2* TTemplateSpecList::getMinimumPrice(IMainFrame* main, const Tirage2& tirage)
{
    TPrintTarifList* prices = main ? main->GetWebSvcTemplatePrices() : nullptr;
    if (!prices)
        throw Exception(QStringLiteral("TTemplateSpecList.getMinimumPrice: no template prices"));
    return prices->Items(tirage.Id())->getMinimumPrice(QString());
}

int TTemplateSpecList::TiragePriceCompare(IMainFrame* main, const Tirage2& tir1, const Tirage2& tir2)
{
    return TTarifList::priceCompare(getMinimumPrice(main, tir1), getMinimumPrice(main, tir2));
}

// One entry per spec in the same order, so indexes agree with the spec list. A spec made without a
// format gives a null entry.
std::shared_ptr<IArcList<Tirage2*>> TTemplateSpecList::TirageList() const
{
    auto list = TArcList<Tirage2*>::Create();
    for (const TTemplateSpec& spec : *this)
        list->Add(spec.fTirage);
    return list;
}

// --- TTemplateProduct --------------------------------------------------------

void TTemplateProduct::SetTplCal(TemplateCalendrier2* cal, bool owned)
{
    // With owned set, the caller must give the pointer up, because the product will free it.
    // Otherwise the design has to outlive its use here.
    if (owned)
        fTplCal.setOwned(std::unique_ptr<TemplateCalendrier2>(cal));
    else
        fTplCal.setBorrowed(cal);
}

// Setter used by the serializer: the copy read from a file belongs to the product until
// XMLloadFinalize finds the catalogue's design.
void TTemplateProduct::SetTplCalOwned(std::unique_ptr<TemplateCalendrier2> cal)
{
    SetTplCal(cal.release(), true);
}

qint32 TTemplateProduct::GetTplCalId() const
{
    if (!TplCal())
        throw Exception(QStringLiteral("TTemplateProduct.GetTplCalId: no calendar selected"));
    return TplCal()->Id();
}

// March 2024 gives 2024 * 12 + 2 = 24290. Consecutive months differ by one, also across a year's
// end, so callers can add months without handling the year.
qint32 TTemplateProduct::getDateAsInt(qint32 year, qint32 month)
{
    if (month < 1 || month > 12)
        throw Exception(QStringLiteral("TTemplateProduct.getDateAsInt: month invalid"));
    if (year < 2000 || year > 2100)
        throw Exception(QStringLiteral("TTemplateProduct.getDateAsInt: year invalid"));
    return year * 12 + month - 1;
}

qint32 TTemplateProduct::getYearFromDate(qint32 date)
{
    if (date < kFirstMonthIndex || date > kLastMonthIndex)
        throw Exception(QStringLiteral("TTemplateProduct.getYearFromDate: date invalid"));
    return date / 12;
}

// Undoes the month - 1 of getDateAsInt: 24290 % 12 is 2, which gives month 3.
qint32 TTemplateProduct::getMonthFromDate(qint32 date)
{
    if (date < kFirstMonthIndex || date > kLastMonthIndex)
        throw Exception(QStringLiteral("TTemplateProduct.getMonthFromDate: date invalid"));
    return date % 12 + 1;
}

qint32 TTemplateProduct::getTodayAsInt()
{
    const QDate today = TStationClock::Today();
    return getDateAsInt(today.year(), today.month());
}

// A null list becomes an empty one, because the other methods use the list without testing it. The
// list passed in is shared, not copied.
void TTemplateProduct::SetImgsAvailableList(std::shared_ptr<TOrderImageList> imgList)
{
    fImgsAvailableLst = imgList ? std::move(imgList) : TArcList<TOrderImageBase*>::Create();
}

void TTemplateProduct::SetImages(std::vector<TOrderImageBase*> arr)
{
    SetImgsAvailableList(TArcList<TOrderImageBase*>::Create(std::span<TOrderImageBase* const>(arr)));
}

// Looks in the list of available pictures, not in the frames of the pages. The const_cast is there
// only because the list holds non-const pointers.
bool TTemplateProduct::IsImageUsed(const TOrderImageBase* img) const
{
    return fImgsAvailableLst->Contains(const_cast<TOrderImageBase*>(img));
}

TTirageList* TTemplateProduct::AvailablePrintList(IMainFrame* main) const
{
    return main ? main->GetWebSvcTemplateProducts() : nullptr;
}

QString TTemplateProduct::PageLabel(qint32 pageNum, TProductLabelMode mode) const
{
    const bool shortText = mode == plm_short;
    if (IsCalendarMonthly()) {
        if (pageNum <= 1)
            return DefaultTexts().txCover.Text();
        // Page 1 is the cover, so page 2 is the first month. With a start of 24290, page 2 stays
        // at 24290, March 2024, and page 13 gives 24301, February 2025. A start month that was
        // never set leads to an index below the valid range, and the conversion raises.
        const qint32 date = pageNum + fDateStart - 2;
        const QString month = monthName(getMonthFromDate(date)).Text();
        const qint32 year = getYearFromDate(date);
        return (shortText ? DefaultTexts().txMonthYear : DefaultTexts().txTheNthPage).Text({month, year});
    }
    // Outside monthly calendars there are two sides: page 1 is the front and any other number is
    // taken as the back.
    if (pageNum == 1)
        return shortText ? DefaultTexts().txRecto.Text() : DefaultTexts().txTheRecto.Text();
    return shortText ? DefaultTexts().txVerso.Text() : DefaultTexts().txTheVerso.Text();
}

TProductPrice TTemplateProduct::GetUnitPrice(qint32 qty) const
{
    return GetBasePrice(mainFrame(), GetTirageId(), qty);
}

TProductPrice TTemplateProduct::GetPrice() const
{
    // The whole quantity goes into the lookup, since the price row may depend on it; the unit
    // price found is then multiplied by that quantity.
    TProductPrice price = GetUnitPrice(Quantity());
    price.price = price.price.MulRound(double(Quantity()));
    return price;
}

// --- pages and pictures --------------------------------------------------------

TTemplateProduct::TTemplateProduct()
    : fImgsAvailableLst(TArcList<TOrderImageBase*>::Create()),
      fCustomizedPageList(TArcList<TCustomizedPageBase*>::Create())
{
}

// Delegates to the default constructor so that both lists exist before the order is set.
TTemplateProduct::TTemplateProduct(TPrintOrder* order) : TTemplateProduct()
{
    SetParent(order);
}

// The pages belong to the product and are freed, while the pictures only leave their list. Both
// lists are handed out as shared pointers, so they are emptied here and a remaining holder does
// not keep pointers to freed pages.
TTemplateProduct::~TTemplateProduct()
{
    fImgsAvailableLst->Clear();
    pagesFree();
    SetTplCal(nullptr);
}

void TTemplateProduct::pagesFree()
{
    fCustomizedPageList->ClearAndFree();
}

void TTemplateProduct::SetPages(std::vector<std::unique_ptr<TCustomizedPageBase>> arr)
{
    DesignedContent::PagesReplace(*fCustomizedPageList, std::move(arr));
}

// Gives null for a page of another class, so callers have to test the result.
TCustomizedPage* TTemplateProduct::TemplatePage(qint32 index) const
{
    return dynamic_cast<TCustomizedPage*>(fCustomizedPageList->GetItem(index));
}

// Stands for the whole product's template. Null when there are no pages, when the first is not a
// template page or when it has no template.
KZTtemplateVandrel2* TTemplateProduct::firstTemplate() const
{
    if (fCustomizedPageList->GetCount() == 0)
        return nullptr;
    TCustomizedPage* page = TemplatePage(0);
    return page ? page->TplVandrel() : nullptr;
}

// Decided by the first page's template, not by TplType. Templates of monthly calendars have type 1
// too, so callers that must tell the two apart ask IsCalendarMonthly first.
bool TTemplateProduct::IsCalendarAnnual() const
{
    KZTtemplateVandrel2* tpl = firstTemplate();
    return tpl && tpl->Type_() == 1;
}

// Counts the frames the customer can fill but not remove; deletable frames are left out.
qint32 TTemplateProduct::GetNbCustomizableFrames() const
{
    qint32 n = 0;
    for (TCustomizedPageBase* page : *fCustomizedPageList)
        if (page)
            for (TCustomizedFrame* frame : page->CustomizedFrameList())
                if (frame && !frame->isDeletable() && frame->isImageCustomizable())
                    ++n;
    return n;
}

bool TTemplateProduct::HasFixedBackgroundFrames() const
{
    for (TCustomizedPageBase* page : *fCustomizedPageList)
        if (page)
            for (TCustomizedFrame* frame : page->CustomizedFrameList())
                if (frame && frame->TypeFrame() == TTypeFrame::FrameFixedUnderBg)
                    return true;
    return false;
}

TCustomizedPageBase* TTemplateProduct::GetPageByNum(qint32 pageNum) const
{
    return DesignedContent::PageByNum(*fCustomizedPageList, pageNum);
}

TOrderImageBase* TTemplateProduct::ImageUsedAdd(TOrderImageBase* img)
{
    return DesignedContent::ImageUsedAdd(Order(), *fImgsAvailableLst, img);
}

void TTemplateProduct::ImageUsedDel(IMainFrame* main, TOrderImageBase* img, bool force)
{
    // Gets the pages as well as the picture list, since frames may hold the picture too;
    // ImageUsedAdd works on the list alone.
    DesignedContent::ImageUsedDel(Order(), *fImgsAvailableLst, *fCustomizedPageList, main, img, force);
}

bool TTemplateProduct::ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg)
{
    return DesignedContent::ImageReplace(Order(), *fImgsAvailableLst, *fCustomizedPageList, oldImg, newImg);
}

bool TTemplateProduct::IsEmpty() const
{
    return DesignedContent::IsEmpty(*fCustomizedPageList);
}

QString TTemplateProduct::TirageLabel(TProductLabelMode mode) const
{
    if (!Tirage() || !Order())
        return QStringLiteral("?");
    // Passes the first page's template because its paper can decide the order of the sides in the
    // text.
    return TProductSizeText::FormatTirageName(*Tirage(), mode, firstTemplate());
}

QString TTemplateProduct::ProductLabel() const
{
    const QString tir = TirageLabel(plm_std);
    // The monthly test must stay before the annual one, which can also be true for a monthly
    // calendar. What matches no test is named a card.
    if (IsCalendarMonthly())
        return DefaultTexts().txPagePerMonthCalendarProduct.Text({tir});
    if (IsCalendarAnnual())
        return DefaultTexts().txAnnualCalendarProduct.Text({tir});
    if (IsDesignerPrint())
        return DefaultTexts().txDesignerPrintProduct.Text({tir});
    return DefaultTexts().txCardProduct.Text({tir});
}

QString TTemplateProduct::ProductCartLabel() const
{
    const QString tir = TirageLabel(plm_full);
    if (IsCalendarMonthly())
        return DefaultTexts().txPagePerMonthCalendarProductDot.Text({tir});
    if (IsCalendarAnnual())
        return DefaultTexts().txAnnualCalendarProductDot.Text({tir});
    if (IsDesignerPrint())
        return DefaultTexts().txDesignerPrintProductDot.Text({tir});
    return DefaultTexts().txCardProductDot.Text({tir});
}

Tarif2* TTemplateProduct::GetBaseTarif(IMainFrame* main, qint32 idTirage, qint32 qty)
{
    TPrintTarifList* prices = main ? main->GetWebSvcTemplatePrices() : nullptr;
    if (!prices)
        throw Exception(QStringLiteral("TTemplateProduct.GetBaseTarif: price not found"));
    std::unique_ptr<TTarifList> applied = TarifTiers::GetAppliedPrices(*prices->Items(idTirage), qty, false, QString());
    // Never returns null for a missing price: an empty result raises, and GetBasePrice relies on
    // this when it reads the row.
    if (!applied || applied->Count() == 0)
        throw Exception(QStringLiteral("TTemplateProduct.GetBaseTarif: price not found"));
    return applied->Items(0);
}

TProductPrice TTemplateProduct::GetBasePrice(IMainFrame* main, qint32 idTirage, qint32 qty)
{
    const Tarif2* row = GetBaseTarif(main, idTirage, qty);
    TProductPrice price;
    price.qty = qty;
    price.priceType = row->TypeDeTarif();
    // The type of the row decides which amount is read: a count of packs in whole units, or a
    // money price. Reading the other field would give an amount of the wrong kind.
    price.price = price.priceType == Tarif_TypeTarif::Packs ? TMoney::FromUnits(row->CoutEnPacks())
                                                            : TMoney::FromDouble(row->CoutEnPrix());
    // The main frame needs no test here, as GetBaseTarif has already raised without one.
    main->priceRound(price);
    return price;
}

void TTemplateProduct::Check() const
{
    bool content = false;
    for (TCustomizedPageBase* page : *fCustomizedPageList) {
        if (!page)
            continue;
        bool pageInError = false;
        for (TCustomizedFrame* frame : page->CustomizedFrameList()) {
            // Frames that are not sent to the laboratory neither count as content nor cause an
            // error.
            if (!frame || !frame->isToSendToWVXlab())
                continue;
            content = true;
            const bool valid = frame->Image() && frame->Image()->IsImageValid();
            // Frame order matters. A missing picture marks the page, and a valid user background
            // that comes later clears the mark; a missing picture after that background marks it
            // again. Text frames count as content and need no picture.
            if (!frame->isText() && !valid)
                pageInError = true;
            else if (frame->TypeFrame() == TTypeFrame::FrameBgUser && valid)
                pageInError = false;
        }
        if (pageInError)
            throw EUser(DefaultTexts().txProductInvalidOrMissingImage.Text({ProductLabel(), page->PageLabel()}));
    }
    // Also reached when the product has no pages at all.
    if (!content)
        throw EUser(DefaultTexts().txProductHasNoImage.Text({ProductLabel()}));
}

bool TTemplateProduct::XMLloadFinalize(TPrintOrder* order, IMainFrame* main)
{
    // A failed step only clears the result and the next ones still run, so as much as possible is
    // linked to the catalogue even when the method returns false.
    bool ok = TTirageProductBase::XMLloadFinalize(order, main);
    if (TplCal()) {
        TTemplateCalendarList* cals = main ? main->GetWebSvcTemplateCalendars() : nullptr;
        // The id is read from the copy before SetTplCal replaces it. When the catalogue has no
        // such design, or there is no main frame, the copy stays in place and the load counts as
        // incomplete.
        if (TemplateCalendrier2* found = cals ? cals->findById(GetTplCalId()) : nullptr) {
            if (found != TplCal())
                SetTplCal(found, false);
        } else {
            ok = false;
        }
    }
    if (!DesignedContent::PagesLoadFinalize(*fCustomizedPageList, order, main))
        ok = false;
    DesignedContent::ScrapImagesRemove(*fImgsAvailableLst);
    return ok;
}

// The strings name the properties in saved orders, so renaming one would cut the link to files
// already written. Pages and the calendar are set through unique pointers and become the product's
// own, whereas pictures arrive as plain pointers.
LC_RTTI_IMPLEMENT(TTemplateProduct)
{
    b.Prop(QStringLiteral("TplType"), &TTemplateProduct::TplType, &TTemplateProduct::SetTplType);
    b.Prop(QStringLiteral("Images"), &TTemplateProduct::Images, &TTemplateProduct::SetImages);
    b.Prop(QStringLiteral("Pages"), &TTemplateProduct::Pages, &TTemplateProduct::SetPages);
    b.Prop(QStringLiteral("TplCal"), &TTemplateProduct::TplCal, &TTemplateProduct::SetTplCalOwned);
    b.Prop(QStringLiteral("DateStart"), &TTemplateProduct::DateStart, &TTemplateProduct::SetDateStart);
}
