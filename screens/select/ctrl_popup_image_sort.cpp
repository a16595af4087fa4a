#include "screens/select/ctrl_popup_image_sort.h"

#include "labservice/contract/records.h"
#include "order/base/screen_enums.h"
#include "foundation/texts/default_texts.h"
#include "order/main_frame.h"
#include "platform/gui/styled/controls.h"
#include "sources/media/workflow_data_source.h"

void PopupCloseQueued(IMainFrame* main, TCtrlPopupBase* popup)
{
    std::weak_ptr<TCtrlScreenBase> weak = popup->shared_from_this();
    main->GuiQueueAddCall(
        [weak] {
            if (auto p = std::dynamic_pointer_cast<TCtrlPopupBase>(weak.lock()))
                p->Close();
        },
        true, {});
}

TCtrlPopupImageSort::TCtrlPopupImageSort(IMainFrame* main, TControl* bgPanel, std::shared_ptr<ICtrlPopupImageSort> notif)
    : TCtrlPopupTileChoiceBase(main, bgPanel, nullptr), fNotif(std::move(notif))
{
}

void TCtrlPopupImageSort::BindFields(TFieldBinder& b)
{
    TCtrlPopupTileChoiceBase::BindFields(b);
    LC_BIND(b, ContainerPopupImageSort);
    LC_BIND(b, svgDocClock);
    LC_BIND(b, svgDocFolder);
    LC_BIND(b, svgDocFileImage);
}

void TCtrlPopupImageSort::OnOpen(IMainFrame* main)
{
    TCtrlPopupTileChoiceBase::OnOpen(main);
    const TDefaultTexts& tx = DefaultTexts();
    if (TGroupBox* box = popupGroupBox())
        box->SetText(tx.txSortPhotosBy.Text());
    ButtonPhotoViewDate = buttonCreate(tx.txViewByDate.Text(), svgDocClock);
    ButtonPhotoViewFolder = buttonCreate(tx.txViewByFolder.Text(), svgDocFolder);
    ButtonPhotoViewFilename = buttonCreate(tx.txViewByFilename.Text(), svgDocFileImage);
    ButtonPhotoViewDate->OnClick = [this](TComponent*) { buttonDateClick(); };
    ButtonPhotoViewFolder->OnClick = [this](TComponent*) { buttonFolderClick(); };
    ButtonPhotoViewFilename->OnClick = [this](TComponent*) { buttonFilenameClick(); };
}

void TCtrlPopupImageSort::OnClose()
{
    for (TButton* b : {ButtonPhotoViewDate, ButtonPhotoViewFolder, ButtonPhotoViewFilename})
        if (b)
            b->OnClick = nullptr;
    ButtonPhotoViewDate = ButtonPhotoViewFolder = ButtonPhotoViewFilename = nullptr;
    TCtrlPopupTileChoiceBase::OnClose();
}

TButton* TCtrlPopupImageSort::buttonCreate(const QString& caption, TRSFmxSVGDocument* picture)
{
    TButton* tile = TCtrlPopupTileChoiceBase::buttonCreate(caption, picture);
    tile->SetHeight(tile->Width());
    tile->SetStyleLookup(QStringLiteral("btntilemedia"));
    return tile;
}

void TCtrlPopupImageSort::buttonsCreate()
{
    fButtonList.emplace();
    for (TButton* b : {ButtonPhotoViewDate, ButtonPhotoViewFolder, ButtonPhotoViewFilename})
        if (b)
            fButtonList->push_back(b);
    fButtonWidthMax = 270;
    fButtonHeightMax = 350;
    if (fMain->KZTdesign() == kztd_mobile) {
        fButtonWidth = 150;
        fButtonHeight = 150.0f * 350 / 270;
    } else {
        fButtonWidth = 270;
        fButtonHeight = 350;
    }
}

void TCtrlPopupImageSort::groupingChosen(TPhotoSourceGroupBy groupBy)
{
    // The same grouping changes nothing there, and still reports and closes.
    WorkflowData<TWorkflowDataSource>()->SetImageGroupBy(groupBy);
    if (fNotif)
        fNotif->onSortChanged();
    PopupCloseQueued(fMain, this);
}

void TCtrlPopupImageSort::buttonDateClick()
{
    groupingChosen(psgb_date);
}

void TCtrlPopupImageSort::buttonFolderClick()
{
    groupingChosen(psgb_folder);
}

void TCtrlPopupImageSort::buttonFilenameClick()
{
    groupingChosen(psgb_filename);
}
