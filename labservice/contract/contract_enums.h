#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The contract's enumerations. One byte wide: the serializer writes arrays of
// them only for one-byte enumerations.
#define LC_ENUM(E) enum class E : std::uint8_t {
#define LC_VALUE(v) v,
#define LC_ENUM_END };
#include "labservice/contract/enums.def"
#undef LC_ENUM
#undef LC_VALUE
#undef LC_ENUM_END

// Name and value names of one enumeration, as written on the wire and in files.
struct TContractEnum
{
    QString name;        // "Tarif_TypeTarif"
    QString xmlName;     // "Tarif.TypeTarif"
    QStringList values;  // in ordinal order

    // -1 when the text names no value; exact case, as the contract writes them.
    int OrdinalOf(const QString& valueName) const { return int(values.indexOf(valueName)); }
};

template <class E> const TContractEnum& ContractEnum();

#define LC_ENUM(E) template <> const TContractEnum& ContractEnum<E>();
#define LC_VALUE(v)
#define LC_ENUM_END
#include "labservice/contract/enums.def"
#undef LC_ENUM
#undef LC_VALUE
#undef LC_ENUM_END

// Every enumeration of the contract, in table order.
const QList<const TContractEnum*>& ContractEnums();

template <class E> QString ContractEnumName(E value)
{
    return ContractEnum<E>().values.value(int(value));
}
