#pragma once

#include "labservice/soap/soap_types.h"
#include "labservice/soap/soap_value.h"
#include "xml/dom.h"

#include <QHash>
#include <QString>

// Values and records of the laboratory contract to and from DOM elements,
// by the registry's description of each record: fields in table order,
// optional fields only when specified, external and item names, nil and
// schema-instance types. The envelopes and the simulator's data files both
// go through it.

// Writes into one document. Every element it makes uses the prefix it holds
// for the element's namespace, so declarations made once on the outermost
// element serve the whole tree (and the xsi:type values that name a prefix).
class TSoapWriter
{
public:
    explicit TSoapWriter(TqrxDOMDocument* document);

    // Declares every known prefix on element (the envelope, a file's root).
    void DeclarePrefixes(TqrxDOMElement* element) const;

    // A new element in namespace ns ("" for none), appended to parent when given.
    TqrxRef<TqrxDOMElement> AddElement(TqrxDOMNodeBase* parent, const QString& ns, const QString& localName);
    // Appends the element `name` holding value; an absent record, date-time
    // or array becomes an element marked nil.
    void AddValue(TqrxDOMNodeBase* parent, const QString& ns, const QString& name, const TSoapType& type,
                  const TSoapArg& value);
    // Fills element with the record's fields (the record's own namespace);
    // declared is the class the reader expects, so that a record of another
    // class carries its schema-instance type.
    void WriteRecord(TqrxDOMElement* element, const TRttiObject& record, const TRttiClass& declared);
    void SetNil(TqrxDOMElement* element);

    QString PrefixOf(const QString& ns) const;

private:
    void writeProperty(TqrxDOMElement* element, const QString& ns, const TRttiProperty& prop,
                       const TRttiObject& record);
    void addText(TqrxDOMElement* element, const QString& text);

    TqrxDOMDocument* fDoc;
    QHash<QString, QString> fPrefixes;
};

// Reads elements made by any writer: namespaces by name, never by prefix.
class TSoapReader
{
public:
    // The value of element as type; a nil or empty-valued element gives the
    // type's empty value. Raises ESoapConvertError with the element's name.
    static TSoapValue ReadValue(TqrxDOMElement* element, const TSoapType& type);
    // A record of the declared class, or of the extension its schema-instance
    // type names; null when the element is marked nil.
    static std::unique_ptr<TRttiObject> ReadRecord(TqrxDOMElement* element, const TRttiClass& declared);
    // Stores each field whose element is present through its setter; absent
    // fields stay as they are.
    static void ReadRecordInto(TqrxDOMElement* element, TRttiObject& record);

    static bool IsNil(TqrxDOMElement* element);
    // The text of the element's text and CDATA children; raises when it has
    // element children.
    static QString TextOf(TqrxDOMElement* element);
    // The first child element of that local name (and namespace, unless any).
    static TqrxDOMElement* Child(TqrxDOMElement* element, QStringView localName);
    static TqrxDOMElement* FirstChildElement(TqrxDOMNodeBase* node);

    static qint64 ToInteger(const QString& text, qint64 min, qint64 max, const QString& where);
    static bool ToBool(const QString& text, const QString& where);
    static double ToDouble(const QString& text, const QString& where);
};

// XML Schema text forms.
QString SoapDoubleText(double v);
QString SoapBoolText(bool v);
