/*
 * Registers the home step's scenes: one per design with an empty setup, and a kiosk one whose
 * setup marks the calendars as loading. That last scene is built as a variable since it also sets
 * showsLoading and an after callback.
 */
#include "screens/testsupport/screens_scenes.h"

#include "catalog/shopinfo/product_visibility.h"
#include "shell/testsupport/screen_harness.h"

namespace {

const QString kHome = QStringLiteral("TabItem_1000homeProducts");

} // namespace

void RegisterScreensScenes()
{
    const QString goldens = QStringLiteral(LC_SCREENS_GOLDENS_DIR);
    for (TScreenDesign design : {TScreenDesign::Kiosk, TScreenDesign::Home, TScreenDesign::Mobile})
        AddScreenScene(
            {kHome + QLatin1Char('.') + ScreenDesignName(design), design, kHome, goldens, QSize(1280, 800), {}});

    // The calendars still coming from the laboratory: their tile shows its
    // spinner, stopped on the pinned clock.
    TScreenScene loading{kHome + QStringLiteral(".kiosk.loading"),
                         TScreenDesign::Kiosk,
                         kHome,
                         goldens,
                         QSize(1280, 800),
                         [](TScreenSceneRun& run) {
                             // The clock is pinned before the loading state is set, so the spinner
                             // does not start on a running clock.
                             run.harness.PinAnimationClock();
                             run.window.setProductVisibility(pvt_calendar, pvm_loading);
                         }};
    loading.showsLoading = true;
    // Counterpart of the setup, taking the calendars out of the loading state the scene put them
    // in.
    loading.after = [](TScreenSceneRun& run) { run.window.setProductVisibility(pvt_calendar, pvm_visible); };
    AddScreenScene(std::move(loading));
}
