/*
 * Builds the print size tiles and passes the chosen size on to the next step. PrintSizeTileSpecs
 * merges catalogue records that share a key into one spec with a price range, and buttonsCreate
 * makes a tile from each spec. A click copies the tile's size, prefix and hide flag into the
 * workflow data. The tile class fits its wrapped text lines to the tile's width and realigns when
 * a height changes.
 */
#include "screens/sizes/ctrl_product_size_print.h"

#include "foundation/texts/default_texts.h"
#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/catalogue/tarif_list.h"
#include "order/main_frame.h"
#include "order/prices/money.h"
#include "order/products/product_size_text.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/graphics/text_layout.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/text.h"
#include "shell/workflow/step_registry.h"

#include <cmath>
#include <map>

// ------------------------------------------------------------------ tile

const TClassInfo& TProductPrintSizeButton::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TProductPrintSizeButton>("TProductPrintSizeButton", &TProductSizeButton::StaticClassInfo())
            .Build();
    return info;
}

TProductPrintSizeButton::TProductPrintSizeButton(const QString& dfltStyle) : TProductSizeButton(nullptr, dfltStyle) {}

QString TProductPrintSizeButton::SecondPrefixLine(const QString& prefix)
{
    // A carriage return takes precedence over a line feed. For "A\r\nB" the cut is at the return,
    // the line feed left in front is removed, and "B" remains. For "A\nB\nC" the later line feed
    // goes too, giving "BC".
    int cut = prefix.indexOf(QChar(13));
    if (cut < 0)
        cut = prefix.indexOf(QChar(10));
    if (cut < 0)
        return {};
    QString rest = prefix.mid(cut + 1);
    rest.remove(QChar(10));
    // Blanks and control characters both ends.
    int b = 0;
    int e = int(rest.size());
    // If the rest holds only blanks, b meets e and the result is empty, which hides the second
    // line.
    while (b < e && rest.at(b) <= QChar(32))
        ++b;
    while (e > b && rest.at(e - 1) <= QChar(32))
        --e;
    return rest.mid(b, e - b);
}

void TProductPrintSizeButton::Setprefix(const QString& value)
{
    // The base receives the whole prefix; only the part after the first line break is kept here
    // for the separate text part.
    TProductSizeButton::Setprefix(value);
    fPrefix2 = SecondPrefixLine(value);
    if (fTTextPrefix) {
        fTTextPrefix->SetText(fPrefix2);
        fTTextPrefix->SetVisible(!fPrefix2.isEmpty());
    }
    textLayoutUpdate();
}

void TProductPrintSizeButton::SetText(const QString& text)
{
    TProductSizeButton::SetText(text);
    textLayoutUpdate();
}

void TProductPrintSizeButton::StyleApplied()
{
    // Reported once below, with the text lines fitted.
    ICtrlToResize* report = ctrlToResize();
    // With no listener set, the base cannot report the tile while its text heights are still
    // unknown. The pointer is put back straight after.
    SetctrlToResize(nullptr);
    TProductSizeButton::StyleApplied();
    SetctrlToResize(report);
    fTLayoutText = FindStyleResource<TLayout>(QStringLiteral("layouttext"));
    fTTextPrefix = FindStyleResource<TText>(QStringLiteral("textPrefix2"));
    if (fTTextPrefix) {
        fTTextPrefix->SetText(fPrefix2);
        fTTextPrefix->SetVisible(!fPrefix2.isEmpty());
        TBounds m = fTTextPrefix->Margins();
        m.Left = TextMargins();
        m.Right = TextMargins();
        fTTextPrefix->SetMargins(m);
    }
    textLayoutUpdate();
    // The text lines are known only now: the step hears of them again.
    if (ctrlToResize())
        ctrlToResize()->onTileButtonStyleApplied(this);
}

void TProductPrintSizeButton::FreeStyle()
{
    // The pointers are dropped before the style goes, so the null checks in Setprefix and
    // textLayoutUpdate skip the missing parts.
    fTTextPrefix = nullptr;
    fTLayoutText = nullptr;
    TProductSizeButton::FreeStyle();
}

void TProductPrintSizeButton::Resize()
{
    // A new width can change where lines wrap, so the heights are measured again.
    TProductSizeButton::Resize();
    textLayoutUpdate();
}

void TProductPrintSizeButton::applyTextMargins()
{
    TProductSizeButton::applyTextMargins();
    if (fTTextPrefix) {
        TBounds m = fTTextPrefix->Margins();
        m.Left = TextMargins();
        m.Right = TextMargins();
        fTTextPrefix->SetMargins(m);
    }
}

void TProductPrintSizeButton::setTextAndDescMinWidth(float)
{
    // The text lines wrap inside the tile instead of growing past it.
    TTileButton::applyTextMargins();
}

// Gives one text part the height its wrapped text needs. Returns true only if the height or
// visibility changed, which tells the caller whether to realign.
bool TProductPrintSizeButton::textFit(TText* part)
{
    if (!part)
        return false;
    const float oldH = part->Height();
    const bool oldVisible = part->Visible();
    // An empty part is hidden and set to height 0, so it takes no room in the layout.
    if (part->Text().isEmpty()) {
        part->SetVisible(false);
        part->SetHeight(0);
        return oldVisible || oldH != 0;
    }
    if (!part->WordWrap())
        part->SetWordWrap(true);
    const TBounds& m = part->Margins();
    TTextLayout::Params p;
    p.Text = part->Text();
    p.Font = part->Font();
    // The text gets the tile's width less its side margins, but at least 1: a tile of 200 with
    // margins of 10 leaves 180. The very large height keeps the measurement from being cut off.
    p.Rect = TRectF(0, 0, std::max(1.0f, Width() - m.Left - m.Right), 1e6);
    p.WordWrap = true;
    p.HorzAlign = TTextAlign::Leading;
    p.VertAlign = TTextAlign::Leading;
    const TTextLayout layout(p);
    // Rounded up so the last line is not clipped: a text height of 37.2 with margins of 2 and 3
    // gives 38 + 5 = 43.
    const float h = float(std::ceil(layout.TextSize().height())) + m.Top + m.Bottom;
    part->SetHeight(h);
    part->SetVisible(true);
    return h != oldH || !oldVisible;
}

void TProductPrintSizeButton::textLayoutUpdate()
{
    // Realign or a height change below may resize the tile and lead back here; the flag stops that
    // from recursing.
    if (fInTextLayout)
        return;
    fInTextLayout = true;
    bool changed = textFit(TextPart());
    // textFit stands before the || so that it runs even if the first part has already changed.
    changed = textFit(fTTextPrefix) || changed;
    if (fTLayoutText) {
        // Only visible parts count, and the main text only if it sits directly in this layout.
        // Heights of 40 and 20 give 60; with the second line hidden, 40.
        const float h = (TextPart() && TextPart()->Visible() && TextPart()->Parent() == fTLayoutText
                             ? TextPart()->Height()
                             : 0) +
                        (fTTextPrefix && fTTextPrefix->Visible() ? fTTextPrefix->Height() : 0);
        if (h != fTLayoutText->Height()) {
            fTLayoutText->SetHeight(h);
            changed = true;
        }
    }
    // Realigning only after a real change saves layout work.
    if (changed)
        Realign();
    fInTextLayout = false;
}

// ------------------------------------------------------------------ tiles of the step

QString PrintSizeTileKey(const Tirage2& record)
{
    // Records with equal keys share one tile. Width 10, length 15 and prefix "Mat" give
    // "10x15.Mat0", or "10x15.Mat1" when the size text is hidden.
    return QString::number(record.Largeur()) + QLatin1Char('x') + QString::number(record.Longueur()) +
           QLatin1Char('.') + record.Prefixe() + (record.MasquerFormatTirage() ? QLatin1Char('1') : QLatin1Char('0'));
}

namespace {

bool isMoney(Tarif_TypeTarif kind)
{
    return kind == Tarif_TypeTarif::EurosMagasin || kind == Tarif_TypeTarif::EurosCB;
}

} // namespace

QString SizeTilePriceText(IMainFrame* main, const Tarif2* lowest, double highest)
{
    // No lowest price means no price text. The same holds for price kinds that are neither packs
    // nor money.
    if (!lowest)
        return {};
    const TDefaultTexts& tx = DefaultTexts();
    if (lowest->TypeDeTarif() == Tarif_TypeTarif::Packs)
        return tx.txFromPrice.Text({main->pricePackToStr(lowest->CoutEnPacks(), true)});
    if (!isMoney(lowest->TypeDeTarif()))
        return {};
    const QString low = main->priceToStr(TMoney::FromDouble(lowest->CoutEnPrix()), true);
    // Equal amounts show a single price; 0.20 and 0.35 show a from-to text.
    return lowest->CoutEnPrix() == highest
               ? low
               : tx.txFromToPrice.Text({low, main->priceToStr(TMoney::FromDouble(highest), false)});
}

std::vector<TPrintSizeTileSpec> PrintSizeTileSpecs(IMainFrame* main, const TTirageArcList& records, bool mobile)
{
    std::vector<TPrintSizeTileSpec> specs;
    // Maps a key to an index, not a pointer, because specs may move its elements as it grows.
    std::map<QString, std::size_t> byKey;
    for (Tirage2* record : records) {
        if (!record)
            continue;
        Tarif2* low = TTirageSpecList::getMinimumPrice(main, record);
        Tarif2* high = TTirageSpecList::getMaximumPrice(main, record);
        // A record without a highest price counts as 0 and so cannot raise a maximum already
        // found.
        const double highAmount = high ? high->CoutEnPrix() : 0;
        const QString key = PrintSizeTileKey(*record);
        const auto known = byKey.find(key);
        if (known != byKey.end()) {
            TPrintSizeTileSpec& s = specs[known->second];
            // A further record with a known key changes only the price range; text, size and order
            // stay those of the first record. Highest prices of 0.30 and then 0.45 leave 0.45.
            if (low && (!s.lowest || TTarifList::priceCompare(low, s.lowest) < 0))
                s.lowest = low;
            s.highest = std::max(s.highest, highAmount);
            continue;
        }
        TPrintSizeTileSpec s;
        s.key = key;
        s.lowest = low;
        s.highest = highAmount;
        s.text = main->printFmtSizeLabel(record, nullptr, plm_full_2_lines);
        // Catalogue sizes are whole centimetres; tiles are drawn in millimetres.
        qint32 shortSide = 0;
        qint32 longSide = 0;
        // With this flag the length is ignored and the tile is drawn 2 to 3: width 10 gives 100 by
        // 150. Otherwise the smaller side comes first, so 20 by 15 gives 150 and 200.
        if (record->MasquerCadreRedim()) {
            shortSide = record->Largeur() * 10;
            longSide = record->Largeur() * 15;
        } else {
            shortSide = std::min(record->Largeur(), record->Longueur()) * 10;
            longSide = std::max(record->Largeur(), record->Longueur()) * 10;
        }
        // Tiles lie on their long side on mobile and stand upright elsewhere.
        s.x = mobile ? longSide : shortSide;
        s.y = mobile ? shortSide : longSide;
        // Unlike x and y, these keep the catalogue's own values and order, since a click hands
        // them to the workflow data.
        s.filterWidth = record->Largeur();
        s.filterHeight = record->Longueur();
        s.displayOrder = record->PositionAffichage();
        s.prefix = record->Prefixe();
        s.hideSizeTxt = record->MasquerFormatTirage();
        // The size before push_back is the index the new spec will get.
        byKey.emplace(key, specs.size());
        specs.push_back(std::move(s));
    }
    // Price texts wait until all records are merged, because a later record can still widen the
    // range.
    for (TPrintSizeTileSpec& s : specs)
        s.priceTxt = SizeTilePriceText(main, s.lowest, s.highest);
    return specs;
}

// ------------------------------------------------------------------ step

QString TCtrlProductSizePrint::TopBarTitle()
{
    return fMain->KZTdesign() == kztd_mobile ? DefaultTexts().txSelectSize.Text()
                                               : DefaultTexts().txChoosePrintSize.Text();
}

void TCtrlProductSizePrint::buttonsCreate(TPagingTileList& list)
{
    auto data = WorkflowData<TWorkflowDataProductPrint>();
    const std::shared_ptr<TTirageArcList> records = data->getPrintProductListForSizeChoice();
    const bool mobile = fMain->KZTdesign() == kztd_mobile;
    for (const TPrintSizeTileSpec& s : PrintSizeTileSpecs(fMain, *records, mobile)) {
        auto* tile = new TProductPrintSizeButton();
        tile->Setkey(s.key);
        tile->SetText(s.text);
        tile->Setx(s.x);
        tile->Sety(s.y);
        tile->SetfilterWidth(s.filterWidth);
        tile->SetfilterHeight(s.filterHeight);
        tile->SetdisplayOrder(s.displayOrder);
        tile->Setprefix(s.prefix);
        tile->SethideSizeTxt(s.hideSizeTxt);
        tile->SetpriceTxt(s.priceTxt);
        // Names count from 1 in the order of the specs; sorting afterwards does not rename the
        // tiles.
        tile->SetName(QStringLiteral("ButtonPrintSize%1").arg(list.size() + 1));
        list.push_back(tile);
    }
    Sort(list);
}

void TCtrlProductSizePrint::onChoiceButtonClick(TCtrlPagingTileChoiceButton* sender)
{
    auto* tile = dynamic_cast<TProductSizeButton*>(sender);
    if (!tile)
        return;
    try {
        auto data = WorkflowData<TWorkflowDataProductPrint>();
        // These four values are the ones that make up the tile key, so together they describe the
        // whole group of records behind the tile, not a single record.
        data->SetfilterWidth(tile->filterWidth());
        data->SetfilterHeight(tile->filterHeight());
        data->Setprefix(tile->prefix());
        data->SethideSizeTxt(tile->hideSizeTxt());
        // The filters are set before the step changes, so the next step can read them when it
        // opens.
        fMain->goWorkflowStep(fMain->isAltPrintWorkflow() ? wsProductChoicePrintBorder : wsProductChoicePrintFinish,
                              true, true);
    } catch (const std::exception& e) {
        fMain->ShowEx(e, nullptr);
    }
}

void RegisterMediaSaveChoiceStep();

void RegisterProductSizeSteps()
{
    RegisterMediaSaveChoiceStep();
    RegisterStepClass(wsProductSizePrint, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlProductSizePrint>(main, static_cast<TControl*>(page));
    });
}

void UnregisterProductSizeSteps()
{
    // Undoes both registrations made by RegisterProductSizeSteps; a step added there needs its
    // counterpart here.
    UnregisterStepClass(wsProductSizePrint);
    UnregisterStepClass(wsProductChoiceMediaSave);
}
