#pragma once

#include "screens/tiles/tile_layout.h"
#include "shell/frame/ctrl_popup_base.h"
#include "shell/frame/ctrl_step_base.h"

#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

class TButton;
class TLayout;
class TRSFmxSVGDocument;
class TText;
class TVertScrollBox;

using TTileButtonList = std::vector<TButton*>;

// The bounds and reference size both tile pages share.
struct TTileChoiceSizes
{
    float fButtonWidth = 0;
    float fButtonWidthMin = 150;
    float fButtonWidthMax = 800;
    float fButtonHeight = 0;
    float fButtonHeightMin = 100;
    float fButtonHeightMax = 560;
    float fButtonMarginHorz = 20;
    float fButtonMarginHorzMax = 100;
    float fButtonMarginVert = 20;
    float fButtonMarginHorzDiv = 20;
    qint32 fBtnPerRowMax = 3;
};

// Completes a missing reference size from the first tile's own size.
void TileReferenceSizeComplete(float& width, float& height, float firstWidth, float firstHeight);
// Sizes and places the tiles as a computed layout says; a popup leaves
// their visibility alone.
void TileLayoutApply(const TTileButtonList& tiles, const TTileLayout& layout, bool makeVisible);

// A workflow step that is a page of tiles under an optional title and
// subtitle. Subclasses say which tiles exist; the base sizes and places them.
class TCtrlTileChoiceBase : public TCtrlStepBase, protected TTileChoiceSizes
{
public:
    TCtrlTileChoiceBase(IMainFrame* main, TControl* stepTabItem);
    ~TCtrlTileChoiceBase() override;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnStepResize(TControl* tabControl) override;

    virtual void buttonsLayout();
    virtual TTileButtonList* buttonsGet();
    virtual TButton* buttonCreate(const QString& caption, TRSFmxSVGDocument* picture);
    virtual void buttonsCreate() = 0;

    void setPageTitle(const QString& text);
    void setPageSubtitle(const QString& text);

    // What the layout is computed from, as it stands.
    TTileLayoutInput LayoutInput(int count) const;
    float HeightAlreadyUsed() const { return fHeightAlreadyUsed; }
    QSizeF StepSize() const { return fszFrm; }
    TText* PageTitle() const { return fPageTitle; }
    TText* PageSubtitle() const { return fPageSubtitle; }
    TLayout* TileArea() const { return fLayoutContainer; }
    TVertScrollBox* ScrollBox() const { return fVertScrollBoxContainer; }
    // How many times the tiles were laid out (a resize to the same size does not).
    int LayoutCount() const { return fLayoutCount; }

protected:
    void BindFields(TFieldBinder& binder) override;
    // The tiles' clicks are dropped before the tile area goes.
    void buttonsForget();

    QSizeF fszFrm{0, 0};
    float fHeightAlreadyUsed = 0;
    std::optional<TTileButtonList> fButtonList;
    float fButtonMarginAddHeight = 0;
    TText* fPageTitle = nullptr;
    TText* fPageSubtitle = nullptr;
    TVertScrollBox* fVertScrollBoxContainer = nullptr;
    TLayout* fLayoutContainer = nullptr;
    TRSFmxSVGDocument* svgDocMountain = nullptr;

private:
    void setPageText(TText*& field, const QString& text, float height, float fontSize);
    int fLayoutCount = 0;
};

// The tile page of the product option steps: product tiles besides white ones.
class TCtrlProductChoiceBase : public TCtrlTileChoiceBase
{
public:
    using TCtrlTileChoiceBase::TCtrlTileChoiceBase;

    void OnStepResize(TControl* tabControl) override;
    virtual TButton* productButtonCreate(const QString& caption, TRSFmxSVGDocument* picture);
};

// The same tile page inside a popup.
class TCtrlPopupTileChoiceBase : public TCtrlPopupHard, protected TTileChoiceSizes
{
public:
    TCtrlPopupTileChoiceBase(IMainFrame* main, TControl* bgPanel, TControl* focusControl);
    ~TCtrlPopupTileChoiceBase() override;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnPopupResize(TComponent* sender) override;

    virtual void buttonsLayout(TComponent* sender);
    virtual TTileButtonList* buttonsGet();
    virtual TButton* buttonCreate(const QString& caption, TRSFmxSVGDocument* picture);
    // The control inside the popup that receives the tile area.
    virtual TControl* buttonsParent() = 0;
    virtual void buttonsCreate() = 0;

    TTileLayoutInput LayoutInput(int count) const;
    TLayout* TileArea() const { return fLayoutContainer; }

protected:
    void BindFields(TFieldBinder& binder) override;

    float fHeightAlreadyUsed = 0;
    std::optional<TTileButtonList> fButtonList;
    TText* fPageTitle = nullptr;
    TVertScrollBox* fVertScrollBoxContainer = nullptr;
    TLayout* fLayoutContainer = nullptr;
    TRSFmxSVGDocument* svgDocMountain = nullptr;
};
