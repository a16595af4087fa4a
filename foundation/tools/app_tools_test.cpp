#include "foundation/tools/app_tools.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/file_tools.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "foundation/tools/testsupport/message_of.h"
#include "foundation/tools/testsupport/temp_folder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class AppToolsFiles : public TTempFolderTest
{
protected:
    void SetUp() override
    {
        TTempFolderTest::SetUp();
        TFileTools::SetRetryPause([](int) {});
    }
    void TearDown() override
    {
        TAppTools::SetScrambleKey({});
        TFileTools::SetRetryPause(nullptr);
    }
};

} // namespace

// ---------------------------------------------------------------- versions

TEST(AppToolsVersion, WebServiceVersionLeavesOutTheReleaseAndKeeps20Characters)
{
    struct Case { TAppVersion v; const char* text; };
    const Case cases[] = {
        {{1, 2, 3, 4}, "d1.2.4w64"},
        {{3, 2, 7, 1234}, "d3.2.1234w64"},
        {{65535, 65535, 0, 65535}, "d65535.65535.6553w64"}, // 18 characters cut to 17
        {{65535, 655, 0, 65535}, "d65535.655.65535w64"},
    };
    TLogCapture log;
    for (const auto& c : cases) {
        const QString s = TAppTools::WebSvcVersionStr(c.v);
        EXPECT_EQ(s, QString::fromLatin1(c.text));
        EXPECT_LE(s.size(), 20);
    }
    EXPECT_EQ(log.Count("ERROR"), 1);
    EXPECT_EQ(log.Count("App version for websvc too long: d65535.65535.65535\r\n"), 1);
    EXPECT_EQ(TAppTools::GetAppWebSvcVersionStr(), TAppTools::WebSvcVersionStr(TAppTools::GetAppVersion()));
}

TEST(AppToolsVersion, ProgramFilesCarryTheirVersion)
{
    const QString self = QCoreApplication::applicationFilePath();
    EXPECT_EQ(TAppTools::GetAppVersionStr(self), TAppTools::GetAppVersionStr());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(TAppTools::GetAppVersionStr())
                    .hasMatch());

    QTemporaryDir tmp;
    // A tag without a version (as the searching code holds it), then one
    // with a version straddling the read chunks.
    QByteArray data = QByteArray("xx LUMACRAFT-VERSION:") + '\0';
    data += QByteArray((1 << 20) - data.size() - 10, 'z');
    data += QByteArray("LUMACRAFT-") + "VERSION:4.5.6.7;"; // never whole in this test's own file
    QFile f(tmp.filePath("prog"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    EXPECT_EQ(TAppTools::GetAppVersion(f.fileName()), (TAppVersion{4, 5, 6, 7}));

    QFile plain(tmp.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("no mark in here");
    plain.close();
    EXPECT_THROW(TAppTools::GetAppVersionStr(plain.fileName()), EOSError);
}

TEST(AppToolsVersion, CompareDottedVersions)
{
    struct Case { const char* a; const char* b; int sign; };
    const Case cases[] = {
        {"2.10.1", "2.9.5", 1}, {"", "", 0},         {"1.0", "1.0.0", -1}, {"1.2", "1.2.0", -1},
        {"1.2.0", "1.2", 1},    {"1.10", "1.9", 1},  {"3", "3", 0},        {"", "1", -1},
        {"0.9.9", "1", -1},     {"2147483647", "-2147483648", 1},          {"-2147483648", "2147483647", -1},
    };
    for (const auto& c : cases) {
        const int r = TAppTools::VersionCompare(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(TAppTools::VersionCompare("1.5", "1.3"), 2);
    EXPECT_THROW(TAppTools::VersionCompare("1.x", "1.2"), EConvertError);
    EXPECT_THROW(TAppTools::VersionCompare("1..2", "1.0.2"), EConvertError);
}

// ---------------------------------------------------------------- machine and process

TEST(AppToolsMachine, ComputerNameIsTheHostName)
{
    TLogCapture log;
    const QString name = TAppTools::ComputerName();
    EXPECT_EQ(name, QSysInfo::machineHostName());
    EXPECT_EQ(log.Count(QStringLiteral("TAppTools.ComputerName=%1(%2)").arg(name).arg(name.size())), 1);
}

TEST(AppToolsMachine, LongHostNamesComeBackWhole)
{
    const char* name = "lumacraft-station-in-the-shop-window"; // well past 15 characters
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWUTS) != 0 || ::sethostname(name, std::strlen(name)) != 0)
            ::_exit(77);
        try {
            ::_exit(TAppTools::ComputerName() == QString::fromLatin1(name) ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no host-name namespace for this user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(AppToolsMachine, MemoryFiguresFromTheProcFileSystem)
{
    QTemporaryDir tmp;
    const auto statm = [&](const QByteArray& content) {
        QFile f(tmp.filePath("statm"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    };
    EXPECT_EQ(GetProcessMemoryUsage(statm("9000 250 30 1 0 100 0\n")), 250u * std::uint64_t(::sysconf(_SC_PAGESIZE)));
    EXPECT_THROW(GetProcessMemoryUsage(statm("garbage")), EOSError);
    EXPECT_THROW(GetProcessMemoryUsage(tmp.filePath("missing")), EOSError);
    EXPECT_GT(TAppTools::GetAppMemoryUsage(), 0u);

    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString german = TAppTools::AppMemoryUsageStr();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString english = TAppTools::AppMemoryUsageStr();
    QLocale::setDefault(saved);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+,\\d{3}MB$")).match(german).hasMatch()) << german.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d{3}MB$")).match(english).hasMatch()) << english.toStdString();
}

TEST(AppToolsMachine, KillProcessEndsOnlyWholeNameMatches)
{
    QTemporaryDir tmp;
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    // Longer than the kernel's 15-character process name.
    const QString exeName = QStringLiteral("lc-kill-test-%1-sleeper").arg(::getpid());
    const QString exe = tmp.filePath(exeName);
    ASSERT_TRUE(QFile::copy(sleep, exe));

    for (const QString& asked : {exeName.toUpper(), exe}) {
        QProcess proc;
        proc.start(exe, {QStringLiteral("60")});
        ASSERT_TRUE(proc.waitForStarted());
        EXPECT_EQ(TAppTools::KillProcess(exeName.left(15)), 0); // what a short name would match
        EXPECT_EQ(TAppTools::KillProcess(QStringLiteral("no-such-program-here")), 0);
        EXPECT_EQ(::kill(pid_t(proc.processId()), 0), 0) << "still running";
        EXPECT_NE(TAppTools::KillProcess(asked), 0) << asked.toStdString();
        ASSERT_TRUE(proc.waitForFinished());
        EXPECT_EQ(proc.exitStatus(), QProcess::CrashExit);
    }
}

TEST(AppToolsMachine, OutOfMemoryFailures)
{
    const std::pair<std::exception_ptr, bool> cases[] = {
        {std::make_exception_ptr(std::bad_alloc()), true},
        {std::make_exception_ptr(EImgTooBig("big")), true},
        {std::make_exception_ptr(EUserImgTooBig("big")), true},
        {std::make_exception_ptr(EConvertError("x")), false},
        {std::make_exception_ptr(EUserImgBroken("x")), false},
    };
    for (const auto& [ex, oom] : cases) {
        try {
            std::rethrow_exception(ex);
        } catch (const std::exception& e) {
            EXPECT_EQ(TAppTools::IsOutOfMem(e), oom) << e.what();
        }
    }
}

// ---------------------------------------------------------------- file names

TEST(AppToolsNames, CleanFileNameInEachMode)
{
    const QString in = QString::fromUtf8("Photo: été/2019?");
    EXPECT_EQ(TAppTools::CleanFileName(in, cfnm_Xreplace), QString::fromUtf8("PhotoX étéX2019X"));
    EXPECT_EQ(TAppTools::CleanFileName(in, cfnm_remove), QString::fromUtf8("Photo été2019"));
    EXPECT_EQ(TAppTools::CleanFileName(in, cfnm_encode), QString::fromUtf8("Photo%3A% été%2F%2019%3F%"));
    EXPECT_EQ(TAppTools::UnsafeFileNameChars().size(), 35);
    EXPECT_EQ(TAppTools::CleanFileName(QStringLiteral("50% @home"), cfnm_Xreplace), QStringLiteral("50% @home"));
}

TEST(AppToolsNames, EncodeFileNameCases)
{
    struct Case { const char* in; const char* exclude; TCleanFileNameMode mode; const char* out; };
    const Case cases[] = {
        {"50%", "", cfnm_encode, "50%%"},
        {"50%", "", cfnm_Xreplace, "50%"},
        {"a\\b", "\\", cfnm_encode, "a%_%b"},
        {"   ", "", cfnm_encode, "X"},
        {"a\tb", "", cfnm_encode, "a%9%b"},
        {"a\tb", "", cfnm_remove, "ab"},
        {"#1", "#", cfnm_encode, "%23%1"},
        {"5€", "€", cfnm_encode, "5%20AC%"},
        {"  ké  ", "", cfnm_Xreplace, "ké"},
        {"a=b_c-d.e", "=_-.", cfnm_encode, "a=b_c-d.e"}, // always kept whatever the list
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TAppTools::EncodeFileName(QString::fromUtf8(c.in), QString::fromUtf8(c.exclude), c.mode),
                  QString::fromUtf8(c.out))
            << c.in;
    }
    EXPECT_EQ(MessageOf([] { TAppTools::EncodeFileName({}, {}, cfnm_encode); }),
              QStringLiteral("TAppTools.EncodeFileName: called on an empty string"));
    EXPECT_THROW(TAppTools::CleanFileName({}, cfnm_remove), Exception);
}

TEST(AppToolsNames, NamesFromOutsideNeverBecomePaths)
{
    // Device and network names: whatever list the caller gives, the result
    // names one entry inside the folder.
    const char* inputs[] = {"/", ".", "..", " .. ", "a/b", "../../etc/passwd", "/etc/passwd", "./x", "\x01", "...."};
    for (const char* raw : inputs) {
        for (TCleanFileNameMode mode : {cfnm_Xreplace, cfnm_encode, cfnm_remove}) {
            for (const QString& exclude : {QString(), TAppTools::UnsafeFileNameChars()}) {
                const QString out = TAppTools::EncodeFileName(QString::fromLatin1(raw), exclude, mode);
                SCOPED_TRACE(testing::Message() << raw << " mode " << int(mode) << " -> " << out.toStdString());
                EXPECT_FALSE(out.isEmpty());
                EXPECT_FALSE(out.contains(QLatin1Char('/')));
                EXPECT_NE(out, QStringLiteral("."));
                EXPECT_NE(out, QStringLiteral(".."));
            }
        }
    }
    EXPECT_EQ(TAppTools::EncodeFileName("..", "", cfnm_encode), QStringLiteral("%2E%%2E%"));
    EXPECT_EQ(TAppTools::EncodeFileName(".", "", cfnm_Xreplace), QStringLiteral("X"));
    EXPECT_EQ(TAppTools::EncodeFileName("a/b", "", cfnm_encode), QStringLiteral("a%2F%b"));
}

TEST(AppToolsNames, DecodeUndoesEncode)
{
    std::mt19937 rng(4242);
    const QString alphabet = QString::fromUtf8("aZ09 ._-=%\\/#:?*\"<>|\t€éü日..");
    std::vector<QString> samples = {"..", ".", "a%b", "%%", "\\\\server\\share", "x/y/z", "100%"};
    for (int n = 0; n < 300; ++n) {
        QString s;
        const int len = 1 + int(rng() % 12);
        for (int k = 0; k < len; ++k)
            s += alphabet[int(rng() % alphabet.size())];
        samples.push_back(s);
    }
    for (const QString& s : samples) {
        if (s.front().unicode() <= 32 || s.back().unicode() <= 32)
            continue; // blanks at the ends are trimmed, by design
        for (const QString& exclude : {QString(), TAppTools::UnsafeFileNameChars()}) {
            const QString encoded = TAppTools::EncodeFileName(s, exclude, cfnm_encode);
            EXPECT_EQ(TAppTools::DecodeFileName(encoded), s) << s.toStdString() << " -> " << encoded.toStdString();
        }
    }
}

TEST(AppToolsNames, DecodeCasesAndRefusals)
{
    EXPECT_EQ(TAppTools::DecodeFileName("a%%b%_%c%41%"), QStringLiteral("a%b\\cA"));
    EXPECT_EQ(TAppTools::DecodeFileName("%20ac%"), QString::fromUtf8("€"));
    EXPECT_EQ(TAppTools::DecodeFileName("%25%41"), QStringLiteral("%41")); // a decoded "%" opens nothing
    EXPECT_EQ(TAppTools::DecodeFileName("plain name"), QStringLiteral("plain name"));
    for (const char* bad : {"abc%4", "a%zz%b", "%10000%", "%-1%", "%0x41%", "% 41%"}) {
        try {
            TAppTools::DecodeFileName(QString::fromLatin1(bad));
            ADD_FAILURE() << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("TAppTools.DecodeFileName: invalid input string")) << bad;
        }
    }
    try {
        TAppTools::DecodeFileName("a%zz%b");
    } catch (const Exception& e) {
        EXPECT_THROW(std::rethrow_exception(e.InnerException()), EConvertError);
    }
}

// ---------------------------------------------------------------- texts

TEST(AppToolsTexts, PasswordWrapping)
{
    EXPECT_EQ(TAppTools::CrypterMotDePasseAppelService({}), QString());
    const QString a = TAppTools::CrypterMotDePasseAppelService("secret");
    const QString b = TAppTools::CrypterMotDePasseAppelService("x");
    EXPECT_EQ(a.size(), 12);
    EXPECT_EQ(a.mid(3, 6), QStringLiteral("secret"));
    EXPECT_EQ(a.left(3), b.left(3));
    EXPECT_EQ(a.right(3), b.right(3));
}

TEST(AppToolsTexts, RandomStringsKeepTheirBoundsAndAlphabet)
{
    bool lower = false, upper = false, digit = false;
    for (int n = 0; n < 300; ++n) {
        const QString s = TAppTools::GenerateRandomString(3, 6);
        ASSERT_GE(s.size(), 3);
        ASSERT_LT(s.size(), 6);
        for (QChar c : s) {
            ASSERT_TRUE(c.unicode() < 128 && c.isLetterOrNumber()) << s.toStdString();
            lower |= c.isLower();
            upper |= c.isUpper();
            digit |= c.isDigit();
        }
    }
    EXPECT_TRUE(lower && upper && digit);
    EXPECT_EQ(TAppTools::GenerateRandomString(5, 5).size(), 5);
    const QString swapped = TAppTools::GenerateRandomString(8, 2);
    EXPECT_GE(swapped.size(), 2);
    EXPECT_LT(swapped.size(), 8);
}

TEST(AppToolsTexts, Md5AsHexOfTheUtf8Text)
{
    EXPECT_EQ(TAppTools::GetMd5FromStr({}), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(TAppTools::GetMd5FromStr("abc"), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(TAppTools::GetMd5FromStr(QString::fromUtf8("é")),
              QString::fromLatin1(QCryptographicHash::hash("\xC3\xA9", QCryptographicHash::Md5).toHex()));
}

// ---------------------------------------------------------------- resources

TEST(AppToolsResources, NamesAreFoundWithoutRegardToCase)
{
    const QByteArray key = TAppTools::LoadByteArrayFromRes(QStringLiteral("CRYPTKEY"));
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(TAppTools::LoadByteArrayFromRes(QStringLiteral("cryptKey")), key);
    EXPECT_EQ(MessageOf([] { TAppTools::LoadStreamFromRes(QStringLiteral("NO_SUCH_RES")); }),
              QStringLiteral("Resource NO_SUCH_RES not found"));
    EXPECT_THROW(TAppTools::LoadByteArrayFromRes({}), EResNotFound);

    auto stream = TAppTools::LoadStreamFromRes(QStringLiteral("cryptkey"));
    stream->read(5);
    EXPECT_EQ(TAppTools::StreamToByteArray(stream.get()), key); // from the start
    EXPECT_TRUE(TAppTools::StreamToByteArray(nullptr).isEmpty());
}

// ---------------------------------------------------------------- files and scrambling

TEST_F(AppToolsFiles, LoadStringFromFileTrimsLineEnds)
{
    struct Case { QByteArray bytes; QString text; };
    const Case cases[] = {
        {"\na  \n\nb", "a\n\nb"},
        {"\r\n\r\nx\t\r\ny \r\n", "x\ny"},
        {"\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\n", QString::fromUtf8("été")},
        {QByteArray("\xFF\xFE" "a\0\n\0b\0", 8), "a\nb"},
        {"", ""},
    };
    for (const auto& c : cases) {
        write("t.txt", c.bytes);
        EXPECT_EQ(TAppTools::LoadStringFromFile(path("t.txt")), c.text) << c.bytes.toHex().toStdString();
    }
    EXPECT_THROW(TAppTools::LoadStringFromFile(path("missing")), EFOpenError);
}

TEST_F(AppToolsFiles, WritesAreWholeFilesWithNothingAdded)
{
    TAppTools::WriteStringToFile(QString::fromUtf8("a\nété"), path("s.txt"));
    EXPECT_EQ(read("s.txt"), QByteArray("a\n\xC3\xA9t\xC3\xA9"));
    TAppTools::WriteByteArrayToFile(QByteArray("\0\1\2", 3), path("b.bin"));
    EXPECT_EQ(TAppTools::LoadByteArrayFromFile(path("b.bin")), QByteArray("\0\1\2", 3));
    TAppTools::WriteByteArrayToFile({}, path("b.bin"));
    EXPECT_EQ(read("b.bin"), QByteArray());
    EXPECT_THROW(TAppTools::WriteByteArrayToFile("x", path("no/such/folder/f")), Exception);
}

TEST_F(AppToolsFiles, ScramblingTwiceRestoresAndNeverRewritesInPlace)
{
    EXPECT_TRUE(TAppTools::CryptXOR({}, "k").isEmpty());
    EXPECT_EQ(TAppTools::CryptXOR("abcab", "ab"), QByteArray("\0\0\x02\x03\x03", 5));
    EXPECT_THROW(TAppTools::CryptXOR("a", {}), Exception);
    EXPECT_EQ(TAppTools::ScrambleKey(), TAppTools::BuiltInScrambleKey());

    QByteArray plain;
    for (int i = 0; i < 1000; ++i)
        plain += char(i * 7);
    write("cache.kvinf", plain);
    ASSERT_EQ(::chmod(path("cache.kvinf").toUtf8().constData(), 0640), 0);
    QFile before(path("cache.kvinf"));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly)); // a reader of the old file

    TAppTools::CryptFile(path("cache.kvinf"));
    const QByteArray scrambled = read("cache.kvinf");
    EXPECT_EQ(scrambled.size(), plain.size());
    EXPECT_NE(scrambled, plain);
    EXPECT_EQ(scrambled, TAppTools::CryptXOR(plain, TAppTools::BuiltInScrambleKey()));
    EXPECT_EQ(before.readAll(), plain); // replaced by a rename, not overwritten
    struct stat st = {};
    ASSERT_EQ(::stat(path("cache.kvinf").toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the rewrite keeps the file's mode
    EXPECT_EQ(TAppTools::LoadByteArrayFromCryptedFile(path("cache.kvinf")), plain);
    EXPECT_EQ(read("cache.kvinf"), scrambled);

    TAppTools::CryptFile(path("cache.kvinf"));
    EXPECT_EQ(read("cache.kvinf"), plain);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"cache.kvinf"});
}

TEST_F(AppToolsFiles, TheScrambleKeyIsASettingDefaultingToTheBuiltInOne)
{
    write("f", "payload");
    TAppTools::CryptFile(path("f")); // stored with the built-in key
    TAppTools::SetScrambleKey("another key");
    EXPECT_EQ(TAppTools::ScrambleKey(), QByteArray("another key"));
    EXPECT_NE(TAppTools::LoadByteArrayFromCryptedFile(path("f")), QByteArray("payload"));
    TAppTools::SetScrambleKey(TAppTools::BuiltInScrambleKey());
    EXPECT_EQ(TAppTools::LoadByteArrayFromCryptedFile(path("f")), QByteArray("payload"));
    TAppTools::SetScrambleKey({});
    EXPECT_EQ(TAppTools::LoadByteArrayFromCryptedFile(path("f")), QByteArray("payload"));
}

// ---------------------------------------------------------------- object tree

namespace {
struct FakeNode final : IGuiTreeNode
{
    QString cls, name, style;
    bool stored = false, visual = false, visible = false;
    TUpdateRect state = TUpdateRect::empty;
    double l = 0, t = 0, w = 0, h = 0;
    std::vector<FakeNode> children;

    QString ClassName() const override { return cls; }
    QString ComponentName() const override { return name; }
    QString StyleName() const override { return style; }
    bool IsStored() const override { return stored; }
    bool IsVisualControl() const override { return visual; }
    bool IsVisible() const override { return visible; }
    TUpdateRect UpdateRect(double& a, double& b, double& c, double& d) const override
    {
        a = l, b = t, c = w, d = h;
        return state;
    }
    int ChildCount() const override { return int(children.size()); }
    std::unique_ptr<IGuiTreeNode> Child(int i) const override { return std::make_unique<FakeNode>(children[size_t(i)]); }
};
} // namespace

TEST(AppToolsGuiTree, DumpWritesOneLinePerObjectIndentedByDepth)
{
    FakeNode label;
    label.cls = "TLabel";
    label.style = "caption";
    label.visual = true;
    label.visible = true;
    label.state = IGuiTreeNode::TUpdateRect::rect;
    label.l = 10.4, label.t = 20.6, label.w = 300, label.h = 40;
    FakeNode button;
    button.cls = "TButton";
    button.name = "btnOk";
    button.style = "ignored when named";
    button.stored = true;
    button.visual = true;
    button.state = IGuiTreeNode::TUpdateRect::toRecalc;
    FakeNode panel;
    panel.cls = "TPanel";
    panel.name = "pnlMain";
    panel.visual = true;
    panel.visible = true;
    panel.children = {label, button};
    FakeNode form;
    form.cls = "TMainNavi";
    form.children = {panel};

    const QStringList expected = {
        QString(77, QLatin1Char('-')),
        "---------------- TAppTools.guiTreeDump: START -------------------------------",
        "$$<TMainNavi >",
        "$$  <TPanel name=\"pnlMain\" visible=\"true\" updateRect=\"empty\" >",
        "$$    <TLabel styleName=\"caption\" visible=\"true\" updateRect=\"(10,21)-(300x40)\" />",
        "$$    <TButton name=\"btnOk\" STORED visible=\"false\" updateRect=\"toRecalc\" />",
        "$$  </TPanel>",
        "$$</TMainNavi>",
        "---------------- TAppTools.guiTreeDump: END   -------------------------------",
    };
    EXPECT_EQ(TAppTools::guiTreeDumpLines(form), expected);
    FakeNode leaf;
    leaf.cls = "TForm";
    EXPECT_EQ(TAppTools::guiTreeDumpLines(leaf)[2], QStringLiteral("$$<TForm />"));
}

TEST(AppToolsGuiTree, TheGuiLayerDescribesItsObjects)
{
    QObject root;
    QObject* asked = nullptr;
    TAppTools::SetGuiTreeNodeFactory([&](QObject* o) {
        asked = o;
        auto node = std::make_unique<FakeNode>();
        node->cls = "TForm";
        return node;
    });
    TAppTools::guiTreeDump(&root);
    TAppTools::SetGuiTreeNodeFactory({});
    EXPECT_EQ(asked, &root);
}
