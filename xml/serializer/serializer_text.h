#pragma once

#include <QByteArray>
#include <QString>

// Value texts of the serializer's files, the same under every locale.
namespace xs_text {

// What a number is read back as: its 15 digits must fit that.
enum class TFloatFit { Double, Single, TenThousandths };
// General format, 15 significant digits, "." as separator, exponent form
// ("1E20", "1.5E-7") at 16 digits before the point or below 0.00001; "NAN",
// "INF", "-INF". A value whose 15 digits would not load again (they round
// past the largest value of `fit`) gets the shortest digits that give it
// back exactly.
QString FloatToText(double v, TFloatFit fit = TFloatFit::Double);
// The invariant form back (blanks around allowed); false when it is not one.
bool TextToFloat(const QString& text, double& out);
// A decimal integer, blanks around allowed; false when it is not one.
bool TextToInt64(const QString& text, qint64& out);

// Base64 in lines of 76 characters separated by CR LF.
QString BytesToBase64Lines(const QByteArray& bytes);
// Line breaks and blanks ignored; false for any other character out of place.
bool Base64LinesToBytes(const QString& text, QByteArray& out);

// The fixed variant date form: yyyy-mm-ddThh:nn:ss.zzzZ.
QString DateToVariantText(double days);

// Names of the variant type codes a file may carry; empty / -1 when none.
QString VariantTypeName(int code);
int VariantTypeCode(const QString& name); // ignoring case

enum VarType : int {
    varEmpty = 0x0000, varNull = 0x0001, varSmallint = 0x0002, varInteger = 0x0003, varSingle = 0x0004,
    varDouble = 0x0005, varCurrency = 0x0006, varDate = 0x0007, varOleStr = 0x0008, varDispatch = 0x0009,
    varError = 0x000A, varBoolean = 0x000B, varVariant = 0x000C, varUnknown = 0x000D, varShortInt = 0x0010,
    varByte = 0x0011, varWord = 0x0012, varLongWord = 0x0013, varInt64 = 0x0014, varUInt64 = 0x0015,
    varStrArg = 0x0048, varString = 0x0100, varUString = 0x0102, varArray = 0x2000,
};

} // namespace xs_text
