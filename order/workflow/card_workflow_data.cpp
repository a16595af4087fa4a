/*
 * Works out which formats and backgrounds make greeting cards or designer prints, prices them, and
 * builds previews and the chosen card. The list getters share one pattern: checkLang drops lists
 * of another language, then a missing list is computed from the TTemplatesInfo catalogue and kept.
 * chooseBackground puts its new card into fCurrentCardProduct, which the photo count, image use
 * and page overview then read. The clip-art lists stand apart: each object reads them once,
 * through a reader shared by all objects.
 */
#include "order/workflow/card_workflow_data.h"

#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/main_frame.h"
#include "order/pages/customized_page.h"
#include "order/pages/frame_border.h"
#include "order/workflow/overview_page_list.h"
#include "order/workflow/template_catalog.h"

namespace {

// The static is built on first use, so a reader can be registered at any point of start-up; until
// then it is empty.
TClipartCatalogueReader& clipartReader()
{
    static TClipartCatalogueReader reader;
    return reader;
}

std::shared_ptr<TTemplatesInfo> catalogueOf(IMainFrame* main)
{
    return TCtrlScreenBase::WorkflowData<TTemplatesInfo>(main);
}

} // namespace

TWorkflowDataProductCard::TWorkflowDataProductCard(IMainFrame* main) : TWorkflowDataProductBase(main) {}

TWorkflowDataProductCard::~TWorkflowDataProductCard() = default;

// Objects that have already loaded their clip-art keep it. An empty function takes the reader
// away.
void TWorkflowDataProductCard::SetClipartCatalogueReader(TClipartCatalogueReader reader)
{
    clipartReader() = std::move(reader);
}

TProduct* TWorkflowDataProductCard::GetCurrentProduct() const
{
    return fCurrentCardProduct;
}

void TWorkflowDataProductCard::SetcurrentCardProduct(TTemplateProduct* prod)
{
    // Stored first because loadInfo reads it. The object does not own the card, so overwriting the
    // pointer deletes nothing.
    fCurrentCardProduct = prod;
    imgAvailableSortRequest();
    loadInfo();
}

void TWorkflowDataProductCard::SetcardTheme(qint32 value)
{
    if (value == fCardTheme)
        return;
    fCardTheme = value;
    // Just these two lists are computed from fCardTheme; the others cover all themes and stay
    // valid.
    fCardTemplateVandrelDataList.reset();
    fCardProductListForTheme.reset();
}

void TWorkflowDataProductCard::loadInfo()
{
    // Page 0 is read below, so a card without pages has to leave here.
    if (!fCurrentCardProduct || fCurrentCardProduct->CustomizedPageList()->GetCount() == 0)
        return;
    const KZTtemplateVandrel2* tpl = fCurrentCardProduct->TemplatePage(0)->TplVandrel();
    if (tpl)
        fMain->LoadWebSvcTemplateVandrelInfo(tpl->Type_(), tpl->HauteurPapier(), tpl->LargeurPapier());
}

void TWorkflowDataProductCard::autofillUserFramesToCheck()
{
    loadInfo();
    TWorkflowDataProductBase::autofillUserFramesToCheck();
}

void TWorkflowDataProductCard::checkLang()
{
    const QString lang = fMain->Lang();
    // fLangKnown makes the first call store the language whatever Lang returns.
    if (fLangKnown && lang == fLangForCache)
        return;
    // The five lists must go together: the new language is recorded in the same pass, so a list
    // left out would pass for current from then on.
    fCardThemeList.reset();
    fCardTemplateVandrelDataList.reset();
    fLangForCache = lang;
    fLangKnown = true;
    fCardProductList.reset();
    fCardProductListForTheme.reset();
    fDesignerPrintProductList.reset();
}

std::shared_ptr<IArcList<qint32>> TWorkflowDataProductCard::getCardThemeList()
{
    // Runs before the null test, or a list of the previous language would be returned. The other
    // list getters keep the same order.
    checkLang();
    if (!fCardThemeList) {
        auto list = TArcList<qint32>::Create();
        for (qint32 id : *catalogueOf(fMain)->getTplBackgroundFilteredTypeList(nullptr, false))
            if (id > 0)
                list->Add(id);
        fCardThemeList = list;
    }
    return fCardThemeList;
}

bool TWorkflowDataProductCard::hasCards()
{
    // The border lies between 100, still a card, and 101, the first designer print.
    for (qint32 id : *getCardThemeList())
        if (id <= 100)
            return true;
    return false;
}

bool TWorkflowDataProductCard::hasDesignerPrints()
{
    for (qint32 id : *getCardThemeList())
        if (id > 100)
            return true;
    return false;
}

std::shared_ptr<IArcList<TTemplateVandrelData*>> TWorkflowDataProductCard::getCardTemplateVandrelDataList()
{
    checkLang();
    if (!fCardTemplateVandrelDataList)
        fCardTemplateVandrelDataList = catalogueOf(fMain)->getTplBackgroundFilteredList(nullptr, fCardTheme, false);
    return fCardTemplateVandrelDataList;
}

// Keeps a format as soon as one of its backgrounds in the theme passes bgOk. The lambda holds
// locals and bgOk by reference, so it must not outlive this call.
std::shared_ptr<IArcList<Tirage2*>> TWorkflowDataProductCard::formatsWith(
    const std::function<bool(const TTemplateVandrelData&)>& bgOk, qint32 theme)
{
    std::shared_ptr<TTemplatesInfo> catalogue = catalogueOf(fMain);
    return TemplateFormatList(fMain, [&](Tirage2* tir) {
        if (tir->TemplateCalendrierMois())
            return false;
        for (TTemplateVandrelData* bg : *catalogue->getTplBackgroundFilteredList(tir, theme, false))
            if (bgOk(*bg))
                return true;
        return false;
    });
}

std::shared_ptr<IArcList<Tirage2*>> TWorkflowDataProductCard::getCardProductList()
{
    checkLang();
    if (!fCardProductList)
        fCardProductList = formatsWith(
            [](const TTemplateVandrelData& bg) {
                // The -1 below names no theme, so the sorting happens here: 5 and 100 pass, 1 and
                // 120 do not. A format with backgrounds of both kinds is in this list and in the
                // designer print list.
                const qint32 type = bg.TplVandrel()->Type_();
                return type != 1 && type <= 100;
            },
            -1);
    return fCardProductList;
}

std::shared_ptr<IArcList<Tirage2*>> TWorkflowDataProductCard::getCardProductListForTheme()
{
    checkLang();
    // The theme has already narrowed the backgrounds, so one of any type is enough.
    if (!fCardProductListForTheme)
        fCardProductListForTheme = formatsWith([](const TTemplateVandrelData&) { return true; }, fCardTheme);
    return fCardProductListForTheme;
}

std::shared_ptr<IArcList<Tirage2*>> TWorkflowDataProductCard::getDesignerPrintProductList()
{
    checkLang();
    if (!fDesignerPrintProductList)
        fDesignerPrintProductList =
            formatsWith([](const TTemplateVandrelData& bg) { return bg.TplVandrel()->Type_() > 100; }, -1);
    return fDesignerPrintProductList;
}

Tirage2* TWorkflowDataProductCard::getCardProductFromTemplateVandrelData(TTemplateVandrelData* templateVandrelData)
{
    // Stays null for a mode other than the two; that case, a null background and a search without
    // a fit end in the same exception.
    std::shared_ptr<IArcList<Tirage2*>> source;
    if (mode == TTemplateType::ClassicTemplate)
        source = getCardProductList();
    else if (mode == TTemplateType::DesignerPrint)
        source = getDesignerPrintProductList();
    const KZTtemplateVandrel2* tpl = templateVandrelData ? templateVandrelData->TplVandrel() : nullptr;
    Tirage2* loose = nullptr;
    if (source && tpl)
        for (Tirage2* tir : *source) {
            const TTemplateSpec spec(tir);
            if (spec.MatchSpecExact(*tpl))
                return tir;
            // A loose fit is remembered, not returned, because a later format may fit exactly:
            // loose format 1 followed by exact format 2 gives 2.
            if (!loose && spec.MatchSpec(*tpl))
                loose = tir;
        }
    if (!loose)
        throw Exception(QStringLiteral("TWorkflowDataProductCard.getCardProductFromTemplateVandrelData: product not found"));
    return loose;
}

Tarif2* TWorkflowDataProductCard::getMinimumPrice(const Tirage2* tirage)
{
    return TemplateMinimumPrice(fMain, tirage);
}

Tarif2* TWorkflowDataProductCard::getMaximumPrice(const Tirage2* tirage)
{
    return TemplateMaximumPrice(fMain, tirage);
}

TProductPrice TWorkflowDataProductCard::getMinPrice()
{
    Tarif2* lowest = TemplateLowestTariff(fMain, *getCardProductList());
    // The cards' lowest tariff goes in as the starting value, so the cheaper kind wins: 1.5 for
    // cards and 0.5 for prints give 0.5.
    lowest = TemplateLowestTariff(fMain, *getDesignerPrintProductList(), lowest);
    return TemplateLowestPrice(lowest, QStringLiteral("TWorkflowDataProductCard.getMinPrice: no product"));
}

TProductPrice TWorkflowDataProductCard::getMinPrice(TTemplateType forMode)
{
    // Remains null for a mode without a list of its own, and TemplateLowestPrice then raises the
    // message.
    Tarif2* lowest = nullptr;
    if (forMode == TTemplateType::ClassicTemplate)
        lowest = TemplateLowestTariff(fMain, *getCardProductList());
    else if (forMode == TTemplateType::DesignerPrint)
        lowest = TemplateLowestTariff(fMain, *getDesignerPrintProductList());
    return TemplateLowestPrice(lowest, QStringLiteral("TWorkflowDataProductCard.getMinPrice: no product"));
}

void TWorkflowDataProductCard::fillPreview(TTemplateProduct* preview, TTemplateVandrelData* bg)
{
    // Collage backgrounds keep their frames unfilled in a preview.
    if (TTemplateProduct::IsCollageId(bg->TplVandrel()->Type_()))
        return;
    int idx = 0;
    autofillPageUserFrames(preview->TemplatePage(0), idx, false, nullptr, false);
}

std::unique_ptr<TTemplateProduct> TWorkflowDataProductCard::getPreview(Tirage2* forProduct,
                                                                       TTemplateVandrelData* templateVandrelData)
{
    auto preview = std::make_unique<TTemplateProduct>(fMain->GetOrder());
    preview->SetTirage(forProduct);
    preview->SetQuantity(1);
    preview->SetTplType(mode);
    KZTtemplateVandrel2* tpl = templateVandrelData->TplVandrel();
    // The load comes before TplVandrelInfo is read. If it does not succeed, the page is built with
    // null and completePreview finishes it later.
    KZTtemplateVandrelFrameInfo* info =
        fMain->LoadWebSvcTemplateVandrelInfo(tpl->Type_(), tpl->LargeurPapier(), tpl->HauteurPapier())
            ? templateVandrelData->TplVandrelInfo()
            : nullptr;
    preview->CustomizedPageList()->Add(
        new TCustomizedPage(preview.get(), fMain, tpl, info, templateVandrelData->ImgRecto(), 1, nullptr));
    fillPreview(preview.get(), templateVandrelData);
    return preview;
}

bool TWorkflowDataProductCard::completePreview(TTemplateProduct* cardPreview, Tirage2*,
                                               TTemplateVandrelData* templateVandrelData)
{
    TCustomizedPage* page = cardPreview->TemplatePage(0);
    // Lets a caller ask repeatedly: frames that have their information are not filled a second
    // time.
    if (page->FramesInfoOk())
        return true;
    KZTtemplateVandrel2* tpl = templateVandrelData->TplVandrel();
    if (!fMain->LoadWebSvcTemplateVandrelInfo(tpl->Type_(), tpl->LargeurPapier(), tpl->HauteurPapier()))
        return false;
    page->FramesInfoComplete(fMain, tpl, templateVandrelData->TplVandrelInfo());
    fillPreview(cardPreview, templateVandrelData);
    return true;
}

TTemplateProduct* TWorkflowDataProductCard::chooseBackground(Tirage2* forProduct,
                                                             TTemplateVandrelData* templateVandrelData)
{
    // If BuildClassicTemplate raises, the exception leaves before SetcurrentCardProduct and the
    // current card stays in place.
    TTemplateProduct* prod = TTemplatesInfo::ReplaceTemplateProduct(
        fMain, fCurrentCardProduct, forProduct, [&](TTemplateProduct* p) {
            if (mode != TTemplateType::None)
                p->SetTplType(mode);
            TTemplatesInfo::BuildClassicTemplate(fMain, p, templateVandrelData);
        });
    SetcurrentCardProduct(prod);
    return prod;
}

void TWorkflowDataProductCard::addFrameUserIfNeeded()
{
    if (!fCurrentCardProduct || fCurrentCardProduct->GetNbCustomizableFrames() > 0 ||
        fCurrentCardProduct->CustomizedPageList()->GetCount() == 0)
        return;
    AddHalfPageUserFrame(fMain, fCurrentCardProduct->TemplatePage(0));
}

void TWorkflowDataProductCard::clipartsLoad()
{
    if (fClipartsLoaded)
        return;
    // Set before the reader is looked at, so an attempt without a reader counts too: one
    // registered later is not used by this object.
    fClipartsLoaded = true;
    // Created even without a reader, because getClipartFrameList dereferences it.
    fClipartFrameList = std::make_unique<TOwnerList<TClipartFrame>>(true);
    if (!clipartReader())
        return;
    const TClipartCatalogue catalogue = clipartReader()(fMain);
    for (const QString& id : catalogue.clipartIds) {
        bool hidden = false;
        // One invisible frame of the same name hides the id; an id without a frame is shown.
        // Prepending reverses the order, so A, B, C with B hidden becomes C, A.
        for (const ScrapFrame2* frame : catalogue.frames)
            if (frame && frame->Nom() == id && !frame->PictureVisible())
                hidden = true;
        if (!hidden)
            fClipartList.prepend(id);
    }
    // Unlike the ids, frames are taken whether their picture is visible or not.
    for (const ScrapFrame2* frame : catalogue.frames)
        if (frame)
        {
            auto clipartFrame = std::make_unique<TClipartFrame>(*frame, fMain);
            fClipartFrameList->Insert(0, clipartFrame.get());
            // Released after Insert, so that the frame is still deleted should Insert throw.
            clipartFrame.release();
        }
}

const QStringList& TWorkflowDataProductCard::getClipartList()
{
    clipartsLoad();
    return fClipartList;
}

const TOwnerList<TClipartFrame>& TWorkflowDataProductCard::getClipartFrameList()
{
    clipartsLoad();
    return *fClipartFrameList;
}

void TWorkflowDataProductCard::UpdateControlList(TControl* ctrlList)
{
    UpdateOverviewPageList(ctrlList, fCurrentCardProduct);
}

bool TWorkflowDataProductCard::isUsingImage(TOrderImageBase* image)
{
    return TemplateProductUsesImage(fCurrentCardProduct, image);
}

int TWorkflowDataProductCard::getMinPhotos()
{
    // The floor of 1 covers both a missing card and one without customizable frames.
    return std::max(1, fCurrentCardProduct ? int(fCurrentCardProduct->GetNbCustomizableFrames()) : 0);
}
