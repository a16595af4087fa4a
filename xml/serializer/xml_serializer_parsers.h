#pragma once

// The serializer's streaming writer and one-pass loader; used only by
// TXMLSerializer itself.

#include "foundation/rtti/rtti_cache.h"
#include "xml/serializer/xml_serializer.h"
#include "xml/xml_document_builder.h"
#include "xml/xml_writer.h"

#include <unordered_map>
#include <vector>

// Writes every element as soon as nothing more can be added to it and removes
// it from the document, so memory follows the depth of the tree, not its
// size. The order and indentation of the output follow from this.
class TXMLSerializerParserToXml : public TqrxDomToXmlParser
{
public:
    TXMLSerializerParserToXml(TXMLSerializer& aSerializer, QIODevice& aStm);
    ~TXMLSerializerParserToXml() override;

    void stackPushNode(const TXmlElement& node);
    void stackPopNode(const TXmlElement& node);
    void Flush();

    void beginNode(TqrxDOMNodeBase* node) override;
    void writeAttribute(const QString& name, const QString& value) override;

private:
    struct TXmlStack
    {
        TXmlElement fNode;
        int fInnerDoneIdx = -1; // -1 while the start tag is not written
    };
    void FlushTop();
    TXmlElement stackFlushNodeHeader(int i, const TXmlElement& child);

    TXMLSerializer& fSerializer;
    std::unique_ptr<TTextStreamWriter> fText;
    bool fDotNetExport;
    int fXmlStackLevel = -1;
    std::vector<TXmlStack> fXmlStack;
};

// An object on its way into a property: the loader's own (freed unless
// handed on) or lent by the load handler (never freed here).
struct TLoadedObject
{
    std::unique_ptr<TRttiObject> owned;
    TRttiObject* lent = nullptr;

    TRttiObject* get() const { return owned ? owned.get() : lent; }
    explicit operator bool() const { return get() != nullptr; }
    // For the property's setter, once the object is known to be of the
    // class it takes, so that a refusal never frees a lent object.
    std::unique_ptr<TRttiObject> HandOver(const TRttiClass* expected);
};

// Per object element being read: the object and what is known of it.
class TXMLSerializerNodeInfo
{
public:
    TXMLSerializerNodeInfo(const QString& aNodeName, TRttiObject* aInstance, std::unique_ptr<TRttiObject> owned,
                           bool aSkipProperties, bool aLent = false);

    const QString& NodeName() const { return fNodeName; }
    TRttiObject* Instance() const { return fInstance; }
    bool SkipProperties() const { return fSkipProperties; }
    const TRttiProperty* PropInfoForWrite(const QString& propName);
    void retryCreate(TXMLSerializer& aSerializer, const TXmlElement& aNode);
    // The object, when the serializer made it.
    std::unique_ptr<TRttiObject> TakeOwned() { return std::move(fOwned); }
    // The object made by the serializer or lent by the load handler.
    TLoadedObject TakeObject();

private:
    QString fNodeName;
    TRttiObject* fInstance;
    std::unique_ptr<TRttiObject> fOwned; // freed with the info unless taken
    bool fSkipProperties;
    bool fLent;
    const TRttiCache* fRttiCache = nullptr;
};

// Builds the objects while the text is read: an object is made when its
// element starts, each property element becomes a value when it ends and is
// then removed, and a finished object waits until its property takes it.
class TXMLSerializerParserToDom : public TqrxXmlToDomParser
{
public:
    TXMLSerializerParserToDom(TXMLSerializer& aSerializer, TRttiObject* aInstanceRoot);
    ~TXMLSerializerParserToDom() override;

    // The root object; with `created`, one made by the serializer passes there.
    TRttiObject* getNewInstanceRoot(std::unique_ptr<TRttiObject>* created);
    TLoadedObject getWaitingNode(const TXmlElement& xmlNode);

protected:
    void onStackPush(TStackLevel& level) override;
    void onStackPop(TStackLevel& level) override;
    void resetStack() override;

private:
    enum LevelType { ltPassThrough = 1, ltRootObject = 2, ltNestedObject = 3, ltProperty = 4 };
    std::unique_ptr<TXMLSerializerNodeInfo> NodeInfoCreate(const TXmlElement& element, TRttiObject* object,
                                                           bool partial);
    void LoadObjectProperties(const TXmlElement& element, TXMLSerializerNodeInfo& info);
    void LoadProperty(TXMLSerializerNodeInfo& info, const TXmlElement& element);
    void LoadPropertyValue(TRttiObject& obj, const TRttiProperty& prop, const QString& propName,
                           const TXmlElement& element, const QString& type);
    TLoadedObject LoadObjectLow(const TXmlElement& element);

    friend class TXMLSerializer;
    TXMLSerializer& fSerializer;
    TRttiObject* fInstanceRoot;
    std::unique_ptr<TRttiObject> fCreatedRoot;
    bool fRootRead = false;
    struct Waiting
    {
        TXmlElement node; // kept so that its identity is not reused
        TLoadedObject object;
    };
    std::unordered_map<const TqrxDOMElement*, Waiting> fDicoWaitingNode;
};
