#pragma once

// The information popups among those the window opens: the terms of sale,
// the terms of use, the conditions of kiosk use and the media reminder, with their form files.
// Called before the window is made (it loads the forms as it is made).
void RegisterInfoPopups();
void UnregisterInfoPopups();
