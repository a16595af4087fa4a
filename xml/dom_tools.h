#pragma once

#include <QString>
#include <QStringView>

// Append-only string builder: the writer's string target and the unescaper's
// output. The result is fStr.
class TStrBuilder
{
public:
    void AddWideChar(QChar ch) { fStr.append(ch); }
    void AddWideString(QStringView str) { fStr.append(str); }
    // The characters from pStart up to, not including, pEnd.
    void AddWideString(const QChar* pStart, const QChar* pEnd)
    {
        if (pEnd > pStart)
            fStr.append(pStart, pEnd - pStart);
    }

    QString fStr;
};

// XML character classes, escaping, unescaping and character references.
// A character is one UTF-16 code unit; the operations keep no state.
class TqrxDOMtools
{
public:
    static bool IsXmlChar(char16_t c)
    {
        return c >= 0x20 ? c <= 0xFFFD : (c == 0x09 || c == 0x0A || c == 0x0D);
    }
    static bool IsXmlNameStartChar(char16_t c);
    static bool IsXmlNameChar(char16_t c);
    static bool IsUtf16HighSurrogate(char16_t w) { return w >= 0xD800 && w <= 0xDBFF; }
    static bool IsUtf16LowSurrogate(char16_t w) { return w >= 0xDC00 && w <= 0xDFFF; }
    static char16_t ExtractUtf16HighSurrogate(char32_t v);
    static char16_t ExtractUtf16LowSurrogate(char32_t v);

    static bool IsXmlName(QStringView s);
    static bool IsXmlEntityRef(QStringView s);
    static bool IsXmlPredefinedEntityName(QStringView s);
    static QString XmlPredefinedEntityToStr(QStringView s);
    static bool IsXmlCharRef(QStringView s);
    static char32_t XmlCharRefToInt(QStringView s);
    static QString XmlCharRefToStr(QStringView s);

    static QString XmlEscape(QStringView s);
    // Index of the first character XmlEscape replaces, at or after `from`
    // (with `carriageReturns`, or a CR); n when none.
    static qsizetype FindEscapable(const char16_t* p, qsizetype from, qsizetype n, bool carriageReturns = false);
    // Appends the escaped form of s to out (the writer's path, no temporary).
    static void XmlEscapeAppend(QStringView s, QString& out);
    static QString XmlUnescape(QStringView s);
    // The same into `out`, which holds at least s.size() characters (no
    // text grows when unescaped); answers the length written.
    static qsizetype XmlUnescapeInto(QStringView s, char16_t* out);
    // Raises what XmlUnescape would raise for text whose characters are
    // known to be valid (read by the parser): only references are looked at.
    static void XmlReferencesCheck(QStringView s);
};
