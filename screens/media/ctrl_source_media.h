#pragma once

#include "order/main_observer.h"
#include "screens/tiles/tile_choice_base.h"

#include <functional>
#include <memory>

class IMainFrame;
class TTileButton;

// The source of the pictures: one tile per way of bringing them in, most
// leading to a drawing that waits for the medium. A medium inserted while
// the page is shown moves the workflow on by itself; a bar lets the
// customer go on with the pictures already loaded.
class TCtrlTileChoiceSourceMedia : public TCtrlTileChoiceBase,
                                   public IMainObserver
{
public:
    using TCtrlTileChoiceBase::TCtrlTileChoiceBase;
    ~TCtrlTileChoiceSourceMedia() override;

    QString ClassName() const override { return QStringLiteral("TCtrlTileChoiceSourceMedia"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void buttonsCreate() override;
    TButton* buttonCreate(const QString& caption, TRSFmxSVGDocument* picture) override;
    void EventObserved(TMainObservedEvent evtype, void* data) override;

    enum TTile { tPhone, tUsb, tCameraCard, tDisc, tBluetooth, tTessarine, tDemoImages, tFacebook, tCount };
    TTileButton* Tile(TTile tile) const;
    // The bar of "Use Loaded Photos"; null while the step is closed.
    TLayout* BottomBar() const { return fBottomContainer; }
    TButton* SkipButton() const { return fButtonSkip; }

    // Whether the social network's tile is offered.
    static bool facebookAvailable(IMainFrame* main);
    // The mobile design has no source step: the demonstration pictures and
    // the pictures folder are browsed once the media root is ready.
    static void StartMobileImageBrowse(IMainFrame* main);

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    void tileClick(TTile tile);
    void bottomBarUpdate();
    std::shared_ptr<TCtrlTileChoiceSourceMedia> self();

    TTileButton* fTiles[tCount] = {};
    TLayout* fBottomContainer = nullptr;
    TButton* fButtonSkip = nullptr;
    bool fObserving = false;

    TRSFmxSVGDocument* svgDocMobile = nullptr;
    TRSFmxSVGDocument* svgDocCamera = nullptr;
    TRSFmxSVGDocument* svgDocBluetooth = nullptr;
    TRSFmxSVGDocument* svgDocDisc = nullptr;
    TRSFmxSVGDocument* svgDocFacebook = nullptr;
    TRSFmxSVGDocument* svgDocPicture = nullptr;
    TRSFmxSVGDocument* svgDocUsb = nullptr;
    TControl* PanelPopUpWebBrowser = nullptr;
};

// The last step of the range: extra products to add before the checkout.
class TCtrlTileChoiceAddMedia : public TCtrlTileChoiceBase
{
public:
    using TCtrlTileChoiceBase::TCtrlTileChoiceBase;
    ~TCtrlTileChoiceAddMedia() override;

    QString ClassName() const override { return QStringLiteral("TCtrlTileChoiceAddMedia"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void buttonsCreate() override;
    TButton* buttonCreate(const QString& caption, TRSFmxSVGDocument* picture) override;

    TLayout* CheckoutBar() const { return LayoutCheckout; }
    TButton* CheckoutButton() const { return ButtonCheckout; }
    static constexpr int kTileCount = 6;
    TTileButton* Tile(int index) const { return index >= 0 && index < kTileCount ? fTiles[index] : nullptr; }

private:
    TTileButton* fTiles[kTileCount] = {};
    TLayout* LayoutCheckout = nullptr;
    TButton* ButtonCheckout = nullptr;
};
