#pragma once

#include "screens/select/picture_popup_notifs.h"
#include "screens/tiles/tile_choice_base.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "sources/media/data_source_feed.h"

// Three tiles that group the pictures by date, folder or file name.
class TCtrlPopupImageSort : public TCtrlPopupTileChoiceBase
{
public:
    TCtrlPopupImageSort(IMainFrame* main, TControl* bgPanel, std::shared_ptr<ICtrlPopupImageSort> notif);

    QString ClassName() const override { return QStringLiteral("TCtrlPopupImageSort"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    TButton* buttonCreate(const QString& caption, TRSFmxSVGDocument* picture) override;
    TControl* buttonsParent() override { return ContainerPopupImageSort; }
    void buttonsCreate() override;
    virtual void buttonDateClick();
    virtual void buttonFolderClick();
    virtual void buttonFilenameClick();

    TButton* DateButton() const { return ButtonPhotoViewDate; }
    TButton* FolderButton() const { return ButtonPhotoViewFolder; }
    TButton* FilenameButton() const { return ButtonPhotoViewFilename; }
    TSizeF ReferenceSize() const { return {fButtonWidth, fButtonHeight}; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    void groupingChosen(TPhotoSourceGroupBy groupBy);

    TButton* ButtonPhotoViewDate = nullptr;
    TButton* ButtonPhotoViewFolder = nullptr;
    TButton* ButtonPhotoViewFilename = nullptr;
    std::shared_ptr<ICtrlPopupImageSort> fNotif;
    TLayout* ContainerPopupImageSort = nullptr;
    TRSFmxSVGDocument* svgDocClock = nullptr;
    TRSFmxSVGDocument* svgDocFolder = nullptr;
    TRSFmxSVGDocument* svgDocFileImage = nullptr;
};

// A popup closes itself after its report through a blocking GUI-queue
// task: the report runs first and no input comes in between.
void PopupCloseQueued(IMainFrame* main, TCtrlPopupBase* popup);
