#include "design/design_screens.h"

#include "design/base/ctrl_popup_change_clipart.h"
#include "design/base/design_card_page.h"
#include "design/editor/ctrl_image_editor.h"
#include "design/textedit/ctrl_popup_edit_text.h"

void RegisterDesignScreens()
{
    // Each design step, popup and editor maker registers itself here as it
    // is built.
    RegisterImageEditor();
    RegisterEditTextPopup();
    RegisterChangeClipartPopup();
    RegisterDesignCardStep();
}
