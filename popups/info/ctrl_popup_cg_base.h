#pragma once

#include "foundation/tasks/thread_task.h"
#include "platform/graphics/canvas.h"
#include "shell/frame/ctrl_popup_base.h"

#include <QString>
#include <functional>
#include <memory>

class TControl;
class TPrinter;

// The base of the popups that show a long shop text: the text is measured
// once with word wrap and painted by the popup itself on its content layout,
// which grows to the text's height so that the scroll box scrolls over it;
// the same painting goes page by page onto a printer.
class TCtrlPopupCgBase : public TCtrlPopupHard
{
public:
    TCtrlPopupCgBase(IMainFrame* main, TControl* bgPanel, TControl* newFocus);
    ~TCtrlPopupCgBase() override;

    void OnClose() override;
    void OnPopupResize(TComponent* sender) override;

    // The text measured into `rect` (its left, top and width): its bottom is
    // the text's end plus twice the font size. Without a cache the popup's
    // own, dropped whenever the target changes.
    TRectF TextRectCalc(TCanvas& canvas, const TRectF& rect, const QString& text, TRectF* cache);
    // Paints page `page` (from 1) of the text into `rect`; a given
    // `controlToSize` is grown to the text through a task on the GUI queue.
    void paintTextOnCanvas(TCanvas& canvas, const TRectF& rect, const QString& text, TControl* controlToSize,
                           int page, TRectF* cache);
    // The next paint measures again.
    void TextRectReset();

    // Prints the text on the printer's active printer, 5 % to 95 % of the
    // page across and down; the job is ended whatever happens. Answers the
    // page count.
    int PrintText(TPrinter& printer, const QString& text);
    // Pages of a measured height on an area: never less than one.
    static int PageCount(float textHeight, float areaHeight);

    const TFont& TextFont() const { return fFont; }
    const TRectF& TextRect() const { return fTextRect; }

protected:
    // The layout paints `text()` and drops the measure when it is resized.
    void textLayoutHook(TControl* layout, std::function<QString()> text);
    void textLayoutUnhook(TControl* layout);

    TRectF fTextRect;
    TRectF fTextRectRef;
    std::shared_ptr<IThreadTask> fResizeTask;
    TFont fFont;
};

class TPrintOrder;

// The current order's terms flag. Between a change of shop and the next
// reset there is no order: the terms then count as not accepted, and an
// answer sets nothing.
TPrintOrder* TermsOrder(IMainFrame* main);
bool TermsAccepted(IMainFrame* main);
void TermsAcceptedSet(IMainFrame* main, bool accepted);
