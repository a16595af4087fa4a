#pragma once

// The frame-layout popup's opener as the photo-book design step is, until
// it exists: it answers with the book's page models, asks before laying a
// chosen model onto its page, then closes the popup it was handed. It
// records what it was asked.

#include "design/layout/ctrl_popup_change_frame_template.h"
#include "foundation/texts/default_texts.h"
#include "order/base/ctrl_screen_base.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "order/workflow/album_builder.h"
#include "order/workflow/album_workflow_data.h"
#include "sources/media/workflow_data_source.h"

#include <vector>

class TFakePageModelOwner : public IKZTguiPageModelNotif
{
public:
    IMainFrame* getMain() override
    {
        ++asked;
        return main;
    }
    TThreadTaskQueueBase* getBitmapTaskQueue() override
    {
        ++asked;
        return &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(main)->bitmapTaskQueue();
    }
    PageModeleKZT* pageModelByIndex(int index) override
    {
        ++asked;
        return index >= 0 && size_t(index) < models.size() ? models[size_t(index)] : nullptr;
    }
    std::vector<PageModeleKZT*> pageModelList() override
    {
        ++asked;
        return models;
    }
    void onPageModelSelectedChanged(TKVguiListViewBase* sender, PageModeleKZT* pageModel, void* popup) override
    {
        chosen.push_back({sender, pageModel, popup});
        main->ConfirmOkCancel(
            DefaultTexts().txConfirmChangeFrameTemplate.Text(),
            [this, pageModel, popup] {
                TCtrlScreenBase::WorkflowData<TAlbumsInfo>(main)->ApplyPageModel(book, page, pageModel);
                main->orderChanged();
                static_cast<TCtrlPopupChangeFrameTemplate*>(popup)->Close();
            },
            [] {}, mps_std);
    }

    struct TChoice
    {
        TKVguiListViewBase* sender;
        PageModeleKZT* model;
        void* popup;
    };

    IMainFrame* main = nullptr;
    TAlbumProduct* book = nullptr;
    TCustomizedPageBase* page = nullptr;
    std::vector<PageModeleKZT*> models;
    std::vector<TChoice> chosen;
    int asked = 0;
};
