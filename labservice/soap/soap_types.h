#pragma once

#include "foundation/rtti/rtti.h"

#include <QString>
#include <vector>

// What a parameter or a result of a laboratory operation is on the wire. The
// record contents come from the type registry; this only says how the value
// itself travels.
enum class TSoapKind : quint8 {
    None,        // no result
    Int,         // 32-bit integer
    Bool,
    String,
    DateTime,    // an XML Schema dateTime object, may be nil
    Char,        // a character code in a 32-bit integer
    Enum,        // written as the value's name
    Record,      // a record of the contract, may be nil
    RecordArray, // records (or key-value pairs), one item element each
    IntArray,    // items "int"
    StringArray, // items "string"
};

struct TSoapType
{
    TSoapKind kind = TSoapKind::None;
    const TRttiEnumType* enumType = nullptr; // Enum
    TRttiClassRef recordClass = nullptr;     // Record; RecordArray: the item class
    const TRttiClass* recordClassPtr = nullptr; // the same, for a class known only at run time

    const TRttiClass* Class() const { return recordClassPtr ? recordClassPtr : recordClass ? &recordClass() : nullptr; }
    // Namespace of the content: the record's, the item record's, or the
    // serialization arrays' for value arrays.
    QString ContentNamespace() const;
    // Item element of an array: the item record's XML type name, "int", "string".
    QString ItemName() const;
    QString ItemNamespace() const;

    static TSoapType None() { return {}; }
    static TSoapType Int() { return {TSoapKind::Int}; }
    static TSoapType Bool() { return {TSoapKind::Bool}; }
    static TSoapType String() { return {TSoapKind::String}; }
    static TSoapType DateTime() { return {TSoapKind::DateTime}; }
    static TSoapType Char() { return {TSoapKind::Char}; }
    static TSoapType Enum(const TRttiEnumType& e) { return {TSoapKind::Enum, &e}; }
    static TSoapType Record(TRttiClassRef cls) { return {TSoapKind::Record, nullptr, cls}; }
    static TSoapType RecordArray(TRttiClassRef cls) { return {TSoapKind::RecordArray, nullptr, cls}; }
    static TSoapType RecordOf(const TRttiClass& cls) { return {TSoapKind::Record, nullptr, nullptr, &cls}; }
    static TSoapType RecordArrayOf(const TRttiClass& cls) { return {TSoapKind::RecordArray, nullptr, nullptr, &cls}; }
    static TSoapType IntArray() { return {TSoapKind::IntArray}; }
    static TSoapType StringArray() { return {TSoapKind::StringArray}; }
};

struct TSoapParam
{
    QString name; // the element name, case kept
    TSoapType type;
};

// One operation of a SOAP 1.1 document/literal service: request element
// "Name", answer "NameResponse" holding "NameResult".
struct TSoapOperation
{
    QString name;
    std::vector<TSoapParam> params; // the requester first, when the operation takes one
    TSoapType result;

    QString ResponseName() const { return name + QStringLiteral("Response"); }
    QString ResultName() const { return name + QStringLiteral("Result"); }
};

// A service: its target namespace and its operations.
struct TSoapService
{
    QString name;            // "IWVXLabService"
    QString targetNamespace; // of operations and their parameters
    std::vector<TSoapOperation> operations;

    // targetNamespace + name + "/" + operation, unquoted.
    QString SoapAction(const TSoapOperation& op) const;
    // Null when the service has no operation of that name.
    const TSoapOperation* Find(QStringView operationName) const;
};

QString SoapEnvelopeNamespace();
QString XmlSchemaInstanceNamespace();
