/*
 * Builds an on-screen number pad out of ordinary styled controls and turns its clicks into key
 * events for the main form. Start registers a provider, which hands out one instance per pad-type
 * field. Creating an instance builds nothing; the panel appears on the first restore or activate
 * and goes on close or destruction. Instances share ownership of their provider, so it can outlive
 * Stop, and therefore the window and parent are looked up again on each use and may be null.
 */
#include "platform/gui/styled/vkb_number_pad.h"

#include "foundation/log/log_file.h"
#include "platform/gui/form.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/styled/controls.h"

#include <QWidget>
#include <cmath>
#include <mutex>

// ------------------------------------------------------------------ TFreeWatch

namespace {

std::mutex gProviderLock;
// Weak, so this record doesn't prolong the provider's life; it is here so that a later Start or
// Stop can detach the earlier provider.
std::weak_ptr<TVkbProvider> gStarted;

bool padType(TVirtualKeyboardType t)
{
    return t == TVirtualKeyboardType::NumberPad || t == TVirtualKeyboardType::PhonePad;
}

// A pad key: a styled button whose style's "image" part shows the window's
// picture for it, if any.
class TVkbPadKey : public TButton
{
public:
    TVkbPadKey(TComponent* owner, TRSFmxSVGDocument* svg) : TButton(owner), fSvg(svg) {}

protected:
    void StyleApplied() override
    {
        TButton::StyleApplied();
        if (auto* image = FindStyleResource<TRSSVGImage>(QStringLiteral("image"))) {
            // The base call must come first, since the image part belongs to the style just
            // applied. With no picture the part is hidden.
            image->SetSVGDocument(fSvg);
            image->SetVisible(fSvg != nullptr);
        }
    }

private:
    TRSFmxSVGDocument* fSvg;
};

TRSFmxSVGDocument* windowPicture(TForm* form, const char* name)
{
    // Gives null for no form, and also when the named field holds something other than an SVG
    // document.
    return form ? dynamic_cast<TRSFmxSVGDocument*>(form->FieldByName(QLatin1String(name)).Value) : nullptr;
}

} // namespace

// ------------------------------------------------------------------ TVkbProvider

TVkbProvider::TVkbProvider(TForm* mainFrame) : fMain(mainFrame) {}

void TVkbProvider::Start(TForm* mainFrame)
{
    // Must be owned by a shared_ptr, because VkbCreate calls shared_from_this.
    auto provider = std::make_shared<TVkbProvider>(mainFrame);
    {
        std::lock_guard g(gProviderLock);
        if (const auto old = gStarted.lock())
            old->detach();
        gStarted = provider;
    }
    // Called after the lock is released, so gProviderLock is not held while the registry runs.
    SetVirtualKeyboardProvider(provider);
}

void TVkbProvider::Stop()
{
    {
        std::lock_guard g(gProviderLock);
        if (const auto old = gStarted.lock())
            old->detach();
        gStarted.reset();
    }
    SetVirtualKeyboardProvider(nullptr);
}

// A pad the keyboard service still holds must not build into a window that goes.
void TVkbProvider::detach()
{
    // With fMain null, VkbParent returns null and keyClick does nothing, so an instance that
    // survives can neither build nor type. A panel already built is not removed here.
    fMain = nullptr;
    fVkbAnchor.set(nullptr);
}

TComponent* TVkbProvider::VkbParent() const
{
    // Tested before the anchor, so a detached provider has no parent even if an anchor is set
    // later.
    if (!fMain)
        return nullptr;
    if (TComponent* anchor = fVkbAnchor.get())
        return anchor;
    return fMain;
}

void TVkbProvider::SetVkbAnchor(TComponent* anchor)
{
    fVkbAnchor.set(anchor);
}

std::shared_ptr<IVirtualKeyboardInstance> TVkbProvider::VkbCreate(TComponent*, const QRect& ctrlRect,
                                                                  TVirtualKeyboardType ctrlKbType, int ctrlImeMode)
{
    if (!padType(ctrlKbType))
        return nullptr;
    return std::make_shared<TVkbInstanceNumberPad>(shared_from_this(), ctrlRect, ctrlKbType, TImeMode(ctrlImeMode));
}

bool TVkbProvider::VkbToReopen(TComponent*, const std::shared_ptr<IVirtualKeyboardInstance>& instance,
                               const QRect& ctrlRect, TVirtualKeyboardType ctrlKbType, int)
{
    auto* own = dynamic_cast<TVkbInstanceBase*>(instance.get());
    // For a pad of this provider the result is true either way, as its MoveGuiPanel returns true.
    // A null instance, or one from elsewhere, falls through to the field type alone.
    if (own && own->provider() == this)
        return own->ctrlKbType() != ctrlKbType || own->MoveGuiPanel(ctrlRect);
    return padType(ctrlKbType);
}

// ------------------------------------------------------------------ TVkbInstanceBase

TVkbInstanceBase::TVkbInstanceBase(std::shared_ptr<TVkbProvider> provider, const QRect& ctrlRect,
                                   TVirtualKeyboardType ctrlKbType, TImeMode ctrlImeMode)
    : fProvider(std::move(provider)), fCtrlRect(ctrlRect), fCtrlKbType(ctrlKbType), fCtrlImeMode(ctrlImeMode)
{
}

TVkbInstanceBase::~TVkbInstanceBase()
{
    try {
        // An exception leaving a destructor would end the program, so it is logged instead.
        closePanel();
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TVkbInstanceBase.Destroy"), e);
    }
}

TPanel* TVkbInstanceBase::guiPanel() const
{
    // The cast holds because buildPanel stores nothing but a TPanel in fGuiPanel.
    return static_cast<TPanel*>(fGuiPanel.get());
}

void TVkbInstanceBase::closePanel()
{
    TComponent* panel = fGuiPanel.get();
    // Cleared before the delete, so code that runs during destruction already finds the pad
    // closed. Closing twice is harmless, as deleting null does nothing.
    fGuiPanel.set(nullptr);
    delete panel;
}

void TVkbInstanceBase::VkbClose(TComponent*)
{
    closePanel();
}

QRect TVkbInstanceBase::VkbGetBounds(TComponent*)
{
    const TPanel* panel = guiPanel();
    if (!panel)
        return {};
    const TRectF r = panel->AbsoluteRect();
    const QPoint topLeft(int(std::lround(r.left())), int(std::lround(r.top())));
    const QPoint bottomRight(int(std::lround(r.right())), int(std::lround(r.bottom())));
    // QRect takes its bottom right corner as inclusive, hence the minus one: edges 0 and 210 give
    // right 209 and width 210.
    return QRect(topLeft, bottomRight - QPoint(1, 1));
}

// ------------------------------------------------------------------ TVkbInstanceNumberPad

void TVkbInstanceNumberPad::buildPanel()
{
    // Restore and activate both end up here, so an open pad is kept as it is.
    if (guiPanel())
        return;
    TComponent* parent = fProvider->VkbParent();
    if (!parent)
        return;
    auto* form = dynamic_cast<TForm*>(parent);
    // An anchor that is itself a form counts as one here. Other parents get four rows, 280 high,
    // instead of five, 350 high, and the pad is centred in them.
    fbTabKey = form != nullptr;
    // Created without an owner; closePanel deletes it.
    auto* panel = new TPanel(nullptr);
    fGuiPanel.set(panel);
    panel->SetStyleLookup(QStringLiteral("panelimageeditoractions"));
    panel->SetSize(3 * TVkbProvider::KeyWidth, (fbTabKey ? 5 : 4) * TVkbProvider::KeyHeight);
    const int keys = fbTabKey ? 13 : 12;
    for (int i = 0; i < keys; ++i)
        addKey(panel, i);
    // Needs the size set above, since the placement reads the panel's width and height.
    if (form)
        placeOnForm(panel, form);
    else
        panel->SetAlign(TAlignLayout::Center);
    panel->SetParent(parent);
    if (form)
        panel->BringToFront();
}

void TVkbInstanceNumberPad::placeOnForm(TPanel* panel, const TForm* form) const
{
    QPoint origin;
    if (const QWidget* w = form->Widget())
        origin = w->mapToGlobal(QPoint(0, 0));
    // The field's rectangle is in screen coordinates; subtracting the form widget's origin makes
    // it relative to the form.
    const float left = float(fCtrlRect.left() - origin.x());
    const float top = float(fCtrlRect.top() - origin.y());
    const float right = left + float(fCtrlRect.width());
    const float bottom = top + float(fCtrlRect.height());
    const float w = panel->Width(), h = panel->Height();
    const float m = TVkbProvider::ScreenMargin;
    // Centred under the field, then kept ScreenMargin from the edges: a field at 100, 200 wide,
    // puts the 210 wide pad at 95.
    float x = left + (right - left) / 2 - w / 2;
    if (x + w + m > form->ClientWidth())
        x = form->ClientWidth() - w - m;
    else if (x < m)
        x = m;
    float y = bottom + TVkbProvider::GapBelowField;
    // The pad moves above only if it fits there, otherwise it stays below. With client height 800
    // and a field from 470 to 500, 505 + 350 + 10 exceeds 800, so y becomes 470 - 350 - 10 = 110.
    if (y + h + m > form->ClientHeight() && top - h - m > 0)
        y = top - h - m; // no room below: above the field
    panel->SetPosition(TPointF(x, y));
}

void TVkbInstanceNumberPad::addKey(TPanel* panel, int index)
{
    const bool phone = fCtrlKbType == TVirtualKeyboardType::PhonePad;
    // Number fields have no "-"; backspace, index 11, widens to fill the gap, at x 70, y 210, 140
    // wide.
    if (index == 10 && !phone)
        return;
    TForm* main = fProvider->mainFrame();
    QString text;
    QString style = QStringLiteral("btnfloatinglowimagebigfont");
    TRSFmxSVGDocument* svg = nullptr;
    int column = index % 3, row = index / 3, span = 1;
    if (index <= 8) {
        text = QString::number(index + 1);
    } else if (index == 9) {
        text = QStringLiteral("0");
    } else if (index == 10) {
        text = QStringLiteral("-");
    } else if (index == 11) {
        text = QStringLiteral("X");
        style = QStringLiteral("btnfloatinglowimageonly");
        svg = windowPicture(main, "svgDocBackspace");
        if (!phone) {
            column = 1;
            span = 2;
        }
    } else {
        text = QStringLiteral("T");
        style = QStringLiteral("btnfloatinglowimageonly");
        svg = windowPicture(main, "svgDocArrow");
        column = 0;
        row = 4;
        span = 3;
    }
    auto* key = new TVkbPadKey(panel, svg);
    // Named by index, so a number pad has no vkbKey10.
    key->SetName(QStringLiteral("vkbKey%1").arg(index));
    key->SetText(text);
    key->SetStyleLookup(style);
    // Clicking a key must not take the focus from the field being typed into.
    key->SetCanFocus(false);
    key->SetBounds(float(column) * TVkbProvider::KeyWidth, float(row) * TVkbProvider::KeyHeight,
                   float(span) * TVkbProvider::KeyWidth, TVkbProvider::KeyHeight);
    // Captures this, so the keys must not outlive the instance; its destructor closes the panel.
    key->OnClick = [this](TComponent* sender) { keyClick(sender); };
    key->SetParent(panel);
}

void TVkbInstanceNumberPad::keyClick(TComponent* sender)
{
    auto* button = dynamic_cast<TButton*>(sender);
    TForm* main = fProvider->mainFrame();
    if (!button || button->Text().isEmpty() || !main)
        return;
    // The key's text decides what is sent: "T" becomes tab (9), "X" backspace (8), and the rest go
    // as their own character, "5" as 53. Changing a key's text changes what it types.
    QChar ch = button->Text().at(0);
    if (ch == QLatin1Char('T'))
        ch = QChar(9);
    else if (ch == QLatin1Char('X'))
        ch = QChar(8);
    quint16 key = ch.unicode();
    QChar keyChar = ch;
    main->KeyDown(key, keyChar, TShiftState());
    // Set afresh, so that KeyUp gets the same values as KeyDown whatever happened to the variables
    // in between.
    key = ch.unicode();
    keyChar = ch;
    main->KeyUp(key, keyChar, TShiftState());
}

TButton* TVkbInstanceNumberPad::Key(const QString& text) const
{
    const TPanel* panel = guiPanel();
    if (!panel)
        return nullptr;
    // Looks at the panel's direct children, which is where addKey puts the keys; null if the pad
    // is closed or has no such key.
    for (TComponent* c : panel->Children())
        if (auto* b = dynamic_cast<TButton*>(c); b && b->Text() == text)
            return b;
    return nullptr;
}
