#pragma once

#include "labservice/contract/records.h"
#include "xml/serializer/xml_serializable.h"

#include <QString>
#include <memory>
#include <vector>

class IMainFrame;
class TXMLSerializer;

// One cached product picture: the laboratory's vignette id and the MD5 it
// gave; the file is "<id>.jpg" in the visuals cache folder.
class TVisualsInfos : public TXMLSerializable
{
    LC_RTTI_CLASS(TVisualsInfos, TXMLSerializable)
public:
    TVisualsInfos() = default;
    TVisualsInfos(qint32 id, const QString& md5) : fId(id), fMd5(md5) {}

    qint32 Id() const { return fId; }
    const QString& Md5() const { return fMd5; }
    void SetMd5(const QString& md5) { fMd5 = md5; }
    QString GetFilepath(IMainFrame* main) const;

private:
    friend class TRttiClassBuilder<TVisualsInfos>;
    qint32 fId = 0;
    QString fMd5;
};

// One cached decorating picture: its name on the laboratory, which is also
// its file name in the scrap cache folder, and its MD5.
class TScrapInfos : public TXMLSerializable
{
    LC_RTTI_CLASS(TScrapInfos, TXMLSerializable)
public:
    TScrapInfos() = default;
    TScrapInfos(const QString& id, const QString& md5) : fId(id), fMd5(md5) {}

    const QString& Id() const { return fId; }
    const QString& Md5() const { return fMd5; }
    void SetMd5(const QString& md5) { fMd5 = md5; }
    // Raises for a name that is not a plain file name.
    QString GetFilepath(IMainFrame* main) const;

private:
    friend class TRttiClassBuilder<TScrapInfos>;
    QString fId;
    QString fMd5;
};

// The list of one kind of cached pictures with the MD5 each was fetched
// under, kept in its own file of the cache folder.
template <class T, class TId>
class TPictureInfosListBase : public TXMLSerializable
{
public:
    T* findById(const TId& id) const
    {
        for (const auto& item : fItems)
            if (item->Id() == id)
                return item.get();
        return nullptr;
    }
    std::vector<T*> Items() const
    {
        std::vector<T*> out;
        for (const auto& item : fItems)
            out.push_back(item.get());
        return out;
    }
    void SetItems(std::vector<std::unique_ptr<T>> items)
    {
        fItems.clear();
        for (auto& item : items)
            if (item)
                fItems.push_back(std::move(item));
    }
    void Add(std::unique_ptr<T> item) { fItems.push_back(std::move(item)); }
    // Removes the entry (freed); false when it was not there.
    bool Remove(T* item)
    {
        for (auto it = fItems.begin(); it != fItems.end(); ++it)
            if (it->get() == item) {
                fItems.erase(it);
                return true;
            }
        return false;
    }
    int Count() const { return int(fItems.size()); }

    void SetDirty() { fDirty = true; }
    bool Dirty() const { return fDirty; }
    void ClearDirty() { fDirty = false; }

private:
    std::vector<std::unique_ptr<T>> fItems;
    bool fDirty = true;
};

class TVisualsInfosList : public TPictureInfosListBase<TVisualsInfos, qint32>
{
    LC_RTTI_CLASS(TVisualsInfosList, TXMLSerializable)
public:
    // Raises "Visuals infos not found" when absent.
    TVisualsInfos* byId(qint32 id) const;

    static QString XmlPath(IMainFrame* main);
    // Nothing when there is no file or it cannot be read (logged).
    static std::unique_ptr<TVisualsInfosList> LoadFromXmlFile(IMainFrame* main);
    void SaveToXmlFile(IMainFrame* main);
    static void XmlClassesRegister(TXMLSerializer& s);

private:
    friend class TRttiClassBuilder<TVisualsInfosList>;
};

class TScrapInfosList : public TPictureInfosListBase<TScrapInfos, QString>
{
    LC_RTTI_CLASS(TScrapInfosList, TXMLSerializable)
public:
    // Raises "Scrap infos not found" when absent.
    TScrapInfos* byId(const QString& id) const;

    // The laboratory's decorative frames.
    std::vector<ScrapFrame2*> Frames() const;
    void SetFrames(std::vector<std::unique_ptr<ScrapFrame2>> frames);

    static QString XmlPath(IMainFrame* main);
    static std::unique_ptr<TScrapInfosList> LoadFromXmlFile(IMainFrame* main);
    void SaveToXmlFile(IMainFrame* main);
    static void XmlClassesRegister(TXMLSerializer& s);

private:
    friend class TRttiClassBuilder<TScrapInfosList>;
    std::vector<std::unique_ptr<ScrapFrame2>> fFrames;
};

// Gives the card workflow the cached clip-art catalogue; the main window
// calls it once.
void RegisterClipartCatalogueReader();
