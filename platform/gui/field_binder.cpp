#include "platform/gui/field_binder.h"

TComponent* TFieldBinder::find(const QString& fieldName) const
{
    const TFieldLookup found = fLookup ? fLookup(fieldName) : TFieldLookup();
    if (!found.Found)
        throw Exception(QStringLiteral("TCtrlCommonBase.initFromMain / property ") + fieldName
                        + QStringLiteral(" of ") + fClassName + QStringLiteral(" not found in main frame"));
    if (!found.Value)
        throw Exception(QStringLiteral("TCtrlCommonBase.initFromMain / property ") + fieldName
                        + QStringLiteral(" of ") + fClassName
                        + QStringLiteral(" found in main frame but empty"));
    return found.Value;
}

void TFieldBinder::wrongClass(const QString& fieldName, TComponent* found) const
{
    // Not a case the station's texts name: binding a field to a component of
    // another class would hand the screen an object it cannot use.
    throw Exception(QStringLiteral("TCtrlCommonBase.initFromMain / property ") + fieldName
                    + QStringLiteral(" of ") + fClassName + QStringLiteral(" found in main frame as a ")
                    + found->ClassName() + QStringLiteral(" of another type"));
}
