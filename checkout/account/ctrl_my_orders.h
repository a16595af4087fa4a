#pragma once

#include "foundation/tasks/thread_task.h"
#include "order/catalogue/catalogue_lists.h"
#include "platform/gui/styled/controls.h"
#include "shell/frame/ctrl_popup_base.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TLayout;
class TVertScrollBox;
class TXSDateTime;

// The load button of one past order; the order is the popup's, not the
// button's.
class TLoadButton : public TButton
{
public:
    explicit TLoadButton(TComponent* owner);
    HistoConsoCommande2* fHistoConsoCommande = nullptr;
};

// The customer's last orders as the laboratory knows them, with a load
// button for each order the station still holds an archive of. Loading one
// replaces the current order. The list and each load run on the web-service
// queue; the table is built on the main thread.
class TCtrlMyOrders : public TCtrlPopupHard
{
public:
    TCtrlMyOrders(IMainFrame* main, TControl* bgPanel, TControl* focusControl);
    ~TCtrlMyOrders() override;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    bool hasActionMobileMenu() override { return true; }
    bool OnActionMobileMenu() override;
    bool hasTaskWaiting() override;
    bool TaskWaitingCancel() override;
    void OnWaitStart() override;
    void OnWaitEnd() override;

    // The wait of one queued task, ended once whichever way the task goes.
    using TWaitToken = std::shared_ptr<std::atomic<bool>>;

    void startLoad();
    void asyncLoad(const TWaitToken& token);
    void buttonLoadOrderClick(TComponent* sender);
    void startOrderLoad(const QString& path);

    // The text of a laboratory order state.
    static QString StatusText(HistoConsoCommande_StatutCommande status);
    // The date fields as sent (no zone conversion) in the translated format,
    // whose letters are those of the laboratory's format texts ("dd/mm/yyyy").
    static QString DateText(const TXSDateTime* date, const QString& format);
    // Where the columns go: both margins, and the scale when they do not fit.
    struct TColumnsPlan
    {
        float margin = 0;
        float scale = 1;
    };
    static TColumnsPlan ColumnsPlan(float boxWidth, float columnsWidth);

    static constexpr int kOrdersAsked = 100;
    static constexpr float kRowHeight = 35;
    static constexpr float kCellWidth = 160;

    // What the table shows, for the tests.
    const THistoConsoCommandeList& Histo() const { return fHisto; }
    std::vector<TLoadButton*> LoadButtons() const;
    const std::shared_ptr<IThreadTask>& LoadTask() const { return fLoadTask; }
    const QString& OrderPathToLoad() const { return fOrderPathToLoad; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    void tableClear();
    void tableFill();
    void contentResize();
    std::shared_ptr<IThreadTask> queue(std::function<void(const TWaitToken&)> body);
    void endWait(const TWaitToken& token);
    void endWaitEx(const TWaitToken& token, const std::exception& e);

    std::vector<TControl*> fControlList;
    std::shared_ptr<IThreadTask> fLoadTask;
    TWaitToken fLoadWait;
    THistoConsoCommandeList fHisto{true};
    QString fOrderPathToLoad;
    qint32 fConsumerId = 0;
    bool fResizing = false;

    TControl* TopToolBar = nullptr;
    TVertScrollBox* VertScrollBoxMyOrder = nullptr;
    TLayout* LayoutMyOrdersContent = nullptr;
    TLayout* LayoutMyOrdersColDate = nullptr;
    TLayout* LayoutMyOrdersColOrderNumber = nullptr;
    TLayout* LayoutMyOrdersColReference = nullptr;
    TLayout* LayoutMyOrdersColStatus = nullptr;
    TLayout* LayoutMyOrdersColActions = nullptr;
};
