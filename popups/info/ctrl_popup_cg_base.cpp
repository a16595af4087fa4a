/*
 * Paints and prints a long wrapped text from one measurement. A hooked layout's paint calls
 * paintTextOnCanvas, which gets the text's extent from TextRectCalc, draws, and queues a new
 * height for the layout if it differs. The resize drops the measure; the next paint finds the
 * height right and queues nothing, which ends the cycle. PrintText takes the same path with a
 * cache of its own, leaving the screen's measure alone. The functions at the end reach the order's
 * terms flag through TermsOrder.
 */
#include "popups/info/ctrl_popup_cg_base.h"

#include "foundation/log/log_file.h"
#include "shell/main/main_frame_pending.h"
#include "order/order/print_order.h"
#include "platform/gui/control.h"
#include "platform/print/printer.h"

#include <cmath>

TCtrlPopupCgBase::TCtrlPopupCgBase(IMainFrame* main, TControl* bgPanel, TControl* newFocus)
    : TCtrlPopupHard(main, bgPanel, newFocus)
{
    fFont.Size = 12;
}

TCtrlPopupCgBase::~TCtrlPopupCgBase()
{
    // The queued call holds a bare pointer to the control it resizes, so a pending one is
    // cancelled here as well as in OnClose.
    if (fResizeTask)
        fResizeTask->CancelAsk(ttwm_nowait);
}

void TCtrlPopupCgBase::OnClose()
{
    if (fResizeTask) {
        fResizeTask->CancelAsk(ttwm_nowait);
        fResizeTask.reset();
    }
    TCtrlPopupHard::OnClose();
}

void TCtrlPopupCgBase::OnPopupResize(TComponent* sender)
{
    TCtrlPopupHard::OnPopupResize(sender);
    TextRectReset();
}

void TCtrlPopupCgBase::TextRectReset()
{
    fTextRect = TRectF();
}

TRectF TCtrlPopupCgBase::TextRectCalc(TCanvas& canvas, const TRectF& rect, const QString& text, TRectF* cache)
{
    if (!cache) {
        cache = &fTextRect;
        // The popup's own measure belongs to one target rectangle; another one, even of the same
        // width, discards it.
        if (rect != fTextRectRef) {
            fTextRect = TRectF();
            fTextRectRef = rect;
        }
    }
    if (cache->isNull()) {
        TCanvasStateGuard state(canvas);
        canvas.Font() = fFont;
        // The bottom starts far below any real text so that only the width limits the wrapping. A
        // text ending at 300 in size 12 is then stored with a bottom of 324.
        TRectF measured(QPointF(rect.left(), rect.top()), QPointF(rect.right(), 5000000));
        canvas.MeasureText(measured, text, true, TTextAlign::Leading, TTextAlign::Leading);
        measured.setBottom(measured.bottom() + 2 * fFont.Size);
        *cache = measured;
    }
    return *cache;
}

void TCtrlPopupCgBase::paintTextOnCanvas(TCanvas& canvas, const TRectF& rect, const QString& text,
                                         TControl* controlToSize, int page, TRectF* cache)
{
    try {
        TRectF measured = TextRectCalc(canvas, rect, text, cache);
        TCanvasStateGuard state(canvas);
        canvas.IntersectClipRect(rect);
        const float height = float(measured.bottom());
        // Never resized inside its own paint: the GUI queue does it after.
        if (controlToSize && controlToSize->Height() != height) {
            // A newer height replaces one still waiting in the queue.
            if (fResizeTask)
                fResizeTask->CancelAsk(ttwm_wait);
            fResizeTask = fMain->GuiQueueAddCall(
                [controlToSize, height] {
                    controlToSize->SetHeight(height);
                },
                false, {});
        }
        canvas.Font() = fFont;
        canvas.Fill() = TBrush(TBrushKind::Solid, TAlphaColors::Black);
        // Moves the text up by the pages already shown, and the clip cuts off the rest: page 3 on
        // an area 900 high starts 1800 down the text.
        if (page > 1)
            measured.translate(0, -(page - 1) * rect.height());
        canvas.FillText(measured, text, true, 1, TTextAlign::Leading, TTextAlign::Leading);
    } catch (const std::exception& e) {
        LogDebug(QStringLiteral("TCtrlPopupCgBase.paintTextOnCanvas"), e);
    }
}

// Rounds up, so 2500 on an area of 900 gives 3 pages. An empty text still gives one, and so does
// an area without height, which must not be divided by.
int TCtrlPopupCgBase::PageCount(float textHeight, float areaHeight)
{
    if (areaHeight <= 0)
        return 1;
    return std::max(1, int(std::ceil(double(textHeight) / double(areaHeight))));
}

int TCtrlPopupCgBase::PrintText(TPrinter& printer, const QString& text)
{
    printer.BeginDoc();
    int pages = 0;
    try {
        const float w = float(printer.PageWidth());
        const float h = float(printer.PageHeight());
        const TRectF area(w * 0.05f, h * 0.05f, w * 0.9f, h * 0.9f);
        // One cache for the whole job: the text is measured once and each page is cut from the
        // same layout.
        TRectF cache;
        const TRectF measured = TextRectCalc(printer.Canvas(), area, text, &cache);
        pages = PageCount(float(measured.height()), float(area.height()));
        for (int n = 1; n <= pages; ++n) {
            if (n > 1)
                printer.NewPage();
            paintTextOnCanvas(printer.Canvas(), area, text, nullptr, n, &cache);
        }
    } catch (...) {
        // The job is aborted before the error goes on to the caller, so EndDoc is reached only on
        // success.
        printer.Abort();
        throw;
    }
    printer.EndDoc();
    return pages;
}

void TCtrlPopupCgBase::textLayoutHook(TControl* layout, std::function<QString()> text)
{
    layout->OnPaint = [this, layout, text = std::move(text)](TComponent*, TCanvas& canvas, const TRectF& rect) {
        paintTextOnCanvas(canvas, rect, text(), layout, 1, nullptr);
    };
    layout->OnResize = [this](TComponent*) { TextRectReset(); };
}

// Both handlers capture the popup, so they have to go before it does.
void TCtrlPopupCgBase::textLayoutUnhook(TControl* layout)
{
    layout->OnPaint = nullptr;
    layout->OnResize = nullptr;
}

TPrintOrder* TermsOrder(IMainFrame* main)
{
    if (!main)
        return nullptr;
    try {
        return main->GetOrder();
    } catch (const ENotAvailableYet&) {
        return nullptr; // a window without the order's life
    }
}

bool TermsAccepted(IMainFrame* main)
{
    TPrintOrder* order = TermsOrder(main);
    return order && order->acceptedCgv();
}

void TermsAcceptedSet(IMainFrame* main, bool accepted)
{
    if (TPrintOrder* order = TermsOrder(main))
        order->SetacceptedCgv(accepted);
}
