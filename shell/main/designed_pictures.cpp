#include "shell/main/designed_pictures.h"

#include "foundation/tasks/task_queue.h"
#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/workflow/album_builder.h"
#include "order/workflow/template_catalog.h"

namespace {

// Records are matched by id: a page read back from an order file may hold
// its own copy of the catalogue's record.
TTemplateVandrelData* backgroundOf(TTemplateVandrelDataList& list, const KZTtemplateVandrel2* tpl)
{
    for (TTemplateVandrelData* data : list)
        if (data && data->TplVandrel() && data->TplVandrel()->Id() == tpl->Id())
            return data;
    return nullptr;
}

std::shared_ptr<TTemplatesInfo> templatesOf(IMainFrame* main)
{
    return TCtrlScreenBase::WorkflowData<TTemplatesInfo>(main);
}

// The catalogues belong to the main thread; an order read back on a worker
// asks for its pages' pictures from there.
template <class F>
TOrderImageBase* onMainThread(F&& lookup)
{
    TOrderImageBase* found = nullptr;
    TThreadTaskQueueWithoutThread::MainThreadSynchro([&] { found = lookup(); });
    return found;
}

} // namespace

TOrderImageBase* TDesignedPicturesData::CalendarBackgroundPicture(TemplateCalendrier2* grid, KZTtemplateVandrel2* tpl)
{
    if (!grid || !tpl)
        return nullptr;
    return onMainThread([&]() -> TOrderImageBase* {
        TTemplateVandrelData* data = backgroundOf(*templatesOf(fMain)->getTplBackgroundCalFilteredList(grid, false), tpl);
        return data ? data->ImgRecto() : nullptr;
    });
}

TOrderImageBase* TDesignedPicturesData::BackgroundPicture(Tirage2* print, KZTtemplateVandrel2* tpl, bool recto)
{
    if (!tpl)
        return nullptr;
    return onMainThread([&]() -> TOrderImageBase* {
        TTemplateVandrelData* data = backgroundOf(*templatesOf(fMain)->getTplBackgroundFilteredList(print, -1, false), tpl);
        if (!data)
            return nullptr;
        return recto ? data->ImgRecto() : data->ImgVerso();
    });
}

TOrderImageBase* TDesignedPicturesData::CalendarMonthPicture(KZTtemplateVandrel2* tpl, TemplateCalendrier2* grid,
                                                             qint32 month)
{
    if (!tpl || !grid)
        return nullptr;
    return onMainThread([&]() -> TOrderImageBase* {
        const auto grids = templatesOf(fMain)->getTplCalendarFilteredList(tpl, false);
        for (TTemplateCalendar* cal : *grids)
            if (cal && cal->TemplateCalendar() && cal->TemplateCalendar()->Id() == grid->Id())
                return cal->getImgForDate(month);
        return nullptr;
    });
}

TOrderImageBase* TDesignedPicturesData::CoverPicture(qint32 materialColourId)
{
    return onMainThread([&]() -> TOrderImageBase* {
        // Without a cover-picture maker the catalogue asks the main frame, so
        // this very call, for the pictures of the covers it is building.
        if (fInCoverLookup)
            return nullptr;
        fInCoverLookup = true;
        struct TReset
        {
            bool& flag;
            ~TReset() { flag = false; }
        } reset{fInCoverLookup};
        TCoverAlbumData* cover = TCtrlScreenBase::WorkflowData<TAlbumsInfo>(fMain)->GetCoverDataById(materialColourId);
        return cover ? cover->Image() : nullptr;
    });
}

void RegisterDesignedPicturesCatalogue()
{
    SetDesignedPicturesCatalogueProvider([](IMainFrame* main) -> IDesignedPicturesCatalogue* {
        if (!main)
            return nullptr;
        // The frame keeps the object; the catalogues it asks are its own.
        return TCtrlScreenBase::WorkflowData<TDesignedPicturesData>(main).get();
    });
}
