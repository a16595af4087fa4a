/*
 * Changes how a control is shown by passing its rendered picture through pixel code. An effect
 * hooks itself to its parent control in attach and lets go in detach; both run again when the
 * parent or the enabled state changes. While attached, Qt draws the control through a TQtEffect,
 * which asks the effect for its Extent and hands the padded picture to Apply. Property setters end
 * in Changed, which tells Qt about the new extent and repaints. Shadow and blur share BlurImage.
 */
#include "platform/gui/effects.h"

#include "platform/gui/control.h"

#include <QGraphicsEffect>
#include <QGraphicsObject>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

// Qt's side of an effect: the window draws the item through it.
class TQtEffect : public QGraphicsEffect
{
public:
    explicit TQtEffect(const TEffect* effect) : fEffect(effect) {}

    // Qt keeps the result, so a change of Extent has to be announced through extentChanged, or the
    // old padding would stay in use.
    QRectF boundingRectFor(const QRectF& rect) const override { return fEffect->Extent().Inflate(rect); }
    void extentChanged() { updateBoundingRect(); }

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        // The pad mode adds the margin from boundingRectFor around the picture, which gives Apply
        // room to draw outside the control. offset is where the padded picture's top left corner
        // belongs.
        const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
        if (source.isNull())
            return;
        const QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        painter->drawImage(offset, fEffect->Apply(image));
    }

private:
    // Not owned. TEffect::detach removes this object from the item, and the effect's destructor
    // calls it.
    const TEffect* fEffect;
};

namespace {

// One box pass along rows (or columns), edges repeated.
void boxPass(std::vector<quint32>& px, int w, int h, int r, bool rows)
{
    if (r <= 0)
        return;
    const int n = rows ? w : h;
    const int lines = rows ? h : w;
    // A copy of the unblurred line: at(i) is overwritten as the window moves on, while older
    // values are still to be subtracted.
    std::vector<quint32> line(static_cast<size_t>(n));
    const int window = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> quint32& {
            return rows ? px[size_t(l) * w + i] : px[size_t(i) * w + l];
        };
        for (int i = 0; i < n; ++i)
            line[size_t(i)] = at(i);
        // One running sum per byte of the pixel. All four bytes get the same weights, so no colour
        // can come out above its alpha and the picture stays premultiplied.
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](quint32 v, int sign) {
            for (int c = 0; c < 4; ++c)
                sum[c] += sign * int((v >> (8 * c)) & 0xFF);
        };
        // Fills the window around pixel 0; positions left of the line count as its first pixel.
        for (int i = -r; i <= r; ++i)
            add(line[size_t(std::clamp(i, 0, n - 1))], 1);
        for (int i = 0; i < n; ++i) {
            quint32 v = 0;
            // Adding half the window rounds to the nearest value. With r = 1 and the bytes 0, 0,
            // 90, the middle one becomes (90 + 1) / 3 = 30.
            for (int c = 0; c < 4; ++c)
                v |= quint32((sum[c] + window / 2) / window) << (8 * c);
            at(i) = v;
            // Moves the window one pixel on: the one entering at i + r + 1 is added, the one
            // leaving at i - r is taken off. The cost per pixel does not grow with r.
            add(line[size_t(std::clamp(i + r + 1, 0, n - 1))], 1);
            add(line[size_t(std::clamp(i - r, 0, n - 1))], -1);
        }
    }
}

}

QImage BlurImage(const QImage& source, float radius)
{
    QImage img = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes of half the radius come close to a Gaussian of that radius.
    const int r = int(std::lround(radius / 2));
    // A radius below 1 rounds to no blur at all, and a null picture has no pixels to copy; both
    // return the converted input.
    if (r <= 0 || img.isNull())
        return img;
    const int w = img.width(), h = img.height();
    std::vector<quint32> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const quint32*>(img.constScanLine(y)), w, px.begin() + ptrdiff_t(y) * w);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(px, w, h, r, true);
        boxPass(px, w, h, r, false);
    }
    for (int y = 0; y < h; ++y)
        std::copy_n(px.begin() + ptrdiff_t(y) * w, w, reinterpret_cast<quint32*>(img.scanLine(y)));
    return img;
}

// --- effect

const TClassInfo& TEffect::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TEffect>("TEffect", &TComponent::StaticClassInfo())
                                       .Bool("Enabled", &TEffect::Enabled, &TEffect::SetEnabled, true)
                                       .Build();
    return info;
}

TEffect::TEffect(TComponent* owner) : TComponent(owner) {}

TEffect::~TEffect()
{
    // Has to run before the object is gone, since the control and Qt's item effect both hold plain
    // pointers to it.
    detach();
}

void TEffect::SetEnabled(bool e)
{
    if (e == fEnabled)
        return;
    fEnabled = e;
    // Detaching first makes one path serve both directions; attach does nothing when the effect is
    // now disabled.
    detach();
    attach();
}

void TEffect::ParentChanged(TComponent* oldParent)
{
    TComponent::ParentChanged(oldParent);
    detach();
    attach();
}

void TEffect::attach()
{
    auto* target = dynamic_cast<TControl*>(Parent());
    if (!target || !fEnabled || target->Destroying())
        return;
    // The previous effect loses its target but stays enabled. It does not come back by itself when
    // this one is detached.
    if (target->fEffect)
        target->fEffect->detach();
    fTarget = target;
    target->fEffect = this;
    // The item takes ownership of the Qt effect.
    target->GraphicsItem()->setGraphicsEffect(new TQtEffect(this));
    target->Repaint();
}

void TEffect::detach()
{
    TControl* target = fTarget;
    // Cleared first, so the effect has no target on either way out. If another effect holds the
    // control by now, its hook is left alone.
    fTarget = nullptr;
    if (!target || target->fEffect != this)
        return;
    target->fEffect = nullptr;
    if (QGraphicsObject* item = target->GraphicsItem())
        item->setGraphicsEffect(nullptr); // frees Qt's side
    target->Repaint();
}

void TEffect::Changed()
{
    // Without a target there is nothing to repaint; the values set are used once the effect is
    // attached.
    if (!fTarget)
        return;
    if (auto* qt = dynamic_cast<TQtEffect*>(fTarget->GraphicsItem()->graphicsEffect())) {
        qt->extentChanged();
        qt->update();
    }
    fTarget->Repaint();
}

// --- shadow

const TClassInfo& TShadowEffect::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TShadowEffect>("TShadowEffect", &TEffect::StaticClassInfo())
            .Creatable()
            .Float("Direction", &TShadowEffect::Direction, &TShadowEffect::SetDirection, 45)
            .Float("Distance", &TShadowEffect::Distance, &TShadowEffect::SetDistance, 3)
            .Float("Softness", &TShadowEffect::Softness, &TShadowEffect::SetSoftness, 0.3)
            .Float("Opacity", &TShadowEffect::Opacity, &TShadowEffect::SetOpacity, 0.6)
            .Color("ShadowColor", &TShadowEffect::ShadowColor, &TShadowEffect::SetShadowColor, TAlphaColors::Black)
            .Build();
    return info;
}

TShadowEffect::TShadowEffect(TComponent* owner) : TEffect(owner) {}

void TShadowEffect::SetDirection(float d)
{
    fDirection = d;
    Changed();
}

void TShadowEffect::SetDistance(float d)
{
    fDistance = std::max(0.0f, d);
    Changed();
}

void TShadowEffect::SetSoftness(float s)
{
    fSoftness = std::clamp(s, 0.0f, 1.0f);
    Changed();
}

void TShadowEffect::SetOpacity(float o)
{
    fOpacity = std::clamp(o, 0.0f, 1.0f);
    Changed();
}

void TShadowEffect::SetShadowColor(TAlphaColor c)
{
    fColor = c;
    Changed();
}

float TShadowEffect::blurRadius() const
{
    return fSoftness * 10;
}

TBounds TShadowEffect::Extent() const
{
    // The offset plus the reach of the blur, the same on all sides so that any direction fits.
    // With the defaults: 3 + 2 * 3 + 1 = 10 pixels.
    const float e = std::ceil(fDistance + 2 * blurRadius() + 1);
    return {e, e, e, e};
}

QImage TShadowEffect::Apply(const QImage& source) const
{
    const QImage src = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The shape's alpha in the shadow colour, blurred.
    QImage shadow(src.size(), QImage::Format_ARGB32_Premultiplied);
    const QColor c = ToQColor(fColor);
    const double a = c.alphaF() * fOpacity;
    for (int y = 0; y < src.height(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            // Scales the colour by the pixel's coverage, which gives premultiplied values. Opaque
            // black at opacity 0.6 over a solid pixel gives k = 0.6 and an alpha of 153.
            const double k = qAlpha(s[x]) / 255.0 * a;
            d[x] = qRgba(int(std::lround(c.red() * k)), int(std::lround(c.green() * k)),
                         int(std::lround(c.blue() * k)), int(std::lround(255 * k)));
        }
    }
    shadow = BlurImage(shadow, blurRadius());
    QImage out(src.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    const double rad = qDegreesToRadians(double(fDirection));
    // y grows downwards, so 90 degrees casts the shadow down. The defaults, 45 degrees at distance
    // 3, move it about 2.1 pixels right and 2.1 down.
    p.drawImage(QPointF(std::cos(rad) * fDistance, std::sin(rad) * fDistance), shadow);
    // Drawn last, so the control covers its own shadow.
    p.drawImage(0, 0, src);
    p.end();
    return out;
}

// --- blur

const TClassInfo& TBlurEffect::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TBlurEffect>("TBlurEffect", &TEffect::StaticClassInfo())
                                       .Creatable()
                                       .Float("Softness", &TBlurEffect::Softness, &TBlurEffect::SetSoftness, 0.3)
                                       .Build();
    return info;
}

TBlurEffect::TBlurEffect(TComponent* owner) : TEffect(owner) {}

void TBlurEffect::SetSoftness(float s)
{
    fSoftness = std::clamp(s, 0.0f, 1.0f);
    Changed();
}

float TBlurEffect::blurRadius() const
{
    return fSoftness * 20;
}

TBounds TBlurEffect::Extent() const
{
    // No margin: the blur stays inside the control's own area, and BlurImage repeats the edge
    // pixels there.
    return {};
}

QImage TBlurEffect::Apply(const QImage& source) const
{
    return BlurImage(source, blurRadius());
}
