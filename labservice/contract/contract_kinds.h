#pragma once

// How the table's field kinds become C++ types and registry details. A kind
// is pasted onto a prefix: LC_T_##K gives the type, so ENUM(E) becomes
// LC_T_ENUM(E).

#include "labservice/contract/contract_enums.h"
#include "foundation/rtti/remotable.h"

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

// The item element of an array field: "int", "string", the enumeration's or
// the item record's XML type name.
#define LC_ITEMS_STRING
#define LC_ITEMS_INT
#define LC_ITEMS_INT64
#define LC_ITEMS_DOUBLE
#define LC_ITEMS_BOOL
#define LC_ITEMS_CHAR
#define LC_ITEMS_DATETIME
#define LC_ITEMS_DECIMAL
#define LC_ITEMS_BYTES
#define LC_ITEMS_ENUM(E)
#define LC_ITEMS_RECORD(R)
#define LC_ITEMS_ARRAY(R) .Items(QStringLiteral(#R))
#define LC_ITEMS_INTS .Items(QStringLiteral("int"))
#define LC_ITEMS_STRINGS .Items(QStringLiteral("string"))
#define LC_ITEMS_ENUMS(E) .Items(RttiEnumTypeOf(E{}).XmlTypeName())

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
    }                                      \
    /* Frees the value; the field is unspecified again, so left out. */ \
    void Unset##X()                        \
    {                                      \
        ContractAssign(F##X, T{});         \
        F##X##_Specified = false;          \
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
