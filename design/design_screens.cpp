#include "design/design_screens.h"

#include "design/editor/ctrl_image_editor.h"

void RegisterDesignScreens()
{
    // Each design step, popup and editor maker registers itself here as it
    // is built.
    RegisterImageEditor();
}
