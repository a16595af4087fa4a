#include "screens/ordering_screens.h"

#include "popups/help/ctrl_popup_help_info.h"
#include "screens/home/ctrl_home_products.h"
#include "screens/select/ctrl_select_image_common.h"
#include "screens/select/tile_choice_change_view.h"

void RegisterOrderingScreens()
{
    // The step forms are resources of this library.
    Q_INIT_RESOURCE(screens_steps);
    RegisterHomeStep();
    RegisterSelectImageCommonStep();
    RegisterChangeViewStep();
    RegisterHelpPopups();
}
