/*
 * Turns C++ types and accessors into published property descriptions. A class's StaticClass()
 * calls Build, which links the parent, sets the factory and runs the class's declaration body.
 * There Prop takes the type its getter yields, picks the matching traits and stores type-erased
 * functions that read and write through a TRttiValue, an object pointer or a list of objects.
 * Conversions from a TRttiValue check its kind and, for ordinals narrower than the variant's
 * integer, its range, and raise EConvertError before the target is changed.
 */
#pragma once

// The templates behind LC_RTTI_IMPLEMENT: what each C++ type is as a
// published property (TRttiTraits) and the builder the declaration body uses.
// Included by rtti.h; not to be included alone.

#include "foundation/rtti/date_time.h"
#include "foundation/rtti/set_of.h"

#include <QChar>
#include <concepts>
#include <limits>
#include <memory>
#include <ranges>
#include <type_traits>
#include <utility>

namespace rtti_detail {

// "A, B, C" (a stringified value list) -> {"A", "B", "C"}.
QStringList SplitEnumNames(const char* text);
// The [[noreturn]] marks let FromValue end in one of these calls without a return value, and tell
// the compiler that a variable left unset on that path is not read.
[[noreturn]] void ThrowValueMismatch(const TRttiType& type, const TRttiValue& value);
[[noreturn]] void ThrowOutOfRange(const TRttiType& type, qint64 value);
[[noreturn]] void ThrowClassMismatch(const TRttiObject& obj, const TRttiClass& expected);
[[noreturn]] void ThrowNoFactory(const TRttiClass& cls);
const TRttiType* MakeType(TRttiType&& t); // kept for the process

// Decides which accessors Prop fills: getValue and setValue, getObject and setObject, or getItems
// and setItems.
enum class Category { Value, Object, ObjectArray };

// The general form has no `type` member, so for a non-pointer the ObjectPointer concept is simply
// false instead of an error.
template <class P> struct PointerTarget {};
template <class T> struct PointerTarget<T*> { using type = std::remove_const_t<T>; };
template <class T> struct PointerTarget<std::unique_ptr<T>> { using type = std::remove_const_t<T>; };
template <class T> struct PointerTarget<std::shared_ptr<T>> { using type = std::remove_const_t<T>; };

template <class P>
concept ObjectPointer = requires { typename PointerTarget<P>::type; } &&
                        std::is_base_of_v<TRttiObject, typename PointerTarget<P>::type>;

// Lends the address without passing ownership; a null pointer stays null. Constness is cast away
// because the accessors hand out TRttiObject* even when the holder points to a const object.
template <class P>
TRttiObject* AddressOf(const P& p)
{
    if constexpr (std::is_pointer_v<P>)
        return const_cast<typename PointerTarget<P>::type*>(p);
    else
        return const_cast<typename PointerTarget<P>::type*>(p.get());
}

// Null when the variant holds another kind, so a caller can try several kinds in turn.
template <class T>
const T* ValueAs(const TRttiValue& v)
{
    return std::get_if<T>(&v);
}

} // namespace rtti_detail

// What a C++ type is as a published property. A type without a
// specialisation cannot be published. Other layers may add one (a money type
// as TRttiKind::Currency, for instance) with the same members.
template <class T, class Enable = void>
struct TRttiTraits;

// True for an enumeration that has a RttiEnumTypeOf overload. The overload is found through the
// enumeration's own namespace, which is why the macros that write it belong beside the enum.
template <class E>
concept TRttiEnum = std::is_enum_v<E> && requires(E e) {
    { RttiEnumTypeOf(e) } -> std::same_as<const TRttiEnumType&>;
};

// Integers of every width.
template <class T>
struct TRttiTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                       !std::is_same_v<T, char16_t>>>
{
    static constexpr auto category = rtti_detail::Category::Value;
    static const TRttiType& Type()
    {
        // Made on the first call and kept, so one C++ type yields the same address each time. Up
        // to 4 bytes the kind is Integer whether signed or not, and isSigned tells the two apart;
        // only 8-byte types split into Int64 and UInt64.
        static const TRttiType* t = rtti_detail::MakeType({
            .kind = sizeof(T) <= 4 ? TRttiKind::Integer
                    : std::is_signed_v<T> ? TRttiKind::Int64 : TRttiKind::UInt64,
            .size = int(sizeof(T)),
            .isSigned = std::is_signed_v<T>,
            .name = Name(),
        });
        return *t;
    }
    // An unsigned 64-bit value above the signed range travels as a negative number with the same
    // bits: the largest one becomes -1, and FromValue turns it back.
    static TRttiValue ToValue(T v) { return qint64(v); }
    static T FromValue(const TRttiValue& v)
    {
        // Left unset on purpose: both accepted kinds assign it, and the third branch does not
        // return.
        qint64 i;
        if (auto* p = rtti_detail::ValueAs<qint64>(v))
            i = *p;
        else if (auto* b = rtti_detail::ValueAs<bool>(v))
            i = *b ? 1 : 0;
        else
            rtti_detail::ThrowValueMismatch(Type(), v);
        // The limits of types under 8 bytes fit in qint64, so the comparison is exact: for quint8,
        // 255 passes and 256 or -1 raises. An 8-byte type needs no check, since each qint64 has a
        // place in it.
        if constexpr (sizeof(T) < 8) {
            if (i < qint64(std::numeric_limits<T>::min()) || i > qint64(std::numeric_limits<T>::max()))
                rtti_detail::ThrowOutOfRange(Type(), i);
        } else if constexpr (!std::is_signed_v<T>) {
            return T(quint64(i)); // the bit pattern
        }
        return T(i);
    }

private:
    static QString Name()
    {
        // Named by width and sign alone, so two C++ types of equal width and sign share a name
        // while having separate descriptors.
        switch (sizeof(T)) {
        case 1: return std::is_signed_v<T> ? QStringLiteral("ShortInt") : QStringLiteral("Byte");
        case 2: return std::is_signed_v<T> ? QStringLiteral("SmallInt") : QStringLiteral("Word");
        case 4: return std::is_signed_v<T> ? QStringLiteral("Integer") : QStringLiteral("Cardinal");
        default: return std::is_signed_v<T> ? QStringLiteral("Int64") : QStringLiteral("UInt64");
        }
    }
};

// Characters: saved as their code.
template <class T>
struct TRttiTraits<T, std::enable_if_t<std::is_same_v<T, char16_t> || std::is_same_v<T, QChar>>>
{
    // char16_t is an integral type, so the integer traits exclude it; otherwise both
    // specialisations would match.
    static constexpr auto category = rtti_detail::Category::Value;
    static const TRttiType& Type()
    {
        static const TRttiType* t = rtti_detail::MakeType(
            {.kind = TRttiKind::Char, .size = 2, .isSigned = false, .name = QStringLiteral("WideChar")});
        return *t;
    }
    static TRttiValue ToValue(T v)
    {
        if constexpr (std::is_same_v<T, QChar>)
            return qint64(v.unicode());
        else
            return qint64(v);
    }
    static T FromValue(const TRttiValue& v)
    {
        auto* p = rtti_detail::ValueAs<qint64>(v);
        if (!p)
            rtti_detail::ThrowValueMismatch(Type(), v);
        // One UTF-16 code unit is the limit, so half of a surrogate pair is accepted while a code
        // point such as 0x1F600 raises. A boolean is a mismatch here, unlike for integers.
        if (*p < 0 || *p > 0xFFFF)
            rtti_detail::ThrowOutOfRange(Type(), *p);
        return T(char16_t(*p));
    }
};

template <>
struct TRttiTraits<bool>
{
    static constexpr auto category = rtti_detail::Category::Value;
    static const TRttiType& Type()
    {
        // Described as an enumeration of two names, so code that looks up value names treats it
        // like other enumerations. The ordinals 0 and 1 match False and True.
        static const TRttiType* t = rtti_detail::MakeType({.kind = TRttiKind::Enumeration,
                                                           .size = 1,
                                                           .isSigned = false,
                                                           .name = QStringLiteral("Boolean"),
                                                           .enumType = &RttiBooleanEnum()});
        return *t;
    }
    static TRttiValue ToValue(bool v) { return v; }
    static bool FromValue(const TRttiValue& v)
    {
        if (auto* b = rtti_detail::ValueAs<bool>(v))
            return *b;
        // An ordinal is taken as well as a boolean, but strictly: 2 raises instead of counting as
        // true.
        if (auto* i = rtti_detail::ValueAs<qint64>(v)) {
            if (*i != 0 && *i != 1)
                rtti_detail::ThrowOutOfRange(Type(), *i);
            return *i != 0;
        }
        rtti_detail::ThrowValueMismatch(Type(), v);
    }
};

template <class T>
struct TRttiTraits<T, std::enable_if_t<std::is_floating_point_v<T>>>
{
    static constexpr auto category = rtti_detail::Category::Value;
    static const TRttiType& Type()
    {
        // The width picks the name: 4 bytes give Single, other widths Double. isSigned keeps its
        // default of true.
        static const TRttiType* t = rtti_detail::MakeType(
            {.kind = TRttiKind::Float,
             .size = int(sizeof(T)),
             .name = sizeof(T) == 4 ? QStringLiteral("Single") : QStringLiteral("Double")});
        return *t;
    }
    // Widened to double because the variant has one floating form; a Single is narrowed again in
    // FromValue.
    static TRttiValue ToValue(T v) { return double(v); }
    static T FromValue(const TRttiValue& v)
    {
        if (auto* d = rtti_detail::ValueAs<double>(v))
            return T(*d);
        // A whole number may arrive as an integer, so 3 is taken as 3.0.
        if (auto* i = rtti_detail::ValueAs<qint64>(v))
            return T(*i);
        rtti_detail::ThrowValueMismatch(Type(), v);
    }
};

template <>
struct TRttiTraits<TDateTime>
{
    static constexpr auto category = rtti_detail::Category::Value;
    static const TRttiType& Type()
    {
        // A kind of its own, though the value travels as a plain double, so that a reader of the
        // description can tell a date from a number.
        static const TRttiType* t = rtti_detail::MakeType(
            {.kind = TRttiKind::DateTime, .size = 8, .name = QStringLiteral("TDateTime")});
        return *t;
    }
    static TRttiValue ToValue(TDateTime v) { return v.value; }
    static TDateTime FromValue(const TRttiValue& v)
    {
        if (auto* d = rtti_detail::ValueAs<double>(v))
            return TDateTime(*d);
        if (auto* i = rtti_detail::ValueAs<qint64>(v))
            return TDateTime(double(*i));
        rtti_detail::ThrowValueMismatch(Type(), v);
    }
};

template <TRttiEnum E>
struct TRttiTraits<E>
{
    static constexpr auto category = rtti_detail::Category::Value;
    static const TRttiType& Type()
    {
        // The E{} argument only selects the overload by type; its value is not used.
        static const TRttiType* t = rtti_detail::MakeType({.kind = TRttiKind::Enumeration,
                                                           .size = int(sizeof(E)),
                                                           .isSigned = false,
                                                           .name = RttiEnumTypeOf(E{}).Name(),
                                                           .enumType = &RttiEnumTypeOf(E{})});
        return *t;
    }
    static TRttiValue ToValue(E v) { return qint64(v); }
    static E FromValue(const TRttiValue& v)
    {
        auto* i = rtti_detail::ValueAs<qint64>(v);
        if (!i)
            rtti_detail::ThrowValueMismatch(Type(), v);
        // Valid ordinals run from 0 to Count() - 1, which relies on the enumeration having no
        // explicit numbers. With the two names No and Yes, 1 passes and 2 raises.
        if (*i < 0 || *i >= RttiEnumTypeOf(E{}).Count())
            rtti_detail::ThrowOutOfRange(Type(), *i);
        return E(*i);
    }
};

template <TRttiEnum E>
struct TRttiTraits<TSetOf<E>>
{
    static constexpr auto category = rtti_detail::Category::Value;
    static const TRttiType& Type()
    {
        // The type describes the whole set, while enumType points at the enumeration of its
        // members. Size is the 8 bytes of the mask.
        static const TRttiType* t = rtti_detail::MakeType(
            {.kind = TRttiKind::Set,
             .size = 8,
             .isSigned = false,
             .name = QStringLiteral("set of ") + RttiEnumTypeOf(E{}).Name(),
             .enumType = &RttiEnumTypeOf(E{})});
        return *t;
    }
    static TRttiValue ToValue(TSetOf<E> v) { return qint64(v.Mask()); }
    static TSetOf<E> FromValue(const TRttiValue& v)
    {
        auto* i = rtti_detail::ValueAs<qint64>(v);
        if (!i)
            rtti_detail::ThrowValueMismatch(Type(), v);
        const int count = RttiEnumTypeOf(E{}).Count();
        // One bit for each named value: three names allow the mask 7, so 8 raises. The case of 64
        // or more is split off because shifting a 64-bit number by 64 is undefined.
        const quint64 allowed = count >= 64 ? ~quint64(0) : (quint64(1) << count) - 1;
        // Compared as unsigned, since a set that uses bit 63 travels as a negative integer.
        if (quint64(*i) & ~allowed)
            rtti_detail::ThrowOutOfRange(Type(), *i);
        return TSetOf<E>::FromMask(quint64(*i));
    }
};

template <>
struct TRttiTraits<QString>
{
    static constexpr auto category = rtti_detail::Category::Value;
    static const TRttiType& Type()
    {
        static const TRttiType* t =
            rtti_detail::MakeType({.kind = TRttiKind::UString, .size = 8, .name = QStringLiteral("string")});
        return *t;
    }
    static TRttiValue ToValue(const QString& v) { return v; }
    // Takes text only; numbers and booleans are a mismatch and are not formatted.
    static QString FromValue(const TRttiValue& v)
    {
        if (auto* s = rtti_detail::ValueAs<QString>(v))
            return *s;
        rtti_detail::ThrowValueMismatch(Type(), v);
    }
};

// A byte array: the bytes of a file or a picture, saved in Base64.
template <>
struct TRttiTraits<QByteArray>
{
    static constexpr auto category = rtti_detail::Category::Value;
    static const TRttiType& Type()
    {
        // Described as an array of Byte, yet held in the variant as one QByteArray and not as a
        // list of integers. As its items are no objects, it goes through getValue and setValue.
        static const TRttiType* t = rtti_detail::MakeType({.kind = TRttiKind::DynArray,
                                                           .size = 8,
                                                           .name = QStringLiteral("TBytes"),
                                                           .elemType = &TRttiTraits<quint8>::Type()});
        return *t;
    }
    static TRttiValue ToValue(const QByteArray& v) { return v; }
    static QByteArray FromValue(const TRttiValue& v)
    {
        if (auto* b = rtti_detail::ValueAs<QByteArray>(v))
            return *b;
        rtti_detail::ThrowValueMismatch(Type(), v);
    }
};

// Objects of registered classes, held by pointer.
template <rtti_detail::ObjectPointer P>
struct TRttiTraits<P>
{
    static constexpr auto category = rtti_detail::Category::Object;
    using Class = typename rtti_detail::PointerTarget<P>::type;
    static const TRttiType& Type()
    {
        // Stores the address of StaticClass without calling it. A class may publish a property of
        // its own type, and a call here would then re-enter the initialisation that is still
        // running. The name stays empty for the same reason; the class is reached through Class().
        static const TRttiType* t =
            rtti_detail::MakeType({.kind = TRttiKind::Object, .size = 8, .classRef = &Class::StaticClass});
        return *t;
    }
};

namespace rtti_detail {
// QString and QByteArray are ranges too, but are published as one text and one block of bytes.
// value_type is required because the array traits take the item type from it.
template <class R>
concept ArrayRange = std::ranges::range<R> && !std::is_same_v<R, QString> && !std::is_same_v<R, QByteArray> &&
                     requires { typename R::value_type; };
} // namespace rtti_detail

// Arrays: of objects (pointers of any kind), or of simple values.
template <rtti_detail::ArrayRange R>
struct TRttiTraits<R, std::enable_if_t<!rtti_detail::ObjectPointer<R>>>
{
    using Item = std::remove_cvref_t<typename R::value_type>;
    // Pointers to objects make the array an ObjectArray, which Prop reads item by item. ToValue
    // and FromValue are then not instantiated, so they need not compile for such items.
    static constexpr auto category =
        TRttiTraits<Item>::category == rtti_detail::Category::Object ? rtti_detail::Category::ObjectArray
                                                                      : rtti_detail::Category::Value;
    static const TRttiType& Type()
    {
        static const TRttiType* t = rtti_detail::MakeType(
            {.kind = TRttiKind::DynArray, .size = 8, .name = QStringLiteral("array"),
             .elemType = &TRttiTraits<Item>::Type()});
        return *t;
    }
    static TRttiValue ToValue(const R& v)
    {
        // The item type picks the list form: texts give a QStringList, floating types a
        // QList<double>, and integers, characters, booleans and enumerations a QList<qint64>.
        if constexpr (std::is_same_v<Item, QString>) {
            return QStringList(v.begin(), v.end());
        } else if constexpr (std::is_floating_point_v<Item>) {
            QList<double> out;
            out.reserve(qsizetype(std::ranges::size(v)));
            for (const auto& x : v)
                out.append(double(x));
            return out;
        } else {
            QList<qint64> out;
            out.reserve(qsizetype(std::ranges::size(v)));
            // std::get needs the integer form and throws otherwise, hence the detour through
            // ToItemValue.
            for (const auto& x : v)
                out.append(std::get<qint64>(ToItemValue(x)));
            return out;
        }
    }
    static R FromValue(const TRttiValue& v)
    {
        // Filled apart and returned whole, so an item that raises leaves the property's old array
        // alone. The container needs push_back, but just for writable properties, since Prop uses
        // FromValue only when there is a setter.
        R out;
        if constexpr (std::is_same_v<Item, QString>) {
            auto* l = rtti_detail::ValueAs<QStringList>(v);
            if (!l)
                rtti_detail::ThrowValueMismatch(Type(), v);
            for (const QString& s : *l)
                out.push_back(s);
        } else if constexpr (std::is_floating_point_v<Item>) {
            auto* l = rtti_detail::ValueAs<QList<double>>(v);
            if (!l)
                rtti_detail::ThrowValueMismatch(Type(), v);
            for (double d : *l)
                out.push_back(Item(d));
        } else {
            auto* l = rtti_detail::ValueAs<QList<qint64>>(v);
            if (!l)
                rtti_detail::ThrowValueMismatch(Type(), v);
            // Each item goes through its own type's checks: the list 1, 300 raises for an array of
            // quint8 at the second item.
            for (qint64 i : *l)
                out.push_back(TRttiTraits<Item>::FromValue(i));
        }
        return out;
    }

private:
    static TRttiValue ToItemValue(const Item& x)
    {
        // The traits of bool give a boolean variant, which std::get<qint64> would refuse, so the
        // flag is turned into 0 or 1. On the way back the traits of bool accept those two numbers.
        if constexpr (std::is_same_v<Item, bool>)
            return qint64(x ? 1 : 0);
        else
            return TRttiTraits<Item>::ToValue(x);
    }
};

template <class C>
class TRttiPropertyBuilder
{
public:
    // Holds a reference into the class data being built. It stays valid while more properties are
    // declared, because each property is allocated separately.
    explicit TRttiPropertyBuilder(TRttiProperty& p) : fProp(p) {}

    // A function of the object, a const member function or a constant.
    template <class F>
    TRttiPropertyBuilder& Stored(F f)
    {
        // A bool is tested first because std::invoke cannot call a constant. The other form casts
        // the object to C without a check, so IsStored must be given an object of C or of a
        // descendant.
        if constexpr (std::is_same_v<F, bool>)
            fProp.stored = [f](const TRttiObject&) { return f; };
        else
            fProp.stored = [f](const TRttiObject& o) { return bool(std::invoke(f, static_cast<const C&>(o))); };
        return *this;
    }
    template <class V>
    TRttiPropertyBuilder& Default(V v)
    {
        // Converted by the type of the argument, not of the property: Default(0) stores an integer
        // and Default(0.0) a float, which are different kinds of TRttiValue.
        fProp.defaultValue = TRttiTraits<V>::ToValue(v);
        return *this;
    }
    TRttiPropertyBuilder& External(const QString& wireName)
    {
        // An empty name has no effect, as WireName() then falls back to the property's name.
        fProp.externalName = wireName;
        return *this;
    }
    TRttiPropertyBuilder& Items(const QString& itemName)
    {
        fProp.itemName = itemName;
        return *this;
    }
    TRttiPropertyBuilder& Flags(quint8 flagWord)
    {
        // Replaces the whole word, so several bits go into one call: rpfOptional | rpfNillable is
        // 5, and a second call would drop the first one's bits.
        fProp.flagWord = flagWord;
        return *this;
    }
    TRttiPropertyBuilder& Secret()
    {
        fProp.secret = true;
        return *this;
    }
    TRttiProperty& Property() { return fProp; }

private:
    TRttiProperty& fProp;
};

// Fills the description of class C; C's LC_RTTI_IMPLEMENT body receives it.
template <class C>
class TRttiClassBuilder
{
public:
    // Runs inside the initialisation of the class's static description, so it happens once per
    // class. The declaration body must not call StaticClass() of the same class.
    static TRttiClassData Build(const QString& name)
    {
        TRttiClassBuilder b;
        b.fData.name = name;
        if constexpr (!std::is_same_v<C, TRttiObject>) {
            static_assert(std::is_base_of_v<typename C::RttiParent, C>, "RttiParent must be a base of the class");
            // is_base_of also holds for a class and itself, so the check above would let a class
            // name itself as its parent, and StaticClass() would then re-enter its own
            // initialisation.
            static_assert(!std::is_same_v<typename C::RttiParent, C>, "the class lacks LC_RTTI_CLASS");
            // This call builds the parent's description first, up to the root, so its property
            // table is ready when TRttiClass copies it.
            b.fData.parent = &C::RttiParent::StaticClass();
        }
        // Without a factory CanCreate() is false and Create() raises. That covers abstract classes
        // and also those whose default constructor is missing or not public.
        if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
            b.fData.factory = [] { return std::unique_ptr<TRttiObject>(new C()); };
        C::RttiDeclare(b);
        // The explicit move is needed: a member is not moved on its own in a return, and the
        // property list of unique_ptrs cannot be copied.
        return std::move(b.fData);
    }

    // A property read by `getter` (data member, const member function or
    // function of const C&) and written by `setter` (data member, member
    // function or function of C&), or read-only without one. Setters of
    // objects and arrays of objects take ownership of what they receive.
    template <class G, class S = std::nullptr_t>
    TRttiPropertyBuilder<C> Prop(const QString& name, G getter, S setter = nullptr)
    {
        using V = std::remove_cvref_t<std::invoke_result_t<const G&, const C&>>;
        using Tr = TRttiTraits<V>;
        // The getter's result type, without reference and const, decides the published type. The
        // setter has to accept that same type.
        TRttiProperty& p = NewProperty(name, &Tr::Type());
        constexpr bool hasSetter = !std::is_same_v<S, std::nullptr_t>;
        if constexpr (Tr::category == rtti_detail::Category::Value) {
            // Accessors are captured by value, as they outlive this call. The cast to C is
            // unchecked, so the object must be of class C or a descendant.
            p.getValue = [getter](const TRttiObject& o) {
                return Tr::ToValue(std::invoke(getter, static_cast<const C&>(o)));
            };
            if constexpr (hasSetter)
                p.setValue = [setter](TRttiObject& o, const TRttiValue& v) {
                    C& c = static_cast<C&>(o);
                    // Assigning through a member pointer is not something std::invoke does, so a
                    // field and a setter function part here. In both cases a failed conversion
                    // throws before the object is touched.
                    if constexpr (std::is_member_object_pointer_v<S>)
                        c.*setter = Tr::FromValue(v);
                    else
                        std::invoke(setter, c, Tr::FromValue(v));
                };
        } else if constexpr (Tr::category == rtti_detail::Category::Object) {
            using T = typename Tr::Class;
            p.getObject = [getter](const TRttiObject& o) -> TRttiObject* {
                return rtti_detail::AddressOf(std::invoke(getter, static_cast<const C&>(o)));
            };
            if constexpr (hasSetter)
                p.setObject = [setter](TRttiObject& o, std::unique_ptr<TRttiObject> item) {
                    // The class is checked before the target is touched. On a mismatch the
                    // exception leaves the old object in place, and the rejected one is freed with
                    // `item`. A null item passes through as null.
                    std::unique_ptr<T> typed = Downcast<T>(std::move(item));
                    C& c = static_cast<C&>(o);
                    if constexpr (std::is_member_object_pointer_v<S>) {
                        // Assigning to a raw pointer would not free the object held before, so
                        // such a field is refused at compile time.
                        static_assert(!std::is_pointer_v<V>, "a raw pointer field needs a setter that takes ownership");
                        // V is the smart pointer of the field, and assigning it lets go of the
                        // object it held: a unique_ptr deletes it, a shared_ptr drops its share.
                        c.*setter = V(std::move(typed));
                    } else if constexpr (std::is_invocable_v<const S&, C&, std::unique_ptr<T>>) {
                        // A setter that takes a shared_ptr also lands here, since it can be made
                        // from a unique_ptr.
                        std::invoke(setter, c, std::move(typed));
                    } else {
                        static_assert(std::is_invocable_v<const S&, C&, T*>, "unsupported object setter");
                        // release() gives up ownership at the call, so a setter with a raw
                        // parameter must take over the object and free it later.
                        std::invoke(setter, c, typed.release());
                    }
                };
        } else {
            using Item = typename TRttiTraits<V>::Item;
            using T = typename TRttiTraits<Item>::Class;
            p.getItems = [getter](const TRttiObject& o) {
                std::vector<TRttiObject*> out;
                // Null items are kept, so positions in the result match the indexes of the array.
                for (const auto& e : std::invoke(getter, static_cast<const C&>(o)))
                    out.push_back(rtti_detail::AddressOf(e));
                return out;
            };
            if constexpr (hasSetter)
                p.setItems = [setter](TRttiObject& o, std::vector<std::unique_ptr<TRttiObject>> items) {
                    // All items are converted before the object is touched. If the third of five
                    // has the wrong class, the old array remains and the new items are freed with
                    // the two vectors.
                    std::vector<std::unique_ptr<T>> typed;
                    typed.reserve(items.size());
                    for (auto& it : items)
                        typed.push_back(Downcast<T>(std::move(it)));
                    C& c = static_cast<C&>(o);
                    if constexpr (!std::is_member_object_pointer_v<S> &&
                                  std::is_invocable_v<const S&, C&, std::vector<std::unique_ptr<T>>>) {
                        std::invoke(setter, c, std::move(typed));
                    } else {
                        // Other setters and fields get the container type the getter yields,
                        // rebuilt here with items as raw or smart pointers.
                        V out;
                        for (auto& t : typed) {
                            if constexpr (std::is_pointer_v<Item>)
                                out.push_back(t.release()); // the receiver owns them
                            else
                                out.push_back(Item(std::move(t)));
                        }
                        if constexpr (std::is_member_object_pointer_v<S>)
                            c.*setter = std::move(out);
                        else
                            std::invoke(setter, c, std::move(out));
                    }
                };
        }
        return TRttiPropertyBuilder<C>(p);
    }

    // A data member read and written directly.
    template <class M, class B>
    TRttiPropertyBuilder<C> Field(const QString& name, M B::*member)
    {
        // B may be an ancestor of C, so a descendant can publish a member it inherits. The same
        // member pointer then serves as getter and as setter.
        static_assert(std::is_base_of_v<B, C>);
        return Prop(name, member, member);
    }

    // A published event: known to the registry, never saved.
    TRttiPropertyBuilder<C> Event(const QString& name)
    {
        // The type is all an event gets: no accessor is set, so callers must test IsEvent() before
        // they use one. IsReadOnly() reports true for it.
        static const TRttiType* t =
            rtti_detail::MakeType({.kind = TRttiKind::Event, .size = 16, .name = QStringLiteral("event")});
        return TRttiPropertyBuilder<C>(NewProperty(name, t));
    }

    // The XML type name and namespace the laboratory binding uses.
    TRttiClassBuilder& XmlType(const QString& typeName, const QString& xmlNamespace = {})
    {
        // Applies to the class as a whole, while External and Items name single properties. Left
        // uncalled, both texts stay empty.
        fData.xmlTypeName = typeName;
        fData.xmlNamespace = xmlNamespace;
        return *this;
    }

private:
    TRttiClassBuilder() = default;

    TRttiProperty& NewProperty(const QString& name, const TRttiType* type)
    {
        // Allocated singly so that its address survives growth of the vector; the property builder
        // and later the class tables point at it. `owner` is still null here and is set by the
        // TRttiClass constructor.
        auto p = std::make_unique<TRttiProperty>();
        p->name = name;
        p->type = type;
        fData.ownProperties.push_back(std::move(p));
        return *fData.ownProperties.back();
    }

    // Passes ownership on under the wanted type. dynamic_cast accepts T and its descendants, so a
    // property may hold an object of a derived class.
    template <class T>
    static std::unique_ptr<T> Downcast(std::unique_ptr<TRttiObject> item)
    {
        if (!item)
            return nullptr;
        T* typed = dynamic_cast<T*>(item.get());
        if (!typed)
            rtti_detail::ThrowClassMismatch(*item, T::StaticClass());
        // Given up only after the check. Had it been released earlier, the exception above would
        // leak the object, and the error text still needs it to read the class name.
        item.release();
        return std::unique_ptr<T>(typed);
    }

    TRttiClassData fData;
};

// Declares an enumeration with its value names at once:
//     LC_RTTI_ENUM(TxsStandaloneType, quint8, No, Yes)
#define LC_RTTI_ENUM(Name, Underlying, ...)                                \
    enum class Name : Underlying { __VA_ARGS__ };                          \
    LC_RTTI_ENUM_INFO(Name, __VA_ARGS__)

// Value names for an enumeration declared elsewhere (values in ordinal
// order from 0, no explicit numbers). At namespace scope, beside the enum.
#define LC_RTTI_ENUM_INFO(Name, ...) LC_RTTI_ENUM_INFO_XML(Name, QString(), QString(), __VA_ARGS__)
// Stringifies the value list, so the names match the C++ spelling: with No, Yes the ordinal 1 is
// named "Yes". As the function is inline, the source files that include the enum share one
// TRttiEnumType. XmlName and XmlNs are evaluated once, when that object is made.
#define LC_RTTI_ENUM_INFO_XML(Name, XmlName, XmlNs, ...)                   \
    [[maybe_unused]] inline const TRttiEnumType& RttiEnumTypeOf(Name)      \
    {                                                                      \
        static const TRttiEnumType t(QStringLiteral(#Name),                \
                                     rtti_detail::SplitEnumNames(#__VA_ARGS__), \
                                     int(sizeof(Name)), XmlName, XmlNs);   \
        return t;                                                          \
    }
