/*
 * Runs the print workflow's choice steps: format, finish, border and date print. The format and
 * finish steps share one base that turns a choice list into tiles, and a derived step supplies the
 * list and says what a selection stores and where it leads. A selection is stored in the print
 * data or the order before the next step is requested, because later lists are filtered by it.
 * Where only one format, finish or border is on offer, the step selects it and hides itself. The
 * border step also finds or adds the order's product, while the date step paints sample pictures
 * that may still be downloading and limits how long the window waits for them.
 */
#include "screens/prints/print_choice_steps.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/base/screen_enums.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "order/main_observed_event.h"
#include "order/products/print_product.h"
#include "order/workflow/print_workflow_data.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "platform/gui/timer.h"
#include "shell/workflow/step_registry.h"
#include "sources/media/workflow_data_source.h"
#include "sources/resources/res_exe_pictures.h"
#include "sources/root/kvfs_folder_root.h"

#include <QFileInfo>
#include <cmath>

// The info object is a local static, built on the first call and shared afterwards. Building it
// asks the parent class for its own info, so the parent's is ready first.
const TClassInfo& TProductChoicePrintButton::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TProductChoicePrintButton>("TProductChoicePrintButton", &TProductButton::StaticClassInfo())
            .Build();
    return info;
}

const TClassInfo& TProductBorderButton::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TProductBorderButton>("TProductBorderButton", &TCalTypeButton::StaticClassInfo()).Build();
    return info;
}

const TClassInfo& TProductFrontButton::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TProductFrontButton>("TProductFrontButton", &TProductButton::StaticClassInfo()).Build();
    return info;
}

namespace {

// A step that the workflow passes by itself leaves no step behind it in a
// recorded macro, and is hidden once left.
void stepChosenByItself(TCtrlCommonBase& step)
{
    // Only the macro record is handled here. Hiding is left to the callers, which call
    // workflowStepCurrentHide after making the selection.
    if (HasMacroRecord())
        if (auto rec = GetMacroRecord())
            rec->removeLastStepDisplayed(std::dynamic_pointer_cast<IMacroGuiFeedBack>(step.shared_from_this()));
}

// The samples arrive as files from the shop information's download.
bool sampleFileExists(TOrderImageBase* sample)
{
    // A file resource answers for itself and a physical file is looked up on disk. A sample of
    // another kind counts as present, so no wait is started for it.
    if (auto* res = dynamic_cast<TImageFileResource*>(sample))
        return res->Exists();
    if (auto* file = dynamic_cast<TOrderImagePhysicalFile*>(sample))
        return QFileInfo::exists(file->GetPhysicalPath());
    return true;
}

// The three references are the step's own tile settings. Outside the mobile design they keep the
// values they came with.
void mobileTwoPerRow(IMainFrame* main, float& width, float& widthMax, qint32& perRow)
{
    if (main->KZTdesign() != kztd_mobile)
        return;
    // Equal width and maximum width fix the tile at 300, with two tiles to a row.
    width = 300;
    widthMax = 300;
    perRow = 2;
}

} // namespace

// ---------------------------------------------------------------- choice steps

void TCtrlProductChoicePrintBase::OnOpen(IMainFrame* main)
{
    // The base call sets up fMain and the page before they are used. The tiles are requested last,
    // and with a single choice that may already lead on to the next step.
    TCtrlProductChoiceBase::OnOpen(main);
    if (fMain->KZTdesign() != kztd_mobile)
        setPageTitle(pageTitle());
    buttonsGet();
}

// Builds one tile for one choice. The tile keeps the choice pointer, and the click handler reads
// it back from the tile, so the choices have to stay alive as long as the tiles can be clicked.
TProductChoicePrintButton* TCtrlProductChoicePrintBase::printButtonCreate(TGroupIdChoice* choice)
{
    auto* tile = new TProductChoicePrintButton(nullptr);
    tile->SetStyleLookup(QStringLiteral("productprintfinish"));
    tile->SetText(choice->Name());
    tile->Setdescription(choice->FullDescription(fMain));
    tile->SetpriceTxt(choice->PriceAsString(fMain));
    tile->SetchoiceId(choice);
    tile->SetParent(fLayoutContainer);
    tile->OnClick = [this, tile](TComponent*) { choiceSelect(tile->choiceId()); };
    return tile;
}

void TCtrlProductChoicePrintBase::buttonsCreate()
{
    // Starts a fresh, empty list, so tiles from an earlier call are not counted again by the size
    // checks below.
    fButtonList.emplace();
    // A null list is treated like an empty one: no tile is made, and the exception below reports
    // that there is no choice.
    if (TGroupIdChoiceList* choices = choiceList())
        for (TGroupIdChoice* c : *choices)
            fButtonList->push_back(printButtonCreate(c));
    if (fButtonList->empty())
        throw Exception(DefaultTexts().txNoChoiceFound.Text());
    // Checked after the whole list has been built, so the step selects by itself only when there
    // is exactly one choice.
    if (fButtonList->size() == 1)
        singleChoiceAutoSelect();
}

// The order matters: the step leaves the macro record, then makes the selection as a click would,
// and is hidden last.
void TCtrlProductChoicePrintBase::singleChoiceAutoSelect()
{
    stepChosenByItself(*this);
    // The cast holds because printButtonCreate is the only source of tiles in this list.
    choiceSelect(static_cast<TProductChoicePrintButton*>(fButtonList->front())->choiceId());
    fMain->workflowStepCurrentHide();
}

QString TCtrlProductChoicePrintGroup::pageTitle()
{
    return DefaultTexts().txChoosePrintFormat.Text();
}

QString TCtrlProductChoicePrintGroup::TopBarTitle()
{
    return DefaultTexts().txSelectFormat.Text();
}

// Supplies the print groups. This is the only one of the three lists here that is not filtered by
// an earlier choice.
TGroupIdChoiceList* TCtrlProductChoicePrintGroup::choiceList()
{
    return WorkflowData<TWorkflowDataProductPrint>()->getPrintGroupList();
}

// The group is stored before moving on, because the finish list of the surface step is filtered by
// it. The alternative print workflow asks for the finish before the size, and the normal one goes
// straight to the size.
void TCtrlProductChoicePrintGroup::choiceSelect(TGroupIdChoice* choice)
{
    WorkflowData<TWorkflowDataProductPrint>()->Setgroup(choice->GroupId());
    fMain->goWorkflowStep(fMain->isAltPrintWorkflow() ? wsProductChoicePrintSurface : wsProductSizePrint, true, true);
}

QString TCtrlProductChoicePrintSurface::pageTitle()
{
    return DefaultTexts().txChoosePrintFinish.Text();
}

QString TCtrlProductChoicePrintSurface::TopBarTitle()
{
    return DefaultTexts().txSelectFinish.Text();
}

TGroupIdChoiceList* TCtrlProductChoicePrintSurface::choiceList()
{
    // Filtered by group only, since in the alternative workflow no size has been chosen yet at
    // this point.
    return WorkflowData<TWorkflowDataProductPrint>()->getPrintFinishListWithGroupFilter();
}

// Stores the finish in the same place as TCtrlProductChoicePrintFinish does, but leads to the size
// step, because the size is still open.
void TCtrlProductChoicePrintSurface::choiceSelect(TGroupIdChoice* choice)
{
    WorkflowData<TWorkflowDataProductPrint>()->Setfinish(choice->GroupId());
    fMain->goWorkflowStep(wsProductSizePrint, true, true);
}

QString TCtrlProductChoicePrintFinish::pageTitle()
{
    return DefaultTexts().txChoosePrintFinish.Text();
}

QString TCtrlProductChoicePrintFinish::TopBarTitle()
{
    return DefaultTexts().txSelectFinish.Text();
}

TGroupIdChoiceList* TCtrlProductChoicePrintFinish::choiceList()
{
    // Filtered by size, so this step belongs after the size choice, unlike the surface step with
    // its group filter.
    return WorkflowData<TWorkflowDataProductPrint>()->getPrintFinishListWithSizeFilter();
}

// With size and finish both known, the border step can look up the matching print products.
void TCtrlProductChoicePrintFinish::choiceSelect(TGroupIdChoice* choice)
{
    WorkflowData<TWorkflowDataProductPrint>()->Setfinish(choice->GroupId());
    fMain->goWorkflowStep(wsProductChoicePrintBorder, true, true);
}

// ---------------------------------------------------------------- border

void TCtrlProductChoicePrintBorder::BindFields(TFieldBinder& b)
{
    TCtrlProductChoiceBase::BindFields(b);
    LC_BIND(b, PanelPopupProductInfo);
}

void TCtrlProductChoicePrintBorder::OnOpen(IMainFrame* main)
{
    TCtrlProductChoiceBase::OnOpen(main);
    setPageTitle(DefaultTexts().txAskWhiteBorders.Text());
    // The tile sizes are set before buttonsGet, so they already apply when the tiles are made.
    mobileTwoPerRow(fMain, fButtonWidth, fButtonWidthMax, fBtnPerRowMax);
    buttonsGet();
}

QString TCtrlProductChoicePrintBorder::TopBarTitle()
{
    return DefaultTexts().txSelectBorder.Text();
}

// Offers at most two tiles, with and without border, and only for kinds that occur among the
// products of the chosen size and finish.
void TCtrlProductChoicePrintBorder::buttonsCreate()
{
    fButtonList.emplace();
    const TDefaultTexts& tx = DefaultTexts();
    TProductBorderButton* with = nullptr;
    TProductBorderButton* without = nullptr;
    // The border flag is stored on the tile, and borderSelect reads it to find the product again.
    // No record is kept in the tile.
    auto tileMake = [this](bool border, const QString& resId, const QString& description) {
        auto* tile = new TProductBorderButton(svgDocMountain);
        tile->Setmain(fMain);
        tile->Setborder(border);
        tile->SetResId(resId);
        tile->Setdescription(description);
        tile->SetParent(fLayoutContainer);
        tile->OnClick = [this, tile](TComponent*) { borderSelect(tile); };
        fButtonList->push_back(tile);
        return tile;
    };
    const auto records = WorkflowData<TWorkflowDataProductPrint>()->getPrintProductListWithSizeAndFinishFilter();
    // The first record of each kind makes the tile and later ones are passed over. With margins
    // yes, yes, no, no, the first record makes the bordered tile, the second is skipped, the third
    // makes the borderless one and the loop ends.
    for (Tirage2* rec : *records) {
        if (rec->AvecMarges() && !with)
            with = tileMake(true, QStringLiteral("imgwithborder"), tx.txAddClassicWhiteBorder.Text());
        else if (!rec->AvecMarges() && !without)
            without = tileMake(false, QStringLiteral("imgwithoutborder"), tx.txPrintsWithoutBorders.Text());
        if (with && without)
            break;
    }
    if (fButtonList->empty())
        throw Exception(tx.txNoChoiceFound.Text());
    // A single tile is handled as in the other choice steps, except that borderSelect may also
    // open the product information over the next step.
    if (fButtonList->size() == 1) {
        stepChosenByItself(*this);
        borderSelect(static_cast<TProductBorderButton*>(fButtonList->front()));
        fMain->workflowStepCurrentHide();
    }
}

void TCtrlProductChoicePrintBorder::borderSelect(TProductBorderButton* tile)
{
    auto data = WorkflowData<TWorkflowDataProductPrint>();
    const bool border = tile->border();
    Tirage2* record = nullptr;
    // Takes the first record with the wanted border, the same rule that created the tile, so tile
    // and product agree while the list is unchanged.
    for (Tirage2* rec : *data->getPrintProductListWithSizeAndFinishFilter())
        if (rec->AvecMarges() == border) {
            record = rec;
            break;
        }
    // Thrown before anything is stored, so the print data and the order stay as they were.
    if (!record)
        throw Exception(QStringLiteral("TCtrlProductChoicePrintBorder: No product found"));
    data->Setborder(border);
    TPrintOrder* order = fMain->GetOrder();
    // A product already in the order for this record is reused. Choosing the same print twice
    // therefore does not add a second one.
    TTirageProduct* product = order->TirageProductFind(record);
    if (!product)
        product = order->TirageProductAdd(record, 1);
    // The pause is set before the product becomes current and lasts until the information popup is
    // settled. popupProductInfo, executeChoiceButtonClick and productCancel each lift it, so a new
    // way out of the popup has to do so as well.
    data->SetcurrentPrintProductMrkPaused(true);
    data->SetcurrentPrintProduct(product);
    fMain->orderChanged();
    // The date step is passed over when the service does not offer front printing or when the
    // product is printed directly. The workflow then goes to the picture selection.
    const bool front = fMain->GetWebSvcFrontPrintActivated() && !product->IsDirectPrint();
    fMain->goWorkflowStep(front ? wsProductChoicePrintFront : wsSelectImagePrint, true, true);
    popupProductInfo(product);
}

void TCtrlProductChoicePrintBorder::popupProductInfo(TTirageProduct* product)
{
    // Set before the test below, because productDetails and productTitle read the product from
    // this field and ignore their tile argument.
    fPrintProduct = product;
    // Without a description there is nothing to show: the pause is lifted at once and no popup
    // opens.
    if (productDetails(nullptr).isEmpty()) {
        WorkflowData<TWorkflowDataProductPrint>()->SetcurrentPrintProductMrkPaused(false);
        fPrintProduct = nullptr;
        executeChoiceButtonClick(nullptr, nullptr);
        return;
    }
    TPanel* panel = PanelPopupProductInfo;
    // The queued call holds a shared pointer to the step, which keeps it alive until the popup has
    // been opened even if the workflow has moved on.
    auto self = std::dynamic_pointer_cast<IProductInfoPopup>(shared_from_this());
    // Over the next step: the step change is queued before.
    fMain->GuiQueueAddCall([panel, self] { OpenProductInfoPopup(self, static_cast<TControl*>(panel), nullptr, true); },
                           false, shared_from_this());
}

// Gives an empty title when no product is being shown, so the popup can ask at any time.
QString TCtrlProductChoicePrintBorder::productTitle(TTileButton*)
{
    return fPrintProduct ? fMain->printFmtSizeLabel(fPrintProduct->Tirage(), nullptr, plm_full) : QString();
}

QString TCtrlProductChoicePrintBorder::productDetails(TTileButton*)
{
    return fPrintProduct && fPrintProduct->Tirage() ? fPrintProduct->Tirage()->Description() : QString();
}

// The popup was accepted. The product is already current, so only the pause has to end, and the
// picture list is not used.
void TCtrlProductChoicePrintBorder::executeChoiceButtonClick(TTileButton*, const std::shared_ptr<TOrderImageArcList>&)
{
    WorkflowData<TWorkflowDataProductPrint>()->SetcurrentPrintProductMrkPaused(false);
}

void TCtrlProductChoicePrintBorder::productCancel(void*)
{
    auto data = WorkflowData<TWorkflowDataProductPrint>();
    // The current product is cleared while the pause still holds. Lifting the pause first would
    // briefly leave the refused product active.
    data->SetcurrentPrintProduct(nullptr);
    data->SetcurrentPrintProductMrkPaused(false);
    fMain->goWorkflowPrevious(true);
}

// ---------------------------------------------------------------- front print tiles

TProductFrontButton::~TProductFrontButton()
{
    // Tells the bitmap cache that this control is gone, so it is no longer treated as a user of
    // cached pictures. Exceptions are logged here, because one that left a destructor would end
    // the program.
    try {
        if (fNotif && fNotif->MainFrame())
            fNotif->MainFrame()->BitmapCacheCtrlDestroyed(this);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TProductFrontButton.Destroy"), e);
    }
}

void TProductFrontButton::StyleApplied()
{
    TProductButton::StyleApplied();
    // The drawing area comes from the style and may be absent, in which case the tile simply has
    // no preview. The handler passes the layout's own local rectangle instead of the one it is
    // given.
    fDrawPreviewLayout = FindStyleResource<TLayout>(QStringLiteral("drawlayout"));
    if (fDrawPreviewLayout) {
        fDrawPreviewLayout->SetVisible(true);
        fDrawPreviewLayout->OnPaint = [this](TComponent*, TCanvas& canvas, const TRectF&) {
            layoutPreviewPaint(canvas, fDrawPreviewLayout->LocalRect());
        };
    }
    // The sample picture takes the place of the drawing that the tile was constructed with.
    if (SVGPart())
        SVGPart()->SetVisible(false);
}

void TProductFrontButton::FreeStyle()
{
    // The paint handler is removed before the base frees the style. The pointer is nulled too, so
    // a bitmap arriving later finds nothing to repaint.
    if (fDrawPreviewLayout)
        fDrawPreviewLayout->OnPaint = nullptr;
    fDrawPreviewLayout = nullptr;
    TProductButton::FreeStyle();
}

void TProductFrontButton::layoutPreviewPaint(TCanvas& canvas, const TRectF& rect)
{
    IMainFrame* main = fNotif ? fNotif->MainFrame() : nullptr;
    if (!main)
        return;
    try {
        // Use of the cache is opened before the guard exists, so its end is reported only after a
        // successful start. From then on, each early return below and an exception alike run the
        // guard's destructor.
        main->BitmapCacheCtrlStartUse(this);
        struct TEndUse
        {
            IMainFrame* main;
            TComponent* ctrl;
            ~TEndUse() { main->BitmapCacheCtrlEndUse(ctrl, true); }
        } endUse{main, this};
        TOrderImageBase* sample = fNotif->samplePicture(fDateFormat);
        if (!sample)
            return;
        // The file has not arrived yet. The tile stays empty, the step is told to wait, and a
        // later repaint tries again.
        if (!sampleFileExists(sample)) {
            fNotif->waitingForImagesSet(true);
            return;
        }
        // The file is there, so a wait begun by an earlier paint ends, even though the bitmap
        // itself may still have to be loaded.
        fNotif->waitingForImagesSet(false);
        // The cache is asked for whole pixels, rounded to the nearest: a layout 120.6 wide asks
        // for 121.
        const qint32 w = qint32(std::lround(rect.width()));
        const qint32 h = qint32(std::lround(rect.height()));
        std::shared_ptr<IOrderBitmap> bmp = main->BitmapCache(sample, w, h, obm_sizeMax);
        TThreadTaskQueueBase* queue = &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(main)->bitmapTaskQueue();
        // A bitmap that is not loaded yet ends this paint. OnOrderBitmapLoaded then repaints the
        // layout, and that paint finds it in place.
        if (!bmp || !bmp->IsBitmapLoaded(queue, this, false))
            return;
        const std::shared_ptr<IOrderBitmap2D> b = bmp->Bitmap();
        if (!b)
            return;
        const float bw = float(b->Width());
        const float bh = float(b->Height());
        // Centres the bitmap at its own size: in a layout 300 wide, a bitmap 200 wide starts (300
        // - 200) / 2 = 50 from the left.
        const TRectF dest(float(rect.left()) + (float(rect.width()) - bw) / 2,
                          float(rect.top()) + (float(rect.height()) - bh) / 2, bw, bh);
        canvas.DrawBitmap(b->Data(), TRectF(0, 0, bw, bh), dest, 1, true);
        // The thin outline is drawn after the picture and on the same rectangle, so it stays
        // visible on the picture's edge.
        canvas.Stroke().Color = 0xFF555555;
        canvas.Stroke().Thickness = 1;
        canvas.DrawRect(dest, 0, 0, AllCorners, 1);
        // Set only when a picture was really drawn. A later paint that returns early leaves the
        // last rectangle in place.
        fLastDrawn = dest;
    } catch (const std::exception& e) {
        // A failed preview is logged and the tile stays usable, so one bad sample does not disturb
        // the painting of the rest.
        LogError(QStringLiteral("TProductFrontButton.layoutPreviewPaint"), e);
    }
}

// The bitmap argument is not used, since the repaint fetches it from the cache again. Without a
// style applied there is nothing to repaint.
void TProductFrontButton::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&)
{
    if (fDrawPreviewLayout)
        fDrawPreviewLayout->Repaint();
}

// ---------------------------------------------------------------- front print step

void TCtrlProductChoicePrintFront::BindFields(TFieldBinder& b)
{
    TCtrlProductChoiceBase::BindFields(b);
    LC_BIND(b, TextPrintFrontCaution);
    LC_BIND(b, LayoutPrintFrontCaution);
}

void TCtrlProductChoicePrintFront::OnOpen(IMainFrame* main)
{
    TCtrlProductChoiceBase::OnOpen(main);
    // Both flags are reset, so a step opened again gets a full new waiting period even if it gave
    // up last time.
    fIsWaitingForImages = false;
    fWaitGaveUp = false;
    // Reserves height for the caution text. OnClose takes the same 150 off again, so the two
    // numbers have to change together.
    fHeightAlreadyUsed += 150;
    TextPrintFrontCaution->SetText(DefaultTexts().txFrontPrintDateNotice.Text());
    setPageTitle(DefaultTexts().txAskPrintDate.Text());
    mobileTwoPerRow(fMain, fButtonWidth, fButtonWidthMax, fBtnPerRowMax);
    fMain->EventObserverRegister(std::dynamic_pointer_cast<IMainObserver>(shared_from_this()), moe_frontPrint);
    // The samples come from a download that may never end: past this wait
    // the tiles paint without them, and a late arrival still repaints.
    fWaitTimer = std::make_unique<TTimer>();
    // Created switched off: the time starts to run only when waitingForImagesSet begins a wait.
    fWaitTimer->SetEnabled(false);
    fWaitTimer->SetInterval(kSampleWaitMs);
    fWaitTimer->OnTimer = [this](TComponent*) {
        fWaitTimer->SetEnabled(false);
        // Giving up is noted before the wait is released, so a paint that follows cannot lock the
        // window again.
        fWaitGaveUp = true;
        waitingForImagesSet(false);
    };
    // Comes after the timer is in place, because waitingForImagesSet refuses a wait while there is
    // no timer.
    buttonsGet();
}

void TCtrlProductChoicePrintFront::OnClose()
{
    fMain->EventObserverUnregister(std::dynamic_pointer_cast<IMainObserver>(shared_from_this()), moe_frontPrint);
    // The timer goes before the wait is released. From here on a late paint can no longer start a
    // new wait, and the release below works without the timer.
    fWaitTimer.reset();
    // The waiting indicator never outlives the step.
    waitingForImagesSet(false);
    fHeightAlreadyUsed -= 150;
    TCtrlProductChoiceBase::OnClose();
}

QString TCtrlProductChoicePrintFront::TopBarTitle()
{
    return DefaultTexts().txSelectFrontPrint.Text();
}

void TCtrlProductChoicePrintFront::OnStepResize(TControl* tabControl)
{
    TCtrlProductChoiceBase::OnStepResize(tabControl);
    // From 640 up the text is 600 wide, below that it leaves 40 free: 500 gives 460. Both rules
    // give 600 at 640, so the width does not jump there.
    if (tabControl && TextPrintFrontCaution)
        TextPrintFrontCaution->SetWidth(tabControl->Width() >= 640 ? 600 : tabControl->Width() - 40);
}

void TCtrlProductChoicePrintFront::buttonsCreate()
{
    fButtonList.emplace();
    const TDefaultTexts& tx = DefaultTexts();
    // The three rows are fixed, so this step needs neither the check for an empty list nor the
    // automatic choice of the other steps. The texts are held by reference and read only inside
    // this method.
    const struct {
        TPrintDateFormat format;
        const TLangText& text;
    } rows[] = {{pdWithout, tx.txPrintsWithoutDates},
                {pdWithDate, tx.txPrintsWithDates},
                {pdWithDateTime, tx.txPrintsWithDateTime}};
    for (const auto& r : rows) {
        auto* tile = new TProductFrontButton(svgDocMountain);
        tile->SetdateFormat(r.format);
        // The tile needs this link for everything it paints: the main frame, the sample for its
        // date format and the report of a missing file.
        tile->Setnotif(this);
        tile->Setdescription(r.text.Text());
        tile->SetParent(fLayoutContainer);
        tile->OnClick = [this, tile](TComponent*) { frontSelect(tile); };
        fButtonList->push_back(tile);
    }
}

void TCtrlProductChoicePrintFront::frontSelect(TProductFrontButton* tile)
{
    // The date format is set on the whole order, not on the current product, so it applies to its
    // other prints as well.
    fMain->GetOrder()->SetPrintDateFormat(tile->dateFormat());
    fMain->orderChanged();
    fMain->goWorkflowStep(wsSelectImagePrint, true, true);
}

TOrderImageBase* TCtrlProductChoicePrintFront::samplePicture(TPrintDateFormat format)
{
    auto* holder = dynamic_cast<IKVfsMediaRootContainer*>(fMain);
    // A main frame without a media root, or with one of another type, gives no sample. The tile
    // then draws nothing and no wait is started.
    auto* root = holder ? dynamic_cast<IKVfsRoot*>(holder->MediaRoot()) : nullptr;
    if (!root)
        return nullptr;
    switch (format) {
    case pdWithout:
        return root->FrontPrintImgWithoutDate();
    case pdWithDate:
        return root->FrontPrintImgWithDate();
    case pdWithDateTime:
        return root->FrontPrintImgWithDateTime();
    }
    // Reached only by a format outside the three cases, and treated like a missing sample.
    return nullptr;
}

// Keeps the window's wait lock balanced although the tiles call it on each paint. Only a change of
// state acts: missing, missing, found gives one lock and one unlock. A direct GuiWaitLock
// elsewhere in this step would break that count.
void TCtrlProductChoicePrintFront::waitingForImagesSet(bool waiting)
{
    // After the bounded wait, a missing sample no longer holds the window.
    if (waiting && (fWaitGaveUp || !fWaitTimer))
        return;
    if (waiting == fIsWaitingForImages)
        return;
    // The flag changes before the main frame is called, so a nested call with the same value
    // returns at once.
    fIsWaitingForImages = waiting;
    if (waiting) {
        fMain->GuiWaitLock();
        fWaitTimer->SetEnabled(true);
    } else {
        // OnClose has already destroyed the timer when it releases the wait, hence the test.
        if (fWaitTimer)
            fWaitTimer->SetEnabled(false);
        fMain->GuiWaitUnlock();
    }
}

void TCtrlProductChoicePrintFront::repaintTiles()
{
    // An event may arrive before the tiles have been made, when the list does not exist yet.
    if (!fButtonList)
        return;
    for (TButton* b : *fButtonList)
        if (auto* t = dynamic_cast<TProductFrontButton*>(b))
            if (TLayout* l = t->DrawPreviewLayout())
                l->Repaint();
}

// The step registers for moe_frontPrint only. On that event the tiles are repainted, and each
// paint looks for its sample file afresh, which is how late samples appear.
void TCtrlProductChoicePrintFront::EventObserved(TMainObservedEvent evtype, void*)
{
    if (evtype == moe_frontPrint)
        repaintTiles();
}

// ---------------------------------------------------------------- registration

void RegisterPrintChoiceSteps()
{
    // A small generic lambda forwards each factory to the registry. The factories return the
    // common screen base, so five different classes can be registered alike.
    auto reg = [](TWorkflowStep step, auto make) { RegisterStepClass(step, make); };
    reg(wsProductChoicePrintGroup, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlProductChoicePrintGroup>(main, static_cast<TControl*>(page));
    });
    reg(wsProductChoicePrintSurface, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlProductChoicePrintSurface>(main, static_cast<TControl*>(page));
    });
    reg(wsProductChoicePrintFinish, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlProductChoicePrintFinish>(main, static_cast<TControl*>(page));
    });
    reg(wsProductChoicePrintBorder, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlProductChoicePrintBorder>(main, static_cast<TControl*>(page));
    });
    reg(wsProductChoicePrintFront, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlProductChoicePrintFront>(main, static_cast<TControl*>(page));
    });
}
