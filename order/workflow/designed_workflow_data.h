#pragma once

#include "order/base/workflow_data.h"
#include "order/workflow/album_workflow_data.h"

#include <memory>

class TTemplateProduct;

// The designed product kinds' workflows as far as the order needs them: the
// product the customer is working on (none clears it).
template <class P>
class TWorkflowDataCurrentProduct : public TWorkflowData
{
public:
    using TWorkflowData::TWorkflowData;

protected:
    P* current() const { return fCurrent; }
    void setCurrent(P* prod) { fCurrent = prod; }

private:
    P* fCurrent = nullptr;
};

class TWorkflowDataProductCard : public TWorkflowDataCurrentProduct<TTemplateProduct>
{
public:
    using TWorkflowDataCurrentProduct::TWorkflowDataCurrentProduct;
    TTemplateProduct* currentCardProduct() const { return current(); }
    void SetcurrentCardProduct(TTemplateProduct* prod) { setCurrent(prod); }
};

class TWorkflowDataProductCalendar : public TWorkflowDataCurrentProduct<TTemplateProduct>
{
public:
    using TWorkflowDataCurrentProduct::TWorkflowDataCurrentProduct;
    TTemplateProduct* currentCalendarProduct() const { return current(); }
    void SetcurrentCalendarProduct(TTemplateProduct* prod) { setCurrent(prod); }
};
