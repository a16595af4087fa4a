#pragma once

#include "screens/sizes/product_size_base.h"

#include "order/workflow/print_workflow_data.h"

#include <vector>

// The tile text lines of the print-size and copy-to-media tiles: the size
// with the prefix's first line, the prefix's other line below, each as high
// as its text wrapped to the tile's width.
class TProductPrintSizeButton : public TProductSizeButton
{
    LC_GUI_CLASS(TProductPrintSizeButton)

public:
    explicit TProductPrintSizeButton(const QString& dfltStyle = QStringLiteral("productsizeprint"));

    void Setprefix(const QString& value) override;
    const QString& prefix2() const { return fPrefix2; }
    void SetText(const QString& text) override;
    void applyTextMargins() override;
    void setTextAndDescMinWidth(float minWidth) override;

    TText* Prefix2Part() const { return fTTextPrefix; }
    TLayout* LayoutTextPart() const { return fTLayoutText; }

    // The prefix's text after its first line, trimmed; empty for one line.
    static QString SecondPrefixLine(const QString& prefix);
    // Sizes a text part to its wrapped text for the tile's width; true
    // when that changed it.
    bool textFit(TText* part);
    void textLayoutUpdate();

protected:
    void StyleApplied() override;
    void FreeStyle() override;
    void Resize() override;

    TText* fTTextPrefix = nullptr;
    TLayout* fTLayoutText = nullptr;
    QString fPrefix2;

private:
    bool fInTextLayout = false;
};

// What one print-size tile shows and writes, from the catalogue's records.
struct TPrintSizeTileSpec
{
    QString key;
    QString text;
    QString prefix;
    QString priceTxt;
    qint32 x = 0;
    qint32 y = 0;
    qint32 filterWidth = 0;
    qint32 filterHeight = 0;
    qint32 displayOrder = 0;
    bool hideSizeTxt = false;
    Tarif2* lowest = nullptr;
    double highest = 0;
};
// A size tile's price: "From" the pack price for packs; for money the
// lowest amount with its symbol, or "From ... to ..." up to the highest.
QString SizeTilePriceText(IMainFrame* main, const Tarif2* lowest, double highest);
// "Largeur x Longueur . Prefixe + flag", sizes in whole centimetres.
QString PrintSizeTileKey(const Tirage2& record);
// One spec per key, in the records' order (not sorted). Raises the price
// comparison error for two records of a key priced in different kinds.
std::vector<TPrintSizeTileSpec> PrintSizeTileSpecs(IMainFrame* main, const TTirageArcList& records, bool mobile);

// The print-size step: one tile per print size of the chosen group (and
// finish), to scale, with its price range.
class TCtrlProductSizePrint : public TCtrlProductSizeBase
{
public:
    using TCtrlProductSizeBase::TCtrlProductSizeBase;

    QString ClassName() const override { return QStringLiteral("TCtrlProductSizePrint"); }
    QString TopBarTitle() override;
    void buttonsCreate(TPagingTileList& list) override;
    void onChoiceButtonClick(TCtrlPagingTileChoiceButton* sender) override;
};

void RegisterProductSizeSteps();
void UnregisterProductSizeSteps();
