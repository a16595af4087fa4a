#pragma once

#include "foundation/rtti/set_of.h"
#include "order/images/image_use.h"
#include "order/pages/maybe_owned.h"
#include "platform/graphics/graphic_types.h"
#include "xml/serializer/xml_serializable.h"

#include <QString>
#include <array>
#include <memory>

class IMainFrame;
class ScrapFrame2;
class TCustomizedFrame;
class TOrderImageBase;

// The graphics layer's text alignment as the order file names it.
LC_RTTI_ENUM_INFO(TTextAlign, Center, Leading, Trailing)

// Font styles as the order file writes them (a set of these names).
LC_RTTI_ENUM(TFontStyleName, quint8, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyleSet = TSetOf<TFontStyleName>;
TFontStyleSet FontStyleSetOf(TFontStyles styles);
TFontStyles FontStylesOf(TFontStyleSet set);

// Colours of designed content are written AARRGGBB, upper case.
QString DesignColorToText(TAlphaColor c);
// "#" + text through the colour parser; a text it cannot read gives 0
// (transparent) rather than a failed load.
TAlphaColor DesignColorFromText(const QString& text);

// A decorative frame picture cut in nine parts: four corners, four bands
// that stretch, and a centre left empty for the frame's picture.
class TClipartFrame : public TXMLSerializable
{
    LC_RTTI_CLASS(TClipartFrame, TXMLSerializable)
public:
    // For the serializer, which hands it the picture it reads.
    TClipartFrame();
    // From the catalogue's record; the picture comes from the scrap look-up,
    // which also says whether it is owned here.
    TClipartFrame(const ScrapFrame2& scrapFrame, IMainFrame* main);
    // A copy for another border: the picture is registered in the order,
    // which owns it from then on.
    TClipartFrame(TClipartFrame& clipartFrame, IMainFrame* main);
    ~TClipartFrame() override;
    TClipartFrame(const TClipartFrame&) = delete;
    TClipartFrame& operator=(const TClipartFrame&) = delete;

    qint32 BorderBottom() const { return fBorderBottom; }
    void SetBorderBottom(qint32 v) { fBorderBottom = v; }
    qint32 BorderLeft() const { return fBorderLeft; }
    void SetBorderLeft(qint32 v) { fBorderLeft = v; }
    qint32 BorderRight() const { return fBorderRight; }
    void SetBorderRight(qint32 v) { fBorderRight = v; }
    qint32 BorderTop() const { return fBorderTop; }
    void SetBorderTop(qint32 v) { fBorderTop = v; }
    // 0: the picture's own resolution.
    qint32 DpiX() const { return fDpiX; }
    void SetDpiX(qint32 v) { fDpiX = v; }
    qint32 DpiY() const { return fDpiY; }
    void SetDpiY(qint32 v) { fDpiY = v; }

    TOrderImageBase* Image() const { return fImage.get(); }
    // Frees the previous picture when owned; the new one is not owned.
    void SetImage(TOrderImageBase* img);
    // The serializer's way in: the picture read is owned.
    void SetImageOwned(std::unique_ptr<TOrderImageBase> img);
    bool ImageToFree() const { return fImage.owned(); }

    // The old picture becomes the new one, no longer owned.
    virtual bool ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg);

private:
    qint32 fBorderBottom = 0;
    qint32 fBorderLeft = 0;
    qint32 fBorderRight = 0;
    qint32 fBorderTop = 0;
    qint32 fDpiX = 0;
    qint32 fDpiY = 0;
    TMaybeOwned<TOrderImageBase> fImage;
};

// One of the eight pieces of a nine-slice border: where it is cut in the
// clip-art picture and where it goes in the border bitmap.
struct TNineSlicePart
{
    TRectF source;
    TRectF target;
};

// The eight pieces, corners first row by row (top-left, top, top-right, left,
// right, bottom-left, bottom, bottom-right). The inner cut lines are rounded
// outwards on the left and top so a border shown small keeps its corners.
std::array<TNineSlicePart, 8> NineSliceParts(const TSizeF& pictureSize, qint32 bandLeft, qint32 bandTop,
                                             qint32 bandRight, qint32 bandBottom, const TSizeF& resultSize,
                                             const TBounds& marginsPx, const TSizeF& innerSizePx);

// The border a frame wears: a plain line, or a clip-art frame stretched
// around the frame's rectangle. A clip-art border is a picture of its own:
// it renders through the bitmap cache and is sent as a PNG file.
class TFrameBorder : public TImageToTransfer
{
    LC_RTTI_CLASS(TFrameBorder, TImageToTransfer)
public:
    // For the serializer: all zero.
    TFrameBorder();
    // Thickness 100, transparent colour; the border gets its own copy of the
    // clip-art frame when both it and main are given.
    TFrameBorder(TCustomizedFrame* frame, TClipartFrame* clipartFrame, IMainFrame* main);
    ~TFrameBorder() override;

    // Only a frame is accepted as parent.
    const TRttiClass* SetParent(TRttiObject* parent) override;
    TCustomizedFrame* Frame() const { return fFrame; }

    TClipartFrame* ClipartFrame() const { return fClipartFrame.get(); }
    // Frees the previous clip-art frame.
    void SetClipartFrame(std::unique_ptr<TClipartFrame> clipartFrame);
    // Plain border: line width in tenths of a millimetre; clip-art border:
    // scale of the clip-art margins in percent.
    float BorderThickness() const { return fBorderThickness; }
    void SetBorderThickness(float v) { fBorderThickness = v; }
    TAlphaColor BorderAlphaColor() const { return fBorderColor; }
    void SetBorderAlphaColor(TAlphaColor c) { fBorderColor = c; }
    QString BorderColor() const { return DesignColorToText(fBorderColor); }
    void SetBorderColor(const QString& text) { fBorderColor = DesignColorFromText(text); }

    // The clip-art margins in millimetres (left, top, right, bottom as the
    // rectangle's four coordinates); zero without thickness.
    TRectF GetBorderRectInMm() const;

    QSizeF GetImageSize() const override;
    // Raises: a border has no size of its own.
    QSizeF ImageSizeForMax(qint32 bitmapWidthMax, qint32 bitmapHeightMax, TOrderBitmapMode bitmapMode) const override;
    // The nine-slice border bitmap; 0 x 0 asks the print size.
    void onAsyncBitmapBuild(IMainFrame* main, qint32 bitmapWidthMax, qint32 bitmapHeightMax, TOrderBitmapMode bitmapMode,
                            std::unique_ptr<TBitmapSurface>& surface, std::unique_ptr<TKZTbitmap>& bitmap) override;
    QString DebugLabel() const override;

    // What the laboratory receives for the border.
    QString TransferSourceId() const override;
    bool TransferRedEyes() const override { return false; }
    qint32 TransferQuantity() const override { return 1; }
    qint32 GetChannel() const override;
    qint32 TransferChannel() const override { return 0; }
    // The file is a PNG.
    bool transparencyAllowedForOutput() const override { return true; }
    // The border's transfer file, rendered at print size once; forceCrop has
    // no effect.
    QString ImageTransfo(IMainFrame* main, bool forceCrop) override;

    virtual bool ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg);

private:
    std::unique_ptr<TClipartFrame> fClipartFrame;
    TAlphaColor fBorderColor = 0;
    float fBorderThickness = 0;
    TCustomizedFrame* fFrame = nullptr;
};

// Text, font and colours of a text frame; the frame renders it.
class TTextBloc : public TXMLSerializable
{
    LC_RTTI_CLASS(TTextBloc, TXMLSerializable)
public:
    // The defaults, also what the serializer starts from.
    TTextBloc();

    QString Text() const { return fText; }
    void SetText(const QString& v) { fText = v; }
    // Height in millimetres of the page.
    double FontSize() const { return fFontSize; }
    void SetFontSize(double v) { fFontSize = v; }
    QString FontFamily() const { return fFontFamily; }
    void SetFontFamily(const QString& v) { fFontFamily = v; }
    TFontStyles FontStyle() const { return fFontStyle; }
    void SetFontStyle(TFontStyles v) { fFontStyle = v; }
    TTextAlign FontVertPosition() const { return fFontVertPosition; }
    void SetFontVertPosition(TTextAlign v) { fFontVertPosition = v; }
    TTextAlign FontHorzPosition() const { return fFontHorzPosition; }
    void SetFontHorzPosition(TTextAlign v) { fFontHorzPosition = v; }
    TAlphaColor FontAlphaColor() const { return fFontColor; }
    void SetFontAlphaColor(TAlphaColor c) { fFontColor = c; }
    TAlphaColor BackAlphaColor() const { return fBackColor; }
    void SetBackAlphaColor(TAlphaColor c) { fBackColor = c; }
    QString FontColor() const { return DesignColorToText(fFontColor); }
    void SetFontColor(const QString& text) { fFontColor = DesignColorFromText(text); }
    QString BackColor() const { return DesignColorToText(fBackColor); }
    void SetBackColor(const QString& text) { fBackColor = DesignColorFromText(text); }

private:
    QString fText;
    double fFontSize = 10.0;
    QString fFontFamily = QStringLiteral("Arial");
    TAlphaColor fFontColor = TAlphaColors::Black;
    TAlphaColor fBackColor = 0;
    TFontStyles fFontStyle;
    TTextAlign fFontVertPosition = TTextAlign::Leading;
    TTextAlign fFontHorzPosition = TTextAlign::Leading;
};
