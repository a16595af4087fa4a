/*
 * Runs a page of tiles for a workflow step and for a popup. A size change leads to buttonsLayout,
 * which gets the tiles, has TileLayoutCompute work out their places from the current sizes and
 * applies the result. The tiles are created on first demand by the subclass's buttonsCreate and
 * forgotten on closing. OnOpen has to run before the first layout, as it makes the tile area that
 * becomes their parent. The heights of a step's title and subtitle are summed in
 * fHeightAlreadyUsed, which the layout takes off the available height.
 */
#include "screens/tiles/tile_choice_base.h"

#include "foundation/log/log_file.h"
#include "listviews/controls/floating_button.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/text.h"

#include <QStringLiteral>

// Keeps the first tile's proportions when one side is missing: with a first tile of 200 by 100 and
// a given height of 50, the width becomes 50 / 100 * 200 = 100. Two given sides stay as they are.
// If the first tile's own side is 0, the missing one stays 0 and TileLayoutCompute then places
// nothing.
void TileReferenceSizeComplete(float& width, float& height, float firstWidth, float firstHeight)
{
    if (width == 0 && height == 0) {
        width = firstWidth;
        height = firstHeight;
    } else if (width == 0 && firstHeight != 0) {
        width = height / firstHeight * firstWidth;
    } else if (height == 0 && firstWidth != 0) {
        height = width / firstWidth * firstHeight;
    }
}

void TileLayoutApply(const TTileButtonList& tiles, const TTileLayout& layout, bool makeVisible)
{
    // An empty layout leaves the tiles at their former bounds instead of collapsing them.
    if (layout.empty)
        return;
    for (std::size_t i = 0; i < tiles.size() && i < layout.tiles.size(); ++i) {
        const QRectF& r = layout.tiles[i];
        tiles[i]->SetBounds(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
        if (makeVisible)
            tiles[i]->SetVisible(true);
    }
}

namespace {

// Copies what step and popup have in common; the area, the used height and the popup flag are left
// to the two LayoutInput methods.
TTileLayoutInput inputFrom(const TTileChoiceSizes& s, int count)
{
    TTileLayoutInput in;
    in.count = count;
    in.buttonWidth = s.fButtonWidth;
    in.buttonHeight = s.fButtonHeight;
    in.buttonWidthMin = s.fButtonWidthMin;
    in.buttonWidthMax = s.fButtonWidthMax;
    in.buttonHeightMin = s.fButtonHeightMin;
    in.marginHorz = s.fButtonMarginHorz;
    in.marginHorzMax = s.fButtonMarginHorzMax;
    in.marginVert = s.fButtonMarginVert;
    in.marginHorzDiv = s.fButtonMarginHorzDiv;
    in.btnPerRowMax = s.fBtnPerRowMax;
    return in;
}

// The optional tells "not created yet" from "created, but without tiles": an empty list is kept
// and not built again, while a create that leaves the optional unset yields null and is tried
// again on the next call. The create callback fills the same list that is passed here by
// reference.
TTileButtonList* listGet(std::optional<TTileButtonList>& list, TTileChoiceSizes& sizes,
                         const std::function<void()>& create)
{
    if (!list) {
        // Reset before create, so that a reference size set while creating the tiles survives and
        // one from an earlier list does not. What is still 0 afterwards comes from the first tile.
        sizes.fButtonWidth = 0;
        sizes.fButtonHeight = 0;
        create();
        if (list && !list->empty()) {
            TButton* first = list->front();
            TileReferenceSizeComplete(sizes.fButtonWidth, sizes.fButtonHeight, first->Width(), first->Height());
        }
    }
    return list ? &*list : nullptr;
}

// Drops the list without deleting the tiles, which are parented to the tile area. It writes to
// each tile, so it has to run before the scroll box holding that area is deleted.
void listForget(std::optional<TTileButtonList>& list)
{
    if (!list)
        return;
    for (TButton* b : *list)
        b->OnClick = nullptr;
    list.reset();
}

TTileButton* whiteTile(TRSFmxSVGDocument* mountain, TLayout* area, const QString& caption,
                       TRSFmxSVGDocument* picture)
{
    auto* tile = new TTileButton(mountain, QStringLiteral("btntilewhite"));
    tile->SetText(caption);
    tile->SetParent(area);
    tile->Setimage(picture);
    return tile;
}

} // namespace

// ------------------------------------------------------------------ step

TCtrlTileChoiceBase::TCtrlTileChoiceBase(IMainFrame* main, TControl* stepTabItem) : TCtrlStepBase(main, stepTabItem) {}

TCtrlTileChoiceBase::~TCtrlTileChoiceBase()
{
    // The members are null after OnClose, and deleting null does nothing, so this works whether or
    // not the step was closed first.
    buttonsForget();
    delete fVertScrollBoxContainer;
    delete fPageTitle;
    delete fPageSubtitle;
}

void TCtrlTileChoiceBase::BindFields(TFieldBinder& b)
{
    TCtrlStepBase::BindFields(b);
    LC_BIND(b, svgDocMountain);
}

// The area is the tab control's size as OnStepResize last stored it, not the scroll box's own; the
// title and subtitle are accounted for through the used height.
TTileLayoutInput TCtrlTileChoiceBase::LayoutInput(int count) const
{
    TTileLayoutInput in = inputFrom(*this, count);
    in.areaWidth = float(fszFrm.width());
    in.areaHeight = float(fszFrm.height());
    in.heightAlreadyUsed = fHeightAlreadyUsed;
    in.marginAddHeight = fButtonMarginAddHeight;
    return in;
}

void TCtrlTileChoiceBase::OnOpen(IMainFrame* main)
{
    TCtrlStepBase::OnOpen(main);
    fVertScrollBoxContainer = new TVertScrollBox(fStepTabItem->Owner());
    fVertScrollBoxContainer->SetAlign(TAlignLayout::Client);
    fVertScrollBoxContainer->SetParent(fStepTabItem);
    // The scroll box fills the page, while this inner area gets its height from buttonsLayout;
    // when the tiles need more room than the page has, the area becomes taller than the box and
    // can be scrolled.
    fLayoutContainer = new TLayout(fStepTabItem->Owner());
    fLayoutContainer->SetAlign(TAlignLayout::MostTop);
    fLayoutContainer->SetParent(fVertScrollBoxContainer);
    // The window tells a step its size when it opens; the page follows the
    // tab control later on, so its box reports each later size.
    fVertScrollBoxContainer->OnResize = [this](TComponent*) {
        if (TControl* tabs = fStepTabItem->ParentControl())
            OnStepResize(tabs);
    };
}

void TCtrlTileChoiceBase::buttonsForget()
{
    listForget(fButtonList);
}

void TCtrlTileChoiceBase::OnClose()
{
    TCtrlStepBase::OnClose();
    buttonsForget();
    // Not deleted by itself: it is a child of the scroll box deleted below.
    fLayoutContainer = nullptr;
    // Unhooked before the delete, because a resize during teardown could reach buttonsGet and
    // create the tiles just forgotten.
    if (fVertScrollBoxContainer)
        fVertScrollBoxContainer->OnResize = nullptr;
    delete fVertScrollBoxContainer;
    fVertScrollBoxContainer = nullptr;
    if (fPageTitle) {
        // The height is given back while the text still exists to be asked for it; otherwise a
        // title set after reopening would be counted on top of the old one.
        fHeightAlreadyUsed -= fPageTitle->Height();
        delete fPageTitle;
        fPageTitle = nullptr;
    }
    if (fPageSubtitle) {
        fHeightAlreadyUsed -= fPageSubtitle->Height();
        delete fPageSubtitle;
        fPageSubtitle = nullptr;
    }
}

void TCtrlTileChoiceBase::OnStepResize(TControl* tabControl)
{
    if (!tabControl)
        return;
    const QSizeF size(tabControl->Width(), tabControl->Height());
    if (size == fszFrm)
        return;
    // Stored before the layout, since LayoutInput reads it. A resize that the layout or Realign
    // raises at this same size then ends at the comparison above instead of recursing.
    fszFrm = size;
    buttonsLayout();
    tabControl->Realign();
}

TTileButtonList* TCtrlTileChoiceBase::buttonsGet()
{
    return listGet(fButtonList, *this, [this] { buttonsCreate(); });
}

// The tile is not entered in fButtonList here; buttonsCreate has to do that, or the tile gets no
// bounds from the layout.
TButton* TCtrlTileChoiceBase::buttonCreate(const QString& caption, TRSFmxSVGDocument* picture)
{
    return whiteTile(svgDocMountain, fLayoutContainer, caption, picture);
}

void TCtrlTileChoiceBase::buttonsLayout()
{
    TTileButtonList* list = buttonsGet();
    if (!list || list->empty())
        return;
    // Counted before the computation, so a layout that comes out empty counts too.
    ++fLayoutCount;
    const TTileLayout layout = TileLayoutCompute(LayoutInput(int(list->size())));
    if (layout.empty)
        return;
    if (fLayoutContainer)
        fLayoutContainer->SetHeight(layout.areaHeight);
    TileLayoutApply(*list, layout, true);
}

// Takes the field by reference, so one routine can create, change and remove either text. The
// height is added once on creation and subtracted on removal; a mere change of text leaves it
// alone. On mobile, a title of 80 and a subtitle of 45 use 125, and clearing the subtitle brings
// that back to 80. The tiles are not moved here: the new height takes effect with the next layout.
void TCtrlTileChoiceBase::setPageText(TText*& field, const QString& text, float height, float fontSize)
{
    if (text.isEmpty()) {
        if (field) {
            fHeightAlreadyUsed -= field->Height();
            delete field;
            field = nullptr;
        }
        return;
    }
    if (!field) {
        field = new TText(fStepTabItem->Owner());
        field->SetAlign(TAlignLayout::Top);
        field->SetHeight(height);
        field->SetFontSize(fontSize);
        field->SetParent(fStepTabItem);
        fHeightAlreadyUsed += height;
    }
    field->SetText(text);
}

void TCtrlTileChoiceBase::setPageTitle(const QString& text)
{
    // Without a main frame the sizes of the other designs apply.
    const bool mobile = fMain && fMain->KZTdesign() == kztd_mobile;
    setPageText(fPageTitle, text, mobile ? 80 : 50, mobile ? 30 : 40);
}

void TCtrlTileChoiceBase::setPageSubtitle(const QString& text)
{
    const bool mobile = fMain && fMain->KZTdesign() == kztd_mobile;
    setPageText(fPageSubtitle, text, mobile ? 45 : 50, mobile ? 20 : 30);
}

// ------------------------------------------------------------------ product step

void TCtrlProductChoiceBase::OnStepResize(TControl* tabControl)
{
    TCtrlTileChoiceBase::OnStepResize(tabControl);
}

// Shares the parent of the white tiles, so both kinds can stand in one list and be laid out
// together.
TButton* TCtrlProductChoiceBase::productButtonCreate(const QString& caption, TRSFmxSVGDocument* picture)
{
    auto* tile = new TProductButton(svgDocMountain);
    tile->SetText(caption);
    tile->SetParent(fLayoutContainer);
    tile->Setimage(picture);
    return tile;
}

// ------------------------------------------------------------------ popup

TCtrlPopupTileChoiceBase::TCtrlPopupTileChoiceBase(IMainFrame* main, TControl* bgPanel, TControl* focusControl)
    : TCtrlPopupHard(main, bgPanel, focusControl)
{
}

TCtrlPopupTileChoiceBase::~TCtrlPopupTileChoiceBase()
{
    listForget(fButtonList);
    delete fVertScrollBoxContainer;
    delete fPageTitle;
}

void TCtrlPopupTileChoiceBase::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, svgDocMountain);
}

// Leaves the area at 0 by 0, which on its own gives an empty layout; buttonsLayout fills in the
// parent's size.
TTileLayoutInput TCtrlPopupTileChoiceBase::LayoutInput(int count) const
{
    TTileLayoutInput in = inputFrom(*this, count);
    in.popup = true;
    in.heightAlreadyUsed = fHeightAlreadyUsed;
    return in;
}

void TCtrlPopupTileChoiceBase::OnOpen(IMainFrame* main)
{
    fOriginalWidth = 840;
    fOriginalHeight = 420;
    TCtrlPopupHard::OnOpen(main);
    TControl* parent = buttonsParent();
    fVertScrollBoxContainer = new TVertScrollBox(parent->Owner());
    fVertScrollBoxContainer->SetAlign(TAlignLayout::Client);
    fVertScrollBoxContainer->SetParent(parent);
    fLayoutContainer = new TLayout(parent->Owner());
    fLayoutContainer->SetAlign(TAlignLayout::MostTop);
    fLayoutContainer->SetParent(fVertScrollBoxContainer);
    // Hooked up last, when the tile area exists, because the first layout may create tiles that
    // need it as their parent.
    fVertScrollBoxContainer->OnResize = [this](TComponent* sender) { buttonsLayout(sender); };
}

void TCtrlPopupTileChoiceBase::OnClose()
{
    TCtrlPopupHard::OnClose();
    listForget(fButtonList);
    fLayoutContainer = nullptr;
    if (fVertScrollBoxContainer) {
        fVertScrollBoxContainer->OnResize = nullptr;
        delete fVertScrollBoxContainer;
        fVertScrollBoxContainer = nullptr;
    }
    delete fPageTitle;
    fPageTitle = nullptr;
}

// Unlike a step, a popup does not compare with its former size: this call and the scroll box's own
// resize each compute the layout afresh.
void TCtrlPopupTileChoiceBase::OnPopupResize(TComponent* sender)
{
    TCtrlPopupHard::OnPopupResize(sender);
    buttonsLayout(sender);
}

TTileButtonList* TCtrlPopupTileChoiceBase::buttonsGet()
{
    return listGet(fButtonList, *this, [this] { buttonsCreate(); });
}

TButton* TCtrlPopupTileChoiceBase::buttonCreate(const QString& caption, TRSFmxSVGDocument* picture)
{
    return whiteTile(svgDocMountain, fLayoutContainer, caption, picture);
}

void TCtrlPopupTileChoiceBase::buttonsLayout(TComponent*)
{
    TTileButtonList* list = buttonsGet();
    // The subclass is asked for its parent control only while there is a tile area, that is
    // between opening and closing.
    TControl* parent = fLayoutContainer ? buttonsParent() : nullptr;
    if (!list || list->empty() || !parent)
        return;
    TTileLayoutInput in = LayoutInput(int(list->size()));
    in.areaWidth = parent->Width();
    in.areaHeight = parent->Height();
    const TTileLayout layout = TileLayoutCompute(in);
    if (layout.empty)
        return;
    fLayoutContainer->SetHeight(layout.areaHeight);
    // Visibility is not touched, so a tile that a popup has hidden stays hidden, though it keeps
    // its place in the grid.
    TileLayoutApply(*list, layout, false);
}
