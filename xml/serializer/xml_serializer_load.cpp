/*
 * Builds the objects while the XML is still being parsed. When an element opens, onStackPush sorts
 * it into wrapper, object or property and, for an object, obtains the instance from the caller,
 * the load handler or the class registry. When it closes, onStackPop sets the property or finishes
 * the object. A nested object closes before the property around it, so it waits in
 * fDicoWaitingNode until LoadObjectChild fetches it, gives it its parent and passes it on to the
 * property. Plain values go through ParseAs, which follows the type named in the file, and then
 * Coerce, which follows the property's type. Objects made here keep an owner throughout, so a
 * failed load frees them, while lent objects stay with the handler.
 */
#include "foundation/log/log_file.h"
#include "xml/serializer/serializer_text.h"
#include "xml/serializer/xml_serializer_parsers.h"

#include <cmath>
#include <limits>
#include <utility>

using namespace xs_text;

namespace {

[[noreturn]] void CannotConvert(const QString& text, const QString& what)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, what));
}

// Turns a double into an integer with ties going to the even neighbour: 2.5 gives 2 and 3.5 gives
// 4. The range is tested first because converting an out-of-range double to an integer is
// undefined in C++. `text` serves the error message alone.
qint64 RoundHalfEven(double d, const QString& text)
{
    // The 64-bit range itself: -2^63 is in it, 2^63 is not.
    if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        CannotConvert(text, QStringLiteral("integer value"));
    return qint64(std::nearbyint(d)); // the default rounding mode: halves to even
}

// The text read as the variant type its element names.
TRttiValue ParseAs(int code, const QString& text)
{
    // The code comes from the file and picks the way of reading, not the final type. All integer
    // codes share one 64-bit read, and Coerce then fits the result to the property.
    switch (code) {
    case varSingle:
    case varDouble:
    case varCurrency: {
        double d;
        if (!TextToFloat(text, d))
            CannotConvert(text, QStringLiteral("floating point value"));
        return d;
    }
    case varDate: {
        TXSDateTime x;
        x.XSToNative(text);
        return x.AsDateTime().value;
    }
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: {
        qint64 i;
        if (!TextToInt64(text, i))
            CannotConvert(text, QStringLiteral("integer value"));
        return i;
    }
    case varBoolean: {
        // Takes the two words in any letter case, or else a number where anything but zero is
        // true: "-1" gives true and "0" gives false.
        const QString t = text.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        qint64 i;
        if (!TextToInt64(t, i))
            CannotConvert(text, QStringLiteral("boolean value"));
        return i != 0;
    }
    // Text is returned untouched, with its leading and trailing spaces.
    case varOleStr:
    case varString:
    case varUString:
    case varStrArg:
        return text;
    default:
        throw EConvertError(QStringLiteral("Cannot read a value of type %1").arg(VariantTypeName(code)));
    }
}

// A value read from the file, made into the property's kind.
TRttiValue Coerce(const TRttiType& t, const TRttiValue& v, const QString& text)
{
    // A variant holds one alternative at a time, so at most one of these pointers is set. A value
    // of some other alternative leaves them all null and ends in the error at the bottom.
    const auto* i = std::get_if<qint64>(&v);
    const auto* d = std::get_if<double>(&v);
    const auto* b = std::get_if<bool>(&v);
    const auto* s = std::get_if<QString>(&v);
    switch (t.kind) {
    case TRttiKind::Integer:
    case TRttiKind::Int64:
    case TRttiKind::UInt64:
    case TRttiKind::Char:
    case TRttiKind::Set:
        if (i)
            return *i;
        // A fractional value is rounded, not refused: a double 2.5 stored in an integer property
        // becomes 2.
        if (d)
            return RoundHalfEven(*d, text);
        if (b)
            return qint64(*b ? 1 : 0);
        if (s) {
            qint64 x;
            if (!TextToInt64(*s, x))
                CannotConvert(*s, QStringLiteral("integer value"));
            return x;
        }
        break;
    // The size test concerns 4-byte floats: 1e39 is refused there, since a single ends near
    // 3.4e38, but fits a double. Infinity and NaN are let through to the property.
    case TRttiKind::Float:
    case TRttiKind::DateTime:
        // A single holds no finite value past its largest.
        if (d && t.kind == TRttiKind::Float && t.size == 4 && std::isfinite(*d) &&
            std::fabs(*d) > double(std::numeric_limits<float>::max()))
            CannotConvert(text, QStringLiteral("single value"));
        if (d)
            return *d;
        if (i)
            return double(*i);
        if (s) {
            double x;
            if (!TextToFloat(*s, x))
                CannotConvert(*s, QStringLiteral("floating point value"));
            return x;
        }
        break;
    // The value is passed on as a whole number of ten-thousandths: 12.34 becomes 123400. The
    // 64-bit limit applies after scaling, so amounts from about 922337203685477.58 upwards raise.
    case TRttiKind::Currency: {
        double x;
        if (d)
            x = *d;
        else if (i)
            x = double(*i);
        else if (s && TextToFloat(*s, x))
            ;
        else
            break;
        return RoundHalfEven(x * 10000.0, text);
    }
    // Boolean is treated as an enumeration whose value travels as a bool; the others travel as
    // their ordinal. Both forms are produced for each kind of input below.
    case TRttiKind::Enumeration:
        if (b)
            return t.enumType == &RttiBooleanEnum() ? TRttiValue(*b) : TRttiValue(qint64(*b ? 1 : 0));
        if (i)
            return t.enumType == &RttiBooleanEnum() ? TRttiValue(*i != 0) : TRttiValue(*i);
        if (s) {
            // A negative ordinal means that the name does not belong to the enumeration.
            const int o = t.enumType->OrdinalOf(s->trimmed());
            if (o < 0)
                CannotConvert(*s, QStringLiteral("value of ") + t.name);
            return t.enumType == &RttiBooleanEnum() ? TRttiValue(o == 1) : TRttiValue(qint64(o));
        }
        break;
    case TRttiKind::UString:
        return text;
    default:
        break;
    }
    throw EConvertError(QStringLiteral("Cannot store the value '%1' in a property of type %2").arg(text, t.name));
}

// A blank text is an empty list, where split alone would give one empty item. "1;2" gives two
// items, and "1;2;" gives a third, empty one that the caller then has to convert.
QStringList SplitItems(const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    return text.split(QLatin1Char(';'));
}

} // namespace

// ---- node info ----

std::unique_ptr<TRttiObject> TLoadedObject::HandOver(const TRttiClass* expected)
{
    // The class is checked before ownership moves, so an owned object that is refused stays here
    // and is freed with this struct. A null `expected` skips the check.
    TRttiObject* obj = get();
    if (obj && expected && !obj->InheritsFrom(*expected))
        rtti_detail::ThrowClassMismatch(*obj, *expected);
    if (owned)
        return std::move(owned);
    return std::unique_ptr<TRttiObject>(std::exchange(lent, nullptr)); // the setter's ownership rule decides
}

// Covers three kinds of ownership: `owned` set when the object belongs to the loader, aLent for
// one the handler keeps, and neither for the caller's own root object.
TXMLSerializerNodeInfo::TXMLSerializerNodeInfo(const QString& aNodeName, TRttiObject* aInstance,
                                               std::unique_ptr<TRttiObject> owned, bool aSkipProperties, bool aLent)
    : fNodeName(aNodeName), fInstance(aInstance), fOwned(std::move(owned)), fSkipProperties(aSkipProperties),
      fLent(aLent)
{
}

// Gives up the object together with its kind of ownership. For a caller's root object, neither
// owned nor lent, the result is empty.
TLoadedObject TXMLSerializerNodeInfo::TakeObject()
{
    TLoadedObject o;
    if (fOwned)
        o.owned = std::move(fOwned);
    else if (fLent)
        o.lent = std::exchange(fInstance, nullptr);
    return o;
}

const TRttiProperty* TXMLSerializerNodeInfo::PropInfoForWrite(const QString& propName)
{
    // Looked up once per object, at its first property. The instance must exist by then, which
    // LoadObjectProperties and onStackPop see to before loading a property.
    if (!fRttiCache)
        fRttiCache = &TRttiCache::Get(fInstance->RttiClass());
    return fRttiCache->PropInfoForWrite(propName);
}

// The second request to the handler, made when the element is complete. An instance is missing
// here because the handler asked to skip the object the first time; now it is called with
// bLoadingPartial false and can inspect all the children before deciding. It must then supply an
// object or skip again, otherwise this raises.
void TXMLSerializerNodeInfo::retryCreate(TXMLSerializer& aSerializer, const TXmlElement& aNode)
{
    fSkipProperties = false;
    TRttiObject* obj = nullptr;
    if (aSerializer.OnStartObjectLoad)
        aSerializer.OnStartObjectLoad(aSerializer, obj, fNodeName, aNode, false, fSkipProperties);
    if (obj) {
        // Decides at once who frees the object: a lent one never enters fOwned.
        fLent = aSerializer.IsLoadObjectLent(obj);
        if (!fLent)
            fOwned.reset(obj);
        fInstance = obj;
    } else if (!fSkipProperties) {
        throw Exception(QStringLiteral("TXMLSerializerNodeInfo.retryCreate: unexpected call"));
    }
}

// ---- loading parser ----

TXMLSerializerParserToDom::TXMLSerializerParserToDom(TXMLSerializer& aSerializer, TRttiObject* aInstanceRoot)
    : fSerializer(aSerializer), fInstanceRoot(aInstanceRoot)
{
}

// A load that raised leaves open levels whose fData is an owning raw pointer, and these are freed
// here.
TXMLSerializerParserToDom::~TXMLSerializerParserToDom()
{
    resetStack();
}

void TXMLSerializerParserToDom::resetStack()
{
    fDicoWaitingNode.clear(); // frees what no property took
    // Goes from the innermost level outwards and clears each pointer after the delete, before the
    // base class resets the stack itself. Other level types carry no node info.
    for (int i = stackCount() - 1; i >= 0; --i) {
        TStackLevel& level = stackAt(i);
        if (level.fType == ltRootObject || level.fType == ltNestedObject) {
            delete static_cast<TXMLSerializerNodeInfo*>(level.fData); // frees the object when it was ours
            level.fData = nullptr;
        }
    }
    TqrxXmlToDomParser::resetStack();
}

TRttiObject* TXMLSerializerParserToDom::getNewInstanceRoot(std::unique_ptr<TRttiObject>* created)
{
    // fRootRead is set when the object element closes, so an empty wrapper or a truncated document
    // ends up here.
    if (!fRootRead)
        throw Exception(QStringLiteral("TXMLSerializerParserToDom.getNewInstanceRoot: no root instance created (waiting node=%1)")
                            .arg(fDicoWaitingNode.size()));
    TRttiObject* root = fInstanceRoot;
    if (created)
        *created = std::move(fCreatedRoot);
    // Cleared so that a second call raises instead of returning the same object again.
    fInstanceRoot = nullptr;
    fRootRead = false;
    return root;
}

// Takes the finished object out of the waiting list, so it can be fetched once. An empty result
// means that no object was made for this node.
TLoadedObject TXMLSerializerParserToDom::getWaitingNode(const TXmlElement& xmlNode)
{
    auto it = fDicoWaitingNode.find(xmlNode.get());
    if (it == fDicoWaitingNode.end())
        return {};
    TLoadedObject o = std::move(it->second.object);
    fDicoWaitingNode.erase(it);
    return o;
}

// Sorts an element by its depth and name. The new level is not on the stack yet, so n counts its
// ancestors and stackTop() is its parent. With root id "XmlSerializerV1_0", the nesting
// XmlSerializerV1_0, TFoo, TFoo.Child, TBar gives pass-through, root object, property and nested
// object.
void TXMLSerializerParserToDom::onStackPush(TStackLevel& level)
{
    const int n = stackCount();
    const QString& name = level.fNode->tagName();
    const QString& rootId = fSerializer.XMLSettings().XMLRootId();
    qintptr type;
    if (n == 0) {
        // The XML declaration also arrives at depth 0 and must not be compared with the root id.
        if (level.fNode->nodeType() == TqrxNodeType::XmlDecl) {
            type = ltPassThrough;
        } else if (!rootId.isEmpty()) {
            if (name.compare(rootId, Qt::CaseInsensitive) != 0)
                throw EXSSerializationException(QStringLiteral("Bad xml root, expected: %1, found: %2").arg(rootId, name));
            type = ltPassThrough;
        } else {
            // Without a root id there is no wrapper, and the document element is the object
            // itself.
            type = ltRootObject;
        }
    } else if (n == 1 && !rootId.isEmpty()) {
        type = ltRootObject;
    } else {
        const qintptr parentType = stackTop().fType;
        if (name.contains(QLatin1Char('.'))) {
            if (parentType != ltRootObject && parentType != ltNestedObject)
                throw EXSSerializationException(QStringLiteral("Bad xml node(%1), node syntax expected").arg(name));
            type = ltProperty;
        } else if (name == QLatin1String("Item")) {
            // Item elements make sense inside a property alone, where they hold the entries of a
            // list. They create no object; LoadDynArray reads them when the property closes.
            if (parentType != ltProperty)
                throw EXSSerializationException(QStringLiteral("Bad xml node(%1), node syntax expected(2)").arg(name));
            type = ltPassThrough;
        } else {
            type = ltNestedObject;
        }
    }
    if (type == ltRootObject) {
        // The flag is set when the first object closes, so a second object beside it under the
        // wrapper is refused.
        if (fRootRead)
            throw EXSSerializationException(QStringLiteral("Bad xml node(%1), a file holds one object").arg(name));
        // The stack level owns the released pointer until onStackPop takes it back or resetStack
        // deletes it.
        level.fData = NodeInfoCreate(level.fNode, fInstanceRoot, true).release();
    } else if (type == ltNestedObject) {
        level.fData = NodeInfoCreate(level.fNode, nullptr, true).release();
    }
    level.fType = type;
}

void TXMLSerializerParserToDom::onStackPop(TStackLevel& level)
{
    switch (level.fType) {
    case ltProperty: {
        // The closing level is still on the stack here, so its parent is the second from the top.
        const TStackLevel* owner = stackCount() >= 2 ? &stackAt(stackCount() - 2) : nullptr;
        if (!owner || (owner->fType != ltRootObject && owner->fType != ltNestedObject))
            throw Exception(QStringLiteral("TXMLSerializerParserToDom.nodeTrySolveProperty: unexpected context"));
        auto* info = static_cast<TXMLSerializerNodeInfo*>(owner->fData);
        // With an instance at hand the property is set at once and its element dropped, so the
        // tree does not grow with the file. Without one the element stays in place, and
        // LoadObjectProperties handles it when the object closes.
        if (info->Instance()) {
            LoadProperty(*info, level.fNode);
            owner->fNode->removeChild(level.fNode);
        }
        return;
    }
    case ltRootObject:
    case ltNestedObject: {
        // Takes ownership before anything below can raise, and clears fData so that resetStack
        // does not delete the info a second time.
        std::unique_ptr<TXMLSerializerNodeInfo> info(static_cast<TXMLSerializerNodeInfo*>(level.fData));
        level.fData = nullptr;
        LoadObjectProperties(level.fNode, *info);
        if (level.fType == ltRootObject) {
            fInstanceRoot = info->Instance();
            // Null when the caller supplied the root object, since it was never the loader's to
            // own.
            fCreatedRoot = info->TakeOwned();
            fRootRead = true;
        } else if (info->Instance()) {
            // The enclosing property collects the object when it closes. A skipped element without
            // an instance is not stored, and LoadObjectChild then tries it again through
            // LoadObjectLow.
            fDicoWaitingNode[level.fNode.get()] = Waiting{level.fNode, info->TakeObject()};
        }
        return;
    }
    default:
        return;
    }
}

// `partial` tells the handler whether it sees the element at its opening, before the children are
// read, or complete.
std::unique_ptr<TXMLSerializerNodeInfo> TXMLSerializerParserToDom::NodeInfoCreate(const TXmlElement& element,
                                                                                  TRttiObject* object, bool partial)
{
    const QString& name = element->tagName();
    bool skip = false;
    // The caller's own object: the handler sees it first, then its class must match the tag unless
    // the handler set skip. The info does not own it.
    if (object) {
        if (fSerializer.OnStartObjectLoad)
            fSerializer.OnStartObjectLoad(fSerializer, object, name, element, partial, skip);
        if (!skip && !fSerializer.ClassNameForInstanceIsOk(object, name))
            throw EXSSerializationException(QStringLiteral("Xml node %1 invalid, should match class %2")
                                                .arg(name, fSerializer.ClassNameForInstance(object, false)));
        return std::make_unique<TXMLSerializerNodeInfo>(name, object, nullptr, skip);
    }
    TRttiObject* given = nullptr;
    if (fSerializer.OnStartObjectLoad)
        fSerializer.OnStartObjectLoad(fSerializer, given, name, element, partial, skip);
    const bool lent = given && fSerializer.IsLoadObjectLent(given);
    // Ownership is settled right after the handler returns, so a class mismatch below frees the
    // handler's object unless it was lent.
    std::unique_ptr<TRttiObject> owned(lent ? nullptr : given);
    if (!skip) {
        // The handler gave nothing and did not skip, so the class registered under the tag name is
        // created; an unknown name raises.
        if (!given)
            owned = fSerializer.NewObject(name);
        else if (!fSerializer.ClassNameForInstanceIsOk(given, name))
            throw EXSSerializationException(QStringLiteral("Xml node %1 invalid, should match class %2")
                                                .arg(name, fSerializer.ClassNameForInstance(given, false)));
    }
    // Read before the call below moves `owned` away.
    TRttiObject* raw = lent ? given : owned.get();
    return std::make_unique<TXMLSerializerNodeInfo>(name, raw, std::move(owned), skip, lent);
}

void TXMLSerializerParserToDom::LoadObjectProperties(const TXmlElement& element, TXMLSerializerNodeInfo& info)
{
    if (!info.Instance()) {
        info.retryCreate(fSerializer, element);
        // A skipped object keeps its children unread, and the end handler is not called for it.
        if (info.SkipProperties())
            return;
    }
    // The children still inside: the property elements not loaded when they
    // ended (the object did not exist yet), and anything out of place.
    while (element->childCount() > 0) {
        // Each round removes the first child, so index 0 moves through them in document order; the
        // reference keeps the node alive until it has been handled. An element that is no property
        // of this object raises in LoadProperty, while stray text is dropped.
        TqrxRef<TqrxDOMNodeBase> child = element->childAt(0);
        if (TqrxDOMElement* el = qrxAsElement(child))
            LoadProperty(info, el);
        element->removeChild(child);
    }
    // The object's properties are set by now, but a nested object does not know its parent yet:
    // LoadObjectChild calls SetParent after this handler.
    if (fSerializer.OnEndObjectLoad)
        fSerializer.OnEndObjectLoad(fSerializer, info.Instance(), info.NodeName(), element);
}

void TXMLSerializerParserToDom::LoadProperty(TXMLSerializerNodeInfo& info, const TXmlElement& element)
{
    const QString& nodeName = element->tagName();
    // The prefix is the tag of the object's element, which may be an alias and not the class name.
    // Inside TFoo, "TFoo.Size" gives "Size", while "TBar.Size" gives an empty name and raises.
    const QString prefix = info.NodeName() + QLatin1Char('.');
    const QString propName = nodeName.startsWith(prefix, Qt::CaseInsensitive) ? nodeName.mid(prefix.size()).trimmed()
                                                                               : QString();
    if (propName.isEmpty())
        throw EXSSerializationException(QStringLiteral("XML invalid: unknown or unexpected node ") + nodeName);
    const QString type = element->getAttribute(QStringLiteral("type"));
    TRttiObject& obj = *info.Instance();
    const TRttiProperty* prop = info.PropInfoForWrite(propName);
    // An unknown property is logged and passed over, so a file holding properties the class lacks
    // still loads. An object inside it stays in the waiting list until resetStack frees it.
    if (!prop) {
        LogErrorFmt(QStringLiteral("XML Serializer. Cannot load property %s of instance of %s"),
                    {propName, obj.ClassName()});
        return;
    }
    // Every failure is wrapped with the property and class name. For nested objects loaded late
    // this can happen at more than one level, each keeping its cause as inner exception.
    try {
        LoadPropertyValue(obj, *prop, propName, element, type);
    } catch (...) {
        throw EXSSetPropertyException(QStringLiteral("XML Serializer. Cannot load property %1 of instance of %2")
                                          .arg(propName, obj.ClassName()),
                                      std::current_exception());
    }
}

// Chooses the way of loading by the type attribute: objects, XS values and lists first, then
// single values. Each branch checks that the property's own type agrees with what the file claims.
void TXMLSerializerParserToDom::LoadPropertyValue(TRttiObject& obj, const TRttiProperty& prop, const QString& propName,
                                                  const TXmlElement& element, const QString& type)
{
    const TRttiType& t = *prop.type;
    auto requireObject = [&] {
        if (t.kind != TRttiKind::Object)
            throw EConvertError(QStringLiteral("Property %1 does not hold an object").arg(propName));
    };
    if (type.compare(QLatin1String("Object"), Qt::CaseInsensitive) == 0) {
        requireObject();
        TXmlElement child;
        // The first child element is the object; an element without one sets the property to null.
        for (int i = 0; i < element->childCount() && !child; ++i)
            child = qrxAsElement(element->childAt(i));
        prop.setObject(obj, child ? fSerializer.LoadObjectChild(&obj, child).HandOver(t.Class()) : nullptr);
        return;
    }
    if (type.startsWith(QLatin1String("XS:"), Qt::CaseInsensitive)) {
        requireObject();
        // Drops the three characters of the prefix: "XS:Decimal" looks up "Decimal", the name
        // registered by the serializer's constructor.
        const QString clsName = type.mid(3);
        TRttiObject* current = prop.getObject(obj);
        std::unique_ptr<TRttiObject> made;
        // An object the property already holds is filled in place, provided its class matches the
        // file. Otherwise a new one is made.
        if (current) {
            if (!fSerializer.ClassNameForInstanceIsOk(current, clsName))
                throw EXSSerializationException(QStringLiteral("Value type for xml property %1 is invalid, should match class %2")
                                                    .arg(propName, fSerializer.ClassNameForInstance(current, false)));
        } else {
            made = fSerializer.NewObject(clsName);
            current = made.get();
        }
        // The registry also holds classes that cannot read themselves from text, hence the check
        // at run time.
        auto* xs = dynamic_cast<TRemotableXS*>(current);
        if (!xs)
            throw EXSSerializationException(
                QStringLiteral("Value type for xml property %1 is invalid, should inherit from class TRemotableXS").arg(propName));
        // The text is converted before a new object reaches the property, so a bad text frees the
        // new object and leaves the property as it was.
        xs->XSToNative(TXMLSerializer::GetNodeValue(element));
        if (made)
            prop.setObject(obj, std::move(made));
        return;
    }
    if (type.compare(QLatin1String("XSDateTime"), Qt::CaseInsensitive) == 0) {
        requireObject();
        // The cast gives null for an empty property and for an object of another class; in both
        // cases a new TXSDateTime is set.
        auto* current = dynamic_cast<TXSDateTime*>(prop.getObject(obj));
        if (current) {
            current->XSToNative(TXMLSerializer::GetNodeValue(element));
        } else {
            auto made = std::make_unique<TXSDateTime>();
            made->XSToNative(TXMLSerializer::GetNodeValue(element));
            prop.setObject(obj, std::move(made));
        }
        return;
    }
    // Both names stand for a list of objects.
    if (type.compare(QLatin1String("Array"), Qt::CaseInsensitive) == 0 ||
        type.compare(QLatin1String("DynArray"), Qt::CaseInsensitive) == 0) {
        fSerializer.LoadDynArray(propName, element, obj, prop, QStringLiteral("Object"));
        return;
    }
    if (type.startsWith(QLatin1String("ArrayOf"), Qt::CaseInsensitive)) {
        // Cuts the seven characters of "ArrayOf": "ArrayOfInt32" passes "Int32" as the element
        // type.
        fSerializer.LoadDynArray(propName, element, obj, prop, type.mid(7));
        return;
    }
    // Read as a value, a list or an object would be skipped whole and lost
    // at the next save: the element is damaged.
    if (t.kind == TRttiKind::DynArray || t.kind == TRttiKind::Object)
        throw EXSSerializationException(QStringLiteral("XML invalid: property %1.%2 holds %3, not a value of type \"%4\"")
                                            .arg(obj.ClassName(), propName,
                                                 t.kind == TRttiKind::DynArray ? QStringLiteral("a list")
                                                                               : QStringLiteral("an object"),
                                                 type));
    QString text;
    if (!TXMLSerializer::HasNodeValue(element, text))
        return; // an element without text leaves the property as it is
    if (type.compare(QLatin1String("Enumeration"), Qt::CaseInsensitive) == 0) {
        if (t.kind != TRttiKind::Enumeration)
            throw EConvertError(QStringLiteral("Property %1 is not an enumeration").arg(propName));
        const int o = t.enumType->OrdinalOf(text);
        if (o < 0)
            throw EConvertError(QStringLiteral("GetEnumValueReq: value '%1' invalid").arg(text));
        // In the boolean enumeration ordinal 1 is true.
        prop.setValue(obj, t.enumType == &RttiBooleanEnum() ? TRttiValue(o == 1) : TRttiValue(qint64(o)));
        return;
    }
    const int code = VariantTypeCode(type);
    if (code < 0)
        throw EXSSerializationException(QStringLiteral("Property type %1 unknown").arg(type));
    // A string property takes the text as it stands, whatever value type the file names, so an
    // integer "007" keeps its zeros. The type name must still be a known one.
    if (t.kind == TRttiKind::UString) {
        prop.setValue(obj, text);
        return;
    }
    // Two steps let the file's type differ from the property's: a floating point "2.5" is parsed
    // to 2.5 and then rounded to 2 for an integer property.
    prop.setValue(obj, Coerce(t, ParseAs(code, text), text));
}

// Builds an object from an element that is already complete, for nodes that left nothing in the
// waiting list.
TLoadedObject TXMLSerializerParserToDom::LoadObjectLow(const TXmlElement& element)
{
    std::unique_ptr<TXMLSerializerNodeInfo> info = NodeInfoCreate(element, nullptr, false);
    LoadObjectProperties(element, *info); // on failure the info frees the object it made
    return info->TakeObject();
}

// ---- serializer side ----

void TXMLSerializer::giveParentToSerialized(TRttiObject* parent, TRttiObject* child) const
{
    // Objects of other classes have no use for a parent and pass through unchanged.
    auto* needs = dynamic_cast<TXMLSerializableNeedParent*>(child);
    if (!needs)
        return;
    if (const TRttiClass* expected = needs->SetParent(parent))
        throw EXSSerializationException(
            QStringLiteral("TXMLSerializer.giveParentToSerialized: object %1 wait a parent of class %2, and received a parent of class %3!")
                .arg(child->ClassName(), expected->Name(), parent ? parent->ClassName() : QStringLiteral("nil")));
}

TLoadedObject TXMLSerializer::LoadObjectChild(TRttiObject* parent, const TXmlElement& element)
{
    // fReader is set while RunLoad is parsing and null at any other time.
    if (!fReader)
        throw Exception(QStringLiteral("TXMLSerializer.LoadObjectChild: unexpected context for call"));
    TLoadedObject obj = fReader->getWaitingNode(element);
    if (!obj)
        obj = fReader->LoadObjectLow(element);
    // The handler skipped the object: a single property becomes null, and a list receives a null
    // entry at that place.
    if (!obj)
        return {};
    // The parent is given before the property takes the child. When it is refused, `obj` still
    // owns the child and frees it, unless it was lent.
    giveParentToSerialized(parent, obj.get());
    return obj;
}

namespace {

// A list holds its items as elements; text beside them (a damaged file, or
// a value written in place of the list) would be dropped and the list read
// as empty, and lost at the next save.
void RefuseTextAmongItems(const TXmlElement& element, const QString& where)
{
    for (int i = 0; i < element->childCount(); ++i) {
        TqrxDOMNodeBase* c = element->childAt(i);
        if (c->nodeType() != TqrxNodeType::Text && c->nodeType() != TqrxNodeType::CDataSection)
            continue;
        // White space is let through, since indentation between the items is normal.
        if (!qrxAsCharacterData(c)->data().trimmed().isEmpty())
            throw EXSSerializationException(
                QStringLiteral("XML invalid: property %1 holds text, not a list of items").arg(where));
    }
}

} // namespace

// Each branch gathers the complete list before a single call sets it, so a bad item leaves the
// property's old list in place. The element type named in the file must agree with the property's,
// and no branch converts between the two.
void TXMLSerializer::LoadDynArray(const QString& propName, const TXmlElement& element, TRttiObject& instance,
                                  const TRttiProperty& prop, const QString& elementType)
{
    const QString where = instance.ClassName() + QLatin1Char('.') + propName;
    const TRttiType& t = *prop.type;
    if (t.kind != TRttiKind::DynArray || !t.elemType)
        throw EXSSerializationException(QStringLiteral("XML DynArray: unsupported type(nil) for property ") + where);
    const TRttiType& elem = *t.elemType;
    auto unsupported = [&](const char* what) {
        throw EXSSerializationException(QStringLiteral("XML DynArray%1: unsupported type for property ")
                                            .arg(QLatin1String(what)) + where);
    };
    if (elementType.compare(QLatin1String("Object"), Qt::CaseInsensitive) == 0) {
        if (elem.kind != TRttiKind::Object)
            unsupported("(Obj)");
        RefuseTextAmongItems(element, where);
        std::vector<TLoadedObject> loaded; // the serializer's freed together when one fails
        for (int i = 0; i < element->childCount(); ++i)
            if (TqrxDOMElement* child = qrxAsElement(element->childAt(i)))
                loaded.push_back(LoadObjectChild(&instance, child));
        // One object of the wrong class refuses the whole list while `loaded` still owns the
        // entries.
        for (const TLoadedObject& o : loaded) // before any is handed over
            if (o && elem.Class() && !o.get()->InheritsFrom(*elem.Class()))
                rtti_detail::ThrowClassMismatch(*o.get(), *elem.Class());
        std::vector<std::unique_ptr<TRttiObject>> items;
        items.reserve(loaded.size());
        for (TLoadedObject& o : loaded)
            items.push_back(o.HandOver(nullptr));
        prop.setItems(instance, std::move(items));
        return;
    }
    const bool int32 = elementType.compare(QLatin1String("Int32"), Qt::CaseInsensitive) == 0;
    const bool int64 = elementType.compare(QLatin1String("Int64"), Qt::CaseInsensitive) == 0;
    if (int32 || int64) {
        if (elem.kind != TRttiKind::Integer && elem.kind != TRttiKind::Int64 && elem.kind != TRttiKind::UInt64)
            unsupported("(Int)");
        // The sizes must match exactly: "ArrayOfInt32" is refused for a list of 8-byte integers,
        // although the values would fit.
        if (int32 && elem.size != 4)
            unsupported("(Int32)");
        if (int64 && elem.size != 8)
            unsupported("(Int64)");
        QList<qint64> values;
        // "1;2;3" gives three numbers, and an element with blank text or none gives an empty list.
        for (const QString& piece : SplitItems(GetNodeValue(element))) {
            qint64 v;
            if (!TextToInt64(piece, v))
                CannotConvert(piece, QStringLiteral("integer value"));
            values.append(v);
        }
        prop.setValue(instance, values);
        return;
    }
    if (elementType.compare(QLatin1String("Byte"), Qt::CaseInsensitive) == 0) {
        if (elem.kind != TRttiKind::Integer)
            unsupported("(Int)");
        if (elem.size != 1)
            unsupported("(Byte)");
        QByteArray bytes;
        // The bytes are one Base64 text, not separate items.
        if (!Base64LinesToBytes(GetNodeValue(element), bytes))
            throw EConvertError(QStringLiteral("Invalid Base64 text for property ") + where);
        prop.setValue(instance, bytes);
        return;
    }
    if (elementType.compare(QLatin1String("Enumeration"), Qt::CaseInsensitive) == 0) {
        // Lists of enumerations are supported for one-byte element types alone.
        if (elem.kind != TRttiKind::Enumeration || elem.size != 1)
            unsupported("(Enumeration)");
        QList<qint64> values;
        for (const QString& piece : SplitItems(GetNodeValue(element))) {
            // Spaces around a name are ignored, so "A; B" reads like "A;B".
            const QString name = piece.trimmed();
            const int o = elem.enumType->OrdinalOf(name);
            if (o < 0)
                throw EConvertError(QStringLiteral("GetEnumValueReq: value '%1' invalid").arg(name));
            values.append(o);
        }
        prop.setValue(instance, values);
        return;
    }
    if (elementType.compare(QLatin1String("String"), Qt::CaseInsensitive) == 0) {
        if (elem.kind != TRttiKind::UString)
            unsupported("(String)");
        RefuseTextAmongItems(element, where);
        QStringList values;
        // Strings come one per child element and not split at semicolons, so an item may contain
        // one. A child without text counts as an empty string, which keeps the number and order of
        // the items.
        for (int i = 0; i < element->childCount(); ++i)
            if (TqrxDOMElement* child = qrxAsElement(element->childAt(i)))
                values.append(GetNodeValue(child));
        prop.setValue(instance, values);
        return;
    }
    // Reached when the name after "ArrayOf" is none of those handled above.
    throw EXSSerializationException(QStringLiteral("XML DynArray(?? %1): unsupported type for property ").arg(elementType) +
                                    where);
}
