#pragma once

#include "labservice/contract/records.h"
#include "order/catalogue/record_list.h"

// The catalogue as the shop information keeps it and the main frame hands
// it out: one owning list class per kind of laboratory record.

LC_RECORD_LIST_BYID_ONLY(THistoConsoCommandeList, HistoConsoCommande2, Id, "History of consumer order not found");
LC_RECORD_LIST_BYID_ONLY(TTirageVisualList, ImageTirage2, Id, "Tirage Visual not found");
LC_RECORD_LIST(TTemplateVandrelList, KZTtemplateVandrel2, Id, "Vandrel template not found");
LC_RECORD_LIST(TPhotographerAlbumList, AlbumPhotographe2, AlbumPhotographeId, "Photographe album not found");
LC_RECORD_LIST_BYID_ONLY(TAlbumPriceList, PrixAlbum2, PrixId, "Album price not found");
LC_RECORD_LIST(TAlbumCoverList, Couverture2, Id, "Album cover not found");
LC_RECORD_LIST(TMaterColorList, CouleurMatiere2, Id, "Material color cover not found");
LC_RECORD_LIST(TBackgroundRangeList, GammeFond2, Id, "Album background range not found");
LC_RECORD_LIST(TAlbumBackgroundList, FondAlbum2, Id, "Album background color not found");
LC_RECORD_LIST(TTemplateCalendarList, TemplateCalendrier2, Id, "TemplateCalendrier2 not found");
LC_RECORD_LIST(TProductGroupList, GroupeProduitPhotographe2, NumeroRessource, "GroupeProduitPhotographe2 not found");

class TAdresseList : public TRecordListById<Adresse2, &Adresse2::Id>
{
public:
    using TRecordListById::TRecordListById;
    Adresse2* findById(qint32 id) const { return findByKey(id); }
    Adresse2* byId(qint32 id) const { return byKeyOrRaise(id, "Adresse not found"); }
    bool AddressExist(qint32 id) const { return findByKey(id) != nullptr; }
};

// Output channels. Formats name their channel by its number, not by the
// record's Id, so the key is Numero; 0 means no channel.
class TChannelList : public TRecordListById<Channel2, &Channel2::Numero>
{
public:
    using TRecordListById::TRecordListById;
    Channel2* findById(qint32 id) const { return findByKey(id); }
    Channel2* byId(qint32 id) const;
};

// Print formats; also the base of the media-save formats.
class TTirageList : public TRecordListById<Tirage2, &Tirage2::Id>
{
public:
    using TRecordListById::TRecordListById;
    Tirage2* findById(qint32 id) const { return findByKey(id); }
    Tirage2* byId(qint32 id) const { return byKeyOrRaise(id, "Tirage not found"); }
    Tirage2* findByChannelId(qint32 id) const;
    Tirage2* findByVisualId(qint32 id) const;
};

// Media-save formats: print formats that are ProductMediaSave2 records.
class TMediaSaveList : public TTirageList
{
public:
    using TTirageList::TTirageList;
    // A view of the records of `arr`, in order; `arr` keeps them.
    explicit TMediaSaveList(const ArrayOfProductMediaSave& arr);
    // The records of `arr`, in order, taken over: the list owns them.
    explicit TMediaSaveList(ArrayOfProductMediaSave&& arr);

    // A record of another class under the id is a class-cast error.
    ProductMediaSave2* findById(qint32 id) const;
    ProductMediaSave2* byId(qint32 id) const;
    ProductMediaSave2* findByChannelId(qint32 id) const;
};
