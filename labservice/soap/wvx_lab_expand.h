// Expands wvx_lab_operations.def with the includer's LC_WVX_OP; included once
// per pass, so no include guard. The helpers below turn the table's kinds
// into C++ types and wire types; LC_WVX_OP is undefined afterwards.
#ifndef LC_WVX_HELPERS
#define LC_WVX_HELPERS

// Parameter types: what an operation takes. Records are the caller's.
#define LC_WVX_PT_INT qint32
#define LC_WVX_PT_BOOL bool
#define LC_WVX_PT_STRING const QString&
#define LC_WVX_PT_DATETIME const TXSDateTime*
#define LC_WVX_PT_ENUM(E) E
#define LC_WVX_PT_RECORD(R) const R##2*
#define LC_WVX_PT_ARRAY(R) const ArrayOf##R&
#define LC_WVX_PT_PAIRS(N) const ArrayOf##N&
#define LC_WVX_PT_INTS const ArrayOfint&
#define LC_WVX_PT_STRINGS const ArrayOfstring&

// Result types: what an operation answers. Records belong to the caller.
#define LC_WVX_RT_NONE void
#define LC_WVX_RT_INT qint32
#define LC_WVX_RT_BOOL bool
#define LC_WVX_RT_STRING QString
#define LC_WVX_RT_DATETIME std::unique_ptr<TXSDateTime>
#define LC_WVX_RT_ENUM(E) E
#define LC_WVX_RT_RECORD(R) std::unique_ptr<R##2>
#define LC_WVX_RT_ARRAY(R) ArrayOf##R
#define LC_WVX_RT_PAIRS(N) ArrayOf##N
#define LC_WVX_RT_INTS ArrayOfint
#define LC_WVX_RT_STRINGS ArrayOfstring

// Wire types.
#define LC_WVX_ST_NONE TSoapType::None()
#define LC_WVX_ST_INT TSoapType::Int()
#define LC_WVX_ST_BOOL TSoapType::Bool()
#define LC_WVX_ST_STRING TSoapType::String()
#define LC_WVX_ST_DATETIME TSoapType::DateTime()
#define LC_WVX_ST_ENUM(E) TSoapType::Enum(RttiEnumTypeOf(E{}))
#define LC_WVX_ST_RECORD(R) TSoapType::Record(&R##2::StaticClass)
#define LC_WVX_ST_ARRAY(R) TSoapType::RecordArray(&R##2::StaticClass)
#define LC_WVX_ST_PAIRS(N) TSoapType::RecordArray(&N::StaticClass)
#define LC_WVX_ST_INTS TSoapType::IntArray()
#define LC_WVX_ST_STRINGS TSoapType::StringArray()

// The requester.
#define LC_WVX_REQ_DECL_REQ const Demandeur2* demandeur
#define LC_WVX_REQ_DECL_NOREQ
#define LC_WVX_REQ_NAME_REQ demandeur
#define LC_WVX_REQ_NAME_NOREQ
#define LC_WVX_REQ_COUNT_REQ 1
#define LC_WVX_REQ_COUNT_NOREQ 0

// Applies M(index, kind, name) to each (kind, name) pair, index from 0.
#define LC_WVX_EACH(M, ...) __VA_OPT__(LC_WVX_EACH_N(LC_WVX_NARGS(__VA_ARGS__), M, __VA_ARGS__))
#define LC_WVX_NARGS(...) LC_WVX_NARGS_(__VA_ARGS__, 4, 3, 2, 1, 0)
#define LC_WVX_NARGS_(a1, a2, a3, a4, n, ...) n
#define LC_WVX_EACH_N(n, M, ...) LC_WVX_CAT(LC_WVX_EACH_, n)(M, __VA_ARGS__)
#define LC_WVX_CAT(a, b) LC_WVX_CAT_(a, b)
#define LC_WVX_CAT_(a, b) a##b
#define LC_WVX_APPLY(M, i, p) LC_WVX_APPLY_(M, i, LC_WVX_UNPAREN p)
#define LC_WVX_APPLY_(M, i, ...) M(i, __VA_ARGS__)
#define LC_WVX_UNPAREN(...) __VA_ARGS__
#define LC_WVX_EACH_1(M, a) LC_WVX_APPLY(M, 0, a)
#define LC_WVX_EACH_2(M, a, b) LC_WVX_APPLY(M, 0, a) LC_WVX_APPLY(M, 1, b)
#define LC_WVX_EACH_3(M, a, b, c) LC_WVX_APPLY(M, 0, a) LC_WVX_APPLY(M, 1, b) LC_WVX_APPLY(M, 2, c)
#define LC_WVX_EACH_4(M, a, b, c, d) \
    LC_WVX_APPLY(M, 0, a) LC_WVX_APPLY(M, 1, b) LC_WVX_APPLY(M, 2, c) LC_WVX_APPLY(M, 3, d)

// ", T name" for each parameter, after the requester.
#define LC_WVX_PARAM_DECL(i, K, n) , LC_WVX_PT_##K n
// The whole parameter list of an operation.
#define LC_WVX_SIGNATURE(Req, ...) LC_WVX_REQ_DECL_##Req LC_WVX_EACH(LC_WVX_PARAM_DECL, __VA_ARGS__)

#endif

#ifndef LC_WVX_OP
#define LC_WVX_OP(Name, Req, Result, ...)
#endif
#include "labservice/soap/wvx_lab_operations.def"
#undef LC_WVX_OP
