/*
 * One root seed drives the content: Fill derives a seed for each property it sets, and SampleValue
 * or SampleXS turns that seed into a value, so the same class and seed give the same object again.
 * Nested objects and items are filled by recursion with the derived seed, down to a fixed depth,
 * which keeps classes that contain themselves finite. Differences walks two objects the same way
 * and answers an empty list when it finds them equal.
 */
#pragma once

// Fills and compares registered objects property by property through the
// type registry, whatever their class: the contract's round-trip tests run
// over every record with these.

#include "foundation/rtti/remotable.h"
#include "labservice/contract/contract_record.h"

#include <QStringList>
#include <functional>

namespace record_fill {

// A distinct, non-initial value of the property's kind. Texts carry the
// characters XML escapes and a non-ASCII letter; numbers stay exact through
// a decimal text form.
inline TRttiValue SampleValue(const TRttiProperty& p, int seed)
{
    const TRttiType& t = *p.type;
    switch (t.kind) {
    case TRttiKind::Enumeration:
        if (t.enumType == &RttiBooleanEnum())
            return true;
        // The last member, since the first, ordinal 0, is what an untouched field would usually
        // hold.
        return qint64(t.enumType->Count() - 1);
    case TRttiKind::Integer:
        return qint64(1000 + seed);
    case TRttiKind::Int64:
        // Beyond the 32-bit range, so a value cut to an int on the way shows up as a difference.
        return qint64(5000000000LL + seed);
    case TRttiKind::Char:
        return qint64(0x41 + seed % 26);
    case TRttiKind::Float:
        // A quarter is exact in binary and in decimal: seed 102 gives 102.25 and reads back
        // unchanged.
        return double(seed) + 0.25;
    case TRttiKind::UString:
        return QStringLiteral("%1 & <é> \"%2\" '%3'").arg(p.name).arg(seed).arg(seed * 3);
    case TRttiKind::DynArray: {
        const TRttiType& item = *t.elemType;
        if (item.kind == TRttiKind::UString)
            return QStringList{QStringLiteral("a&b"), QStringLiteral("<%1>").arg(seed), QStringLiteral("c")};
        if (item.kind == TRttiKind::Enumeration)
            return QList<qint64>{qint64(item.enumType->Count() - 1), 0};
        if (item.size == 1) {
            QByteArray bytes;
            // At least 256 bytes, so each byte value occurs, zero included; the extra ones make
            // the length depend on the seed.
            for (int i = 0; i < 256 + seed; ++i)
                bytes.append(char(i));
            return bytes;
        }
        // Covers a negative number and the largest 32-bit one beside the seed.
        return QList<qint64>{qint64(seed), -2, 2147483647};
    }
    default:
        return std::monostate{};
    }
}

inline std::unique_ptr<TRttiObject> SampleXS(const TRttiClass& cls, int seed)
{
    auto obj = cls.Create();
    auto* xs = dynamic_cast<TRemotableXS*>(obj.get());
    // The day stays within 01 to 28, valid in February: seed 30 gives 1 + 30 % 28 = 3, so
    // 2024-02-03. Other classes get a decimal with an exact binary fraction, 30.0625 for the same
    // seed.
    if (dynamic_cast<TXSDateTime*>(xs))
        xs->XSToNative(QStringLiteral("2024-02-%1T13:45:30.250").arg(1 + seed % 28, 2, 10, QLatin1Char('0')));
    else
        xs->XSToNative(QStringLiteral("%1.0625").arg(seed));
    return obj;
}

// The declared class of an item or nested object, or one of its registered
// descendants (an element subtype or an extension), in turn.
inline const TRttiClass& ClassFor(const TRttiClass& declared, int index)
{
    // The declared class comes first, so index 0 picks it and the modulo below never divides by
    // zero. With one descendant, indexes 0, 1, 2 give declared, descendant, declared.
    QList<const TRttiClass*> candidates{&declared};
    for (const TRttiClass* c : ContractClasses()) {
        if (c != &declared && c->InheritsFrom(declared))
            candidates << c;
    }
    return *candidates[index % candidates.size()];
}

// The seed of the property at `index` of an object filled with `seed`.
inline int PropertySeed(int seed, int index)
{
    // Distinct within an object of up to 100 properties: seed 1 gives 102 at index 2, and a nested
    // object filled with 102 starts at 10200. Each level multiplies by 100, so keep root seeds
    // small to stay within int.
    return seed * 100 + index;
}

// Sets, through the registry, every property that `pick` accepts.
inline void Fill(TRttiObject& obj, int seed, const std::function<bool(int index)>& pick, int depth = 0)
{
    const auto& props = obj.RttiClass().Properties();
    for (int i = 0; i < int(props.size()); ++i) {
        const TRttiProperty& p = *props[std::size_t(i)];
        // The pick index counts within the class at hand, so a nested object is filtered by its
        // own property positions.
        if (p.IsEvent() || p.IsReadOnly() || !pick(i))
            continue;
        const int s = PropertySeed(seed, i);
        if (p.setObject) {
            const TRttiClass& declared = *p.type->Class();
            // These are set from text as one value, not filled property by property.
            if (declared.InheritsFrom(TRemotableXS::StaticClass())) {
                p.setObject(obj, SampleXS(declared, s));
            } else {
                auto child = ClassFor(declared, s).Create();
                // At the depth limit the child is still set, but with its properties as created.
                if (depth < 3)
                    Fill(*child, s, pick, depth + 1);
                p.setObject(obj, std::move(child));
            }
        } else if (p.setItems) {
            std::vector<std::unique_ptr<TRttiObject>> items;
            // Three items let ClassFor show up to three classes; at the depth limit the list is
            // set empty.
            for (int k = 0; k < 3 && depth < 3; ++k) {
                auto item = ClassFor(*p.type->elemType->Class(), k).Create();
                Fill(*item, s + k, pick, depth + 1);
                items.push_back(std::move(item));
            }
            p.setItems(obj, std::move(items));
        } else {
            p.setValue(obj, SampleValue(p, s));
        }
    }
}

inline void FillAll(TRttiObject& obj, int seed)
{
    Fill(obj, seed, [](int) { return true; });
}

// Every difference between two objects, as "path: what" lines.
inline QStringList Differences(const TRttiObject* a, const TRttiObject* b, const QString& path = {})
{
    if (!a || !b) {
        if (a != b)
            return {path + QStringLiteral(": nil on one side only")};
        return {};
    }
    // Objects of different classes have no common property list to walk, so one line ends the
    // comparison here.
    if (&a->RttiClass() != &b->RttiClass())
        return {path + QStringLiteral(": class %1 against %2").arg(a->ClassName(), b->ClassName())};
    if (auto* xa = dynamic_cast<const TRemotableXS*>(a)) {
        const QString ta = xa->NativeToXS(), tb = dynamic_cast<const TRemotableXS*>(b)->NativeToXS();
        return ta == tb ? QStringList{} : QStringList{path + QStringLiteral(": %1 against %2").arg(ta, tb)};
    }
    QStringList diffs;
    for (const TRttiProperty* p : a->RttiClass().Properties()) {
        if (p->IsEvent())
            continue;
        const QString at = path + QLatin1Char('.') + p->name;
        // Checked before the values: an unset property and one set to its initial value may read
        // the same.
        if (p->IsStored(*a) != p->IsStored(*b)) {
            diffs << at + QStringLiteral(": stored %1 against %2").arg(p->IsStored(*a)).arg(p->IsStored(*b));
            continue;
        }
        if (p->getObject) {
            diffs << Differences(p->getObject(*a), p->getObject(*b), at);
        } else if (p->getItems) {
            const auto ia = p->getItems(*a), ib = p->getItems(*b);
            if (ia.size() != ib.size()) {
                diffs << at + QStringLiteral(": %1 items against %2").arg(ia.size()).arg(ib.size());
                continue;
            }
            for (std::size_t k = 0; k < ia.size(); ++k)
                diffs << Differences(ia[k], ib[k], at + QStringLiteral("[%1]").arg(k));
        } else if (p->getValue && p->getValue(*a) != p->getValue(*b)) {
            diffs << at + QStringLiteral(": values differ");
        }
    }
    return diffs;
}

} // namespace record_fill
