#pragma once

#include "foundation/rtti/rtti.h"

#include <QList>
#include <cstdint>

// The contract's enumerations. One byte wide: the serializer writes arrays of
// them only for one-byte enumerations.
#define LC_ENUM(E) enum class E : std::uint8_t {
#define LC_VALUE(v) v,
#define LC_ENUM_END };
#include "labservice/contract/enums_expand.h"

// Their descriptions for the type registry, with XML type name and namespace.
#define LC_ENUM(E) const TRttiEnumType& RttiEnumTypeOf(E);
#include "labservice/contract/enums_expand.h"

// Every enumeration of the contract, in table order.
const QList<const TRttiEnumType*>& ContractEnums();

template <class E> QString ContractEnumName(E value)
{
    return RttiEnumTypeOf(value).NameOf(qint64(value));
}
