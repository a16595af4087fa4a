// Files: atomic saves (an interrupted or failed save leaves the old file),
// the scrambled form, TryLoadCreate and Save-when-dirty.

#include "foundation/tools/app_tools.h"
#include "foundation/tools/testsupport/small_file_system.h"
#include "xml/serializer/testsupport/serializer_test_support.h"
#include "xml/serializer/testsupport/test_records.h"
#include "xml/serializer/xml_persistent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Many items, so that a save has written plenty before it reaches the last.
class TBigTree : public TXMLSerializable
{
    LC_RTTI_CLASS(TBigTree, TXMLSerializable)
public:
    std::vector<std::unique_ptr<TTestItem>> fItems;
    // Called for the tail property, after every item was written.
    std::function<void()> fOnTail;
    QString Tail() const
    {
        // An empty std::function throws when called, so the test is needed for trees saved without
        // a hook.
        if (fOnTail)
            fOnTail();
        return QStringLiteral("end");
    }
    void SetTail(const QString&) {}
};

} // namespace

LC_RTTI_IMPLEMENT(TBigTree)
{
    // Items has to stay registered before Tail. The hook in Tail counts on the items having been
    // written; in the other order the save would be interrupted before it had produced much.
    b.Field("Items", &TBigTree::fItems);
    b.Prop("Tail", &TBigTree::Tail, &TBigTree::SetTail);
}

namespace {

// Each label is at least 28 characters long, so 5000 items carry more than 140000 characters of
// text, far beyond the 4096 bytes the file size test allows.
std::unique_ptr<TBigTree> BigTree(int n)
{
    auto t = std::make_unique<TBigTree>();
    for (int i = 0; i < n; ++i)
        t->fItems.push_back(std::make_unique<TTestItem>(QStringLiteral("item number %1 with some text").arg(i)));
    return t;
}

class SerializerFiles : public ::testing::Test
{
protected:
    // Puts a good file in place and keeps its bytes, against which the failing saves are compared.
    // A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        fPath = fDir.filePath(QStringLiteral("Lumacraft.kvcfg"));
        TTestItem old(QStringLiteral("the old configuration"));
        XmlForceSave(old, fPath);
        fOld = ReadAll(fPath);
        // Comparing with empty bytes later would prove nothing.
        ASSERT_FALSE(fOld.isEmpty());
    }
    // Hidden files are listed too, so a temporary whose name starts with a dot does not escape the
    // check.
    QStringList Entries() const { return QDir(fDir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir fDir;
    QString fPath;
    QByteArray fOld;
};

TEST_F(SerializerFiles, AFailingSaveLeavesTheOldFileAndNoTemporary)
{
    auto tree = BigTree(2000);
    // Throws at the last property, when the 2000 items are already written, so there is a partial
    // copy to clean up.
    tree->fOnTail = [] { throw EConvertError(QStringLiteral("disk gone")); };
    EXPECT_THROW(XmlForceSave(*tree, fPath), EXSSetPropertyException);
    EXPECT_EQ(ReadAll(fPath), fOld);
    EXPECT_EQ(Entries(), QStringList{"Lumacraft.kvcfg"});
}

TEST_F(SerializerFiles, AProcessKilledInTheMiddleOfASaveLeavesTheOldFile)
{
    GTEST_FLAG_SET(death_test_style, "fast"); // the child shares this fixture's folder
    auto tree = BigTree(5000);
    // SIGKILL cannot be caught, so no destructor or handler cleans up. For that reason the test
    // checks the old file but not that the folder holds nothing else.
    tree->fOnTail = [] { ::raise(SIGKILL); };
    EXPECT_EXIT(XmlForceSave(*tree, fPath), ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(ReadAll(fPath), fOld);
}

TEST_F(SerializerFiles, AFullDiskFailsTheSaveAndKeepsTheOldFile)
{
    GTEST_FLAG_SET(death_test_style, "fast"); // the child shares this fixture's folder
    auto tree = BigTree(5000);
    // In a child process the file size limit stands in for a full disk.
    auto child = [&] {
        // By default this signal ends the process. Ignored, it lets the write fail with an error
        // instead, whose system text is "File too large".
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{4096, 4096};
        // The hard limit is lowered as well and an ordinary process cannot raise it again, which
        // is why this runs in a child.
        setrlimit(RLIMIT_FSIZE, &lim);
        QString message;
        try {
            XmlForceSave(*tree, fPath);
        } catch (const Exception& e) {
            message = e.Message();
        }
        // The file and the system's reason, wherever the buffer met the limit.
        const bool told = message == QStringLiteral("Cannot write file \"%1\". File too large").arg(fPath);
        // Unlike exit or a return, _exit runs no destructors or exit handlers. The child therefore
        // does not remove the temporary folder, which the parent still reads.
        _exit(told && ReadAll(fPath) == fOld ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadAll(fPath), fOld);
    EXPECT_EQ(Entries(), QStringList{"Lumacraft.kvcfg"});
}

TEST_F(SerializerFiles, AFullFileSystemFailsTheSaveWithItsReason)
{
    TSmallFileSystem fs;
    // Where the small file system cannot be mounted, the test is skipped with the reason and not
    // failed.
    if (!fs.Mounted())
        GTEST_SKIP() << fs.Why().toStdString();
    const QString path = fs.FilePath(QStringLiteral("Lumacraft.kvcfg"));
    TTestItem old(QStringLiteral("the old configuration"));
    XmlForceSave(old, path);
    for (const int items : {10, 5000}) { // failing at the commit, and on the way
        SCOPED_TRACE(items);
        // Filled again in each round, because the end of the round frees the space for the checks
        // and for the next save.
        fs.Fill();
        auto tree = BigTree(items);
        try {
            XmlForceSave(*tree, path);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot write file \"%1\". No space left on device").arg(path));
        }
        fs.Unfill();
        EXPECT_EQ(ReadAll(path), fOld) << "the same configuration as the fixture's";
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{"Lumacraft.kvcfg"});
    }
}

TEST_F(SerializerFiles, ALoadRemovesTheCopyASaveCutShortLeft)
{
    TTestItem changed(QStringLiteral("changed"));
    // Stops the save at the commit as if the process had ended there: the new copy is complete but
    // has not taken the place of the file.
    TFileTools::SetCommitFault([](const QString&) { return TFileTools::kSaveStopsHere; });
    EXPECT_THROW(XmlForceSave(changed, fPath), EInOutError);
    // The hook is set on the class and not on one save, so it would also stop the saves of later
    // tests.
    TFileTools::SetCommitFault(nullptr);
    ASSERT_EQ(Entries().size(), 2) << "the whole copy beside the file";
    // The load does two things here: it reads the old file, not the newer copy beside it, and it
    // removes that copy.
    std::unique_ptr<TTestItem> back = XmlTryLoadCreate<TTestItem>(fPath);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->fLabel, QStringLiteral("the old configuration"));
    EXPECT_EQ(Entries(), QStringList{"Lumacraft.kvcfg"});
}

TEST_F(SerializerFiles, ASuccessfulSaveReplacesTheFile)
{
    TTestItem fresh(QStringLiteral("new"));
    XmlForceSave(fresh, fPath);
    auto back = XmlTryLoadCreate<TTestItem>(fPath);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fLabel, "new");
    EXPECT_EQ(Entries(), QStringList{"Lumacraft.kvcfg"});
}

TEST_F(SerializerFiles, ScrambledFormRoundTrip)
{
    auto d = std::make_unique<LangDico2>();
    d->SetIsoCode(QStringLiteral("fr"));
    const QString plainPath = fDir.filePath(QStringLiteral("plain.xml"));
    const QString scrambledPath = fDir.filePath(QStringLiteral("ShopInfoCommon.kvinf"));
    XmlForceSave(*d, plainPath);
    XmlForceSave(*d, scrambledPath, TXMLFileForm{.scrambled = true, .setup = {}});
    const QByteArray plain = ReadAll(plainPath);
    const QByteArray scrambled = ReadAll(scrambledPath);
    // Exclusive or maps each byte to one byte, so the lengths agree. The loop indexes both arrays
    // by the length of the plain one and depends on this.
    ASSERT_EQ(plain.size(), scrambled.size());
    const QByteArray key = TAppTools::ScrambleKey();
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // The key starts over at its end: with a key of n bytes, byte n meets key[0] again.
        const char k = key[i % key.size()];
        EXPECT_EQ(char(plain[i] ^ k), scrambled[i]) << i;
        // A zero in the key leaves the byte as it was, so a difference can be demanded only for
        // the other key bytes.
        if (k != 0) {
            EXPECT_NE(plain[i], scrambled[i]) << i;
        }
    }
    auto back = XmlTryLoadCreate<LangDico2>(scrambledPath, TXMLFileForm{.scrambled = true, .setup = {}});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->IsoCode(), "fr");
    // Read plainly, the scrambled bytes are no XML.
    EXPECT_ANY_THROW(XmlTryLoadCreate<LangDico2>(scrambledPath));
}

// No usable file is an ordinary outcome and gives null, so a caller can go on with defaults. A
// file that exists but is damaged raises instead, as the next test shows.
TEST_F(SerializerFiles, TryLoadCreateGivesNothingForMissingOrStaleFiles)
{
    EXPECT_EQ(XmlTryLoadCreate<TTestItem>(QString()), nullptr);
    EXPECT_EQ(XmlTryLoadCreate<TTestItem>(fDir.filePath(QStringLiteral("absent.xml"))), nullptr);
    EXPECT_EQ(XmlTryLoadCreate<TTestItem>(fDir.path()), nullptr); // a folder is no file
    const int alive = TTestItem::sAlive;
    EXPECT_EQ(XmlTryLoadCreate<TTestItem>(fPath, {}, [](const TTestItem& i) { return i.fLabel == "current"; }), nullptr);
    EXPECT_EQ(TTestItem::sAlive, alive); // the stale one is freed
    // The same file with a condition it meets: the null above came from the condition and not from
    // the load.
    auto ok = XmlTryLoadCreate<TTestItem>(fPath, {}, [](const TTestItem& i) { return i.fLabel.startsWith("the old"); });
    ASSERT_TRUE(ok);
}

TEST_F(SerializerFiles, TryLoadCreateRaisesForACorruptFileAndFreesTheObject)
{
    // Half of the file leaves the root element open, so the load fails after it has begun to
    // build.
    QByteArray cut = fOld.left(fOld.size() / 2);
    WriteAll(fPath, cut);
    const int alive = TTestItem::sAlive;
    EXPECT_ANY_THROW(XmlTryLoadCreate<TTestItem>(fPath));
    EXPECT_EQ(TTestItem::sAlive, alive);
}

TEST_F(SerializerFiles, SaveWritesOnlyWhenDirty)
{
    const QString path = fDir.filePath(QStringLiteral("OrderBackup.kvo"));
    TTestItem item(QStringLiteral("order"));
    bool dirty = false;
    // With a clean object nothing is written, and the result says so; no file appears.
    EXPECT_FALSE(XmlSaveIfDirty(item, path, dirty));
    EXPECT_FALSE(QFile::exists(path));
    dirty = true;
    EXPECT_TRUE(XmlSaveIfDirty(item, path, dirty));
    EXPECT_FALSE(dirty);
    EXPECT_TRUE(QFile::exists(path));
    // A write that fails leaves the object dirty.
    dirty = true;
    // The folder does not exist, so the write fails before the flag could be cleared. Clearing it
    // earlier would lose the change, as the next save would be skipped.
    EXPECT_ANY_THROW(XmlSaveIfDirty(item, fDir.filePath(QStringLiteral("no/such/folder/x.kvo")), dirty));
    EXPECT_TRUE(dirty);
}

TEST_F(SerializerFiles, UnreadableInputIsReported)
{
    // One serializer for the whole test: the failed open leaves it without an input, so the next
    // file is accepted, and the one after that is refused.
    TXMLSerializer s;
    try {
        s.LoadFromFile(fDir.filePath(QStringLiteral("absent.xml")));
        FAIL();
    } catch (const Exception& e) {
        // Just the beginning is compared, as the path that follows lies in a temporary folder and
        // changes with each run.
        EXPECT_TRUE(e.Message().startsWith("Cannot open file \"")) << e.Message().toStdString();
    }
    // The input of a serializer that already holds one is refused.
    s.LoadFromFile(fPath);
    try {
        s.LoadFromFile(fPath);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TXMLSerializer.xmlReaderStart: unexpected context for call");
    }
}

} // namespace
