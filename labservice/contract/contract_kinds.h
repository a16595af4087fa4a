#pragma once

// How the table's field kinds become C++ types, contract kinds and, for
// enumerations and records, the metadata they point to. A kind is pasted onto
// a prefix: LC_T_##K gives the type, so ENUM(E) becomes LC_T_ENUM(E).

#include "labservice/contract/contract_enums.h"
#include "labservice/contract/xs_values.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <type_traits>
#include <unordered_set>
#include <vector>

template <class T> using TRecordArray = std::vector<std::unique_ptr<T>>;
using ArrayOfint = QList<qint32>;
using ArrayOfstring = QStringList;
using ArrayOfTarif_TypeTarif = QList<Tarif_TypeTarif>;

#define LC_T_STRING QString
#define LC_T_INT qint32
#define LC_T_INT64 qint64
#define LC_T_DOUBLE double
#define LC_T_BOOL bool
#define LC_T_CHAR qint32
#define LC_T_DATETIME std::unique_ptr<TXSDateTime>
#define LC_T_DECIMAL std::unique_ptr<TXSDecimal>
#define LC_T_BYTES QByteArray
#define LC_T_ENUM(E) E
#define LC_T_RECORD(R) std::unique_ptr<R##2>
#define LC_T_ARRAY(R) TRecordArray<R##2>
#define LC_T_INTS ArrayOfint
#define LC_T_STRINGS ArrayOfstring
#define LC_T_ENUMS(E) QList<E>

#define LC_K_STRING TContractKind::String
#define LC_K_INT TContractKind::Int32
#define LC_K_INT64 TContractKind::Int64
#define LC_K_DOUBLE TContractKind::Double
#define LC_K_BOOL TContractKind::Boolean
#define LC_K_CHAR TContractKind::Char
#define LC_K_DATETIME TContractKind::DateTime
#define LC_K_DECIMAL TContractKind::Decimal
#define LC_K_BYTES TContractKind::Bytes
#define LC_K_ENUM(E) TContractKind::Enumeration
#define LC_K_RECORD(R) TContractKind::Record
#define LC_K_ARRAY(R) TContractKind::RecordArray
#define LC_K_INTS TContractKind::Int32Array
#define LC_K_STRINGS TContractKind::StringArray
#define LC_K_ENUMS(E) TContractKind::EnumArray

#define LC_E_STRING nullptr
#define LC_E_INT nullptr
#define LC_E_INT64 nullptr
#define LC_E_DOUBLE nullptr
#define LC_E_BOOL nullptr
#define LC_E_CHAR nullptr
#define LC_E_DATETIME nullptr
#define LC_E_DECIMAL nullptr
#define LC_E_BYTES nullptr
#define LC_E_ENUM(E) &ContractEnum<E>
#define LC_E_RECORD(R) nullptr
#define LC_E_ARRAY(R) nullptr
#define LC_E_INTS nullptr
#define LC_E_STRINGS nullptr
#define LC_E_ENUMS(E) &ContractEnum<E>

#define LC_R_STRING nullptr
#define LC_R_INT nullptr
#define LC_R_INT64 nullptr
#define LC_R_DOUBLE nullptr
#define LC_R_BOOL nullptr
#define LC_R_CHAR nullptr
#define LC_R_DATETIME nullptr
#define LC_R_DECIMAL nullptr
#define LC_R_BYTES nullptr
#define LC_R_ENUM(E) nullptr
#define LC_R_RECORD(R) &ContractClassOf<R##2>
#define LC_R_ARRAY(R) &ContractClassOf<R##2>
#define LC_R_INTS nullptr
#define LC_R_STRINGS nullptr
#define LC_R_ENUMS(E) nullptr

// Owned kinds (nested records, arrays of records) also get TakeX(); the
// macro named by pasting expands to the one that takes (X, T).
#define LC_TAKE_STRING LC_NO_TAKE
#define LC_TAKE_INT LC_NO_TAKE
#define LC_TAKE_INT64 LC_NO_TAKE
#define LC_TAKE_DOUBLE LC_NO_TAKE
#define LC_TAKE_BOOL LC_NO_TAKE
#define LC_TAKE_CHAR LC_NO_TAKE
#define LC_TAKE_DATETIME LC_NO_TAKE
#define LC_TAKE_DECIMAL LC_NO_TAKE
#define LC_TAKE_BYTES LC_NO_TAKE
#define LC_TAKE_ENUM(E) LC_NO_TAKE
#define LC_TAKE_RECORD(R) LC_DO_TAKE
#define LC_TAKE_ARRAY(R) LC_DO_TAKE
#define LC_TAKE_INTS LC_NO_TAKE
#define LC_TAKE_STRINGS LC_NO_TAKE
#define LC_TAKE_ENUMS(E) LC_NO_TAKE
#define LC_NO_TAKE(X, T)
#define LC_DO_TAKE(X, T)                   \
    /* Hands the value over; the field stays specified, now empty. */ \
    T Take##X()                            \
    {                                      \
        T value = std::move(F##X);         \
        return value;                      \
    }

// How a field reads (scalars by value, owned objects as a plain pointer) and
// what its setter takes (owned values by rvalue: the record takes them over).
template <class T> struct TFieldTraits
{
    using Read = std::conditional_t<std::is_scalar_v<T>, T, const T&>;
    using Param = T;
    static Read read(const T& v) { return v; }
};
template <class U> struct TFieldTraits<std::unique_ptr<U>>
{
    using Read = U*;
    using Param = std::unique_ptr<U>&&;
    static U* read(const std::unique_ptr<U>& v) { return v.get(); }
};
template <class U> struct TFieldTraits<TRecordArray<U>>
{
    using Read = const TRecordArray<U>&;
    using Param = TRecordArray<U>&&;
    static Read read(const TRecordArray<U>& v) { return v; }
};

// Replacing a value frees what it replaces, except what the new value still
// holds: setting a nested object again, or an array that reuses elements of
// the previous one, never frees them (and so never frees twice).
template <class U> void ContractReplaceOwned(std::unique_ptr<U>& field, std::unique_ptr<U>&& value)
{
    if (field.get() == value.get()) {
        if (&field != &value)
            (void)value.release();
        return;
    }
    field = std::move(value);
}

// An element given twice in the new array stays once, in its first slot; the
// later slots become nil, as a record owns each element once.
template <class U> void ContractReplaceArray(TRecordArray<U>& field, TRecordArray<U>&& value)
{
    if (&field == &value)
        return;
    std::unordered_set<const U*> kept;
    for (auto& item : value) {
        if (item && !kept.insert(item.get()).second)
            (void)item.release();
    }
    for (auto& old : field) {
        if (old && kept.count(old.get()) != 0)
            (void)old.release();
    }
    field = std::move(value);
}

// Records declare their own overloads for nested records and arrays of
// records, defined where the record types are complete.
template <class T> void ContractAssign(T& field, T&& value)
{
    field = std::move(value);
}
template <class U> void ContractAssign(std::unique_ptr<U>& field, std::unique_ptr<U>&& value)
{
    ContractReplaceOwned(field, std::move(value));
}
