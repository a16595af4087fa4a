#pragma once

#include "order/catalogue/catalogue_lists.h"
#include "order/catalogue/tarif_list.h"
#include "xml/serializer/xml_serializable.h"

#include <QString>
#include <climits>
#include <memory>

class IMainFrame;
class TConfigInfo;
class TCtrlScreenBase;
class TShopCommonInfo;
class TXMLSerializer;

// The catalogue part of the designed products built on templates (cards,
// designer prints, calendars): the products with their prices, the maker's
// template definitions and the calendar grids, cleaned so that whatever is
// left can be used together. Kept in the scrambled part file
// "ShopInfoTpl.kvinf".
class TShopProdTplInfo : public TXMLSerializable
{
    LC_RTTI_CLASS(TShopProdTplInfo, TXMLSerializable)
public:
    TShopProdTplInfo();
    ~TShopProdTplInfo() override;

    // Fills and cleans the part on a worker queue; deletes the cached
    // per-theme frame information first. bLoadScrapData is left alone.
    void loadInfoFromWebSvc(IMainFrame* main, TShopCommonInfo* shopCommon, TCtrlScreenBase* ctrl,
                            bool& bLoadScrapData);
    static std::unique_ptr<TShopProdTplInfo> TryLoadCreate(TConfigInfo* cfg, double ts);
    void Save(TConfigInfo* cfg);
    void SetDirty() { fDirty = true; }
    bool Dirty() const { return fDirty; }
    static void XmlClassesRegister(TXMLSerializer& s);

    void TemplatesDisplayOrderMem();
    void TemplateClean(const TShopCommonInfo& commonInfo);
    // Removes grids, month pictures and monthly products that cannot be
    // combined, and the definitions left without product, until nothing
    // changes. The year is the current one unless given.
    void CalendarClean(qint32 currentYear = 0);

    bool hasProducts() const { return !fTemplateLst->IsEmpty(); }
    bool hasCalendars() const { return hasType(1, 1); }
    bool hasCards() const { return hasType(2, 100); }
    bool hasPhotoprod() const { return hasType(101, INT_MAX); }

    TTirageList* TemplateList() const { return fTemplateLst.get(); }
    TPrintTarifList* TemplateTarifList() const { return fTemplateTarifLst.get(); }
    void SetTemplateTarifList(std::unique_ptr<TPrintTarifList> v) { fTemplateTarifLst = std::move(v); }
    TTirageVisualList* TemplateVisualList() const { return fTemplateVisualList.get(); }
    TTemplateVandrelList* TemplatesVandrelList() const { return fTemplatesVandrelList.get(); }
    TTemplateCalendarList* CalendarList() const { return fTplCalendarList.get(); }

    bool fDirty = true;
    double fTSprodTplInfo = 0;

private:
    friend class TRttiClassBuilder<TShopProdTplInfo>;
    bool hasType(qint32 lo, qint32 hi) const;
    void TemplateDefinitionsClean();
    // Keeps the grid's gap-free months from yearMin on; true when a full
    // year is left.
    static bool CalendarImagesClean(TemplateCalendrier2& calendar, qint32 yearMin);
    // One pass; true when it removed something.
    bool calendarCleanPass(qint32 yearMin);

    std::unique_ptr<TTirageList> fTemplateLst;
    std::unique_ptr<TPrintTarifList> fTemplateTarifLst;
    std::unique_ptr<TTirageVisualList> fTemplateVisualList;
    std::unique_ptr<TTemplateVandrelList> fTemplatesVandrelList;
    std::unique_ptr<TTemplateCalendarList> fTplCalendarList;
};
