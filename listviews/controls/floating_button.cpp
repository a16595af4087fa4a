/*
 * Implements SVG picture buttons and the product tiles built on them. Picture, rotation,
 * description and price are kept in fields and pushed to style parts only while a style is
 * applied: StyleApplied finds the parts by name and pushes the stored values again, and FreeStyle
 * drops the pointers. MouseDown and DoClick work as a pair to tell a click from a drag. A tile's
 * zoom click asks a process-wide factory, which must be installed beforehand, for a popup and
 * hands it to the zoom owner's main frame.
 */
#include "listviews/controls/floating_button.h"

#include "foundation/log/log_file.h"
#include "order/base/main_controller.h"
#include "order/main_frame.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"

#include <cmath>
#include <mutex>

namespace {

// Guards gZoomFactory and is held only while it is replaced or copied, never while the factory
// runs.
std::mutex gZoomFactoryLock;
TProductZoomPopupFactory gZoomFactory;

} // namespace

void SetProductZoomPopupFactory(TProductZoomPopupFactory factory)
{
    std::lock_guard g(gZoomFactoryLock);
    gZoomFactory = std::move(factory);
}

// --- TFloatingButtonImage

const TClassInfo& TFloatingButtonImage::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TFloatingButtonImage>("TFloatingButtonImage", &TButton::StaticClassInfo())
            .Int("imageRotation", &TFloatingButtonImage::imageRotation,
                 [](TFloatingButtonImage& b, qint64 v) { b.SetimageRotation(int(v)); }, 0)
            .Build();
    return info;
}

TFloatingButtonImage::TFloatingButtonImage(TComponent* owner, TRSFmxSVGDocument* defaultImage,
                                           const QString& dfltStyle)
    : TButton(owner)
{
    SetAutoTranslate(false);
    SetSize(150, 35);
    setDefaultImage(defaultImage);
    if (!dfltStyle.isEmpty())
        SetStyleLookup(dfltStyle);
}

TFloatingButtonImage::TFloatingButtonImage(TRSFmxSVGDocument* defaultImage, const QString& dfltStyle)
    : TFloatingButtonImage(nullptr, defaultImage, dfltStyle)
{
}

TFloatingButtonImage::TFloatingButtonImage(TRSFmxSVGDocument* defaultImage)
    : TFloatingButtonImage(nullptr, defaultImage, QStringLiteral("btnfloatingblackimage"))
{
}

void TFloatingButtonImage::setDefaultImage(TRSFmxSVGDocument* doc)
{
    fDefaultImage = doc;
    // A freed picture is forgotten rather than left dangling.
    if (doc)
        doc->FreeNotification(this);
}

// Clears the pointers to the freed object first and refreshes afterwards, so updateImage cannot
// hand the dying document to the style part. When fImage goes, fDefaultImage shows; when one
// document served as both, both are cleared and the part is hidden.
void TFloatingButtonImage::Notification(TComponent* component, TOperation operation)
{
    TButton::Notification(component, operation);
    if (operation != TOperation::Remove)
        return;
    bool changed = false;
    if (component == fImage) {
        fImage = nullptr;
        changed = true;
    }
    if (component == fDefaultImage) {
        fDefaultImage = nullptr;
        changed = true;
    }
    if (component == fSVGImage)
        fSVGImage = nullptr;
    if (changed)
        updateImage();
}

void TFloatingButtonImage::Setimage(TRSFmxSVGDocument* svg)
{
    TRSFmxSVGDocument* old = fImage;
    fImage = svg;
    // The notification stays registered when the old document is also the default picture, since
    // fDefaultImage must still be cleared if that document is freed.
    if (old && old != svg && old != fDefaultImage)
        old->RemoveFreeNotification(this);
    if (svg && svg != old)
        svg->FreeNotification(this);
    updateImage();
}

void TFloatingButtonImage::SetimageRotation(int degrees)
{
    fImageRotation = degrees;
    updateImage();
}

void TFloatingButtonImage::StyleApplied()
{
    TButton::StyleApplied();
    fSVGImage = FindStyleResource<TRSSVGImage>(QStringLiteral("image"));
    if (fSVGImage)
        fSVGImage->SetVisible(true);
    updateImage();
}

void TFloatingButtonImage::FreeStyle()
{
    fSVGImage = nullptr;
    TButton::FreeStyle();
}

void TFloatingButtonImage::updateImage()
{
    if (!fSVGImage)
        return;
    fSVGImage->SetSVGDocument(fImage ? fImage : fDefaultImage);
    fSVGImage->SetVisible(fSVGImage->SVGDocument() != nullptr);
    fSVGImage->SetRotationAngle(float(fImageRotation));
}

void TFloatingButtonImage::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    TButton::MouseDown(button, shift, x, y);
    // Taken in absolute coordinates, so a scrolled parent counts as movement although the button's
    // own position is unchanged: with the parent shifted by -40, a corner at (20, 20) becomes (20,
    // -20) and DoClick drops the click.
    fPtClickTop = LocalToAbsolute(TPointF(0, 0));
}

void TFloatingButtonImage::DoClick()
{
    // A click that no press preceded (keyboard, replay) is never a drag.
    if (fPtClickTop && LocalToAbsolute(TPointF(0, 0)) != *fPtClickTop)
        return;
    TButton::DoClick();
}

// --- TTileButton

const TClassInfo& TTileButton::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TTileButton>("TTileButton", &TFloatingButtonImage::StaticClassInfo())
            .String("description", &TTileButton::description, &TTileButton::Setdescription)
            .String("priceTxt", &TTileButton::priceTxt, &TTileButton::SetpriceTxt)
            .Build();
    return info;
}

TTileButton::TTileButton(TRSFmxSVGDocument* defaultImage, const QString& dfltStyle)
    : TFloatingButtonImage(nullptr, defaultImage, dfltStyle)
{
    // Replaces the 150 by 35 of the base constructor; the height comes to 200.
    SetSize(250, 250.0f / 5 * 4);
}

TTileButton::TTileButton(TRSFmxSVGDocument* defaultImage)
    : TTileButton(defaultImage, QStringLiteral("btntilewhite"))
{
}

// Each part may be missing from a style and is then null. The update calls must follow the
// lookups, because they write the stored texts and margins into the newly found parts.
// fCtrlToResize is told last, so that getExternalHeight and the part getters already answer for
// the new style.
void TTileButton::StyleApplied()
{
    TFloatingButtonImage::StyleApplied();
    fTLayoutResize = FindStyleResource<TLayout>(QStringLiteral("layoutresize"));
    fTTextText = FindStyleResource<TText>(QStringLiteral("text"));
    if (fTTextText)
        fTTextText->SetVisible(!Text().isEmpty());
    fTTextDescription = FindStyleResource<TText>(QStringLiteral("description"));
    if (fTTextDescription)
        fTTextDescription->SetHorzTextAlign(fTTextDescriptionAlign);
    fTTextPrice = FindStyleResource<TText>(QStringLiteral("pricetext"));
    if (fTTextPrice)
        fTTextPrice->SetVisible(!fPriceTxt.isEmpty());
    fButtonZoom = FindStyleResource<TButton>(QStringLiteral("btnzoom"));
    if (fButtonZoom)
        fButtonZoom->OnClick = [this](TComponent*) { zoomClick(); };
    updateZoomVisible();
    updateDescription();
    updatePriceTxt();
    applyTextMargins();
    if (fCtrlToResize)
        fCtrlToResize->onTileButtonStyleApplied(this);
}

void TTileButton::FreeStyle()
{
    // The handler captures this and sits on a button of the style, so it is detached while the
    // pointer is still known, before the base class releases the style.
    if (fButtonZoom)
        fButtonZoom->OnClick = nullptr;
    fButtonZoom = nullptr;
    fTTextText = nullptr;
    fTTextDescription = nullptr;
    fTTextPrice = nullptr;
    fTLayoutResize = nullptr;
    TFloatingButtonImage::FreeStyle();
}

void TTileButton::SetText(const QString& text)
{
    TFloatingButtonImage::SetText(text);
    if (fTTextText)
        fTTextText->SetVisible(!Text().isEmpty());
}

void TTileButton::Setdescription(const QString& text)
{
    fDescription = text;
    updateDescription();
}

void TTileButton::SetpriceTxt(const QString& text)
{
    fPriceTxt = text;
    updatePriceTxt();
}

// Only the raw pointer is kept: the zoom owner must stay alive while it is set here. Passing
// nullptr hides the zoom button.
void TTileButton::SetitfZoom(IPopupProductZoom* zoom)
{
    fItfZoom = zoom;
    updateZoomVisible();
}

void TTileButton::SetTTextDescriptionAlign(TTextAlign a)
{
    fTTextDescriptionAlign = a;
    if (fTTextDescription)
        fTTextDescription->SetHorzTextAlign(a);
}

void TTileButton::updateZoomVisible()
{
    if (fButtonZoom)
        fButtonZoom->SetVisible(fItfZoom != nullptr);
}

// Gives 0 until a style is applied and again after FreeStyle. A tile 200 high with an area of
// 120.4 leaves 79.6, returned as 80.
int TTileButton::getExternalHeight() const
{
    if (!fTLayoutResize)
        return 0;
    return int(std::lround(Height() - fTLayoutResize->Height()));
}

void TTileButton::updateDescription()
{
    if (!fTTextDescription)
        return;
    fTTextDescription->SetText(fDescription);
    fTTextDescription->SetVisible(!fDescription.isEmpty());
}

void TTileButton::updatePriceTxt()
{
    if (!fTTextPrice)
        return;
    fTTextPrice->SetText(fPriceTxt);
    fTTextPrice->SetVisible(!fPriceTxt.isEmpty());
}

void TTileButton::applyTextMargins()
{
    for (TText* t : {fTTextText, fTTextDescription, fTTextPrice}) {
        if (!t)
            continue;
        TBounds m = t->Margins();
        m.Left = fMargins;
        m.Right = fMargins;
        t->SetMargins(m);
    }
}

// A tile 250 wide asked for 310 gets margins of -(310 - 250) / 2 = -30, which widens the text
// parts by 30 on each side; a request of 250 or less gives 0. The width is read at the time of the
// call.
void TTileButton::setTextAndDescMinWidth(float minWidth)
{
    float m = 0;
    if (minWidth > Width())
        m = -(minWidth - Width()) / 2;
    if (m == fMargins)
        return;
    fMargins = m;
    applyTextMargins();
}

void TTileButton::zoomClick()
{
    if (!fItfZoom)
        return;
    IMainFrame* main = fItfZoom->mainFrame();
    TProductZoomPopupFactory factory;
    {
        // The factory is copied under the lock and called after its release, so a factory that
        // itself calls SetProductZoomPopupFactory does not deadlock on the non-recursive mutex.
        std::lock_guard g(gZoomFactoryLock);
        factory = gZoomFactory;
    }
    if (!main || !factory) {
        LogError(QStringLiteral("TTileButton.zoomClick: no product zoom popup"));
        return;
    }
    main->popupAdd(factory(fItfZoom, this));
}

// --- product tiles

const TClassInfo& TProductButton::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TProductButton>("TProductButton", &TTileButton::StaticClassInfo()).Build();
    return info;
}

TProductButton::TProductButton(TRSFmxSVGDocument* defaultImage)
    : TTileButton(defaultImage, QStringLiteral("btnimage"))
{
}

const TClassInfo& TProductButtonText3lines::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TProductButtonText3lines>("TProductButtonText3lines", &TTileButton::StaticClassInfo())
            .Build();
    return info;
}

TProductButtonText3lines::TProductButtonText3lines(TRSFmxSVGDocument* defaultImage)
    : TTileButton(defaultImage, QStringLiteral("btnImageTxt3line"))
{
}
