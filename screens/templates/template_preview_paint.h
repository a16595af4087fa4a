#pragma once

#include <functional>
#include <memory>

class IMainFrame;
class IOrderBitmapNotif;
class TCanvas;
class TComponent;
class TCustomizedPageBase;
class TLayout;
class TTemplateProduct;

// Paints the first page of a one-copy preview product (a card or a calendar
// over its background) fitted into a tile's draw layout. makeOrComplete
// builds the preview on first use and completes its frames later. The
// paint-feedback sink hears the outcome; what fails is logged under where.
void PaintTemplatePreview(IMainFrame* main, TComponent* tile, IOrderBitmapNotif* notif, TLayout* layout,
                          TCanvas& canvas, const std::function<TTemplateProduct*()>& makeOrComplete,
                          const char* where);

// The same for any page: pickPage builds what it needs and answers the page
// to paint, or null for none.
void PaintPagePreview(IMainFrame* main, TComponent* tile, IOrderBitmapNotif* notif, TLayout* layout, TCanvas& canvas,
                      const std::function<TCustomizedPageBase*()>& pickPage, const char* where);

// A tile that goes out of sight gives its cached bitmaps back.
void ReleaseTileBitmaps(IMainFrame* main, TComponent* tile);
