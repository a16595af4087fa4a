#pragma once

#include "order/catalogue/catalogue_lists.h"
#include "order/catalogue/tarif_list.h"
#include "xml/serializer/xml_serializable.h"

#include <QString>
#include <memory>

class IMainFrame;
class TConfigInfo;
class TCtrlScreenBase;
class TShopCommonInfo;
class TXMLSerializer;

// The catalogue part of the prints and media saves the account may order,
// with their prices and the shop's format and paper groups. Kept in the
// scrambled part file "ShopInfoPrint.kvinf".
class TShopProdPrintInfo : public TXMLSerializable
{
    LC_RTTI_CLASS(TShopProdPrintInfo, TXMLSerializable)
public:
    TShopProdPrintInfo();
    ~TShopProdPrintInfo() override;

    // Fills the part from the laboratory on a worker queue; ctrl, when
    // given, receives the progress texts.
    void loadInfoFromWebSvc(IMainFrame* main, TShopCommonInfo* shopCommon, TCtrlScreenBase* ctrl);
    // The stored part; none when there is no file or it carries another stamp.
    static std::unique_ptr<TShopProdPrintInfo> TryLoadCreate(TConfigInfo* cfg, double ts);
    void Save(TConfigInfo* cfg);
    void SetDirty() { fDirty = true; }
    bool Dirty() const { return fDirty; }
    static void XmlClassesRegister(TXMLSerializer& s);

    void ProductClean(const TShopCommonInfo& commonInfo);
    // Display positions 1000, 1001, ... in the order given.
    static void ProductsDisplayOrderMem(const std::vector<Tirage2*>& arr);

    bool hasProducts() const { return hasPrints() || hasMediaSaves(); }
    bool hasPrints() const { return !fPrintLst->IsEmpty(); }
    bool hasMediaSaves() const { return !fMediaSaveLst->IsEmpty(); }

    TTirageList* PrintList() const { return fPrintLst.get(); }
    void SetPrintList(std::unique_ptr<TTirageList> v) { fPrintLst = std::move(v); }
    TMediaSaveList* MediaSaveList() const { return fMediaSaveLst.get(); }
    void SetMediaSaveList(std::unique_ptr<TMediaSaveList> v) { fMediaSaveLst = std::move(v); }
    TPrintTarifList* PrintTarifList() const { return fPrintTarifLst.get(); }
    void SetPrintTarifList(std::unique_ptr<TPrintTarifList> v) { fPrintTarifLst = std::move(v); }
    TTirageVisualList* PrintVisualList() const { return fPrintVisualList.get(); }
    TProductGroupList* ProductGroupList() const { return fProductGroupList.get(); }
    void SetProductGroupList(std::unique_ptr<TProductGroupList> v) { fProductGroupList = std::move(v); }
    TProductGroupList* SurfaceGroupList() const { return fSurfaceGroupList.get(); }
    void SetSurfaceGroupList(std::unique_ptr<TProductGroupList> v) { fSurfaceGroupList = std::move(v); }

    bool fDirty = true;
    double fTSprodPrintInfo = 0;

private:
    friend class TRttiClassBuilder<TShopProdPrintInfo>;
    std::unique_ptr<TTirageList> fPrintLst;
    std::unique_ptr<TMediaSaveList> fMediaSaveLst;
    std::unique_ptr<TPrintTarifList> fPrintTarifLst;
    std::unique_ptr<TTirageVisualList> fPrintVisualList;
    std::unique_ptr<TProductGroupList> fProductGroupList;
    std::unique_ptr<TProductGroupList> fSurfaceGroupList;
};
