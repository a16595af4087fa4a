#pragma once

class TMainNavi;

// What the station's window gets of the popups that show web pages: the
// social-network login and the privacy policy among the popups it opens,
// the online payment after a sending, and the browser's cache and cookies
// cleared at each kiosk order reset. Called once the window is made; the
// disconnect takes the popups back.
void ConnectWebPopups(TMainNavi& window);
void DisconnectWebPopups();
