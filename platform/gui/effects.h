#pragma once

#include "platform/graphics/graphic_types.h"
#include "platform/gui/component.h"

#include <QImage>

class TControl;

// A picture effect on the control it is a child of: the control and its
// children are drawn into a picture, the effect turns that into what is shown.
// The window (through Qt's item effect) and the offscreen render use the same
// pixel work, so both show the same. One effect per control: the last one
// enabled wins.
class TEffect : public TComponent
{
    LC_GUI_CLASS(TEffect)

public:
    explicit TEffect(TComponent* owner = nullptr);
    ~TEffect() override;

    bool Enabled() const { return fEnabled; }
    void SetEnabled(bool e);

    // The control the effect works on (its parent), if any.
    TControl* Target() const { return fTarget; }

    // How far the effect draws outside the control's own area (local units).
    virtual TBounds Extent() const { return {}; }
    // The shown picture of source, both premultiplied ARGB32 and of the
    // same size (source already padded by Extent).
    virtual QImage Apply(const QImage& source) const { return source; }

protected:
    void ParentChanged(TComponent* oldParent) override;
    // A property changed: the target is painted again.
    void Changed();

private:
    void attach();
    void detach();

    bool fEnabled = true;
    TControl* fTarget = nullptr;
};

// A shadow of the control's shape, cast in Direction (degrees, 0 is to the
// right, 90 down) at Distance, blurred by Softness (0..1).
class TShadowEffect : public TEffect
{
    LC_GUI_CLASS(TShadowEffect)

public:
    explicit TShadowEffect(TComponent* owner = nullptr);

    float Direction() const { return fDirection; }
    void SetDirection(float d);
    float Distance() const { return fDistance; }
    void SetDistance(float d);
    float Softness() const { return fSoftness; }
    void SetSoftness(float s);
    float Opacity() const { return fOpacity; }
    void SetOpacity(float o);
    TAlphaColor ShadowColor() const { return fColor; }
    void SetShadowColor(TAlphaColor c);

    TBounds Extent() const override;
    QImage Apply(const QImage& source) const override;

private:
    float blurRadius() const;

    float fDirection = 45;
    float fDistance = 3;
    float fSoftness = 0.3f;
    float fOpacity = 0.6f;
    TAlphaColor fColor = TAlphaColors::Black;
};

// The control blurred (the window's content behind a popup), by Softness (0..1).
class TBlurEffect : public TEffect
{
    LC_GUI_CLASS(TBlurEffect)

public:
    explicit TBlurEffect(TComponent* owner = nullptr);

    float Softness() const { return fSoftness; }
    void SetSoftness(float s);

    TBounds Extent() const override;
    QImage Apply(const QImage& source) const override;

private:
    float blurRadius() const;

    float fSoftness = 0.3f;
};

// Blurs a premultiplied ARGB32 picture with three box passes of about radius
// pixels (close to a Gaussian blur); alpha is blurred with the colours.
QImage BlurImage(const QImage& source, float radius);
