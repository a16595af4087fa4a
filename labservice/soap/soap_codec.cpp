/*
 * Turns call arguments and contract records into SOAP XML and reads them back, driven by the
 * run-time type data of the record classes, so no record needs code of its own. On the way out
 * AddValue chooses by the kind of the argument, and WriteRecord walks a record's properties,
 * coming back to itself through writeProperty for nested records. On the way in ReadValue,
 * ReadRecord and readProperty mirror these steps. Wire names, the nil mark and the text forms of
 * numbers are shared by both directions, so a change on one side needs its counterpart on the
 * other. Values that do not fit raise ESoapConvertError.
 */
#include "labservice/soap/soap_codec.h"

#include "labservice/contract/contract_record.h"

#include <QByteArray>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

// A byte array is a dynamic array of one-byte integers. It travels as a single Base64 text, so
// writeProperty and readProperty must ask for it before they treat an array as a list of item
// elements.
bool isBytes(const TRttiType& t)
{
    return t.kind == TRttiKind::DynArray && t.elemType && t.elemType->kind == TRttiKind::Integer &&
           t.elemType->size == 1;
}

// Path of an element for error messages: for c inside b inside a it gives a/b/c. The walk ends at
// the first parent that is no element, such as the document.
QString where(const TqrxDOMElement* element)
{
    QString path = element->localName();
    for (auto* p = qrxAsElement(element->parentRaw()); p; p = qrxAsElement(p->parentRaw()))
        path.prepend(p->localName() + QLatin1Char('/'));
    return path;
}

// Never returns, so callers may rely on their check right after it, as readBytes does when it
// dereferences its result.
[[noreturn]] void fail(const TqrxDOMElement* element, const QString& what)
{
    throw ESoapConvertError(QStringLiteral("%1: %2").arg(where(element), what));
}

QString itemNameOf(const TRttiProperty& prop)
{
    // A name set on the property wins, then comes the XML type name of the item's class, then
    // "string" for texts. Items of other kinds are called "int" unless the property names them.
    if (!prop.itemName.isEmpty())
        return prop.itemName;
    const TRttiType* item = prop.type->elemType;
    if (item && item->kind == TRttiKind::Object && item->Class())
        return item->Class()->XmlTypeName();
    return item && item->kind == TRttiKind::UString ? QStringLiteral("string") : QStringLiteral("int");
}

QString itemNamespaceOf(const TRttiProperty& prop)
{
    // Same precedence as for the name: the contract's own setting, then the item's class, then the
    // general arrays namespace. The reading side accepts items by position and does not look at
    // either.
    const QString ns = ContractItemNamespace(prop);
    if (!ns.isEmpty())
        return ns;
    const TRttiType* item = prop.type->elemType;
    if (item && item->kind == TRttiKind::Object && item->Class())
        return item->Class()->XmlNamespace();
    return SerializationArraysNamespace();
}

[[noreturn]] void throwMismatch(const QString& name)
{
    throw ESoapConvertError(QStringLiteral("%1: the value given is not of the declared type").arg(name));
}

// An array value of list type L as one item element each, written by
// writeItem; an absent or empty array as nil, as the contract's arrays have
// no empty form of their own.
template <class L, class F>
void addItems(TSoapWriter& w, TqrxDOMElement* e, const TSoapType& type, const QString& name, const TSoapArg& value,
              F writeItem)
{
    // Three cases are told apart: a list of type L, no value at all, and a value of some other
    // type. The last raises an error, so a wrong argument is not mistaken for an absent one.
    const L* items = std::get_if<L>(&value);
    if (!items && !std::holds_alternative<std::monostate>(value))
        throwMismatch(name);
    if (!items || items->empty()) {
        w.SetNil(e);
        return;
    }
    for (const auto& item : *items)
        writeItem(w.AddElement(e, type.ItemNamespace(), type.ItemName()), item);
}

// The record's own type name and namespace are shared by its element subtype.
const QString& namespaceOfRecord(const TRttiObject& record)
{
    return record.RttiClass().XmlNamespace();
}

} // namespace

QString SoapDoubleText(double v)
{
    // XML Schema spells the special values NaN, INF and -INF, which QString::number does not
    // produce, so they are handled before it.
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // The shortest text that reads back as the same double: 0.1 is written as 0.1 and not with
    // seventeen digits.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString SoapBoolText(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

// ---- TSoapType / TSoapService ---------------------------------------------

QString TSoapType::ContentNamespace() const
{
    // Namespace of the elements inside a value of this type. Simple kinds hold text and no
    // elements, so they give an empty string.
    if (kind == TSoapKind::Record || kind == TSoapKind::RecordArray)
        return Class()->XmlNamespace();
    if (kind == TSoapKind::IntArray || kind == TSoapKind::StringArray)
        return SerializationArraysNamespace();
    return {};
}

QString TSoapType::ItemName() const
{
    switch (kind) {
    case TSoapKind::RecordArray: return Class()->XmlTypeName();
    case TSoapKind::IntArray: return QStringLiteral("int");
    case TSoapKind::StringArray: return QStringLiteral("string");
    default: return {};
    }
}

QString TSoapType::ItemNamespace() const
{
    return ContentNamespace();
}

QString TSoapService::SoapAction(const TSoapOperation& op) const
{
    // No slash is put between the namespace and the service name, so targetNamespace must end with
    // its own: "urn:x/", "S" and "Op" give "urn:x/S/Op".
    return targetNamespace + name + QLatin1Char('/') + op.name;
}

const TSoapOperation* TSoapService::Find(QStringView operationName) const
{
    // Names are compared exactly, including case, and the first match wins. The result points into
    // operations and is valid only as long as that entry; an unknown name gives null.
    for (const TSoapOperation& op : operations)
        if (op.name == operationName)
            return &op;
    return nullptr;
}

QString SoapEnvelopeNamespace()
{
    // The namespace of SOAP 1.1; SOAP 1.2 envelopes use another one. Namespaces are compared as
    // plain text, so not a character may differ.
    return QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
}

QString XmlSchemaInstanceNamespace()
{
    return QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
}

// ---- writing ----------------------------------------------------------------

TSoapWriter::TSoapWriter(TqrxDOMDocument* document) : fDoc(document)
{
    // The fixed prefixes of the document. A namespace missing from this table has no prefix, and
    // AddElement then writes its elements with the local name alone.
    fPrefixes.insert(SoapEnvelopeNamespace(), QStringLiteral("s"));
    fPrefixes.insert(XmlSchemaInstanceNamespace(), QStringLiteral("i"));
    fPrefixes.insert(DataContractNamespace(), QStringLiteral("d"));
    fPrefixes.insert(SerializationArraysNamespace(), QStringLiteral("arr"));
    fPrefixes.insert(SerializationNamespace(), QStringLiteral("ser"));
}

void TSoapWriter::DeclarePrefixes(TqrxDOMElement* element) const
{
    // In a fixed order, so that written documents compare byte for byte.
    static const QString order[] = {SoapEnvelopeNamespace(), XmlSchemaInstanceNamespace(), DataContractNamespace(),
                                    SerializationArraysNamespace(), SerializationNamespace()};
    for (const QString& ns : order) {
        const QString prefix = fPrefixes.value(ns);
        // A prefix already bound to its namespace here or further up is not declared again, so a
        // call for an inner element adds only what is missing.
        if (element->lookupNamespaceURI(prefix) != ns)
            element->setAttributeNS(QrxXmlnsNamespace(), QStringLiteral("xmlns:") + prefix, ns);
    }
}

QString TSoapWriter::PrefixOf(const QString& ns) const
{
    return fPrefixes.value(ns);
}

TqrxRef<TqrxDOMElement> TSoapWriter::AddElement(TqrxDOMNodeBase* parent, const QString& ns, const QString& localName)
{
    const QString prefix = fPrefixes.value(ns);
    TqrxRef<TqrxDOMElement> e =
        fDoc->createElementNS(ns, prefix.isEmpty() ? localName : prefix + QLatin1Char(':') + localName);
    // With a null parent the element is created but left unattached, and the caller has to put it
    // into the document.
    if (parent)
        parent->appendChild(e);
    return e;
}

void TSoapWriter::SetNil(TqrxDOMElement* element)
{
    // Writes i:nil="true", the mark that IsNil looks for by namespace and local name. It sets an
    // attribute only, so callers add no content to the same element.
    element->setAttributeNS(XmlSchemaInstanceNamespace(), fPrefixes.value(XmlSchemaInstanceNamespace()) +
                                                                 QStringLiteral(":nil"),
                            QStringLiteral("true"));
}

void TSoapWriter::addText(TqrxDOMElement* element, const QString& text)
{
    // An empty text leaves an empty element, which TextOf reads back as an empty string. That
    // keeps it distinct from nil.
    if (!text.isEmpty())
        element->appendChild(fDoc->createTextNode(text));
}

void TSoapWriter::AddValue(TqrxDOMNodeBase* parent, const QString& ns, const QString& name, const TSoapType& type,
                           const TSoapArg& value)
{
    // The element is attached before its value is converted. If the conversion raises, the parent
    // already holds an unfinished child, so the document must be given up.
    TqrxRef<TqrxDOMElement> e = AddElement(parent, ns, name);
    auto mismatch = [&name]() { throwMismatch(name); };
    // An absent value counts as 0 here, while a value of another type raises. For an enumeration,
    // absent therefore means ordinal 0.
    auto integer = [&]() -> qint64 {
        if (auto* i = std::get_if<qint64>(&value))
            return *i;
        if (!std::holds_alternative<std::monostate>(value))
            mismatch();
        return 0;
    };
    // An absent argument is written differently by kind: Int and Char as 0, Bool as false, String
    // as an empty element, and dates, records and arrays as nil. A value of the wrong type raises
    // ESoapConvertError in every case.
    switch (type.kind) {
    case TSoapKind::None: mismatch(); return;
    case TSoapKind::Int:
    case TSoapKind::Char: addText(e, QString::number(integer())); return;
    case TSoapKind::Enum: {
        const qint64 ordinal = integer();
        // NameOf answers an ordinal without a name with an empty text. That is turned into an
        // error here, as an empty element would tell the receiver nothing.
        const QString text = type.enumType->NameOf(ordinal);
        if (text.isEmpty())
            throw ESoapConvertError(QStringLiteral("%1: %2 is no value of %3").arg(name).arg(ordinal).arg(
                type.enumType->Name()));
        addText(e, text);
        return;
    }
    case TSoapKind::Bool:
        if (auto* b = std::get_if<bool>(&value))
            addText(e, SoapBoolText(*b));
        else if (std::holds_alternative<std::monostate>(value))
            addText(e, SoapBoolText(false));
        else
            mismatch();
        return;
    case TSoapKind::String:
        if (auto* s = std::get_if<QString>(&value))
            addText(e, *s);
        else if (!std::holds_alternative<std::monostate>(value))
            mismatch();
        return;
    case TSoapKind::DateTime: {
        // The argument holds a borrowed pointer, which may itself be null. A null pointer and an
        // absent argument both become nil.
        auto* p = std::get_if<const TXSDateTime*>(&value);
        if (!p && !std::holds_alternative<std::monostate>(value))
            mismatch();
        if (p && *p)
            addText(e, (*p)->NativeToXS());
        else
            SetNil(e);
        return;
    }
    case TSoapKind::Record: {
        auto* p = std::get_if<const TRttiObject*>(&value);
        if (!p && !std::holds_alternative<std::monostate>(value))
            mismatch();
        // The declared class goes along, so that WriteRecord can mark a record of a derived class.
        if (p && *p)
            WriteRecord(e, **p, *type.Class());
        else
            SetNil(e);
        return;
    }
    case TSoapKind::RecordArray:
        addItems<std::vector<const TRttiObject*>>(*this, e, type, name, value,
                                                  [&](TqrxDOMElement* ie, const TRttiObject* item) {
                                                      // A null item is written as a nil element and not
                                                      // skipped, so the items behind it keep their
                                                      // positions. readRecordItems turns it back into a
                                                      // null entry.
                                                      if (item)
                                                          WriteRecord(ie, *item, *type.Class());
                                                      else
                                                          SetNil(ie);
                                                  });
        return;
    case TSoapKind::IntArray:
        addItems<QList<qint32>>(*this, e, type, name, value,
                                [&](TqrxDOMElement* ie, qint32 i) { addText(ie, QString::number(i)); });
        return;
    case TSoapKind::StringArray:
        addItems<QStringList>(*this, e, type, name, value,
                              [&](TqrxDOMElement* ie, const QString& s) { addText(ie, s); });
        return;
    }
}

void TSoapWriter::WriteRecord(TqrxDOMElement* element, const TRttiObject& record, const TRttiClass& declared)
{
    const TRttiClass& cls = record.RttiClass();
    // A record of exactly the declared class needs no type mark. Any other must say what it is, or
    // the receiver would read it as the declared type.
    if (&cls != &declared) {
        // Accepted is a descendant of the declared class. If the declared class is an element
        // subtype, descent from its parent is enough, because both share one XML type.
        if (!cls.InheritsFrom(declared) && !(IsElementSubtype(declared) && cls.InheritsFrom(*declared.Parent())))
            throw ESoapConvertError(QStringLiteral("%1: a %2 cannot stand for a %3")
                                        .arg(element->localName(), cls.Name(), declared.Name()));
        // The prefix stands inside the attribute's value, where it is plain text to the DOM. It
        // resolves only if DeclarePrefixes has bound it on this element or on one above.
        const QString prefix = fPrefixes.value(cls.XmlNamespace());
        element->setAttributeNS(XmlSchemaInstanceNamespace(),
                                fPrefixes.value(XmlSchemaInstanceNamespace()) + QStringLiteral(":type"),
                                prefix.isEmpty() ? cls.XmlTypeName() : prefix + QLatin1Char(':') + cls.XmlTypeName());
    }
    // All properties, inherited ones included, are written in the namespace of the record's actual
    // class, not of the declared one.
    const QString& ns = namespaceOfRecord(record);
    for (const TRttiProperty* prop : cls.Properties()) {
        if (prop->IsEvent())
            continue;
        // Only an optional property may be left out, and only when the record says it is not
        // stored. The others are always written, if need be as nil or as an empty element.
        if ((prop->flagWord & rpfOptional) && !prop->IsStored(record))
            continue;
        writeProperty(element, ns, *prop, record);
    }
}

void TSoapWriter::writeProperty(TqrxDOMElement* element, const QString& ns, const TRttiProperty& prop,
                                const TRttiObject& record)
{
    const TRttiType& t = *prop.type;
    TqrxRef<TqrxDOMElement> e = AddElement(element, ns, prop.WireName());
    // The work is split over two switches because objects and object arrays are fetched through
    // getObject and getItems, the rest through getValue. Each case of the first switch returns, so
    // the second sees simple kinds only.
    switch (t.kind) {
    case TRttiKind::Object: {
        // A TRemotableXS is an object in memory but a plain value in XML, so it is written as
        // text. It has to be recognised before WriteRecord, which would write its properties as
        // child elements.
        TRttiObject* obj = prop.getObject(record);
        if (!obj)
            SetNil(e);
        else if (auto* xs = dynamic_cast<TRemotableXS*>(obj))
            addText(e, xs->NativeToXS());
        else
            WriteRecord(e, *obj, *t.Class());
        return;
    }
    case TRttiKind::DynArray: {
        if (t.IsObjectArray()) {
            const std::vector<TRttiObject*> items = prop.getItems(record);
            // An empty array is written as nil; readProperty turns nil back into an empty list, so
            // nothing is lost between the two.
            if (items.empty()) {
                SetNil(e);
                return;
            }
            const QString itemNs = itemNamespaceOf(prop), itemName = itemNameOf(prop);
            for (TRttiObject* item : items) {
                TqrxRef<TqrxDOMElement> ie = AddElement(e, itemNs, itemName);
                if (item)
                    WriteRecord(ie, *item, *t.elemType->Class());
                else
                    SetNil(ie);
            }
            return;
        }
        const TRttiValue v = prop.getValue(record);
        // Bytes are handled before the item loop, which would otherwise make one element of each
        // byte. No bytes at all become nil.
        if (isBytes(t)) {
            const QByteArray& bytes = std::get<QByteArray>(v);
            if (bytes.isEmpty())
                SetNil(e);
            else
                addText(e, QString::fromLatin1(bytes.toBase64()));
            return;
        }
        const QString itemNs = itemNamespaceOf(prop), itemName = itemNameOf(prop);
        // The items are first turned into texts, whatever their type, so that the choice of nil
        // and the writing of elements follow once for all of them. Integers and enumerations share
        // QList of qint64; elemType tells which of them is written by name.
        QStringList texts;
        if (auto* strings = std::get_if<QStringList>(&v)) {
            texts = *strings;
        } else if (auto* ints = std::get_if<QList<qint64>>(&v)) {
            for (qint64 i : *ints)
                texts.append(t.elemType->kind == TRttiKind::Enumeration ? t.elemType->enumType->NameOf(i)
                                                                       : QString::number(i));
        } else if (auto* doubles = std::get_if<QList<double>>(&v)) {
            for (double d : *doubles)
                texts.append(SoapDoubleText(d));
        }
        if (texts.isEmpty()) {
            SetNil(e);
            return;
        }
        for (const QString& s : texts)
            addText(AddElement(e, itemNs, itemName), s);
        return;
    }
    default: break;
    }
    const TRttiValue v = prop.getValue(record);
    switch (t.kind) {
    case TRttiKind::Integer:
    case TRttiKind::Int64:
    case TRttiKind::Char: addText(e, QString::number(std::get<qint64>(v))); return;
    // An unsigned value travels in a qint64 with the same bits: a stored -1 is written as
    // 18446744073709551615. readInteger makes the reverse conversion.
    case TRttiKind::UInt64: addText(e, QString::number(quint64(std::get<qint64>(v)))); return;
    case TRttiKind::Float: addText(e, SoapDoubleText(std::get<double>(v))); return;
    case TRttiKind::UString: addText(e, std::get<QString>(v)); return;
    case TRttiKind::Enumeration:
        // A boolean also has the kind Enumeration; it is recognised by the bool in its value and
        // written as true or false, not by name.
        if (auto* b = std::get_if<bool>(&v))
            addText(e, SoapBoolText(*b));
        else
            addText(e, t.enumType->NameOf(std::get<qint64>(v)));
        return;
    default:
        throw ESoapConvertError(
            QStringLiteral("%1.%2: no XML form for %3").arg(record.ClassName(), prop.name, t.name));
    }
}

// ---- reading ----------------------------------------------------------------

bool TSoapReader::IsNil(TqrxDOMElement* element)
{
    // XML Schema allows both "true" and "1" for a boolean. A missing attribute gives an empty text
    // and so counts as not nil.
    const QString v = element->getAttributeNS(XmlSchemaInstanceNamespace(), QStringLiteral("nil")).trimmed();
    return v == u"true" || v == u"1";
}

QString TSoapReader::TextOf(TqrxDOMElement* element)
{
    // Text may arrive in several pieces, with CDATA among them, so the pieces are joined. Comments
    // are passed over. A child element raises an error, because a record in place of a value would
    // otherwise read as an empty text. Blanks are kept, and callers that need a number trim them.
    QString text;
    for (int i = 0; i < element->childCount(); ++i) {
        TqrxDOMNodeBase* n = element->childAt(i);
        if (n->nodeType() == TqrxNodeType::Text || n->nodeType() == TqrxNodeType::CDataSection)
            text += static_cast<TqrxDOMCharacterData*>(n)->data();
        else if (n->nodeType() == TqrxNodeType::Element)
            fail(element, QStringLiteral("an element where a value was expected"));
    }
    return text;
}

TqrxDOMElement* TSoapReader::FirstChildElement(TqrxDOMNodeBase* node)
{
    // Skips the line breaks and comments that may stand before the first element. Null means there
    // is no child element at all.
    for (int i = 0; i < node->childCount(); ++i)
        if (TqrxDOMElement* e = qrxAsElement(node->childAt(i)))
            return e;
    return nullptr;
}

TqrxDOMElement* TSoapReader::Child(TqrxDOMElement* element, QStringView localName)
{
    // Only the local name counts; prefix and namespace are ignored. Of several elements with the
    // same name the first is returned.
    for (int i = 0; i < element->childCount(); ++i) {
        TqrxDOMElement* e = qrxAsElement(element->childAt(i));
        if (e && e->localName() == localName)
            return e;
    }
    return nullptr;
}

qint64 TSoapReader::ToInteger(const QString& text, qint64 min, qint64 max, const QString& where)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    // Both bounds are inclusive. An empty text is an error and not 0, and the message quotes the
    // text as it came, before trimming.
    if (!ok || v < min || v > max)
        throw ESoapConvertError(QStringLiteral("%1: '%2' is not a valid integer").arg(where, text));
    return v;
}

bool TSoapReader::ToBool(const QString& text, const QString& where)
{
    const QString t = text.trimmed();
    if (t == u"true" || t == u"1")
        return true;
    if (t == u"false" || t == u"0")
        return false;
    throw ESoapConvertError(QStringLiteral("%1: '%2' is not a valid boolean").arg(where, text));
}

double TSoapReader::ToDouble(const QString& text, const QString& where)
{
    const QString t = text.trimmed();
    if (t == u"INF")
        return std::numeric_limits<double>::infinity();
    if (t == u"-INF")
        return -std::numeric_limits<double>::infinity();
    if (t == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || std::isnan(v) || std::isinf(v))
        throw ESoapConvertError(QStringLiteral("%1: '%2' is not a valid number").arg(where, text));
    return v;
}

namespace {

qint64 readInteger(TqrxDOMElement* e, const TRttiType& t)
{
    const QString text = TSoapReader::TextOf(e);
    // The upper half of the unsigned range does not fit into qint64, so the text is read as
    // unsigned and the bits are kept. ToInteger, with its signed bounds, would refuse such
    // numbers.
    if (t.kind == TRttiKind::UInt64) {
        bool ok = false;
        const quint64 v = text.trimmed().toULongLong(&ok);
        if (!ok)
            fail(e, QStringLiteral("'%1' is not a valid integer").arg(text));
        return qint64(v);
    }
    qint64 min = std::numeric_limits<qint64>::min(), max = std::numeric_limits<qint64>::max();
    // The bounds follow from the size: one byte gives -128 to 127 signed and 0 to 255 unsigned.
    // Eight-byte types keep the full qint64 range, as a shift by 64 bits would be undefined.
    if (t.size < 8) {
        const int bits = t.size * 8;
        min = t.isSigned ? -(qint64(1) << (bits - 1)) : 0;
        max = t.isSigned ? (qint64(1) << (bits - 1)) - 1 : (qint64(1) << bits) - 1;
    }
    return TSoapReader::ToInteger(text, min, max, where(e));
}

qint64 readEnum(TqrxDOMElement* e, const TRttiEnumType& type)
{
    const QString text = TSoapReader::TextOf(e).trimmed();
    // Names must match in case, and a negative ordinal means the name is unknown.
    const int ordinal = type.OrdinalOf(text, Qt::CaseSensitive);
    if (ordinal < 0)
        fail(e, QStringLiteral("'%1' is no value of %2").arg(text, type.Name()));
    return ordinal;
}

QByteArray readBytes(TqrxDOMElement* e)
{
    QString text = TSoapReader::TextOf(e);
    // Base64 in XML may be broken into lines, but the strict decoder below stops at any foreign
    // character, so white space goes first.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    // toLatin1 has no defined result for characters beyond Latin-1. The decoded bytes therefore
    // count only if the text itself was plain ASCII.
    bool latin = true;
    for (QChar c : text)
        latin = latin && c.unicode() < 0x80;
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!latin || !decoded)
        fail(e, QStringLiteral("not valid Base64"));
    return *decoded;
}

std::unique_ptr<TRttiObject> readXS(TqrxDOMElement* e, const TRttiClass& cls)
{
    std::unique_ptr<TRttiObject> obj = cls.Create();
    // The cast is used without a check, so cls must descend from TRemotableXS. readProperty makes
    // sure of that before it calls.
    auto* xs = dynamic_cast<TRemotableXS*>(obj.get());
    try {
        xs->XSToNative(TSoapReader::TextOf(e));
    } catch (const EConvertError& ex) {
        // The value's own error knows nothing of the document; raising it anew adds the path of
        // the element.
        fail(e, ex.Message());
    }
    return obj;
}

// The class an element stands for: the declared one, or the extension its
// schema-instance type names.
const TRttiClass& classOf(TqrxDOMElement* e, const TRttiClass& declared)
{
    const QString type = e->getAttributeNS(XmlSchemaInstanceNamespace(), QStringLiteral("type")).trimmed();
    const TRttiClass* cls = &declared;
    if (!type.isEmpty()) {
        // "d:Order" is split into the prefix d and the name Order. Without a colon the default
        // namespace is looked up. The prefix itself means nothing, since each sender chooses its
        // own; what counts is the namespace bound to it.
        const qsizetype colon = type.indexOf(QLatin1Char(':'));
        const QString local = colon < 0 ? type : type.mid(colon + 1);
        const QString ns = e->lookupNamespaceURI(colon < 0 ? QString() : type.left(colon));
        cls = ContractClassForXmlType(declared, local);
        // The namespace is compared only if one was found for the prefix. The name must always
        // lead to a class that fits the declared one.
        if (!cls || (!ns.isEmpty() && ns != cls->XmlNamespace()))
            fail(e, QStringLiteral("the type %1 is not a kind of %2").arg(type, declared.XmlTypeName()));
    } else if (IsElementSubtype(declared)) {
        // Without a type mark an element subtype stands for its parent, the class whose XML type
        // it shares, so the parent is what gets created.
        cls = declared.Parent();
    }
    // Asked before Create is called, so that the error can name the element.
    if (!cls->CanCreate())
        fail(e, QStringLiteral("%1 cannot be created").arg(cls->Name()));
    return *cls;
}

std::vector<std::unique_ptr<TRttiObject>> readRecordItems(TqrxDOMElement* e, const TRttiClass& itemClass)
{
    std::vector<std::unique_ptr<TRttiObject>> items;
    // Every child element is an item, whatever its name. A nil item gives a null entry, so
    // positions are kept.
    for (int i = 0; i < e->childCount(); ++i)
        if (TqrxDOMElement* ie = qrxAsElement(e->childAt(i)))
            items.push_back(TSoapReader::ReadRecord(ie, itemClass));
    return items;
}

template <class F>
void forEachItem(TqrxDOMElement* e, F f)
{
    // The counterpart of readRecordItems for simple items: text and comments between the elements
    // are passed over, and names are not compared.
    for (int i = 0; i < e->childCount(); ++i)
        if (TqrxDOMElement* ie = qrxAsElement(e->childAt(i)))
            f(ie);
}

void readProperty(TqrxDOMElement* e, const TRttiProperty& prop, TRttiObject& record)
{
    const TRttiType& t = *prop.type;
    const bool nil = TSoapReader::IsNil(e);
    switch (t.kind) {
    case TRttiKind::Object:
        // A property that cannot be set is passed over, and the content of its element is not even
        // read.
        if (!prop.setObject)
            return;
        // Nil sets the object to null explicitly, which differs from a missing element: there the
        // property is not touched at all.
        if (nil)
            prop.setObject(record, nullptr);
        else if (t.Class()->InheritsFrom(TRemotableXS::StaticClass()))
            prop.setObject(record, readXS(e, *t.Class()));
        else
            prop.setObject(record, TSoapReader::ReadRecord(e, *t.Class()));
        return;
    case TRttiKind::DynArray:
        if (t.IsObjectArray()) {
            // A nil array becomes an empty list, the reverse of what writeProperty does with an
            // empty one.
            if (prop.setItems)
                prop.setItems(record, nil ? std::vector<std::unique_ptr<TRttiObject>>()
                                          : readRecordItems(e, *t.elemType->Class()));
            return;
        }
        if (!prop.setValue)
            return;
        // The element type decides which list is handed to setValue: bytes, texts, doubles, or
        // qint64 for integers and enumerations. These are the same types writeProperty expects
        // from getValue, so both places must change together.
        if (isBytes(t)) {
            prop.setValue(record, nil ? QByteArray() : readBytes(e));
        } else if (t.elemType->kind == TRttiKind::UString) {
            QStringList items;
            if (!nil)
                forEachItem(e, [&](TqrxDOMElement* ie) { items.append(TSoapReader::TextOf(ie)); });
            prop.setValue(record, items);
        } else if (t.elemType->kind == TRttiKind::Float) {
            QList<double> items;
            if (!nil)
                forEachItem(e, [&](TqrxDOMElement* ie) {
                    items.append(TSoapReader::ToDouble(TSoapReader::TextOf(ie), where(ie)));
                });
            prop.setValue(record, items);
        } else {
            QList<qint64> items;
            if (!nil)
                forEachItem(e, [&](TqrxDOMElement* ie) {
                    items.append(t.elemType->kind == TRttiKind::Enumeration ? readEnum(ie, *t.elemType->enumType)
                                                                            : readInteger(ie, *t.elemType));
                });
            prop.setValue(record, items);
        }
        return;
    default: break;
    }
    // A nil scalar or string has no value to store: the field stays unspecified.
    if (nil || !prop.setValue)
        return;
    switch (t.kind) {
    case TRttiKind::Integer:
    case TRttiKind::Int64:
    case TRttiKind::UInt64:
    case TRttiKind::Char: prop.setValue(record, readInteger(e, t)); return;
    case TRttiKind::Float: prop.setValue(record, TSoapReader::ToDouble(TSoapReader::TextOf(e), where(e))); return;
    case TRttiKind::UString: prop.setValue(record, TSoapReader::TextOf(e)); return;
    case TRttiKind::Enumeration:
        // The boolean type is recognised by the identity of its enumeration. It has its own reader
        // because "1" and "0" are valid too, which readEnum would refuse as unknown names.
        if (t.enumType == &RttiBooleanEnum())
            prop.setValue(record, TSoapReader::ToBool(TSoapReader::TextOf(e), where(e)));
        else
            prop.setValue(record, readEnum(e, *t.enumType));
        return;
    default: fail(e, QStringLiteral("no XML form for %1").arg(t.name));
    }
}

} // namespace

void TSoapReader::ReadRecordInto(TqrxDOMElement* element, TRttiObject& record)
{
    const TRttiClass& cls = record.RttiClass();
    // First element of each name; the order of the children does not matter.
    QHash<QString, TqrxDOMElement*> children;
    // Running backwards lets an earlier element overwrite a later one of the same name: of a, b, a
    // the first a remains.
    for (int i = element->childCount() - 1; i >= 0; --i)
        if (TqrxDOMElement* e = qrxAsElement(element->childAt(i)))
            children[e->localName()] = e;
    for (const TRttiProperty* prop : cls.Properties()) {
        if (prop->IsEvent())
            continue;
        // A missing element leaves the property as it was, and elements no property asks for are
        // ignored, so additions by the sender do no harm here.
        if (TqrxDOMElement* e = children.value(prop->WireName()))
            readProperty(e, *prop, record);
    }
}

std::unique_ptr<TRttiObject> TSoapReader::ReadRecord(TqrxDOMElement* element, const TRttiClass& declared)
{
    // Nil is checked before the class is worked out, so a nil element gives null even if its type
    // mark is unknown.
    if (IsNil(element))
        return nullptr;
    // classOf may choose an extension of the declared class. ReadRecordInto takes the properties
    // from the created object, so the fields of the extension are read as well.
    std::unique_ptr<TRttiObject> record = classOf(element, declared).Create();
    ReadRecordInto(element, *record);
    return record;
}

TSoapValue TSoapReader::ReadValue(TqrxDOMElement* element, const TSoapType& type)
{
    // Nil gives no value for every kind. For arrays this differs from an element without items,
    // which gives an empty list.
    if (IsNil(element))
        return std::monostate();
    const QString at = where(element);
    switch (type.kind) {
    case TSoapKind::None: return std::monostate();
    case TSoapKind::Int:
    case TSoapKind::Char:
        // The result travels as qint64 but must fit into 32 bits; 2147483648 is refused.
        return ToInteger(TextOf(element), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), at);
    case TSoapKind::Enum: return readEnum(element, *type.enumType);
    case TSoapKind::Bool: return ToBool(TextOf(element), at);
    case TSoapKind::String: return TextOf(element);
    case TSoapKind::DateTime: {
        auto dt = std::make_unique<TXSDateTime>();
        try {
            dt->XSToNative(TextOf(element));
        } catch (const EConvertError& ex) {
            fail(element, ex.Message());
        }
        // Dates and records are handed over with ownership, unlike the borrowed pointers in the
        // arguments of AddValue.
        return dt;
    }
    case TSoapKind::Record: return ReadRecord(element, *type.Class());
    case TSoapKind::RecordArray: return readRecordItems(element, *type.Class());
    case TSoapKind::IntArray: {
        QList<qint32> items;
        forEachItem(element, [&](TqrxDOMElement* ie) {
            items.append(qint32(ToInteger(TextOf(ie), std::numeric_limits<qint32>::min(),
                                          std::numeric_limits<qint32>::max(), where(ie))));
        });
        return items;
    }
    case TSoapKind::StringArray: {
        QStringList items;
        forEachItem(element, [&](TqrxDOMElement* ie) { items.append(TextOf(ie)); });
        return items;
    }
    }
    return std::monostate();
}
