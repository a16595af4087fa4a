#include "order/pages/frame_border.h"

#include "foundation/texts/exceptions.h"
#include "foundation/texts/lang_text.h"
#include "order/images/order_image.h"
#include "order/pages/customized_frame.h"

#include <cmath>

namespace {

TLangText& kDefaultText = TLangText::Create(QStringLiteral("Replace this default text with yours."));

constexpr std::pair<TFontStyle, TFontStyleName> kStyleNames[] = {
    {TFontStyle::Bold, TFontStyleName::fsBold},
    {TFontStyle::Italic, TFontStyleName::fsItalic},
    {TFontStyle::Underline, TFontStyleName::fsUnderline},
    {TFontStyle::StrikeOut, TFontStyleName::fsStrikeOut},
};

} // namespace

TFontStyleSet FontStyleSetOf(TFontStyles styles)
{
    TFontStyleSet set;
    for (const auto& [style, name] : kStyleNames)
        if (styles.testFlag(style))
            set.Include(name);
    return set;
}

TFontStyles FontStylesOf(TFontStyleSet set)
{
    TFontStyles styles;
    for (const auto& [style, name] : kStyleNames)
        if (set.Contains(name))
            styles |= style;
    return styles;
}

QString DesignColorToText(TAlphaColor c)
{
    return QStringLiteral("%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

TAlphaColor DesignColorFromText(const QString& text)
{
    TAlphaColor c = 0;
    if (!ParseAlphaColor(QLatin1Char('#') + text, c) && !ParseAlphaColor(text, c))
        return 0;
    return c;
}

// ---- TClipartFrame ----

LC_RTTI_IMPLEMENT(TClipartFrame)
{
    b.Prop(QStringLiteral("BorderBottom"), &TClipartFrame::BorderBottom, &TClipartFrame::SetBorderBottom);
    b.Prop(QStringLiteral("BorderLeft"), &TClipartFrame::BorderLeft, &TClipartFrame::SetBorderLeft);
    b.Prop(QStringLiteral("BorderRight"), &TClipartFrame::BorderRight, &TClipartFrame::SetBorderRight);
    b.Prop(QStringLiteral("BorderTop"), &TClipartFrame::BorderTop, &TClipartFrame::SetBorderTop);
    b.Prop(QStringLiteral("DpiX"), &TClipartFrame::DpiX, &TClipartFrame::SetDpiX);
    b.Prop(QStringLiteral("DpiY"), &TClipartFrame::DpiY, &TClipartFrame::SetDpiY);
    b.Prop(QStringLiteral("Image"), &TClipartFrame::Image, &TClipartFrame::SetImageOwned);
}

TClipartFrame::TClipartFrame() : fImageToFree(true) {}

TClipartFrame::~TClipartFrame()
{
    freeImage();
}

void TClipartFrame::freeImage()
{
    if (fImageToFree)
        delete fImage;
    fImage = nullptr;
}

void TClipartFrame::SetImage(TOrderImageBase* img)
{
    if (img == fImage) {
        fImageToFree = false;
        return;
    }
    freeImage();
    fImage = img;
    fImageToFree = false;
}

void TClipartFrame::SetImageOwned(std::unique_ptr<TOrderImageBase> img)
{
    if (img.get() == fImage && img) {
        img.release();
        fImageToFree = true;
        return;
    }
    freeImage();
    fImage = img.release();
    fImageToFree = true;
}

bool TClipartFrame::ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg)
{
    if (fImage != oldImg)
        return false;
    // The old picture now belongs to whoever replaced it.
    fImage = newImg;
    fImageToFree = false;
    return true;
}

// ---- nine-slice cutting ----

std::array<TNineSlicePart, 8> NineSliceParts(const TSizeF& pictureSize, qint32 bandLeft, qint32 bandTop,
                                             qint32 bandRight, qint32 bandBottom, const TSizeF& resultSize,
                                             const TBounds& marginsPx, const TSizeF& innerSizePx)
{
    const double w0 = pictureSize.width();
    const double h0 = pictureSize.height();
    const double bl = bandLeft, bt = bandTop, br = bandRight, bb = bandBottom;
    const double w = resultSize.width();
    const double h = resultSize.height();
    const double xL = std::ceil(marginsPx.Left);
    const double xR = std::trunc(marginsPx.Left + innerSizePx.width());
    const double yT = std::ceil(marginsPx.Top);
    const double yB = std::trunc(marginsPx.Top + innerSizePx.height());
    const auto r = [](double l, double t, double rr, double b) { return TRectF(QPointF(l, t), QPointF(rr, b)); };
    return {{
        {r(0, 0, bl, bt), r(0, 0, xL, yT)},
        {r(bl, 0, w0 - br, bt), r(xL, 0, xR, yT)},
        {r(w0 - br, 0, w0, bt), r(xR, 0, w, yT)},
        {r(0, bt, bl, h0 - bb), r(0, yT, xL, yB)},
        {r(w0 - br, bt, w0, h0 - bb), r(xR, yT, w, yB)},
        {r(0, h0 - bb, bl, h0), r(0, yB, xL, h)},
        {r(bl, h0 - bb, w0 - br, h0), r(xL, yB, xR, h)},
        {r(w0 - br, h0 - bb, w0, h0), r(xR, yB, w, h)},
    }};
}

// ---- TFrameBorder ----

LC_RTTI_IMPLEMENT(TFrameBorder)
{
    b.Prop(QStringLiteral("ClipartFrame"), &TFrameBorder::ClipartFrame, &TFrameBorder::SetClipartFrame);
    b.Prop(QStringLiteral("BorderThickness"), &TFrameBorder::BorderThickness, &TFrameBorder::SetBorderThickness);
    b.Prop(QStringLiteral("BorderColor"), &TFrameBorder::BorderColor, &TFrameBorder::SetBorderColor);
}

TFrameBorder::TFrameBorder() = default;

TFrameBorder::~TFrameBorder() = default;

const TRttiClass* TFrameBorder::SetParent(TRttiObject* parent)
{
    auto* frame = dynamic_cast<TCustomizedFrame*>(parent);
    if (!frame)
        return &TCustomizedFrame::StaticClass();
    fFrame = frame;
    return nullptr;
}

void TFrameBorder::SetClipartFrame(std::unique_ptr<TClipartFrame> clipartFrame)
{
    fClipartFrame = std::move(clipartFrame);
}

QSizeF TFrameBorder::ImageSizeForMax(qint32, qint32, TOrderBitmapMode) const
{
    throw Exception(QStringLiteral("TFrameBorder.ImageSizeForMax: not implemented"));
}

QString TFrameBorder::DebugLabel() const
{
    QString cls;
    try {
        cls = ClassName();
    } catch (...) {
        return QStringLiteral("???");
    }
    try {
        if (!fFrame)
            return cls + QStringLiteral("(frame=nil)");
        return cls + QStringLiteral("(frame=") + fFrame->DebugLabel() + QLatin1Char(')');
    } catch (...) {
        return cls + QStringLiteral("(?\?\?)");
    }
}

bool TFrameBorder::ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg)
{
    return fClipartFrame && fClipartFrame->ImageReplace(oldImg, newImg);
}

// ---- TTextBloc ----

LC_RTTI_IMPLEMENT(TTextBloc)
{
    b.Prop(QStringLiteral("Text"), &TTextBloc::Text, &TTextBloc::SetText);
    b.Prop(QStringLiteral("FontSize"), &TTextBloc::FontSize, &TTextBloc::SetFontSize);
    b.Prop(QStringLiteral("FontFamily"), &TTextBloc::FontFamily, &TTextBloc::SetFontFamily);
    b.Prop(
        QStringLiteral("FontStyle"), [](const TTextBloc& t) { return FontStyleSetOf(t.FontStyle()); },
        [](TTextBloc& t, TFontStyleSet s) { t.SetFontStyle(FontStylesOf(s)); });
    b.Prop(QStringLiteral("FontVertPosition"), &TTextBloc::FontVertPosition, &TTextBloc::SetFontVertPosition);
    b.Prop(QStringLiteral("FontHorzPosition"), &TTextBloc::FontHorzPosition, &TTextBloc::SetFontHorzPosition);
    b.Prop(QStringLiteral("FontColor"), &TTextBloc::FontColor, &TTextBloc::SetFontColor);
    b.Prop(QStringLiteral("BackColor"), &TTextBloc::BackColor, &TTextBloc::SetBackColor);
}

TTextBloc::TTextBloc() : fText(kDefaultText.Text()) {}
