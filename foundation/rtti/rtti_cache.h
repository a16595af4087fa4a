#pragma once

#include "foundation/rtti/rtti.h"

#include <QHash>
#include <vector>

struct TRttiItem
{
    QString propName;
    const TRttiProperty* propInfo = nullptr;
};

// Per class, the published properties the serializer handles (not events,
// with a setter) in table order, and the same by exact name. Made on the
// first Get from any thread, then only read, for the life of the process.
class TRttiCache
{
public:
    static const TRttiCache& Get(const TRttiClass& cls);
    template <class T>
    static const TRttiCache& Get()
    {
        return Get(T::StaticClass());
    }

    const std::vector<TRttiItem>& PropInfoForRead() const { return fPropsForRead; }
    // Exact case; null when the class has no such cached property.
    const TRttiProperty* PropInfoForWrite(const QString& propName) const
    {
        return fPropsForWrite.value(propName, nullptr);
    }
    const TRttiClass& Class() const { return fClass; }

private:
    friend class TRttiClass;
    friend struct std::default_delete<TRttiCache>;
    explicit TRttiCache(const TRttiClass& cls);
    ~TRttiCache() = default;

    const TRttiClass& fClass;
    std::vector<TRttiItem> fPropsForRead;
    QHash<QString, const TRttiProperty*> fPropsForWrite;
};
