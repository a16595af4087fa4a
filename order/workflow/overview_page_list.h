#pragma once

#include <QString>
#include <functional>

class TControl;
class TCustomizedPageBase;
class TProduct;

// One tile of a product's page overview, as the list layer builds it.
class IOverviewPageItem
{
public:
    virtual ~IOverviewPageItem() = default;
    virtual void SetcustomizedPage(TCustomizedPageBase* page) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void InitializationEnd() = 0;
};

// The page overview of cards and calendars: its root folder's item at a
// path, made when missing.
class IOverviewPageList
{
public:
    virtual ~IOverviewPageList() = default;
    virtual IOverviewPageItem* pageItemByPath(const QString& path) = 0;
};

// The list layer tells which controls are page overviews (null for others):
// the order model cannot see the control classes.
using TOverviewPageListResolver = std::function<IOverviewPageList*(TControl* ctrl)>;
void SetOverviewPageListResolver(TOverviewPageListResolver resolver);

// Nothing for a null list; raises EInvalidCast for a control that is no
// page overview. Each page of prod gets the tile at its number ("%02d").
void UpdateOverviewPageList(TControl* ctrlList, TProduct* prod);
