#include "labservice/contract/contract_enums.h"

#include "labservice/contract/contract_record.h"

namespace {

TRttiEnumType MakeEnum(const char* name, QStringList values, int size)
{
    const QString n = QString::fromLatin1(name);
    return TRttiEnumType(n, std::move(values), size, QString(n).replace(QLatin1Char('_'), QLatin1Char('.')),
                         DataContractNamespace());
}

} // namespace

#define LC_ENUM(E)                                                     \
    const TRttiEnumType& RttiEnumTypeOf(E)                             \
    {                                                                  \
        static const TRttiEnumType info = MakeEnum(#E, QStringList{
#define LC_VALUE(v) QStringLiteral(#v),
#define LC_ENUM_END                                                    \
        }, 1);                                                         \
        return info;                                                   \
    }
#include "labservice/contract/enums_expand.h"

const QList<const TRttiEnumType*>& ContractEnums()
{
    static const QList<const TRttiEnumType*> all{
#define LC_ENUM(E) &RttiEnumTypeOf(E{}),
#include "labservice/contract/enums_expand.h"
    };
    return all;
}
