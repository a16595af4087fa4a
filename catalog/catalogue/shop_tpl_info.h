#pragma once

#include "foundation/lists/owner_list.h"
#include "labservice/contract/records.h"
#include "order/pages/page_model.h"
#include "xml/serializer/xml_serializable.h"

#include <QHash>
#include <QStringList>
#include <memory>

class IMainFrame;
class TConfigInfo;
class TXMLSerializer;

// The frame layouts of one theme's templates for one paper size, as the
// laboratory sends them (one text per template), cached in a scrambled file
// named after the theme and size. Valid only for the template catalogue
// part with the same stamp.
class TShopTplInfo : public TXMLSerializable
{
    LC_RTTI_CLASS(TShopTplInfo, TXMLSerializable)
public:
    TShopTplInfo() : TShopTplInfo(-1, 0, 0, 0) {}
    TShopTplInfo(qint32 themeId, qint32 tplWidth, qint32 tplHeight, double ts);
    ~TShopTplInfo() override;

    // -1 no template, -2 monthly calendar, -3 annual calendar, else the
    // template's type (2 and above); a type of 0 or less raises.
    static qint32 ThemeIdFrom(const KZTtemplateVandrel2* tpl);

    // The frame information of a template of this theme, or null. The list
    // is complete before the first lookup.
    KZTtemplateVandrelFrameInfo* findById(qint32 id);

    QStringList KZTtemplatesVandrelString() const;
    void SetKZTtemplatesVandrelString(const QStringList& texts);
    TOwnerList<KZTtemplateVandrelFrameInfo>& TemplatesVandrelList() { return *fTemplatesVandrelList; }

    static std::unique_ptr<TShopTplInfo> TryLoadCreate(TConfigInfo* cfg, qint32 themeId, qint32 tplWidth,
                                                       qint32 tplHeight, double ts);
    // The cached file when it is not older than ts, else the laboratory's
    // answer, saved: the on-demand load, and the pre-load at connection of
    // each file the template catalogue lists. On the web-service queue.
    static std::unique_ptr<TShopTplInfo> LoadOrFetch(IMainFrame* main, qint32 themeId, qint32 tplWidth,
                                                     qint32 tplHeight, double ts);
    void Save(TConfigInfo* cfg);
    void SetDirty() { fDirty = true; }
    bool Dirty() const { return fDirty; }
    static void XmlClassesRegister(TXMLSerializer& s);

    qint32 ThemeId() const { return fThemeId; }
    qint32 TplSizeMin() const { return fTplSizeMin; }
    qint32 TplSizeMax() const { return fTplSizeMax; }

    bool fDirty = true;
    double fTSprodTplInfo = 0;

private:
    friend class TRttiClassBuilder<TShopTplInfo>;
    std::unique_ptr<TOwnerList<KZTtemplateVandrelFrameInfo>> fTemplatesVandrelList;
    qint32 fThemeId;
    qint32 fTplSizeMin;
    qint32 fTplSizeMax;
    std::unique_ptr<QHash<qint32, KZTtemplateVandrelFrameInfo*>> fDico;
};
