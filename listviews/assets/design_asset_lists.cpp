/*
 * Lays out, paints and handles taps for the design asset lists, whose elements stay with a
 * notifier that is asked anew for each count, list or look-up. The notifier is used without a null
 * check, so SetNotif comes before any item is requested. Painting goes through one shared picture
 * cell, except for page models, which are drawn from their geometry. A tap turns an index into an
 * element through the notifier and reports it back. The clipart list is also a drag source and
 * holds the dragged clipart until the drag ends.
 */
#include "listviews/assets/design_asset_lists.h"

#include "order/bitmapcache/order_bitmap.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "order/pages/album_page.h"
#include "order/pages/album_size.h"
#include "order/pages/frame_border.h"
#include "order/pages/page_model.h"
#include "order/workflow/template_catalog.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/form.h"
#include "platform/gui/gui_events.h"

#include <cmath>

namespace {

constexpr TAlphaColor kHighlight = 0xFF1E90FF;
// Also the colour of the frames on a page model's white page.
constexpr TAlphaColor kTile = 0xFFD3D3D3;

// Keeps the notifier's order and count. Each paintItem casts its elements back to the type stored
// here, so the two have to change together.
template <class T>
std::vector<TListElement> asElements(const std::vector<T*>& items)
{
    return std::vector<TListElement>(items.begin(), items.end());
}

TOrderImageBase* gridPicture(TTemplateCalendar* grid)
{
    return grid ? grid->ImgCalendar() : nullptr;
}

TOrderImageBase* backgroundPicture(TTemplateVandrelData* background)
{
    return background ? background->ImgRecto() : nullptr;
}

// A missing picture counts as not ready, so callers need no null check of their own.
bool readyToUse(TOrderImageBase* picture)
{
    return picture && picture->IsImageReadyToUse();
}

}

// ---------------------------------------------------------------- payload

TClipartObj::TClipartObj(const QString& imgId, IMainFrame* main) : TDraggedImage(main, nullptr, false)
{
    // The base starts without a picture because only the look-up tells who owns it; SetImage then
    // takes the picture and that answer together. The main frame is used at once and must not be
    // null.
    bool toFree = false;
    TOrderImageBase* picture = main->ScrapImageLoad(imgId, toFree);
    SetImage(picture, toFree);
}

TClipartObj::TClipartObj(TOrderImageBase* picture, bool owned) : TDraggedImage(nullptr, picture, owned) {}

// ---------------------------------------------------------------- cell

TSizeF TDesignAssetListBase::getThumbSize()
{
    // Also resets the picture size that paintPictureCell and onItemDragStart round to the side of
    // the bitmap they request. The cell comes to 10+5+100+5+10 = 130 wide and
    // 10+5+100+5+15+5+15+10 = 165 high.
    fimgSize = TSizeF(kImg, kImg);
    return TSizeF(kMargin + kTilePad + kImg + kTilePad + kMargin,
                  kMargin + kTilePad + kImg + kTilePad + kTextLine + kTilePad + kTextLine + kMargin);
}

TRectF TDesignAssetListBase::tileRect(const TRectF& c)
{
    // The width follows the cell, the height does not: a 130 x 165 cell at the origin gives a tile
    // from (10, 10) to (120, 120), and a wider cell stretches it sideways only.
    return TRectF(QPointF(c.left() + kMargin, c.top() + kMargin),
                  QPointF(c.right() - kMargin, c.top() + kMargin + kTilePad + kImg + kTilePad));
}

TRectF TDesignAssetListBase::pictureRect(const TRectF& cell)
{
    const TRectF tile = tileRect(cell);
    // Anchored to the tile's left edge, so in a cell wider than 130 the picture does not move to
    // the middle.
    return TRectF(tile.left() + kTilePad, tile.top() + kTilePad, kImg, kImg);
}

void TDesignAssetListBase::paintPictureCell(TCanvas& canvas, const TRectF& cell, TOrderImageBase* picture,
                                            bool highlighted)
{
    canvas.Fill().Kind = TBrushKind::Solid;
    canvas.Fill().Color = highlighted ? kHighlight : kTile;
    canvas.FillRect(tileRect(cell), 10, 10, AllCorners, 1);
    if (!picture)
        return;
    const int side = int(std::lround(fimgSize.width()));
    const std::shared_ptr<IOrderBitmap> bmp = mainFrame()->BitmapCache(picture, side, side, obm_sizeMax);
    // Until the bitmap is loaded the cell shows its bare tile; a later paint asks again.
    if (!bmp || !bmp->IsBitmapLoaded(notif()->getBitmapTaskQueue(), this, false))
        return;
    const std::shared_ptr<IOrderBitmap2D> b = bmp->Bitmap();
    if (!b)
        return;
    const TRectF area = pictureRect(cell);
    // Centres a bitmap smaller than the area: 100 x 60 is drawn 20 below the area's top. Its own
    // size is kept, with no stretching.
    const TRectF dst(area.left() + (kImg - b->Width()) / 2, area.top() + (kImg - b->Height()) / 2, b->Width(),
                     b->Height());
    canvas.DrawBitmap(b->Data(), TRectF(0, 0, b->Width(), b->Height()), dst, 1, true);
}

// ---------------------------------------------------------------- cliparts

TKZTguiClipart::~TKZTguiClipart()
{
    // The picture is borrowed, so the pointer is dropped and nothing is deleted.
    FSelected = nullptr;
}

std::vector<TListElement> TKZTguiClipart::itemList()
{
    std::vector<TListElement> items;
    // The elements are bare pointers taken from a list returned by value. They stay valid only as
    // long as the notifier keeps the cliparts themselves alive.
    for (const auto& c : FNotif->clipartList())
        items.push_back(c.get());
    return items;
}

int TKZTguiClipart::itemCount()
{
    return int(FNotif->clipartList().size());
}

void TKZTguiClipart::paintItem(TCanvas& canvas, const TRectF& cellRect, TListElement element)
{
    // Cast to IClipart and nothing else, because that is the pointer itemList stored. The const is
    // removed because Image() is not a const method.
    auto* clipart = const_cast<IClipart*>(static_cast<const IClipart*>(element));
    paintPictureCell(canvas, cellRect, clipart->Image(), FSelected && clipart->Image() == FSelected);
}

bool TKZTguiClipart::onItemClick(const TKVguiThumbInfo&)
{
    // The press has turned out to be a tap, so it may no longer start a drag.
    fCheckDrag = false;
    // The tap is about the element under the press, not the release.
    const TKVguiThumbInfo press = getThumbInfoByMousePos(float(fDragInitialPos.x()), float(fDragInitialPos.y()));
    if (press.indice < 0)
        return false;
    const std::shared_ptr<IClipart> clipart = FNotif->clipartByIndex(press.indice);
    if (clipart && readyToUse(clipart->Image())) {
        // Raised while the notifier adds the clipart, so code called from there sees IsInDragOp()
        // true; both ways out lower it again.
        fIsInDragOp = true;
        try {
            FNotif->addImgIntoCustomizedPage(clipart);
        } catch (...) {
            fIsInDragOp = false;
            throw;
        }
        fIsInDragOp = false;
    }
    // Reached for a clipart that was not ready too: such a tap adds nothing but is used up.
    fCheckClick = false;
    return false;
}

bool TKZTguiClipart::onItemDragStart(const TKVguiThumbInfo& info)
{
    // Answering false leaves the press open: the next mouse move can try again, by which time the
    // picture or its bitmap may be ready.
    const std::shared_ptr<IClipart> clipart = FNotif->clipartByIndex(info.indice);
    if (!clipart || !readyToUse(clipart->Image()))
        return false;
    const int side = int(std::lround(fimgSize.width()));
    const std::shared_ptr<IOrderBitmap> bmp = mainFrame()->BitmapCache(clipart->Image(), side, side, obm_sizeMax);
    if (!bmp || !bmp->IsBitmapLoaded(FNotif->getBitmapTaskQueue(), nullptr, false))
        return false;
    const std::shared_ptr<IOrderBitmap2D> b = bmp->Bitmap();
    // Set before BeginDrag because the list itself is passed as the source, and its IClipart
    // methods answer from fDragged.
    fIsInDragOp = true;
    fDragged = clipart;
    try {
        // A loaded cache entry without a 2D bitmap still drags, just with no picture under the
        // pointer.
        mainFrame()->BeginDrag(this, b ? &b->Data() : nullptr);
    } catch (...) {
        dragStateClear();
        throw;
    }
    // The window's drag runs on after this returns: it ends in DragEnd.
    if (!Root() || !Root()->IsDragging())
        dragStateClear();
    return true;
}

void TKZTguiClipart::DragEnd()
{
    // The base goes first, so the clipart is still there while it ends the drag.
    TDesignAssetListBase::DragEnd();
    dragStateClear();
}

void TKZTguiClipart::dragStateClear()
{
    // Runs after a failed start, after a start that left no drag running, and from DragEnd; a
    // second call changes nothing.
    fIsInDragOp = false;
    fDragged.reset();
}

std::shared_ptr<IClipart> TKZTguiClipart::draggedClipartOf(const TDragObject& data)
{
    auto* list = dynamic_cast<TKZTguiClipart*>(data.Source);
    // Null when the source is no clipart list, and also once its drag has ended. The shared
    // pointer lets a drop target keep the clipart beyond DragEnd.
    return list ? list->fDragged : nullptr;
}

TOrderImageBase* TKZTguiClipart::DraggedImage()
{
    return fDragged ? fDragged->DraggedImage() : nullptr;
}

void TKZTguiClipart::DraggedImageDetach(TOrderImageBase* picture)
{
    // Passed to the clipart because the ownership is recorded there; the list owns no picture it
    // could let go.
    if (fDragged)
        fDragged->DraggedImageDetach(picture);
}

void TKZTguiClipart::DropUseEnd()
{
    if (fDragged)
        fDragged->DropUseEnd();
}

TOrderImageBase* TKZTguiClipart::Image()
{
    return fDragged ? fDragged->Image() : nullptr;
}

// ---------------------------------------------------------------- clip-art frames

TKZTguiClipartFrame::~TKZTguiClipartFrame()
{
    fSelected = nullptr;
}

void TKZTguiClipartFrame::SetSelected(TOrderImageBase* picture)
{
    // Setting the same picture again causes no refresh.
    if (picture == fSelected)
        return;
    fSelected = picture;
    contentChanged();
}

std::vector<TListElement> TKZTguiClipartFrame::itemList()
{
    return asElements(fNotif->clipartFrameList());
}

int TKZTguiClipartFrame::itemCount()
{
    return int(fNotif->clipartFrameList().size());
}

void TKZTguiClipartFrame::paintItem(TCanvas& canvas, const TRectF& cellRect, TListElement element)
{
    auto* frame = static_cast<const TClipartFrame*>(element);
    paintPictureCell(canvas, cellRect, frame->Image(), fSelected && frame->Image() == fSelected);
}

bool TKZTguiClipartFrame::onItemClick(const TKVguiThumbInfo& info)
{
    TOrderImageBase* picture = fNotif->clipartFrameImageByIndex(info.indice);
    // A tap on a frame whose picture is not ready neither moves the highlight nor reaches the
    // notifier. Otherwise the selection changes first, so the notifier can already read it from
    // Selected(); null tells it that the border is gone.
    if (readyToUse(picture)) {
        // A second tap on the highlighted frame takes the border off.
        SetSelected(picture == fSelected ? nullptr : picture);
        fNotif->onClipartFrameChanged(this, fSelected);
    }
    return false;
}

// ---------------------------------------------------------------- page models

void TKZTguiPageModel::selectAlbumPageModel(const TKVguiThumbInfo& info)
{
    // No selection is kept here: the look-up's answer goes straight to the notifier, null
    // included.
    fNotif->onPageModelSelectedChanged(this, fNotif->pageModelByIndex(info.indice), nullptr);
}

void TKZTguiPageModel::selectAlbumPageModel(PageModeleKZT* pageModel)
{
    fNotif->onPageModelSelectedChanged(this, pageModel, nullptr);
}

TRectF TKZTguiPageModel::pageRect(const TRectF& cell, const PageModeleKZT& model, float& scale)
{
    const TAlbumSize* size = model.parent();
    const double w = size ? size->cx() : 0;
    const double h = size ? size->cy() : 0;
    double pw = kImg;
    double ph = kImg;
    // Stays 0 when the model has no album size or an empty one; the page then fills the whole 100
    // x 100 area and its frames shrink to nothing.
    scale = 0;
    if (w > 0 && h > 0) {
        // The longer side takes the 100: a 300 x 200 album gets scale 1/3 and a page of 100 x
        // 66.7, a 200 x 400 one gets 0.25 and 50 x 100.
        if (h < w) {
            scale = float(kImg / w);
            ph = h * scale;
        } else if (w < h) {
            scale = float(kImg / h);
            pw = w * scale;
        } else {
            scale = float(kImg / w);
        }
    }
    const TRectF tile = tileRect(cell);
    // Centred on the tile, not on pictureRect, so the page stays in the middle of a stretched
    // tile.
    return TRectF(tile.center().x() - pw / 2, tile.center().y() - ph / 2, pw, ph);
}

std::vector<TListElement> TKZTguiPageModel::itemList()
{
    return asElements(fNotif->pageModelList());
}

int TKZTguiPageModel::itemCount()
{
    return int(fNotif->pageModelList().size());
}

void TKZTguiPageModel::paintItem(TCanvas& canvas, const TRectF& cellRect, TListElement element)
{
    const auto& model = *static_cast<const PageModeleKZT*>(element);
    canvas.Fill().Kind = TBrushKind::Solid;
    canvas.Fill().Color = kTile;
    canvas.FillRect(tileRect(cellRect), 10, 10, AllCorners, 1);
    float scale = 0;
    const TRectF page = pageRect(cellRect, model, scale);
    canvas.Fill().Color = 0xFFFFFFFF;
    canvas.FillRect(page, 0, 0, {}, 1);
    canvas.Fill().Color = kTile;
    // Frame positions are in the album size's units from the page corner: at scale 1/3, X = 30 and
    // a width of 150 land 10 to the right and 50 wide. The tile colour makes them look like holes
    // in the page.
    for (const PageModelFrameKZT* f : model.Cadres())
        canvas.FillRect(TRectF(page.left() + f->X * scale, page.top() + f->Y * scale, f->Largeur * scale,
                               f->Hauteur * scale),
                        0, 0, {}, 1);
}

bool TKZTguiPageModel::onItemClick(const TKVguiThumbInfo& info)
{
    selectAlbumPageModel(info);
    return true;
}

// ---------------------------------------------------------------- album backgrounds

void TKZTguiAlbumBackground::selectBgAlbum(const TKVguiThumbInfo& info)
{
    fNotif->onBgAlbumSelectedChanged(this, fNotif->backgroundByIndex(info.indice));
}

bool TKZTguiAlbumBackground::applyToAllPages()
{
    return fNotif->applyToAllPages(this);
}

std::vector<TListElement> TKZTguiAlbumBackground::itemList()
{
    return asElements(fNotif->backgroundList());
}

int TKZTguiAlbumBackground::itemCount()
{
    return int(fNotif->backgroundList().size());
}

void TKZTguiAlbumBackground::paintItem(TCanvas& canvas, const TRectF& cellRect, TListElement element)
{
    // Never highlighted, as this list remembers no selection.
    paintPictureCell(canvas, cellRect, static_cast<const TBgAlbumData*>(element)->Image(), false);
}

bool TKZTguiAlbumBackground::onItemClick(const TKVguiThumbInfo& info)
{
    selectBgAlbum(info);
    return true;
}

// ---------------------------------------------------------------- calendar grids

TKZTguiCalendarGrid::~TKZTguiCalendarGrid()
{
    FSelected = nullptr;
}

void TKZTguiCalendarGrid::setSelected(TTemplateCalendar* grid)
{
    // Compares the grids themselves, while isHighlighted compares their pictures: two grids
    // sharing one picture light up together.
    if (grid == FSelected)
        return;
    FSelected = grid;
    contentChanged();
}

bool TKZTguiCalendarGrid::isHighlighted(TTemplateCalendar* grid) const
{
    TOrderImageBase* picture = gridPicture(grid);
    // The picture test matters: without it, selecting a grid that has no preview would highlight
    // every other such grid, null being equal to null.
    return FSelected && picture && picture == gridPicture(FSelected);
}

std::vector<TListElement> TKZTguiCalendarGrid::itemList()
{
    return asElements(FNotif->calendarGridList());
}

int TKZTguiCalendarGrid::itemCount()
{
    return int(FNotif->calendarGridList().size());
}

void TKZTguiCalendarGrid::paintItem(TCanvas& canvas, const TRectF& cellRect, TListElement element)
{
    auto* grid = const_cast<TTemplateCalendar*>(static_cast<const TTemplateCalendar*>(element));
    paintPictureCell(canvas, cellRect, gridPicture(grid), isHighlighted(grid));
}

bool TKZTguiCalendarGrid::onItemClick(const TKVguiThumbInfo& info)
{
    TTemplateCalendar* grid = FNotif->calendarGridByIndex(info.indice);
    // Unlike a clip-art frame, a second tap does not deselect: the grid stays selected and is
    // reported again. A null grid clears the selection and is reported as well.
    setSelected(grid);
    FNotif->onCalendarGridSelectedChanged(this, grid);
    return false;
}

// ---------------------------------------------------------------- calendar backgrounds

void TKZTguiCalendarBackground::selectBgCalendar(const TKVguiThumbInfo& info)
{
    fNotif->onBgCalendarSelectedChanged(this, fNotif->backgroundByIndex(info.indice));
}

bool TKZTguiCalendarBackground::applyToAllPages()
{
    // The list only forwards the request with itself as sender; the result is the notifier's.
    return fNotif->applyToAllPages(this);
}

std::vector<TListElement> TKZTguiCalendarBackground::itemList()
{
    return asElements(fNotif->backgroundList());
}

int TKZTguiCalendarBackground::itemCount()
{
    return int(fNotif->backgroundList().size());
}

void TKZTguiCalendarBackground::paintItem(TCanvas& canvas, const TRectF& cellRect, TListElement element)
{
    auto* bg = const_cast<TTemplateVandrelData*>(static_cast<const TTemplateVandrelData*>(element));
    // The front picture stands for the background, and a background without one shows the bare
    // tile.
    paintPictureCell(canvas, cellRect, backgroundPicture(bg), false);
}

bool TKZTguiCalendarBackground::onItemClick(const TKVguiThumbInfo& info)
{
    selectBgCalendar(info);
    return true;
}
