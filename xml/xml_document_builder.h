#pragma once

#include "xml/dom_document.h"
#include "xml/xml_text_parser.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class QIODevice;
class TTextStreamReader;

// Builds a document from XML text (a string or a byte stream), keeping a
// stack of the open elements with hooks on every push and pop so that a
// subclass can act while the text is read (the serializer's loader does).
//
// A load succeeds only when the text was read completely: an error in the
// text, a tag left open at the end or a text without document element is a
// failure reported to the caller; the nodes read so far stay in the document.
class TqrxXmlToDomParser : public TqrxXmlToObjectParser
{
public:
    // One open element; fData and fType belong to the subclass that sets them.
    struct TStackLevel
    {
        TqrxRef<TqrxDOMElement> fNode;
        void* fData = nullptr;
        qintptr fType = 0;
    };

    TqrxXmlToDomParser();
    // A subclass that keeps data in its levels frees it in its own
    // destructor (its resetStack no longer runs from here).
    ~TqrxXmlToDomParser() override;

    void writeFromString(TqrxDOMNodeBase* aRoot, const QString& xml);
    void writeFromStream(TqrxDOMNodeBase* aRoot, TTextStreamReader& xml);
    // Decoded in the document's parser encoding unless a byte order mark says otherwise.
    void writeFromStream(TqrxDOMNodeBase* aRoot, QIODevice& xml);
    // The same, answering false and filling errorInfo instead of raising.
    bool writeFromString(TqrxDOMNodeBase* aRoot, const QString& xml, TqrxParseErrorInfo& errorInfo);
    bool writeFromStream(TqrxDOMNodeBase* aRoot, TTextStreamReader& xml, TqrxParseErrorInfo& errorInfo);
    bool writeFromStream(TqrxDOMNodeBase* aRoot, QIODevice& xml, TqrxParseErrorInfo& errorInfo);

protected:
    virtual void resetStack();
    // Called before the level enters the stack: stackCount() is the number
    // of open ancestors. The element holds only its name at that moment.
    virtual void onStackPush(TStackLevel& level);
    virtual void onStackPop(TStackLevel& level);
    virtual void onXmlDeclClosed(TqrxDOMxmlDclType* declaration);
    // The namespace an enclosing element declares for a prefix (xmlns:p).
    virtual QString namespaceLookup(QStringView prefix);

    void parseStart(TqrxDOMNodeBase* aRoot);
    void parseEnd(TqrxDOMNodeBase* aRoot);
    void stackPush(TqrxDOMNodeBase* node);
    // With a node, it must be the top; with a name, the top's name must be it.
    void stackPop(TqrxDOMNodeBase* node, std::optional<QStringView> name);
    // Index errors when the stack is empty.
    TStackLevel& stackTop();
    int stackCount() const { return int(fStack.size()); }
    TStackLevel& stackAt(int index);
    TqrxDOMDocument* document() const { return fDoc; }

    void onText(QStringView text, const TqrxParseLocation& pos) override;
    void onCData(QStringView text, const TqrxParseLocation& pos) override;
    void onComment(QStringView text, const TqrxParseLocation& pos) override;
    void onStartTag(QStringView name, const TqrxParseLocation& pos) override;
    void onEndTag(QStringView name, const TqrxParseLocation& pos) override;
    void onStartTagClosed(bool selfClosing) override;
    void onAttribute(QStringView name, const TqrxParseLocation& namePos, bool valueSpecified, QStringView value,
                     const TqrxParseLocation& valuePos) override;
    void onQuotedAttribute(QStringView name, QStringView value) override;

private:
    template <class Feed>
    void parseWhole(TqrxDOMNodeBase* aRoot, Feed&& feed);
    // A piece the storage may keep, so that values and texts stay slices of it.
    void parseKept(const QString& piece);
    void closeKeptPieces() noexcept;
    void closeWordPiece() noexcept;
    void keepParsed(TqrxParsedValue& value);
    template <class Read>
    bool reportingErrors(TqrxParseErrorInfo& errorInfo, Read&& read);
    TqrxDOMElement* topElement();
    TqrxDOMElement* textParent();
    void resolveNamespaces(TqrxDOMElement* element);
    void addAttribute(QStringView name, bool valueSpecified, QStringView value);
    void addTagAttribute(TqrxDOMElement* element, int count, const QString& name, std::uint64_t key,
                         const TqrxParsedValue& value);

    TqrxRef<TqrxDOMDocument> fDoc;
    // The piece being read when it may be kept, and its record once a slice
    // of it was taken; a word gathered over pieces becomes a piece of its own.
    const QString* fKeptText = nullptr;
    TqrxTextPiece* fKeptPiece = nullptr;
    TqrxTextPiece* fWordPiece = nullptr;
    std::vector<TStackLevel> fStack;
    TqrxRef<TqrxDOMxmlDclType> fXmlHeader;
    QString fXmlNsToSolve;
    bool fDefaultNsToSolve = false;
    // Per open level, the default namespace in scope and the prefixes the
    // element declares; for every declared prefix (letter case folded, as
    // attribute names compare) the namespaces in scope, innermost last. A
    // look-up costs the same however many declarations a text holds.
    std::vector<QString> fDefaultNs;
    std::vector<QStringList> fDeclaredPrefixes;
    QHash<QString, QStringList> fPrefixScope;
    // The attributes of a start tag with very many of them, by folded name,
    // so that reading one stays a look-up, not a walk over all before it.
    TqrxDOMElement* fIndexedElement = nullptr;
    QHash<QString, int> fAttributeIndex;
    // Of the start tag being read: the fold keys of its attributes' names
    // (TqrxDOMStorage::FoldKey), and whether any of them has a prefix or
    // declares a namespace.
    std::vector<std::uint64_t> fTagKeys;
    // One bit per key (its low six bits), and whether a key is 0: most new
    // names are known new without a walk over the keys.
    std::uint64_t fTagKeyBits = 0;
    bool fTagKeyZero = false;
    void clearTagKeys();
    bool fTagNamespaceSyntax = false;
    // The name last interned at a depth (elements) or at a position in a
    // start tag (attributes): documents repeat them there, and a compare
    // costs less than a look-up. Reset with the document.
    struct TNameMemo
    {
        const QString* name = nullptr;
        // The interned name's characters, kept here for the compare.
        const QChar* chars = nullptr;
        qsizetype size = -1;
        std::uint64_t key = 0;
        bool namespaceSyntax = false;
        // Elements: how many attributes the last one of this name here had.
        std::uint32_t attributes = 0;
    };
    static constexpr std::size_t kNameMemos = 64;
    TNameMemo& memoName(TNameMemo* memos, std::size_t slot, QStringView name);
    void clearNameMemos();
    TNameMemo fElementNames[kNameMemos];
    TNameMemo fAttributeNames[kNameMemos];
    TNameMemo fOtherName;
};
