#pragma once

#include "order/catalogue/catalogue_lists.h"
#include "order/pages/album_size.h"
#include "xml/serializer/xml_serializable.h"

#include <QString>
#include <memory>

class IMainFrame;
class TConfigInfo;
class TCtrlScreenBase;
class TShopCommonInfo;
class TXMLSerializer;

// The catalogue part of the photo books the account may order: the books,
// their prices in the account's payment mode, covers and cover materials,
// one album size per page size with its backgrounds and page models, and the
// background ranges. Kept in the scrambled part file "ShopInfoBook.kvinf".
class TShopProdBookInfo : public TXMLSerializable
{
    LC_RTTI_CLASS(TShopProdBookInfo, TXMLSerializable)
public:
    TShopProdBookInfo();
    ~TShopProdBookInfo() override;

    // Assembles the part from the laboratory on a worker queue; sets
    // bLoadScrapData when books remain, else leaves it.
    void loadInfoFromWebSvc(IMainFrame* main, TShopCommonInfo* shopCommon, TCtrlScreenBase* ctrl,
                            bool& bLoadScrapData);
    static std::unique_ptr<TShopProdBookInfo> TryLoadCreate(TConfigInfo* cfg, double ts);
    void Save(TConfigInfo* cfg);
    void SetDirty() { fDirty = true; }
    bool Dirty() const { return fDirty; }
    static void XmlClassesRegister(TXMLSerializer& s);

    void PhotographerAlbumsDisplayOrderMem();
    // Drops the books whose page size has no album size.
    void AlbumClean();
    bool hasBooks() const { return !fPhotographerAlbumList->IsEmpty(); }

    TPhotographerAlbumList* PhotographerAlbumList() const { return fPhotographerAlbumList.get(); }
    TAlbumPriceList* AlbumPriceList() const { return fAlbumPriceList.get(); }
    TAlbumCoverList* AlbumCoverList() const { return fAlbumCoverList.get(); }
    TMaterColorList* MaterColorList() const { return fMaterColorList.get(); }
    TAlbumSizeList* AlbumSizeList() const { return fAlbumSizeList.get(); }
    TBackgroundRangeList* BackgroundRangeList() const { return fBackgroundRangeList.get(); }

    bool fDirty = true;
    double fTSprodBookInfo = 0;

private:
    friend class TRttiClassBuilder<TShopProdBookInfo>;
    std::unique_ptr<TPhotographerAlbumList> fPhotographerAlbumList;
    std::unique_ptr<TAlbumPriceList> fAlbumPriceList;
    std::unique_ptr<TAlbumCoverList> fAlbumCoverList;
    std::unique_ptr<TMaterColorList> fMaterColorList;
    std::unique_ptr<TAlbumSizeList> fAlbumSizeList;
    std::unique_ptr<TBackgroundRangeList> fBackgroundRangeList;
};
