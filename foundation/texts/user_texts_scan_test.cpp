// Every user text comes from the default-texts table: a text made from a
// literal anywhere else has no entry in the dictionaries, so it is never
// translated and nobody sees it when the table is reviewed. This scan of the
// sources finds the calls that make or show a user text with a literal where
// the text goes.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <tuple>

namespace {

struct TTextFinding {
    QString file; // relative to the scanned root
    int line;
    QString call;
    QString literal;
};

// What is not the station's own code: tests and their support, benchmarks,
// fuzz targets, the laboratory simulator, the GUI layer's sample program and
// the table itself.
bool isExempt(const QString& path)
{
    static const QRegularExpression exempt(QStringLiteral(
        R"((_test|_fuzz)\.cpp$|(^|/)testsupport/|(^|/)testdata/|^(bench|fuzz|tools|platform/gui_sample)/|^build[^/]*/|^\.)"));
    return path == QLatin1String("foundation/texts/default_texts.cpp") || exempt.match(path).hasMatch();
}

// Reviewed literals that stay as they are, each for the reason given.
struct TAllowed {
    const char* file;
    const char* literal;
};
const TAllowed kAllowed[] = {
    // The macro recorder is the developers' tool for recording and replaying
    // a session; its own messages are for them and stay English.
    {"shell/macro/macro_play.cpp", "Macro terminated"},
    {"shell/macro/macro_record.cpp", "Macro saved to "},
    {"shell/main/main_navi_macro.cpp", "Macro stopped !"},
    {"shell/macro/macro_base.cpp", "Stop"},
    {"shell/macro/macro_play.cpp", "Skip"},
    // The style gallery shows every style of the book to the designers with one sample caption.
    {"platform/gui/styled/style_gallery.cpp", "Next Step"},
};

bool isAllowed(const TTextFinding& f)
{
    for (const auto& a : kAllowed)
        if (f.file == QLatin1String(a.file) && f.literal == QString::fromUtf8(a.literal))
            return true;
    return false;
}

// The source with comments and the insides of string and character literals
// blanked, same length and line breaks: a call is looked for in what is code,
// its literal read from the source at the same place.
QString codeOnly(const QString& src)
{
    QString out = src;
    enum { Code, Line, Block, Str, Chr, Raw } state = Code;
    QString rawEnd;
    for (qsizetype i = 0; i < src.size(); ++i) {
        const QChar c = src.at(i);
        const QChar next = i + 1 < src.size() ? src.at(i + 1) : QChar();
        auto blank = [&](qsizetype at) {
            if (src.at(at) != QLatin1Char('\n'))
                out[at] = QLatin1Char(' ');
        };
        switch (state) {
        case Code:
            if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
                state = Line;
                blank(i);
            } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                state = Block;
                blank(i);
                blank(++i);
            } else if (c == QLatin1Char('"')) {
                if (i > 0 && src.at(i - 1) == QLatin1Char('R')) {
                    const qsizetype open = src.indexOf(QLatin1Char('('), i);
                    rawEnd = QLatin1Char(')') + src.mid(i + 1, open - i - 1) + QLatin1Char('"');
                    state = Raw;
                } else {
                    state = Str;
                }
            } else if (c == QLatin1Char('\'') && !(i > 0 && src.at(i - 1).isLetterOrNumber())) {
                state = Chr; // not a digit separator (1'000)
            }
            break;
        case Line:
            if (c == QLatin1Char('\n'))
                state = Code;
            else
                blank(i);
            break;
        case Block:
            blank(i);
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                blank(++i);
                state = Code;
            }
            break;
        case Str:
        case Chr:
            if (c == QLatin1Char('\\')) {
                blank(i);
                if (i + 1 < src.size())
                    blank(++i);
            } else if (c == (state == Str ? QLatin1Char('"') : QLatin1Char('\''))) {
                state = Code;
            } else {
                blank(i);
            }
            break;
        case Raw:
            if (src.mid(i, rawEnd.size()) == rawEnd) {
                i += rawEnd.size() - 1;
                state = Code;
            } else {
                blank(i);
            }
            break;
        }
    }
    return out;
}

// The calls that make or show a user text, each up to where its text goes;
// then a literal, bare or in one of Qt's string makers.
const QRegularExpression& textCalls()
{
    static const QRegularExpression re(QStringLiteral(
        R"re(\b(?:(TLangText(?:Array)?(?:::Create)?|Translate(?:Source)?Text|Show(?:Info|Warning|Error)|ConfirmYesNo|SetText))re"
        R"re(\s*\(\s*)re"
        // an exception's text may follow the control it focuses
        R"re(|(EUser\w*)\s*\(\s*(?:(?:[^,;()"]|\([^();"]*\))*,\s*)?))re"
        R"re((?:(?:QStringLiteral|QLatin1String(?:View)?|QString::from(?:Utf8|Latin1)|QString)\s*\(\s*)?)re"
        R"re((?:u8|u|L)?R?")re"));
    return re;
}

QList<TTextFinding> scanSource(const QString& file, const QString& src)
{
    QList<TTextFinding> found;
    const QString code = codeOnly(src);
    auto it = textCalls().globalMatch(code);
    while (it.hasNext()) {
        const auto m = it.next();
        // The literal's text runs from after its quote to the closing one.
        const qsizetype open = m.capturedEnd() - 1;
        qsizetype close = code.indexOf(QLatin1Char('"'), open + 1);
        if (close < 0)
            close = src.size();
        QString literal = src.mid(open + 1, close - open - 1);
        if (src.at(open - 1) == QLatin1Char('R')) {
            // R"delim(text)delim"
            const qsizetype delim = literal.indexOf(QLatin1Char('('));
            literal = literal.mid(delim + 1, literal.size() - 2 * delim - 2);
        }
        const QString call = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        // A caption of figures or dots ("0", "...") reads the same in every language.
        if (call == QLatin1String("SetText") && !literal.contains(QRegularExpression(QStringLiteral("\\p{L}"))))
            continue;
        found.append({file, int(src.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1, call, literal});
    }
    return found;
}

QList<TTextFinding> scanTree(const QString& root)
{
    QList<TTextFinding> found;
    const QDir dir(root);
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = dir.relativeFilePath(path);
        if (isExempt(rel))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const auto& finding : scanSource(rel, QString::fromUtf8(f.readAll())))
            if (!isAllowed(finding))
                found.append(finding);
    }
    std::sort(found.begin(), found.end(), [](const TTextFinding& a, const TTextFinding& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    return found;
}

std::string describe(const QList<TTextFinding>& found)
{
    QString s;
    for (const auto& f : found)
        s += QStringLiteral("%1:%2: %3 makes the user text \"%4\" from a literal\n")
                 .arg(f.file)
                 .arg(f.line)
                 .arg(f.call, f.literal);
    return s.toStdString();
}

TEST(UserTextScan, FindsEachWayOfMakingAUserTextFromALiteralAndNothingElse)
{
    struct Case {
        const char* source;
        QStringList literals; // found, in order
    };
    const Case cases[] = {
        {R"(TLangText& kA = TLangText::Create(QStringLiteral("A"));)", {"A"}},
        {"TLangText& kB =\n    TLangText::Create(\n        QStringLiteral(\"B\"));", {"B"}},
        {R"(auto& f = TLangTextArray::Create(QStringLiteral("Common.C%03d"), 1, 9);)", {"Common.C%03d"}},
        {R"(TLangText::Create("D"); TLangText::Create(u"E"_s); TLangText::Create(QString::fromUtf8("F"));)",
         {"D", "E", "F"}},
        {R"(TMyText::TMyText() : TLangText(QLatin1String("G")) {})", {"G"}},
        {R"(s = TranslateText(QStringLiteral("H")) + TranslateSourceText(QLatin1String("I"), cur);)", {"H", "I"}},
        {R"(throw EUser(nullptr, QStringLiteral("J"));)", {"J"}},
        {R"(throw EUser(fEdit->Field(), "K"); throw EUserImgTooBig(ctl, QStringLiteral("L"));)", {"K", "L"}},
        {R"(ShowInfo(QStringLiteral("M") + path, nullptr); ShowError(QStringLiteral("N"), {});)", {"M", "N"}},
        {R"(ConfirmYesNo(QStringLiteral("O %1").arg(n), yes, nullptr, size);)", {"O %1"}},
        {R"(box->SetText(QStringLiteral("Transparent")); SetText( "V"); c.SetText(QLatin1String("W"));)",
         {"Transparent", "V", "W"}},
        // A caption from the table, a variable or without a letter is no literal text.
        {R"(SetText(DefaultTexts().txOptions.Text()); SetText(name); SetText(QStringLiteral("..."));)", {}},
        {R"(TLangText::Create(R"x(P "quoted")x");)", {"P \"quoted\""}},
        // Texts that come from the table or from a variable.
        {R"(TLangText& t = TLangText::Create(textToTranslate); TranslateText(text);)", {}},
        {R"(throw EUser(nullptr, DefaultTexts().txCacheCleared); throw EUserImgTooBig();)", {}},
        {R"(ShowWarning(DefaultTexts().txNoStaffCode.Text(), nullptr);)", {}},
        // A call named in a comment or inside another string is no call.
        {"// TLangText::Create(QStringLiteral(\"Q\"))\n/* TranslateText(\"R\")\n */ x();", {}},
        {R"(LogDebug(QStringLiteral("TranslateText(\"S\") failed");)", {}},
        // A "//" or a quote inside a literal ends neither the line nor the literal.
        {R"(f("http://x"); TLangText::Create("T");)", {"T"}},
        {R"(c == '"' ? g() : h(); x = 1'000; TranslateText("U");)", {"U"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        QStringList got;
        for (const auto& f : scanSource(QStringLiteral("x.cpp"), QString::fromUtf8(c.source)))
            got << f.literal;
        EXPECT_EQ(got, c.literals);
    }
}

// A planted text is named by file and line; tests, the table and the reviewed
// literals are passed over, but another literal in an allowed file is not.
TEST(UserTextScan, NamesTheFileAndLineOfAPlantedText)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    auto plant = [&](const QString& rel, const QByteArray& text) {
        QDir(root.path()).mkpath(QFileInfo(rel).path());
        QFile f(root.filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    const QByteArray made = "namespace {\n\nTLangText& kPlanted =\n    TLangText::Create(QStringLiteral(\"Planted\"));\n}\n";
    plant(QStringLiteral("shell/main/planted.cpp"), made);
    plant(QStringLiteral("shell/main/planted_test.cpp"), made);
    plant(QStringLiteral("foundation/texts/default_texts.cpp"), made);
    plant(QStringLiteral("order/testsupport/fakes.h"), made);
    plant(QStringLiteral("build/default/moc_planted.cpp"), made);
    plant(QStringLiteral("listviews/controls/planted_caption.cpp"),
          "void TPlanted::Update()\n{\n    SetText(QStringLiteral(\"Change View\"));\n}\n");
    plant(QStringLiteral("shell/macro/macro_play.cpp"),
          "void f()\n{\n    throw EUser(nullptr, QStringLiteral(\"Macro terminated\"));\n"
          "    throw EUser(nullptr, QStringLiteral(\"Macro exploded\"));\n}\n");

    const auto found = scanTree(root.path());
    ASSERT_EQ(found.size(), 3) << describe(found);
    EXPECT_EQ(describe({found[0]}),
              "listviews/controls/planted_caption.cpp:3: SetText makes the user text \"Change View\" from a literal\n");
    EXPECT_EQ(found[1].file, QStringLiteral("shell/macro/macro_play.cpp"));
    EXPECT_EQ(found[1].line, 4);
    EXPECT_EQ(found[1].literal, QStringLiteral("Macro exploded"));
    EXPECT_EQ(found[2].file, QStringLiteral("shell/main/planted.cpp"));
    EXPECT_EQ(found[2].line, 4);
    EXPECT_EQ(found[2].call, QStringLiteral("TLangText::Create"));
    EXPECT_EQ(describe({found[2]}), "shell/main/planted.cpp:4: TLangText::Create makes the user text \"Planted\" from a literal\n");
}

TEST(UserTextScan, NoSourceOutsideTheTableMakesAUserTextFromALiteral)
{
    const QString root = QStringLiteral(LC_SOURCE_DIR);
    // The scan reads the real tree: the table's own entries are what it would find.
    QFile table(root + QStringLiteral("/foundation/texts/default_texts.cpp"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    EXPECT_GT(scanSource(table.fileName(), QString::fromUtf8(table.readAll())).size(), 500);

    const auto found = scanTree(root);
    EXPECT_TRUE(found.isEmpty())
        << describe(found)
        << "Give each text an entry in DefaultTexts() (foundation/texts/default_texts.h and .cpp, near related "
           "entries, with its English entry at the same place in labservice/lang/res/langapp_en.xml) and use that "
           "entry; a literal that is no user text goes into kAllowed of foundation/texts/user_texts_scan_test.cpp "
           "with the reason.";
}

} // namespace
