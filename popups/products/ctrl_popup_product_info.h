#pragma once

#include "foundation/lists/arc_list.h"
#include "platform/graphics/graphic_types.h"
#include "shell/frame/ctrl_popup_base.h"

#include <memory>

class IThreadTask;
class TButton;
class TGroupBox;
class TLayout;
class TOrderImageBase;
class TText;
class TTileButton;

using TOrderImageArcList = IArcList<TOrderImageBase*>;

// What the product information popup asks the step that opened it. The
// tile passed is the opener's tile (may be null).
class IProductInfoPopup
{
public:
    virtual ~IProductInfoPopup() = default;
    virtual QString productTitle(TTileButton* tile) = 0;
    // The popup is opened only when this is not empty.
    virtual QString productDetails(TTileButton* tile) = 0;
    // A tile drawing the product, handed to the popup, which frees it; or null.
    virtual TTileButton* createPreviewButton(TTileButton* tile) = 0;
    // Width and height in millimetres; (-1, -1) without a size.
    virtual TSizeF productSizeMm(TTileButton* tile) = 0;
    // Orders the product: the opener's own choice. Pictures may be null.
    virtual void executeChoiceButtonClick(TTileButton* tile, const std::shared_ptr<TOrderImageArcList>& pictures) = 0;
    // Closed without ordering.
    virtual void productCancel(void* unused) = 0;
    virtual IMainFrame* mainFrame() = 0;
};

// The product information popup: the product's preview, its title and
// description, Order and Cancel. Order runs on the GUI queue; an error is
// shown and leaves the popup open.
class TCtrlPopupProductInfo : public TCtrlPopupHard
{
public:
    TCtrlPopupProductInfo(std::shared_ptr<IProductInfoPopup> notif, TControl* bg, TTileButton* productButton,
                          bool preview);
    ~TCtrlPopupProductInfo() override;

    QString ClassName() const override { return QStringLiteral("TCtrlPopupProductInfo"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    bool isPopupInAppContent() override { return true; }

    void executeChoiceButtonClick();
    // The width the group box keeps when it fits: 900 with a preview, else 450.
    float KeptWidth() const { return fOriginalWidth; }
    float KeptHeight() const { return fOriginalHeight; }
    bool PreviewShown() const;
    TTileButton* PreviewCopy() const { return fProductButtonCopy; }
    bool OrderPending() const;

    TGroupBox* GroupBox() const { return GroupBoxPopupProductInfo; }
    TButton* OrderButton() const { return ButtonPopupProductInfoOrder; }
    TButton* CancelButton() const { return ButtonPopupProductInfoCancel; }
    TText* TitleText() const { return TextPopupProductInfoTitle; }
    TText* DetailsText() const { return TextPopupProductInfoDetails; }
    TLayout* PreviewLayout() const { return LayoutPopupProductInfoPreview; }
    // Places the copy in the preview layout as its size asks.
    void previewPlace();

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    std::shared_ptr<IProductInfoPopup> fNotif;
    bool fNotifCancel = false;
    TTileButton* fProductButtonRef;
    TTileButton* fProductButtonCopy = nullptr;
    bool fPreview;
    std::shared_ptr<IThreadTask> fGuiTask;

    TGroupBox* GroupBoxPopupProductInfo = nullptr;
    TLayout* LayoutPopupProductInfo = nullptr;
    TLayout* LayoutPopupProductInfoPreview = nullptr;
    TLayout* LayoutPopupProductInfoText = nullptr;
    TButton* ButtonPopupProductInfoOrder = nullptr;
    TButton* ButtonPopupProductInfoCancel = nullptr;
    TText* TextPopupProductInfoTitle = nullptr;
    TText* TextPopupProductInfoDetails = nullptr;
};

// The information popup over the window's panel, added to the popup stack.
void OpenProductInfoPopup(const std::shared_ptr<IProductInfoPopup>& notif, TControl* bg, TTileButton* productButton,
                          bool preview);

// The popups' form files and the tiles' zoom popup.
void RegisterProductPopups();
