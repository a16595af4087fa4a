#pragma once

#include <QString>
#include <QStringView>

class TqrxDOMNodeBase;

// What a node calls to write itself: the XML writer implements it and owns
// the layout of lines and indentation.
class IqrxDomToXmlOutput
{
public:
    virtual ~IqrxDomToXmlOutput() = default;
    // Called by every node before it writes anything.
    virtual void beginNode(TqrxDOMNodeBase* node) = 0;
    virtual void writeRaw(QStringView text) = 0;
    virtual void writeSpaced(QStringView text) = 0;
    virtual void writeQuotedValue(QStringView value) = 0;
    virtual void writeEscapedText(QStringView text) = 0;
    virtual void writeLine(QStringView text) = 0;
    virtual void startLine(QStringView text) = 0;
    virtual void endLine(QStringView text) = 0;
    // Writes a node one nesting level deeper.
    virtual void writeNode(TqrxDOMNodeBase* node) = 0;
    virtual void writeAttribute(const QString& name, const QString& value) = 0;
    // The same for a value that is no string of its own (a node read and
    // not yet asked for its value).
    virtual void writeAttributeView(const QString& name, QStringView value) { writeAttribute(name, value.toString()); }
};

// An object that can write itself to the writer's output.
class IqrxDomToXmlNode
{
public:
    virtual ~IqrxDomToXmlNode() = default;
    virtual void writeToXml(IqrxDomToXmlOutput& output) = 0;
};
