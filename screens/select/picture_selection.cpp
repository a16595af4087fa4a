/*
 * Serves the screens where pictures are chosen for a product: it words the strip above the list,
 * scales and places the bottom bar, and toggles one picture or a whole list. The texts and the
 * count are worked out from the product data at the moment of the call, so they must be passed to
 * the strip again after a change. The bar functions form a chain: BottomBarScale gives a factor,
 * BottomBarApply sets it, and BottomBarPlace then positions the buttons inside the rescaled bar.
 */
#include "screens/select/picture_selection.h"

#include "labservice/contract/records.h"
#include "order/base/order_change_batch.h"
#include "order/base/screen_enums.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "listviews/imgsel/img_sel_list.h"
#include "order/images/drag_order_image.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "order/products/album_product.h"
#include "order/products/product.h"
#include "order/workflow/album_workflow_data.h"
#include "order/workflow/product_workflow_data.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/text.h"

#include <algorithm>

QString PictureSelectionTitle(TWorkflowDataProductBase* data)
{
    if (!data)
        return {};
    const int min = data->getMinPhotos();
    const int max = data->getMaxPhotos();
    const TDefaultTexts& tx = DefaultTexts();
    // A multi-frame album with limits 20 and 40 gets the range text; with 20 and 20, or a maximum
    // of 0, it falls through to the count text with 20. Data of another kind than an album's goes
    // straight to that text.
    if (auto* album = dynamic_cast<TWorkflowDataProductAlbum*>(data)) {
        const TAlbumFramesPerPage fpp = album->nbFramesPerPage();
        if (fpp == afpp_multi && max > 0 && max != min)
            return tx.txSelectPhotosRange.Text({min, max});
        if (fpp == afpp_none)
            return tx.txSelectPhotos.Text();
    }
    return tx.txSelectPhotosCount.Text({min});
}

int PictureSelectionCount(TWorkflowDataProductBase* data)
{
    TProduct* product = data ? data->CurrentProduct() : nullptr;
    if (!product)
        return 0;
    const std::shared_ptr<TOrderImageList> pictures = product->ImgsAvailableList();
    return pictures ? pictures->GetCount() : 0;
}

QString PictureSelectionSubTitle(TWorkflowDataProductBase* data)
{
    // Zero becomes an empty string, which makes TPictureSelectionStrip::Update hide the count.
    const int n = PictureSelectionCount(data);
    return n ? DefaultTexts().txSelectedCount.Text({n}) : QString();
}

// On mobile the two extra flags have no effect; in the other designs fullWidth has none, and an
// extra flag doubles its side's margin from 10 to 20.
void SetBarButtonLayout(TKZTdesign design, TControl* button, bool extraLeft, bool extraRight, bool fullWidth)
{
    if (!button)
        return;
    TBounds m;
    if (design == kztd_mobile) {
        m.Left = 2;
        m.Right = 2;
        m.Top = 4;
        m.Bottom = 0;
        button->SetMargins(m);
        button->SetWidth(fullWidth ? 200 : 180);
        return;
    }
    m.Left = extraLeft ? 20 : 10;
    m.Right = extraRight ? 20 : 10;
    m.Top = 10;
    m.Bottom = 10;
    button->SetMargins(m);
    button->SetWidth(200);
}

// The smaller of two limits wins: W 600 under a threshold of 800 gives 0.75, and a bar of 100 in H
// 500 gives 50 / 100 = 0.5, so the result is 0.5. The factor does not exceed 1, and a threshold of
// 0 turns the width rule off.
float BottomBarScale(float W, float H, float barHeight, float threshold)
{
    float scale = 1;
    if (threshold > 0 && W < threshold)
        scale = std::min(1.0f, W / threshold);
    if (barHeight > H / 10 && barHeight > 0)
        scale = std::min(scale, (H / 10) / barHeight);
    return scale;
}

void BottomBarPlace(TControl* bar, const std::vector<TControl*>& buttons)
{
    // The bar's own width is the page's divided by its scale.
    const float right = bar->Width();
    // With three buttons and a bar 1000 wide the x values are 490, 660 and 830. A null entry is
    // skipped but still counts in n, so it leaves its slot empty.
    const float n = float(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (TControl* b = buttons[i])
            b->SetPosition(TPointF(right - 170 * (n - float(i)), b->Position().y()));
    bar->Realign();
}

bool BottomBarApply(TControl* bar, float scale, const std::vector<TControl*>& buttons)
{
    // A scale of 0, which BottomBarScale gives for a height of 0, is refused and leaves the bar as
    // it was. Comparing x alone is enough because both directions are set together.
    if (!bar || scale <= 0 || bar->Scale().x() == scale)
        return false;
    bar->SetScale(TPointF(scale, scale));
    // The parent lays the bar out again before the buttons are placed, since they are measured
    // from the bar's width, which depends on its scale.
    if (auto* parent = dynamic_cast<TControl*>(bar->Parent()))
        parent->Realign();
    BottomBarPlace(bar, buttons);
    return true;
}

// ---------------------------------------------------------------- strip

TPictureSelectionStrip::TPictureSelectionStrip(TControl* parent)
{
    fContainer = new TLayout(parent->Owner());
    fContainer->SetAlign(TAlignLayout::Top);
    fContainer->SetHeight(50);
    fContainer->SetParent(parent);
    fPanel = new TPanel(parent->Owner());
    fPanel->SetAlign(TAlignLayout::Client);
    fPanel->SetHitTest(false);
    fPanel->SetStyleLookup(QStringLiteral("panelnbimgselection"));
    fPanel->SetParent(fContainer);
    // The two texts are parts of the style, so it has to be applied before they are looked up.
    // Either may be missing, hence the null checks in Update.
    fPanel->ApplyStyleLookup();
    fText = fPanel->FindStyleResource<TText>(QStringLiteral("txtnbimgselection"));
    fCountText = fPanel->FindStyleResource<TText>(QStringLiteral("txtnbimgselectioncount"));
}

TPictureSelectionStrip::~TPictureSelectionStrip()
{
    // The pointers into the container are dropped before it is deleted; the panel is its child and
    // needs no delete of its own.
    fText = nullptr;
    fCountText = nullptr;
    fPanel = nullptr;
    delete fContainer;
}

void TPictureSelectionStrip::Update(const QString& title, const QString& count)
{
    if (fText)
        fText->SetText(title);
    // The count's text sits in the panel's style, so an empty title hides the count as well.
    fPanel->SetVisible(!title.isEmpty());
    if (fCountText) {
        fCountText->SetText(count);
        fCountText->SetVisible(!count.isEmpty());
    }
}

// ---------------------------------------------------------------- all / none

void PictureSelectAll(TKVguiVarSizeListViewImgChoose* list, bool select)
{
    if (!list)
        return;
    const std::shared_ptr<TKVguiVarSizeRoot> root = list->RootFolder();
    if (!root)
        return;
    // Built after the early returns, so without a list or root no batch is opened; it lives until
    // the function ends and so spans the whole walk.
    const TOrderChangeBatch batch(list->mainFrame());
    // The walk runs over a snapshot, so it does not depend on the root's children staying put
    // while pictures are toggled. Children that are neither folders nor pictures are passed over.
    for (const TVarItemRef& child : root->enumSnapshot()) {
        if (auto folder = std::dynamic_pointer_cast<TKVguiVarSizeImgFolderChoose>(child)) {
            if (select)
                folder->selectAllImg();
            else
                folder->selectNoneImg();
        } else if (auto leaf = std::dynamic_pointer_cast<TKVguiVarSizeImgChoose>(child)) {
            if (select)
                leaf->selectImg();
            else
                leaf->unselectImg();
        }
    }
}

static void thumbBarConnect(TTrackBar* bar, float value, std::function<void(float)> set)
{
    bar->SetMin(50);
    bar->SetMax(400);
    // The range is set before the value, so that the value is held against 50 to 400 and not the
    // bar's earlier range. OnChange is attached afterwards, so showing the current factor does not
    // write it back.
    bar->SetValue(value);
    bar->OnChange = [set = std::move(set), bar](TComponent*) { set(bar->Value()); };
    bar->OnDblClick = [bar](TComponent*) { bar->SetValue(100); };
}

void ThumbSizeBarConnect(IMainFrame* main, TTrackBar* bar)
{
    // The window is captured as a plain pointer and must outlive the bar's callbacks.
    thumbBarConnect(bar, main->GetThumbnailsFactor(), [main](float v) { main->SetThumbnailsFactor(v); });
}

void ThumbBigSizeBarConnect(IMainFrame* main, TTrackBar* bar)
{
    thumbBarConnect(bar, main->GetThumbnailsBigFactor(), [main](float v) { main->SetThumbnailsBigFactor(v); });
}

void PictureSelectAllAsk(IMainFrame* main, std::function<TKVguiVarSizeListViewImgChoose*()> listNow, bool select)
{
    const TDefaultTexts& tx = DefaultTexts();
    // The answer may come after the screen closed: the list is asked for then.
    main->ConfirmYesNo(select ? tx.txConfirmSelectAllImages.Text() : tx.txConfirmUnselectAllImages.Text(),
                       [listNow = std::move(listNow), select] { PictureSelectAll(listNow(), select); }, nullptr,
                       TMainPopupSize(0));
}

// ---------------------------------------------------------------- toggle

void PictureChoiceMacroClickDrop(TComponent* list)
{
    if (!HasMacroRecord())
        return;
    // Without recording by image name the click stays in the record, being the only trace of the
    // choice left by this path.
    if (auto rec = GetMacroRecord(); rec && rec->recordImgName())
        rec->removeLastMouseClick(list);
}

namespace {

std::shared_ptr<IMacroRecord> recorderByName()
{
    if (!HasMacroRecord())
        return nullptr;
    auto rec = GetMacroRecord();
    return rec && rec->recordImgName() ? rec : nullptr;
}

} // namespace

namespace {

// May throw, and does not end the dragged picture's use itself; PictureToggle wraps it for that.
void pictureToggle(IMainFrame* main, TWorkflowDataProductBase* data, TKVguiVarSizeListViewImgChoose* list,
                   IDragOrderImage* dragged, const QString& unexpectedResult,
                   const std::function<void(TOrderImageBase* used)>& added)
{
    TOrderImageBase* picture = dragged ? dragged->DraggedImage() : nullptr;
    TProduct* product = data ? data->CurrentProduct() : nullptr;
    if (!picture || !product)
        return;
    if (product->IsImageUsed(picture)) {
        // The removal is recorded while the product still holds the picture; an addition is
        // recorded afterwards, because the object to record is the one the product returned.
        if (auto rec = recorderByName())
            rec->recordUnselectImage(list, picture);
        product->ImageUsedDel(main, picture, true);
        return;
    }
    // Checked after the removal branch, so a picture that is no longer valid can still be taken
    // out, just not added.
    if (!picture->IsImageValid())
        return;
    TOrderImageBase* used = product->ImageUsedAdd(picture);
    if (!used)
        throw Exception(unexpectedResult);
    // The product keeps the very object: the dragged picture lets it go.
    if (used == picture)
        dragged->DraggedImageDetach(picture);
    if (auto rec = recorderByName())
        rec->recordSelectImage(list, used);
    if (added)
        added(used);
}

} // namespace

void PictureToggle(IMainFrame* main, TWorkflowDataProductBase* data, TKVguiVarSizeListViewImgChoose* list,
                   IDragOrderImage* dragged, const QString& unexpectedResult,
                   const std::function<void(TOrderImageBase* used)>& added)
{
    // Whatever happens, the use of the dragged picture ends and the change
    // is announced, before an error goes on.
    std::exception_ptr error;
    try {
        pictureToggle(main, data, list, dragged, unexpectedResult, added);
    } catch (...) {
        error = std::current_exception();
    }
    // This has its own try so that a failure here is logged and neither replaces the toggle's
    // error nor skips the announcement.
    try {
        if (dragged)
            dragged->DropUseEnd();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("PictureToggle: DropUseEnd"), e);
    }
    TOrderChangeBatch::Announce(main);
    if (error)
        std::rethrow_exception(error);
}
