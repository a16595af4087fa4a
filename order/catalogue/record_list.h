#pragma once

#include "foundation/lists/owner_list.h"
#include "foundation/texts/exceptions.h"

#include <QString>
#include <QtGlobal>

// An owning list of laboratory records looked up by one integer key (the
// getter `KeyOf`). findById answers the first record with the key, in list
// order, or null; byId raises the list's own text when there is none.
template <class R, auto KeyOf>
class TRecordListById : public TOwnerList<R>
{
public:
    explicit TRecordListById(bool AOwnsObjects = true) : TOwnerList<R>(AOwnsObjects) {}

protected:
    R* findByKey(qint32 id) const
    {
        for (R* r : *this)
            if (r && (r->*KeyOf)() == id)
                return r;
        return nullptr;
    }

    R* byKeyOrRaise(qint32 id, const char* notFound) const
    {
        if (R* r = findByKey(id))
            return r;
        throw Exception(QString::fromLatin1(notFound));
    }
};

// The usual shape: findById and byId on the key.
#define LC_RECORD_LIST(ListName, Record, Key, NotFound)                                \
    class ListName : public TRecordListById<Record, &Record::Key>                      \
    {                                                                                  \
    public:                                                                            \
        using TRecordListById::TRecordListById;                                        \
        Record* findById(qint32 id) const { return findByKey(id); }                    \
        Record* byId(qint32 id) const { return byKeyOrRaise(id, NotFound); }           \
    }

// Lists that are only looked up by byId.
#define LC_RECORD_LIST_BYID_ONLY(ListName, Record, Key, NotFound)                      \
    class ListName : public TRecordListById<Record, &Record::Key>                      \
    {                                                                                  \
    public:                                                                            \
        using TRecordListById::TRecordListById;                                        \
        Record* byId(qint32 id) const { return byKeyOrRaise(id, NotFound); }           \
    }
