#include "xml/serializer/serializer_text.h"
#include "xml/serializer/xml_serializer_parsers.h"
#include "xml/text_stream.h"

#include <QIODevice>

using namespace xs_text;

// ---- streaming writer ----

TXMLSerializerParserToXml::TXMLSerializerParserToXml(TXMLSerializer& aSerializer, QIODevice& aStm)
    : fSerializer(aSerializer),
      fText(std::make_unique<TTextStreamWriter>(aStm, TTextCodec::ByName(aSerializer.XMLData().parserEncoding()),
                                                4096)),
      fDotNetExport(aSerializer.StorageOptions().Contains(TxsStorageOptionTypes::soDotNetExport))
{
    setManageNamespaces(aSerializer.XMLData().manageNamespaces());
    outputStartStream(*fText);
}

TXMLSerializerParserToXml::~TXMLSerializerParserToXml()
{
    outputEnd();
}

void TXMLSerializerParserToXml::beginNode(TqrxDOMNodeBase* node)
{
    TqrxDOMElement* el = qrxAsElement(node);
    if (fDotNetExport && el && el->nodeType() == TqrxNodeType::Element) {
        if (el->tagName() == QLatin1String("Type_"))
            el->change_nodeName(QStringLiteral("Type"));
        if (el->tagName() == QLatin1String("CommandSerial") && !el->hasAttribute(QStringLiteral("xmlns:xsi"))) {
            // The namespace declarations go before the element's own attributes.
            QList<QPair<QString, QString>> own;
            for (int i = 0; i < el->attributeCount(); ++i)
                own.append({el->attributeAt(i)->nodeName(), el->attributeAt(i)->nodeValue()});
            for (const auto& a : own)
                el->removeAttribute(a.first);
            el->setAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
            el->setAttribute(QStringLiteral("xmlns:xsd"), QStringLiteral("http://www.w3.org/2001/XMLSchema"));
            for (const auto& a : own)
                el->setAttribute(a.first, a.second);
        }
    }
    TqrxDomToXmlParser::beginNode(node);
}

void TXMLSerializerParserToXml::writeAttribute(const QString& name, const QString& value)
{
    if (fDotNetExport && name == QLatin1String("Type_"))
        TqrxDomToXmlParser::writeAttribute(QStringLiteral("Type"), value);
    else
        TqrxDomToXmlParser::writeAttribute(name, value);
}

void TXMLSerializerParserToXml::stackPushNode(const TXmlElement& node)
{
    const int n = int(fXmlStack.size());
    int& c = fXmlStackLevel;
    if (!(n - 2 <= c && c <= n - 1))
        throw Exception(QStringLiteral("TXMLSerializerParserToXml.stackPushNode: unexpected ctx"));
    ++c;
    if (c < n) {
        if (fXmlStack[size_t(c)].fNode.get() == node.get())
            return;
        FlushTop();
        fXmlStack[size_t(c)] = {node, -1};
    } else {
        fXmlStack.push_back({node, -1});
    }
}

void TXMLSerializerParserToXml::stackPopNode(const TXmlElement&)
{
    const int n = int(fXmlStack.size());
    int& c = fXmlStackLevel;
    if (!(0 <= c && c < n))
        throw Exception(QStringLiteral("TXMLSerializerParserToXml.stackPopNode: unexpected ctx"));
    if (c < n - 1) {
        if (n != c + 2)
            throw Exception(QStringLiteral("TXMLSerializerParserToXml.stackPopNode: unexpected ctx(2)"));
        FlushTop();
        fXmlStack.pop_back();
    }
    --c;
}

void TXMLSerializerParserToXml::FlushTop()
{
    const int n = int(fXmlStack.size());
    TXmlStack& top = fXmlStack.back();
    const TXmlElement node = top.fNode; // kept alive while it is written
    TXmlElement parent;
    if (n >= 2)
        parent = stackFlushNodeHeader(n - 2, node);
    fLevel = n - 1;
    if (top.fInnerDoneIdx < 0) {
        writeNode(node);
    } else {
        for (int i = 0; i < node->childCount(); ++i)
            writeNode(node->childAt(i));
        node->writeFooterToXml(*this);
    }
    if (parent)
        parent->removeChild(node);
}

TXmlElement TXMLSerializerParserToXml::stackFlushNodeHeader(int i, const TXmlElement& child)
{
    TXmlStack& entry = fXmlStack[size_t(i)];
    const TXmlElement e = entry.fNode;
    if (entry.fInnerDoneIdx >= 0)
        return e;
    if (i > 0)
        stackFlushNodeHeader(i - 1, e);
    fLevel = i;
    if (i == 0 && fIncludeXmlDecl) {
        fIncludeXmlDecl = false;
        writeNode(fSerializer.XMLData().get_xmlDeclNodeForced());
    }
    if (!e->writeHeaderToXml(*this))
        throw Exception(QStringLiteral("TXMLSerializerParserToXml.stackFlushNodeHeader: unexpected result"));
    entry.fInnerDoneIdx = 0;
    for (;;) {
        const TqrxRef<TqrxDOMNodeBase> first = e->firstChild();
        if (!first)
            throw Exception(QStringLiteral("TXMLSerializerParserToXml.stackFlushNodeHeader: unexpected ctx"));
        if (first.get() == child.get())
            break;
        writeNode(first);
        if (!e->removeChild(first))
            throw Exception(QStringLiteral("TXMLSerializerParserToXml.stackFlushNodeHeader: unexpected ctx (2)"));
    }
    return e;
}

void TXMLSerializerParserToXml::Flush()
{
    if (fXmlStackLevel != -1 || fXmlStack.size() > 1)
        throw Exception(QStringLiteral("TXMLSerializerParserToXml.Flush: unexpected ctx"));
    if (!fXmlStack.empty())
        FlushTop();
    fXmlStack.clear();
    fText->Flush();
}

// ---- the walk over the objects ----

namespace {

// The variant type a simple property is read as; -1 when none describes it.
int VarTypeOf(const TRttiType& t)
{
    switch (t.kind) {
    case TRttiKind::Integer:
    case TRttiKind::Int64:
    case TRttiKind::Char:
    case TRttiKind::Set:
        return varInt64;
    case TRttiKind::UInt64:
        return varUInt64;
    case TRttiKind::Float:
    case TRttiKind::Currency:
    case TRttiKind::DateTime:
        return varDouble;
    case TRttiKind::UString:
        return varUString;
    default:
        return -1;
    }
}

// What an array of this element type is read as, for the error of an array
// that has no file form.
int ArrayVarTypeOf(const TRttiType& elem)
{
    switch (elem.kind) {
    case TRttiKind::Integer:
        switch (elem.size) {
        case 1: return varArray | (elem.isSigned ? varShortInt : varByte);
        case 2: return varArray | (elem.isSigned ? varSmallint : varWord);
        default: return varArray | (elem.isSigned ? varInteger : varLongWord);
        }
    case TRttiKind::Int64: return varArray | varInt64;
    case TRttiKind::UInt64: return varArray | varUInt64;
    case TRttiKind::Char: return varArray | varWord;
    case TRttiKind::Float: return varArray | (elem.size == 4 ? varSingle : varDouble);
    case TRttiKind::Currency: return varArray | varCurrency;
    case TRttiKind::DateTime: return varArray | varDate;
    case TRttiKind::Enumeration: return varArray | (elem.size == 1 ? varByte : varWord);
    case TRttiKind::UString: return varArray | varUString;
    default: return varArray | varVariant;
    }
}

[[noreturn]] void UnknownType(int code)
{
    throw EXSSerializationException(QStringLiteral("Property type %1 unknown")
                                        .arg(QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0'))));
}

QString EnumText(const TRttiEnumType& e, qint64 ordinal)
{
    const QString name = e.NameOf(ordinal);
    if (name == QLatin1String("True"))
        return QStringLiteral("true");
    if (name == QLatin1String("False"))
        return QStringLiteral("false");
    return name;
}

qint64 OrdinalOf(const TRttiValue& v)
{
    if (auto* b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    return std::get<qint64>(v);
}

QString SimpleText(const TRttiType& t, const TRttiValue& v)
{
    switch (t.kind) {
    case TRttiKind::Float:
        return FloatToText(std::get<double>(v), t.size == 4 ? TFloatFit::Single : TFloatFit::Double);
    case TRttiKind::DateTime:
        return FloatToText(std::get<double>(v));
    case TRttiKind::Currency:
        return FloatToText(double(std::get<qint64>(v)) / 10000.0, TFloatFit::TenThousandths);
    case TRttiKind::UString:
        return std::get<QString>(v);
    default:
        return QString::number(std::get<qint64>(v));
    }
}

} // namespace

TXmlElement TXMLSerializer::SaveObjectNode(const TXmlElement& aParent, const TRttiObject* aObject,
                                           const QString& aObjectName, bool withClassElement)
{
    if (!aObject)
        return nullptr;
    TXmlElement result;
    if (OnStartObjectSave) {
        bool skip = false;
        OnStartObjectSave(*this, aObject, aObjectName, aParent, result, skip);
        if (skip)
            return result;
    }
    if (withClassElement)
        result = NewNode(aParent, ClassNameForInstance(aObject, fSpecialClasses.Contains(TxsSpecialClassTypes::scTonlyRegistered)),
                         aObjectName);
    else
        result = aParent;
    const bool pushParent = withClassElement && aParent;
    if (pushParent)
        fWriter->stackPushNode(aParent);
    fWriter->stackPushNode(result);

    // The save stops at the first failure, without closing what is open: the
    // output then holds what was written so far, and the file savers drop it.
    for (const TRttiItem& item : TRttiCache::Get(aObject->RttiClass()).PropInfoForRead()) {
        const TRttiProperty& prop = *item.propInfo;
        if (!prop.IsStored(*aObject))
            continue;
        try {
            SaveProperty(result, *aObject, prop);
        } catch (...) {
            throw EXSSetPropertyException(QStringLiteral("XML Serializer. Cannot save property %1 of instance of %2")
                                              .arg(prop.name, aObject->ClassName()),
                                          std::current_exception());
        }
    }
    fWriter->stackPopNode(result);
    if (pushParent)
        fWriter->stackPopNode(aParent);
    if (OnEndObjectSave)
        OnEndObjectSave(*this, aObject, aObjectName, result);
    return result;
}

void TXMLSerializer::SaveProperty(const TXmlElement& aNode, const TRttiObject& aObject, const TRttiProperty& prop)
{
    const TRttiType& t = *prop.type;
    switch (t.kind) {
    case TRttiKind::Enumeration: {
        TXmlElement el = NewProperty(aNode, prop.name, QStringLiteral("Enumeration"));
        SetNodeValue(el, EnumText(*t.enumType, OrdinalOf(prop.getValue(aObject))));
        return;
    }
    case TRttiKind::Object: {
        const TRttiObject* obj = prop.getObject(aObject);
        if (t.Class() == &TXSDateTime::StaticClass()) {
            if (obj) {
                TXmlElement el = NewProperty(aNode, prop.name, QStringLiteral("XSDateTime"));
                SetNodeValue(el, static_cast<const TXSDateTime*>(obj)->NativeToXS());
            }
            return;
        }
        if (auto* xs = dynamic_cast<const TRemotableXS*>(obj)) {
            TXmlElement el = NewProperty(aNode, prop.name, QStringLiteral("XS:") + ClassNameForInstance(obj, true));
            SetNodeValue(el, xs->NativeToXS());
            return;
        }
        TXmlElement el = NewProperty(aNode, prop.name, QStringLiteral("Object"));
        SaveObjectNode(el, obj, QString(), !fStorageOptions.Contains(TxsStorageOptionTypes::soDotNetExport));
        return;
    }
    case TRttiKind::Event:
        return;
    case TRttiKind::DynArray:
        if (SaveDynArray(prop.name, aNode, aObject, prop))
            return;
        UnknownType(ArrayVarTypeOf(*t.elemType));
    default:
        break;
    }
    const int code = VarTypeOf(t);
    const QString typeName = VariantTypeName(code);
    if (typeName.isEmpty())
        UnknownType(code);
    TXmlElement el = NewProperty(aNode, prop.name, typeName);
    SetNodeValue(el, SimpleText(t, prop.getValue(aObject)));
}

bool TXMLSerializer::SaveDynArray(const QString& aName, const TXmlElement& aNode, const TRttiObject& aObject,
                                  const TRttiProperty& prop)
{
    const TRttiType& elem = *prop.type->elemType;
    if (elem.kind == TRttiKind::Object) {
        const std::vector<TRttiObject*> items = prop.getItems(aObject);
        if (items.empty())
            return true;
        TXmlElement el = NewProperty(aNode, aName, QStringLiteral("Array"));
        for (size_t i = 0; i < items.size(); ++i)
            SaveObjectNode(el, items[i], QString::number(i), true);
        return true;
    }
    const TRttiValue v = prop.getValue(aObject);
    switch (elem.kind) {
    case TRttiKind::Enumeration: {
        if (elem.size != 1)
            break;
        const QList<qint64>& l = std::get<QList<qint64>>(v);
        if (l.isEmpty())
            return true;
        QStringList names;
        names.reserve(l.size());
        for (qint64 o : l)
            names << elem.enumType->NameOf(o);
        SetNodeValue(NewProperty(aNode, aName, QStringLiteral("ArrayOfEnumeration")), names.join(QLatin1String("; ")));
        return true;
    }
    case TRttiKind::Integer:
        if (elem.size == 1) {
            const QByteArray& b = std::get<QByteArray>(v);
            if (b.isEmpty())
                return true;
            const TXmlElement bytesNode = NewProperty(aNode, aName, QStringLiteral("ArrayOfByte"));
            SetNodeValue(bytesNode, BytesToBase64Lines(b));
            // The lines' CR LF are the file's line ends, not data.
            if (TqrxDOMText* text = qrxAsText(bytesNode->firstChild()))
                text->setLayoutLineEnds(true);
            return true;
        }
        if (elem.size == 4) {
            const QList<qint64>& l = std::get<QList<qint64>>(v);
            if (l.isEmpty())
                return true;
            QStringList parts;
            parts.reserve(l.size());
            for (qint64 x : l)
                parts << QString::number(x);
            SetNodeValue(NewProperty(aNode, aName, QStringLiteral("ArrayOfInt32")), parts.join(QLatin1String("; ")));
            return true;
        }
        break;
    case TRttiKind::UString: {
        const QStringList& l = std::get<QStringList>(v);
        if (l.isEmpty())
            return true;
        TXmlElement el = NewProperty(aNode, aName, QStringLiteral("ArrayOfString"));
        for (qsizetype i = 0; i < l.size(); ++i)
            SetNodeValue(NewNode(el, QStringLiteral("Item"), QString::number(i)), l[i]);
        return true;
    }
    default:
        break;
    }
    // Described but without a file form; an empty one writes nothing.
    return std::visit([](const auto& x) {
        if constexpr (requires { x.isEmpty(); })
            return x.isEmpty();
        else
            return false;
    }, v);
}
