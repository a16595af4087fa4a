// Expands enums.def with the LC_ macros the includer defined; the others
// expand to nothing. Included once per pass, so no include guard.
#ifndef LC_ENUM
#define LC_ENUM(E)
#endif
#ifndef LC_VALUE
#define LC_VALUE(v)
#endif
#ifndef LC_ENUM_END
#define LC_ENUM_END
#endif
#include "labservice/contract/enums.def"
#undef LC_ENUM
#undef LC_VALUE
#undef LC_ENUM_END
