#pragma once

#include "foundation/tasks/macro_gui_feedback.h"
#include "order/base/workflow_data.h"
#include "order/prices/product_price.h"
#include "order/workflow/workflow_picture_source.h"

#include <QStringList>
#include <memory>

class TControl;
class TCustomizedPageBase;
class TOrderImageBase;
class TProduct;

// The common base of the product workflows: the product being edited, its
// available pictures in the order the picture lists show, the automatic fill
// of empty picture frames by orientation, and page moves. Main thread only.
class TWorkflowDataProductBase : public TWorkflowData, public IMacroAutoFill
{
public:
    explicit TWorkflowDataProductBase(IMainFrame* main) : TWorkflowData(main) {}

    // Null while no product is being edited; the order owns it.
    TProduct* CurrentProduct() const { return GetCurrentProduct(); }
    virtual TProduct* GetCurrentProduct() const = 0;

    virtual void imgAvailableSortRequest() { fImgAvailableToSort = true; }
    virtual void imgAvailableSort();
    // The lowest price of the kind's products.
    virtual TProductPrice getMinPrice() = 0;
    virtual void autofillUserFramesToCheck();
    virtual void autofillUserFrames(bool bUserRequest);
    virtual void removeAllPhotos();
    virtual void removePhotosOfPage(TCustomizedPageBase* page);
    virtual void updatePageNum();
    virtual bool isUsingImage(TOrderImageBase* image) = 0;
    // The page overview of kinds with pages; the others raise.
    virtual void UpdateControlList(TControl* ctrlList);
    virtual bool hasMinMaxPhotos() = 0;
    virtual int getMinPhotos() = 0;
    // 0: no maximum.
    virtual int getMaxPhotos() = 0;
    virtual void UpdatePages();

    // The fill happens at the next autofillUserFramesToCheck; a macro
    // being recorded notes it.
    void autofillUserFramesToDo() override;
    bool autofillUserFramesPending() const { return fAutofillUserFramesToDo; }
    void MovePage(int idxPageSource, int idxPageTarget);
    void ReplacePage(int idxPageSource, int idxPageTarget);

    // The next picture for a fill, from the product's available pictures or
    // from the media; with excludeIds, pictures listed there and scrap
    // pictures are skipped and the one found is added.
    TOrderImageBase* autofillPageUserFramesGetImage(int& idx, bool fromAvailable, QStringList* excludeIds,
                                                    std::shared_ptr<void>& repository);
    // True when at least one picture was taken for the page.
    bool autofillPageUserFrames(TCustomizedPageBase* page, int& idx, bool fromAvailable, QStringList* excludeIds,
                                bool bUserRequest);
    void autofillPageUserFramesUsedIds(TCustomizedPageBase* page, QStringList& excludeIds);

    // Order of the available pictures under the grouping of the last sort.
    int Compare(const TOrderImageBase* a, const TOrderImageBase* b) const;
    TPhotoSourceGroupBy imgAvailableGroupBy() const { return fImgAvailableGroupBy; }
    bool imgAvailableToSort() const { return fImgAvailableToSort; }

protected:
    // A kind that places the pictures itself drops the pending fill.
    void autofillUserFramesClear() { fAutofillUserFramesToDo = false; }

private:
    bool emptyFrames(TCustomizedPageBase* page);

    bool fImgAvailableToSort = false;
    TPhotoSourceGroupBy fImgAvailableGroupBy = psgb_date;
    bool fAutofillUserFramesToDo = false;
};

// The product workflow data of the main frame's workflow, made when missing;
// raises for a workflow without products.
std::shared_ptr<TWorkflowData> WorkflowDataProductOf(IMainFrame* main);
