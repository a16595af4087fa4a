#pragma once

#include "popups/info/ctrl_popup_cg_base.h"

class TButton;
class TGroupBox;
class TLayout;
class TVertScrollBox;

// The shop's terms of sale. When acceptance is mandatory the customer pages
// through the whole text before Accept accepts; Refuse clears the order's
// terms flag; Print and Save leave the popup open. Otherwise only "Close".
class TCtrlPopupCgv : public TCtrlPopupCgBase
{
public:
    TCtrlPopupCgv(IMainFrame* main, TControl* bgPanel, TProc acceptProc);

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnPopupResize(TComponent* sender) override;

    void ButtonAcceptClick();
    void ButtonRefuseClick();
    void ButtonPrintClick();
    void ButtonSaveClick();

    // Where the buttons go in a group box `width` wide whose button row is
    // `rowWidth` wide (the box less its padding): the right-hand buttons
    // keep their place from the row's right edge.
    struct TButtonsPlan
    {
        float rowHeight = 57;
        float scale = 1;
        TPointF print, refuse, accept;
        QString printStyle, refuseStyle;
    };
    static TButtonsPlan ButtonsPlan(float width, float rowWidth, bool printShown);

    // The text as saved: every line end CR LF.
    static QString TextWithCrLf(const QString& text);
    // Writes the text atomically as UTF-8; raises naming the file.
    static void SaveText(const QString& fileName, const QString& text);

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    void buttonsLayout();

    TProc fAcceptProc;
    TGroupBox* GroupBoxPopUpCgv = nullptr;
    TVertScrollBox* VertScrollBoxPopUpCgvContent = nullptr;
    TLayout* LayoutPopUpCgvDetails = nullptr;
    TLayout* LayoutPopUpCgvButtons = nullptr;
    TButton* ButtonPopUpCgvSave = nullptr;
    TButton* ButtonPopUpCgvPrint = nullptr;
    TButton* ButtonPopUpCgvAccept = nullptr;
    TButton* ButtonPopUpCgvRefuse = nullptr;
};
