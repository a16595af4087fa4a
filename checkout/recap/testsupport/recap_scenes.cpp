/*
 * Registers the checkout scenes that the screen harness can run, and supplies the recipes that
 * bring the window into each state. A recipe fills a demonstration order, moves the workflow to a
 * step and, for some scenes, clicks further until a sub-step or popup shows. Richer recipes build
 * on simpler ones, so a change to Recap or CustomerDetailsName also reaches the scenes derived
 * from them. Waiting is done by pumping the harness until a condition holds, and a wait that fails
 * throws, which stops the recipe there.
 */
#include "checkout/recap/testsupport/recap_scenes.h"

#include "catalog/shopinfo/shop_common_info.h"
#include "catalog/shopinfo/shop_info.h"
#include "checkout/orderinfo/ctrl_order_infos.h"
#include "checkout/send/testsupport/demo_send_order.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "shell/testsupport/screen_harness.h"
#include "sources/drives/testsupport/fake_mount_table.h"

#include <QDir>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

// Shared by SaveOnDisk and SaveOnDiskAfter, so the entry that is inserted is also the one removed.
const QString kStickMount = QStringLiteral("/media/usb");

// The folder is created on the first call and lives until the program exits, so pictures written
// for one scene stay on disk for later ones.
QTemporaryDir& Pictures()
{
    static QTemporaryDir dir;
    return dir;
}

template <class T>
T* Get(TMainNavi& w, const char* name)
{
    // The cast gives null both for an unknown name and for a component of another type, so callers
    // can use the result without a check.
    auto* c = dynamic_cast<T*>(w.FindComponent(QLatin1String(name)));
    if (!c)
        throw std::runtime_error(std::string("the window has no ") + name);
    return c;
}

void Go(TScreenSceneRun& run, TWorkflowStep step)
{
    TMainNavi& w = run.window;
    w.goWorkflowStep(step, false, true);
    // Reaching the step is not enough: the window must also report its GUI ready before the recipe
    // goes on.
    if (!run.harness.PumpUntil([&] { return w.WorkflowStep() == step && w.IsGuiReady(); }))
        throw std::runtime_error("the step never opened");
}

// The demonstration order of one lab print, its summary without terms to accept.
void DemoOrder(TScreenSceneRun& run)
{
    TMainNavi& w = run.window;
    // An order that already holds something gets no second print, while the customer fields below
    // are written on every call.
    if (w.GetOrder()->IsEmpty())
        DemoSendOrder::AddLabPrints(w, Pictures().path(), {QStringLiteral("beach")});
    w.GetOrder()->SetConsumerName(QStringLiteral("Ada Lovelace"));
    w.GetOrder()->SetConsumerPhone(QStringLiteral("0611223344"));
    w.GetOrder()->SetComments(QStringLiteral("Matte finish please"));
}

void Recap(TScreenSceneRun& run)
{
    DemoOrder(run);
    Go(run, wsOrderRecap);
}

void CustomerDetailsName(TScreenSceneRun& run)
{
    TCtrlCustomerDetails::Reset();
    DemoOrder(run);
    Go(run, wsCustomerDetails);
}

void CustomerDetailsPhone(TScreenSceneRun& run)
{
    CustomerDetailsName(run);
    Get<TButton>(run.window, "ButtonCustomerDetailsPlaceOrder")->Click();
    if (!run.harness.PumpUntil([&] { return Get<TControl>(run.window, "LayoutCustomerDetailsPhone")->Visible(); }))
        throw std::runtime_error("the phone sub-step never showed");
}

void Express(TScreenSceneRun& run)
{
    DemoOrder(run);
    // The express step is made visible first, and only then opened.
    run.window.setWorkflowStepVisible(wsOrderInfosAskExpress, true);
    Go(run, wsOrderInfosAskExpress);
}

void RecapDelivery(TScreenSceneRun& run)
{
    Recap(run);
    Get<TButton>(run.window, "btnPanelBottomRecapNext")->Click();
    // The sub-step is recognised by the order group box disappearing. The lookup runs again at
    // each poll, so a missing box throws from Get.
    if (!run.harness.PumpUntil([&] { return !Get<TControl>(run.window, "GroupBoxTopLeftRecapOrder")->Visible(); }))
        throw std::runtime_error("the delivery sub-step never showed");
}

void SaveOnDisk(TScreenSceneRun& run)
{
    // A fixed place: the drive's label names it, and the picture must not
    // depend on a temporary folder's name.
    run.harness.MountTable().insert(kStickMount, QStringLiteral("HOLIDAYS"), QStringLiteral("RECAP1"), 7);
    Recap(run);
    // The terms are accepted before the save button is clicked.
    Get<TCheckBox>(run.window, "checkBoxCguAccept")->SetIsChecked(true);
    Get<TButton>(run.window, "btnSaveOnMedia")->Click();
    if (!run.harness.PumpUntil([&] { return Get<TControl>(run.window, "PanelPopupSaveOnDisk")->Visible(); }))
        throw std::runtime_error("the save popup never showed");
}

// Runs as the scene's after hook and takes the drive out of the mount table again, so it does not
// linger there.
void SaveOnDiskAfter(TScreenSceneRun& run)
{
    run.harness.MountTable().remove(kStickMount);
}

} // namespace

void RegisterRecapScenes()
{
    // The macro must expand to a string literal, since QStringLiteral accepts nothing else.
    const QString goldens = QStringLiteral(LC_RECAP_GOLDENS_DIR);
    const auto add = [&](const QString& name, TScreenDesign design, const char* shows, QSize size,
                         std::function<void(TScreenSceneRun&)> recipe, std::function<void(TScreenSceneRun&)> after = nullptr) {
        TScreenScene scene{name, design, QLatin1String(shows), goldens, size, std::move(recipe)};
        scene.after = std::move(after);
        AddScreenScene(scene);
    };
    const QSize wide(1280, 800);
    add(QStringLiteral("TabItem_z300recapOrder.kiosk"), TScreenDesign::Kiosk, "TabItem_z300recapOrder", wide, Recap);
    add(QStringLiteral("TabItem_z300recapOrder.home"), TScreenDesign::Home, "TabItem_z300recapOrder", wide, Recap);
    // Shows the same tab as the scene above; the name suffix, the smaller size and the recipe set
    // it apart.
    add(QStringLiteral("TabItem_z300recapOrder.home.delivery"), TScreenDesign::Home, "TabItem_z300recapOrder",
        QSize(800, 600), RecapDelivery);
    add(QStringLiteral("TabItem_z300recapOrder.mobile"), TScreenDesign::Mobile, "TabItem_z300recapOrder",
        QSize(400, 760), Recap);
    add(QStringLiteral("TabItem_z205expressOrder.kiosk"), TScreenDesign::Kiosk, "TabItem_z205expressOrder", wide, Express);
    add(QStringLiteral("TabItem_8200customerDetails.kiosk.name"), TScreenDesign::Kiosk, "TabItem_8200customerDetails",
        wide, CustomerDetailsName);
    add(QStringLiteral("TabItem_8200customerDetails.kiosk.phone"), TScreenDesign::Kiosk, "TabItem_8200customerDetails",
        wide, CustomerDetailsPhone);
    add(QStringLiteral("PanelPopupSaveOnDisk.home"), TScreenDesign::Home, "PanelPopupSaveOnDisk", wide, SaveOnDisk,
        SaveOnDiskAfter);
}
