#pragma once

#include "platform/gui/styled/styled_control.h"

class TButton;
class TEdit;
class TLangText;
class TRSFmxSVGDocument;
class TRSSVGImage;
class TText;

// The image editor's action controls: a stack of small styled rows, each
// with a translatable text. They only show and report; what an action does
// is the editor's, through the events given at creation.
class TCtrlImageEditorActionBase : public TStyledControl
{
    LC_GUI_CLASS(TCtrlImageEditorActionBase)

public:
    explicit TCtrlImageEditorActionBase(const TLangText* txt);
    ~TCtrlImageEditorActionBase() override;

    const TLangText* Txt() const { return fTxt; }
    // Shows the text's current translation in the style's "text".
    virtual void textUpdate();
    TText* TextPart() const { return fCtrlTxt; }

protected:
    void StyleApplied() override;
    void FreeStyle() override;
    // The style's SVG part shows doc.
    TRSSVGImage* imagePart(TRSFmxSVGDocument* doc);

    TText* fCtrlTxt = nullptr;
    const TLangText* fTxt = nullptr;
};

// An icon and a text; a click calls the event with the button.
class TCtrlImageEditorActionButton : public TCtrlImageEditorActionBase
{
    LC_GUI_CLASS(TCtrlImageEditorActionButton)

public:
    TCtrlImageEditorActionButton(const TLangText* txt, TRSFmxSVGDocument* doc, TNotifyEvent clickEvent);
    ~TCtrlImageEditorActionButton() override;

    void SetText(const TLangText* txt);
    TRSFmxSVGDocument* Doc() const { return fDoc; }

protected:
    void StyleApplied() override;
    void FreeStyle() override;
    void DoClick() override;

private:
    TRSSVGImage* fCtrlImg = nullptr;
    TRSFmxSVGDocument* fDoc = nullptr;
    TNotifyEvent fClickevent;
};

// A slider row: less and more buttons that repeat while held, and with
// editVisible a value field checked on each keystroke.
class TCtrlImageEditorActionSlide : public TCtrlImageEditorActionBase
{
    LC_GUI_CLASS(TCtrlImageEditorActionSlide)

public:
    TCtrlImageEditorActionSlide(const TLangText* txt, TRSFmxSVGDocument* doc, bool editVisible,
                                TNotifyEvent clickless, TNotifyEvent clickmore, TNotifyEvent changed);
    ~TCtrlImageEditorActionSlide() override;

    float Value() const { return fValue; }
    void SetValue(float v);
    const QString& ValueUnit() const { return fValueUnit; }
    void SetValueUnit(const QString& unit);
    float ValueMin() const { return fValueMin; }
    void SetValueMin(float v) { fValueMin = v; }
    float ValueMax() const { return fValueMax; }
    void SetValueMax(float v) { fValueMax = v; }
    bool EditVisible() const { return fEditVisible; }

    // The style's parts while a style is applied.
    TButton* BtnLess() const { return fBtnLess; }
    TButton* BtnMore() const { return fBtnMore; }
    TEdit* Edit() const { return fEdit; }
    // The value field's hint: the last input error, empty after a refresh.
    const QString& EditHint() const { return fEditHint; }

    // The value field shows the value again in its normal style.
    void editRefresh();
    // The field's text checked: a valid number becomes the value.
    void editValidate();

protected:
    void StyleApplied() override;
    void FreeStyle() override;

private:
    void unhookParts();

    TRSSVGImage* fCtrlImg = nullptr;
    TRSFmxSVGDocument* fDoc = nullptr;
    bool fEditVisible = false;
    TNotifyEvent fClickLessEvent;
    TNotifyEvent fClickMoreEvent;
    TNotifyEvent fChangedEvent;
    TButton* fBtnLess = nullptr;
    TButton* fBtnMore = nullptr;
    TEdit* fEdit = nullptr;
    float fValue = 0;
    float fValueMin = 0;
    float fValueMax = 1000;
    QString fValueUnit;
    QString fEditHint;
};

// The value a field's text gives, the unit removed, in the system's number
// format; raises EUser with the message the field shows.
float ImageEditorFieldValue(const QString& text, const QString& unit, float valueMin, float valueMax);
