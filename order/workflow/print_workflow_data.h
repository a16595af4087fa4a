#pragma once

#include "foundation/lists/arc_list.h"
#include "foundation/lists/owner_list.h"
#include "order/workflow/product_workflow_data.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Tarif2;
class Tirage2;
class TPrinter;
class TPrinterDevice;
class TTirageProduct;

// Print formats shared with the catalogue (the lists own nothing).
using TTirageArcList = IArcList<Tirage2*>;

// Print formats the customer cannot tell apart, merged into one entry
// represented by the cheapest of them.
struct TTirageSpec {
    qint32 group = 0;
    qint32 width = 0;
    qint32 height = 0;
    qint32 finish = 0;
    QString prefix;
    bool hideSizeTxt = false;
    bool border = false;
    Tirage2* tirage = nullptr;
};

class TTirageSpecList
{
public:
    // The finish group a format counts in; by default its own.
    using TFinishOf = std::function<qint32(const Tirage2*)>;
    explicit TTirageSpecList(TFinishOf finishOf = {});

    void TirageAdd(IMainFrame* main, Tirage2* tir, bool bGrpOk);
    // Index of the first matching spec, -1 when none.
    int TirageSpecFind(const Tirage2* tir, bool bGrpOk) const;
    std::shared_ptr<TTirageArcList> TirageList() const;
    const std::vector<TTirageSpec>& Specs() const { return fSpecs; }

    // The cheapest (dearest) row of the plain aim; null when it has none.
    static Tarif2* getMinimumPrice(IMainFrame* main, const Tirage2* tirage);
    static Tarif2* getMaximumPrice(IMainFrame* main, const Tirage2* tirage);
    static int TiragePriceCompare(IMainFrame* main, const Tirage2* tir1, const Tirage2* tir2);

private:
    qint32 finishOf(const Tirage2* tir) const;

    TFinishOf fFinishOf;
    std::vector<TTirageSpec> fSpecs;
};

// One entry of a choice list: a product group or a finish with the price
// range of its formats. GroupId 0 is the single entry that stands for no group.
class TGroupIdChoice
{
public:
    TGroupIdChoice(qint32 grpId, Tarif2* price, double max) : fGroupId(grpId), MinPrice(price), MaxPrice(max) {}
    virtual ~TGroupIdChoice() = default;

    qint32 GroupId() const { return fGroupId; }
    virtual QString Name() const = 0;
    virtual QString Description() const = 0;
    virtual QString FullDescription(IMainFrame* main) const;
    virtual QString PriceAsString(IMainFrame* main) const;

    // Takes a format into the range.
    void Accumulate(IMainFrame* main, const Tirage2* tir);

private:
    qint32 fGroupId;

public:
    Tarif2* MinPrice;
    double MaxPrice;
};

class TGroupIdChoiceFinish : public TGroupIdChoice
{
public:
    using TGroupIdChoice::TGroupIdChoice;
    QString Name() const override;
    QString Description() const override;
};

class TGroupIdChoicePrintGroup : public TGroupIdChoice
{
public:
    using TGroupIdChoice::TGroupIdChoice;
    QString Name() const override;
    QString Description() const override { return {}; }
};

using TGroupIdChoiceList = TOwnerList<TGroupIdChoice>;

// The print workflow: the shop's print formats as the print screens offer
// them (all, of a product group, of a size, of a finish), the choice lists
// with their price ranges, and the print lines of this workflow.
class TWorkflowDataProductPrint : public TWorkflowDataProductBase
{
public:
    explicit TWorkflowDataProductPrint(IMainFrame* main);
    ~TWorkflowDataProductPrint() override;

    TProduct* GetCurrentProduct() const override;

    std::shared_ptr<TTirageArcList> getPrintProductListNoFilter();
    std::shared_ptr<TTirageArcList> getPrintProductListWithGroupFilter();
    std::shared_ptr<TTirageArcList> getPrintProductListWithSizeFilter();
    std::shared_ptr<TTirageArcList> getPrintProductListWithSizeAndFinishFilter();
    std::shared_ptr<TTirageArcList> getPrintProductListWithGroupAndFinishFilter();
    std::shared_ptr<TTirageArcList> getPrintProductListForSizeChoice();

    TGroupIdChoiceList* getPrintFinishListWithSizeFilter();
    TGroupIdChoiceList* getPrintFinishListWithGroupFilter();
    TGroupIdChoiceList* getPrintGroupList();

    // The finish group a format counts in: a format without one, in a shop
    // whose other formats have one, counts in group 11. The catalogue's
    // record keeps its own value.
    qint32 FinishGroupOf(const Tirage2* tir);

    qint32 group() const { return fGroup; }
    void Setgroup(qint32 value);
    qint32 filterWidth() const { return fFilterWidth; }
    void SetfilterWidth(qint32 value);
    qint32 filterHeight() const { return fFilterHeight; }
    void SetfilterHeight(qint32 value);
    qint32 finish() const { return fFinish; }
    void Setfinish(qint32 value);
    bool border() const { return fBorder; }
    void Setborder(bool value) { fBorder = value; }
    const QString& prefix() const { return fPrefix; }
    void Setprefix(const QString& value);
    bool hideSizeTxt() const { return fHideSizeTxt; }
    void SethideSizeTxt(bool value);

    TTirageProduct* currentPrintProduct() const { return fCurrentPrintProduct; }
    void SetcurrentPrintProduct(TTirageProduct* prod);
    // Every print line of this workflow, made on first use.
    const std::shared_ptr<IArcList<TTirageProduct*>>& currentPrintProductList();
    bool hasCurrentPrintProductList() const { return fCurrentPrintProductList && fCurrentPrintProductList->GetCount() > 0; }
    bool currentPrintProductMrkPaused() const { return fCurrentPrintProductMrkPaused; }
    void SetcurrentPrintProductMrkPaused(bool value);
    bool hasCurrentPrintProduct(TTirageProduct* prod) const;
    bool HasImageSelected() const;
    int ImageSelectedCount() const;

    bool isUsingImage(TOrderImageBase* image) override;
    TProductPrice getMinPrice() override;
    bool hasMinMaxPhotos() override { return false; }
    int getMinPhotos() override { return 0; }
    int getMaxPhotos() override { return 0; }

    Tarif2* getMinimumPrice(const Tirage2* tirage) const { return TTirageSpecList::getMinimumPrice(fMain, tirage); }
    Tarif2* getMaximumPrice(const Tirage2* tirage) const { return TTirageSpecList::getMaximumPrice(fMain, tirage); }

    bool isPrintProductAvailable(const Tirage2* tirage);

    // The station's printers: the process-wide printer service unless one
    // is set (null: back to the process-wide one).
    static void SetPrinterService(TPrinter* printer);
    static TPrinter& PrinterService();
    static TPrinterDevice* FindPrinterById(const QString& printerId);
    // Raises "Printer not found (%s)" when there is none.
    static void SetActivePrinterById(const QString& printerId);
    static void logAvailablePrinters();

private:
    void resetGroupFilteredLists();
    void resetSizeFilteredLists();
    void resetFinishFilteredLists();
    std::unique_ptr<TGroupIdChoiceList> finishChoices(const TTirageArcList& formats);

    qint32 fGroup = 0;
    qint32 fFilterWidth = 0;
    qint32 fFilterHeight = 0;
    qint32 fFinish = 0;
    bool fBorder = false;
    QString fPrefix;
    bool fHideSizeTxt = false;
    bool fAnyFinishGroup = false;

    std::shared_ptr<TTirageArcList> fPrintProductList;
    std::shared_ptr<TTirageArcList> fPrintProductListWithGroupFilter;
    std::shared_ptr<TTirageArcList> fPrintProductListWithGroupAndFinishFilter;
    std::shared_ptr<TTirageArcList> fPrintProductListWithSizeFilter;
    std::shared_ptr<TTirageArcList> fPrintProductListWithSizeAndFinishFilter;
    std::unique_ptr<TGroupIdChoiceList> fPrintFinishListWithSizeFilter;
    std::unique_ptr<TGroupIdChoiceList> fPrintFinishListWithGroupFilter;
    std::unique_ptr<TGroupIdChoiceList> fPrintGroupList;

    TTirageProduct* fCurrentPrintProduct = nullptr;
    std::shared_ptr<IArcList<TTirageProduct*>> fCurrentPrintProductList;
    bool fCurrentPrintProductMrkPaused = false;
};
