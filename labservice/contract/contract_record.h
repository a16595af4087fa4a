#pragma once

#include "foundation/rtti/remotable.h"

#include <QList>
#include <QString>

// The namespaces of the laboratory contract, by role.
QString DataContractNamespace();
QString SerializationArraysNamespace();
QString SerializationNamespace();

// Base of every record of the contract. Its classes, fields, XML names,
// namespaces, flag words, item names and secrets are in the type registry,
// read alike by the serializer and the SOAP binding.
class TContractRecord : public TRemotable
{
    LC_RTTI_CLASS(TContractRecord, TRemotable)

public:
    TContractRecord(const TContractRecord&) = delete;
    TContractRecord& operator=(const TContractRecord&) = delete;
    ~TContractRecord() override;

protected:
    TContractRecord() = default;
};

// Every class of the contract: the records, their element subtypes and the
// key-value pairs, in table order (each record followed by its subtype).
const QList<const TRttiClass*>& ContractClasses();
const TRttiClass* FindContractClass(const QString& className);

// An element subtype adds nothing to its record and has its XML type name.
bool IsElementSubtype(const TRttiClass& cls);
// Key-value pairs: plain fields, always written, in the arrays namespace.
bool IsKeyValuePair(const TRttiClass& cls);
// The class to read for an element of the declared record class that names
// the XML type `xmlType` (its schema-instance type): the declared class for
// its own type name, else the contract record deriving from it with that
// name ("ProductMediaSave" in an array of Tirage2); null when none does.
// Element subtypes share their record's name and are never chosen.
const TRttiClass* ContractClassForXmlType(const TRttiClass& declared, const QString& xmlType);
// "ArrayOfTirage", "ArrayOfKeyValueOfintstring".
QString ContractArrayTypeName(const TRttiClass& cls);
// Items of arrays of records and of enumeration values are qualified with the
// data-contract namespace, integers and strings with the arrays namespace.
QString ContractItemNamespace(const TRttiProperty& arrayProperty);
