/*
 * Shows the terms of sale, either for reading only or, when fMain says they are mandatory, for
 * acceptance. OnOpen shows the buttons for that case and hooks the painting of the text; each
 * resize places the buttons by ButtonsPlan. Accepting first pages down to the end of the text,
 * then sets the order's flag, closes, and runs the caller's procedure. Printing and saving read
 * the shop's text again and leave the popup open.
 */
#include "popups/info/ctrl_popup_cgv.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/file_tools.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/print/printer.h"

#include <QFileInfo>

// The procedure runs only after an acceptance of mandatory terms, not when the popup is refused or
// merely closed.
TCtrlPopupCgv::TCtrlPopupCgv(IMainFrame* main, TControl* bgPanel, TProc acceptProc)
    : TCtrlPopupCgBase(main, bgPanel, nullptr), fAcceptProc(std::move(acceptProc))
{
}

void TCtrlPopupCgv::BindFields(TFieldBinder& b)
{
    TCtrlPopupCgBase::BindFields(b);
    LC_BIND(b, GroupBoxPopUpCgv);
    LC_BIND(b, VertScrollBoxPopUpCgvContent);
    LC_BIND(b, LayoutPopUpCgvDetails);
    LC_BIND(b, LayoutPopUpCgvButtons);
    LC_BIND(b, ButtonPopUpCgvSave);
    LC_BIND(b, ButtonPopUpCgvPrint);
    LC_BIND(b, ButtonPopUpCgvAccept);
    LC_BIND(b, ButtonPopUpCgvRefuse);
}

void TCtrlPopupCgv::OnOpen(IMainFrame* main)
{
    TCtrlPopupCgBase::OnOpen(main);
    ButtonPopUpCgvAccept->OnClick = [this](TComponent*) { ButtonAcceptClick(); };
    ButtonPopUpCgvRefuse->OnClick = [this](TComponent*) { ButtonRefuseClick(); };
    ButtonPopUpCgvPrint->OnClick = [this](TComponent*) { ButtonPrintClick(); };
    ButtonPopUpCgvSave->OnClick = [this](TComponent*) { ButtonSaveClick(); };
    const bool mandatory = fMain->isCguMandatory();
    ButtonPopUpCgvSave->SetVisible(mandatory);
    ButtonPopUpCgvPrint->SetVisible(mandatory);
    ButtonPopUpCgvRefuse->SetVisible(mandatory);
    ButtonPopUpCgvAccept->SetText(mandatory ? DefaultTexts().txAccept.Text() : DefaultTexts().txCloseCgv.Text());
    VertScrollBoxPopUpCgvContent->SetViewportPosition(TPointF(0, 0));
    // Read again at each paint: a shop reloaded meanwhile shows its own.
    textLayoutHook(LayoutPopUpCgvDetails, [this] { return fMain->GetWebSvcPhotographerCgv(); });
}

void TCtrlPopupCgv::OnClose()
{
    for (TButton* b : {ButtonPopUpCgvAccept, ButtonPopUpCgvRefuse, ButtonPopUpCgvPrint, ButtonPopUpCgvSave})
        b->OnClick = nullptr;
    textLayoutUnhook(LayoutPopUpCgvDetails);
    // Releases whatever the procedure has captured; ButtonAcceptClick therefore copies it before
    // closing.
    fAcceptProc = nullptr;
    TCtrlPopupCgBase::OnClose();
}

void TCtrlPopupCgv::OnPopupResize(TComponent* sender)
{
    TCtrlPopupCgBase::OnPopupResize(sender);
    buttonsLayout();
}

void TCtrlPopupCgv::ButtonAcceptClick()
{
    // Terms shown only for reading: the button just closes, without touching the order's flag or
    // running the procedure.
    if (!fMain->isCguMandatory()) {
        Close();
        return;
    }
    const float h = LayoutPopUpCgvDetails->Height();
    const float v = VertScrollBoxPopUpCgvContent->Height();
    const float y = float(VertScrollBoxPopUpCgvContent->ViewportPosition().y());
    // Up to 5 units may remain unseen and still count as the end. With a text of 2000 in a view of
    // 600, the clicks move to 600, 1200 and 1400, the last step being cut to the end, and the
    // fourth click accepts.
    if (h - v - y > 5) {
        // The end not seen yet: one view further down.
        const float next = y + v > h - v ? h - v : y + v;
        VertScrollBoxPopUpCgvContent->SetViewportPosition(
            TPointF(VertScrollBoxPopUpCgvContent->ViewportPosition().x(), next));
        return;
    }
    // The flag is set before the procedure runs, so the procedure already finds the terms
    // accepted.
    TermsAcceptedSet(fMain, true);
    TProc proc = fAcceptProc; // closing releases it
    Close();
    if (proc)
        proc();
}

void TCtrlPopupCgv::ButtonRefuseClick()
{
    // Also withdraws an acceptance given earlier in the same order.
    TermsAcceptedSet(fMain, false);
    Close();
}

void TCtrlPopupCgv::ButtonPrintClick()
{
    PrintText(TPrinter::Printer(), fMain->GetWebSvcPhotographerCgv());
}

QString TCtrlPopupCgv::TextWithCrLf(const QString& text)
{
    QString out = text;
    // Brings both kinds of line end to a single one first; otherwise the second replacement would
    // turn an existing CR LF into CR CR LF.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return out;
}

void TCtrlPopupCgv::SaveText(const QString& fileName, const QString& text)
{
    std::unique_ptr<TSaveFile> file = TFileTools::StreamOpenForSave(fileName);
    const QByteArray data = TextWithCrLf(text).toUtf8();
    // Compared in UTF-8 bytes, not characters. A short write and a failed commit both end in the
    // exception.
    if (file->write(data) != data.size() || !file->commit())
        throw Exception(QStringLiteral("Cannot write the file %1: %2").arg(fileName, file->errorString()));
}

void TCtrlPopupCgv::ButtonSaveClick()
{
    QString fileName = SaveFileDialog(GroupBoxPopUpCgv->Text(), QStringLiteral("|*.txt"), QStringLiteral("txt"),
                                      QString());
    // No name means no file was chosen, and nothing is written.
    if (fileName.isEmpty())
        return;
    // Adds the extension only where none was typed: "terms" becomes "terms.txt", while "terms.md"
    // stays.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".txt");
    SaveText(fileName, fMain->GetWebSvcPhotographerCgv());
}

TCtrlPopupCgv::TButtonsPlan TCtrlPopupCgv::ButtonsPlan(float width, float rowWidth, bool printShown)
{
    TButtonsPlan p;
    // What the button row is narrower than the box; taking it off the width aligns the right-hand
    // buttons with the row's own edge.
    const float inset = width - rowWidth;
    if (printShown) {
        // One row: with a box of 640 and a row of 620, print goes to 150, refuse to 320 and accept
        // to 470, which leaves 150 up to the row's end.
        if (width >= 600) {
            p.print = TPointF(150, 0);
            p.refuse = TPointF(width - 300 - inset, 0);
            p.accept = TPointF(width - 150 - inset, 0);
            p.printStyle = QStringLiteral("BackBtnNext");
            p.refuseStyle = QStringLiteral("BackBtnPrevious");
            return p;
        }
        // Two rows of 57, with print below on the left, and refuse above accept on the right.
        p.rowHeight = 114;
        p.printStyle = QStringLiteral("BackBtnPrevious");
        p.refuseStyle = QStringLiteral("BackBtnNext");
        p.print = TPointF(0, 57);
        float x = width - 150 - inset;
        if (width < 300) {
            p.scale = width / 300;
            // Positions are scaled together with the row, so x is worked out in unscaled units. A
            // box of 240 with a row of 220 gives scale 0.8 and x 125, shown at 100; the 150 after
            // it shrink to 120 and end at 220.
            x = (width - inset) / p.scale - 150;
        }
        p.refuse = TPointF(x, 0);
        p.accept = TPointF(x, 57);
        return p;
    }
    float x = width - 150 - inset;
    if (width < 300) {
        p.scale = width / 300;
        x = (width - inset) / p.scale - 150;
    }
    p.refuse = TPointF(0, 0);
    p.accept = TPointF(x, 0);
    return p;
}

void TCtrlPopupCgv::buttonsLayout()
{
    // The content is one view high until the next paint grows it again.
    LayoutPopUpCgvDetails->SetHeight(float(VertScrollBoxPopUpCgvContent->ViewportSize().height()));
    const TButtonsPlan p = ButtonsPlan(GroupBoxPopUpCgv->Width(), LayoutPopUpCgvButtons->Width(), ButtonPopUpCgvPrint->Visible());
    LayoutPopUpCgvButtons->SetHeight(p.rowHeight);
    // The plan without a print button names no styles, and the buttons then keep those they have.
    if (!p.printStyle.isEmpty()) {
        ButtonPopUpCgvPrint->SetStyleLookup(p.printStyle);
        ButtonPopUpCgvRefuse->SetStyleLookup(p.refuseStyle);
    }
    ButtonPopUpCgvPrint->SetPosition(p.print);
    ButtonPopUpCgvRefuse->SetPosition(p.refuse);
    ButtonPopUpCgvAccept->SetPosition(p.accept);
    LayoutPopUpCgvButtons->SetScale(TPointF(p.scale, p.scale));
}
