/*
 * Makes the ordering steps available to the window: it first loads the form resources, then lets
 * each group of screens register its own steps.
 */
#include "screens/ordering_screens.h"

#include "screens/albums/album_choice.h"
#include "screens/home/ctrl_home_products.h"
#include "screens/overview/ctrl_overview.h"
#include "screens/media/ctrl_media_guidance.h"
#include "screens/prints/print_choice_steps.h"
#include "screens/select/ctrl_print_crop_check.h"
#include "screens/select/ctrl_select_image_common.h"
#include "screens/select/ctrl_select_image_print.h"
#include "screens/select/tile_choice_change_view.h"
#include "screens/sizes/ctrl_product_size_print.h"
#include "screens/templates/card_choice.h"

void RegisterOrderingScreens()
{
    // The step and popup forms are resources of this library.
    Q_INIT_RESOURCE(screens_steps);
    // Qt needs such calls when resources come from a static library, where the linker may drop
    // their initialiser. The macro cannot be used inside a namespace, so this function has to stay
    // global.
    Q_INIT_RESOURCE(screens_popups);
    Q_INIT_RESOURCE(weblink_popups);
    RegisterHomeStep();
    RegisterMediaSteps();
    RegisterSelectImageCommonStep();
    RegisterSelectImagePrintStep();
    RegisterPrintCropCheckStep();
    RegisterChangeViewStep();
    RegisterProductSizeSteps();
    RegisterPrintChoiceSteps();
    RegisterTemplateChoiceSteps();
    RegisterAlbumSteps();
    RegisterOverviewSteps();
}
