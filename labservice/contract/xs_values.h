#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

// Stand-ins for the XML Schema date-time and decimal value objects of the SOAP
// client until the serializer's own land; only what the records need.
class TXSDateTime
{
public:
    TXSDateTime() = default;
    explicit TXSDateTime(const QDateTime& value) : fValue(value) {}
    virtual ~TXSDateTime() = default;

    const QDateTime& AsDateTime() const { return fValue; }
    void SetAsDateTime(const QDateTime& value) { fValue = value; }

private:
    QDateTime fValue;
};

class TXSDecimal
{
public:
    TXSDecimal() = default;
    explicit TXSDecimal(const QString& text) : fText(text) {}
    virtual ~TXSDecimal() = default;

    const QString& DecimalString() const { return fText; }
    void SetDecimalString(const QString& text) { fText = text; }

private:
    QString fText;
};
