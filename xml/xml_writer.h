#pragma once

#include "xml/dom_to_xml_output.h"
#include "xml/dom_tools.h"
#include "xml/text_stream.h"
#include "xml/xml_text_parser.h"

class QIODevice;

// Turns a node into XML text, into a string or into a byte stream in the
// document's encoding (byte order mark first). The writer owns the lines:
// a line is indented by (level - 1) x 2 spaces and ends with CR LF; each node
// writes itself through the output operations. What the reader would change
// is escaped: every CR as "&#13;", the first blank of an all-blank text as a
// reference; a text marked setLayoutLineEnds (Base64 lines) keeps CR LF.
class TqrxDomToXmlParser : public TqrxParserBase, public IqrxDomToXmlOutput
{
public:
    TqrxDomToXmlParser() = default;

    bool includeXmlDecl() const { return fIncludeXmlDecl; }
    void setIncludeXmlDecl(bool value) { fIncludeXmlDecl = value; }
    bool includeOuter() const { return fIncludeOuter; }
    void setIncludeOuter(bool value) { fIncludeOuter = value; }

    QString writeToString(TqrxDOMNodeBase* aNode);
    void writeToString(TqrxDOMNodeBase* aNode, TStrBuilder& strBuilder);
    void writeToStream(TqrxDOMNodeBase* aNode, QIODevice& stream);
    void writeToStream(TqrxDOMNodeBase* aNode, TTextStreamWriter& writer);

    void beginNode(TqrxDOMNodeBase* node) override;
    void writeRaw(QStringView text) override;
    void writeSpaced(QStringView text) override;
    void writeQuotedValue(QStringView value) override;
    void writeEscapedText(QStringView text) override;
    void writeLine(QStringView text) override;
    void startLine(QStringView text) override;
    void endLine(QStringView text) override;
    void writeNode(TqrxDOMNodeBase* node) override;
    void writeAttribute(const QString& name, const QString& value) override;
    void writeAttributeView(const QString& name, QStringView value) override;

protected:
    virtual void outputReset();
    virtual void outputStartStream(TTextStreamWriter& writer);
    virtual void outputStartString(TStrBuilder& builder);
    virtual void outputEnd();

    int level() const { return fLevel; }
    void setLevel(int level) { fLevel = level; }

    bool fIncludeXmlDecl = true;
    bool fIncludeOuter = true;
    TStrBuilder* fStrBuilder = nullptr;
    TTextStreamWriter* fStmWriter = nullptr;
    int fLevel = 0;
    int fIndentSpcCount = 2;
    bool fLineToStart = true;
    bool fLineToEnd = false;
    // No subclass overrides a token's output (set at each start).
    bool fTokensDirect = false;

private:
    void put(QStringView text)
    {
        if (fStrBuilder)
            fStrBuilder->fStr.append(text);
        else if (fStmWriter)
            fStmWriter->Write(text);
        else
            notStarted();
    }
    [[noreturn]] static void notStarted();
    void putEscaped(QStringView text);
    void putEscapedUtf8(QStringView text);
    bool putAttributeUtf8(QStringView name, QStringView value);
    void putAttribute(QStringView name, QStringView value);
    void writeBody(TqrxDOMNodeBase* aNode);
    void writeBodyAndEnd(TqrxDOMNodeBase* aNode);
};
