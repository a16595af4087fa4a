/*
 * Keeps, for each kind of product screen, the product being worked on. A shared template holds the
 * pointer behind protected accessors, and each descendant publishes it under its own name and
 * product type. The print variant also keeps a list of print lines. Each descendant is a class of
 * its own, so the main frame can hold one object of each under its type.
 */
#pragma once

#include "foundation/lists/arc_list.h"
#include "order/base/workflow_data.h"

#include <memory>

// Declarations are enough, as only pointers to the products are kept here.
class TAlbumProduct;
class TMediaSaveProduct;
class TTemplateProduct;
class TTirageProduct;

// What the order needs of the workflow data of the product screens: the
// product the customer is working on (none clears it). The screens' own
// state comes with them.
template <class P>
class TWorkflowDataCurrentProduct : public TWorkflowData
{
public:
    using TWorkflowData::TWorkflowData;

protected:
    P* current() const { return fCurrent; }
    // Stores a bare pointer without owning the product, so it must be cleared or replaced before
    // the product is destroyed.
    void setCurrent(P* prod) { fCurrent = prod; }

private:
    P* fCurrent = nullptr;
};

class TWorkflowDataProductPrint : public TWorkflowDataCurrentProduct<TTirageProduct>
{
public:
    using TWorkflowDataCurrentProduct::TWorkflowDataCurrentProduct;

    TTirageProduct* currentPrintProduct() const { return current(); }
    void SetcurrentPrintProduct(TTirageProduct* prod) { setCurrent(prod); }
    // The print lines of this workflow, made on first use.
    const std::shared_ptr<IArcList<TTirageProduct*>>& currentPrintProductList()
    {
        // Until this first call the list is null, which is why the const queries below test the
        // pointer before using it.
        if (!fList)
            fList = TArcList<TTirageProduct*>::Create();
        return fList;
    }
    // Asking doesn't create the list; a missing one and an empty one both answer false.
    bool hasCurrentPrintProductList() const { return fList && fList->GetCount() > 0; }
    // The current one or one of the list.
    bool hasCurrentPrintProduct(TTirageProduct* prod) const
    {
        // Null is ruled out first, or it would match an unset current product.
        return prod && (prod == current() || (fList && fList->Contains(prod)));
    }

private:
    std::shared_ptr<IArcList<TTirageProduct*>> fList;
};

class TWorkflowDataProductMediaSave : public TWorkflowDataCurrentProduct<TMediaSaveProduct>
{
public:
    using TWorkflowDataCurrentProduct::TWorkflowDataCurrentProduct;
    TMediaSaveProduct* currentMediaSaveProduct() const { return current(); }
    void SetcurrentMediaSaveProduct(TMediaSaveProduct* prod) { setCurrent(prod); }
};

class TWorkflowDataProductCard : public TWorkflowDataCurrentProduct<TTemplateProduct>
{
public:
    using TWorkflowDataCurrentProduct::TWorkflowDataCurrentProduct;
    TTemplateProduct* currentCardProduct() const { return current(); }
    void SetcurrentCardProduct(TTemplateProduct* prod) { setCurrent(prod); }
};

// Has the same product type as the card class but a separate type key, so a current card and a
// current calendar don't overwrite each other.
class TWorkflowDataProductCalendar : public TWorkflowDataCurrentProduct<TTemplateProduct>
{
public:
    using TWorkflowDataCurrentProduct::TWorkflowDataCurrentProduct;
    TTemplateProduct* currentCalendarProduct() const { return current(); }
    void SetcurrentCalendarProduct(TTemplateProduct* prod) { setCurrent(prod); }
};

class TWorkflowDataProductAlbum : public TWorkflowDataCurrentProduct<TAlbumProduct>
{
public:
    using TWorkflowDataCurrentProduct::TWorkflowDataCurrentProduct;
    TAlbumProduct* currentAlbumProduct() const { return current(); }
    void SetcurrentAlbumProduct(TAlbumProduct* prod) { setCurrent(prod); }
};
