#pragma once

#include "platform/gui/styled/controls.h"

#include <functional>
#include <memory>
#include <optional>

class IMainFrame;
class IMainPopupController;
class TButton;
class TLayout;
class TRSFmxSVGDocument;
class TRSSVGImage;
class TText;
class TTileButton;

// A button showing an SVG picture in its style's part "image". A click is
// dropped when the button moved on the form between press and release (a
// touch drag scrolled it away under the finger).
class TFloatingButtonImage : public TButton
{
    LC_GUI_CLASS(TFloatingButtonImage)

public:
    TFloatingButtonImage(TComponent* owner, TRSFmxSVGDocument* defaultImage, const QString& dfltStyle);
    TFloatingButtonImage(TRSFmxSVGDocument* defaultImage, const QString& dfltStyle);
    explicit TFloatingButtonImage(TRSFmxSVGDocument* defaultImage = nullptr);

    // The pictures are not owned.
    TRSFmxSVGDocument* image() const { return fImage; }
    void Setimage(TRSFmxSVGDocument* svg);
    int imageRotation() const { return fImageRotation; }
    void SetimageRotation(int degrees);
    TRSFmxSVGDocument* defaultImage() const { return fDefaultImage; }

    // The style's SVG part while a style is applied.
    TRSSVGImage* SVGPart() const { return fSVGImage; }

    virtual void updateImage();

protected:
    void StyleApplied() override;
    void FreeStyle() override;
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
    void DoClick() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void setDefaultImage(TRSFmxSVGDocument* doc);

    TRSSVGImage* fSVGImage = nullptr;
    TRSFmxSVGDocument* fImage = nullptr;
    int fImageRotation = 0;
    TRSFmxSVGDocument* fDefaultImage = nullptr;
    // Form position of the top-left corner at the last press; none before one.
    std::optional<TPointF> fPtClickTop;
};

// Told each time a tile applied its style: its parts and external height are known.
class ICtrlToResize
{
public:
    virtual ~ICtrlToResize() = default;
    virtual void onTileButtonStyleApplied(TTileButton* tile) = 0;
};

// The owner of a tile's product zoom popup.
class IPopupProductZoom
{
public:
    virtual ~IPopupProductZoom() = default;
    // A copy of the product tile, not clickable, shown enlarged.
    virtual TTileButton* createZoomButton(TTileButton* button) = 0;
    // The product's size in millimetres; (-1, -1) when unknown.
    virtual TPointF productSizeMm(TTileButton* button) = 0;
    virtual IMainFrame* mainFrame() = 0;
    virtual TControl* getPanelPopupZoom() = 0;
};

// Makes the product zoom popup for a tile (the popups layer installs it).
using TProductZoomPopupFactory =
    std::function<std::shared_ptr<IMainPopupController>(IPopupProductZoom* zoom, TTileButton* tile)>;
void SetProductZoomPopupFactory(TProductZoomPopupFactory factory);

// A large tile: picture, caption, description, price, an optional zoom
// button and an optional resizable inner area ("layoutresize").
class TTileButton : public TFloatingButtonImage
{
    LC_GUI_CLASS(TTileButton)

public:
    TTileButton(TRSFmxSVGDocument* defaultImage, const QString& dfltStyle);
    explicit TTileButton(TRSFmxSVGDocument* defaultImage = nullptr);

    const QString& description() const { return fDescription; }
    void Setdescription(const QString& text);
    const QString& priceTxt() const { return fPriceTxt; }
    void SetpriceTxt(const QString& text);
    ICtrlToResize* ctrlToResize() const { return fCtrlToResize; }
    void SetctrlToResize(ICtrlToResize* c) { fCtrlToResize = c; }
    IPopupProductZoom* itfZoom() const { return fItfZoom; }
    void SetitfZoom(IPopupProductZoom* zoom);
    TTextAlign TTextDescriptionAlign() const { return fTTextDescriptionAlign; }
    void SetTTextDescriptionAlign(TTextAlign a);
    // Left and right margin of the text parts.
    float TextMargins() const { return fMargins; }

    void SetText(const QString& text) override;

    // The tile's height less its resizable area's, rounded; 0 without one.
    int getExternalHeight() const;

    virtual void updateDescription();
    virtual void updatePriceTxt();
    virtual void applyTextMargins();
    // Lets the text parts grow past both edges, centred, up to minWidth.
    virtual void setTextAndDescMinWidth(float minWidth);

    // Style parts while a style is applied.
    TText* TextPart() const { return fTTextText; }
    TText* DescriptionPart() const { return fTTextDescription; }
    TText* PricePart() const { return fTTextPrice; }
    TLayout* LayoutResizePart() const { return fTLayoutResize; }
    TButton* ZoomButton() const { return fButtonZoom; }

protected:
    void StyleApplied() override;
    void FreeStyle() override;

private:
    void zoomClick();
    void updateZoomVisible();

    TText* fTTextText = nullptr;
    float fMargins = 0;
    TText* fTTextDescription = nullptr;
    TText* fTTextPrice = nullptr;
    TTextAlign fTTextDescriptionAlign = TTextAlign::Center;
    QString fDescription;
    QString fPriceTxt;
    ICtrlToResize* fCtrlToResize = nullptr;
    TLayout* fTLayoutResize = nullptr;
    IPopupProductZoom* fItfZoom = nullptr;
    TButton* fButtonZoom = nullptr;
};

class TProductButton : public TTileButton
{
    LC_GUI_CLASS(TProductButton)

public:
    explicit TProductButton(TRSFmxSVGDocument* defaultImage = nullptr);
};

// A product tile with a three-line description.
class TProductButtonText3lines : public TTileButton
{
    LC_GUI_CLASS(TProductButtonText3lines)

public:
    explicit TProductButtonText3lines(TRSFmxSVGDocument* defaultImage = nullptr);
};
