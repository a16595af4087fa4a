/*
 * Lets the customer choose whether photos are grouped by date, folder or file name. OnOpen makes
 * the three tiles and wires their clicks, and buttonsCreate puts them in the inherited list with
 * the size limits. Each click ends in groupingChosen, which writes to the source workflow data.
 * The tile pointers link these steps and are cleared in OnClose.
 */
#include "screens/select/tile_choice_change_view.h"

#include "foundation/texts/default_texts.h"
#include "labservice/contract/records.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/svg_image.h"
#include "shell/workflow/step_registry.h"
#include "sources/media/workflow_data_source.h"

void TCtrlTileChoiceChangeViewBase::BindFields(TFieldBinder& b)
{
    TCtrlTileChoiceBase::BindFields(b);
    LC_BIND(b, svgDocClock);
    LC_BIND(b, svgDocFolder);
    LC_BIND(b, svgDocFileImage);
}

void TCtrlTileChoiceChangeViewBase::OnOpen(IMainFrame* main)
{
    // buttonCreate reads fMain and the picture fields, so the base opens and the fields are bound
    // before any tile is made.
    TCtrlTileChoiceBase::OnOpen(main);
    const TDefaultTexts& tx = DefaultTexts();
    ButtonPhotoViewDate = buttonCreate(tx.txViewByDate.Text(), svgDocClock);
    ButtonPhotoViewFolder = buttonCreate(tx.txViewByFolder.Text(), svgDocFolder);
    ButtonPhotoViewFilename = buttonCreate(tx.txViewByFilename.Text(), svgDocFileImage);
    ButtonPhotoViewDate->OnClick = [this](TComponent*) { buttonDateClick(); };
    ButtonPhotoViewFolder->OnClick = [this](TComponent*) { buttonFolderClick(); };
    ButtonPhotoViewFilename->OnClick = [this](TComponent*) { buttonFilenameClick(); };
}

void TCtrlTileChoiceChangeViewBase::OnClose()
{
    // The handlers capture this, so they are removed while the tiles are still known. The null
    // check lets a step close whose tiles were not made.
    for (TButton* b : {ButtonPhotoViewDate, ButtonPhotoViewFolder, ButtonPhotoViewFilename})
        if (b)
            b->OnClick = nullptr;
    ButtonPhotoViewDate = ButtonPhotoViewFolder = ButtonPhotoViewFilename = nullptr;
    TCtrlTileChoiceBase::OnClose();
}

TButton* TCtrlTileChoiceChangeViewBase::buttonCreate(const QString& caption, TRSFmxSVGDocument* picture)
{
    TButton* tile = TCtrlTileChoiceBase::buttonCreate(caption, picture);
    // The height follows the width that the base gave the tile, which makes it square.
    tile->SetHeight(tile->Width());
    tile->SetStyleLookup(fMain->KZTdesign() == kztd_mobile ? QStringLiteral("btntilemediamobile")
                                                           : QStringLiteral("btntilemedia"));
    return tile;
}

void TCtrlTileChoiceChangeViewBase::buttonsCreate()
{
    // emplace starts from an empty list, so a second call does not add the tiles twice.
    fButtonList.emplace();
    for (TButton* b : {ButtonPhotoViewDate, ButtonPhotoViewFolder, ButtonPhotoViewFilename})
        if (b)
            fButtonList->push_back(b);
    fButtonWidthMax = 270;
    fButtonHeightMax = 350;
    // Mobile divides both limits by 1.5: 270 by 350 becomes 180 by about 233.
    if (fMain->KZTdesign() == kztd_mobile) {
        fButtonWidthMax /= 1.5f;
        fButtonHeightMax /= 1.5f;
    }
    fButtonWidth = fButtonWidthMax;
    fButtonHeight = fButtonHeightMax;
}

void TCtrlTileChoiceChangeViewBase::groupingChosen(TPhotoSourceGroupBy groupBy)
{
    // Stored before the step changes, so the earlier step can already read the new grouping.
    WorkflowData<TWorkflowDataSource>()->SetImageGroupBy(groupBy);
    fMain->goWorkflowPrevious(true);
}

void TCtrlTileChoiceChangeViewBase::buttonDateClick()
{
    groupingChosen(psgb_date);
}

void TCtrlTileChoiceChangeViewBase::buttonFolderClick()
{
    groupingChosen(psgb_folder);
}

void TCtrlTileChoiceChangeViewBase::buttonFilenameClick()
{
    groupingChosen(psgb_filename);
}

void RegisterChangeViewStep()
{
    RegisterStepClass(wsTileChoiceChangeViewPrint,
                      [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
                          return TCtrlCommonBase::Create<TCtrlTileChoiceChangeViewPrint>(
                              main, static_cast<TControl*>(page));
                      });
}
