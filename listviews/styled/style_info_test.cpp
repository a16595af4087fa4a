/*
 * Checks the margin texts, the process-wide table with its file, the list's table and the
 * measuring of controls. The fixture resets the shared table around each test and gives it a
 * temporary folder. Tests about unreadable or odd files first save a valid file and then patch its
 * text, because the setters would refuse or zero such values. Log captures count the lines that a
 * load or a save leaves behind.
 */
#include "listviews/styled/style_info.h"

#include "foundation/tasks/testsupport/log_entries.h"
#include "foundation/texts/exceptions.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The table under test is static and outlives a test, so it is reset before and after; otherwise
// entries, the path or the changed mark would leak into the next one.
class StyleInfoTest : public ::testing::Test
{
protected:
    void SetUp() override { TGlobalStyleInfo::Reset(); }
    void TearDown() override { TGlobalStyleInfo::Reset(); }

    QString path() const { return dir.filePath(QStringLiteral("styleInfo.xml")); }
    // A file written as the station writes one, then edited.
    void writeEntries(const std::vector<std::pair<QString, QString>>& entries)
    {
        TStyleInfo info;
        for (const auto& [id, rect] : entries) {
            auto m = std::make_unique<TStyleInfoMargins>();
            m->SetId(id);
            // A placeholder that the setter accepts. The text wanted by the test may raise or be
            // read as zero, so it goes into the file only afterwards.
            m->SetRectStr(QStringLiteral("0;0;0;0"));
            info.Add(std::move(m));
        }
        info.SaveToXmlFile(path());
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        // Each entry's text put in place of the zeros written, last first.
        std::vector<qsizetype> at;
        // The step of 7 is the length of "0;0;0;0", so the search goes on behind the placeholder
        // just found.
        for (qsizetype i = text.indexOf(QStringLiteral("0;0;0;0")); i >= 0; i = text.indexOf(QStringLiteral("0;0;0;0"), i + 7))
            at.push_back(i);
        // One placeholder for each entry, or the patches below would not match their entries.
        ASSERT_EQ(at.size(), entries.size());
        // Going backwards keeps the earlier offsets valid: "1;2;3" is two characters shorter than
        // the placeholder and would shift all that follows it.
        for (size_t k = entries.size(); k-- > 0;)
            text.replace(at[k], 7, entries[k].second);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    QTemporaryDir dir;
};

TEST_F(StyleInfoTest, RectTextsReadAndWriteInTheShortestDotForm)
{
    // German writes a decimal comma, so a conversion that followed the default locale would fail
    // on "4.5" or write "4,5".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct TCase
    {
        const char* text;
        TRectF margins;
        const char* written;
    };
    // Each case gives the text read, the margins expected and the text written back. In the last
    // one -50.5 is just below the lower end, so all four become zero.
    const TCase cases[] = {
        {"4.5;10;0;2.25", StyleMargins(4.5f, 10, 0, 2.25f), "4.5;10;0;2.25"},
        {"12;2.5;-3;0", StyleMargins(12, 2.5f, -3, 0), "12;2.5;-3;0"},
        {"-50;200;0;0", StyleMargins(-50, 200, 0, 0), "-50;200;0;0"}, // both ends are valid
        {"", StyleMargins(0, 0, 0, 0), "0;0;0;0"},
        {"300;0;0;0", StyleMargins(0, 0, 0, 0), "0;0;0;0"},      // out of range: all zero
        {"0;0;0;-50.5", StyleMargins(0, 0, 0, 0), "0;0;0;0"},
    };
    for (const TCase& c : cases) {
        TStyleInfoMargins m;
        m.SetRectStr(QString::fromLatin1(c.text));
        EXPECT_TRUE(SameStyleMargins(m.Rect(), c.margins)) << c.text;
        EXPECT_EQ(m.RectStr(), QString::fromLatin1(c.written)) << c.text;
    }
    // The default locale holds for the whole process, so it is put back to C for the tests that
    // follow.
    QLocale::setDefault(QLocale::c());
}

TEST_F(StyleInfoTest, RectTextsThatAreNotFourNumbersRaise)
{
    // The first two fail on the count, the next three on a part that is no number: an empty one, a
    // letter and a decimal comma. "nan" and "inf" do convert and are refused by the check for
    // finite values.
    const char* bad[] = {"1;2;3", "1;2;3;4;5", "1;;3;4", "1;2;x;4", "1,5;2;3;4", "nan;0;0;0", "0;inf;0;0"};
    for (const char* text : bad) {
        TStyleInfoMargins m;
        try {
            m.SetRectStr(QString::fromLatin1(text));
            // Reached only when nothing was raised, which would otherwise pass unnoticed.
            ADD_FAILURE() << text << " was read";
        } catch (const EConvertError& e) {
            // The message shows the whole text, not the part that failed; that part is in the
            // inner exception.
            EXPECT_EQ(e.Message(), QStringLiteral("TStyleInfoMargins.SetRectStr(%1): invalid value").arg(QLatin1String(text)));
        }
    }
}

TEST_F(StyleInfoTest, TheTableRoundTripsThroughTheFile)
{
    TGlobalStyleInfo::LoadFromFile(path()); // no file yet: remembered only
    EXPECT_FALSE(TGlobalStyleInfo::Exists());
    TGlobalStyleInfo::Set(QStringLiteral("printSelImg"), StyleMargins(4.5f, 10, 0, 2.25f));
    // Both ends of the valid range, which have to survive the read without being zeroed.
    TGlobalStyleInfo::Set(QStringLiteral("printSelImg.tv"), StyleMargins(-50, 200, 1, 1));
    TGlobalStyleInfo::Set(QStringLiteral("Folder"), StyleMargins(3, 3, 3, 0));
    ASSERT_TRUE(TGlobalStyleInfo::Changed());
    TGlobalStyleInfo::Save();
    EXPECT_FALSE(TGlobalStyleInfo::Changed());
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Looks at the raw file, since a round trip alone would also pass with another notation.
    EXPECT_TRUE(f.readAll().contains("4.5;10;0;2.25"));

    // Empties the memory, so the values checked below can only come from the file.
    TGlobalStyleInfo::Reset();
    TGlobalStyleInfo::LoadFromFile(path());
    EXPECT_FALSE(TGlobalStyleInfo::Changed());
    EXPECT_TRUE(SameStyleMargins(TGlobalStyleInfo::Get(QStringLiteral("printSelImg")), StyleMargins(4.5f, 10, 0, 2.25f)));
    EXPECT_TRUE(SameStyleMargins(TGlobalStyleInfo::Get(QStringLiteral("printSelImg.tv")), StyleMargins(-50, 200, 1, 1)));
    EXPECT_TRUE(SameStyleMargins(TGlobalStyleInfo::Get(QStringLiteral("Folder")), StyleMargins(3, 3, 3, 0)));
    // Ids are case-sensitive.
    EXPECT_FALSE(TGlobalStyleInfo::Contains(QStringLiteral("folder")));
}

TEST_F(StyleInfoTest, AFirstRunWithoutAFileLogsNothingAndSavesOnlyOnceSomethingChanged)
{
    TLogCapture log;
    TGlobalStyleInfo::LoadFromFile(path());
    EXPECT_TRUE(LogEntries(log).filter(QStringLiteral("StyleInfo")).isEmpty());
    // The path is remembered but nothing is marked changed, so no file may appear.
    TGlobalStyleInfo::Save();
    EXPECT_FALSE(QFile::exists(path()));
    TGlobalStyleInfo::Set(QStringLiteral("a"), StyleMargins(1, 2, 3, 4));
    TGlobalStyleInfo::Save();
    EXPECT_TRUE(QFile::exists(path()));
}

TEST_F(StyleInfoTest, AFileThatDoesNotLoadLeavesTheTableAbsentAndIsLoggedOnce)
{
    struct TCase
    {
        const char* what;
        std::vector<std::pair<QString, QString>> entries;
    };
    const TCase cases[] = {
        {"three numbers", {{QStringLiteral("a"), QStringLiteral("1;2;3;4")}, {QStringLiteral("b"), QStringLiteral("1;2;3")}}},
        {"duplicate ids", {{QStringLiteral("a"), QStringLiteral("1;2;3;4")}, {QStringLiteral("a"), QStringLiteral("5;6;7;8")}}},
    };
    for (const TCase& c : cases) {
        TGlobalStyleInfo::Reset();
        // Gives the table an entry and sets the changed mark, so the check below shows that a
        // failed load clears the mark.
        TGlobalStyleInfo::Set(QStringLiteral("before"), StyleMargins(1, 1, 1, 1));
        writeEntries(c.entries);
        // A new capture for each case, opened after the file is written, so exactly one error line
        // is expected from the load.
        TLogCapture log;
        TGlobalStyleInfo::LoadFromFile(path());
        const QStringList errors = LogEntries(log).filter(QStringLiteral("ERROR"));
        ASSERT_EQ(errors.size(), 1) << c.what;
        EXPECT_TRUE(errors[0].endsWith(QStringLiteral("TKVguiVarSizeListViewExtBase.globalStyleInfoLoadFromFile(") + path() + QLatin1Char(')')))
            << errors[0].toStdString();
        EXPECT_FALSE(TGlobalStyleInfo::Changed()) << c.what;
        EXPECT_TRUE(TGlobalStyleInfo::Get(QStringLiteral("a")).isNull()) << c.what;
        if (std::string(c.what) == "duplicate ids") {
            EXPECT_FALSE(TGlobalStyleInfo::Exists()); // freed before the duplicate was found
        }
    }
}

TEST_F(StyleInfoTest, AnEntryOutOfRangeLoadsAsZeroWithOneDebugLine)
{
    writeEntries({{QStringLiteral("wide"), QStringLiteral("300;0;0;0")}, {QStringLiteral("edge"), QStringLiteral("-50;200;0;0")}});
    TLogCapture log;
    TGlobalStyleInfo::LoadFromFile(path());
    // The entry itself is kept; only its margins are zero. Contains tells that from a missing id,
    // for which Get returns zero too.
    EXPECT_TRUE(TGlobalStyleInfo::Contains(QStringLiteral("wide")));
    EXPECT_TRUE(SameStyleMargins(TGlobalStyleInfo::Get(QStringLiteral("wide")), StyleMargins(0, 0, 0, 0)));
    EXPECT_TRUE(SameStyleMargins(TGlobalStyleInfo::Get(QStringLiteral("edge")), StyleMargins(-50, 200, 0, 0)));
    // Only "wide" is logged: -50 and 200 in "edge" are still in range.
    EXPECT_EQ(LogEntries(log).filter(QStringLiteral("): invalid values")).size(), 1);
}

TEST_F(StyleInfoTest, AFailedSaveStaysChangedForTheNextTry)
{
    // Nothing is there to load; the call serves to remember the path that Save uses.
    TGlobalStyleInfo::LoadFromFile(dir.filePath(QStringLiteral("file/styleInfo.xml")));
    QFile blocker(dir.filePath(QStringLiteral("file")));
    // With a plain file named "file" in the way, the folder of that name cannot be created and the
    // save has to fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    TGlobalStyleInfo::Set(QStringLiteral("a"), StyleMargins(1, 2, 3, 4));
    TLogCapture log;
    TGlobalStyleInfo::Save();
    EXPECT_TRUE(TGlobalStyleInfo::Changed());
    EXPECT_EQ(LogEntries(log).filter(QStringLiteral("ERROR TKVguiVarSizeListViewExtBase.globalStyleInfoSave")).size(), 1);
}

TEST_F(StyleInfoTest, AListRelaysOutOnlyWhenStoredMarginsReallyChange)
{
    int relayouts = 0;
    TListStyleInfo list([&] { ++relayouts; });
    // Asks before anything is set: the answer is zero margins.
    EXPECT_TRUE(list.getStyleInfo(QStringLiteral("s")).isNull());
    EXPECT_FALSE(list.Contains(QStringLiteral("s"))); // zero margins are not stored

    list.setStyleInfo(QStringLiteral("s"), StyleMargins(1, 2, 3, 4));
    EXPECT_EQ(relayouts, 1);
    EXPECT_TRUE(TGlobalStyleInfo::Changed());
    // Set would mark the table changed again, so clearing the mark here lets the next check show
    // that an equal value does not reach it.
    TGlobalStyleInfo::LoadFromFile(path()); // marks unchanged, no file: the table stays
    list.setStyleInfo(QStringLiteral("s"), StyleMargins(1, 2, 3, 4));
    EXPECT_EQ(relayouts, 1);
    EXPECT_FALSE(TGlobalStyleInfo::Changed());
    // A single margin differs, 5 instead of 4, and that is enough for a new layout.
    list.setStyleInfo(QStringLiteral("s"), StyleMargins(1, 2, 3, 5));
    EXPECT_EQ(relayouts, 2);
    EXPECT_TRUE(TGlobalStyleInfo::Changed());

    // A second list finds the value in the process-wide table and keeps it.
    TGlobalStyleInfo::Set(QStringLiteral("t"), StyleMargins(7, 7, 7, 7));
    int other = 0;
    TListStyleInfo second([&] { ++other; });
    EXPECT_TRUE(SameStyleMargins(second.getStyleInfo(QStringLiteral("t")), StyleMargins(7, 7, 7, 7)));
    EXPECT_TRUE(second.Contains(QStringLiteral("t")));
    // Both later lists count into the same variable, so the zero below covers reading a
    // process-wide value as well as setting one equal to it.
    TListStyleInfo third([&] { ++other; });
    third.setStyleInfo(QStringLiteral("t"), StyleMargins(7, 7, 7, 7)); // equal to the global one
    EXPECT_EQ(other, 0);
}

TEST_F(StyleInfoTest, MarginsAreMeasuredAcrossControls)
{
    TForm form;
    form.SetClientSize(400, 400);
    auto* outer = new TLayout(&form);
    outer->SetBounds(10, 10, 200, 100);
    outer->SetParent(&form);
    auto* mid = new TLayout(&form);
    mid->SetBounds(5, 6, 150, 80);
    mid->SetParent(outer);
    auto* inner = new TLayout(&form);
    inner->SetBounds(2, 3, 100, 50);
    inner->SetParent(mid);
    // The offsets add up through the control in between: 5+2=7 and 6+3=9. To the right remain
    // 200-(7+100)=93, below 100-(9+50)=41.
    const TRectF m = TGlobalStyleInfo::MemorizeContentMargins(QStringLiteral("m"), outer, inner);
    EXPECT_TRUE(SameStyleMargins(m, StyleMargins(7, 9, 93, 41)));
    EXPECT_TRUE(SameStyleMargins(TGlobalStyleInfo::Get(QStringLiteral("m")), m));
    // The way back. The rect is given as position and size, so its corners are 7,9 and 107,59;
    // less the offset 7,9 they become 0,0 and 100,50.
    const TRectF back = TGlobalStyleInfo::RectCtrlToCtrl(outer, inner, TRectF(7, 9, 100, 50));
    EXPECT_EQ(back, TRectF(0, 0, 100, 50));
}

} // namespace
