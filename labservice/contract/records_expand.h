// Expands records.def with the LC_ macros the includer defined; the others
// expand to nothing. Included once per pass, so no include guard; every LC_
// macro of the table is undefined afterwards.
#ifndef LC_RECORD
#define LC_RECORD(R)
#endif
#ifndef LC_RECORD_EXT
#define LC_RECORD_EXT(R, B)
#endif
#ifndef LC_PAIR
#define LC_PAIR(N)
#endif
#ifndef LC_FIELD
#define LC_FIELD(X, K, F)
#endif
#ifndef LC_FIELD_AS
#define LC_FIELD_AS(X, E, K, F)
#endif
#ifndef LC_SECRET
#define LC_SECRET(X, K, F)
#endif
#ifndef LC_PLAIN
#define LC_PLAIN(X, K, F)
#endif
#ifndef LC_END
#define LC_END
#endif
#include "labservice/contract/records.def"
#undef LC_RECORD
#undef LC_RECORD_EXT
#undef LC_PAIR
#undef LC_FIELD
#undef LC_FIELD_AS
#undef LC_SECRET
#undef LC_PLAIN
#undef LC_END
