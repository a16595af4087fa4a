#pragma once

#include "foundation/lists/arc_list.h"
#include "order/workflow/product_workflow_data.h"

#include <memory>

class ProductMediaSave2;
class TMediaSaveProduct;

// The copy-to-media workflow: the media-save formats this station can offer,
// their tile prices, and the product being edited.
class TWorkflowDataProductMediaSave : public TWorkflowDataProductBase
{
public:
    explicit TWorkflowDataProductMediaSave(IMainFrame* main);

    TProduct* GetCurrentProduct() const override;
    TMediaSaveProduct* currentMediaSaveProduct() const { return fCurrentProduct; }
    void SetcurrentMediaSaveProduct(TMediaSaveProduct* prod);

    // Built once: formats burnt on the station are left out without a burner.
    std::shared_ptr<IArcList<ProductMediaSave2*>> getProductList();
    bool hasMediaSaves() { return getProductList()->GetCount() > 0; }
    // Also true for no format at all.
    bool HasOnlyCdToBurnOnKioskProducts();

    bool isUsingImage(TOrderImageBase* image) override;
    bool hasMinMaxPhotos() override { return false; }
    int getMinPhotos() override { return 0; }
    int getMaxPhotos() override { return 0; }
    TProductPrice getMinPrice() override;

    TProductPrice getMinimumPriceUnit(const ProductMediaSave2* tirage);
    TProductPrice getMaximumPriceUnit(const ProductMediaSave2* tirage);
    TProductPrice getMinimumPriceBasic(const ProductMediaSave2* tirage);
    TProductPrice getMinimumPriceMedia(const ProductMediaSave2* tirage);
    // One picture copied: the base price plus the medium's basic fee and price.
    TProductPrice getMinimumPrice(const ProductMediaSave2* tirage);

private:
    TProductPrice rounded(TProductPrice price);

    std::shared_ptr<IArcList<ProductMediaSave2*>> fProductList;
    TMediaSaveProduct* fCurrentProduct = nullptr;
};
