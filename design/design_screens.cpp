/*
 * Gathers the design layer's registrations behind one function, so that a caller makes a single
 * call and needs none of the screens' own headers; a new step or popup joins the program by
 * gaining a line in that list.
 */
#include "design/design_screens.h"

#include "design/album/ctrl_design_album.h"
#include "design/background/ctrl_popup_change_background.h"
#include "design/base/ctrl_popup_change_clipart.h"
#include "design/base/design_card_page.h"
#include "design/calendar/ctrl_design_calendar.h"
#include "design/editor/ctrl_image_editor.h"
#include "design/layout/ctrl_popup_change_frame_template.h"
#include "design/textedit/ctrl_popup_edit_text.h"

void RegisterDesignScreens()
{
    // Each design step, popup and editor maker registers itself here as it
    // is built.
    RegisterImageEditor();
    RegisterEditTextPopup();
    RegisterChangeClipartPopup();
    RegisterDesignCardStep();
    RegisterDesignAlbumStep();
    RegisterChangeFrameTemplatePopup();
    RegisterBackgroundPopups();
    RegisterDesignCalendarStep();
}
