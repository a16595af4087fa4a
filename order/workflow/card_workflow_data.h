#pragma once

#include "foundation/lists/owner_list.h"
#include "order/products/template_product.h"
#include "order/workflow/product_workflow_data.h"
#include "order/workflow/template_workflow_common.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class ScrapFrame2;
class Tarif2;
class Tirage2;
class TClipartFrame;
class TTemplateVandrelData;

// The cached clip-art catalogue as the card workflow reads it: the
// clip-art ids and the decorative frames, in file order; the frames live
// as long as owner.
struct TClipartCatalogue
{
    QStringList clipartIds;
    std::vector<ScrapFrame2*> frames;
    std::shared_ptr<void> owner;
};
// The catalogue layer registers the reader; without one there is no clip-art.
using TClipartCatalogueReader = std::function<TClipartCatalogue(IMainFrame* main)>;

// The workflow of the two kinds built on background templates: greeting
// cards (themes 2 to 100) and designer prints (themes above 100). Lists
// depending on the language follow IMainFrame::Lang, those of a theme follow
// cardTheme. Main thread only.
class TWorkflowDataProductCard : public TWorkflowDataProductBase
{
public:
    explicit TWorkflowDataProductCard(IMainFrame* main);
    ~TWorkflowDataProductCard() override;

    static void SetClipartCatalogueReader(TClipartCatalogueReader reader);

    TProduct* GetCurrentProduct() const override;
    TTemplateProduct* currentCardProduct() const { return fCurrentCardProduct; }
    void SetcurrentCardProduct(TTemplateProduct* prod);

    qint32 cardTheme() const { return fCardTheme; }
    // A new theme forgets the theme's backgrounds and formats.
    void SetcardTheme(qint32 value);
    TTemplateType mode = TTemplateType::None;
    Tirage2* cardProduct = nullptr;
    qint32 filterWidth = 0;
    qint32 filterHeight = 0;
    // Read once, then 1 until set again.
    int askedPageNum() { return TakeAskedPageNum(fAskedPageNum); }
    void SetaskedPageNum(int value) { fAskedPageNum = value; }

    void loadInfo();
    void autofillUserFramesToCheck() override;
    void checkLang();

    std::shared_ptr<IArcList<qint32>> getCardThemeList();
    bool hasCards();
    bool hasDesignerPrints();
    std::shared_ptr<IArcList<TTemplateVandrelData*>> getCardTemplateVandrelDataList();

    std::shared_ptr<IArcList<Tirage2*>> getCardProductList();
    std::shared_ptr<IArcList<Tirage2*>> getCardProductListForTheme();
    std::shared_ptr<IArcList<Tirage2*>> getDesignerPrintProductList();
    // The format of the mode's formats that fits the background, an exact
    // fit first; raises when none does.
    Tirage2* getCardProductFromTemplateVandrelData(TTemplateVandrelData* templateVandrelData);

    Tarif2* getMinimumPrice(const Tirage2* tirage);
    Tarif2* getMaximumPrice(const Tirage2* tirage);
    TProductPrice getMinPrice() override;
    TProductPrice getMinPrice(TTemplateType forMode);

    // A one-card preview of a choice tile, not in the order; the caller owns it.
    std::unique_ptr<TTemplateProduct> getPreview(Tirage2* forProduct, TTemplateVandrelData* templateVandrelData);
    // Completes the frames once their information is there; false until then.
    bool completePreview(TTemplateProduct* cardPreview, Tirage2* forProduct, TTemplateVandrelData* templateVandrelData);
    // The customer picks a background: a new card of that format in place
    // of the current one, built before the current one goes.
    TTemplateProduct* chooseBackground(Tirage2* forProduct, TTemplateVandrelData* templateVandrelData);

    void addFrameUserIfNeeded();
    // Clip-art ids shown on the design screen, latest of the file first
    // (the screens wrap each in a drag payload).
    const QStringList& getClipartList();
    // Decorative frames, latest of the file first; owned here.
    const TOwnerList<TClipartFrame>& getClipartFrameList();

    void UpdateControlList(TControl* ctrlList) override;
    bool isUsingImage(TOrderImageBase* image) override;
    bool hasMinMaxPhotos() override { return true; }
    int getMinPhotos() override;
    int getMaxPhotos() override { return 0; }

private:
    std::shared_ptr<IArcList<Tirage2*>> formatsWith(const std::function<bool(const TTemplateVandrelData&)>& bgOk,
                                                    qint32 theme);
    void fillPreview(TTemplateProduct* preview, TTemplateVandrelData* bg);
    void clipartsLoad();

    qint32 fCardTheme = 0;
    QString fLangForCache;
    bool fLangKnown = false;
    std::shared_ptr<IArcList<qint32>> fCardThemeList;
    std::shared_ptr<IArcList<Tirage2*>> fCardProductList;
    std::shared_ptr<IArcList<Tirage2*>> fCardProductListForTheme;
    std::shared_ptr<IArcList<Tirage2*>> fDesignerPrintProductList;
    std::shared_ptr<IArcList<TTemplateVandrelData*>> fCardTemplateVandrelDataList;
    TTemplateProduct* fCurrentCardProduct = nullptr;
    bool fClipartsLoaded = false;
    QStringList fClipartList;
    std::unique_ptr<TOwnerList<TClipartFrame>> fClipartFrameList;
    int fAskedPageNum = 0;
};
