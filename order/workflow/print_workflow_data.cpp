/*
 * Chooses the print formats a customer can order and narrows them by group, size and finish. The
 * catalogue is first cut down to formats that are grouped, printable and priced, and equal ones
 * are merged so that the cheapest stands for them. The filtered lists and finish choices are built
 * from that base on demand and kept; each filter setter drops the lists that depend on it. The
 * current product and the products selected so far are tracked beside them, and the printer
 * look-ups share one process-wide service.
 */
#include "order/workflow/print_workflow_data.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/catalogue/tarif_list.h"
#include "order/images/print_group.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/prices/money.h"
#include "order/products/print_product.h"
#include "platform/print/printer.h"

#include <atomic>

namespace {

// Formats without a finish group, in a shop whose other formats have one.
constexpr qint32 kFinishGroupOfUngrouped = 11;

// Replaces the platform printer when set; null means the platform's own. The pointer is not owned,
// so the object must outlive its use here.
std::atomic<TPrinter*> gPrinterService{nullptr};
std::atomic<bool> gPrintersLogged{false};

std::shared_ptr<TTirageArcList> NewList()
{
    return TArcList<Tirage2*>::Create();
}

std::shared_ptr<TTirageArcList> Filtered(const TTirageArcList& from, const std::function<bool(const Tirage2*)>& keep)
{
    auto list = NewList();
    for (Tirage2* tir : from)
        if (keep(tir))
            list->Add(tir);
    return list;
}

bool IsMoney(Tarif_TypeTarif type)
{
    return type == Tarif_TypeTarif::EurosMagasin || type == Tarif_TypeTarif::EurosCB;
}

QString LastPathElement(const QString& title)
{
    // lastIndexOf gives -1 for a missing separator, so the larger result is the last separator of
    // either kind. "a\b/c" gives "c", and a title without separators is returned whole.
    const qsizetype at = std::max(title.lastIndexOf(u'\\'), title.lastIndexOf(u'/'));
    return at < 0 ? title : title.mid(at + 1);
}
} // namespace

// --- TTirageSpecList

TTirageSpecList::TTirageSpecList(TFinishOf finishOf) : fFinishOf(std::move(finishOf)) {}

qint32 TTirageSpecList::finishOf(const Tirage2* tir) const
{
    // Without a finish function the format's own paper group is used, with 0 left as it is.
    return fFinishOf ? fFinishOf(tir) : tir->NumeroGroupePapier();
}

// Finds the entry a format can be merged into, or -1. Sizes match in either orientation, so 10 x
// 15 and 15 x 10 are one size, but finish, border, prefix and the hidden-size flag must be equal
// too. The group counts just when bGrpOk is set.
int TTirageSpecList::TirageSpecFind(const Tirage2* tir, bool bGrpOk) const
{
    for (int i = 0; i < int(fSpecs.size()); ++i) {
        const TTirageSpec& s = fSpecs[size_t(i)];
        if (bGrpOk && s.group != tir->NumeroGroupeFormat())
            continue;
        const bool sameSize = (s.width == tir->Largeur() && s.height == tir->Longueur()) ||
                              (s.width == tir->Longueur() && s.height == tir->Largeur());
        if (sameSize && s.finish == finishOf(tir) && s.border == tir->AvecMarges() && s.prefix == tir->Prefixe() &&
            s.hideSizeTxt == tir->MasquerFormatTirage())
            return i;
    }
    return -1;
}

void TTirageSpecList::TirageAdd(IMainFrame* main, Tirage2* tir, bool bGrpOk)
{
    const int at = TirageSpecFind(tir, bGrpOk);
    if (at < 0) {
        // Group 0 is stored when groups are ignored, and bGrpOk must then stay false for the whole
        // list, or later searches would compare real groups with 0.
        fSpecs.push_back({bGrpOk ? tir->NumeroGroupeFormat() : 0, tir->Largeur(), tir->Longueur(), finishOf(tir),
                          tir->Prefixe(), tir->MasquerFormatTirage(), tir->AvecMarges(), tir});
        return;
    }
    // On equal prices the later format in catalogue order stands for the merged format.
    TTirageSpec& spec = fSpecs[size_t(at)];
    // With 0.30 kept and 0.25 offered the comparison is positive and the cheaper format takes
    // over. The entry's size stays that of the first format, which does no harm as the search
    // accepts both orientations.
    if (TiragePriceCompare(main, spec.tirage, tir) >= 0)
        spec.tirage = tir;
}

std::shared_ptr<TTirageArcList> TTirageSpecList::TirageList() const
{
    // The order is that of each entry's first format, even where a later, cheaper one now stands
    // for it.
    auto list = NewList();
    for (const TTirageSpec& s : fSpecs)
        list->Add(s.tirage);
    return list;
}

Tarif2* TTirageSpecList::getMinimumPrice(IMainFrame* main, const Tirage2* tirage)
{
    return main->GetWebSvcPrintPrices()->Items(tirage->Id())->getMinimumPrice(QString());
}

Tarif2* TTirageSpecList::getMaximumPrice(IMainFrame* main, const Tirage2* tirage)
{
    return main->GetWebSvcPrintPrices()->Items(tirage->Id())->getMaximumPrice(QString());
}

int TTirageSpecList::TiragePriceCompare(IMainFrame* main, const Tirage2* tir1, const Tirage2* tir2)
{
    return TTarifList::priceCompare(getMinimumPrice(main, tir1), getMinimumPrice(main, tir2));
}

// --- choices

void TGroupIdChoice::Accumulate(IMainFrame* main, const Tirage2* tir)
{
    // Both rows are used without a null check, so the format must have a price. The base product
    // list guarantees this by leaving out formats without one.
    Tarif2* low = TTirageSpecList::getMinimumPrice(main, tir);
    const double high = TTirageSpecList::getMaximumPrice(main, tir)->CoutEnPrix();
    if (!MinPrice) {
        // Keeps a pointer to the price row, not a copy, so the price list must outlive the choice.
        // A null MinPrice also marks a choice that has received no format.
        MinPrice = low;
        MaxPrice = high;
        return;
    }
    if (TTarifList::priceCompare(low, MinPrice) < 0)
        MinPrice = low;
    // Formats costing 0.20 to 0.50 and 0.15 to 0.30 together give a range of 0.15 to 0.50.
    MaxPrice = std::max(MaxPrice, high);
}

QString TGroupIdChoice::PriceAsString(IMainFrame* main) const
{
    if (!MinPrice)
        return {};
    if (MinPrice->TypeDeTarif() == Tarif_TypeTarif::Packs)
        return main->pricePackToStr(MinPrice->CoutEnPacks(), true);
    if (IsMoney(MinPrice->TypeDeTarif()))
        return main->priceToStr(TMoney::FromDouble(MinPrice->CoutEnPrix()), true);
    return {};
}

QString TGroupIdChoice::FullDescription(IMainFrame* main) const
{
    if (!MinPrice)
        return {};
    QString txt;
    if (MinPrice->TypeDeTarif() == Tarif_TypeTarif::Packs)
        txt = DefaultTexts().txFromPrice.Text({main->pricePackToStr(MinPrice->CoutEnPacks(), true)});
    else if (IsMoney(MinPrice->TypeDeTarif())) {
        const QString low = main->priceToStr(TMoney::FromDouble(MinPrice->CoutEnPrix()), true);
        // A range is shown when the bounds differ, as for 0.20 and 0.50; equal bounds give the
        // single price. The exact comparison works because both numbers are read from price rows
        // without arithmetic.
        txt = MinPrice->CoutEnPrix() != MaxPrice
                  ? DefaultTexts().txFromToPrice.Text({low, main->priceToStr(TMoney::FromDouble(MaxPrice), false)})
                  : low;
    }
    const QString desc = Description();
    // Character 10 is a line feed, which puts the description below the price.
    if (!desc.isEmpty())
        txt += QChar(10) + desc;
    return txt;
}

QString TGroupIdChoiceFinish::Name() const
{
    return GroupId() == 0 ? QString() : DefaultTexts().txPrintFinishNames.Text(GroupId());
}

QString TGroupIdChoiceFinish::Description() const
{
    return GroupId() == 0 ? QString() : DefaultTexts().txPrintFinishDescriptions.Text(GroupId());
}

QString TGroupIdChoicePrintGroup::Name() const
{
    return GroupId() == 0 ? QString() : DefaultTexts().txPrintGroupNames.Text(GroupId());
}

// --- the print workflow

TWorkflowDataProductPrint::TWorkflowDataProductPrint(IMainFrame* main) : TWorkflowDataProductBase(main) {}

TWorkflowDataProductPrint::~TWorkflowDataProductPrint() = default;

TProduct* TWorkflowDataProductPrint::GetCurrentProduct() const
{
    return fCurrentPrintProduct;
}

qint32 TWorkflowDataProductPrint::FinishGroupOf(const Tirage2* tir)
{
    // Called for its side effect: building the base list sets fAnyFinishGroup, which the next line
    // reads. Before that the flag would not yet describe the catalogue.
    getPrintProductListNoFilter();
    return tir->NumeroGroupePapier() == 0 && fAnyFinishGroup ? kFinishGroupOfUngrouped : tir->NumeroGroupePapier();
}

std::shared_ptr<TTirageArcList> TWorkflowDataProductPrint::getPrintProductListNoFilter()
{
    if (fPrintProductList)
        return fPrintProductList;
    TTirageList* formats = fMain->GetWebSvcPrintProducts();
    bool anyProductGroup = false;
    // Both flags are taken from the whole catalogue before anything is filtered out, so a format's
    // finish number does not depend on which other formats are available.
    fAnyFinishGroup = false;
    for (const Tirage2* tir : *formats) {
        fAnyFinishGroup = fAnyFinishGroup || tir->NumeroGroupePapier() != 0;
        anyProductGroup = anyProductGroup || tir->NumeroGroupeFormat() != 0;
    }
    // A null groups pointer switches the group check off. That happens when no format has a group
    // or when the shop's group list is empty; otherwise an empty list would exclude every format.
    // Finishes are handled the same way below.
    TProductGroupList* groups = anyProductGroup ? fMain->GetWebSvcPrintGroups() : nullptr;
    if (groups && groups->IsEmpty())
        groups = nullptr;
    TProductGroupList* finishes = fAnyFinishGroup ? fMain->GetWebSvcPrintSurfaces() : nullptr;
    if (finishes && finishes->IsEmpty())
        finishes = nullptr;

    // FinishGroupOf cannot be used while this list is being built: it calls this method, and with
    // fPrintProductList still unset it would recurse without end. The same rule is therefore
    // written out here and in the loop.
    const bool anyFinish = fAnyFinishGroup;
    TTirageSpecList specs([anyFinish](const Tirage2* tir) {
        return tir->NumeroGroupePapier() == 0 && anyFinish ? kFinishGroupOfUngrouped : tir->NumeroGroupePapier();
    });
    TPrintTarifList* prices = fMain->GetWebSvcPrintPrices();
    for (Tirage2* tir : *formats) {
        if (groups && !groups->findById(tir->NumeroGroupeFormat()))
            continue;
        const qint32 finish =
            tir->NumeroGroupePapier() == 0 && anyFinish ? kFinishGroupOfUngrouped : tir->NumeroGroupePapier();
        if (finishes && !finishes->findById(finish))
            continue;
        // The checks come before merging, so a format that cannot be printed or priced never
        // replaces one that can.
        if (!isPrintProductAvailable(tir))
            continue;
        // Without a price of its own the format cannot be merged, priced nor described.
        const TTarifList* rows = prices->TryGetValue(tir->Id());
        if (!rows || !rows->getMinimumPrice(QString())) {
            LogDebugFmt(QStringLiteral("Print product excluded (id: %d): no price"), {tir->Id()});
            continue;
        }
        // With shop groups in force, equal formats in two groups stay separate, so that the group
        // filter can find one in each group. Without them they merge across groups.
        specs.TirageAdd(fMain, tir, groups != nullptr);
    }
    fPrintProductList = specs.TirageList();
    return fPrintProductList;
}

bool TWorkflowDataProductPrint::isPrintProductAvailable(const Tirage2* tirage)
{
    // Id 0 means the format needs no particular printer. Any other id requires direct printing and
    // a printer found under the format's Windows name.
    if (tirage->ImprimanteBorneId() == 0)
        return true;
    if (!fMain->IsDirectPrintAvailable())
        return false;
    logAvailablePrinters();
    return FindPrinterById(tirage->ImprimanteBorneNomWindows()) != nullptr;
}

std::shared_ptr<TTirageArcList> TWorkflowDataProductPrint::getPrintProductListWithGroupFilter()
{
    if (!fPrintProductListWithGroupFilter) {
        const qint32 grp = fGroup;
        // Group 0 stands for no group filter and lets every format through.
        fPrintProductListWithGroupFilter = Filtered(
            *getPrintProductListNoFilter(), [grp](const Tirage2* t) { return grp == 0 || t->NumeroGroupeFormat() == grp; });
    }
    return fPrintProductListWithGroupFilter;
}

std::shared_ptr<TTirageArcList> TWorkflowDataProductPrint::getPrintProductListWithSizeFilter()
{
    if (!fPrintProductListWithSizeFilter) {
        // With width and height both 0 no size has been chosen, and the list is empty rather than
        // complete.
        if (fFilterWidth == 0 && fFilterHeight == 0)
            fPrintProductListWithSizeFilter = NewList();
        else
            fPrintProductListWithSizeFilter = Filtered(*getPrintProductListWithGroupFilter(), [this](const Tirage2* t) {
                // Unlike merging, this match is strict on orientation: a filter of 10 x 15 does
                // not find a format stored as 15 x 10. The filter values must be those of the
                // format that stands for the merged entry.
                return t->Largeur() == fFilterWidth && t->Longueur() == fFilterHeight && t->Prefixe() == fPrefix &&
                       t->MasquerFormatTirage() == fHideSizeTxt;
            });
    }
    return fPrintProductListWithSizeFilter;
}

std::shared_ptr<TTirageArcList> TWorkflowDataProductPrint::getPrintProductListWithSizeAndFinishFilter()
{
    if (!fPrintProductListWithSizeAndFinishFilter)
        fPrintProductListWithSizeAndFinishFilter = Filtered(
            *getPrintProductListWithSizeFilter(), [this](const Tirage2* t) { return FinishGroupOf(t) == fFinish; });
    return fPrintProductListWithSizeAndFinishFilter;
}

std::shared_ptr<TTirageArcList> TWorkflowDataProductPrint::getPrintProductListWithGroupAndFinishFilter()
{
    if (!fPrintProductListWithGroupAndFinishFilter)
        fPrintProductListWithGroupAndFinishFilter = Filtered(
            *getPrintProductListWithGroupFilter(), [this](const Tirage2* t) { return FinishGroupOf(t) == fFinish; });
    return fPrintProductListWithGroupAndFinishFilter;
}

std::shared_ptr<TTirageArcList> TWorkflowDataProductPrint::getPrintProductListForSizeChoice()
{
    // The alternative workflow narrows the sizes by finish as well, so there the finish must be
    // set before the sizes are read.
    return fMain->isAltPrintWorkflow() ? getPrintProductListWithGroupAndFinishFilter()
                                       : getPrintProductListWithGroupFilter();
}

std::unique_ptr<TGroupIdChoiceList> TWorkflowDataProductPrint::finishChoices(const TTirageArcList& formats)
{
    auto list = std::make_unique<TGroupIdChoiceList>(true);
    bool anyFinish = false;
    for (const Tirage2* t : formats)
        anyFinish = anyFinish || FinishGroupOf(t) != 0;
    // Without finishes, or without formats, a single choice with id 0 and no price is returned, so
    // the list is never empty in that case. Its name and description are empty.
    if (!anyFinish) {
        list->Add(std::make_unique<TGroupIdChoiceFinish>(0, nullptr, 0));
        return list;
    }
    auto addGroup = [&](qint32 id) {
        auto choice = std::make_unique<TGroupIdChoiceFinish>(id, nullptr, 0);
        for (const Tirage2* t : formats)
            if (FinishGroupOf(t) == id)
                choice->Accumulate(fMain, t);
        // A finish that no format uses has gathered no price and is left out.
        if (choice->MinPrice)
            list->Add(std::move(choice));
    };
    TProductGroupList* shopFinishes = fMain->GetWebSvcPrintSurfaces();
    // The shop's own list sets the order of the choices when there is one.
    if (shopFinishes && !shopFinishes->IsEmpty()) {
        for (const GroupeProduitPhotographe2* g : *shopFinishes)
            addGroup(g->NumeroRessource());
        return list;
    }
    // Otherwise finishes appear in the order in which the formats first use them, without
    // duplicates.
    std::vector<qint32> seen;
    for (const Tirage2* t : formats)
        if (std::find(seen.begin(), seen.end(), FinishGroupOf(t)) == seen.end())
            seen.push_back(FinishGroupOf(t));
    for (qint32 id : seen)
        addGroup(id);
    return list;
}

// The workflow owns the returned list. The pointer becomes invalid when a size, prefix,
// hidden-size or group setter resets it, so callers should ask again after such a change.
TGroupIdChoiceList* TWorkflowDataProductPrint::getPrintFinishListWithSizeFilter()
{
    if (!fPrintFinishListWithSizeFilter)
        fPrintFinishListWithSizeFilter = finishChoices(*getPrintProductListWithSizeFilter());
    return fPrintFinishListWithSizeFilter.get();
}

TGroupIdChoiceList* TWorkflowDataProductPrint::getPrintFinishListWithGroupFilter()
{
    if (!fPrintFinishListWithGroupFilter)
        fPrintFinishListWithGroupFilter = finishChoices(*getPrintProductListWithGroupFilter());
    return fPrintFinishListWithGroupFilter.get();
}

TGroupIdChoiceList* TWorkflowDataProductPrint::getPrintGroupList()
{
    if (fPrintGroupList)
        return fPrintGroupList.get();
    // Built aside: a catalogue still loading raises before the list is kept.
    auto groups = std::make_unique<TGroupIdChoiceList>(true);
    auto formats = getPrintProductListNoFilter();
    bool anyGroup = false;
    for (const Tirage2* t : *formats)
        anyGroup = anyGroup || t->NumeroGroupeFormat() != 0;
    TProductGroupList* shopGroups = anyGroup ? fMain->GetWebSvcPrintGroups() : nullptr;
    if (shopGroups && !shopGroups->IsEmpty()) {
        // Choices follow the shop's order, and a group without an offered format is skipped
        // because its MinPrice stays null.
        for (const GroupeProduitPhotographe2* g : *shopGroups) {
            auto choice = std::make_unique<TGroupIdChoicePrintGroup>(g->NumeroRessource(), nullptr, 0);
            for (const Tirage2* t : *formats)
                if (t->NumeroGroupeFormat() == g->NumeroRessource())
                    choice->Accumulate(fMain, t);
            if (choice->MinPrice)
                groups->Add(std::move(choice));
        }
    }
    // The fallback choice has id 0, which the group filter treats as every format, so there is
    // always something to select.
    if (groups->IsEmpty())
        groups->Add(std::make_unique<TGroupIdChoicePrintGroup>(0, nullptr, 0));
    fPrintGroupList = std::move(groups);
    return fPrintGroupList.get();
}

// Drops what is derived from the size filter. The group-and-finish list does not depend on size
// and is kept.
void TWorkflowDataProductPrint::resetSizeFilteredLists()
{
    fPrintProductListWithSizeFilter.reset();
    fPrintProductListWithSizeAndFinishFilter.reset();
    fPrintFinishListWithSizeFilter.reset();
}

// Drops the two lists filtered by finish. The finish choices stay, since they list all finishes
// whichever one is selected.
void TWorkflowDataProductPrint::resetFinishFilteredLists()
{
    fPrintProductListWithSizeAndFinishFilter.reset();
    fPrintProductListWithGroupAndFinishFilter.reset();
}

// Group comes first in the chain of filters, so everything except the base product list and the
// group choices must be rebuilt.
void TWorkflowDataProductPrint::resetGroupFilteredLists()
{
    fPrintProductListWithGroupFilter.reset();
    fPrintFinishListWithGroupFilter.reset();
    resetSizeFilteredLists();
    resetFinishFilteredLists();
}

void TWorkflowDataProductPrint::Setgroup(qint32 value)
{
    resetGroupFilteredLists();
    fGroup = value;
}

void TWorkflowDataProductPrint::SetfilterWidth(qint32 value)
{
    resetSizeFilteredLists();
    fFilterWidth = value;
}

void TWorkflowDataProductPrint::SetfilterHeight(qint32 value)
{
    resetSizeFilteredLists();
    fFilterHeight = value;
}

void TWorkflowDataProductPrint::Setprefix(const QString& value)
{
    resetSizeFilteredLists();
    fPrefix = value;
}

void TWorkflowDataProductPrint::SethideSizeTxt(bool value)
{
    resetSizeFilteredLists();
    fHideSizeTxt = value;
}

void TWorkflowDataProductPrint::Setfinish(qint32 value)
{
    resetFinishFilteredLists();
    fFinish = value;
}

const std::shared_ptr<IArcList<TTirageProduct*>>& TWorkflowDataProductPrint::currentPrintProductList()
{
    if (!fCurrentPrintProductList)
        fCurrentPrintProductList = TArcList<TTirageProduct*>::Create();
    return fCurrentPrintProductList;
}

void TWorkflowDataProductPrint::SetcurrentPrintProduct(TTirageProduct* prod)
{
    fCurrentPrintProduct = prod;
    // A product is recorded once however often it becomes current. Passing null clears the current
    // product but leaves the recorded ones in place.
    if (prod && !currentPrintProductList()->Contains(prod))
        currentPrintProductList()->Add(prod);
    if (prod && !fCurrentPrintProductMrkPaused)
        if (IWorkflowPictureSource* source = WorkflowPictureSource())
            source->updateCurrentPrintProduct(fMain);
    imgAvailableSortRequest();
}

void TWorkflowDataProductPrint::SetcurrentPrintProductMrkPaused(bool value)
{
    fCurrentPrintProductMrkPaused = value;
    // Does the picture update that SetcurrentPrintProduct holds back while paused. Several product
    // changes during a pause thus end in one update, for the last product.
    if (!value && fCurrentPrintProduct)
        if (IWorkflowPictureSource* source = WorkflowPictureSource())
            source->updateCurrentPrintProduct(fMain);
}

bool TWorkflowDataProductPrint::hasCurrentPrintProduct(TTirageProduct* prod) const
{
    // The current product is compared directly, so a null argument matches when there is no
    // current product.
    return prod == fCurrentPrintProduct || (fCurrentPrintProductList && fCurrentPrintProductList->Contains(prod));
}

bool TWorkflowDataProductPrint::HasImageSelected() const
{
    if (!fCurrentPrintProductList)
        return false;
    for (TTirageProduct* prod : *fCurrentPrintProductList)
        if (prod->HasImgsAvailable())
            return true;
    return false;
}

int TWorkflowDataProductPrint::ImageSelectedCount() const
{
    if (!fCurrentPrintProductList)
        return 0;
    int count = 0;
    // Adds up copies, not pictures: two pictures ordered 3 and 2 times in recorded products give
    // 5. Formats of products not recorded here are skipped.
    for (const TImageTirageGroupData* grp : fMain->GetOrder()->ImagesSelectionneesTirage())
        for (const auto& entry : grp->Formats())
            if (fCurrentPrintProductList->Contains(entry->Product()))
                count += entry->Quantity();
    return count;
}

bool TWorkflowDataProductPrint::isUsingImage(TOrderImageBase* image)
{
    if (!fCurrentPrintProduct)
        throw Exception(QStringLiteral("TWorkflowDataProductPrint.isUsingImage: no current product"));
    return fCurrentPrintProduct->IsImageUsed(image);
}

TProductPrice TWorkflowDataProductPrint::getMinPrice()
{
    Tarif2* kept = nullptr;
    for (const Tirage2* tir : *getPrintProductListNoFilter()) {
        Tarif2* low = getMinimumPrice(tir);
        // Every format in the base list has a price, so low can be compared directly; on equal
        // prices the first one is kept.
        if (!kept || TTarifList::priceCompare(kept, low) > 0)
            kept = low;
    }
    if (!kept)
        throw Exception(QStringLiteral("TWorkflowDataProductPrint.getMinPrice: no product"));
    return TProductPrice::FromTarif(kept);
}

void TWorkflowDataProductPrint::SetPrinterService(TPrinter* printer)
{
    gPrinterService.store(printer);
}

TPrinter& TWorkflowDataProductPrint::PrinterService()
{
    TPrinter* printer = gPrinterService.load();
    return printer ? *printer : TPrinter::Printer();
}

TPrinterDevice* TWorkflowDataProductPrint::FindPrinterById(const QString& printerId)
{
    return PrinterService().FindPrinterById(printerId);
}

void TWorkflowDataProductPrint::SetActivePrinterById(const QString& printerId)
{
    PrinterService().SetActivePrinterById(printerId);
}

void TWorkflowDataProductPrint::logAvailablePrinters()
{
    // The exchange sets the flag and returns its old value in one step, so the printers are logged
    // once per process, even if several threads or workflows arrive together.
    if (gPrintersLogged.exchange(true))
        return;
    TPrinter& printer = PrinterService();
    LogDebug(QStringLiteral("Direct printing: printers available : START"));
    for (int i = 0; i < printer.Count(); ++i) {
        const QString& title = printer.Printers(i)->Title();
        LogDebugFmt(QStringLiteral(" -> printer [%s]=%s"), {LastPathElement(title), title});
    }
    LogDebug(QStringLiteral("Direct printing: printers available : END"));
}
