#include "labservice/contract/records.h"

// Construction, destruction and replacement of owned values, where every
// record type is complete. Destroying a record frees its arrays of records
// with their elements and its other owned objects through the members'
// destructors.
#define LC_OWNED_ASSIGN(C, A)                                               \
    void ContractAssign(std::unique_ptr<C>& field, std::unique_ptr<C>&& value) \
    {                                                                       \
        ContractReplaceOwned(field, std::move(value));                      \
    }                                                                       \
    void ContractAssign(A& field, A&& value)                                \
    {                                                                       \
        ContractReplaceArray(field, std::move(value));                      \
    }
#define LC_CLASS_DEFINE(C)                                                  \
    C::C() = default;                                                       \
    C::~C() = default;                                                      \
    const TContractClass& C::ContractClass() const { return ContractClassOf<C>(); }

#define LC_RECORD(R)                                                        \
    LC_OWNED_ASSIGN(R##2, ArrayOf##R)                                       \
    LC_CLASS_DEFINE(R##2)                                                   \
    const TContractClass& R::ContractClass() const { return ContractClassOf<R>(); }
#define LC_RECORD_EXT(R, B) LC_RECORD(R)
#define LC_PAIR(N)                                                          \
    LC_OWNED_ASSIGN(N, ArrayOf##N)                                          \
    LC_CLASS_DEFINE(N)
#define LC_FIELD(X, K, F)
#define LC_FIELD_AS(X, E, K, F)
#define LC_SECRET(X, K, F)
#define LC_PLAIN(X, K, F)
#define LC_END
#include "labservice/contract/records.def"
#undef LC_RECORD
#undef LC_RECORD_EXT
#undef LC_PAIR
#undef LC_FIELD
#undef LC_FIELD_AS
#undef LC_SECRET
#undef LC_PLAIN
#undef LC_END
