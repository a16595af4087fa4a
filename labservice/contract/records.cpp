#include "labservice/contract/records.h"

// Construction, destruction and replacement of owned values, where every
// record type is complete. Destroying a record frees its arrays of records
// with their elements and its other owned objects through the members'
// destructors.
#define LC_OWNED_ASSIGN(C, A)                                                  \
    void ContractAssign(std::unique_ptr<C>& field, std::unique_ptr<C>&& value) \
    {                                                                          \
        ContractReplaceOwned(field, std::move(value));                         \
    }                                                                          \
    void ContractAssign(A& field, A&& value)                                   \
    {                                                                          \
        ContractReplaceArray(field, std::move(value));                         \
    }
#define LC_RECORD(R)            \
    LC_OWNED_ASSIGN(R##2, ArrayOf##R) \
    R##2::R##2() = default;     \
    R##2::~R##2() = default;
#define LC_RECORD_EXT(R, B) LC_RECORD(R)
#define LC_PAIR(N)               \
    LC_OWNED_ASSIGN(N, ArrayOf##N) \
    N::N() = default;            \
    N::~N() = default;
#include "labservice/contract/records_expand.h"

// The records' descriptions in the type registry.
#define LC_PROPERTY(X) b.Prop(QStringLiteral(#X), &Self::X, &Self::Set##X).Stored(&Self::Is##X##Stored)
#define LC_RECORD(R)                                             \
    LC_RTTI_IMPLEMENT(R##2)                                      \
    {                                                            \
        using Self = R##2;                                       \
        b.XmlType(QStringLiteral(#R), DataContractNamespace());
#define LC_RECORD_EXT(R, B) LC_RECORD(R)
#define LC_PAIR(N)                                               \
    LC_RTTI_IMPLEMENT(N)                                         \
    {                                                            \
        using Self = N;                                          \
        b.XmlType(QStringLiteral(#N), SerializationArraysNamespace());
#define LC_FIELD(X, K, F) LC_PROPERTY(X).Flags(F) LC_ITEMS_##K;
#define LC_FIELD_AS(X, E, K, F) LC_PROPERTY(X).Flags(F).External(QStringLiteral(#E)) LC_ITEMS_##K;
#define LC_SECRET(X, K, F) LC_PROPERTY(X).Flags(F).Secret() LC_ITEMS_##K;
#define LC_PLAIN(X, K, F) b.Field(QStringLiteral(#X), &Self::X).Flags(F) LC_ITEMS_##K;
#define LC_END }
#include "labservice/contract/records_expand.h"
#undef LC_PROPERTY

// The element subtypes: no fields of their own, the record's XML type name.
#define LC_RECORD(R) \
    LC_RTTI_IMPLEMENT(R) { b.XmlType(QStringLiteral(#R), DataContractNamespace()); }
#define LC_RECORD_EXT(R, B) LC_RECORD(R)
#include "labservice/contract/records_expand.h"
