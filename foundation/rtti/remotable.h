#pragma once

#include "foundation/rtti/rtti.h"

// Our stand-in for the SOAP toolkit's remotable base: the root of every class
// the serializer saves (records of the laboratory contract and persistent
// model objects alike).
class TRemotable : public TRttiObject
{
    LC_RTTI_CLASS(TRemotable, TRttiObject)
public:
    TRemotable() = default;
};

// Base of the XML Schema scalar classes: an object whose whole value is one
// XML Schema text.
class TRemotableXS : public TRemotable
{
    LC_RTTI_CLASS(TRemotableXS, TRemotable)
public:
    virtual QString NativeToXS() const = 0;
    // Raises EConvertError for a text that is not of the type's form.
    virtual void XSToNative(const QString& text) = 0;
};

// An XML Schema dateTime: fields as given, with or without a zone.
class TXSDateTime : public TRemotableXS
{
    LC_RTTI_CLASS(TXSDateTime, TRemotableXS)
public:
    enum class Zone : quint8 { None, Utc, Offset };

    TXSDateTime() = default;
    // Local fields, without a zone unless one is given.
    static std::unique_ptr<TXSDateTime> FromDateTime(TDateTime dt, Zone zone = Zone::None, int offsetMinutes = 0);

    QString NativeToXS() const override;
    void XSToNative(const QString& text) override;

    // The date and time fields, the zone left aside.
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime dt);
    // Same fields (zone ignored), as the dictionaries compare their stamps.
    bool SameFields(const TXSDateTime& other) const;

    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
    Zone TimeZone = Zone::None;
    int OffsetMinutes = 0; // Zone::Offset: minutes east of UTC
};

// An XML Schema decimal, kept as its canonical text.
class TXSDecimal : public TRemotableXS
{
    LC_RTTI_CLASS(TXSDecimal, TRemotableXS)
public:
    TXSDecimal() = default;
    // From a money amount in ten-thousandths.
    static std::unique_ptr<TXSDecimal> FromFixed4(qint64 tenThousandths);

    QString NativeToXS() const override { return fText; }
    void XSToNative(const QString& text) override;
    // To ten-thousandths, halves to even; raises EConvertError when too large.
    qint64 ToFixed4() const;

private:
    QString fText = QStringLiteral("0");
};
