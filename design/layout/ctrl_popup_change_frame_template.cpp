/*
 * Shows a list of page models in a popup and passes the list's questions and the user's choice on
 * to the opener. The scroll box and the list exist only between OnOpen and OnClose, and the popup
 * itself stands between list and opener as the notifier. The box owns the list, so a single
 * watched pointer tells whether either is still there.
 */
#include "design/layout/ctrl_popup_change_frame_template.h"

#include "foundation/texts/exceptions.h"
#include "order/images/order_image.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/scroll_box.h"

// Q_INIT_RESOURCE must be used outside any namespace, hence a static function at file level.
static void initLayoutPopupResources() { Q_INIT_RESOURCE(layout_popups); }

void RegisterChangeFrameTemplatePopup() { initLayoutPopupResources(); }

TCtrlPopupChangeFrameTemplate::TCtrlPopupChangeFrameTemplate(IMainFrame* main,
                                                             std::shared_ptr<IKZTguiPageModelNotif> notif,
                                                             TControl* bg)
    : TCtrlPopupHard(main, bg, nullptr), fNotif(std::move(notif))
{
    // The inline forwarding methods use the opener without a null check, so it is required here.
    if (!fNotif)
        throw EArgumentException(QStringLiteral("TCtrlPopupChangeFrameTemplate.Create: the opener is required"));
    fOriginalWidth = 900;
    fOriginalHeight = 300;
}

TCtrlPopupChangeFrameTemplate::~TCtrlPopupChangeFrameTemplate() { listFree(); }

void TCtrlPopupChangeFrameTemplate::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, LayoutPopUpChangeFrameTemplate);
}

TVertScrollBox* TCtrlPopupChangeFrameTemplate::ScrollBox() const
{
    return static_cast<TVertScrollBox*>(fScrollBoxWatch.get());
}

TKZTguiPageModel* TCtrlPopupChangeFrameTemplate::CtrlPageModel() const
{
    // The list dies with its box, so its raw pointer counts only while the watch still holds the
    // box.
    return ScrollBox() ? fCtrlPageModel : nullptr;
}

void TCtrlPopupChangeFrameTemplate::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    // Opening again without a close in between replaces the old list instead of adding a second
    // one.
    listFree();
    auto* box = new TVertScrollBox(nullptr);
    box->SetName(QStringLiteral("VertScrollBoxPresentationLayoutListPageModel"));
    box->SetAlign(TAlignLayout::Client);
    box->SetParent(LayoutPopUpChangeFrameTemplate);
    fScrollBoxWatch.set(box);
    fCtrlPageModel = new TKZTguiPageModel(nullptr);
    fCtrlPageModel->SetName(QStringLiteral("CtrlPageModel"));
    // The list asks the popup, which lives until the list is freed: it is
    // freed at closing at the latest.
    fCtrlPageModel->SetNotif(std::shared_ptr<IKZTguiPageModelNotif>(std::shared_ptr<void>(), this));
    fCtrlPageModel->SetBounds(0, -1, box->Width(), 10);
    fCtrlPageModel->SetAlign(TAlignLayout::Top);
    fCtrlPageModel->SetMargins({0, -1, 0, 0});
    fCtrlPageModel->SetParent(box);
}

void TCtrlPopupChangeFrameTemplate::OnClose()
{
    TCtrlPopupHard::OnClose();
    listFree();
}

void TCtrlPopupChangeFrameTemplate::listFree()
{
    // Deleting the box takes the list with it. If the window freed the box first, the watch gives
    // null and the delete does nothing.
    delete ScrollBox();
    fScrollBoxWatch.set(nullptr);
    fCtrlPageModel = nullptr;
}

void TCtrlPopupChangeFrameTemplate::onPageModelSelectedChanged(TKVguiListViewBase* sender, PageModeleKZT* pageModel,
                                                               void*)
{
    // The opener may close the popup: it stays alive until the answer is back.
    const auto keep = shared_from_this();
    fNotif->onPageModelSelectedChanged(sender, pageModel, this);
}
