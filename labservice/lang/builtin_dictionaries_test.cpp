#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "labservice/lang/lang_tools.h"
#include "labservice/lang/testsupport/lang_fixture.h"

#include <QSet>

namespace {

// Every text the default texts hold, in creation order: a first
// re-translation numbers every text of the process, which finds where the
// default texts begin; a second one takes the numbers off again and records.
QStringList defaultTextKeys()
{
    const TDefaultTexts& t = DefaultTexts();
    const QChar sep(0x1f);
    int counter = 0;
    SetTranslateProc([&](const QString& s) { return QString::number(counter++) + sep + s; });
    TLangTextBase::CollectConstTranslate();
    const int first = t.txNoImageFound.Text().section(sep, 0, 0).toInt();
    const int last = t.txChooseALayout.Text().section(sep, 0, 0).toInt();
    QStringList seen;
    SetTranslateProc([&](const QString& s) {
        seen << s.section(sep, 1);
        return seen.last();
    });
    TLangTextBase::CollectConstTranslate();
    SetTranslateProc(nullptr);
    // 694 texts and five families of 290 keys in all.
    EXPECT_EQ(last - first + 1, 979);
    return seen.mid(first, last - first + 1);
}

using BuiltInDictionaries = LangFixture;

TEST_F(BuiltInDictionaries, TheEnglishPartsHoldEveryDefaultTextOnce)
{
    QStringList appKeys;
    QStringList commonKeys;
    for (const QString& key : defaultTextKeys()) {
        QStringList& part = key.startsWith(QLatin1String("Common.")) ? commonKeys : appKeys;
        if (!part.contains(key))
            part << key;
    }
    for (TLangAppId part : {kLangAppPart, kLangCommonPart}) {
        SCOPED_TRACE(int(part));
        ASSERT_TRUE(TLangTools::GetLangFileFromRes(cache(), QStringLiteral("en"), part));
        auto dico = TLangTools::XmlLoadLang(TLangTools::GetLangFilePath(cache(), QStringLiteral("en"), part, true));
        ASSERT_TRUE(dico);
        EXPECT_EQ(dico->IsoCode(), QStringLiteral("en"));
        QStringList keys;
        for (const auto& item : dico->Translations()) {
            keys << TLangTools::trPrepare(item->InitialString());
            if (part == kLangAppPart) {
                EXPECT_EQ(TLangTools::trPrepare(item->TranslatedString()), keys.last());
            }
        }
        QStringList want;
        for (const QString& k : part == kLangAppPart ? appKeys : commonKeys)
            want << TLangTools::trPrepare(k);
        EXPECT_EQ(keys, want);
        ASSERT_TRUE(dico->LastUpdate());
        const bool zero = dico->LastUpdate()->AsDateTime() == TDateTime(0);
        EXPECT_EQ(zero, part == kLangCommonPart);
    }
    EXPECT_EQ(appKeys.size(), 663);
    // The five families and the named key of the kiosk-use conditions.
    EXPECT_EQ(commonKeys.size(), 47 + 50 + 47 + 47 + 99 + 1);
}

TEST(BuiltInResources, EveryBuiltInPartIsLookedUpByItsUpperCaseFileId)
{
    EXPECT_EQ(TLangTools::BuiltInCodes().size(), 18);
    for (const QString& code : TLangTools::BuiltInCodes()) {
        for (TLangAppId part : {kLangAppPart, kLangCommonPart}) {
            const QString id = TLangTools::GetLangFileID(code, part);
            EXPECT_EQ(id.toUpper(), (part == kLangCommonPart ? QStringLiteral("LANGCOM_") : QStringLiteral("LANGAPP_")) +
                                        code.toUpper());
            // Only English is shipped; the others are looked up alike.
            if (code == QLatin1String("EN")) {
                EXPECT_EQ(TAppTools::LoadByteArrayFromRes(id.toUpper()), TAppTools::LoadByteArrayFromRes(id));
            } else {
                EXPECT_THROW(TAppTools::LoadByteArrayFromRes(id), EResNotFound);
            }
        }
    }
    EXPECT_EQ(TLangTools::GetLangFileID(QStringLiteral("ZH_TW"), kLangAppPart),
              TLangTools::GetLangFileID(QStringLiteral("zh-TW"), kLangAppPart));
    for (const char* name : {"LANG_CHOICES", "lang_choices", "LANGAPP_EN", "langcom_en"})
        EXPECT_TRUE(TAppTools::LoadByteArrayFromRes(QString::fromLatin1(name)).startsWith("\xEF\xBB\xBF")) << name;
}

} // namespace
