#pragma once

#include "design/canvas/customized_page_canvas.h"
#include "shell/frame/ctrl_popup_base.h"

#include <memory>

class TButton;
class TColorPalette;
class TComboBox;
class TCtrlPopupEditText;
class TFloatingButtonImage;
class TGroupBox;
class TLayout;
class TMemo;
class TRSFmxSVGDocument;
class TSpinBox;
class TText;

// The owner of the text-frame popup (the design steps): it reads the frame
// through here and applies each change the popup reports, except the text,
// which the popup writes itself. The change operations get the control
// that changed; removeTextClick gets the popup.
class ICtrlPopupEditTextNotif
{
public:
    virtual ~ICtrlPopupEditTextNotif() = default;
    virtual IMainFrame* getMain() = 0;
    virtual TCustomizedFrame* frameSelected() = 0;
    virtual TKZTguiCustomizedPage* pageControlSelected() = 0;
    virtual void frameSelectedRefresh() = 0;
    virtual void fontFamilyChange(TComponent* sender) = 0;
    virtual void fontSizeChange(TComponent* sender) = 0;
    virtual void fontColorChange(TComponent* sender) = 0;
    virtual void backColorChange(TComponent* sender) = 0;
    virtual void fontBoldClick(TComponent* sender) = 0;
    virtual void fontItalicClick(TComponent* sender) = 0;
    virtual void fontUnderlineClick(TComponent* sender) = 0;
    virtual void fontPositionLeftClick(TComponent* sender) = 0;
    virtual void fontPositionCenterClick(TComponent* sender) = 0;
    virtual void fontPositionRightClick(TComponent* sender) = 0;
    virtual void removeTextClick(TCtrlPopupEditText* sender) = 0;
    virtual void buttonSelectedSet(bool selected, TFloatingButtonImage* button) = 0;
};

// Where the popup's parts go for a window of Ww x Hw: the upper half of the
// window, the content designed for 320 x 350 and only ever shrunk.
struct TEditTextPopupLayout
{
    TBounds groupMargins;
    float availWidth = 0;
    float availHeight = 0;
    float scale = 1;
    float layoutTopMargin = 40;
    float memoFontSize = 12;
    // The left halves of the lines.
    float leftHalfWidth = 0;
};
// topReserved: the window's top band (its top bar with the shop's logo) the
// popup stays below.
TEditTextPopupLayout EditTextPopupLayoutFor(float windowWidth, float windowHeight, const TBounds& layoutMargins,
                                            float layoutScale, float topReserved = 0);

// Edits the selected text frame: its text (written at each keystroke), font,
// size, colours, style and alignment (through the owner), or removes it.
// Every change is in the page at once; OK only closes.
class TCtrlPopupEditText : public TCtrlPopupHard, public IKZTguiFrameDeleteAsker
{
public:
    TCtrlPopupEditText(std::shared_ptr<ICtrlPopupEditTextNotif> notif, TControl* bgPanel);
    ~TCtrlPopupEditText() override;
    QString ClassName() const override { return QStringLiteral("TCtrlPopupEditText"); }

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnPopupResize(TComponent* sender) override;
    // The owner's canvas deleted the frame after the customer agreed.
    void FrameDeleteConfirmed() override { Close(); }

    // The toggles from the frame's text block; at opening also the lists and values.
    void frameValuesShow(bool refreshOnly);
    // Raises EToDo "Option not supported" for a sender that is none of the popup's controls.
    void controlChange(TComponent* sender);

    TGroupBox* GroupBox() const { return GroupBoxPopUpEditText; }
    TLayout* Layout() const { return LayoutPopUpEditText; }
    TMemo* Memo() const { return fMemo; }
    TComboBox* FontFamilyBox() const { return fFontFamily; }
    TSpinBox* FontSizeBox() const { return fFontSize; }
    TColorPalette* FontColorBox() const { return fFontColor; }
    TColorPalette* BackColorBox() const { return fBackColor; }
    TFloatingButtonImage* BoldButton() const { return fBold; }
    TFloatingButtonImage* ItalicButton() const { return fItalic; }
    TFloatingButtonImage* UnderlineButton() const { return fUnderline; }
    TFloatingButtonImage* LeftButton() const { return fLeft; }
    TFloatingButtonImage* CenterButton() const { return fCenter; }
    TFloatingButtonImage* RightButton() const { return fRight; }
    TButton* RemoveButton() const { return fRemove; }
    TButton* OkButton() const { return fOk; }
    float MemoFontSize() const { return fMemoFontSize; }

protected:
    void BindFields(TFieldBinder& binder) override;

    TGroupBox* GroupBoxPopUpEditText = nullptr;
    TLayout* LayoutPopUpEditText = nullptr;
    TRSFmxSVGDocument* svgDocFontBold = nullptr;
    TRSFmxSVGDocument* svgDocFontItalic = nullptr;
    TRSFmxSVGDocument* svgDocFontUnderline = nullptr;
    TRSFmxSVGDocument* svgDocAlignLeft = nullptr;
    TRSFmxSVGDocument* svgDocAlignCenter = nullptr;
    TRSFmxSVGDocument* svgDocAlignRight = nullptr;

private:
    void controlsCreate();
    void memoChangeTracking();
    void removeTextButtonClick();
    void okButtonClick();

    std::shared_ptr<ICtrlPopupEditTextNotif> fNotif;
    TMemo* fMemo = nullptr;
    TLayout* fLines[4] = {};
    TLayout* fFamilyHalf = nullptr;
    TLayout* fFontColorHalf = nullptr;
    TLayout* fButtonsHalf = nullptr;
    TComboBox* fFontFamily = nullptr;
    TSpinBox* fFontSize = nullptr;
    TColorPalette* fFontColor = nullptr;
    TColorPalette* fBackColor = nullptr;
    TFloatingButtonImage* fBold = nullptr;
    TFloatingButtonImage* fItalic = nullptr;
    TFloatingButtonImage* fUnderline = nullptr;
    TFloatingButtonImage* fLeft = nullptr;
    TFloatingButtonImage* fCenter = nullptr;
    TFloatingButtonImage* fRight = nullptr;
    TButton* fRemove = nullptr;
    TButton* fOk = nullptr;
    float fMemoFontSize = 12;
    // The window's shared layout as the popup found it, put back at closing.
    struct TSharedLayout
    {
        bool kept = false;
        TBounds groupMargins;
        TBounds layoutMargins;
        TPointF layoutScale;
    } fShared;
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
};

// The popup's form file is a resource of the design library.
void RegisterEditTextPopup();
