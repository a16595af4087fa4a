/*
 * Declares small persistent classes and registers their members by name with the RTTI builder `b`.
 * In the two dictionary records a setter stores the value and raises its specified flag, and the
 * stored test handed to the builder reports that flag. The model-style classes register their data
 * members directly, without setters or stored tests. TTestMoney gets its own type traits so that
 * it can be registered like the built-in kinds, and TTestItem counts its live instances.
 */
#pragma once

// Test-only persistent classes: two dictionary records shaped like the
// laboratory's (a specified flag per field), and model-style classes that
// between them hold every kind of published property.

#include "xml/serializer/xml_serializer.h"

#include <QList>
#include <memory>
#include <vector>

// A record field: value, specified flag, setter, stored test.
#define TEST_FIELD(Type, X)                                                \
public:                                                                    \
    const Type& X() const { return F##X; }                                 \
    void Set##X(Type v)                                                    \
    {                                                                      \
        F##X = std::move(v);                                               \
        F##X##_Specified = true;                                           \
    }                                                                      \
    bool Is##X##Stored() const { return F##X##_Specified; }                \
    Type F##X{};                                                           \
    bool F##X##_Specified = false;

// For InitialString the macro yields InitialString(), SetInitialString, IsInitialStringStored,
// FInitialString and FInitialString_Specified. Only the setter raises the flag: writing
// FInitialString directly changes the value but leaves the stored test false.
class Translation2 : public TRemotable
{
    LC_RTTI_CLASS(Translation2, TRemotable)
    TEST_FIELD(QString, InitialString)
    TEST_FIELD(QString, TranslatedString)
};

// Owns its date and its translations through unique_ptr, so the values for those two setters have
// to be moved in.
class LangDico2 : public TRemotable
{
    LC_RTTI_CLASS(LangDico2, TRemotable)
    TEST_FIELD(QString, IsoCode)
    TEST_FIELD(std::unique_ptr<TXSDateTime>, LastUpdate)
    TEST_FIELD(std::vector<std::unique_ptr<Translation2>>, Translations)
};

// The published names are separate strings, so renaming a TEST_FIELD does not rename the property.
LC_RTTI_IMPLEMENT_INLINE(Translation2)
{
    b.Prop("InitialString", &Translation2::FInitialString, &Translation2::SetInitialString)
        .Stored(&Translation2::IsInitialStringStored);
    b.Prop("TranslatedString", &Translation2::FTranslatedString, &Translation2::SetTranslatedString)
        .Stored(&Translation2::IsTranslatedStringStored);
}

LC_RTTI_IMPLEMENT_INLINE(LangDico2)
{
    b.Prop("IsoCode", &LangDico2::FIsoCode, &LangDico2::SetIsoCode).Stored(&LangDico2::IsIsoCodeStored);
    // The stored test looks at the flag, not the value: SetLastUpdate with a null pointer still
    // makes the property count as stored. The same holds for an empty list given to
    // SetTranslations.
    b.Prop("LastUpdate", &LangDico2::FLastUpdate, &LangDico2::SetLastUpdate).Stored(&LangDico2::IsLastUpdateStored);
    b.Prop("Translations", &LangDico2::FTranslations, &LangDico2::SetTranslations)
        .Stored(&LangDico2::IsTranslationsStored);
}

LC_RTTI_ENUM(TTestShade, quint8, shLight, shDark, shTrue)
LC_RTTI_ENUM(TTestWide, quint16, wA, wB)

// A money-like amount, published as currency (ten-thousandths).
struct TTestMoney
{
    // An amount of 12.34 is held as 123400.
    qint64 raw = 0;
    friend bool operator==(TTestMoney a, TTestMoney b) { return a.raw == b.raw; }
};

// This specialization has to stand before the first use of the traits for TTestMoney, which is why
// it precedes TTestAllKinds.
template <>
struct TRttiTraits<TTestMoney>
{
    static constexpr auto category = rtti_detail::Category::Value;
    static const TRttiType& Type()
    {
        // Built once, on the first call; later calls return the same type object. Size 8 matches
        // the qint64 in TTestMoney.
        static const TRttiType* t =
            rtti_detail::MakeType({.kind = TRttiKind::Currency, .size = 8, .name = QStringLiteral("Currency")});
        return *t;
    }
    // The raw integer travels as it is, so no rounding occurs on the way. FromValue expects the
    // qint64 alternative, and std::get throws when the value holds another.
    static TRttiValue ToValue(TTestMoney v) { return v.raw; }
    static TTestMoney FromValue(const TRttiValue& v) { return {std::get<qint64>(v)}; }
};

// Both constructors shown raise sAlive and the destructor lowers it. The counter is shared by the
// whole process, so a test for leaked items should compare it with the count taken beforehand.
class TTestItem : public TXMLSerializable
{
    LC_RTTI_CLASS(TTestItem, TXMLSerializable)
public:
    QString fLabel;
    static int sAlive;
    TTestItem() { ++sAlive; }
    explicit TTestItem(const QString& label) : fLabel(label) { ++sAlive; }
    // The base destructor is virtual, as override requires, so deleting an item through a base
    // pointer lowers the count too.
    ~TTestItem() override { --sAlive; }
};
// Inline, so that several test sources can include this header and still share one counter.
inline int TTestItem::sAlive = 0;

LC_RTTI_IMPLEMENT_INLINE(TTestItem)
{
    b.Field("Label", &TTestItem::fLabel);
}

// Every kind of published property, simple ones around the object-holding ones.
class TTestAllKinds : public TXMLSerializable
{
    LC_RTTI_CLASS(TTestAllKinds, TXMLSerializable)
public:
    int fInt = 0;
    qint8 fSmall = 0;
    quint32 fCardinal = 0;
    qint64 fBig = 0;
    // A default QChar is U+0000, a character XML 1.0 text cannot hold.
    QChar fChar;
    bool fFlag = false;
    float fSingle = 0;
    double fDouble = 0;
    TTestMoney fMoney;
    TDateTime fWhen;
    TTestShade fShade = TTestShade::shLight;
    TSetOf<TTestShade> fShades;
    QString fText;
    // The three pointers from here start null, so a new object has no stamp, amount or child until
    // one is assigned. What they and fItems hold is destroyed with this object.
    std::unique_ptr<TXSDateTime> fStamp;
    std::unique_ptr<TXSDecimal> fAmount;
    std::unique_ptr<TTestItem> fChild;
    std::vector<std::unique_ptr<TTestItem>> fItems;
    QStringList fNames;
    QList<qint32> fNumbers;
    QByteArray fBytes;
    QList<TTestShade> fShadeList;
    QList<bool> fFlags;
    QString fTail;
};

LC_RTTI_IMPLEMENT_INLINE(TTestAllKinds)
{
    // Published names drop the leading f, and the registrations follow the declaration order
    // above. A new member needs its own line here to be published.
    b.Field("Int", &TTestAllKinds::fInt);
    b.Field("Small", &TTestAllKinds::fSmall);
    b.Field("Cardinal", &TTestAllKinds::fCardinal);
    b.Field("Big", &TTestAllKinds::fBig);
    b.Field("Char", &TTestAllKinds::fChar);
    b.Field("Flag", &TTestAllKinds::fFlag);
    b.Field("Single", &TTestAllKinds::fSingle);
    b.Field("Double", &TTestAllKinds::fDouble);
    b.Field("Money", &TTestAllKinds::fMoney);
    b.Field("When", &TTestAllKinds::fWhen);
    b.Field("Shade", &TTestAllKinds::fShade);
    // The same enum is published three ways: as a single value, as this set, and as the list
    // ShadeList, which unlike a set can keep order and duplicates.
    b.Field("Shades", &TTestAllKinds::fShades);
    b.Field("Text", &TTestAllKinds::fText);
    b.Field("Stamp", &TTestAllKinds::fStamp);
    b.Field("Amount", &TTestAllKinds::fAmount);
    b.Field("Child", &TTestAllKinds::fChild);
    b.Field("Items", &TTestAllKinds::fItems);
    b.Field("Names", &TTestAllKinds::fNames);
    b.Field("Numbers", &TTestAllKinds::fNumbers);
    b.Field("Bytes", &TTestAllKinds::fBytes);
    b.Field("ShadeList", &TTestAllKinds::fShadeList);
    b.Field("Flags", &TTestAllKinds::fFlags);
    // Registered last, so this plain string comes after the object, list and byte properties.
    b.Field("Tail", &TTestAllKinds::fTail);
}
