#pragma once

class TMainNavi;

// The popups of the order's end and of the kiosk's menus (order sent, idle
// countdown, back home, shop information, calibration, mobile menu, "More
// actions"), with their form files. Registered before the window is made
// (it loads the forms as it is made); Connect gives a window its idle and
// order-sent popups.
void RegisterKioskPopups();
void UnregisterKioskPopups();
void ConnectKioskPopups(TMainNavi& window);
