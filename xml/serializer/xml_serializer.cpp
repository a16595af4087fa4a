/*
 * Keeps the serializer's call order, looks classes up by name and gives the node helpers that
 * saving and loading share. A load first sets aside a stream, which LoadXmlData or RunLoad
 * consumes; a save first sets aside an object pointer, which SaveToStream consumes.
 * fXMLparserRunning marks the work in between, and a call out of that order raises through Misuse.
 * RunLoad drives a parser that builds objects while it reads, and SaveToStream starts the walk at
 * SaveObjectNode. Class lookups try the serializer's own registry before the process-wide one,
 * which is shared between threads behind a reader/writer lock.
 */
#include "xml/serializer/xml_serializer.h"

#include "xml/serializer/xml_serializer_parsers.h"

#include <QBuffer>
#include <mutex>
#include <shared_mutex>

LC_RTTI_IMPLEMENT(TXMLSerializable) {}
LC_RTTI_IMPLEMENT(TXMLSerializableNeedParent) {}
LC_RTTI_IMPLEMENT(TxsXMLSettings)
{
    b.Prop("Encoding", &TxsXMLSettings::Encoding, &TxsXMLSettings::SetEncoding)
        .Stored(&TxsXMLSettings::IsEncodingStored);
    b.Prop("Standalone", &TxsXMLSettings::Standalone, &TxsXMLSettings::SetStandalone);
    b.Prop("XSNormalization", &TxsXMLSettings::XSNormalization, &TxsXMLSettings::SetXSNormalization);
    b.Prop("WellFormated", &TxsXMLSettings::WellFormated, &TxsXMLSettings::SetWellFormated);
    b.Prop("XMLRootId", &TxsXMLSettings::XMLRootId, &TxsXMLSettings::SetXMLRootId);
}

// A blank value falls back to the default: "  " gives "UTF-8", while " ISO-8859-1 " is kept as
// "ISO-8859-1".
void TxsXMLSettings::SetEncoding(const QString& value)
{
    const QString v = value.trimmed();
    fencoding = v.isEmpty() ? QStringLiteral("UTF-8") : v;
}

// One class may stand under several names in byName, but byClass holds the single name that
// ClassName returns for it.
struct TXMLSerializer::Registry
{
    // The keys are case-sensitive, so ClassFind needs the exact spelling, while
    // ClassNameForInstanceIsOk compares without regard to case.
    QHash<QString, const TRttiClass*> byName;
    QHash<const TRttiClass*, QString> byClass;
};

namespace {

// The dictionaries stay null until the first global registration, so every reader tests dicos
// after taking the lock.
struct GlobalRegistry
{
    std::shared_mutex lock;
    std::unique_ptr<TXMLSerializer::Registry> dicos;
};

GlobalRegistry& Global()
{
    // A local static is built on the first call, once even with several threads, so a registration
    // made during static initialisation already finds it.
    static GlobalRegistry g;
    return g;
}

// Both checks come before the first insert, so a refused registration leaves the registry
// unchanged. With `alt` the class gains one more name for reading and its main name stays. After
// registering a class as "A" and then as "B" with `alt`, both names find it, and ClassName still
// answers "A".
void RegisterIn(TXMLSerializer::Registry& r, const TRttiClass* cls, const QString& name, bool alt,
                const char* who)
{
    const QString n = name.isEmpty() ? cls->Name() : name;
    if (r.byName.contains(n))
        throw EXSSerializationException(QStringLiteral("TXMLSerializer.%1: a class is already registered with name ")
                                            .arg(QLatin1String(who)) + n);
    if (!alt && r.byClass.contains(cls))
        throw EXSSerializationException(QStringLiteral("TXMLSerializer.%1: class %2 already registered (given name: %3)")
                                            .arg(QLatin1String(who), cls->Name(), n));
    r.byName.insert(n, cls);
    if (!alt)
        r.byClass.insert(cls, n);
}

// Applies the same default as RegisterIn, so a class registered without a name is found again
// without one.
QString NameOrClass(const TRttiClass* cls, const QString& name)
{
    return name.isEmpty() ? cls->Name() : name;
}

[[noreturn]] void Misuse(const char* what)
{
    throw Exception(QString::fromLatin1(what) + QStringLiteral(": unexpected context for call"));
}

} // namespace

TXMLSerializer::TXMLSerializer() : fXMLSettings(std::make_unique<TxsXMLSettings>(this))
{
    // This setup runs once per process, with the first serializer. If it raises, the flag stays
    // unset and the next constructor tries again.
    static std::once_flag decimalOnce;
    std::call_once(decimalOnce, [] {
        // Every document made without naming a DOM is the station's own.
        SetDefaultDOMVendor(QrxDOMVendorName());
        // Start-up code may have registered the name before any serializer existed, and
        // registering a name twice raises.
        if (!IsGlobalClassRegistered(&TXSDecimal::StaticClass(), QStringLiteral("Decimal")))
            GlobalClassRegister(&TXSDecimal::StaticClass(), QStringLiteral("Decimal"));
    });
}

// Defaulted here and not in the header, because destroying the unique_ptr needs the full
// definition of Registry.
TXMLSerializer::~TXMLSerializer() = default;

TXmlDocument& TXMLSerializer::XMLData()
{
    // The settings are read at this moment and not again: encoding, standalone and root id must be
    // set before the first call that touches the document.
    if (!fXMLDoc) {
        fXMLDoc = GetDOM(QrxDOMVendorName())->createDocument(QString(), QString(), nullptr);
        const QString encoding = fXMLSettings->Encoding();
        fXMLDoc->setManageNamespaces(false);
        fXMLDoc->setParserEncoding(encoding);
        fXMLDoc->setEncoding(encoding);
        if (fXMLSettings->Standalone() == TxsStandaloneType::Yes)
            fXMLDoc->setStandalone(QStringLiteral("yes"));
        // With an empty root id the document starts without a root element, and the first NewNode
        // given a null parent supplies it.
        if (!fXMLSettings->XMLRootId().isEmpty())
            fXMLDoc->setDocumentElement(fXMLDoc->createElement(fXMLSettings->XMLRootId()));
    }
    return *fXMLDoc;
}

QString TXMLSerializer::XMLString()
{
    return XMLData().xml();
}

void TXMLSerializer::SetXMLString(const QString& xml)
{
    TqrxXmlToDomParser builder;
    builder.writeFromString(&XMLData(), xml);
}

// ---- input and output ----

void TXMLSerializer::xmlReaderStart()
{
    // A pending input counts as busy too, so a second LoadFrom call before the first input was
    // consumed raises.
    if (fXMLparserRunning || fXMLparserStream)
        Misuse("TXMLSerializer.xmlReaderStart");
}

void TXMLSerializer::LoadFromStream(std::unique_ptr<QIODevice> stm)
{
    xmlReaderStart();
    fXMLparserStream = std::move(stm);
}

void TXMLSerializer::LoadXmlData()
{
    if (!fXMLparserStream || fXMLparserRunning)
        Misuse("TXMLSerializer.LoadXmlData");
    // The flag and the stream are cleared after the parse succeeds; when it raises, both stay as
    // they are and the serializer refuses further loads.
    fXMLparserRunning = true;
    TqrxXmlToDomParser builder;
    builder.writeFromStream(&XMLData(), *fXMLparserStream);
    fXMLparserStream.reset();
    fXMLparserRunning = false;
}

TRttiObject& TXMLSerializer::LoadObject(TRttiObject& aInstance)
{
    return *RunLoad(&aInstance, nullptr);
}

std::unique_ptr<TRttiObject> TXMLSerializer::LoadObject()
{
    std::unique_ptr<TRttiObject> created;
    RunLoad(nullptr, &created);
    return created;
}

// With aInstance the caller keeps ownership and `created` is null; without it the parser makes the
// root object and hands its ownership over through `created`.
TRttiObject* TXMLSerializer::RunLoad(TRttiObject* aInstance, std::unique_ptr<TRttiObject>* created)
{
    if (!fXMLparserStream || fXMLparserRunning)
        Misuse("TXMLSerializer.LoadObject");
    // After a failure the serializer stays busy: it serves one load. The
    // objects it made are freed by the parser as it goes.
    fXMLparserRunning = true;
    TXMLSerializerParserToDom parser(*this, aInstance);
    fReader = &parser;
    // fReader points at a local parser, so it must be cleared on the way out of an exception as
    // well, or it would dangle.
    struct Unhook
    {
        TXMLSerializer* s;
        ~Unhook() { s->fReader = nullptr; }
    } unhook{this};
    parser.writeFromStream(&XMLData(), *fXMLparserStream);
    // Raises when the input ended without a complete object element.
    TRttiObject* root = parser.getNewInstanceRoot(created);
    fXMLparserStream.reset();
    fXMLparserRunning = false;
    return root;
}

void TXMLSerializer::ThrowLoadedClassMismatch(const TRttiObject& obj, const TRttiClass& expected)
{
    throw EXSSerializationException(QStringLiteral("Xml node %1 invalid, should match class %2")
                                        .arg(obj.ClassName(), expected.Name()));
}

// Keeps the pointer alone, so the object must live until the save is done. A null object counts as
// none, and the save that follows raises.
void TXMLSerializer::SaveObject(const TRttiObject* aInstance)
{
    if (fXMLparserRunning || fXMLparserObject)
        Misuse("TXMLSerializer.xmlWriterStart");
    fXMLparserObject = aInstance;
}

void TXMLSerializer::SaveToStream(QIODevice& stm)
{
    if (!fXMLparserObject || fXMLparserRunning)
        Misuse("TXMLSerializer.SaveToStream");
    fXMLparserRunning = true;
    // Runs on success and on failure alike, so unlike a failed load a failed save does not leave
    // the serializer busy; each further save needs a new SaveObject.
    struct Release
    {
        TXMLSerializer* s;
        ~Release()
        {
            s->fWriter = nullptr;
            s->fXMLparserObject = nullptr;
            s->fXMLparserRunning = false;
        }
    } release{this};
    TXMLSerializerParserToXml writer(*this, stm);
    fWriter = &writer;
    const TXmlElement root = XMLData().documentElement(); // a copy: the walk may set the document element
    SaveObjectNode(root, fXMLparserObject, QString(), true);
    writer.Flush();
}

void TXMLSerializer::SaveToBytes(QByteArray& out, const char* caller)
{
    // Tested here as well as in SaveToStream so that the error names the public method that was
    // called.
    if (!fXMLparserObject || fXMLparserRunning)
        Misuse(caller);
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    SaveToStream(buf);
}

// ---- class registries ----

void TXMLSerializer::ClassRegister(TXMLSerializableClass aCls, const QString& clsName, bool bAltName)
{
    if (!fRegistry)
        fRegistry = std::make_unique<Registry>();
    RegisterIn(*fRegistry, aCls, clsName, bAltName, "ClassRegister");
}

void TXMLSerializer::ClassUnregister(TXMLSerializableClass aCls, const QString& clsName)
{
    if (fRegistry)
        fRegistry->byName.remove(NameOrClass(aCls, clsName));
}

// Looks in this serializer's registry alone, and tells whether the name is taken, not which class
// holds it.
bool TXMLSerializer::IsClassRegistered(TXMLSerializableClass aCls, const QString& clsName) const
{
    return fRegistry && fRegistry->byName.contains(NameOrClass(aCls, clsName));
}

void TXMLSerializer::GlobalClassRegister(TXMLSerializableClass aCls, const QString& clsName, bool bAltName)
{
    GlobalRegistry& g = Global();
    // Writers hold the lock exclusively, lookups share it. It is released when RegisterIn raises.
    std::unique_lock lock(g.lock);
    if (!g.dicos)
        g.dicos = std::make_unique<Registry>();
    RegisterIn(*g.dicos, aCls, clsName, bAltName, "GlobalClassRegister");
}

void TXMLSerializer::GlobalClassUnregister(TXMLSerializableClass aCls, const QString& clsName)
{
    GlobalRegistry& g = Global();
    std::unique_lock lock(g.lock);
    if (g.dicos)
        g.dicos->byName.remove(NameOrClass(aCls, clsName));
}

bool TXMLSerializer::IsGlobalClassRegistered(TXMLSerializableClass aCls, const QString& clsName)
{
    GlobalRegistry& g = Global();
    std::shared_lock lock(g.lock);
    return g.dicos && g.dicos->byName.contains(NameOrClass(aCls, clsName));
}

// The serializer's own entry hides a global one of the same name. Null when neither registry has
// the name.
TXMLSerializableClass TXMLSerializer::ClassFind(const QString& clsName) const
{
    if (fRegistry) {
        if (const TRttiClass* c = fRegistry->byName.value(clsName, nullptr))
            return c;
    }
    GlobalRegistry& g = Global();
    std::shared_lock lock(g.lock);
    return g.dicos ? g.dicos->byName.value(clsName, nullptr) : nullptr;
}

QString TXMLSerializer::ClassName(TXMLSerializableClass aCls, bool registerRequired) const
{
    if (fRegistry) {
        auto it = fRegistry->byClass.constFind(aCls);
        if (it != fRegistry->byClass.constEnd())
            return *it;
    }
    {
        // The inner block ends the shared lock before the fallback below.
        GlobalRegistry& g = Global();
        std::shared_lock lock(g.lock);
        if (g.dicos) {
            auto it = g.dicos->byClass.constFind(aCls);
            if (it != g.dicos->byClass.constEnd())
                return *it;
        }
    }
    // Without the requirement, an unregistered class goes by its own class name.
    if (registerRequired)
        throw EXSSerializationException(QStringLiteral("TXMLSerializer.ClassName: unsupported class(%1)").arg(aCls->Name()));
    return aCls->Name();
}

QString TXMLSerializer::ClassNameForInstance(const TRttiObject* obj, bool registerRequired) const
{
    if (!obj->InheritsFrom(TRemotable::StaticClass()))
        throw EXSSerializationException(
            QStringLiteral("TXMLSerializer.ClassNameForInstance: unsupported class(%1)").arg(obj->ClassName()));
    return ClassName(&obj->RttiClass(), registerRequired);
}

// Accepts the main name or an alternative one, in any letter case: a class registered as "A" and
// also as "B" matches "a" and "b". An object outside TRemotable matches on its class name alone.
bool TXMLSerializer::ClassNameForInstanceIsOk(const TRttiObject* obj, const QString& nodeName) const
{
    const TRttiClass* cls = &obj->RttiClass();
    if (!obj->InheritsFrom(TRemotable::StaticClass()))
        return cls->Name().compare(nodeName, Qt::CaseInsensitive) == 0;
    if (ClassNameForInstance(obj, false).compare(nodeName, Qt::CaseInsensitive) == 0)
        return true;
    // Walks the whole dictionary, because a hash lookup would be case-sensitive and the same class
    // may stand under several names.
    auto matches = [&](const Registry& r) {
        for (auto it = r.byName.constBegin(); it != r.byName.constEnd(); ++it)
            if (it.value() == cls && it.key().compare(nodeName, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (fRegistry && matches(*fRegistry))
        return true;
    // ClassNameForInstance above has released this lock by now. Nothing called from here on may
    // take it again, since a shared_mutex must not be locked twice by one thread.
    GlobalRegistry& g = Global();
    std::shared_lock lock(g.lock);
    return g.dicos && matches(*g.dicos);
}

std::unique_ptr<TRttiObject> TXMLSerializer::NewObject(const QString& clsName) const
{
    const TRttiClass* cls = ClassFind(clsName);
    if (!cls)
        throw EXSSerializationException(QStringLiteral("Xml node %1 invalid, persistent class not found").arg(clsName));
    return cls->Create();
}

// ---- node operations ----

TXmlElement TXMLSerializer::NewNode(const TXmlElement& aParent, const QString& aNodeName,
                                    const QString& aPropertyName)
{
    // A null parent makes the new element the document's root.
    TXmlElement el = XMLData().createElement(aNodeName);
    if (aParent)
        aParent->appendChild(el);
    else
        XMLData().setDocumentElement(el);
    // This is the attribute that FindNodeByName searches for.
    if (FAddType && !aPropertyName.isEmpty())
        el->setAttribute(QStringLiteral("name"), aPropertyName);
    return el;
}

TXmlElement TXMLSerializer::NewProperty(const TXmlElement& aRootNode, const QString& aPropertyName,
                                        const QString& aPropertyType)
{
    TXmlElement el;
    // With types on, property Size under element TFoo becomes "TFoo.Size" with a type attribute;
    // without them it is plain "Size". The loading parser tells properties from objects by that
    // dot.
    if (FAddType) {
        el = XMLData().createElement(aRootNode->tagName() + QLatin1Char('.') + aPropertyName);
        el->setAttribute(QStringLiteral("type"), aPropertyType);
    } else {
        el = XMLData().createElement(aPropertyName);
    }
    aRootNode->appendChild(el);
    return el;
}

// Searches the direct children and returns the first match, ignoring case; null for a null root or
// no match.
TXmlElement TXMLSerializer::FindNodeByName(const TXmlElement& aRootNode, const QString& aName)
{
    if (aRootNode)
        for (int i = 0; i < aRootNode->childCount(); ++i)
            if (TqrxDOMElement* c = qrxAsElement(aRootNode->childAt(i)))
                if (c->hasAttribute(QStringLiteral("name")) &&
                    c->getAttribute(QStringLiteral("name")).compare(aName, Qt::CaseInsensitive) == 0)
                    return c;
    return nullptr;
}

TXmlElement TXMLSerializer::FindNodeByTag(const TXmlElement& aRootNode, const QString& aName)
{
    if (aRootNode)
        for (int i = 0; i < aRootNode->childCount(); ++i)
            if (TqrxDOMElement* c = qrxAsElement(aRootNode->childAt(i)))
                if (c->tagName().compare(aName, Qt::CaseInsensitive) == 0)
                    return c;
    return nullptr;
}

TXmlElement TXMLSerializer::FindNodeByTagPath(const TXmlElement& aRootNode, const QStringList& tags)
{
    // The start node itself is not matched against the tags: from the document element, {"A", "B"}
    // finds B inside A. An empty list returns the start node, and a missing step returns null.
    TXmlElement n = aRootNode ? aRootNode : XMLData().documentElement();
    for (const QString& t : tags) {
        if (!n)
            break;
        n = FindNodeByTag(n, t);
    }
    return n;
}

TqrxDOMCharacterData* TXMLSerializer::GetNodeText(const TXmlElement& aNode)
{
    // Stops at the first piece: with the children "ab", an element and "cd", the result is "ab".
    for (int i = 0; i < aNode->childCount(); ++i) {
        TqrxDOMNodeBase* c = aNode->childAt(i);
        if (c->nodeType() == TqrxNodeType::Text || c->nodeType() == TqrxNodeType::CDataSection)
            return qrxAsCharacterData(c);
    }
    return nullptr;
}

// Tells an element without text (false) from one whose text node is empty (true), which
// GetNodeValue cannot.
bool TXMLSerializer::HasNodeValue(const TXmlElement& aNode, QString& value)
{
    if (TqrxDOMCharacterData* t = GetNodeText(aNode)) {
        value = t->data();
        return true;
    }
    value.clear();
    return false;
}

QString TXMLSerializer::GetNodeValue(const TXmlElement& aNode)
{
    TqrxDOMCharacterData* t = GetNodeText(aNode);
    return t ? t->data() : QString();
}

void TXMLSerializer::SetNodeValue(const TXmlElement& aNode, const QString& value)
{
    // Replaces the first text piece alone; other children stay.
    if (TqrxDOMCharacterData* t = GetNodeText(aNode))
        t->setData(value);
    else
        aNode->appendChild(aNode->ownerDocument()->createTextNode(value));
}
