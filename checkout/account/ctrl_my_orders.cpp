/*
 * Shows the customer's past orders in a table and loads an archived one back as the current order.
 * Opening starts a task on the web-service queue; its answer is handed to the main thread, which
 * fills the record list and then builds cells and buttons that point into it. Clicking a button
 * asks for confirmation, then queues a second kind of task that loads the archive. Both kinds go
 * through one helper that cancels the task before, starts the wait and gives the body a token, so
 * that the body and a cancel cannot both end the same wait.
 */
#include "checkout/account/ctrl_my_orders.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "labservice/soap/wvx_lab_service.h"
#include "order/base/screen_enums.h"
#include "order/orderfile/order_zipper.h"
#include "order/web_svc_queue.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/text.h"

#include <QDate>
#include <atomic>
#include <algorithm>

namespace {

// A table cell: its text centred both ways.
class TMyOrdersCell : public TLabel
{
public:
    using TLabel::TLabel;

protected:
    void StyleApplied() override
    {
        // The base runs first because the text object is looked up in the style that has just been
        // applied; without one the cell is left as it is.
        TLabel::StyleApplied();
        if (TText* t = TextObject()) {
            t->SetHorzTextAlign(TTextAlign::Center);
            t->SetVertTextAlign(TTextAlign::Center);
        }
    }
};

// Gives the frame of the web-service queue the caller runs on. A body called from anywhere else
// gets an exception instead of a null frame.
IMainFrame& queueMain()
{
    IMainFrame* main = TThreadTaskWebSvcQueue::Current();
    if (!main)
        throw Exception(QStringLiteral("TCtrlMyOrders: not on the web-service queue"));
    return *main;
}

} // namespace

TLoadButton::TLoadButton(TComponent* owner) : TButton(owner)
{
    SetStyleLookup(QStringLiteral("btnfloatinglow"));
    SetSize(120, 25);
    SetPosition(TPointF(20, 0));
    SetText(DefaultTexts().txLoadOrder.Text());
    OnApplyStyleLookup = [this](TComponent*) {
        if (TText* t = TextObject()) {
            t->SetHorzTextAlign(TTextAlign::Center);
            t->SetVertTextAlign(TTextAlign::Center);
        }
    };
}

TCtrlMyOrders::TCtrlMyOrders(IMainFrame* main, TControl* bgPanel, TControl* focusControl)
    : TCtrlPopupHard(main, bgPanel, focusControl)
{
}

TCtrlMyOrders::~TCtrlMyOrders()
{
    // Closed without OnClose (the window went first): the cells go with it.
    fControlList.clear();
}

void TCtrlMyOrders::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, TopToolBar);
    LC_BIND(b, VertScrollBoxMyOrder);
    LC_BIND(b, LayoutMyOrdersContent);
    LC_BIND(b, LayoutMyOrdersColDate);
    LC_BIND(b, LayoutMyOrdersColOrderNumber);
    LC_BIND(b, LayoutMyOrdersColReference);
    LC_BIND(b, LayoutMyOrdersColStatus);
    LC_BIND(b, LayoutMyOrdersColActions);
}

QString TCtrlMyOrders::StatusText(HistoConsoCommande_StatutCommande status)
{
    switch (status) {
    case HistoConsoCommande_StatutCommande::Creee:
        return DefaultTexts().txCreated.Text();
    case HistoConsoCommande_StatutCommande::Recue:
        return DefaultTexts().txReceived.Text();
    case HistoConsoCommande_StatutCommande::TirageDebute:
        return DefaultTexts().txStarted.Text();
    case HistoConsoCommande_StatutCommande::TirageFini:
        return DefaultTexts().txEnded.Text();
    case HistoConsoCommande_StatutCommande::Annulee:
        return DefaultTexts().txCanceled.Text();
    }
    return DefaultTexts().txUnknown.Text();
}

QString TCtrlMyOrders::DateText(const TXSDateTime* date, const QString& format)
{
    if (!date)
        return {};
    // The format texts name the month "m" (minutes never appear in a date).
    QString qt = format;
    // Qt reads "m" as minutes and "M" as months, so "dd/mm/yyyy" becomes "dd/MM/yyyy" and 5 March
    // 2024 gives "05/03/2024". Fields that make no valid date give an empty text.
    qt.replace(QLatin1Char('m'), QLatin1Char('M'));
    return QDate(date->Year, date->Month, date->Day).toString(qt);
}

TCtrlMyOrders::TColumnsPlan TCtrlMyOrders::ColumnsPlan(float boxWidth, float columnsWidth)
{
    TColumnsPlan plan;
    // Half the free width goes to each side: a box of 1000 with columns of 800 gives margins of
    // 100 at scale 1. A negative margin means that the columns do not fit.
    const float margin = (boxWidth - columnsWidth) / 2;
    if (margin >= 0) {
        plan.margin = margin;
        return plan;
    }
    // The divisor is the columns' width again: box 400 and columns 800 give margin -200, so 400 /
    // (400 + 400) = 0.5. The margin stays 0, and a box without width keeps scale 1 rather than
    // shrinking the table to nothing.
    plan.scale = boxWidth > 0 ? boxWidth / (boxWidth - 2 * margin) : 1;
    return plan;
}

void TCtrlMyOrders::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    tableClear();
    LayoutMyOrdersColReference->SetVisible(fMain->KZTdesign() != kztd_mobile);
    VertScrollBoxMyOrder->OnResize = [this](TComponent*) { contentResize(); };
    contentResize();
    startLoad();
}

void TCtrlMyOrders::OnClose()
{
    if (fLoadTask) {
        // The task's body captures this popup, so it is cancelled with a wait before the table and
        // records it fills are cleared. A true answer means that the body never ran and cannot end
        // its own wait.
        if (fLoadTask->CancelAsk(ttwm_wait) && fLoadWait)
            endWait(fLoadWait);
        fLoadTask.reset();
        fLoadWait.reset();
    }
    tableClear();
    fHisto.Clear();
    VertScrollBoxMyOrder->OnResize = nullptr;
    TCtrlPopupHard::OnClose();
}

bool TCtrlMyOrders::OnActionMobileMenu()
{
    // While a wait is on, the menu action is answered with true and the popup stays open.
    if (isWaiting())
        return true;
    Close();
    return false;
}

bool TCtrlMyOrders::hasTaskWaiting()
{
    return fLoadTask && !fLoadTask->IsDone() && !fLoadTask->GetToCancel();
}

bool TCtrlMyOrders::TaskWaitingCancel()
{
    if (!hasTaskWaiting())
        return false;
    // Out of the queue before its body ran: its wait is ended here.
    if (fLoadTask->CancelAsk(ttwm_nowait) && fLoadWait)
        endWait(fLoadWait);
    return true;
}

void TCtrlMyOrders::OnWaitStart()
{
    TCtrlPopupHard::OnWaitStart();
    TopToolBar->SetEnabled(false);
    if (fbg)
        fbg->SetEnabled(false);
}

void TCtrlMyOrders::OnWaitEnd()
{
    TCtrlPopupHard::OnWaitEnd();
    TopToolBar->SetEnabled(true);
    if (fbg)
        fbg->SetEnabled(true);
}

std::shared_ptr<IThreadTask> TCtrlMyOrders::queue(std::function<void(const TWaitToken&)> body)
{
    TaskWaitingCancel();
    // The wait starts before the task is queued, since the body may run and end it before
    // WebSvcAddCall returns.
    waitStart();
    auto token = std::make_shared<std::atomic<bool>>(false);
    try {
        fLoadTask = fMain->WebSvcAddCall([body = std::move(body), token] { body(token); });
    } catch (...) {
        // No task exists to end the wait when queuing fails, so it is ended here and the error
        // goes on to the caller.
        status(QString());
        waitEnd();
        throw;
    }
    fLoadWait = token;
    return fLoadTask;
}

// A task's wait ends once: by its body, or by the cancel of a task that will
// never run.
void TCtrlMyOrders::endWait(const TWaitToken& token)
{
    // exchange returns the former value: the first caller gets false and ends the wait, a later
    // one gets true and does nothing. It is atomic because the body ends it on the queue's thread
    // while a cancel does so from outside.
    if (!token->exchange(true))
        waitEnd();
}

void TCtrlMyOrders::endWaitEx(const TWaitToken& token, const std::exception& e)
{
    if (!token->exchange(true))
        waitEndEx(e, nullptr);
}

void TCtrlMyOrders::startLoad()
{
    // Taken here, on the main thread: the shop information may be replaced
    // while the call runs.
    KZTconsumer2* boot = fMain->GetWebSvcConsumerBoot();
    // Without a customer the id is 0, which asyncLoad turns into an error shown at the end of the
    // wait.
    fConsumerId = boot ? boot->Id() : 0;
    queue([this](const TWaitToken& token) { asyncLoad(token); });
}

void TCtrlMyOrders::asyncLoad(const TWaitToken& token)
{
    try {
        if (fConsumerId <= 0)
            throw Exception(QStringLiteral("TCtrlMyOrders.asyncLoad: no customer account"));
        IMainFrame& q = queueMain();
        ArrayOfHistoConsoCommande orders =
            q.GetWebSvcWVX()->GetConsumerLastOrders(q.GetWebSvcAsker(), fConsumerId, kOrdersAsked);
        // A cancel asked for during the laboratory call is noticed here, before the table is
        // touched.
        TThreadTaskQueueWithoutThread::CheckCancel();
        TThreadTaskQueueWithoutThread::MainThreadSynchro([this, &orders] {
            // Cells go before records, because the load buttons hold pointers into fHisto. Null
            // entries of the answer are skipped, so row numbers follow fHisto and not the answer.
            tableClear();
            fHisto.Clear();
            for (auto& o : orders)
                if (o)
                    fHisto.Add(std::move(o));
            tableFill();
        });
        endWait(token);
    } catch (const ECancel&) {
        // A cancel is thrown on for the queue to see, whereas other errors stop here and are
        // reported through the wait.
        endWait(token);
        throw;
    } catch (const std::exception& e) {
        endWaitEx(token, e);
    }
}

void TCtrlMyOrders::tableClear()
{
    for (TControl* c : fControlList) {
        if (auto* b = dynamic_cast<TLoadButton*>(c))
            b->OnClick = nullptr;
        delete c;
    }
    fControlList.clear();
}

void TCtrlMyOrders::tableFill()
{
    const QString format = DefaultTexts().txDateFormatDdMmYyyy.Text();
    const auto cell = [this](TLayout* column, int row, const QString& text) {
        auto* c = new TMyOrdersCell(nullptr);
        // Rows start 30 below the top: row 2 spans 100 to 135. Its button, 25 high, is placed at
        // 105 and ends at 130, centred in the row.
        c->SetBounds(0, kRowHeight * float(row) + 30, kCellWidth, kRowHeight);
        c->SetText(text);
        c->SetParent(column);
        fControlList.push_back(c);
    };
    for (int i = 0; i < fHisto.Count(); ++i) {
        HistoConsoCommande2* h = fHisto[i];
        cell(LayoutMyOrdersColDate, i, DateText(h->DateCommande(), format));
        cell(LayoutMyOrdersColOrderNumber, i, h->Numero());
        cell(LayoutMyOrdersColReference, i, h->Reference());
        cell(LayoutMyOrdersColStatus, i, StatusText(h->Statut()));
        if (TPrintOrderZipper::archiveExists(fMain, h->Numero())) {
            // Owned by the window, where the screen driver finds it by name.
            auto* b = new TLoadButton(dynamic_cast<TComponent*>(fMain));
            b->SetName(QStringLiteral("ButtonMyOrdersLoad%1").arg(i));
            b->SetPosition(TPointF(20, kRowHeight * float(i) + 35));
            // Borrowed from fHisto; it holds until the records are cleared, which is done after
            // tableClear.
            b->fHistoConsoCommande = h;
            b->OnClick = [this](TComponent* sender) { buttonLoadOrderClick(sender); };
            b->SetParent(LayoutMyOrdersColActions);
            fControlList.push_back(b);
        }
    }
    contentResize();
}

void TCtrlMyOrders::contentResize()
{
    // Setting the bounds below can resize the scroll box and call this handler again; the flag
    // stops that recursion.
    if (fResizing)
        return;
    fResizing = true;
    const float boxWidth = VertScrollBoxMyOrder->Width();
    float columns = 0;
    for (TLayout* col : {LayoutMyOrdersColDate, LayoutMyOrdersColOrderNumber, LayoutMyOrdersColReference,
                         LayoutMyOrdersColStatus, LayoutMyOrdersColActions})
        if (col->Visible())
            columns += col->Width();
    // Three rows give 35 * 3 + 40 = 145, which leaves 10 below the last cell, ending at 135. An
    // empty table fills the box.
    const float height =
        fHisto.IsEmpty() ? VertScrollBoxMyOrder->Height() : kRowHeight * float(fHisto.Count()) + 40;
    const TColumnsPlan plan = ColumnsPlan(boxWidth, columns);
    TBounds padding = LayoutMyOrdersContent->Padding();
    padding.Left = plan.margin;
    padding.Right = plan.margin;
    LayoutMyOrdersContent->SetPadding(padding);
    LayoutMyOrdersContent->SetScale(TPointF(plan.scale, plan.scale));
    // A scaled content keeps its unscaled width: columns of 800 at scale 0.5 cover a box of 400
    // exactly.
    LayoutMyOrdersContent->SetBounds(0, 0, plan.scale < 1 ? columns : boxWidth, height);
    fResizing = false;
}

void TCtrlMyOrders::buttonLoadOrderClick(TComponent* sender)
{
    auto* button = dynamic_cast<TLoadButton*>(sender);
    if (!button || !button->fHistoConsoCommande)
        throw Exception(QStringLiteral("TCtrlMyOrders.buttonLoadOrderClick: This button should not load any order"));
    const QString path = TPrintOrderZipper::archiveFileName(fMain, button->fHistoConsoCommande->Numero());
    if (path.isEmpty()) {
        // Gone since the table was made (the folder keeps the last ones only).
        fControlList.erase(std::remove(fControlList.begin(), fControlList.end(), button), fControlList.end());
        button->OnClick = nullptr;
        // Freed once its own click has returned; its name is free at once.
        button->SetName(QString());
        button->SetVisible(false);
        fMain->GuiQueueAddCall([button] { delete button; }, false, nullptr);
        fMain->ShowInfo(DefaultTexts().txOrderArchiveNotFound.Text(), nullptr);
        return;
    }
    // The question may be answered after the popup has gone; the weak pointer then gives nothing
    // and no load starts.
    std::weak_ptr<TCtrlScreenBase> self = shared_from_this();
    fMain->ConfirmOkCancel(
        DefaultTexts().txLoadOrderLosesCurrent.Text(),
        [self, path] {
            if (auto me = std::dynamic_pointer_cast<TCtrlMyOrders>(self.lock()))
                me->startOrderLoad(path);
        },
        nullptr, mps_std);
}

void TCtrlMyOrders::startOrderLoad(const QString& path)
{
    TaskWaitingCancel();
    fOrderPathToLoad = path;
    queue([this, path](const TWaitToken& token) {
        try {
            queueMain().orderLoad(path);
            endWait(token);
        } catch (const ETaskRetry&) {
            throw; // queued again: the wait goes on
        } catch (const ECancel&) {
            endWait(token);
            throw;
        } catch (const std::exception& e) {
            endWaitEx(token, e);
        }
    });
}

std::vector<TLoadButton*> TCtrlMyOrders::LoadButtons() const
{
    std::vector<TLoadButton*> out;
    for (TControl* c : fControlList)
        if (auto* b = dynamic_cast<TLoadButton*>(c))
            out.push_back(b);
    return out;
}
