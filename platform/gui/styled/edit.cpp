/*
 * Keeps the field's text, caret, selection and composition in plain members and draws them by
 * pushing that state into the parts of the style. Key presses, input-method commits and SetText
 * meet in setTextInternal, which applies the length limit, reports the new text and fires
 * OnChangeTracking. Other setters change their member and call updateParts, which looks the parts
 * up and rewrites them. Leaving the field, or Enter in a single-line one, goes through changeDone,
 * which fires OnChange only if the text differs from a remembered baseline. TMemo reuses all of
 * this and adds wrapping and alignment.
 */
#include "platform/gui/styled/edit.h"

#include "platform/gui/gui_hooks.h"
#include "platform/gui/shapes.h"

#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QInputMethodEvent>

namespace {

const QChar kBullet(0x2022);

} // namespace

const TClassInfo& TEdit::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TEdit>("TEdit", &TStyledControl::StaticClassInfo())
            .Creatable()
            .String("Text", &TEdit::Text, &TEdit::SetText)
            .String("TextPrompt", &TEdit::TextPrompt, &TEdit::SetTextPrompt)
            .Bool("Password", &TEdit::Password, &TEdit::SetPassword, false)
            .Int("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength, 0)
            .Bool("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly, false)
            .Enum("KeyboardType", &TEdit::KeyboardType, &TEdit::SetKeyboardType, TVirtualKeyboardType::Default,
                  {"Default", "NumbersAndPunctuation", "NumberPad", "PhonePad", "Alphabet", "URL",
                   "NamePhonePad", "EmailAddress", "DecimalNumberPad"})
            .Enum("ImeMode", &TEdit::ImeMode, &TEdit::SetImeMode, TImeMode::imDontCare,
                  {"imDontCare", "imDisable", "imClose", "imOpen", "imSAlpha", "imAlpha", "imHira", "imSKata",
                   "imKata"})
            .Build();
    return info;
}

TEdit::TEdit(TComponent* owner) : TStyledControl(owner)
{
    SetCanFocus(true);
    SetCursor(TCursor::IBeam);
}

void TEdit::SetText(const QString& text)
{
    // A running composition is dropped first, or DisplayText would insert it into the new text.
    fPreedit.clear();
    setTextInternal(text, int(text.size()));
    // The baseline is taken from fText, not from the argument, because the setter may have
    // shortened it: with a limit of 3, "line\nbreak" is stored as "lin", and the raw argument
    // would make the next exit report a change.
    fTextAtLastChange = fText; // set by code: no pending change
}

// Normalises the text, then places the caret, then compares with the old text. Callers pass the
// caret they want in the new text; it is clamped after the cut, so it stays within 0 and the final
// length. The selection is dropped even when the text stays the same.
void TEdit::setTextInternal(const QString& text, int caret)
{
    QString t = text;
    if (!Multiline())
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (fMaxLength > 0 && t.size() > fMaxLength)
        t.truncate(fMaxLength);
    fCaret = std::clamp(caret, 0, int(t.size()));
    fSelStart = fSelLength = 0;
    // Equal text fires no event and records nothing, but the caret, selection or composition may
    // have changed, so the parts are still refreshed.
    if (t == fText) {
        updateParts();
        return;
    }
    // The recorder runs before the assignment, so Text() still gives the old value at that point
    // and the new one is passed along.
    if (HasMacroRecord())
        if (auto rec = GetMacroRecord())
            rec->recordTextChanged(this, t);
    fText = t;
    updateParts();
    if (OnChangeTracking)
        OnChangeTracking(this);
}

void TEdit::changeDone()
{
    if (fText == fTextAtLastChange)
        return;
    // The baseline moves before the handler runs, so a handler that leads back here, say by moving
    // the focus, does not report the same text twice.
    fTextAtLastChange = fText;
    if (OnChange)
        OnChange(this);
}

void TEdit::SetTextPrompt(const QString& p)
{
    fPrompt = p;
    updateParts();
}

void TEdit::SetPassword(bool p)
{
    fPassword = p;
    updateParts();
}

void TEdit::SetCaretPosition(int pos)
{
    fCaret = std::clamp(pos, 0, int(fText.size()));
    fSelStart = fSelLength = 0;
    updateParts();
}

void TEdit::SelectAll()
{
    fSelStart = 0;
    fSelLength = int(fText.size());
    fCaret = fSelLength;
    updateParts();
}

// Changes nothing in the field: it returns a copy and hands the caret back through the parameter.
// With "hello" fully selected it gives an empty text and caret 0; without a selection, the whole
// text and the current caret.
QString TEdit::withoutSelection(int& caret) const
{
    caret = fCaret;
    if (fSelLength <= 0)
        return fText;
    caret = fSelStart;
    return QString(fText).remove(fSelStart, fSelLength);
}

QString TEdit::DisplayText() const
{
    // Bullets match the text one for one in QChar units, so fCaret and the selection offsets hold
    // for the masked text too.
    QString shown = fPassword ? QString(fText.size(), kBullet) : fText;
    if (!fPreedit.isEmpty())
        shown.insert(fCaret, fPassword ? QString(fPreedit.size(), kBullet) : fPreedit);
    return shown;
}

void TEdit::insertText(const QString& s)
{
    if (fReadOnly)
        return;
    int caret = 0;
    QString t = withoutSelection(caret);
    t.insert(caret, s);
    // The limit is checked after the selection is taken out, so a full field still accepts a
    // character that replaces selected text.
    if (fMaxLength > 0 && t.size() > fMaxLength)
        return; // refused whole, as typing would be cut in the middle
    setTextInternal(t, caret + int(s.size()));
}

void TEdit::KeyDown(quint16& key, QChar& keyChar, TShiftState shift)
{
    TStyledControl::KeyDown(key, keyChar, shift);
    // The base class may have used up the key, which shows as both values being cleared.
    if (key == 0 && keyChar.isNull())
        return;
    // Only these three modifiers are compared, and Ctrl must be the sole one held; Ctrl+Shift+A
    // does not select.
    const TShiftState mods = shift & (TShiftFlag::Shift | TShiftFlag::Alt | TShiftFlag::Ctrl);
    if (key == 'A' && mods == TShiftState(TShiftFlag::Ctrl)) {
        SelectAll();
        key = 0;
        keyChar = QChar();
        return;
    }
    // Must come before the switch, whose Back and Delete cases remove a single character beside
    // the caret. A read-only field uses up the key without changing anything.
    if ((key == vk::Back || key == vk::Delete) && fSelLength > 0) {
        if (!fReadOnly) {
            int caret = 0;
            const QString t = withoutSelection(caret);
            setTextInternal(t, caret);
        }
        key = 0;
        return;
    }
    switch (key) {
    case vk::Back:
        if (!fReadOnly && fCaret > 0) {
            QString t = fText;
            t.remove(fCaret - 1, 1);
            setTextInternal(t, fCaret - 1);
        }
        key = 0;
        return;
    case vk::Delete:
        if (!fReadOnly && fCaret < fText.size()) {
            QString t = fText;
            t.remove(fCaret, 1);
            setTextInternal(t, fCaret);
        }
        key = 0;
        return;
    // SetCaretPosition clamps, so Left at 0 and Right at the end stay put. It also drops the
    // selection: after Ctrl+A on "hello" the caret is at 5, and Left puts it at 4.
    case vk::Left: SetCaretPosition(fCaret - 1); key = 0; return;
    case vk::Right: SetCaretPosition(fCaret + 1); key = 0; return;
    case vk::Home: SetCaretPosition(0); key = 0; return;
    case vk::End: SetCaretPosition(int(fText.size())); key = 0; return;
    case vk::Return:
        if (Multiline())
            insertText(QStringLiteral("\n"));
        else
            changeDone();
        key = 0;
        return;
    default: break;
    }
    // The character counts as used even when insertText refuses it for the limit or a read-only
    // field.
    if (!keyChar.isNull() && keyChar.isPrint()) {
        insertText(QString(keyChar));
        keyChar = QChar();
        key = 0;
    }
}

// Works on a copy of the text and caret: first the replacement range, then the selection, then the
// commit string. The result goes through setTextInternal like typed text.
void TEdit::InputMethod(QInputMethodEvent& event)
{
    if (fReadOnly) {
        event.ignore();
        return;
    }
    QString t = fText;
    int caret = fCaret;
    if (event.replacementLength() > 0 || event.replacementStart() != 0) {
        // The replacement start is relative to the caret. For "a你b" with caret 2, start -1 and
        // length 1 give from 1 and len 1, leaving "ab" with caret 1 for the commit.
        const int from = std::clamp(caret + event.replacementStart(), 0, int(t.size()));
        const int len = std::clamp(event.replacementLength(), 0, int(t.size()) - from);
        t.remove(from, len);
        caret = from;
    }
    const QString commit = event.commitString();
    // Set before setTextInternal, whose updateParts call draws the composition even when the text
    // itself is unchanged.
    fPreedit = event.preeditString();
    // A commit replaces the selection as typing does, unless the event names its own range to
    // replace.
    if (!commit.isEmpty() && fSelLength > 0 && event.replacementLength() == 0) {
        t = withoutSelection(caret);
    }
    if (!commit.isEmpty()) {
        t.insert(caret, commit);
        caret += int(commit.size());
        if (fMaxLength > 0 && t.size() > fMaxLength) {
            t = fText; // over the limit: the commit is dropped
            caret = fCaret;
        }
    }
    setTextInternal(t, caret);
    event.accept();
}

QVariant TEdit::InputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled: return !fReadOnly;
    // A password is withheld from the input method, which gets an empty string instead.
    case Qt::ImSurroundingText: return fPassword ? QString() : fText;
    case Qt::ImCursorPosition: return fCaret;
    // After SelectAll the caret is at the end and the anchor at 0, so the two enclose the
    // selection.
    case Qt::ImAnchorPosition: return fSelLength > 0 ? fSelStart : fCaret;
    case Qt::ImCursorRectangle: return QRectF(0, 0, 1, Height());
    case Qt::ImHints:
        return int(fPassword ? Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                             : Qt::ImhNone);
    default: return {};
    }
}

void TEdit::DoEnter()
{
    TStyledControl::DoEnter();
    SetAcceptsInputMethod(true);
    // Qt delivers input-method events to the focus item of the scene, so the item needs Qt's focus
    // as well as the control's own.
    if (GraphicsItem()->scene())
        GraphicsItem()->setFocus();
    updateParts();
    VirtualKeyboardFieldEntered(this);
}

void TEdit::DoExit()
{
    TStyledControl::DoExit();
    // An uncommitted composition is discarded, never added to the text, so changeDone below
    // compares committed text only.
    fPreedit.clear();
    if (GraphicsItem()->scene())
        GraphicsItem()->clearFocus();
    updateParts();
    changeDone();
    VirtualKeyboardFieldLeft(this);
}

void TEdit::StyleApplied()
{
    updateParts();
}

// The caret and selection mark are placed from the text part's position, so they are worked out
// again after a layout.
void TEdit::DoRealign()
{
    TStyledControl::DoRealign();
    updateParts();
}

void TEdit::SetFontFamily(const QString& family)
{
    fFontFamily = family;
    updateParts();
}

void TEdit::SetFontSize(float size)
{
    fFontSize = size;
    updateParts();
}

void TEdit::SetFontStyle(TFontStyles style)
{
    fFontStyle = style;
    // An empty style set is a valid request for plain text, so a flag, not a special value, tells
    // whether a style was asked for.
    fFontStyleSet = true;
    updateParts();
}

void TEdit::SetFontColor(TAlphaColor c)
{
    fFontColor = c;
    updateParts();
}

// Brings the style's parts in line with the fields. Parts are looked up on each call, since a
// style swap can replace them, and a missing one is skipped. The text part gets its font first,
// because the caret and selection are measured with it.
void TEdit::updateParts()
{
    auto* text = FindStyleResource<TText>(QStringLiteral("text"));
    if (text) {
        if (!fFontFamily.isEmpty())
            text->SetFontFamily(fFontFamily);
        if (fFontSize > 0)
            text->SetFontSize(fFontSize);
        if (fFontStyleSet)
            text->SetFontStyle(fFontStyle);
        if (fFontColor != 0)
            text->SetColor(fFontColor);
        text->SetText(DisplayText());
    }
    if (auto* prompt = FindStyleResource<TText>(QStringLiteral("prompt")))
        prompt->SetVisible(fText.isEmpty() && fPreedit.isEmpty() && !fPrompt.isEmpty());
    if (auto* prompt = FindStyleResource<TText>(QStringLiteral("prompt")))
        prompt->SetText(fPrompt);
    if (auto* caret = FindStyleResource<TControl>(QStringLiteral("caret"))) {
        caret->SetVisible(IsFocused() && !fReadOnly);
        if (text && !Multiline()) {
            // The composition counts towards the width, so the caret stands after it: "ab" with
            // caret 1 and composition "ni" measures "ani".
            QString before = (fPassword ? QString(fText.size(), kBullet) : fText).left(fCaret) + fPreedit;
            TText probe;
            probe.SetFont(text->Font());
            probe.SetWordWrap(false);
            probe.SetText(before);
            const float w = before.isEmpty() ? 0.f : float(probe.MeasureSize().width());
            // The text part's origin is converted to the space the caret is positioned in; the
            // caret keeps the height the style gave it.
            const TPointF origin = text->ConvertLocalPointTo(ResourceLink(), TPointF(0, 0));
            caret->SetPosition(TPointF(origin.x() + w, caret->Position().y()));
        }
    }
    updateSelectionMark(text);
    Repaint();
}

void TEdit::updateSelectionMark(TText* text)
{
    const bool shown = fSelLength > 0 && text && !Multiline();
    if (!shown) {
        if (fSelectionMark)
            fSelectionMark->SetVisible(false);
        return;
    }
    // Created at the first selection, then hidden and reused. It belongs to the field rather than
    // to the style.
    if (!fSelectionMark) {
        auto* mark = new TRectangle(this);
        mark->SetFillColor(0x663D7EDB);
        mark->SetStrokeKind(TBrushKind::None);
        mark->SetHitTest(false);
        mark->SetStored(false);
        AddObject(mark);
        fSelectionMark = mark;
    }
    const QString shownText = fPassword ? QString(fText.size(), kBullet) : fText;
    const auto widthOf = [&](const QString& s) {
        if (s.isEmpty())
            return 0.f;
        TText probe;
        probe.SetFont(text->Font());
        probe.SetWordWrap(false);
        probe.SetText(s);
        return float(probe.MeasureSize().width());
    };
    // Both edges are measured from the start of the text, and the difference is the mark's width,
    // at least 1.
    const float from = widthOf(shownText.left(fSelStart));
    const float to = widthOf(shownText.left(fSelStart + fSelLength));
    const TPointF origin = text->ConvertLocalPointTo(this, TPointF(0, 0));
    // The mark is centred on one line of 1.4 times the font size: in a part 50 high with size 10
    // it is 14 high and starts 18 down.
    const float top = float(origin.y()) + std::max(0.f, (text->Height() - text->Font().Size * 1.4f) / 2);
    fSelectionMark->SetBounds(float(origin.x()) + from, top, std::max(1.f, to - from),
                              std::min(text->Height(), text->Font().Size * 1.4f));
    fSelectionMark->SetVisible(true);
}

// --- TMemo

const TClassInfo& TMemo::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TMemo>("TMemo", &TEdit::StaticClassInfo())
                                       .Creatable()
                                       .Bool("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap, true)
                                       .Build();
    return info;
}

TMemo::TMemo(TComponent* owner) : TEdit(owner) {}

void TMemo::SetWordWrap(bool w)
{
    fWordWrap = w;
    // Called directly to update a style already in place; before that there is no text part, and
    // the value waits in the field.
    StyleApplied();
}

void TMemo::SetTextAlign(TTextAlign horz, TTextAlign vert)
{
    fHorzAlign = horz;
    fVertAlign = vert;
    StyleApplied();
}

// Wrapping and alignment are set before the base call, which then fills in the font and text.
void TMemo::StyleApplied()
{
    if (auto* text = FindStyleResource<TText>(QStringLiteral("text"))) {
        text->SetWordWrap(fWordWrap);
        text->SetHorzTextAlign(fHorzAlign);
        text->SetVertTextAlign(fVertAlign);
    }
    TEdit::StyleApplied();
}
