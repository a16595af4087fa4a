/*
 * Translates text into the module string of a Code 128 symbol, 1 for bar and 0 for space.
 * encodeCode128 fills the symbol table first, as the later lookups go through it, and getEncoding
 * then works on fFormattedData: the text is split into digit pairs and single characters, and
 * start and switch entries are inserted in front of the entries that need them. Each entry is then
 * looked up and its modules joined, followed by the check symbol and the stop. Characters outside
 * the table end in an Exception.
 */
#include "checkout/barcode/code128.h"

#include "foundation/texts/exceptions.h"

#include <array>

namespace {

// Bar and space widths of the symbols 0 to 105, bar first.
constexpr std::array<const char*, 106> kWidths = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};

// Each digit is a run length, and runs alternate starting with a bar: "212222" becomes
// 11011001100. The widths of a symbol add up to 11 modules.
QString modulesOf(const char* widths)
{
    QString out;
    bool bar = true;
    for (const char* w = widths; *w; ++w) {
        out += QString(*w - '0', bar ? QLatin1Char('1') : QLatin1Char('0'));
        bar = !bar;
    }
    return out;
}

// These characters stand for the function symbols in the table's columns. The same character in
// the input is therefore encoded as that function symbol and not as a letter.
const QString kFnc1 = QStringLiteral("\u00C8");
const QString kFnc2 = QStringLiteral("\u00C9");
const QString kFnc3 = QStringLiteral("\u00CA");
const QString kFnc4 = QStringLiteral("\u00CB");

} // namespace

template <class F>
const TCode128Row* TCode128Table::findFirst(F&& matches) const
{
    // Rows are searched in the order they were added and the first match wins. The pointer
    // returned still belongs to the table; null means that no row matched.
    for (const auto& row : fRowList)
        if (matches(*row))
            return row.get();
    return nullptr;
}

const TCode128Row* TCode128Table::findByValue(const QString& pValue) const
{
    return findFirst([&](const TCode128Row& r) { return r.Value() == pValue; });
}

const TCode128Row* TCode128Table::findByA(const QString& pA) const
{
    return findFirst([&](const TCode128Row& r) { return r.A() == pA; });
}

const TCode128Row* TCode128Table::findByB(const QString& pB) const
{
    return findFirst([&](const TCode128Row& r) { return r.B() == pB; });
}

const TCode128Row* TCode128Table::findByC(const QString& pC) const
{
    return findFirst([&](const TCode128Row& r) { return r.C() == pC; });
}

const TCode128Row* TCode128Table::findByEncoding(const QString& pEncoding) const
{
    return findFirst([&](const TCode128Row& r) { return r.Encoding() == pEncoding; });
}

void TBarCodeCommon::error(const QString& ErrorMessage)
{
    // The message is stored before the throw, so it can still be read from the object once the
    // exception is caught.
    fErrors << ErrorMessage;
    throw Exception(QStringLiteral("TBarCodeCommon.error: ") + ErrorMessage);
}

bool TBarCodeCommon::isNumeric(const QString& input)
{
    bool ok = false;
    // True when the text fits a signed 64-bit integer: a leading sign is accepted, while empty
    // text or twenty nines are not.
    input.toLongLong(&ok, 10);
    return ok;
}

TCode128::TCode128(const QString& input) : TBarCodeCommon(input) {}

void TCode128::initCode128()
{
    // Rows are added in value order. Set A holds space to underscore in 0 to 63 and the control
    // characters in 64 to 95; set B runs from space to 0x7F; set C holds the pairs "00" to "99".
    for (int v = 0; v <= 105; ++v) {
        QString a, b, c;
        if (v < 64)
            a = QChar(char16_t(0x20 + v));
        else if (v < 96)
            a = QChar(char16_t(v - 64));
        if (v < 96)
            b = QChar(char16_t(0x20 + v));
        if (v < 100)
            c = QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
        // From 96 on, sets A and B hold functions and switches, while C keeps its digit pairs up
        // to 99. A set has no switch to itself: CODE_A is missing from column A, where value 101
        // is a function symbol, so finding it takes a look in column B.
        switch (v) {
        case 96: a = b = kFnc3; break;
        case 97: a = b = kFnc2; break;
        case 98: a = b = QStringLiteral("SHIFT"); break;
        case 99: a = b = QStringLiteral("CODE_C"); break;
        case 100:
            a = c = QStringLiteral("CODE_B");
            b = kFnc4;
            break;
        case 101:
            a = kFnc4;
            b = c = QStringLiteral("CODE_A");
            break;
        case 102: a = b = c = kFnc1; break;
        case 103: a = b = c = QStringLiteral("START_A"); break;
        case 104: a = b = c = QStringLiteral("START_B"); break;
        case 105: a = b = c = QStringLiteral("START_C"); break;
        default: break;
        }
        addToC128Code(std::make_unique<TCode128Row>(QString::number(v), a, b, c, modulesOf(kWidths[size_t(v)])));
    }
    const QString stop = QStringLiteral("STOP");
    // The stop has no value, so a checksum lookup cannot land on it.
    addToC128Code(std::make_unique<TCode128Row>(QString(), stop, stop, stop, QStringLiteral("11000111010")));
}

QString TCode128::encodeCode128()
{
    initCode128();
    return getEncoding();
}

void TCode128::breakUpDataForEncoding()
{
    fFormattedData.clear();
    QString pending;
    // Digits are paired from the left of each run, and an odd last digit stands alone: "12345A"
    // gives "12", "34", "5", "A".
    for (const QChar ch : RawData()) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            if (pending.isEmpty()) {
                pending = ch;
            } else {
                fFormattedData << pending + ch;
                pending.clear();
            }
            continue;
        }
        if (!pending.isEmpty()) {
            fFormattedData << pending;
            pending.clear();
        }
        fFormattedData << QString(ch);
    }
    if (!pending.isEmpty())
        fFormattedData << pending;
}

// The start symbol until one is chosen, the code switch afterwards.
const TCode128Row* TCode128::selector(const QString& startName, const QString& codeName)
{
    // The first call in an encoding settles the start symbol and remembers it, so the order in
    // which candidates are requested matters: later requests get a switch.
    if (!fStartCharacter) {
        fStartCharacter = fc128Code.findByA(startName);
        return fStartCharacter;
    }
    // CODE_B and CODE_C are found in column A; CODE_A needs the second search in column B.
    const TCode128Row* row = fc128Code.findByA(codeName);
    return row ? row : fc128Code.findByB(codeName);
}

std::vector<const TCode128Row*> TCode128::findStartorCodeCharacter(const QString& s, int& col)
{
    std::vector<const TCode128Row*> candidates;
    // A digit pair goes to set C. The test below 0x80 is needed because isDigit also accepts
    // digits of other scripts, which the table does not hold.
    if (s.size() > 1 && s[0].isDigit() && s[1].isDigit() && s[0].unicode() < 0x80 && s[1].unicode() < 0x80) {
        candidates.push_back(selector(QStringLiteral("START_C"), QStringLiteral("CODE_C")));
        col = 1;
        return candidates;
    }
    bool haveA = false;
    bool haveB = false;
    // A character standing in the same row of A and B, such as "A" or "5", yields set A alone.
    // Lower case is found in B, control characters in A.
    for (int i = 0; i < fc128Code.Count() && !(haveA && haveB); ++i) {
        const TCode128Row* row = fc128Code.Row(i);
        bool gaveA = false;
        if (!haveA && row->A() == s) {
            candidates.push_back(selector(QStringLiteral("START_A"), QStringLiteral("CODE_A")));
            // col tells the caller which column carries the symbol's name: 2 for column B, where
            // CODE_A stands, and 1 for column A, where CODE_B and CODE_C stand.
            col = 2;
            haveA = gaveA = true;
        }
        if (!haveB && !gaveA && row->B() == s) {
            candidates.push_back(selector(QStringLiteral("START_B"), QStringLiteral("CODE_B")));
            col = 1;
            haveB = true;
        }
    }
    if (candidates.empty())
        throw Exception(QStringLiteral("TCode128.findStartorCodeCharacter: Could not determine start character"));
    return candidates;
}

void TCode128::insertStartandCodeCharacters()
{
    QString current;
    for (int j = 0; j < fFormattedData.size(); ++j) {
        int col = 0;
        const std::vector<const TCode128Row*> candidates = findStartorCodeCharacter(fFormattedData[j], col);
        // No entry is added while a candidate's name ends in the letter of the current set. For
        // the first entry current is empty, so a start symbol is always inserted.
        if (!current.isEmpty()) {
            bool encodable = false;
            for (const TCode128Row* c : candidates)
                encodable = encodable || c->A().endsWith(current) || c->B().endsWith(current) ||
                            c->C().endsWith(current);
            if (encodable)
                continue;
        }
        const TCode128Row* first = candidates.front();
        const QString name = col == 1 ? first->A() : col == 2 ? first->B() : first->C();
        // Keeps the part after the underscore: "START_B" and "CODE_B" both leave "B".
        current = name.section(QLatin1Char('_'), 1);
        fFormattedData.insert(j, name);
        // The insertion moved the entry just examined to j + 1. Stepping over it keeps the loop
        // from handling it a second time.
        ++j;
    }
}

const TCode128Row* TCode128::rowOfEntry(const QString& entry) const
{
    // The current set need not be known: a character shared by A and B has the same value in both,
    // and a digit pair such as "12" is found in C alone.
    if (const TCode128Row* r = fc128Code.findByA(entry))
        return r;
    if (const TCode128Row* r = fc128Code.findByB(entry))
        return r;
    return fc128Code.findByC(entry);
}

QString TCode128::calculateCheckDigit() const
{
    qint64 sum = 0;
    for (int i = 0; i < fFormattedData.size(); ++i) {
        const TCode128Row* row = rowOfEntry(fFormattedData[i]);
        if (!row)
            throw Exception(QStringLiteral("TCode128.calculateCheckDigit: no symbol for ") + fFormattedData[i]);
        // The start symbol and the entry after it both have weight 1, then the weights rise by
        // one. "A1" gives 103 + 33 * 1 + 17 * 2 = 170, and 170 % 103 = 67. Switch entries count as
        // well, so they must be inserted before this runs.
        sum += row->Value().toLongLong() * (i == 0 ? 1 : i);
    }
    // The remainder lies between 0 and 102, and the filled table has a row for each of these
    // values.
    return fc128Code.findByValue(QString::number(sum % 103))->Encoding();
}

QString TCode128::getEncoding()
{
    breakUpDataForEncoding();
    insertStartandCodeCharacters();
    QString modules;
    for (const QString& entry : fFormattedData) {
        const TCode128Row* row = rowOfEntry(entry);
        if (!row)
            throw Exception(QStringLiteral("TCode128.getEncoding: no symbol for ") + entry);
        modules += row->Encoding();
    }
    modules += calculateCheckDigit();
    modules += fc128Code.findByA(QStringLiteral("STOP"))->Encoding();
    // The stop symbol is 13 modules long; its table row holds 11, and this closing bar adds the
    // other two. "12" thus takes 11 each for start, pair and check, plus 13, which makes 46.
    modules += QStringLiteral("11");
    return modules;
}
