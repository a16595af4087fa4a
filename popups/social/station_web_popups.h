#pragma once

class TMainNavi;

// What the station's window gets of the popups that show web pages: the
// social-network login among the popups it opens, and the browser's cache
// and cookies cleared at each kiosk order reset. Called once the window is
// made; the disconnect takes the login popup back.
void ConnectWebPopups(TMainNavi& window);
void DisconnectWebPopups();
