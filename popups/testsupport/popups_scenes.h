#pragma once

// The information popups' scenes for the screen harness: the terms of sale,
// the conditions of kiosk use and the media reminder over the home step of
// the demonstration shop.
void RegisterPopupsScenes();
