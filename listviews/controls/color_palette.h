#pragma once

#include "foundation/lists/owner_list.h"
#include "platform/gui/styled/controls.h"

#include <QVariant>
#include <array>

class TCheckBox;
class TFlowLayout;
class TLayout;
class TPopup;
class TRectangle;

// The palette's colours, in order (opaque).
extern const std::array<TAlphaColor, 16> kColorPaletteColors;

// One colour of the palette's grid, shown in its style's part "rectColor".
class TColorButtonPicker : public TButton
{
    LC_GUI_CLASS(TColorButtonPicker)

public:
    TColorButtonPicker(TComponent* owner, TAlphaColor color);

    TAlphaColor Color() const { return fColor; }
    void SetColor(TAlphaColor c);

protected:
    void StyleApplied() override;
    void FreeStyle() override;

private:
    TAlphaColor fColor;
    TRectangle* fRectColor = nullptr;
};

// A small combo-like control showing a colour; a press drops down a grid of
// 16 colours and, with UseAlpha, a "Transparent" check box. The colour's
// alpha is always 0 or 255.
class TColorPalette : public TStyledControl
{
    LC_GUI_CLASS(TColorPalette)

public:
    TColorPalette(TComponent* owner, bool useAlp);
    ~TColorPalette() override;

    TAlphaColor Color() const { return FColor; }
    void SetColor(TAlphaColor c);
    bool Transparency() const { return (FColor >> 24) == 0; }
    void SetTransparency(bool v);
    bool UseAlpha() const { return FUseAlpha; }
    void SetUseAlpha(bool v) { FUseAlpha = v; }

    void DropDown();
    void ClosePopup();
    bool IsDroppedDown() const;

    // The generic value: reading gives Color; writing takes a notify event
    // (the change event), an integer colour or a colour name.
    QVariant GetData() const;
    void SetData(const QVariant& value);

    TPopup* Popup() const { return FPopup; }
    void Retranslate() override;
    TCheckBox* AlphaCheckBox() const { return FAlphaCheckBox; }
    TLayout* AlphaChoiceLayout() const { return FAlphaChoiceLayout; }
    TFlowLayout* ColorLayout() const { return FColorLayout; }
    const TOwnerList<TColorButtonPicker>& Buttons() const { return FColorPaletteButtonList; }

    TNotifyEvent OnChange;

    QString DefaultStyleLookupName() const override { return QStringLiteral("comboboxstyle"); }

protected:
    virtual void colorChanged();
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
    void StyleApplied() override;
    void FreeStyle() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void pick(TColorButtonPicker* button);
    void resizeColorLayout();
    void paintContent(TCanvas& canvas, const TRectF& rect, const TControl* part);
    void fireChange();

    TPopup* FPopup = nullptr;
    TFlowLayout* FColorLayout = nullptr;
    TLayout* FAlphaChoiceLayout = nullptr;
    TCheckBox* FAlphaCheckBox = nullptr;
    TOwnerList<TColorButtonPicker> FColorPaletteButtonList;
    TAlphaColor FColor = 0xFF000000;
    bool FUseAlpha = true;
    bool fSyncingCheck = false;
    TControl* fContent = nullptr;
};
