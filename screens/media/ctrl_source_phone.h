#pragma once

#include "order/main_observer.h"
#include "screens/tiles/tile_choice_base.h"

#include <memory>

class TTileButton;

enum TTCSPPage : std::uint8_t { tcspHome, tcspIphone, tcspAndroid, tcspWindows };

// Which phone, then which way to connect it: the three phones first, then
// for an Android or Windows phone the cable and, when the station has
// Bluetooth, the Bluetooth tile. Previous on the second page comes back to
// the phones without leaving the step.
class TCtrlTileChoiceSourcePhone : public TCtrlTileChoiceBase,
                                   public IMainObserver
{
public:
    using TCtrlTileChoiceBase::TCtrlTileChoiceBase;

    QString ClassName() const override { return QStringLiteral("TCtrlTileChoiceSourcePhone"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void buttonsCreate() override;
    TButton* buttonCreate(const QString& caption, TRSFmxSVGDocument* picture) override;
    bool OnActionPrevious() override;
    void EventObserved(TMainObservedEvent evtype, void* data) override;

    void buttonsPageHome();
    void buttonsPageAndroid();
    void buttonsPageWindows();

    enum TTile { tIphone, tAndroid, tWindows, tApp, tUsb, tAirPrint, tBluetooth, tCount };
    TTileButton* Tile(TTile tile) const { return tile >= 0 && tile < tCount ? fTiles[tile] : nullptr; }
    TTCSPPage Page() const { return flastPage; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    void tileClick(TTile tile);
    void pageOther(TTCSPPage page);
    void relayout();
    std::shared_ptr<TCtrlTileChoiceSourcePhone> self();

    TTCSPPage flastPage = tcspHome;
    TTileButton* fTiles[tCount] = {};
    bool fObserving = false;

    TRSFmxSVGDocument* svgDocApple = nullptr;
    TRSFmxSVGDocument* svgDocAndroid = nullptr;
    TRSFmxSVGDocument* svgDocWindows = nullptr;
    TRSFmxSVGDocument* svgDocVandrelApp = nullptr;
    TRSFmxSVGDocument* svgDocUsb = nullptr;
    TRSFmxSVGDocument* svgDocCloudUpload = nullptr;
    TRSFmxSVGDocument* svgDocBluetooth = nullptr;
};
