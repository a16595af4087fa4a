/*
 * Implements the rows of the image editor: a button, and a less/more row with an optional value
 * field, both over a base that shows a translatable text. The visible parts exist while a style is
 * applied: StyleApplied looks them up and wires them, FreeStyle drops the pointers, and the code
 * tests for a part the style lacks. A typed text goes from the field through
 * ImageEditorFieldValue, which returns a number or throws, into fValue and on to the changed
 * event. Values and texts set before a style is there are kept and shown once it is applied.
 */
#include "design/editor/image_editor_actions.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "foundation/texts/lang_text.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"

#include <QLocale>

namespace {

const QString kStyleButton = QStringLiteral("buttonimageeditoraction");
const QString kStyleSlide = QStringLiteral("panelimageeditorintsettingwimg");
const QString kStyleSlideNoEdit = QStringLiteral("panelImageEditorIntSettingWimgNoEdit");
const QString kEditStyle = QStringLiteral("editFieldStyle");
const QString kEditRequiredStyle = QStringLiteral("editFieldRequiredStyle");

// The margins are changed in a copy and written back, so the other three sides stay. A button of
// height 40 takes 60 with its top margin, a slide row 140.
void actionControlSetUp(TControl& c, float height)
{
    c.SetAlign(TAlignLayout::Top);
    c.SetHeight(height);
    TBounds m = c.Margins();
    m.Top = 20;
    c.SetMargins(m);
    c.SetCanFocus(true);
    c.SetTabStop(false);
}

} // namespace

// Each occurrence of the unit is removed before parsing: with unit "%", "50%" gives 50. Both
// limits are allowed values. The message for an unreadable number quotes the text as typed, unit
// included.
float ImageEditorFieldValue(const QString& text, const QString& unit, float valueMin, float valueMax)
{
    QString bare = text;
    if (!unit.isEmpty())
        bare.remove(unit);
    bool ok = false;
    const double v = QLocale::system().toDouble(bare.trimmed(), &ok);
    if (!ok)
        throw EUser(FormatText(DefaultTexts().txInvalidFloatValue.Text(), {text}));
    if (v < valueMin)
        throw EUser(FormatText(DefaultTexts().txMinimumValue.Text(), {double(valueMin)}));
    if (v > valueMax)
        throw EUser(FormatText(DefaultTexts().txMaximumValue.Text(), {double(valueMax)}));
    return float(v);
}

// ---------------------------------------------------------------- base

const TClassInfo& TCtrlImageEditorActionBase::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TCtrlImageEditorActionBase>("TCtrlImageEditorActionBase", &TStyledControl::StaticClassInfo())
            .Build();
    return info;
}

TCtrlImageEditorActionBase::TCtrlImageEditorActionBase(const TLangText* txt) : fTxt(txt)
{
    SetAutoTranslate(false);
}

TCtrlImageEditorActionBase::~TCtrlImageEditorActionBase() = default;

// Does nothing before a style is applied; StyleApplied calls it again, so a text set early is not
// lost.
void TCtrlImageEditorActionBase::textUpdate()
{
    if (fCtrlTxt)
        fCtrlTxt->SetText(fTxt ? fTxt->Text() : QString());
}

void TCtrlImageEditorActionBase::StyleApplied()
{
    TStyledControl::StyleApplied();
    fCtrlTxt = FindStyleResource<TText>(QStringLiteral("text"));
    textUpdate();
}

void TCtrlImageEditorActionBase::FreeStyle()
{
    // Cleared before the inherited call, so textUpdate cannot reach a part that is going away.
    fCtrlTxt = nullptr;
    TStyledControl::FreeStyle();
}

TRSSVGImage* TCtrlImageEditorActionBase::imagePart(TRSFmxSVGDocument* doc)
{
    auto* img = FindStyleResource<TRSSVGImage>(QStringLiteral("image"));
    if (img)
        img->SetSVGDocument(doc);
    return img;
}

// ---------------------------------------------------------------- button

const TClassInfo& TCtrlImageEditorActionButton::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TCtrlImageEditorActionButton>(
                                       "TCtrlImageEditorActionButton", &TCtrlImageEditorActionBase::StaticClassInfo())
                                       .Build();
    return info;
}

TCtrlImageEditorActionButton::TCtrlImageEditorActionButton(const TLangText* txt, TRSFmxSVGDocument* doc,
                                                           TNotifyEvent clickEvent)
    : TCtrlImageEditorActionBase(txt), fDoc(doc), fClickevent(std::move(clickEvent))
{
    actionControlSetUp(*this, 40);
    SetStyleLookup(kStyleButton);
}

TCtrlImageEditorActionButton::~TCtrlImageEditorActionButton() = default;

// The pointer is kept, not the words, so txt must outlive the button.
void TCtrlImageEditorActionButton::SetText(const TLangText* txt)
{
    fTxt = txt;
    textUpdate();
}

void TCtrlImageEditorActionButton::StyleApplied()
{
    TCtrlImageEditorActionBase::StyleApplied();
    fCtrlImg = imagePart(fDoc);
}

void TCtrlImageEditorActionButton::FreeStyle()
{
    fCtrlImg = nullptr;
    TCtrlImageEditorActionBase::FreeStyle();
}

void TCtrlImageEditorActionButton::DoClick()
{
    TCtrlImageEditorActionBase::DoClick();
    if (fClickevent)
        fClickevent(this);
}

// ---------------------------------------------------------------- slider row

const TClassInfo& TCtrlImageEditorActionSlide::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TCtrlImageEditorActionSlide>(
                                       "TCtrlImageEditorActionSlide", &TCtrlImageEditorActionBase::StaticClassInfo())
                                       .Build();
    return info;
}

// editVisible picks the style. Without a field fEdit stays null, and editRefresh and editValidate
// return at once.
TCtrlImageEditorActionSlide::TCtrlImageEditorActionSlide(const TLangText* txt, TRSFmxSVGDocument* doc,
                                                         bool editVisible, TNotifyEvent clickless,
                                                         TNotifyEvent clickmore, TNotifyEvent changed)
    : TCtrlImageEditorActionBase(txt), fDoc(doc), fEditVisible(editVisible), fClickLessEvent(std::move(clickless)),
      fClickMoreEvent(std::move(clickmore)), fChangedEvent(std::move(changed))
{
    actionControlSetUp(*this, 120);
    SetStyleLookup(editVisible ? kStyleSlide : kStyleSlideNoEdit);
}

TCtrlImageEditorActionSlide::~TCtrlImageEditorActionSlide()
{
    // The handlers capture this, so they are taken off here: a base destructor can no longer reach
    // this class's FreeStyle.
    unhookParts();
}

// Neither checks the limits nor raises the changed event. An equal value returns early and leaves
// even a refused text in the field.
void TCtrlImageEditorActionSlide::SetValue(float v)
{
    if (v == fValue)
        return;
    fValue = v;
    editRefresh();
}

void TCtrlImageEditorActionSlide::SetValueUnit(const QString& unit)
{
    if (unit == fValueUnit)
        return;
    fValueUnit = unit;
    editRefresh();
}

void TCtrlImageEditorActionSlide::StyleApplied()
{
    TCtrlImageEditorActionBase::StyleApplied();
    fBtnLess = FindStyleResource<TButton>(QStringLiteral("btnLess"));
    fBtnMore = FindStyleResource<TButton>(QStringLiteral("btnMore"));
    for (TButton* b : {fBtnLess, fBtnMore}) {
        if (!b)
            continue;
        b->SetRepeatClick(true);
        b->SetTabStop(false);
    }
    if (fBtnLess)
        fBtnLess->OnClick = [this](TComponent*) {
            if (fClickLessEvent)
                fClickLessEvent(this);
        };
    if (fBtnMore)
        fBtnMore->OnClick = [this](TComponent*) {
            if (fClickMoreEvent)
                fClickMoreEvent(this);
        };
    fEdit = FindStyleResource<TEdit>(QStringLiteral("edit"));
    // Besides writing the value, this hooks up the field's events.
    editRefresh();
    fCtrlImg = imagePart(fDoc);
}

// Can run twice, from FreeStyle and then the destructor: the second time the pointers are null.
void TCtrlImageEditorActionSlide::unhookParts()
{
    for (TButton* b : {fBtnLess, fBtnMore})
        if (b)
            b->OnClick = nullptr;
    if (fEdit) {
        fEdit->OnChange = nullptr;
        fEdit->OnChangeTracking = nullptr;
    }
    fBtnLess = fBtnMore = nullptr;
    fEdit = nullptr;
    fCtrlImg = nullptr;
}

void TCtrlImageEditorActionSlide::FreeStyle()
{
    unhookParts();
    TCtrlImageEditorActionBase::FreeStyle();
}

void TCtrlImageEditorActionSlide::editRefresh()
{
    if (!fEdit)
        return;
    // The handlers come off before SetText, which would otherwise raise OnChangeTracking and lead
    // through editValidate back into this method.
    fEdit->OnChange = nullptr;
    fEdit->OnChangeTracking = nullptr;
    // Shown without decimals: 20 with unit "%" reads "20%", while fValue keeps its fraction.
    fEdit->SetText(FormatText(QStringLiteral("%.0f%s"), {double(fValue), fValueUnit}));
    fEdit->SetStyleLookup(kEditStyle);
    fEditHint.clear();
    fEdit->OnChangeTracking = [this](TComponent*) { editValidate(); };
    // At the end of editing a refused text gives way to the last valid value.
    fEdit->OnChange = [this](TComponent*) { editRefresh(); };
}

// On a refused text fValue stays and no event is raised; the hint and the required style show the
// error.
void TCtrlImageEditorActionSlide::editValidate()
{
    if (!fEdit)
        return;
    float v = 0;
    try {
        v = ImageEditorFieldValue(fEdit->Text(), fValueUnit, fValueMin, fValueMax);
    } catch (const std::exception& ex) {
        // The field keeps the error until the next valid input or refresh.
        const auto* app = dynamic_cast<const EappBase*>(&ex);
        fEditHint = app ? app->Message() : QString::fromUtf8(ex.what());
        fEdit->SetStyleLookup(kEditRequiredStyle);
        return;
    }
    // Stored and shown before the event, so the handler reads the new Value().
    fValue = v;
    editRefresh();
    if (fChangedEvent)
        fChangedEvent(this);
}
