#pragma once

#include "listviews/imgsel/ctrl_image_editor.h"

#include <QString>
#include <memory>

class TKVguiVarSizeListViewBase;
class TKVguiVarSizePrintImg;

// The image editor's owner on a print list: every operation goes to the
// list's current print element. Those that need one raise
// "<owner>.<operation>: no current image" without it; the others do nothing.
class TPrintImageEditorOwner : public ICtrlImageEditor
{
public:
    explicit TPrintImageEditorOwner(QString ownerName) : fOwnerName(std::move(ownerName)) {}

    TImageWithEffects* getCurrentImageData() override;
    void setCurrentImageData(TImageWithEffects* data) override;
    TOrderImageBase* getCurrentImage() override;
    void currentImageDataChanged() override;
    void currentImageDataDestroyed() override;
    void currentImageSizeChanged() override;
    void currentImageQtyChanged() override;
    void goNextImageData() override;
    void goPreviousImageData() override;
    bool hasNextImageData() override;
    bool hasPreviousImageData() override;
    bool isPrintImage() override { return true; }

protected:
    // The list whose current element is edited; null when there is none.
    virtual TKVguiVarSizeListViewBase* editedList() = 0;

private:
    std::shared_ptr<TKVguiVarSizePrintImg> current();
    std::shared_ptr<TKVguiVarSizePrintImg> currentOrRaise(const char* operation);

    QString fOwnerName;
};
