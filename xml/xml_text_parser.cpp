#include "xml/xml_text_parser.h"

#include "foundation/log/log_file.h"
#include "xml/dom_document.h"
#include "xml/dom_exception.h"
#include "xml/dom_storage.h"
#include "xml/dom_tools.h"
#include "xml/xml_text_scan.h"

#include <algorithm>
#include <limits>

namespace {

constexpr char16_t kLf = u'\n';
// From this length on, a word still open at a piece's end is a long text.
constexpr qsizetype kLongTail = 4096;

// A CR is a blank too: string input keeps a text's CR LF line ends, and a
// name must never take one in (it would come back as a blank from a file).
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == kLf || c == u'\r'; }

// A location copied without touching the (mostly empty) url: the copy
// happens once per word.
void CopyPlace(TqrxParseLocation& to, const TqrxParseLocation& from)
{
    to.lineNo = from.lineNo;
    to.colNo = from.colNo;
    to.filePos = from.filePos;
    if (!to.url.isEmpty() || !from.url.isEmpty())
        to.url = from.url;
}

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
    fWordHasAmp = false;
    fWordPos = TqrxParseLocation();
    // Nothing recorded: an error before the first word reports where it is.
    fProcessingPos = TqrxParseLocation();
    fProcessingPos.filePos = -1;
    fTagNameSpecified = false;
    fTagValueSpecified = false;
    fTagAllowed = false;
    fTagNameView = QStringView();
    fTagValueView = QStringView();
    fQuote = u'"';
}

TqrxParseLocation TqrxXmlToObjectParser::sourcePos() const
{
    TqrxParseLocation loc;
    loc.lineNo = Clamp(fLine);
    loc.colNo = Clamp(fCur - fLastLf);
    loc.filePos = Clamp(fCur + 1);
    return loc;
}

inline void TqrxXmlToObjectParser::setPosition(TqrxParseLocation& loc, qsizetype i, bool lowerColumn) const
{
    const qint64 abs = fBase + i;
    loc.lineNo = Clamp(fLine);
    const qint64 col = abs - fLastLf;
    loc.colNo = Clamp(lowerColumn ? std::max<qint64>(0, col - 1) : col);
    loc.filePos = Clamp(abs + 1);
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

QString TqrxXmlToObjectParser::takeText(QStringView word)
{
    if (!fWord.isEmpty() && word.data() == fWord.constData() && word.size() <= fWord.size()) {
        QString taken;
        taken.swap(fWord);
        taken.truncate(word.size());
        return taken;
    }
    return word.toString();
}

void TqrxXmlToObjectParser::onQuotedAttribute(QStringView name, QStringView value)
{
    onAttribute(name, TqrxParseLocation(), true, value, TqrxParseLocation());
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

void TqrxXmlToObjectParser::startSegment(qsizetype i)
{
    if (fSegStart < 0)
        fSegStart = i;
    if (!fWordStarted) {
        setPosition(fWordPos, i, true);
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
    if (!fWord.isEmpty())
        fWord.resize(0);
    fWordInBuffer = false;
    fWordStarted = false;
    fWordHasAmp = false;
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
        CopyPlace(fProcessingPos, fWordPos);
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
        CopyPlace(fTagNamePos, fWordPos);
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
            CopyPlace(fTagNamePos, fWordPos);
            fTagNameSpecified = true;
        }
        fTagValueView = word;
        CopyPlace(fTagValuePos, fWordPos);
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
    QStringView w = takeWord(i);
    if (w.isEmpty()) {
        clearWord();
        return SectionWord::Tag;
    }
    if (fProcessingPos.filePos < 0)
        CopyPlace(fProcessingPos, fWordPos);
    // The "?" before the ">" of an instruction closes it: "<?pi?>" is named "?pi".
    if (terminator == u'>' && w.size() >= 2 && w.front() == u'?' && w.back() == u'?')
        w.chop(1);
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
    // Most words are tag names: only one beginning with "!" may open a section.
    if (w.front() != u'!'
        || (!section(u"![CDATA[", u"]]", TqrxPS_InDataStopSearch)
            && !section(u"!--", u"--", TqrxPS_InCommentStopSearch))) {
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

// ---------------------------------------------------------------------------
// The machine: one step per character examined, by state. A step answers the
// index of the next character to examine; runs without significant
// characters are passed in one go by the scanners.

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
        i = step(i, c);
    }
    endPiece(n);
}

qsizetype TqrxXmlToObjectParser::step(qsizetype i, char16_t c)
{
    switch (fMachState) {
    case TqrxPS_Noop: return stepText(i, c);
    case TqrxPS_InSectionDetected: return stepSectionDetected(i, c);
    case TqrxPS_InSectionStart: return stepStartTagName(i, c);
    case TqrxPS_InSectionStop: return stepEndTagName(i, c);
    case TqrxPS_InSectionStartTagWaiting: return stepBetweenAttributes(i, c);
    case TqrxPS_InSectionStartClose: return stepStartTagClose(i, c);
    case TqrxPS_InTagName: return stepAttributeName(i, c);
    case TqrxPS_InTagValue: return stepValue(i, c);
    case TqrxPS_InTagQuotedValue: return stepQuotedValue(i, c);
    case TqrxPS_InDataStopSearch:
    case TqrxPS_InCommentStopSearch: return stepSectionContent(i, c);
    default: throw DOMException(QStringLiteral("TqrxXmlToDomParser.parseText: unexpected parser state"));
    }
}

// The last character was read, whether a run scan passed it or not; what is
// left of the word goes on into the next piece.
void TqrxXmlToObjectParser::endPiece(qsizetype n)
{
    if (n > 0)
        fCur = fBase + n - 1;
    if (fSegStart >= 0) {
        const QStringView tail(fBuf + fSegStart, n - fSegStart);
        // A long text going on into the next piece (a picture's data) is
        // gathered in the buffer of one gone before, not in pages the system
        // maps afresh; short words keep the plain string.
        if (fWord.isEmpty() && tail.size() >= kLongTail && fWord.capacity() < 2 * tail.size()) {
            QString buffer = TqrxDOMStorage::TakeTextBuffer(2 * tail.size(), TqrxDOMStorage::TextBufferFit::Largest);
            if (buffer.capacity() > 0)
                fWord.swap(buffer);
        }
        fWord.append(tail);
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

inline TqrxLineCount TqrxXmlToObjectParser::lineCount()
{
    return {fBase, fLine, fLastLf};
}

qsizetype TqrxXmlToObjectParser::stepText(qsizetype i, char16_t c)
{
    if (c == u'<') {
        endWord(i);
        fMachState = TqrxPS_InSectionDetected;
        return i + 1;
    }
    if (fBlankTextDropped && IsBlank(c) && fSegStart < 0 && !fWordStarted && fWord.isEmpty()) {
        // Only when the blanks reach a "<" in this piece: a text may go on
        // after them, or in the next piece.
        qint64 lineFeeds = 0;
        qsizetype lastLf = -1;
        const qsizetype end = QrxScanBlanks(fBuf, i + 1, fBufSize, lineFeeds, lastLf);
        if (end < fBufSize && fBuf[end] == u'<') {
            if (lineFeeds) {
                fLine += lineFeeds;
                fLastLf = fBase + lastLf;
            }
            fCur = fBase + end;
            fMachState = TqrxPS_InSectionDetected;
            return end + 1;
        }
    }
    if (!TqrxDOMtools::IsXmlChar(c))
        invalidChar(i, "MS.Noop");
    fWordHasAmp = fWordHasAmp || c == u'&';
    startSegment(i);
    return QrxScanContent(fBuf, i + 1, fBufSize, u'<', lineCount(), fWordHasAmp);
}

qsizetype TqrxXmlToObjectParser::stepSectionDetected(qsizetype i, char16_t c)
{
    if (IsBlank(c))
        return i + 1;
    if (!TqrxDOMtools::IsXmlChar(c) || c == u'"' || c == u'=')
        invalidChar(i, "MS.InSection");
    if (c == u'/') {
        if (fSegStart >= 0)
            throw DOMException(QStringLiteral("TqrxXmlToDomParser.parseText: invalid state. (MS.InSectionDetected)"));
        // The end tag's name takes the position of the "/".
        setPosition(fWordPos, i, false);
        fWordStarted = true;
        fSegStart = i + 1;
        fMachState = TqrxPS_InSectionStop;
        return i + 1;
    }
    startSegment(i);
    fMachState = TqrxPS_InSectionStart;
    return i + 1;
}

qsizetype TqrxXmlToObjectParser::stepStartTagName(qsizetype i, char16_t c)
{
    if (!TqrxDOMtools::IsXmlChar(c))
        invalidChar(i, "MS.InSectionStart");
    if (c != u'>' && c != u'/' && !IsBlank(c)) {
        startSegment(i);
        return QrxScanRun(fBuf, i + 1, fBufSize, kQrxTagNameTable.t, lineCount());
    }
    const SectionWord kind = endStartTagWord(i, c);
    // The character ends nothing in a section that has just begun: it is
    // examined again as the section's content.
    if (kind == SectionWord::Began)
        return step(i, c);
    if (kind == SectionWord::Complete) {
        fMachState = TqrxPS_Noop;
    } else if (c == u'>') {
        closeTag(false);
        fMachState = TqrxPS_Noop;
    } else {
        fMachState = c == u'/' ? TqrxPS_InSectionStartClose : TqrxPS_InSectionStartTagWaiting;
    }
    return i + 1;
}

qsizetype TqrxXmlToObjectParser::stepEndTagName(qsizetype i, char16_t c)
{
    if (!TqrxDOMtools::IsXmlChar(c))
        invalidChar(i, "MS.InSectionStop");
    if (c == u'>') {
        endWord(i);
        fMachState = TqrxPS_Noop;
        return i + 1;
    }
    if (IsBlank(c) || c == u'/')
        invalidChar(i, "MS.InSectionStop");
    startSegment(i);
    return QrxScanRun(fBuf, i + 1, fBufSize, kQrxTagNameTable.t, lineCount());
}

qsizetype TqrxXmlToObjectParser::stepBetweenAttributes(qsizetype i, char16_t c)
{
    if (IsBlank(c))
        return i + 1;
    if (!TqrxDOMtools::IsXmlChar(c))
        invalidChar(i, "MS.InSectionStartTagWaiting");
    if (c == u'>') {
        endWord(i);
        closeTag(false);
        fMachState = TqrxPS_Noop;
        return i + 1;
    }
    if (c == u'/') {
        endWord(i);
        fMachState = TqrxPS_InSectionStartClose;
        return i + 1;
    }
    if (c == u'"' || c == u'=')
        invalidChar(i, "MS.InSectionStartTagWaiting");
    if (fSegStart < 0 && !fWordStarted && fWord.isEmpty())
        return quickAttributes(i);
    startSegment(i);
    fMachState = TqrxPS_InTagName;
    return QrxScanRun(fBuf, i + 1, fBufSize, kQrxAttrNameTable.t, lineCount());
}

// The common run of a start tag, name="value" pairs apart by spaces, read
// without a step per character: each attribute goes to onAttribute as the
// steps would hand it, with the same positions, state and error place, in
// one go. Whatever else comes (a line feed, a name or value reaching the
// piece's end, an empty value, a name still pending, any other character)
// is left to the steps from where the run stopped.
qsizetype TqrxXmlToObjectParser::quickAttributes(qsizetype i)
{
    const char16_t* p = fBuf;
    const qsizetype n = fBufSize;
    for (;;) {
        // i holds a character that may begin a name (checked by the caller).
        const qsizetype eq = QrxScanRun(p, i + 1, n, kQrxAttrNameTable.t, lineCount());
        if (eq + 2 >= n || p[eq] != u'=' || (p[eq + 1] != u'"' && p[eq + 1] != u'\'')) {
            startSegment(i);
            fMachState = TqrxPS_InTagName;
            return eq;
        }
        const QStringView name(p + i, eq - i);
        const char16_t quote = p[eq + 1];
        const qsizetype k = eq + 2;
        const char16_t first = p[k];
        if (fTagNameSpecified || !fTagAllowed || first == quote || first == kLf || !TqrxDOMtools::IsXmlChar(first)) {
            // The name through the word machinery, the value by the steps.
            fMachState = TqrxPS_InTagName;
            setPosition(fWordPos, i, true);
            fWordStarted = true;
            fWordInBuffer = true;
            fCur = fBase + eq;
            runWordEnd(name);
            clearWord();
            fQuote = quote;
            fMachState = TqrxPS_InTagQuotedValue;
            fCur = fBase + eq + 1;
            return k;
        }
        // Name and value lie on the line of the name's start: both places
        // are taken before the value's line feeds are counted.
        const qint64 line = fLine;
        const qint64 lastLf = fLastLf;
        if (!fAttributePlacesUnused)
            placeQuickAttribute(i, k, line, lastLf);
        fQuote = quote;
        bool amp = first == u'&';
        // Values are short: the plain characters are passed here, anything
        // else (a line feed, a tab, an invalid character) by the scanner.
        qsizetype end = QrxScanPlainValue(p, k + 1, n, quote, amp);
        if (end < n && p[end] != quote)
            end = QrxScanContent(p, end, n, quote, lineCount(), amp);
        fTagNameView = name;
        fTagNameSpecified = true;
        fTagValueSpecified = false;
        fMachState = TqrxPS_InTagQuotedValue;
        if (end >= n || p[end] != quote) {
            // The value goes on by the steps, the name pending as after its word.
            if (fAttributePlacesUnused)
                placeQuickAttribute(i, k, line, lastLf);
            CopyPlace(fWordPos, fTagValuePos);
            fWordStarted = true;
            fWordHasAmp = amp;
            fSegStart = k;
            return end;
        }
        fCur = fBase + end;
        fTagValueView = QStringView(p + k, end - k);
        fTagValueSpecified = true;
        fWordHasAmp = amp;
        try {
            if (fAttributePlacesUnused)
                onQuotedAttribute(name, fTagValueView);
            else
                onAttribute(name, fTagNamePos, true, fTagValueView, fTagValuePos);
        } catch (...) {
            if (fAttributePlacesUnused)
                placeQuickAttribute(i, k, line, lastLf);
            CopyPlace(fProcessingPos, fTagValuePos);
            throw;
        }
        fTagNameSpecified = false;
        fWordHasAmp = false;
        fMachState = TqrxPS_InSectionStartTagWaiting;
        i = end + 1;
        while (i < n && p[i] == u' ')
            ++i;
        if (i >= n) {
            fCur = fBase + n - 1;
            return n;
        }
        const char16_t c = p[i];
        if (i == end + 1 || c == u'>' || c == u'/' || c == u'"' || c == u'=' || IsBlank(c)
            || !TqrxDOMtools::IsXmlChar(c)) {
            fCur = fBase + i - 1;
            return i;
        }
        fCur = fBase + i;
    }
}

// The places of a name starting at `name` and of its value starting at
// `value` on the same line, as setPosition takes them for words.
void TqrxXmlToObjectParser::placeQuickAttribute(qsizetype name, qsizetype value, qint64 line, qint64 lastLf)
{
    const qint64 abs = fBase + name;
    fTagNamePos.lineNo = Clamp(line);
    fTagNamePos.colNo = Clamp(std::max<qint64>(0, abs - lastLf - 1));
    fTagNamePos.filePos = Clamp(abs + 1);
    CopyPlace(fTagValuePos, fTagNamePos);
    const qint64 shift = value - name;
    fTagValuePos.colNo = Clamp(fTagNamePos.colNo + shift);
    fTagValuePos.filePos = Clamp(fTagNamePos.filePos + shift);
}

qsizetype TqrxXmlToObjectParser::stepStartTagClose(qsizetype i, char16_t c)
{
    if (IsBlank(c))
        return i + 1;
    if (!TqrxDOMtools::IsXmlChar(c) || c != u'>')
        invalidChar(i, "MS.InSectionStartClose");
    endWord(i);
    closeTag(true);
    fMachState = TqrxPS_Noop;
    return i + 1;
}

qsizetype TqrxXmlToObjectParser::stepAttributeName(qsizetype i, char16_t c)
{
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
        return QrxScanRun(fBuf, i + 1, fBufSize, kQrxAttrNameTable.t, lineCount());
    }
    return i + 1;
}

qsizetype TqrxXmlToObjectParser::stepValue(qsizetype i, char16_t c)
{
    if (!TqrxDOMtools::IsXmlChar(c))
        invalidChar(i, "MS.InTagName");
    if (c == u'>') {
        endWord(i);
        closeTag(false);
        fMachState = TqrxPS_Noop;
        return i + 1;
    }
    if (c == u'/') {
        endWord(i);
        fMachState = TqrxPS_InSectionStartClose;
        return i + 1;
    }
    // A single quote opens a value only where the value begins.
    if (c == u'"' || (c == u'\'' && !fWordStarted)) {
        fQuote = c;
        if (fSegStart >= 0) {
            fWord.append(QStringView(fBuf + fSegStart, i - fSegStart));
            fSegStart = -1;
        }
        fMachState = TqrxPS_InTagQuotedValue;
        return i + 1;
    }
    if (IsBlank(c) && !fWordStarted)
        return i + 1;
    // An unquoted value runs on through blanks to ">" or "/", however the
    // text is cut into pieces.
    fWordHasAmp = true;
    startSegment(i);
    return QrxScanRun(fBuf, i + 1, fBufSize, kQrxUnquotedTable.t, lineCount());
}

qsizetype TqrxXmlToObjectParser::stepQuotedValue(qsizetype i, char16_t c)
{
    if (!TqrxDOMtools::IsXmlChar(c))
        invalidChar(i, "MS.InTagName");
    if (c == fQuote) {
        endWord(i);
        fMachState = TqrxPS_InSectionStartTagWaiting;
        return i + 1;
    }
    fWordHasAmp = fWordHasAmp || c == u'&';
    startSegment(i);
    return QrxScanContent(fBuf, i + 1, fBufSize, fQuote, lineCount(), fWordHasAmp);
}

// Inside a CDATA section or comment: only a ">" right after the terminator
// ends it.
qsizetype TqrxXmlToObjectParser::stepSectionContent(qsizetype i, char16_t c)
{
    if (!TqrxDOMtools::IsXmlChar(c))
        invalidChar(i, "MS.InDataStopSearch/InCommentStopSearch");
    if (c == u'>' && wordEndsWithStop(i)) {
        QStringView w = takeWord(i);
        w.chop(2);
        if (!w.isEmpty())
            runWordEnd(w);
        clearWord();
        fMachState = TqrxPS_Noop;
        return i + 1;
    }
    startSegment(i);
    return QrxScanContent(fBuf, i + 1, fBufSize, u'>', lineCount(), fWordHasAmp);
}
