#pragma once

class TMainNavi;

// How the station is put together. A layer reaches the layers above it only
// through process-wide slots (the Set.../Register... seams); each function
// here fills one layer's, and they are called in the layers' order. The
// program calls WireStation at start-up and WireStationWindow once its window
// is made; the screen harness and the translation checks of the whole
// window call the same functions. The window fills the seams it serves itself, as it is made
// (TMainNavi::Create: vignette makers, template and clip-art loaders,
// transfers' cancel check).
void WirePlatformLayer();   // the on-screen keyboards
void WireLabServiceLayer(); // the laboratory client each worker queue makes
void WireShellLayer();      // the connection step
void WireListviewsLayer();  // drags from the desktop, page overviews, the margin table's file
void WirePopupsLayer();     // information, kiosk, help, product, language, maintenance and updater popups
void WireScreensLayer();    // the ordering steps and their popups
void WireDesignLayer();     // the design steps, the image editor and their popups
void WireCheckoutLayer();   // cart, customer details, recap, sending, account
// Every layer above, in order.
void WireStation();
// What needs the window: its idle and order-sent popups, the lists' observers.
void WireStationWindow(TMainNavi& window);
// The popups and steps over the browser engine (login, privacy policy,
// payment, other products).
void WireStationWebPopups(TMainNavi& window);
void UnwireStationWebPopups();
// Before the window goes: what holds it.
void UnwireStationWindow();
// After the window went: what holds the process's resources.
void UnwireStation();
