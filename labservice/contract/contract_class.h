#pragma once

#include "labservice/contract/contract_enums.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

class TContractRecord;

enum class TContractKind : std::uint8_t {
    String,
    Int32,
    Int64,
    Double,
    Boolean,
    Char,         // a character code in a 32-bit integer
    DateTime,     // owned TXSDateTime, nil when absent
    Decimal,      // owned TXSDecimal, nil when absent
    Bytes,
    Enumeration,
    Record,       // owned nested record, nil when absent
    RecordArray,  // owned array of owned records
    Int32Array,
    StringArray,
    EnumArray,
};

QString ContractKindName(TContractKind kind);

// The namespaces of the contract, by role.
QString DataContractNamespace();
QString SerializationArraysNamespace();
QString SerializationNamespace();

struct TContractClass;

// One field as the contract describes it: what the SOAP side writes and reads.
struct TContractField
{
    QString name;     // the property name: "Type_"
    QString xmlName;  // the element name: "Type"
    TContractKind kind = TContractKind::String;
    int flagWord = 0;      // 1 optional, 4 nillable, 5 both, 0 required
    bool secret = false;   // never logged, masked in text dumps
    bool plain = false;    // key-value pair field: no flag, always written
    const TContractEnum& (*enumType)() = nullptr;     // Enumeration, EnumArray
    const TContractClass& (*recordType)() = nullptr;  // Record, RecordArray: the declared type

    bool IsOptional() const { return (flagWord & 1) != 0; }
    bool IsNillable() const { return (flagWord & 4) != 0; }
    bool IsArray() const;
    // Item element of an array field: "int", "string", the enumeration's or
    // the item record's XML type name; empty for other fields.
    QString ItemName() const;
    QString ItemNamespace() const;
};

// One record class: a contract record R2, its element subtype R, or a
// key-value pair.
struct TContractClass
{
    QString className;     // "Tirage2", "Tirage", "KeyValueOfintstring"
    QString xmlType;       // "Tirage"
    QString xmlNamespace;
    const TContractClass& (*base)() = nullptr;  // record base, nullptr for roots
    bool elementSubtype = false;
    bool keyValuePair = false;
    QList<TContractField> ownFields;
    std::unique_ptr<TContractRecord> (*create)() = nullptr;

    const TContractClass* Base() const { return base ? &base() : nullptr; }
    // Base fields first, then this class's, in contract order.
    QList<const TContractField*> Fields() const;
    const TContractField* FindField(const QString& name) const;
    // "ArrayOfTirage", "ArrayOfKeyValueOfintstring".
    QString ArrayTypeName() const;
    bool DerivesFrom(const TContractClass& other) const;
};

template <class T> const TContractClass& ContractClassOf();

// Every class of the contract: records, element subtypes, key-value pairs.
const QList<const TContractClass*>& ContractClasses();
const TContractClass* FindContractClass(const QString& className);

// Base of every record of the contract.
class TContractRecord
{
public:
    TContractRecord() = default;
    TContractRecord(const TContractRecord&) = delete;
    TContractRecord& operator=(const TContractRecord&) = delete;
    virtual ~TContractRecord();

    virtual const TContractClass& ContractClass() const = 0;
};
