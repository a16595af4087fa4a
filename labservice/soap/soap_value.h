/*
 * Carries call data between the C++ types of the operations and two variants: TSoapArg on the way
 * out and TSoapValue on the way back. A SoapArg overload picks the alternative from the argument's
 * static type. SoapResultAs goes the other way through the Result specialisation for the wanted
 * type, which moves the alternative out and, for records, checks the dynamic class. Arguments
 * borrow dates and records while read values own theirs, so an argument list must not outlive the
 * objects it was built from.
 */
#pragma once

#include "foundation/rtti/remotable.h"
#include "labservice/soap/soap_errors.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

// A value handed to the envelope writer. It only points at records: the
// caller keeps them. Integers, characters and enumeration ordinals travel as
// qint64; the declared type says which.
using TSoapArg = std::variant<std::monostate, qint64, bool, QString, const TXSDateTime*, const TRttiObject*,
                              std::vector<const TRttiObject*>, QList<qint32>, QStringList>;
using TSoapArgs = std::vector<TSoapArg>;

// A value read from an envelope; it owns what it holds.
using TSoapValue = std::variant<std::monostate, qint64, bool, QString, std::unique_ptr<TXSDateTime>,
                                std::unique_ptr<TRttiObject>, std::vector<std::unique_ptr<TRttiObject>>,
                                QList<qint32>, QStringList>;
using TSoapValues = std::vector<TSoapValue>;

// ---- C++ values to writer arguments -------------------------------------

inline TSoapArg SoapArg(qint32 v) { return qint64(v); }
inline TSoapArg SoapArg(bool v) { return v; }
inline TSoapArg SoapArg(const QString& v) { return v; }
inline TSoapArg SoapArg(const TXSDateTime* v) { return v; }
// Lends the date without taking it over. An empty pointer becomes a null in the date alternative,
// not monostate.
inline TSoapArg SoapArg(const std::unique_ptr<TXSDateTime>& v) { return static_cast<const TXSDateTime*>(v.get()); }
inline TSoapArg SoapArg(const QList<qint32>& v) { return v; }
inline TSoapArg SoapArg(const QStringList& v) { return v; }
template <class E>
    requires std::is_enum_v<E>
TSoapArg SoapArg(E v)
{
    return qint64(v);
}
template <class R>
    requires std::is_base_of_v<TRttiObject, R>
TSoapArg SoapArg(const R* v)
{
    // The variant holds records as base pointers, so after this cast the concrete class is known
    // only from the object itself.
    return static_cast<const TRttiObject*>(v);
}
template <class R>
    requires std::is_base_of_v<TRttiObject, R>
TSoapArg SoapArg(const std::unique_ptr<R>& v)
{
    return static_cast<const TRttiObject*>(v.get());
}
// Collects borrowed pointers in item order. A null item stays as a null entry, so count and
// positions match the source vector.
template <class R>
    requires std::is_base_of_v<TRttiObject, R>
TSoapArg SoapArg(const std::vector<std::unique_ptr<R>>& items)
{
    std::vector<const TRttiObject*> out;
    out.reserve(items.size());
    for (const auto& i : items)
        out.push_back(i.get());
    return out;
}

// ---- values read to C++ types -------------------------------------------

namespace soap_detail {
[[noreturn]] void ThrowValueKind(const char* expected);

// Moves the alternative T out of v, so a value can be taken only once. An absent value gives T{}:
// 0, false, an empty string or list, or a null pointer. An alternative other than T ends in
// ThrowValueKind, which must not return because p is null at that point.
template <class T>
T Take(TSoapValue& v, const char* expected)
{
    if (std::holds_alternative<std::monostate>(v))
        return T{};
    T* p = std::get_if<T>(&v);
    if (!p)
        ThrowValueKind(expected);
    return std::move(*p);
}

// Turns an owned base pointer into an owned R. Null passes through as null, since a nil record is
// a legal value; an object of another class raises ESoapConvertError.
template <class R>
std::unique_ptr<R> Downcast(std::unique_ptr<TRttiObject> obj)
{
    if (!obj)
        return nullptr;
    R* typed = dynamic_cast<R*>(obj.get());
    if (!typed)
        throw ESoapConvertError(QStringLiteral("A %1 was read where a %2 was expected")
                                    .arg(obj->ClassName(), R::StaticClass().Name()));
    // Ownership is given up only after the check has passed: on the throwing path obj still owns
    // the record, supplies its class name for the message and then frees it.
    obj.release();
    return std::unique_ptr<R>(typed);
}

// The primary template has no definition, so asking for a type without a specialisation fails at
// compile time.
template <class T> struct Result;
template <> struct Result<void>
{
    // Whatever was read is ignored, with no check of its kind.
    static void From(TSoapValue&&) {}
};
template <> struct Result<qint32>
{
    static qint32 From(TSoapValue&& v) { return qint32(Take<qint64>(v, "an integer")); }
};
template <> struct Result<bool>
{
    static bool From(TSoapValue&& v) { return Take<bool>(v, "a boolean"); }
};
template <> struct Result<QString>
{
    static QString From(TSoapValue&& v) { return Take<QString>(v, "a string"); }
};
template <> struct Result<QList<qint32>>
{
    static QList<qint32> From(TSoapValue&& v) { return Take<QList<qint32>>(v, "an array of integers"); }
};
template <> struct Result<QStringList>
{
    static QStringList From(TSoapValue&& v) { return Take<QStringList>(v, "an array of strings"); }
};
// Dates have their own alternative in TSoapValue. Without this full specialisation the one for
// unique_ptr<R> would be chosen, look for a record and reject the date.
template <> struct Result<std::unique_ptr<TXSDateTime>>
{
    static std::unique_ptr<TXSDateTime> From(TSoapValue&& v)
    {
        return Take<std::unique_ptr<TXSDateTime>>(v, "a date and time");
    }
};
template <class R> struct Result<std::unique_ptr<R>>
{
    static std::unique_ptr<R> From(TSoapValue&& v)
    {
        return Downcast<R>(Take<std::unique_ptr<TRttiObject>>(v, "a record"));
    }
};
template <class R> struct Result<std::vector<std::unique_ptr<R>>>
{
    static std::vector<std::unique_ptr<R>> From(TSoapValue&& v)
    {
        // The items are checked one by one. If the third of five has the wrong class, the
        // exception leaves through out and items, whose destructors free the converted records and
        // the remaining ones.
        auto items = Take<std::vector<std::unique_ptr<TRttiObject>>>(v, "an array of records");
        std::vector<std::unique_ptr<R>> out;
        out.reserve(items.size());
        for (auto& i : items)
            out.push_back(Downcast<R>(std::move(i)));
        return out;
    }
};
template <class E>
    requires std::is_enum_v<E>
struct Result<E>
{
    static E From(TSoapValue&& v) { return E(Take<qint64>(v, "an enumeration value")); }
};
} // namespace soap_detail

// The value read for a result of type T; an absent value gives T's empty value.
// Raises ESoapConvertError when the value is of another kind.
template <class T>
T SoapResultAs(TSoapValue&& v)
{
    return soap_detail::Result<T>::From(std::move(v));
}

// A value read for a parameter of type P (the form the operation takes it
// in); it keeps what it converted alive while the call runs.
template <class P> class TSoapParamOf;
// Serves parameters taken by value, such as qint32, bool and enumerations. Pointers also count as
// scalars, so they are excluded here and const R* goes to the owning form below.
template <class T>
    requires(std::is_scalar_v<T> && !std::is_pointer_v<T>)
class TSoapParamOf<T>
{
public:
    explicit TSoapParamOf(TSoapValue&& v) : fValue(SoapResultAs<T>(std::move(v))) {}
    T get() const { return fValue; }

private:
    T fValue;
};
// For a parameter such as const QString&, the converted string is stored here and get() refers
// into this object, which must therefore outlive the call.
template <class T> class TSoapParamOf<const T&>
{
public:
    explicit TSoapParamOf(TSoapValue&& v) : fValue(SoapResultAs<T>(std::move(v))) {}
    const T& get() const { return fValue; }

private:
    T fValue;
};
template <class R> class TSoapParamOf<const R*>
{
public:
    explicit TSoapParamOf(TSoapValue&& v) : fValue(SoapResultAs<std::unique_ptr<R>>(std::move(v))) {}
    // Null when the value was absent or nil. The record stays owned by this object, so the
    // operation only borrows it.
    const R* get() const { return fValue.get(); }

private:
    std::unique_ptr<R> fValue;
};
