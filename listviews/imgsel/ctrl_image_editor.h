#pragma once

class TPanel;
class TImageWithEffects;
class TOrderImageBase;

// The owner of the full-screen image editor: a print list's step (the
// current item's print entries) or a design step (the selected frame). The
// editor calls nothing else of its owner. With no current item, a print
// step's operations that need one throw.
class ICtrlImageEditor
{
public:
    virtual ~ICtrlImageEditor() = default;

    // The popup's background panel, a direct child of the main window.
    virtual TPanel* getPanelPopupImageEditor() = 0;
    // The picture use being edited; nullptr means nothing can be edited.
    virtual TImageWithEffects* getCurrentImageData() = 0;
    virtual void setCurrentImageData(TImageWithEffects* data) = 0;
    // The source picture of the edited use.
    virtual TOrderImageBase* getCurrentImage() = 0;

    // Print entries of the picture were added, or a product joined the
    // workflow's product list.
    virtual void currentImageDataChanged() = 0;
    // A print entry of the picture was deleted.
    virtual void currentImageDataDestroyed() = 0;
    // Called after every edit of the current use.
    virtual void currentImageSizeChanged() = 0;
    virtual void currentImageQtyChanged() = 0;

    virtual void goNextImageData() = 0;
    virtual void goPreviousImageData() = 0;
    virtual bool hasNextImageData() = 0;
    virtual bool hasPreviousImageData() = 0;
    // Print entries (true) or frames of designed pages (false).
    virtual bool isPrintImage() = 0;
};
