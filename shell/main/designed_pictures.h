#pragma once

#include "order/base/workflow_data.h"
#include "shell/main/picture_services.h"

// The pictures of designed products as the template catalogue
// (TTemplatesInfo) and the photo-book catalogue (TAlbumsInfo) of a main
// frame hold them. Kept as that frame's workflow data; a lookup from
// another thread waits for the main thread to answer it.
class TDesignedPicturesData : public TWorkflowData, public IDesignedPicturesCatalogue
{
public:
    using TWorkflowData::TWorkflowData;

    TOrderImageBase* CalendarBackgroundPicture(TemplateCalendrier2* grid, KZTtemplateVandrel2* tpl) override;
    TOrderImageBase* BackgroundPicture(Tirage2* print, KZTtemplateVandrel2* tpl, bool recto) override;
    TOrderImageBase* CalendarMonthPicture(KZTtemplateVandrel2* tpl, TemplateCalendrier2* grid, qint32 month) override;
    TOrderImageBase* CoverPicture(qint32 materialColourId) override;

private:
    bool fInCoverLookup = false;
};

// Fills the window's slot with each main frame's TDesignedPicturesData.
void RegisterDesignedPicturesCatalogue();
