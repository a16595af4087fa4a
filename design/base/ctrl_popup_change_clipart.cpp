/*
 * Puts a scrollable clip-art list in a popup and passes the list's requests on to the notifier
 * given at construction. BindFields supplies the form's layout, OnOpen hangs the scroll box and
 * the list under it, and OnClose deletes both before the base closes. A chosen clip-art goes to
 * the notifier first, and a normal return from it queues the closing on the GUI queue.
 */
#include "design/base/ctrl_popup_change_clipart.h"

#include "labservice/contract/records.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/scroll_box.h"

// Q_INIT_RESOURCE declares an external function, so it has to stand in a function outside any
// namespace.
static void initChangeClipartPopupResources() { Q_INIT_RESOURCE(design_popups); }

void RegisterChangeClipartPopup() { initChangeClipartPopupResources(); }

TCtrlPopupChangeClipart::TCtrlPopupChangeClipart(IMainFrame* main, std::shared_ptr<IKZTguiClipartNotif> notif,
                                                 TControl* bgPanel)
    : TCtrlPopupHard(main, bgPanel, nullptr), fNotif(std::move(notif))
{
    fOriginalWidth = 900;
    fOriginalHeight = 300;
}

TCtrlPopupChangeClipart::~TCtrlPopupChangeClipart() = default;

void TCtrlPopupChangeClipart::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, LayoutPopUpChangeClipart);
}

void TCtrlPopupChangeClipart::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    VertScrollBoxPresentationLayoutListClipart = new TVertScrollBox(nullptr);
    VertScrollBoxPresentationLayoutListClipart->SetName(QStringLiteral("VertScrollBoxPresentationLayoutListClipart"));
    VertScrollBoxPresentationLayoutListClipart->SetAlign(TAlignLayout::Client);
    VertScrollBoxPresentationLayoutListClipart->SetParent(LayoutPopUpChangeClipart);
    fCtrlClipart = new TKZTguiClipart(nullptr);
    fCtrlClipart->SetName(QStringLiteral("fCtrlClipart"));
    // shared_from_this needs a shared_ptr that already owns the popup, so this cannot move into
    // the constructor.
    fCtrlClipart->SetNotif(std::dynamic_pointer_cast<IKZTguiClipartNotif>(shared_from_this()));
    fCtrlClipart->SetAlign(TAlignLayout::Top);
    fCtrlClipart->SetPosition({0, -1});
    fCtrlClipart->SetDragMode(TDragMode::Manual);
    fCtrlClipart->SetAutoCapture(true);
    fCtrlClipart->SetParent(VertScrollBoxPresentationLayoutListClipart);
}

void TCtrlPopupChangeClipart::OnClose()
{
    // The list first: it holds the popup as its owner.
    delete fCtrlClipart;
    fCtrlClipart = nullptr;
    delete VertScrollBoxPresentationLayoutListClipart;
    VertScrollBoxPresentationLayoutListClipart = nullptr;
    TCtrlPopupHard::OnClose();
}

IMainFrame* TCtrlPopupChangeClipart::getMain()
{
    return fNotif->getMain();
}

TThreadTaskQueueBase* TCtrlPopupChangeClipart::getBitmapTaskQueue()
{
    return fNotif->getBitmapTaskQueue();
}

std::shared_ptr<IClipart> TCtrlPopupChangeClipart::clipartByIndex(int index)
{
    return fNotif->clipartByIndex(index);
}

TClipartList TCtrlPopupChangeClipart::clipartList()
{
    return fNotif->clipartList();
}

void TCtrlPopupChangeClipart::addImgIntoCustomizedPage(const std::shared_ptr<IClipart>& clipart)
{
    // A refusal raises past the closing: the popup stays with the message.
    fNotif->addImgIntoCustomizedPage(clipart);
    // The member holds the one strong reference to this flag, so the weak copy expires with the
    // popup. The queued call tests it before touching the raw this, which may be gone by then.
    std::weak_ptr<bool> alive = fAlive;
    fMain->GuiQueueAddCall(
        [this, alive] {
            if (!alive.expired())
                Close();
        },
        true, {});
}
