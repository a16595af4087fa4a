/*
 * Declares the two steps that choose a calendar's type and size, and the tile that previews a
 * size. The type step writes its choice to the workflow data, and the size step builds its tiles
 * from that. The size step also serves the information popup, answering its questions about a tile
 * and carrying out the choice, and observes the main frame to repaint previews when frames are
 * loaded. Tiles hold plain pointers to catalogue data and own nothing but their preview.
 */
#pragma once

#include "screens/templates/card_choice.h"
#include "screens/tiles/cal_type_button.h"

class TCalTypeButton;
class TTemplateCalendar;

// The calendar type step: single-page and page-per-month tiles, each shown
// when the shop has backgrounds of its kind.
class TCtrlTileChoiceCalendarTypes : public TCtrlTileChoiceBase
{
public:
    using TCtrlTileChoiceBase::TCtrlTileChoiceBase;

    QString ClassName() const override { return QStringLiteral("TCtrlTileChoiceCalendarTypes"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    // Must return a TCalTypeButton, as OnOpen casts the result without a check.
    TButton* buttonCreate(const QString& caption, TRSFmxSVGDocument* picture) override;
    void buttonsCreate() override;
    // True stands for the single-page calendar, false for the page-per-month one.
    void typeChosen(bool annual);

    // Null before OnOpen and after OnClose. In between the tile exists even when its type is not
    // offered; it is then hidden.
    TCalTypeButton* YearButton() const { return ButtonCalendarTypesYear; }
    TCalTypeButton* MonthButton() const { return ButtonCalendarTypesMonth; }

private:
    TCalTypeButton* ButtonCalendarTypesYear = nullptr;
    TCalTypeButton* ButtonCalendarTypesMonth = nullptr;
};

// A calendar size tile: a one-copy preview calendar over its background.
class TProductCalendarSizeButton : public TProductSizeButton, public IOrderBitmapNotif
{
    LC_GUI_CLASS(TProductCalendarSizeButton)

public:
    // The size step passes a style that fits the calendar type; the default is the monthly one.
    explicit TProductCalendarSizeButton(const QString& dfltStyle = QStringLiteral("productsizecalendarmonthly"));
    ~TProductCalendarSizeButton() override;

    Tirage2* calendarProduct() const { return fCalendarProduct; }
    // Set format and background before the first paint: the preview is built from them once and is
    // not rebuilt when they change.
    void SetcalendarProduct(Tirage2* t) { fCalendarProduct = t; }
    TTemplateVandrelData* templateVandrelData() const { return fTemplateVandrelData; }
    void SettemplateVandrelData(TTemplateVandrelData* t) { fTemplateVandrelData = t; }
    // Null until the tile has been painted with both a format and a background.
    TTemplateProduct* CalendarPreview() const { return fCalendarPreview.get(); }
    // Null while no style is applied, or when the style has no such layout.
    TLayout* DrawLayout() const { return fDrawCalendarLayout; }

    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override;
    TComponent* NotifComponent() override { return this; }

protected:
    void StyleApplied() override;
    void FreeStyle() override;
    void VisibleChanged() override;

private:
    void layoutPaint(TCanvas& canvas);

    // Not owned, like the background below; both must outlive the tile.
    Tirage2* fCalendarProduct = nullptr;
    TTemplateVandrelData* fTemplateVandrelData = nullptr;
    // Belongs to the applied style, so it is fetched again each time a style is applied.
    TLayout* fDrawCalendarLayout = nullptr;
    // Owned by the tile and separate from the order, so it goes when the tile goes.
    std::unique_ptr<TTemplateProduct> fCalendarPreview;
};

// The calendar size step: a preview tile per background of the type; the
// choice creates or replaces the calendar being edited.
class TCtrlProductSizeCalendar : public TCtrlProductSizeBase, public IProductInfoPopup, public IMainObserver
{
public:
    using TCtrlProductSizeBase::TCtrlProductSizeBase;

    QString ClassName() const override { return QStringLiteral("TCtrlProductSizeCalendar"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    QString TopBarTitle() override;
    void buttonsCreate(TPagingTileList& list) override;
    void onChoiceButtonClick(TCtrlPagingTileChoiceButton* sender) override;
    void EventObserved(TMainObservedEvent evtype, void* data) override;

    // IProductInfoPopup
    QString productTitle(TTileButton* tile) override;
    QString productDetails(TTileButton* tile) override;
    TTileButton* createPreviewButton(TTileButton* tile) override;
    TSizeF productSizeMm(TTileButton* tile) override;
    // The pictures may be null. They are used when no calendar is being edited; otherwise the
    // current calendar decides which pictures are taken over.
    void executeChoiceButtonClick(TTileButton* tile, const std::shared_ptr<TOrderImageArcList>& pictures) override;
    // Nothing to undo: opening the popup changes neither the order nor the workflow data.
    void productCancel(void*) override {}
    IMainFrame* mainFrame() override { return fMain; }

    IPopupProductZoom* ZoomOwner() { return fZoom.get(); }

private:
    // A null replaced adds a calendar, otherwise that one is replaced. Throws when a monthly
    // format has no month grid, so callers need a way to show the error.
    void createCalendar(TProductCalendarSizeButton* tile, TTemplateProduct* replaced,
                        const std::shared_ptr<TOrderImageArcList>& pictures, qint32 quantity);
    QString tileStyle();

    // Tiles keep the bare pointer from here, so it must stay in place as long as they can be
    // clicked.
    std::unique_ptr<TTileZoomOwner> fZoom;
};
