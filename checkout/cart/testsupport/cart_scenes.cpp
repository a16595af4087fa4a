#include "checkout/cart/testsupport/cart_scenes.h"

#include "checkout/cart/testsupport/demo_cart_order.h"
#include "shell/testsupport/screen_harness.h"

#include <QTemporaryDir>

namespace {

void DemoCart(TScreenSceneRun& run)
{
    static QTemporaryDir pictures;
    DemoCartOrder::Fill(run.window, pictures.path());
    run.window.orderChanged();
    run.window.goWorkflowStep(wsShoppingCart, false, false);
}

} // namespace

void RegisterCartScenes()
{
    const QString goldens = QStringLiteral(LC_CART_GOLDENS_DIR);
    const QString page = QStringLiteral("TabItem_8000shoppingCart");
    for (TScreenDesign design : {TScreenDesign::Kiosk, TScreenDesign::Home, TScreenDesign::Mobile}) {
        TScreenScene scene{page + QLatin1Char('.') + ScreenDesignName(design), design, page, goldens, QSize(1280, 800),
                           DemoCart};
        // The mobile top bar keeps the cart's title and subtitle placement
        // for the next step: the window is not reused after it.
        scene.disconnects = design == TScreenDesign::Mobile;
        AddScreenScene(scene);
    }
    AddScreenScene({page + QStringLiteral(".kiosk.1000x550"), TScreenDesign::Kiosk, page, goldens, QSize(1000, 550),
                    DemoCart});
}
