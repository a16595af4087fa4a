#include "foundation/texts/default_texts.h"

#include "foundation/texts/translate_hook.h"
#include "foundation/tools/app_tools.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using TEntry = std::function<const TLangTextBase&(const TDefaultTexts&)>;

#define LC_ENTRY(name) [](const TDefaultTexts& t) -> const TLangTextBase& { return t.name; }

// The numbered families in creation order: the entry's place among all texts
// and how many keys it holds. A re-translation passes every key of a family
// through the translation procedure, one call each.
struct TFamilyPlace { int entry; int keys; };
constexpr TFamilyPlace kFamilies[] = {{261, 47}, {262, 50}, {424, 47}, {425, 47}, {426, 99}};

// How many calls of a re-translation of the whole registry come between the
// first default text and the first text of entry `n` (1-based).
int firstCallOf(int n)
{
    int call = n - 1;
    for (const auto& f : kFamilies)
        if (f.entry < n)
            call += f.keys - 1;
    return call;
}

const QString kSep = QStringLiteral("\x1f");

// Numbers every text the re-translation passes, in order; then takes the
// numbers away again, so the texts are back to English for other tests.
class DefaultTextsTest : public ::testing::Test
{
protected:
    void numberAll()
    {
        int counter = 0;
        SetTranslateProc([&counter](const QString& s) { return QString::number(counter++) + kSep + s; });
        TLangTextBase::CollectConstTranslate();
        SetTranslateProc(nullptr);
    }

    void TearDown() override
    {
        SetTranslateProc([](const QString& s) { return s.contains(kSep) ? s.section(kSep, 1) : s; });
        TLangTextBase::CollectConstTranslate();
        SetTranslateProc(nullptr);
    }
};

QString textOf(const TLangTextBase& base)
{
    if (auto* text = dynamic_cast<const TLangText*>(&base))
        return text->Text();
    auto& family = dynamic_cast<const TLangTextArray&>(base);
    return family.Text(family.MinId());
}

struct TSample {
    int entry;
    TEntry get;
    QString english; // as read, "{APP}" replaced
};

const QString kApp = TAppTools::GetAppNameStrForUI();

// Ends of the table, texts made more than once, control characters, inner and
// trailing blanks, non-ASCII, placeholders and the families.
const TSample kSamples[] = {
    {1, LC_ENTRY(txNoImageFound), QStringLiteral("No image found")},
    {14, LC_ENTRY(txCheckoutAddMedia), QStringLiteral("Checkout")},
    {56, LC_ENTRY(txInsertNewCdDvd), QStringLiteral("Please insert a new CD/DVD.\r\nClick on \"Start burn\" when CD/DVD is ready")},
    {58, LC_ENTRY(txImpossibleWriteMedia),
     QStringLiteral("Impossible to write on this media.\r\nPlease insert a new CD/DVD.\r\nClick on \"Start burn\" when CD/DVD is ready")},
    {83, LC_ENTRY(txTax), QStringLiteral("Tax    %0:.2f%%")},
    {94, LC_ENTRY(txCheckoutRecap), QStringLiteral("Checkout")},
    {106, LC_ENTRY(txServerNotAvailable),
     QStringLiteral("Connection to ") + kApp + QStringLiteral(" server not available.\nPlease connect to internet.")},
    {260, LC_ENTRY(txRemoveExtraSet), QStringLiteral("Remove extra set")},
    {261, LC_ENTRY(txCardThemeNames), QStringLiteral("Common.TypeTemplateVandrel.Type001")},
    {262, LC_ENTRY(txCardThemeNamesAbove100), QStringLiteral("Common.TypeTemplateVandrel.Type101")},
    {263, LC_ENTRY(txConfirmDeleteCard), QStringLiteral("Do you want to delete the current card before creating the new one ?")},
    {302, LC_ENTRY(txRotateFrame90), QStringLiteral("Rotate frame 90\u00b0")},
    {315, LC_ENTRY(txSelectPictureToSwap), QStringLiteral("Select the picture that will be swapped ")},
    {403, LC_ENTRY(txTheNthPage), QStringLiteral("the %0:s %1:d page")},
    {421, LC_ENTRY(txReinsertDeviceNamed),
     QStringLiteral("Please reinsert/reconnect your device named \"%s\".\r\n") + kApp +
         QStringLiteral(" needs it to place the images you ordered in cache.")},
    {424, LC_ENTRY(txPrintFinishNames), QStringLiteral("Common.GroupeProduitPhotographe.Tirages.TypePapier001")},
    {425, LC_ENTRY(txPrintFinishDescriptions), QStringLiteral("Common.GroupeProduitPhotographe.Tirages.TypePapierDesc001")},
    {426, LC_ENTRY(txPrintGroupNames), QStringLiteral("Common.GroupeProduitPhotographe.Tirages.Format001")},
    {427, LC_ENTRY(txWithBorders), QStringLiteral("w/borders")},
    {494, LC_ENTRY(txNavigation), QStringLiteral("&Navigation")},
    {516, LC_ENTRY(txOK), QStringLiteral("OK")},
    {538, LC_ENTRY(txOKEditText), QStringLiteral("OK")},
    {563, LC_ENTRY(txImageResolutionTooSmall),
     QStringLiteral("The resolution of the image is too small for print and may produce poor results :\n\n"
                    "Film: %0:s\nPPI: %1:d\nSize: %2:.0f x %3:.0f")},
    {583, LC_ENTRY(txOKHelpInfo), QStringLiteral("OK")},
    {603, LC_ENTRY(txConditionsKioskUseDefault), QStringLiteral("Common.ConditionsKioskUse.Default")},
    {604, LC_ENTRY(txMinimumPages), QStringLiteral("Minimum\n%d pages")},
    {609, LC_ENTRY(txOKMyAccount), QStringLiteral("OK")},
    {610, LC_ENTRY(txBytePerSec), QStringLiteral("B/s")},
    {614, LC_ENTRY(txMonthYear), QStringLiteral("%s %d")},
    {615, LC_ENTRY(txFunctionNotYetSupported), QStringLiteral("This function is not yet supported")},
    {619, LC_ENTRY(txCustomerInformationUpdateFailed), QStringLiteral("Customer information update failed")},
    {620, LC_ENTRY(txOrderPackageNotWritten), QStringLiteral("The order cannot be saved in %s.\nThe drive may be full or write-protected.")},
    {633, LC_ENTRY(txPictureNotReadyToSend), QStringLiteral("The picture %s could not be prepared for sending.\nPlease try again.")},
};

TEST_F(DefaultTextsTest, SampleEntriesHoldTheirEnglishTextsAtTheirPlaceInCreationOrder)
{
    const TDefaultTexts& texts = DefaultTexts();
    // One reference per entry and nothing else.
    EXPECT_EQ(sizeof(TDefaultTexts), 707 * sizeof(void*));
    for (const auto& s : kSamples) {
        SCOPED_TRACE(s.entry);
        EXPECT_EQ(textOf(s.get(texts)), s.english);
    }
    numberAll();
    // Texts made elsewhere at start-up may come first; the default texts
    // follow each other with nothing in between.
    const int base = texts.txNoImageFound.Text().section(kSep, 0, 0).toInt();
    for (const auto& s : kSamples) {
        SCOPED_TRACE(s.entry);
        EXPECT_EQ(textOf(s.get(texts)), QString::number(base + firstCallOf(s.entry)) + kSep + s.english);
    }
    // The last family's last key comes right before the entries after it.
    EXPECT_EQ(texts.txPrintGroupNames.Text(99), QString::number(base + firstCallOf(427) - 1) + kSep +
                                                    QStringLiteral("Common.GroupeProduitPhotographe.Tirages.Format099"));
}

TEST_F(DefaultTextsTest, EqualTextsAreSeparateEntries)
{
    const TDefaultTexts& t = DefaultTexts();
    const TLangText* oks[] = {&t.txOK, &t.txOKEditText, &t.txOKHelpInfo, &t.txOKMyAccount};
    for (size_t i = 0; i < std::size(oks); ++i)
        for (size_t j = i + 1; j < std::size(oks); ++j)
            EXPECT_NE(oks[i], oks[j]) << i << " " << j;
    numberAll();
    // Each is translated by itself.
    EXPECT_NE(t.txOK.Text(), t.txOKMyAccount.Text());
    EXPECT_NE(t.txRotate.Text(), t.txRotate2.Text());
}

TEST(DefaultTexts, FamiliesCoverTheirRangesAndReadEmptyOutside)
{
    const TDefaultTexts& t = DefaultTexts();
    struct Case {
        const TLangTextArray& family;
        int minId, maxId;
        int id;
        QString want;
    };
    const Case cases[] = {
        {t.txCardThemeNames, 1, 47, 7, QStringLiteral("Common.TypeTemplateVandrel.Type007")},
        {t.txCardThemeNames, 1, 47, 47, QStringLiteral("Common.TypeTemplateVandrel.Type047")},
        {t.txCardThemeNames, 1, 47, 48, QString()},
        {t.txCardThemeNamesAbove100, 101, 150, 150, QStringLiteral("Common.TypeTemplateVandrel.Type150")},
        {t.txCardThemeNamesAbove100, 101, 150, 100, QString()},
        {t.txPrintFinishNames, 1, 47, 47, QStringLiteral("Common.GroupeProduitPhotographe.Tirages.TypePapier047")},
        {t.txPrintFinishNames, 1, 47, 48, QString()},
        {t.txPrintFinishDescriptions, 1, 47, 12, QStringLiteral("Common.GroupeProduitPhotographe.Tirages.TypePapierDesc012")},
        {t.txPrintFinishDescriptions, 1, 47, 48, QString()},
        {t.txPrintGroupNames, 1, 99, 99, QStringLiteral("Common.GroupeProduitPhotographe.Tirages.Format099")},
        {t.txPrintGroupNames, 1, 99, 100, QString()},
        {t.txPrintGroupNames, 1, 99, 0, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want.toStdString() + " id " + std::to_string(c.id));
        EXPECT_EQ(c.family.MinId(), c.minId);
        EXPECT_EQ(c.family.MaxId(), c.maxId);
        EXPECT_EQ(c.family.Text(c.id), c.want);
    }
}

} // namespace
