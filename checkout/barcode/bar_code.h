#pragma once

#include "platform/graphics/bitmap.h"

#include <QString>
#include <memory>

// A Code 128 bar code painted into a bitmap: bars in BackColor, spaces
// transparent, the code centred without a quiet zone (cut when too wide).
class TBarCode
{
public:
    TBarCode() = default;
    explicit TBarCode(const QString& data) : fRawData(data) {}
    virtual ~TBarCode() = default;

    const QString& RawData() const { return fRawData; }
    void SetRawData(const QString& v) { fRawData = v; }
    const QString& EncodedValue() const { return fEncodedValue; }
    TAlphaColor ForeColor() const { return fForeColor; }
    void SetForeColor(TAlphaColor v) { fForeColor = v; }
    TAlphaColor BackColor() const { return fBackColor; }
    void SetBackColor(TAlphaColor v) { fBackColor = v; }
    int Width() const { return fWidth; }
    void SetWidth(int v) { fWidth = v; }
    int Height() const { return fHeight; }
    void SetHeight(int v) { fHeight = v; }
    // 0 or less: no maximum.
    int BarWidthMax() const { return fBarWidthMax; }
    void SetBarWidthMax(int v) { fBarWidthMax = v; }

    // Each overload stores its arguments and goes on with the next; the
    // bitmap belongs to the caller.
    std::unique_ptr<TBitmap> encode();
    std::unique_ptr<TBitmap> encode(const QString& stringToEncode);
    std::unique_ptr<TBitmap> encode(const QString& stringToEncode, int width, int height);
    std::unique_ptr<TBitmap> encode(const QString& stringToEncode, TAlphaColor foreColor, TAlphaColor backColor);
    std::unique_ptr<TBitmap> encode(const QString& stringToEncode, TAlphaColor foreColor, TAlphaColor backColor,
                                    int width, int height);

    // Module width and left offset of the last bitmap.
    int ModuleWidth() const { return fModuleWidth; }
    int LeftOffset() const { return fLeftOffset; }

protected:
    std::unique_ptr<TBitmap> GenerateBitmap();

private:
    QString fRawData;
    QString fEncodedValue;
    TAlphaColor fForeColor = 0xFFFFFFFF;
    TAlphaColor fBackColor = 0xFF000000;
    int fWidth = 300;
    int fHeight = 150;
    int fBarWidthMax = -1;
    int fModuleWidth = 0;
    int fLeftOffset = 0;
};

// The bar code of an order number: only the characters of set A a scanner
// reads back (lower case taken as capitals), anything else a full stop.
class TBarCodeForOrder : public TBarCode
{
public:
    explicit TBarCodeForOrder(const QString& order) : TBarCode(orderToIntBarCode(order)) {}

    // The allowed characters, the replacement first.
    static const QString& AllowedChars();
    static bool orderCharValid(QChar orderCh);
    static QString orderToIntBarCode(const QString& order);
    static QString orderFromScanClean(const QString& order);
    // Equal, or equal once the one or two characters a scanner puts in front
    // are dropped.
    static bool orderToIntBarCodeCompare(const QString& tableOrder, const QString& scanOrder);
};
