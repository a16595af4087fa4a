#pragma once

#include "shell/frame/ctrl_step_base.h"

#include <QSizeF>

class TButton;
class TLayout;
class TText;
class TTrackBar;

// The page-count form's scale for the room it has: up to 1.5, smaller
// below 415 wide or 350 high.
float PagesCountFormScale(const QSizeF& room);

// The page count of a book with a variable count: the track bar between its
// limits and the price of the extra pages. Changing the count of a built
// book asks first; one answer makes one change, however the bar moved
// while the question was open.
class TCtrlAlbumPagesCount : public TCtrlStepBase
{
public:
    using TCtrlStepBase::TCtrlStepBase;

    QString ClassName() const override { return QStringLiteral("TCtrlAlbumPagesCount"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    QString TopBarTitle() override;
    void OnStepResize(TControl* tabControl) override;

    void TrackBarAlbumPagesThumbSizeTracking();
    void pagesInfoUpdate();
    void formScale();

    TTrackBar* TrackBar() const { return TrackBarAlbumPages; }
    TLayout* WarnRow() const { return LayoutAlbumPagesRowWarn; }
    TLayout* TitleRow() const { return LayoutAlbumPagesRowTitle; }
    TLayout* FormContainer() const { return LayoutAlbumPagesFormContainer; }
    TText* SelectedImages() const { return LabelAlbumPagesSelImgValue; }
    TText* Pages() const { return LabelAlbumPagesPagesValue; }
    TText* MaxPages() const { return LabelAlbumPagesMaxPages; }
    TText* MinPages() const { return LabelAlbumPagesMinPages; }
    TText* ExtraPrice() const { return LabelAlbumPagesPriceValue; }
    TText* SubTotal() const { return LabelAlbumPriceValue; }
    TText* BasePrice() const { return LabelAlbumPriceBaseValue; }
    TButton* NextButton() const { return ButtonAlbumPagesNext; }
    QSizeF Room() const { return fszFrm; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    void barSet(float value);

    QSizeF fszFrm{0, 0};
    bool fBarSetting = false;
    // The count the open question is about; -1 while none is open.
    qint32 fAskedCount = -1;
    TText* LabelAlbumPagesSelImgValue = nullptr;
    TText* LabelAlbumPagesPagesValue = nullptr;
    TLayout* LayoutAlbumPagesRowWarn = nullptr;
    TText* LabelAlbumPagesMaxPages = nullptr;
    TText* LabelAlbumPagesMinPages = nullptr;
    TTrackBar* TrackBarAlbumPages = nullptr;
    TText* LabelAlbumPagesPriceValue = nullptr;
    TText* LabelAlbumPriceValue = nullptr;
    TText* LabelAlbumPriceBaseValue = nullptr;
    TLayout* LayoutAlbumPagesFormContainer = nullptr;
    TLayout* LayoutAlbumPagesRowTitle = nullptr;
    TButton* ButtonAlbumPagesNext = nullptr;
    TText* TextAlbumPagesTitle = nullptr;
    TText* LabelAlbumPagesSelImgTitle = nullptr;
    TText* LabelAlbumPagesPagesTitle = nullptr;
    TText* TextAlbumPagesWarn = nullptr;
    TText* LabelAlbumPriceBaseTitle = nullptr;
    TText* LabelAlbumPagesPriceTitle = nullptr;
    TText* LabelAlbumPriceTitle = nullptr;
};
