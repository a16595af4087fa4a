#pragma once

#include "order/bitmapcache/order_bitmap.h"
#include "order/products/album_product.h"
#include "screens/sizes/paging_tile_choice.h"
#include "screens/tiles/tile_choice_base.h"

#include <memory>
#include <vector>

class GammeFond2;
class TAlbumSize;
class TCanvas;

// --- the theme page's grid and the frames-per-page choices, apart from any control

constexpr float kThemeTileGap = 35;

struct TBackgroundRangeGrid
{
    int rows = 0;
    int columns = 0;
    // The list indices the page shows; last < first for none.
    int first = 0;
    int last = -1;
    float scale = 0;
    // One per shown tile, in list order.
    std::vector<TRectF> tiles;
};
// The grid of a full page, centred, even on a last page with fewer tiles;
// x0 and y0 are the tiles' measures, extH their text lines' height.
TBackgroundRangeGrid BackgroundRangeGridCompute(const TSizeF& page, bool vertScroll, int perPage, int pageNo,
                                                int tileCount, float x0, float y0, float extH);

// The ways of filling a book's pages its size's page models allow. Without
// the book's size among the album sizes the choices of a size without page
// models are offered.
std::vector<TAlbumFramesPerPage> FramesPerPageChoices(TAlbumSize* size);
// The tiles' reference height for 500 wide, at a double page's proportion;
// 0 (the tiles' own proportion) without a page width.
float FramesPerPageReferenceHeight(qint32 pageWidth, qint32 pageHeight);

// --- the controls

// A tile painting two facing pages (the fourth and fifth of a preview book)
// once both are in the bitmap cache.
class TAlbumSpreadPainter
{
public:
    // Both pages drawn side by side at their own size; nothing until both are loaded.
    static void paint(IMainFrame* main, TComponent* tile, IOrderBitmapNotif* notif, TLayout* layout,
                      TCanvas& canvas, TAlbumProduct* preview, const char* where);
};

// A theme tile: a preview book of the current book in its range.
class TBackgroundRangeButton : public TCtrlPagingTileChoiceButton, public IOrderBitmapNotif
{
    LC_GUI_CLASS(TBackgroundRangeButton)

public:
    TBackgroundRangeButton();
    ~TBackgroundRangeButton() override;

    GammeFond2* backgroundRange() const { return fBackgroundRange; }
    void SetbackgroundRange(GammeFond2* r) { fBackgroundRange = r; }
    TAlbumProduct* AlbumPreview() const { return fAlbumPreview.get(); }
    TLayout* DrawLayout() const { return fDrawAlbumLayout; }

    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override;
    TComponent* NotifComponent() override { return this; }

protected:
    void StyleApplied() override;
    void FreeStyle() override;

private:
    void layoutAlbumPaint(TCanvas& canvas);

    TLayout* fDrawAlbumLayout = nullptr;
    GammeFond2* fBackgroundRange = nullptr; // the catalogue's
    std::unique_ptr<TAlbumProduct> fAlbumPreview;
};

// One page of theme tiles.
class TBackgroundRangePage : public TCtrlPagingTileChoicePage
{
    LC_GUI_CLASS(TBackgroundRangePage)

public:
    using TCtrlPagingTileChoicePage::TCtrlPagingTileChoicePage;
    void buttonsLayout() override;
};

// The theme step: a tile per range of the book's background family.
class TCtrlAlbumTheme : public TCtrlPagingTileChoiceBase
{
public:
    using TCtrlPagingTileChoiceBase::TCtrlPagingTileChoiceBase;

    QString ClassName() const override { return QStringLiteral("TCtrlAlbumTheme"); }
    void OnOpen(IMainFrame* main) override;
    QString TopBarTitle() override;
    TCtrlPagingTileChoiceScrollBox* scrollBoxCreate() override;
    void buttonsCreate(TPagingTileList& list) override;
    void onChoiceButtonClick(TCtrlPagingTileChoiceButton* sender) override;
    TCtrlPagingTileChoicePage* pageCreate(TCtrlPagingTileChoiceScrollBox* scrollBox, int pageNo) override;
};

// A frames-per-page tile: a preview book laid out its way.
class TAlbumFramesPerPageButton : public TTileButton, public IOrderBitmapNotif
{
    LC_GUI_CLASS(TAlbumFramesPerPageButton)

public:
    TAlbumFramesPerPageButton();
    ~TAlbumFramesPerPageButton() override;

    IMainFrame* main() const { return fMain; }
    void Setmain(IMainFrame* m) { fMain = m; }
    GammeFond2* backgroundRange() const { return fBackgroundRange; }
    void SetbackgroundRange(GammeFond2* r) { fBackgroundRange = r; }
    TAlbumFramesPerPage nbFramesPerPage() const { return fNbFramesPerPage; }
    void SetnbFramesPerPage(TAlbumFramesPerPage v) { fNbFramesPerPage = v; }
    TAlbumProduct* AlbumPreview() const { return fAlbumPreview.get(); }
    TLayout* DrawLayout() const { return fDrawAlbumLayout; }

    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override;
    TComponent* NotifComponent() override { return this; }

protected:
    void StyleApplied() override;
    void FreeStyle() override;

private:
    void layoutAlbumPaint(TCanvas& canvas);

    IMainFrame* fMain = nullptr;
    TLayout* fDrawAlbumLayout = nullptr;
    GammeFond2* fBackgroundRange = nullptr; // the catalogue's
    std::unique_ptr<TAlbumProduct> fAlbumPreview;
    TAlbumFramesPerPage fNbFramesPerPage = afpp_noop;
};

// The frames-per-page step: one photo, several, or blank pages, as the
// book's page models allow.
class TCtrlAlbumFramesPerPage : public TCtrlTileChoiceBase, public ICtrlToResize
{
public:
    using TCtrlTileChoiceBase::TCtrlTileChoiceBase;

    QString ClassName() const override { return QStringLiteral("TCtrlAlbumFramesPerPage"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    QString TopBarTitle() override;
    bool isGuiReady() override;
    TButton* buttonCreate(const QString& caption, TRSFmxSVGDocument* picture) override;
    void buttonsCreate() override;
    TAlbumFramesPerPageButton* framesPerPageButtonCreate(const QString& text, TAlbumFramesPerPage value);
    void buttonClick(TAlbumFramesPerPageButton* tile);
    void onTileButtonStyleApplied(TTileButton* tile) override;

    QString TextHeightKey() const { return ClassName() + QStringLiteral(".szch"); }
    float MarginAddHeight() const { return fButtonMarginAddHeight; }
    float ReferenceHeight() const { return fButtonHeight; }
    int ResizeTaskRuns() const { return fResizeTaskRuns; }

private:
    std::shared_ptr<IThreadTask> fResizeTask;
    int fResizeTaskRuns = 0;
};
