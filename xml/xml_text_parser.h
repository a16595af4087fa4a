#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <exception>

struct TqrxParseErrorInfo;
struct TqrxLineCount;

// Where a character or a word is: line from 1, column, offset in the text
// fed to the parser (not in a file's bytes).
struct TqrxParseLocation
{
    int lineNo = 0;
    int colNo = 0;
    int filePos = 0;
    QString url;
};

enum TqrxXmlToObjectParserState : std::uint8_t {
    TqrxPS_Noop,                      // text content
    TqrxPS_InSectionDetected,         // after "<"
    TqrxPS_InSectionStart,            // start-tag name
    TqrxPS_InSectionStop,             // end-tag name
    TqrxPS_InSectionStartTagWaiting,  // inside a start tag, between attributes
    TqrxPS_InSectionStartClose,       // after "/" in a start tag
    TqrxPS_InTagName,                 // attribute name
    TqrxPS_InTagValue,                // after "="
    TqrxPS_InTagQuotedValue,          // inside a quoted value
    TqrxPS_InDataStopSearch,          // inside a CDATA section
    TqrxPS_InCommentStopSearch,       // inside a comment
};

// What the parser and the writer share: the namespace setting of the
// document they work on.
class TqrxParserBase
{
public:
    virtual ~TqrxParserBase() = default;
    bool manageNamespaces() const { return fManageNamespaces; }
    void setManageNamespaces(bool value) { fManageNamespaces = value; }

protected:
    bool fManageNamespaces = true;
};

// The character-level machine: cuts text into words (text runs, tag names,
// attribute names and values, CDATA and comment content) and reports each
// to a callback. No document types, no entity declarations; nothing outside
// the text is ever fetched.
//
// Text may come in any number of pieces; a word may span pieces. The views
// handed to the callbacks are valid only during the call.
class TqrxXmlToObjectParser : public TqrxParserBase
{
public:
    TqrxXmlToObjectParser();
    ~TqrxXmlToObjectParser() override;

    void parseText(QStringView text);
    // The text followed by one line feed.
    void parseLine(QStringView text);

    // Back to the start: no error, line 1, column 0, offset 0, text state.
    void parseReset();
    // Unless in error, the text must have ended outside markup; a text word
    // still pending (text after the last tag) is reported.
    void parseEndCheck();
    static void parseErrorClear(TqrxParseErrorInfo& info);
    // Code 1, the exception's class and message, and where it happened: the
    // word whose callback raised it, else the character being read.
    void parseErrorFill(TqrxParseErrorInfo& info, const std::exception& e) const;

    bool inParseError() const { return fInParseError; }
    TqrxParseLocation sourcePos() const;

protected:
    // Writes one ERROR entry "XML parser" with the exception.
    virtual void onParseError(const std::exception& e);
    virtual void onText(QStringView text, const TqrxParseLocation& pos) = 0;
    virtual void onCData(QStringView text, const TqrxParseLocation& pos) = 0;
    virtual void onComment(QStringView text, const TqrxParseLocation& pos) = 0;
    virtual void onStartTag(QStringView name, const TqrxParseLocation& pos) = 0;
    virtual void onEndTag(QStringView name, const TqrxParseLocation& pos) = 0;
    virtual void onStartTagClosed(bool selfClosing) = 0;
    virtual void onAttribute(QStringView name, const TqrxParseLocation& namePos, bool valueSpecified,
                             QStringView value, const TqrxParseLocation& valuePos) = 0;
    // The common attribute (a quoted value read in one go) when the places
    // are unused (fAttributePlacesUnused): all arguments pass in registers.
    // By default onAttribute without places.
    virtual void onQuotedAttribute(QStringView name, QStringView value);

    // The text of a word given to a callback as a string of its own; a word
    // gathered over several pieces is handed over without a copy.
    QString takeText(QStringView word);
    // True when the word lies in the text gathered over several pieces.
    bool wordIsGathered(QStringView word) const
    {
        return !fWord.isEmpty() && word.data() >= fWord.constData()
               && word.data() + word.size() <= fWord.constData() + fWord.size();
    }
    // False when the word being reported surely holds no "&": no reference
    // to replace, nothing to unescape.
    bool wordMayHoldReferences() const { return fWordHasAmp; }

    bool fInParseError = false;
    // Set by a subclass whose onText drops a text of blanks only: such a
    // text between two tags is then passed over without being reported.
    bool fBlankTextDropped = false;
    // Set by a subclass whose onAttribute ignores the places it is given:
    // the common attribute then goes to onQuotedAttribute without them, and
    // they are worked out only when it raises (the error says where).
    bool fAttributePlacesUnused = false;

private:
    void runMachine(QStringView text);
    qsizetype step(qsizetype i, char16_t c);
    void endPiece(qsizetype n);
    TqrxLineCount lineCount();
    qsizetype stepText(qsizetype i, char16_t c);
    qsizetype stepSectionDetected(qsizetype i, char16_t c);
    qsizetype stepStartTagName(qsizetype i, char16_t c);
    qsizetype stepEndTagName(qsizetype i, char16_t c);
    qsizetype stepBetweenAttributes(qsizetype i, char16_t c);
    qsizetype quickAttributes(qsizetype i);
    qsizetype stepStartTagClose(qsizetype i, char16_t c);
    qsizetype stepAttributeName(qsizetype i, char16_t c);
    qsizetype stepValue(qsizetype i, char16_t c);
    qsizetype stepQuotedValue(qsizetype i, char16_t c);
    qsizetype stepSectionContent(qsizetype i, char16_t c);
    [[noreturn]] void invalidChar(qsizetype i, const char* where);
    void startSegment(qsizetype i);
    QStringView takeWord(qsizetype i);
    void clearWord();
    void endWord(qsizetype i);
    void runWordEnd(QStringView word);
    enum class SectionWord { Tag, Began, Complete };
    SectionWord endStartTagWord(qsizetype i, char16_t terminator);
    bool wordEndsWithStop(qsizetype i) const;
    void emitPendingAttribute();
    void closeTag(bool selfClosing);
    void setPosition(TqrxParseLocation& loc, qsizetype i, bool lowerColumn) const;
    void placeQuickAttribute(qsizetype name, qsizetype value, qint64 line, qint64 lastLf);

    TqrxXmlToObjectParserState fMachState = TqrxPS_Noop;
    // Position counters: absolute index of the current character, of the
    // last line feed read, the current line, the index of the piece's start.
    qint64 fCur = -1;
    qint64 fLastLf = -1;
    qint64 fLine = 1;
    qint64 fBase = 0;

    const char16_t* fBuf = nullptr;
    qsizetype fBufSize = 0;
    qsizetype fSegStart = -1;
    QString fWord;
    bool fWordInBuffer = false;
    bool fWordStarted = false;
    bool fWordHasAmp = false;
    TqrxParseLocation fWordPos;
    TqrxParseLocation fProcessingPos;

    QString fTagName;
    QStringView fTagNameView;
    QStringView fTagValueView;
    bool fTagAllowed = false;
    bool fTagNameSpecified = false;
    bool fTagValueSpecified = false;
    TqrxParseLocation fTagNamePos;
    TqrxParseLocation fTagValuePos;
    const char16_t* fStopSearch = u"]]";
    // The quote that opened the value being read: double or single.
    char16_t fQuote = u'"';
};
