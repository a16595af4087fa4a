/*
 * Keeps the frames of a designed page in an ordered list, fits the page into a rectangle and draws
 * the frames in list order, so a later frame covers an earlier one. The base class owns the frames
 * and does the drawing, both on a given canvas and into a bitmap of its own. The template page
 * fills the list from a template and its frame information: frames under the background, the
 * background, then a calendar grid or fixed frames. Frame information may arrive after
 * construction through FramesInfoComplete, and after reading an order XMLloadFinalize exchanges
 * the template read with it for the catalogue's.
 */
#include "order/pages/customized_page.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "foundation/texts/lang_text.h"
#include "foundation/tools/image_tools.h"
#include "labservice/contract/records.h"
#include "order/bitmapcache/order_bitmap.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "order/pages/customized_frame.h"
#include "order/pages/page_model.h"
#include "order/products/product.h"
#include "order/products/template_product.h"
#include "platform/graphics/bitmap.h"

#include <cmath>

// ---- TCustomizedPageBase ----

LC_RTTI_IMPLEMENT(TCustomizedPageBase)
{
    b.Prop(QStringLiteral("Frames"), &TCustomizedPageBase::Frames, &TCustomizedPageBase::SetFrames);
    b.Prop(QStringLiteral("PageNum"), &TCustomizedPageBase::PageNum, &TCustomizedPageBase::SetPageNum);
}

TCustomizedPageBase::TCustomizedPageBase() : fCustomizedFrameList(TArcList<TCustomizedFrame*>::Create()) {}

// Delegates so that the frame list exists before anything is added to it.
TCustomizedPageBase::TCustomizedPageBase(TProduct* prod) : TCustomizedPageBase()
{
    fProduct = prod;
}

TCustomizedPageBase::~TCustomizedPageBase()
{
    // The list holds plain pointers, so the page has to free the frames itself.
    fCustomizedFrameList->ClearAndFree();
}

// Returns null when the parent is accepted, otherwise the class that was expected. A refused
// parent, null included, leaves the current product in place.
const TRttiClass* TCustomizedPageBase::SetParent(TRttiObject* parent)
{
    auto* prod = dynamic_cast<TProduct*>(parent);
    if (!prod)
        return &TProduct::StaticClass();
    fProduct = prod;
    return nullptr;
}

// The vector is a copy, but the frames in it still belong to the page and must not be freed by the
// caller.
std::vector<TCustomizedFrame*> TCustomizedPageBase::Frames() const
{
    return fCustomizedFrameList->ToArray();
}

void TCustomizedPageBase::SetFrames(std::vector<std::unique_ptr<TCustomizedFrame>> frames)
{
    // The new list is filled first and put in place after the old frames are freed. Pointers
    // obtained earlier from Frames are invalid from then on.
    auto list = TArcList<TCustomizedFrame*>::Create();
    for (auto& f : frames) {
        f->SetPage(this);
        list->Add(f.release());
    }
    fCustomizedFrameList->ClearAndFree();
    fCustomizedFrameList = std::move(list);
}

void TCustomizedPageBase::FrameAdd(std::unique_ptr<TCustomizedFrame> frame)
{
    frame->SetPage(this);
    // Ownership is given up after the list has accepted the pointer; if Add raises, the unique_ptr
    // still frees the frame.
    fCustomizedFrameList->Add(frame.get());
    frame.release();
}

// Hands the frames over to the caller in list order and leaves the page empty. The list is cleared
// without freeing, since the returned pointers now own the frames.
std::vector<std::unique_ptr<TCustomizedFrame>> TCustomizedPageBase::framesExtract()
{
    std::vector<std::unique_ptr<TCustomizedFrame>> out;
    for (TCustomizedFrame* f : fCustomizedFrameList->ToArray())
        out.emplace_back(f);
    fCustomizedFrameList->Clear();
    return out;
}

IMainFrame* TCustomizedPageBase::mainFrame() const
{
    return fProduct ? fProduct->mainFrame() : nullptr;
}

QString TCustomizedPageBase::PageLabel() const
{
    return fProduct ? fProduct->PageLabel(fPageNum, plm_std) : QStringLiteral("?\?\?");
}

QString TCustomizedPageBase::PageShortLabel() const
{
    return fProduct ? fProduct->PageLabel(fPageNum, plm_short) : QStringLiteral("?\?\?");
}

qint32 TCustomizedPageBase::OutputChannelId() const
{
    return fProduct ? fProduct->ChannelId() : 0;
}

QSizeF TCustomizedPageBase::GetImageSize() const
{
    throw Exception(QStringLiteral("TCustomizedPage.GetImageSize: not implemented"));
}

QSizeF TCustomizedPageBase::ImageSizeForMax(qint32, qint32, TOrderBitmapMode) const
{
    throw Exception(QStringLiteral("TCustomizedPage.ImageSizeForMax: not implemented"));
}

// Gives each frame without text a picture to show. Background and calendar frames take the given
// pictures even if they had others; a null one falls through to the not-found picture. Other
// frames keep what they have, and an empty one gets an example picture for its size.
void TCustomizedPageBase::DataPrepare(IMainFrame* main, TOrderImageBase* imgBackground, TOrderImageBase* imgCalendar)
{
    for (TCustomizedFrame* f : *fCustomizedFrameList) {
        if (f->isFrameBackground())
            f->SetImage(imgBackground);
        else if (f->isCalendarGrid())
            f->SetImage(imgCalendar);
        // A text frame needs no picture, and an existing one must not be overwritten by a
        // placeholder.
        if (f->isText() || f->Image())
            continue;
        if (f->isFrameBackground() || f->isCalendarGrid())
            f->SetImage(main->GetImgNotFound());
        else
            f->SetImage(main->GetDropImgExample(f->Width(), f->Height()));
    }
}

// Without force the first use found raises, before any frame has been changed. With force each use
// is replaced by the example picture.
void TCustomizedPageBase::ImageUsedDel(IMainFrame* main, TOrderImageBase* img, bool force)
{
    for (TCustomizedFrame* f : *fCustomizedFrameList) {
        if (f->Image() != img)
            continue;
        if (!force)
            throw EUser(FormatText(DefaultTexts().txImageUsedInFrame.Text(), {img->ImageLabel(), PageLabel()}));
        f->SetImage(main->GetDropImgExample(f->Width(), f->Height()));
        // The frame's cached renderings still show the removed picture. They are dropped after the
        // exchange, with no bitmap excepted.
        f->CacheInvalidate(nullptr);
    }
}

bool TCustomizedPageBase::ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg)
{
    // The loop does not stop at the first hit, because several frames, or their borders, may use
    // the same picture.
    bool changed = false;
    for (TCustomizedFrame* f : *fCustomizedFrameList)
        if (f->ImageReplace(oldImg, newImg))
            changed = true;
    return changed;
}

// Shrinks the panel to the page's aspect ratio and returns millimetres per pixel. A 200 x 100 mm
// page in a 400 x 400 panel leaves 400 x 200 and gives 0.5. A page without a template has size 0
// and raises here.
float TCustomizedPageBase::getRatioMmPerPx(IMainFrame*, float& panelWidth, float& panelHeight) const
{
    const qint32 pw = PageWidth();
    const qint32 ph = PageHeight();
    if (pw <= 0 || ph <= 0)
        throw Exception(
            QStringLiteral("TCustomizedPage.getRatioMmPerPx: no background frame or background frame with invalid size"));
    TImageTools::AspectRatioSizeCoerceF(panelWidth, panelHeight, float(pw), float(ph));
    return float(pw) / panelWidth;
}

// A user background wins as soon as it is met. Otherwise the last FrameBackground is taken, then
// the last FrameBgEditable, and null if there is none of these.
TCustomizedFrame* TCustomizedPageBase::getFrameBackground() const
{
    TCustomizedFrame* background = nullptr;
    TCustomizedFrame* editable = nullptr;
    for (TCustomizedFrame* f : *fCustomizedFrameList) {
        switch (f->TypeFrame()) {
        case TTypeFrame::FrameBgUser: return f;
        case TTypeFrame::FrameBackground: background = f; break;
        case TTypeFrame::FrameBgEditable: editable = f; break;
        default: break;
        }
    }
    return background ? background : editable;
}

void TCustomizedPageBase::draw(IMainFrame* main, TCanvas& canvas, const TRectF& localRect,
                               TThreadTaskQueueBase* taskQueue, IOrderBitmapNotif* notif,
                               TPagePlacement pagePlacement, TCustomizedFrame* frameSel)
{
    // Stands outside the try block so that the clipping set below is undone on each way out,
    // exceptions included.
    TCanvasStateGuard state(canvas);
    try {
        float boxWidth = float(localRect.width());
        float boxHeight = float(localRect.height());
        getRatioMmPerPx(main, boxWidth, boxHeight);
        double x = 0;
        // A left page is pushed to the right edge and a right page to the left edge, so two
        // neighbours meet in the middle. For a square page in 300 x 200 the box is 200 wide: x is
        // 50 centred, 100 for a left page and 0 for a right one.
        switch (pagePlacement) {
        case TPagePlacement::PageCenter: x = (localRect.width() - boxWidth) / 2; break;
        case TPagePlacement::PageLeft: x = localRect.width() - boxWidth; break;
        case TPagePlacement::PageRight: x = 0; break;
        }
        const double y = (localRect.height() - boxHeight) / 2;
        const TRectF box(x, y, boxWidth, boxHeight);
        canvas.IntersectClipRect(box);
        drawFrames(main, canvas, box, taskQueue, notif, frameSel);
    } catch (const ETaskRetry&) {
        // A retry request has to reach the caller. The handler below would log it and end the
        // drawing as if it were finished.
        throw;
    } catch (const std::exception& e) {
        // Other errors end here: the frames after the failing one are not drawn, and the caller is
        // not told.
        LogDebug(QStringLiteral("TCustomizedPage.draw"), e);
    }
}

void TCustomizedPageBase::drawFrames(IMainFrame* main, TCanvas& canvas, const TRectF& rect,
                                     TThreadTaskQueueBase* taskQueue, IOrderBitmapNotif* notif,
                                     TCustomizedFrame* frameSel)
{
    for (TCustomizedFrame* f : *fCustomizedFrameList) {
        // Loading is forced just for the selected frame, and then only if it or its picture can be
        // moved. With frameSel null no frame is forced.
        const bool force = f == frameSel && (f->isMoveableAndResizable() || f->isImageMoveable());
        f->draw(main, canvas, rect, taskQueue, notif, force);
    }
}

void TCustomizedPageBase::onAsyncBitmapBuild(IMainFrame* main, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                                             TOrderBitmapMode bitmapMode, std::unique_ptr<TBitmapSurface>&,
                                             std::unique_ptr<TKZTbitmap>& bitmap)
{
    float panelWidth = float(bitmapWidthMax);
    float panelHeight = float(bitmapHeightMax);
    // Called here as well as in draw, because here an unusable page size reaches the caller,
    // whereas draw would only log it.
    getRatioMmPerPx(main, panelWidth, panelHeight);
    TThreadTaskQueueWithoutThread* queue = TThreadTaskQueueWithoutThread::Current();
    const QString label = DebugLabel();
    // The lambda captures locals by reference, so it has to finish before this method returns.
    TThreadTaskQueueWithoutThread::GuiThreadSynchro([&] {
        // Raising is needed to tell the caller that no bitmap was made; drawing now would be too
        // early.
        if (!main->Is2DrenderingReady())
            throw ETaskNotReady(label + QStringLiteral(".onAsyncBitmapBuild: 2D rendering not ready"));
        const bool debug = main->GetDebugMode();
        if (debug)
            LogDebugFmt(QStringLiteral("%s.onAsyncBitmapBuild: START: asked size=%dx%d(%s) %s"),
                        {label, bitmapWidthMax, bitmapHeightMax, OrderBitmapModeName(bitmapMode), main->AppMemoryUsageStr()});
        // The bitmap has the fitted size, not the one asked for: a 210 x 297 mm page asked at 300
        // x 300 gives 212.12 x 300, rounded to 212 x 300.
        const int width = int(std::lround(panelWidth));
        const int height = int(std::lround(panelHeight));
        auto bmp = std::make_unique<TKZTbitmap>(width, height);
        {
            // The inner block ends the scene before the bitmap is passed on.
            TCanvas& c = bmp->Canvas();
            TCanvasScene scene(c);
            // Places that no frame covers stay transparent.
            c.Clear(TAlphaColors::Null);
            draw(main, c, TRectF(0, 0, width, height), queue, nullptr, TPagePlacement::PageCenter, nullptr);
        }
        if (debug)
            LogDebugFmt(QStringLiteral("%s.onAsyncBitmapBuild: END: asked size=%dx%d(%s), bmp(std) generated=%dx%d %s"),
                        {label, bitmapWidthMax, bitmapHeightMax, OrderBitmapModeName(bitmapMode), bmp->Width(), bmp->Height(),
                         main->AppMemoryUsageStr()});
        // Set last, so the caller's bitmap is untouched if something above raises.
        bitmap = std::move(bmp);
    });
}

QString TCustomizedPageBase::DebugLabel() const
{
    QString s;
    try {
        s = ClassName();
    } catch (...) {
        s = QStringLiteral("?\?\?");
    }
    try {
        s += QStringLiteral("(n°%1, lab:%2").arg(fPageNum).arg(PageNumForLab());
    } catch (...) {
        s += QStringLiteral("(?\?\?");
    }
    try {
        s += fProduct ? QStringLiteral(", ") + fProduct->DebugLabel() + QLatin1Char(')')
                      : QStringLiteral(", nil)");
    } catch (...) {
        // The backslashes matter: plain question marks before the bracket would form a trigraph,
        // which older C++ standards turn into another character.
        s += QStringLiteral(", ?\?\?)");
    }
    return s;
}

// ---- TCustomizedPage ----

LC_RTTI_IMPLEMENT(TCustomizedPage)
{
    // Reading goes through the owning setter: a template read with the page belongs to it until
    // XMLloadFinalize replaces or drops it.
    b.Prop(QStringLiteral("TplVandrel"), &TCustomizedPage::TplVandrel, &TCustomizedPage::SetTplVandrelOwned);
}

TCustomizedPage::TCustomizedPage() = default;

// Adds the frames from bottom to top. Without frame information the page gets its background, and
// a calendar grid if due; fFramesInfoOk then stays false so that FramesInfoComplete can add the
// rest.
TCustomizedPage::TCustomizedPage(TTemplateProduct* prod, IMainFrame* mainFrame, KZTtemplateVandrel2* tplVandrel,
                                 KZTtemplateVandrelFrameInfo* tplVandrelInfo, TOrderImageBase* img, qint32 PageNum,
                                 TOrderImageBase* calImg)
    : TCustomizedPageBase(prod), fTplVandrel(tplVandrel, false),
      fFramesInfoOk(tplVandrelInfo != nullptr)
{
    if (tplVandrelInfo)
        addUnderBackgroundFrames(mainFrame, tplVandrelInfo, PageNum);
    FrameAdd(std::make_unique<TCustomizedFrame>(this, tplVandrel, img, TTypeFrame::FrameBackground));
    // The first page of a monthly calendar gets no grid; grids start at page 2.
    if (isMonthCalendar() && calImg && PageNum > 1)
        FrameAdd(std::make_unique<TCustomizedFrame>(this, tplVandrel, calImg, TTypeFrame::FrameCalendarGrid));
    if (fFramesInfoOk && !isMonthCalendar())
        addFixedFrames(mainFrame, tplVandrelInfo, PageNum);
    // Set after the frames are built, which is why the helpers take the number as an argument.
    SetPageNum(PageNum);
}

// Starts with an empty frame list and borrows the other page's template, which therefore has to
// outlive this page.
TCustomizedPage::TCustomizedPage(TTemplateProduct* prod, TCustomizedPage* page)
    : TCustomizedPageBase(prod), fTplVandrel(page->TplVandrel(), false)
{
}

TCustomizedPage::~TCustomizedPage() = default;

void TCustomizedPage::SetTplVandrel(KZTtemplateVandrel2* tpl)
{
    fTplVandrel.setBorrowed(tpl);
}

void TCustomizedPage::SetTplVandrelOwned(std::unique_ptr<KZTtemplateVandrel2> tpl)
{
    fTplVandrel.setOwned(std::move(tpl));
}

qint32 TCustomizedPage::PageWidth() const
{
    return fTplVandrel.get() ? fTplVandrel.get()->LargeurPapier() : 0;
}

qint32 TCustomizedPage::PageHeight() const
{
    return fTplVandrel.get() ? fTplVandrel.get()->HauteurPapier() : 0;
}

bool TCustomizedPage::isMonthCalendar() const
{
    auto* prod = dynamic_cast<TTemplateProduct*>(Product());
    return prod && prod->IsCalendarMonthly();
}

// For a monthly calendar this takes each frame of the template, whatever its page number or
// Background flag. Otherwise it takes the background frames of this page, and addFixedFrames takes
// that page's remaining ones.
void TCustomizedPage::addUnderBackgroundFrames(IMainFrame* mainFrame, KZTtemplateVandrelFrameInfo* info, qint32 pageNum)
{
    const bool monthCalendar = isMonthCalendar();
    for (const TemplateVandrelFrame* f : info->Cadres()) {
        if (!monthCalendar && !(f->Background && f->PageNum == pageNum))
            continue;
        FrameAdd(std::make_unique<TCustomizedFrame>(this, f,
                                                    mainFrame->GetDropImgExample(float(f->Largeur), float(f->Hauteur)),
                                                    TTypeFrame::FrameFixedUnderBg));
    }
}

void TCustomizedPage::addFixedFrames(IMainFrame* mainFrame, KZTtemplateVandrelFrameInfo* info, qint32 pageNum)
{
    for (const TemplateVandrelFrame* f : info->Cadres()) {
        if (f->Background || f->PageNum != pageNum)
            continue;
        FrameAdd(std::make_unique<TCustomizedFrame>(this, f,
                                                    mainFrame->GetDropImgExample(float(f->Largeur), float(f->Hauteur)),
                                                    TTypeFrame::FrameFixed));
    }
}

// Adds the template's frames once their description is known. A call with null changes nothing, so
// a later one can still succeed; after a successful one further calls return at once.
void TCustomizedPage::FramesInfoComplete(IMainFrame* mainFrame, KZTtemplateVandrel2*,
                                         KZTtemplateVandrelFrameInfo* tplVandrelInfo)
{
    if (fFramesInfoOk)
        return;
    fFramesInfoOk = tplVandrelInfo != nullptr;
    if (!tplVandrelInfo)
        return;
    // The existing frames are taken out because the new ones belong beneath them. A list holding
    // just the background becomes under-background frames, background, fixed frames.
    std::vector<std::unique_ptr<TCustomizedFrame>> previous = framesExtract();
    addUnderBackgroundFrames(mainFrame, tplVandrelInfo, PageNum());
    for (auto& f : previous)
        FrameAdd(std::move(f));
    if (!isMonthCalendar())
        addFixedFrames(mainFrame, tplVandrelInfo, PageNum());
}

// Looks up the template by its id in the catalogue. Returns false, leaving the page without a
// template and so without a size, when the catalogue or the id is not found.
bool TCustomizedPage::XMLloadFinalize(TPrintOrder*, IMainFrame* main)
{
    KZTtemplateVandrel2* found = nullptr;
    if (fTplVandrel.get())
        if (TTemplateVandrelList* list = main->GetWebSvcTemplatesVandrel())
            found = list->findById(fTplVandrel.get()->Id());
    if (!found) {
        fTplVandrel.reset();
        return false;
    }
    // The page already uses the catalogue's template, so its pictures are left as they are.
    if (found == fTplVandrel.get())
        return true;
    // Done before the pictures are fetched, because those calls receive this page and should find
    // the catalogue's template in it. The page borrows it, so the catalogue must keep it alive.
    SetTplVandrel(found);
    auto* prod = dynamic_cast<TTemplateProduct*>(Product());
    DataPrepare(main, main->GetBackgroundImg(prod, this), main->GetCalImg(prod, this));
    return true;
}
