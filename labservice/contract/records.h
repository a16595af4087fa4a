#pragma once

// The records of the laboratory contract, declared from records.def. Per
// field X: FX, FX_Specified, X() reading FX, SetX storing and marking it
// specified, IsXStored answering the flag; for nested records and arrays of
// records also TakeX handing the value over and UnsetX leaving the field
// out again. A record owns its nested records, date-times, decimals and
// arrays of records with their elements; replacing one frees what it replaces.

#include "labservice/contract/contract_kinds.h"
#include "labservice/contract/contract_record.h"


// Forward declarations, array types and the owned-value assignments.
#define LC_RECORD(R)                                                                  \
    class R##2;                                                                       \
    class R;                                                                          \
    using ArrayOf##R = TRecordArray<R##2>;                                            \
    void ContractAssign(std::unique_ptr<R##2>& field, std::unique_ptr<R##2>&& value); \
    void ContractAssign(ArrayOf##R& field, ArrayOf##R&& value);
#define LC_RECORD_EXT(R, B) LC_RECORD(R)
#define LC_PAIR(N)                                                              \
    class N;                                                                    \
    using ArrayOf##N = TRecordArray<N>;                                         \
    void ContractAssign(std::unique_ptr<N>& field, std::unique_ptr<N>&& value); \
    void ContractAssign(ArrayOf##N& field, ArrayOf##N&& value);
#include "labservice/contract/records_expand.h"

// The record classes.
#define LC_CLASS_BEGIN(C, Base)                               \
    class C : public Base                                     \
    {                                                         \
        LC_RTTI_CLASS(C, Base)                                \
                                                              \
    public:                                                   \
        C();                                                  \
        ~C() override;
#define LC_FIELD_OF_KIND(X, K) LC_DECLARE_FIELD(X, LC_T_##K, LC_TAKE_##K)
#define LC_DECLARE_FIELD(X, T, TAKE)                          \
public:                                                       \
    TFieldTraits<T>::Read X() const                           \
    {                                                         \
        return TFieldTraits<T>::read(F##X);                   \
    }                                                         \
    void Set##X(TFieldTraits<T>::Param value)                 \
    {                                                         \
        ContractAssign(F##X, std::move(value));               \
        F##X##_Specified = true;                              \
    }                                                         \
    bool Is##X##Stored() const { return F##X##_Specified; }   \
    TAKE(X, T)                                                \
private:                                                      \
    T F##X{};                                                 \
    bool F##X##_Specified = false;

#define LC_RECORD(R) LC_CLASS_BEGIN(R##2, TContractRecord)
#define LC_RECORD_EXT(R, B) LC_CLASS_BEGIN(R##2, B##2)
#define LC_PAIR(N) LC_CLASS_BEGIN(N, TContractRecord)
#define LC_FIELD(X, K, F) LC_FIELD_OF_KIND(X, K)
#define LC_FIELD_AS(X, E, K, F) LC_FIELD_OF_KIND(X, K)
#define LC_SECRET(X, K, F) LC_FIELD_OF_KIND(X, K)
#define LC_PLAIN(X, K, F) \
public:                   \
    LC_T_##K X{};
#define LC_END \
    }          \
    ;
#include "labservice/contract/records_expand.h"
#undef LC_CLASS_BEGIN
#undef LC_FIELD_OF_KIND
#undef LC_DECLARE_FIELD

// The element subtypes: add nothing, carry the same XML type name.
#define LC_RECORD(R)                                          \
    class R final : public R##2                               \
    {                                                         \
        LC_RTTI_CLASS(R, R##2)                                \
    };
#define LC_RECORD_EXT(R, B) LC_RECORD(R)
#include "labservice/contract/records_expand.h"
