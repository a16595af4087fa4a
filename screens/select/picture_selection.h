#pragma once

#include "order/base/screen_enums.h"

#include <QString>
#include <functional>
#include <vector>

class IDragOrderImage;
class IMainFrame;
class TComponent;
class TControl;
class TKVguiVarSizeListViewImgChoose;
class TLayout;
class TOrderImageBase;
class TPanel;
class TText;
class TTrackBar;
class TWorkflowDataProductBase;

// What the common selection step and the choose-pictures popup share: the
// texts of their selection strip, the strip itself, the bottom bar's layout
// and scale, "Select All" / "Select None" and the toggle of one picture.

// "Select %1d - %2d Photos", "Please select Photos" or "Please select %1d
// Photos" by the product data's kind and limits; empty without data.
QString PictureSelectionTitle(TWorkflowDataProductBase* data);
// "%d Selected" with the current product's picture count; empty for none.
QString PictureSelectionSubTitle(TWorkflowDataProductBase* data);
// The current product's chosen pictures (0 without product).
int PictureSelectionCount(TWorkflowDataProductBase* data);

// The margins and width of a button of a bottom bar, by design.
void SetBarButtonLayout(TKZTdesign design, TControl* button, bool extraLeft, bool extraRight, bool fullWidth);

// The scale a bottom bar gets on a window of width W and height H: below
// the threshold the bar shrinks with the width, and it never takes more
// than a tenth of the height.
float BottomBarScale(float W, float H, float barHeight, float threshold);
// Places the buttons from the bar's right end, 170 apart, the last one of
// `buttons` rightmost: the bar's right alignment keeps that order.
void BottomBarPlace(TControl* bar, const std::vector<TControl*>& buttons);
// Scales the bar in both directions when its scale differs, then places the
// buttons; answers whether the scale changed.
bool BottomBarApply(TControl* bar, float scale, const std::vector<TControl*>& buttons);

// The strip above the list: the title and the count of the chosen pictures.
class TPictureSelectionStrip
{
public:
    TPictureSelectionStrip(TControl* parent);
    ~TPictureSelectionStrip();
    TPictureSelectionStrip(const TPictureSelectionStrip&) = delete;
    TPictureSelectionStrip& operator=(const TPictureSelectionStrip&) = delete;

    // The panel shows only with a title, the count only when not empty.
    void Update(const QString& title, const QString& count);

    TLayout* Container() const { return fContainer; }
    TPanel* Panel() const { return fPanel; }
    TText* TitleText() const { return fText; }
    TText* CountText() const { return fCountText; }

private:
    TLayout* fContainer = nullptr;
    TPanel* fPanel = nullptr;
    TText* fText = nullptr;
    TText* fCountText = nullptr;
};

// Asks, then chooses (or unchooses) every picture of the list, folder by
// folder in list order; each picture goes through the list's own toggle, and
// the whole set is one change of the order, announced once at the end.
// `listNow` answers the list when the answer comes (null once it is gone).
void PictureSelectAllAsk(IMainFrame* main, std::function<TKVguiVarSizeListViewImgChoose*()> listNow, bool select);
void PictureSelectAll(TKVguiVarSizeListViewImgChoose* list, bool select);

// The thumbnail-size slider bound to the window's thumbnail factor (a double
// click puts it back to 100).
void ThumbSizeBarConnect(IMainFrame* main, TTrackBar* bar);
// The same over the big-thumbnail factor (the crop check's).
void ThumbBigSizeBarConnect(IMainFrame* main, TTrackBar* bar);

// The toggle of a picture in the data's current product. A picture added is
// handed to `added` (after the recording). Whatever happens, the dragged
// picture's use ends and the order change is announced once.
// `unexpectedResult` is the error raised when the product gives no picture.
void PictureToggle(IMainFrame* main, TWorkflowDataProductBase* data, TKVguiVarSizeListViewImgChoose* list,
                   IDragOrderImage* dragged, const QString& unexpectedResult,
                   const std::function<void(TOrderImageBase* used)>& added);
// A picture choice is recorded by picture: the click the recorder just took
// is dropped.
void PictureChoiceMacroClickDrop(TComponent* list);
