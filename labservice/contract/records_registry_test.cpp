/*
 * Exercises the contract classes through their registry entries instead of their typed accessors.
 * The first two tests create an object of each class and compare the stored flags with what was
 * filled in, and the last one checks how an object property treats values of a wrong and of a
 * fitting class.
 */
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "labservice/testsupport/record_fill.h"

#include <gtest/gtest.h>

// Through the registry, as the serializer and the SOAP binding reach them:
// each field's setter marks that field alone, and the value reads back.
TEST(ContractRegistry, EachFieldSetAloneIsTheOnlyOneSpecified)
{
    for (const TRttiClass* cls : ContractClasses()) {
        const auto& props = cls->Properties();
        for (int i = 0; i < int(props.size()); ++i) {
            const TRttiProperty& p = *props[std::size_t(i)];
            SCOPED_TRACE(qPrintable(cls->Name() + QLatin1Char('.') + p.name));
            auto obj = cls->Create();
            // The predicate selects index i alone, and i is also the seed, which is why the
            // expected value below is built from PropertySeed(i, i).
            record_fill::Fill(*obj, i, [i](int index) { return index == i; });
            for (const TRttiProperty* other : props) {
                // Properties without a stored predicate have no flag to test and are passed over.
                if (other != &p && other->stored) {
                    EXPECT_FALSE(other->IsStored(*obj)) << qPrintable(other->name);
                }
            }
            EXPECT_TRUE(p.IsStored(*obj));
            if (p.getValue)
                EXPECT_EQ(p.getValue(*obj), record_fill::SampleValue(p, record_fill::PropertySeed(i, i)));
            else if (p.getObject)
                EXPECT_NE(p.getObject(*obj), nullptr);
            else
                EXPECT_EQ(p.getItems(*obj).size(), 3u);
        }
    }
}

TEST(ContractRegistry, AnEmptyRecordHasNothingSpecified)
{
    for (const TRttiClass* cls : ContractClasses()) {
        auto obj = cls->Create();
        for (const TRttiProperty* p : cls->Properties()) {
            if (p->stored) {
                EXPECT_FALSE(p->IsStored(*obj)) << qPrintable(cls->Name() + QLatin1Char('.') + p->name);
            }
        }
    }
}

TEST(ContractRegistry, AnObjectOfTheWrongClassIsRefused)
{
    Photographe2 shop;
    const TRttiProperty* monnaie = shop.RttiClass().FindProperty(QStringLiteral("PhotMonnaie"));
    ASSERT_NE(monnaie, nullptr);
    EXPECT_THROW(monnaie->setObject(shop, std::make_unique<Adresse2>()), EConvertError);
    // The refused call must not have marked the field as specified.
    EXPECT_FALSE(shop.IsPhotMonnaieStored());
    // The element subtype is accepted, and the stored object keeps its own class rather than
    // becoming Monnaie2.
    monnaie->setObject(shop, std::make_unique<Monnaie>());
    EXPECT_EQ(shop.PhotMonnaie()->ClassName(), QStringLiteral("Monnaie"));
}
