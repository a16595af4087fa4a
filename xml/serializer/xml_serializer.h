#pragma once

#include "foundation/rtti/remotable.h"
#include "foundation/texts/exceptions.h"
#include "xml/dom_document.h"
#include "xml/serializer/xml_serializable.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class TXMLSerializer;
class TXMLSerializerParserToDom;
class TXMLSerializerParserToXml;
struct TLoadedObject;

// Format and registry errors; a property that cannot be saved or loaded
// (carrying the cause as inner exception).
LC_EXCEPTION_CLASS(EXSSerializationException, Exception);
LC_EXCEPTION_CLASS(EXSSetPropertyException, EXSSerializationException);

LC_RTTI_ENUM(TxsStandaloneType, quint8, No, Yes)
LC_RTTI_ENUM(TxsSpecialClassTypes, quint8, scTnoop, scTonlyRegistered)
LC_RTTI_ENUM(TxsStorageOptionTypes, quint8, soDotNetExport)
using TxsSpecialClassType = TSetOf<TxsSpecialClassTypes>;
using TxsStorageOptionType = TSetOf<TxsStorageOptionTypes>;

// The document's elements as the serializer and its event handlers see them.
using TXmlElement = TqrxRef<TqrxDOMElement>;
using TXmlDocument = TqrxDOMDocument;

using TXMLSerializableClass = const TRttiClass*;

using TxsOnStartObjectSave = std::function<void(TXMLSerializer& aSender, const TRttiObject* aObject,
                                                const QString& aObjectName, const TXmlElement& aNodeParent,
                                                TXmlElement& aNodeResult, bool& aSkipObject)>;
using TxsOnEndObjectSave = std::function<void(TXMLSerializer& aSender, const TRttiObject* aObject,
                                              const QString& aObjectName, const TXmlElement& aNode)>;
// An object the handler puts into aObject where the serializer had none
// becomes the serializer's: freed on error, else handed to the property;
// unless the handler lent it (TXMLSerializer::LoadObjectLend).
using TxsOnStartObjectLoad = std::function<void(TXMLSerializer& aSender, TRttiObject*& aObject,
                                                const QString& aObjectName, const TXmlElement& aNode,
                                                bool bLoadingPartial, bool& aSkipObject)>;
using TxsOnEndObjectLoad = std::function<void(TXMLSerializer& aSender, TRttiObject* aObject,
                                              const QString& aObjectName, const TXmlElement& aNode)>;

class TxsXMLSettings : public TRemotable
{
    LC_RTTI_CLASS(TxsXMLSettings, TRemotable)
public:
    explicit TxsXMLSettings(TXMLSerializer* owner = nullptr) : fOwner(owner) {}

    // "UTF-8" when nothing was set; stored only when it differs from that.
    QString Encoding() const { return fencoding.isEmpty() ? QStringLiteral("UTF-8") : fencoding; }
    void SetEncoding(const QString& value);
    bool IsEncodingStored() const { return Encoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0; }
    TxsStandaloneType Standalone() const { return fStandAlone; }
    void SetStandalone(TxsStandaloneType v) { fStandAlone = v; }
    bool XSNormalization() const { return fXSNormalization; }
    void SetXSNormalization(bool v) { fXSNormalization = v; }
    // Kept for the files that set it; the output is the same either way.
    bool WellFormated() const { return fWellFormatedXML; }
    void SetWellFormated(bool v) { fWellFormatedXML = v; }
    const QString& XMLRootId() const { return fXmlRootId; }
    void SetXMLRootId(const QString& v) { fXmlRootId = v; }

private:
    TXMLSerializer* fOwner;
    bool fXSNormalization = true;
    bool fWellFormatedXML = true;
    TxsStandaloneType fStandAlone = TxsStandaloneType::No;
    QString fencoding;
    QString fXmlRootId = QStringLiteral("XmlSerializerV1_0");
};

// Saves one tree of objects as XML and loads such a file back, driven by the
// run-time type registry. One serializer per file operation and per thread:
// create it, register the classes that may appear, load or save, free it.
class TXMLSerializer
{
public:
    TXMLSerializer();
    ~TXMLSerializer();
    TXMLSerializer(const TXMLSerializer&) = delete;
    TXMLSerializer& operator=(const TXMLSerializer&) = delete;

    TxsXMLSettings& XMLSettings() { return *fXMLSettings; }
    TxsSpecialClassType ClassesOptions() const { return fSpecialClasses; }
    void SetClassesOptions(TxsSpecialClassType v) { fSpecialClasses = v; }
    TxsStorageOptionType StorageOptions() const { return fStorageOptions; }
    void SetStorageOptions(TxsStorageOptionType v) { fStorageOptions = v; }
    // Write "type" and "name" attributes and prefixed property names.
    void SetAddType(bool v) { FAddType = v; }
    bool AddType() const { return FAddType; }

    TxsOnStartObjectSave OnStartObjectSave;
    TxsOnEndObjectSave OnEndObjectSave;
    TxsOnStartObjectLoad OnStartObjectLoad;
    TxsOnEndObjectLoad OnEndObjectLoad;

    // The serializer's document, made on first use from the settings.
    TXmlDocument& XMLData();
    QString XMLString();
    void SetXMLString(const QString& xml);

    // Input of the next load.
    void LoadFromFile(const QString& aFileName);
    void LoadFromStream(std::unique_ptr<QIODevice> stm);
    void LoadFromCryptedFile(const QString& aFileName);
    // Parses the pending input into XMLData, building no objects.
    void LoadXmlData();
    // Fills aInstance, whose class must match the object element; returns it.
    TRttiObject& LoadObject(TRttiObject& aInstance);
    // Creates the object of the class registered for the object element.
    std::unique_ptr<TRttiObject> LoadObject();
    // The same, refusing an object of another class than T.
    template <class T>
    std::unique_ptr<T> LoadObjectAs()
    {
        std::unique_ptr<TRttiObject> o = LoadObject();
        if (!o->InheritsFrom(T::StaticClass()))
            ThrowLoadedClassMismatch(*o, T::StaticClass());
        return std::unique_ptr<T>(static_cast<T*>(o.release()));
    }

    // The load handler gives `obj` to several elements and keeps it: the
    // loader hands it to every property that takes it, and never frees it,
    // neither when a property refuses it nor when the load fails.
    void LoadObjectLend(const TRttiObject* obj) { fLent.insert(obj); }
    bool IsLoadObjectLent(const TRttiObject* obj) const { return fLent.contains(obj); }

    // The object of the next save (not owned).
    void SaveObject(const TRttiObject* aInstance);
    void SaveToStream(QIODevice& stm);
    // Written to a temporary file in the same folder, then renamed over the
    // old one: a failed save leaves the old file as it was.
    void SaveToFile(const QString& aFileName);
    void SaveToCryptedFile(const QString& aFileName);

    // Class registry of this serializer.
    void ClassRegister(TXMLSerializableClass aCls, const QString& clsName = {}, bool bAltName = false);
    void ClassUnregister(TXMLSerializableClass aCls, const QString& clsName = {});
    bool IsClassRegistered(TXMLSerializableClass aCls, const QString& clsName = {}) const;
    template <class T>
    void ClassRegister(const QString& clsName = {}, bool bAltName = false)
    {
        ClassRegister(&T::StaticClass(), clsName, bAltName);
    }
    // The process-wide registry: filled at start-up, then only read.
    static void GlobalClassRegister(TXMLSerializableClass aCls, const QString& clsName = {}, bool bAltName = false);
    static void GlobalClassUnregister(TXMLSerializableClass aCls, const QString& clsName = {});
    static bool IsGlobalClassRegistered(TXMLSerializableClass aCls, const QString& clsName = {});

    TXMLSerializableClass ClassFind(const QString& clsName) const;
    QString ClassName(TXMLSerializableClass aCls, bool registerRequired) const;
    QString ClassNameForInstance(const TRttiObject* obj, bool registerRequired) const;
    bool ClassNameForInstanceIsOk(const TRttiObject* obj, const QString& nodeName) const;
    std::unique_ptr<TRttiObject> NewObject(const QString& clsName) const;

    // Node operations on the serializer's document.
    TXmlElement NewNode(const TXmlElement& aParent, const QString& aNodeName, const QString& aPropertyName = {});
    TXmlElement NewProperty(const TXmlElement& aRootNode, const QString& aPropertyName,
                            const QString& aPropertyType);
    static TXmlElement FindNodeByName(const TXmlElement& aRootNode, const QString& aName);
    static TXmlElement FindNodeByTag(const TXmlElement& aRootNode, const QString& aName);
    TXmlElement FindNodeByTagPath(const TXmlElement& aRootNode, const QStringList& tags);
    // The first text child (a CDATA section counts); null when none.
    static TqrxDOMCharacterData* GetNodeText(const TXmlElement& aNode);
    static bool HasNodeValue(const TXmlElement& aNode, QString& value);
    static QString GetNodeValue(const TXmlElement& aNode);
    static void SetNodeValue(const TXmlElement& aNode, const QString& value);

    // A pair of name -> class and class -> name dictionaries.
    struct Registry;

private:
    friend class TXMLSerializerParserToXml;
    friend class TXMLSerializerParserToDom;

    // Saving (the walk over the objects).
    TXmlElement SaveObjectNode(const TXmlElement& aParent, const TRttiObject* aObject, const QString& aObjectName,
                               bool withClassElement);
    void SaveProperty(const TXmlElement& aNode, const TRttiObject& aObject, const TRttiProperty& prop);
    bool SaveDynArray(const QString& aName, const TXmlElement& aNode, const TRttiObject& aObject,
                      const TRttiProperty& prop);
    void SaveToBytes(QByteArray& out, const char* caller);

    // Loading (called by the loading parser).
    void giveParentToSerialized(TRttiObject* parent, TRttiObject* child) const;
    TLoadedObject LoadObjectChild(TRttiObject* parent, const TXmlElement& element);
    void LoadDynArray(const QString& propName, const TXmlElement& element, TRttiObject& instance,
                      const TRttiProperty& prop, const QString& elementType);
    [[noreturn]] static void ThrowLoadedClassMismatch(const TRttiObject& obj, const TRttiClass& expected);
    void xmlReaderStart();
    TRttiObject* RunLoad(TRttiObject* aInstance, std::unique_ptr<TRttiObject>* created);

    TqrxRef<TXmlDocument> fXMLDoc;
    std::unique_ptr<QIODevice> fXMLparserStream;
    const TRttiObject* fXMLparserObject = nullptr;
    bool fXMLparserRunning = false;
    TXMLSerializerParserToXml* fWriter = nullptr;
    TXMLSerializerParserToDom* fReader = nullptr;
    TxsSpecialClassType fSpecialClasses;
    TxsStorageOptionType fStorageOptions;
    std::unique_ptr<TxsXMLSettings> fXMLSettings;
    bool FAddType = true;
    std::unique_ptr<Registry> fRegistry;
    QSet<const TRttiObject*> fLent;
};
