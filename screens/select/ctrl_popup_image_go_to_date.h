#pragma once

#include "listviews/imgsel/img_sel_list.h"
#include "screens/select/picture_popup_notifs.h"
#include "shell/frame/ctrl_popup_base.h"

class TCtrlPopupImageGoToDate;
class TGroupBox;
class TLayout;
class TVertScrollBox;

// One day of the go-to-date list: its label and how many pictures it has.
// It keeps its own copy of the day, so the opener's list may be fed again
// while the popup is open.
class TKVguiVarSizeImgFolderGoToDate : public TKVguiVarSizeImgFolderDesignSel
{
public:
    using TKVguiVarSizeImgFolderDesignSel::TKVguiVarSizeImgFolderDesignSel;

    // Only a day is accepted: anything else raises.
    void SetData(void* obj) override;
    void SetDay(const TKVguiVarSizeImgFolderDate& date);
    QString GetTitle() const override;
    // A day is not renamed.
    void SetTitle(const QString& text) override;

    const TKVguiVarSizeImgFolderDate* Day() const { return fDay.get(); }
    quint32 ImgCnt() const { return fImgCnt; }
    void SetImgCnt(quint32 n) { fImgCnt = n; }

private:
    std::unique_ptr<TKVguiVarSizeImgFolderDate> fDay;
    bool fDaySetting = false;
    QString fTitle;
    quint32 fImgCnt = 0;
};

class TKVguiVarSizeListViewImgDates : public TKVguiVarSizeListViewImgDesignSel
{
public:
    explicit TKVguiVarSizeListViewImgDates(TCtrlPopupImageGoToDate* popup);
    TVarItemRef createFolderElement(const TVarFolderRef& parent, const QString& id) override;
    void onItemClick(const TVarItemRef& element) override;
    void PopupForget() { fctrl = nullptr; }

private:
    TCtrlPopupImageGoToDate* fctrl;
};

// The days of the opener's picture list, newest first, each with its
// picture count; a click scrolls the opener's list to that day.
class TCtrlPopupImageGoToDate : public TCtrlPopupHard
{
public:
    TCtrlPopupImageGoToDate(IMainFrame* main, TControl* bgPanel, std::shared_ptr<ICtrlPopupImageGoToDateNotif> notif);
    ~TCtrlPopupImageGoToDate() override;

    QString ClassName() const override { return QStringLiteral("TCtrlPopupImageGoToDate"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void datesFill();
    void OnDateClick(const TKVguiVarSizeImgFolderDate& date);

    TKVguiVarSizeListViewImgDates* List() const { return fCtrlLst; }
    TLayout* Container() const { return ContainerPopupImageGoToDate; }
    float PreferredWidth() const { return fOriginalWidth; }
    float PreferredHeight() const { return fOriginalHeight; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    TVertScrollBox* fVertScrollBoxContainer = nullptr;
    TKVguiVarSizeListViewImgDates* fCtrlLst = nullptr;
    std::shared_ptr<ICtrlPopupImageGoToDateNotif> fNotif;
    TGroupBox* GroupBoxPopupImageGoToDate = nullptr;
    TLayout* ContainerPopupImageGoToDate = nullptr;
};
