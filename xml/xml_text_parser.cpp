#include "xml/xml_text_parser.h"

#include "foundation/log/log_file.h"
#include "xml/dom_document.h"
#include "xml/dom_exception.h"
#include "xml/dom_tools.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

constexpr char16_t kLf = u'\n';

// Per-state character tables for the runs between significant characters:
// go on, stop (a significant or invalid character), or go on past a line feed.
enum : std::uint8_t { kGo = 0, kStop = 1, kLine = 2 };

struct ScanTable
{
    std::uint8_t t[128];
};

constexpr ScanTable MakeTable(std::u16string_view stops, bool lineFeedContinues)
{
    ScanTable s{};
    for (int c = 0; c < 0x20; ++c)
        s.t[c] = kStop;
    s.t[0x09] = kGo;
    s.t[0x0D] = kGo;
    s.t[0x0A] = lineFeedContinues ? kLine : kStop;
    for (char16_t c : stops)
        s.t[c] = kStop;
    return s;
}

constexpr ScanTable kTextTable = MakeTable(u"<", true);
constexpr ScanTable kQuotedTable = MakeTable(u"\"", true);
constexpr ScanTable kDataTable = MakeTable(u">", true);
constexpr ScanTable kUnquotedTable = MakeTable(u">/\"", true);
constexpr ScanTable kTagNameTable = MakeTable(u"> \t\n/", false);
constexpr ScanTable kAttrNameTable = MakeTable(u">/= \t\n\"", false);

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == kLf; }

int Clamp(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

TqrxXmlToObjectParser::TqrxXmlToObjectParser()
{
    parseReset();
}

TqrxXmlToObjectParser::~TqrxXmlToObjectParser() = default;

void TqrxXmlToObjectParser::parseReset()
{
    fInParseError = false;
    fMachState = TqrxPS_Noop;
    fCur = -1;
    fLastLf = -1;
    fLine = 1;
    fBase = 0;
    fBuf = nullptr;
    fSegStart = -1;
    fWord.resize(0);
    fWordInBuffer = false;
    fWordStarted = false;
    fWordPos = TqrxParseLocation();
    // Nothing recorded: an error before the first word reports where it is.
    fProcessingPos = TqrxParseLocation();
    fProcessingPos.filePos = -1;
    fTagNameSpecified = false;
    fTagValueSpecified = false;
    fTagAllowed = false;
    fTagNameView = QStringView();
    fTagValueView = QStringView();
}

TqrxParseLocation TqrxXmlToObjectParser::sourcePos() const
{
    TqrxParseLocation loc;
    loc.lineNo = Clamp(fLine);
    loc.colNo = Clamp(fCur - fLastLf);
    loc.filePos = Clamp(fCur + 1);
    return loc;
}

TqrxParseLocation TqrxXmlToObjectParser::positionAt(qsizetype i, bool lowerColumn) const
{
    const qint64 abs = fBase + i;
    TqrxParseLocation loc;
    loc.lineNo = Clamp(fLine);
    const qint64 col = abs - fLastLf;
    loc.colNo = Clamp(lowerColumn ? std::max<qint64>(0, col - 1) : col);
    loc.filePos = Clamp(abs + 1);
    return loc;
}

void TqrxXmlToObjectParser::parseText(QStringView text)
{
    if (fInParseError)
        throw DOMException(
            QStringLiteral("TqrxXmlToObjectParser.parseText: parser in error, can't continue to parse text"));
    try {
        runMachine(text);
    } catch (...) {
        fInParseError = true;
        fBuf = nullptr;
        fSegStart = -1;
        throw;
    }
}

void TqrxXmlToObjectParser::parseLine(QStringView text)
{
    parseText(text);
    parseText(u"\n");
}

void TqrxXmlToObjectParser::parseEndCheck()
{
    if (fInParseError)
        return;
    try {
        if (fMachState != TqrxPS_Noop)
            throw DOMException(QStringLiteral("Missing '>' or quoted string not closed !"));
        // Text after the last tag is reported like text between tags.
        if (!fWord.isEmpty()) {
            fWordInBuffer = false;
            runWordEnd(fWord);
        }
        clearWord();
    } catch (...) {
        fInParseError = true;
        throw;
    }
}

void TqrxXmlToObjectParser::parseErrorClear(TqrxParseErrorInfo& info)
{
    info.clear();
}

void TqrxXmlToObjectParser::parseErrorFill(TqrxParseErrorInfo& info, const std::exception& e) const
{
    info.errorCode = 1;
    info.errorCodeStr = ExceptionClassName(e);
    info.reason = ExceptionMessage(e);
    info.srcText.clear();
    const TqrxParseLocation loc = fProcessingPos.filePos >= 0 ? fProcessingPos : sourcePos();
    info.url = loc.url;
    info.line = loc.lineNo;
    info.linePos = loc.colNo;
    info.filePos = loc.filePos;
}

void TqrxXmlToObjectParser::onParseError(const std::exception& e)
{
    LogError(QStringLiteral("XML parser"), e);
}

// ---------------------------------------------------------------------------
// Machine

void TqrxXmlToObjectParser::invalidChar(qsizetype i, const char* where)
{
    fCur = fBase + i;
    throw DOMException(QStringLiteral("XML contains an invalid character. (%1)").arg(QLatin1String(where)));
}

qsizetype TqrxXmlToObjectParser::scan(qsizetype i, qsizetype n, const std::uint8_t* table)
{
    const char16_t* p = fBuf;
    while (i < n) {
        const char16_t c = p[i];
        if (c < 128) {
            const std::uint8_t t = table[c];
            if (t == kGo) {
                ++i;
                continue;
            }
            if (t == kLine) {
                ++fLine;
                fLastLf = fBase + i;
                ++i;
                continue;
            }
            return i;
        }
        if (c >= 0xFFFE)
            return i;
        ++i;
    }
    return i;
}

void TqrxXmlToObjectParser::startSegment(qsizetype i)
{
    if (fSegStart < 0)
        fSegStart = i;
    if (!fWordStarted) {
        fWordPos = positionAt(i, true);
        fWordStarted = true;
    }
}

QStringView TqrxXmlToObjectParser::takeWord(qsizetype i)
{
    if (fSegStart >= 0) {
        const QStringView segment(fBuf + fSegStart, i - fSegStart);
        fSegStart = -1;
        if (fWord.isEmpty()) {
            fWordInBuffer = true;
            return segment;
        }
        fWord.append(segment);
    }
    fWordInBuffer = false;
    return fWord;
}

void TqrxXmlToObjectParser::clearWord()
{
    fWord.resize(0);
    fWordInBuffer = false;
    fWordStarted = false;
}

void TqrxXmlToObjectParser::endWord(qsizetype i)
{
    const QStringView w = takeWord(i);
    if (!w.isEmpty())
        runWordEnd(w);
    clearWord();
}

void TqrxXmlToObjectParser::runWordEnd(QStringView word)
{
    if (fProcessingPos.filePos < 0)
        fProcessingPos = fWordPos;
    switch (fMachState) {
    case TqrxPS_Noop:
        onText(word, fWordPos);
        break;
    case TqrxPS_InSectionStop:
        onEndTag(word, fWordPos);
        fTagNameSpecified = false;
        fTagAllowed = false;
        break;
    case TqrxPS_InTagName:
        if (!fTagAllowed)
            throw DOMException(QStringLiteral("TqrxXmlToObjectParser.parseWordEnd: tag not allowed here"));
        emitPendingAttribute();
        if (fWordInBuffer) {
            fTagNameView = word;
        } else {
            fTagName.swap(fWord);
            fTagNameView = fTagName;
        }
        fTagNamePos = fWordPos;
        fTagNameSpecified = true;
        fTagValueSpecified = false;
        break;
    case TqrxPS_InTagValue:
    case TqrxPS_InTagQuotedValue:
        if (!fTagAllowed)
            throw DOMException(QStringLiteral("TqrxXmlToObjectParser.parseWordEnd: tag not allowed here"));
        if (!fTagNameSpecified) {
            fTagName.resize(0);
            fTagNameView = fTagName;
            fTagNamePos = fWordPos;
            fTagNameSpecified = true;
        }
        fTagValueView = word;
        fTagValuePos = fWordPos;
        fTagValueSpecified = true;
        emitPendingAttribute();
        break;
    case TqrxPS_InDataStopSearch:
        onCData(word, fWordPos);
        break;
    case TqrxPS_InCommentStopSearch:
        onComment(word, fWordPos);
        break;
    default:
        throw DOMException(QStringLiteral("TqrxXmlToDomParser.parseWordEnd: unexpected parser state"));
    }
    fProcessingPos.filePos = -1;
}

// The word after "<": a tag name, or the start of a CDATA section or
// comment. A section counts as complete only when its terminator stands
// right before ">"; otherwise its content goes on.
TqrxXmlToObjectParser::SectionWord TqrxXmlToObjectParser::endStartTagWord(qsizetype i, char16_t terminator)
{
    const QStringView w = takeWord(i);
    if (w.isEmpty()) {
        clearWord();
        return SectionWord::Tag;
    }
    if (fProcessingPos.filePos < 0)
        fProcessingPos = fWordPos;
    SectionWord result = SectionWord::Tag;
    const auto section = [&](QStringView start, const char16_t* stop, TqrxXmlToObjectParserState state) {
        if (!w.startsWith(start))
            return false;
        fTagAllowed = false;
        const qsizetype pl = start.size();
        const QStringView stopView(stop, 2);
        if (terminator == u'>' && w.size() >= pl + 2 && w.endsWith(stopView)) {
            const QStringView content = w.mid(pl, w.size() - pl - 2);
            if (state == TqrxPS_InDataStopSearch)
                onCData(content, fWordPos);
            else
                onComment(content, fWordPos);
            result = SectionWord::Complete;
        } else {
            if (fWordInBuffer) {
                fWord.resize(0);
                fWord.append(w.mid(pl));
            } else {
                fWord.remove(0, pl);
            }
            fWordInBuffer = false;
            fStopSearch = stop;
            fMachState = state;
            result = SectionWord::Began;
        }
        return true;
    };
    if (!section(u"![CDATA[", u"]]", TqrxPS_InDataStopSearch) && !section(u"!--", u"--", TqrxPS_InCommentStopSearch)) {
        onStartTag(w, fWordPos);
        fTagNameSpecified = false;
        fTagAllowed = true;
    }
    fProcessingPos.filePos = -1;
    if (result != SectionWord::Began)
        clearWord();
    return result;
}

bool TqrxXmlToObjectParser::wordEndsWithStop(qsizetype i) const
{
    const qsizetype segLen = fSegStart >= 0 ? i - fSegStart : 0;
    const auto fromEnd = [&](qsizetype k) -> int {
        if (k <= segLen)
            return fBuf[i - k];
        const qsizetype kk = k - segLen;
        return kk <= fWord.size() ? fWord[fWord.size() - kk].unicode() : -1;
    };
    return fromEnd(1) == fStopSearch[1] && fromEnd(2) == fStopSearch[0];
}

void TqrxXmlToObjectParser::emitPendingAttribute()
{
    if (fTagNameSpecified && (fTagValueSpecified || fTagNameView != u"?"))
        onAttribute(fTagNameView, fTagNamePos, fTagValueSpecified, fTagValueSpecified ? fTagValueView : QStringView(),
                    fTagValuePos);
    fTagNameSpecified = false;
}

void TqrxXmlToObjectParser::closeTag(bool selfClosing)
{
    emitPendingAttribute();
    onStartTagClosed(selfClosing);
    fTagNameSpecified = false;
    fTagAllowed = false;
}

void TqrxXmlToObjectParser::runMachine(QStringView text)
{
    fBuf = text.utf16();
    const qsizetype n = text.size();
    fBufSize = n;
    fSegStart = -1;
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = fBuf[i];
        fCur = fBase + i;
        if (c == kLf) {
            ++fLine;
            fLastLf = fCur;
        }
        bool again;
        do {
            again = false;
            switch (fMachState) {
            case TqrxPS_Noop:
                if (c == u'<') {
                    endWord(i);
                    fMachState = TqrxPS_InSectionDetected;
                    ++i;
                    break;
                }
                if (!TqrxDOMtools::IsXmlChar(c))
                    invalidChar(i, "MS.Noop");
                startSegment(i);
                i = scan(i + 1, n, kTextTable.t);
                break;

            case TqrxPS_InSectionDetected:
                if (IsBlank(c)) {
                    ++i;
                    break;
                }
                if (!TqrxDOMtools::IsXmlChar(c) || c == u'"' || c == u'=')
                    invalidChar(i, "MS.InSection");
                if (c == u'/') {
                    if (fSegStart >= 0)
                        throw DOMException(
                            QStringLiteral("TqrxXmlToDomParser.parseText: invalid state. (MS.InSectionDetected)"));
                    // The end tag's name takes the position of the "/".
                    fWordPos = positionAt(i, false);
                    fWordStarted = true;
                    fSegStart = i + 1;
                    fMachState = TqrxPS_InSectionStop;
                    ++i;
                    break;
                }
                startSegment(i);
                fMachState = TqrxPS_InSectionStart;
                ++i;
                break;

            case TqrxPS_InSectionStart:
                if (!TqrxDOMtools::IsXmlChar(c))
                    invalidChar(i, "MS.InSectionStart");
                if (c == u'>' || c == u'/' || IsBlank(c)) {
                    const SectionWord kind = endStartTagWord(i, c);
                    if (kind == SectionWord::Began) {
                        again = true;
                        break;
                    }
                    if (kind == SectionWord::Complete) {
                        fMachState = TqrxPS_Noop;
                    } else if (c == u'>') {
                        closeTag(false);
                        fMachState = TqrxPS_Noop;
                    } else {
                        fMachState = c == u'/' ? TqrxPS_InSectionStartClose : TqrxPS_InSectionStartTagWaiting;
                    }
                    ++i;
                    break;
                }
                startSegment(i);
                i = scan(i + 1, n, kTagNameTable.t);
                break;

            case TqrxPS_InSectionStop:
                if (!TqrxDOMtools::IsXmlChar(c))
                    invalidChar(i, "MS.InSectionStop");
                if (c == u'>') {
                    endWord(i);
                    fMachState = TqrxPS_Noop;
                    ++i;
                    break;
                }
                if (IsBlank(c) || c == u'/')
                    invalidChar(i, "MS.InSectionStop");
                startSegment(i);
                i = scan(i + 1, n, kTagNameTable.t);
                break;

            case TqrxPS_InSectionStartTagWaiting:
                if (IsBlank(c)) {
                    ++i;
                    break;
                }
                if (!TqrxDOMtools::IsXmlChar(c))
                    invalidChar(i, "MS.InSectionStartTagWaiting");
                if (c == u'>') {
                    endWord(i);
                    closeTag(false);
                    fMachState = TqrxPS_Noop;
                    ++i;
                    break;
                }
                if (c == u'/') {
                    endWord(i);
                    fMachState = TqrxPS_InSectionStartClose;
                    ++i;
                    break;
                }
                if (c == u'"' || c == u'=')
                    invalidChar(i, "MS.InSectionStartTagWaiting");
                startSegment(i);
                fMachState = TqrxPS_InTagName;
                i = scan(i + 1, n, kAttrNameTable.t);
                break;

            case TqrxPS_InSectionStartClose:
                if (IsBlank(c)) {
                    ++i;
                    break;
                }
                if (!TqrxDOMtools::IsXmlChar(c) || c != u'>')
                    invalidChar(i, "MS.InSectionStartClose");
                endWord(i);
                closeTag(true);
                fMachState = TqrxPS_Noop;
                ++i;
                break;

            case TqrxPS_InTagName:
                if (!TqrxDOMtools::IsXmlChar(c) || c == u'"')
                    invalidChar(i, "MS.InTagName");
                if (c == u'>') {
                    endWord(i);
                    closeTag(false);
                    fMachState = TqrxPS_Noop;
                } else if (c == u'/') {
                    endWord(i);
                    fMachState = TqrxPS_InSectionStartClose;
                } else if (c == u'=') {
                    endWord(i);
                    fMachState = TqrxPS_InTagValue;
                } else if (IsBlank(c)) {
                    endWord(i);
                    fMachState = TqrxPS_InSectionStartTagWaiting;
                } else {
                    startSegment(i);
                    i = scan(i + 1, n, kAttrNameTable.t);
                    break;
                }
                ++i;
                break;

            case TqrxPS_InTagValue:
                if (!TqrxDOMtools::IsXmlChar(c))
                    invalidChar(i, "MS.InTagName");
                if (c == u'>') {
                    endWord(i);
                    closeTag(false);
                    fMachState = TqrxPS_Noop;
                    ++i;
                } else if (c == u'/') {
                    endWord(i);
                    fMachState = TqrxPS_InSectionStartClose;
                    ++i;
                } else if (c == u'"') {
                    if (fSegStart >= 0) {
                        fWord.append(QStringView(fBuf + fSegStart, i - fSegStart));
                        fSegStart = -1;
                    }
                    fMachState = TqrxPS_InTagQuotedValue;
                    ++i;
                } else if (IsBlank(c) && !fWordStarted) {
                    ++i;
                } else {
                    // An unquoted value runs on through blanks to ">" or "/",
                    // however the text is cut into pieces.
                    startSegment(i);
                    i = scan(i + 1, n, kUnquotedTable.t);
                }
                break;

            case TqrxPS_InTagQuotedValue:
                if (!TqrxDOMtools::IsXmlChar(c))
                    invalidChar(i, "MS.InTagName");
                if (c == u'"') {
                    endWord(i);
                    fMachState = TqrxPS_InSectionStartTagWaiting;
                    ++i;
                    break;
                }
                startSegment(i);
                i = scan(i + 1, n, kQuotedTable.t);
                break;

            case TqrxPS_InDataStopSearch:
            case TqrxPS_InCommentStopSearch:
                if (!TqrxDOMtools::IsXmlChar(c))
                    invalidChar(i, "MS.InDataStopSearch/InCommentStopSearch");
                if (c == u'>' && wordEndsWithStop(i)) {
                    QStringView w = takeWord(i);
                    w.chop(2);
                    if (!w.isEmpty())
                        runWordEnd(w);
                    clearWord();
                    fMachState = TqrxPS_Noop;
                    ++i;
                    break;
                }
                startSegment(i);
                i = scan(i + 1, n, kDataTable.t);
                break;

            default:
                throw DOMException(QStringLiteral("TqrxXmlToDomParser.parseText: unexpected parser state"));
            }
        } while (again);
    }
    // The last character was read, whether a run scan passed it or not.
    if (n > 0)
        fCur = fBase + n - 1;
    if (fSegStart >= 0) {
        fWord.append(QStringView(fBuf + fSegStart, n - fSegStart));
        fSegStart = -1;
    }
    fWordInBuffer = false;
    // A pending attribute name pointing into this piece outlives it as a copy.
    if (fTagNameSpecified && fTagNameView.data() != fTagName.constData()) {
        QString copy = fTagNameView.toString();
        fTagName.swap(copy);
        fTagNameView = fTagName;
    }
    fBase += n;
    fBuf = nullptr;
}
