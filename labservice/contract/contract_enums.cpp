#include "labservice/contract/contract_enums.h"

namespace {

TContractEnum MakeEnum(const char* name, QStringList values)
{
    const QString n = QString::fromLatin1(name);
    return {n, QString(n).replace(QLatin1Char('_'), QLatin1Char('.')), std::move(values)};
}

} // namespace

#define LC_ENUM(E)                                              \
    template <> const TContractEnum& ContractEnum<E>()          \
    {                                                           \
        static const TContractEnum info = MakeEnum(#E, QStringList{
#define LC_VALUE(v) QStringLiteral(#v),
#define LC_ENUM_END \
        });         \
        return info; \
    }
#include "labservice/contract/enums.def"
#undef LC_ENUM
#undef LC_VALUE
#undef LC_ENUM_END

const QList<const TContractEnum*>& ContractEnums()
{
    static const QList<const TContractEnum*> all{
#define LC_ENUM(E) &ContractEnum<E>(),
#define LC_VALUE(v)
#define LC_ENUM_END
#include "labservice/contract/enums.def"
#undef LC_ENUM
#undef LC_VALUE
#undef LC_ENUM_END
    };
    return all;
}
