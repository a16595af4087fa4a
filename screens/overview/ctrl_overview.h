#pragma once

#include "shell/frame/ctrl_step_base.h"

#include <QSizeF>

class TButton;
class TKZTguiOverviewAlbumList;
class TKZTguiOverviewBaseList;
class TKZTguiOverviewCalendarList;
class TLayout;
class TText;
class TTrackBar;
class TVertScrollBox;
class TWorkflowDataProductBase;

// --- the bottom bar's rules, apart from any control

struct TBottomButtonLayout
{
    float left = 0, top = 0, right = 0, bottom = 0;
    float width = 0;
};
// A bottom-bar button's margins and width: wider edge margins outside the
// mobile design, a narrower button there unless it takes the full width.
TBottomButtonLayout BottomButtonLayout(bool mobile, bool wideLeft, bool wideRight, bool fullWidth);
// The bar's scale for a tab (its height already divided by ten): the
// reference width, then the room a tenth of the height leaves the bar.
float OverviewBarScale(const QSizeF& tabTenth, bool mobile, float barHeight);

// The page overview of a designed product: its pages to reorder by
// dragging or to tap for editing, the fill and empty buttons, the preview
// size, and on to the cart. The whole layout is built at opening.
class TCtrlOverviewBase : public TCtrlStepBase
{
public:
    using TCtrlStepBase::TCtrlStepBase;
    ~TCtrlOverviewBase() override;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnStepResize(TControl* tabControl) override;

    virtual void ButtonRemoveAllClick();
    virtual void ButtonAutofillClick();
    virtual void ButtonCompleteClick();

    TLayout* TitleBand() const { return LayoutTitle; }
    TText* Title() const { return TextTitle; }
    TText* SubTitle() const { return TextSubTitle; }
    TVertScrollBox* Content() const { return VertScrollBoxContent; }
    TLayout* ButtonBar() const { return LayoutButtons; }
    TButton* RemoveAllButton() const { return ButtonRemoveAll; }
    TButton* AutofillButton() const { return ButtonAutofill; }
    TButton* CompleteButton() const { return ButtonComplete; }
    TTrackBar* ThumbSize() const { return TrackBarThumbSize; }

protected:
    void BindFields(TFieldBinder& binder) override;
    // After the list is made: the subtitle for lists dragged after a long
    // tap, and the step after this one made reachable.
    void listOpened(TKZTguiOverviewBaseList* list, TWorkflowStep self);
    // Asks before the frames are emptied.
    void removeAllPhotosAsk(TWorkflowDataProductBase* data, TKZTguiOverviewBaseList* list);

    QSizeF fszFrm{0, 0};
    TLayout* LayoutContainer = nullptr;
    TLayout* LayoutTitle = nullptr;
    TText* TextTitle = nullptr;
    TText* TextSubTitle = nullptr;
    TVertScrollBox* VertScrollBoxContent = nullptr;
    TLayout* LayoutButtons = nullptr;
    TButton* ButtonRemoveAll = nullptr;
    TButton* ButtonAutofill = nullptr;
    TButton* ButtonComplete = nullptr;
    TLayout* LayoutThumbSize = nullptr;
    TTrackBar* TrackBarThumbSize = nullptr;
    TText* LabelThumbSize = nullptr;
    TControl* PanelPopupHelpInfo = nullptr;

private:
    void freeLayout();
};

class TCtrlOverviewCalendar : public TCtrlOverviewBase
{
public:
    using TCtrlOverviewBase::TCtrlOverviewBase;

    QString ClassName() const override { return QStringLiteral("TCtrlOverviewCalendar"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    QString TopBarTitle() override;
    void ButtonRemoveAllClick() override;
    void ButtonAutofillClick() override;

    TKZTguiOverviewCalendarList* List() const { return CalendarOverviewList; }

private:
    TKZTguiOverviewCalendarList* CalendarOverviewList = nullptr;
};

class TCtrlOverviewAlbum : public TCtrlOverviewBase
{
public:
    using TCtrlOverviewBase::TCtrlOverviewBase;

    QString ClassName() const override { return QStringLiteral("TCtrlOverviewAlbum"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    QString TopBarTitle() override;
    void ButtonRemoveAllClick() override;
    void ButtonAutofillClick() override;

    TKZTguiOverviewAlbumList* List() const { return AlbumOverviewList; }

private:
    TKZTguiOverviewAlbumList* AlbumOverviewList = nullptr;
};

void RegisterOverviewSteps();
void UnregisterOverviewSteps();
