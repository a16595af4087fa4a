#include "order/workflow/product_workflow_data.h"

#include "foundation/lists/arc_list.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/file_tools.h"
#include "labservice/contract/records.h"
#include "order/effects/image_effects.h"
#include "order/images/order_image.h"
#include "order/base/ctrl_screen_base.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/products/product.h"
#include "order/workflow/designed_workflow_data.h"
#include "order/workflow/media_save_workflow_data.h"
#include "order/workflow/print_workflow_data.h"

#include <deque>
#include <vector>

namespace {
bool HoldsValidImage(const TCustomizedFrame* frame)
{
    return frame->Image() && frame->Image()->IsImageValid();
}

bool IsLandscape(const QSizeF& size)
{
    return size.width() > size.height();
}
} // namespace

void TWorkflowDataProductBase::imgAvailableSort()
{
    if (IWorkflowPictureSource* source = WorkflowPictureSource()) {
        const TPhotoSourceGroupBy groupBy = source->ImageGroupBy(fMain);
        if (groupBy != fImgAvailableGroupBy) {
            fImgAvailableGroupBy = groupBy;
            fImgAvailableToSort = true;
        }
    }
    TProduct* prod = CurrentProduct();
    if (!fImgAvailableToSort || !prod)
        return;
    fImgAvailableToSort = false;
    if (auto imgs = prod->ImgsAvailableList())
        imgs->Sort([this](TOrderImageBase* const& a, TOrderImageBase* const& b) { return Compare(a, b); });
    fMain->orderChanged();
}

int TWorkflowDataProductBase::Compare(const TOrderImageBase* a, const TOrderImageBase* b) const
{
    switch (fImgAvailableGroupBy) {
    case psgb_date: {
        const QDateTime da = a->ImageDate(), db = b->ImageDate();
        if (da > db)
            return 1;
        if (db > da)
            return -1;
        break;
    }
    case psgb_filename:
        if (int r = TFileTools::naturalSort(a->ImageLabelForSort(), b->ImageLabelForSort()))
            return r;
        break;
    case psgb_folder:
    case psgb_addOrder:
        break;
    }
    return TFileTools::naturalSort(a->ImagePathForSort(), b->ImagePathForSort());
}

void TWorkflowDataProductBase::autofillUserFramesToCheck()
{
    if (fAutofillUserFramesToDo)
        autofillUserFrames(false);
}

void TWorkflowDataProductBase::autofillUserFramesToDo()
{
    if (fAutofillUserFramesToDo && fImgAvailableToSort)
        return;
    fAutofillUserFramesToDo = true;
    fImgAvailableToSort = true;
    MacroAutoFillRecord(this);
}

TOrderImageBase* TWorkflowDataProductBase::autofillPageUserFramesGetImage(int& idx, bool fromAvailable,
                                                                          QStringList* excludeIds,
                                                                          std::shared_ptr<void>& repository)
{
    for (;;) {
        repository.reset();
        TOrderImageBase* img = nullptr;
        if (fromAvailable) {
            if (idx == 0)
                imgAvailableSort();
            TProduct* prod = CurrentProduct();
            auto imgs = prod ? prod->ImgsAvailableList() : nullptr;
            if (imgs && idx < imgs->GetCount())
                img = imgs->GetItem(idx++);
        } else if (IWorkflowPictureSource* source = WorkflowPictureSource()) {
            img = source->imageToUseForPreview(fMain, idx, repository);
        }
        if (!img || !excludeIds)
            return img;
        if (excludeIds->contains(img->ImageID()) || img->IsImageScrap())
            continue;
        excludeIds->append(img->ImageID());
        return img;
    }
}

bool TWorkflowDataProductBase::autofillPageUserFrames(TCustomizedPageBase* page, int& idx, bool fromAvailable,
                                                      QStringList* excludeIds, bool bUserRequest)
{
    bool result = false;
    std::vector<TCustomizedFrame*> chosen;
    std::deque<TOrderImageBase*> landscapes, portraits;
    for (TCustomizedFrame* frame : page->Frames()) {
        if (!frame->isImageCustomizableForAutoFill() || HoldsValidImage(frame))
            continue;
        std::shared_ptr<void> repository;
        TOrderImageBase* img = autofillPageUserFramesGetImage(idx, fromAvailable, excludeIds, repository);
        if (!img) {
            frame->SetImage(fMain->GetDropImgExample(frame->Width(), frame->Height()));
            frame->CacheInvalidate(nullptr);
            if (idx == 0 && fromAvailable && bUserRequest)
                throw EUser(DefaultTexts().txNoImageForAutoFill.Text());
            continue;
        }
        if (!fromAvailable) {
            if (!repository)
                throw Exception(
                    QStringLiteral("TWorkflowDataProductBase.autofillPageUserFramesGetImage: unexpected result"));
            // The media's pictures stay loaded as long as the preview product lives.
            page->Product()->AddArcResource(repository);
        }
        chosen.push_back(frame);
        (IsLandscape(img->ImageSize()) ? landscapes : portraits).push_back(img);
        result = true;
    }
    auto take = [](TCustomizedFrame* frame, std::deque<TOrderImageBase*>& from) {
        frame->SetImage(from.front());
        from.pop_front();
        frame->CacheInvalidate(nullptr);
    };
    for (TCustomizedFrame* frame : chosen) {
        auto& from = IsLandscape(QSizeF(frame->Width(), frame->Height())) ? landscapes : portraits;
        if (!from.empty())
            take(frame, from);
    }
    // What orientation could not match goes to the frames left, portraits first.
    for (auto* from : {&portraits, &landscapes})
        for (TCustomizedFrame* frame : chosen)
            if (!from->empty() && frame->isImageCustomizableForAutoFill() && !HoldsValidImage(frame))
                take(frame, *from);
    return result;
}

void TWorkflowDataProductBase::autofillPageUserFramesUsedIds(TCustomizedPageBase* page, QStringList& excludeIds)
{
    for (TCustomizedFrame* frame : page->Frames())
        if (frame->isImageCustomizableForAutoFill() && HoldsValidImage(frame) &&
            !excludeIds.contains(frame->Image()->ImageID()))
            excludeIds.append(frame->Image()->ImageID());
}

void TWorkflowDataProductBase::autofillUserFrames(bool bUserRequest)
{
    fAutofillUserFramesToDo = false;
    TProduct* prod = CurrentProduct();
    auto pages = prod ? prod->GetPagesList() : nullptr;
    if (!pages)
        return;
    QStringList used;
    for (TCustomizedPageBase* page : *pages)
        autofillPageUserFramesUsedIds(page, used);
    int idx = 0;
    bool changed = false;
    for (TCustomizedPageBase* page : *pages)
        if (autofillPageUserFrames(page, idx, true, &used, bUserRequest)) {
            page->CacheInvalidate(nullptr);
            changed = true;
        }
    if (changed)
        fMain->orderChanged();
}

bool TWorkflowDataProductBase::emptyFrames(TCustomizedPageBase* page)
{
    bool changed = false;
    for (TCustomizedFrame* frame : page->Frames()) {
        if (!frame->isImageCustomizableForAutoFill())
            continue;
        frame->SetImage(fMain->GetDropImgExample(frame->Width(), frame->Height()));
        if (frame->ImageEffects())
            frame->ImageEffects()->Reset();
        frame->CacheInvalidate(nullptr);
        changed = true;
    }
    if (changed)
        page->CacheInvalidate(nullptr);
    return changed;
}

void TWorkflowDataProductBase::removeAllPhotos()
{
    TProduct* prod = CurrentProduct();
    auto pages = prod ? prod->GetPagesList() : nullptr;
    if (!pages)
        return;
    bool changed = false;
    for (TCustomizedPageBase* page : *pages)
        changed = emptyFrames(page) || changed;
    if (changed)
        fMain->orderChanged();
}

void TWorkflowDataProductBase::removePhotosOfPage(TCustomizedPageBase* page)
{
    if (page && emptyFrames(page))
        fMain->orderChanged();
}

void TWorkflowDataProductBase::updatePageNum()
{
    TProduct* prod = CurrentProduct();
    auto pages = prod ? prod->GetPagesList() : nullptr;
    if (!pages)
        return;
    for (int i = 0; i < pages->GetCount(); ++i)
        pages->GetItem(i)->SetPageNum(i + 1);
}

void TWorkflowDataProductBase::UpdateControlList(TControl*)
{
    throw Exception(QStringLiteral("TWorkflowDataProductBase.UpdateControlList: not implemented"));
}

void TWorkflowDataProductBase::UpdatePages()
{
    updatePageNum();
    fMain->orderChanged();
}

void TWorkflowDataProductBase::MovePage(int idxPageSource, int idxPageTarget)
{
    if (TProduct* prod = CurrentProduct(); prod && prod->GetPagesList())
        prod->GetPagesList()->Move(idxPageSource, idxPageTarget);
    UpdatePages();
}

void TWorkflowDataProductBase::ReplacePage(int idxPageSource, int idxPageTarget)
{
    if (TProduct* prod = CurrentProduct(); prod && prod->GetPagesList())
        prod->GetPagesList()->Exchange(idxPageSource, idxPageTarget);
    UpdatePages();
}

std::shared_ptr<TWorkflowData> WorkflowDataProductOf(IMainFrame* main)
{
    switch (main->getWorkflowType()) {
    case TWorkflowPrint:
        return TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(main);
    case TWorkflowCard:
    case TWorkflowDesignerPrint:
        return TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(main);
    case TWorkflowCalendarMonthly:
    case TWorkflowCalendarAnnual:
        return TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(main);
    case TWorkflowAlbum:
        return TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(main);
    case TWorkflowMediaSave:
        return TCtrlScreenBase::WorkflowData<TWorkflowDataProductMediaSave>(main);
    case TWorkflowNone:
    case TWorkflowGift:
        break;
    }
    throw Exception(QStringLiteral("TCtrlCommonBase.workflowDataProduct: invalid workflow"));
}
