#pragma once

class IMainFrame;
class IOrderBitmapNotif;
class TCanvas;
class TComponent;
class TLayout;
class TOrderImageBase;

// Paints a built-in picture centred at its own size in a tile's draw layout,
// through the bitmap cache (the loaded bitmap calls notif back); the cache
// use is ended whatever happens. Raises what the cache raises.
void PaintResPictureInLayout(IMainFrame* main, TComponent* ctrl, IOrderBitmapNotif* notif, TOrderImageBase* picture,
                             TLayout* layout, TCanvas& canvas);
