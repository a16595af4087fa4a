#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// One symbol of the Code 128 table: its value, what it stands for in code
// sets A, B and C, and its 11 modules ("1" bar, "0" space).
class TCode128Row
{
public:
    TCode128Row(const QString& pValue, const QString& pA, const QString& pB, const QString& pC,
                const QString& pEncoding)
        : fValue(pValue), fA(pA), fB(pB), fC(pC), fEncoding(pEncoding)
    {
    }

    // Empty for the stop row.
    const QString& Value() const { return fValue; }
    const QString& A() const { return fA; }
    const QString& B() const { return fB; }
    const QString& C() const { return fC; }
    const QString& Encoding() const { return fEncoding; }

private:
    QString fValue;
    QString fA;
    QString fB;
    QString fC;
    QString fEncoding;
};

// The symbol rows in the order they were added; the look-ups answer the first
// row whose cell equals the text exactly, or null.
class TCode128Table
{
public:
    void Add(std::unique_ptr<TCode128Row> row) { fRowList.push_back(std::move(row)); }
    int Count() const { return int(fRowList.size()); }
    const TCode128Row* Row(int index) const { return fRowList.at(size_t(index)).get(); }

    const TCode128Row* findByValue(const QString& pValue) const;
    const TCode128Row* findByA(const QString& pA) const;
    const TCode128Row* findByB(const QString& pB) const;
    const TCode128Row* findByC(const QString& pC) const;
    const TCode128Row* findByEncoding(const QString& pEncoding) const;

private:
    template <class F>
    const TCode128Row* findFirst(F&& matches) const;

    std::vector<std::unique_ptr<TCode128Row>> fRowList;
};

// Base of a symbology: the text to encode and the errors reported.
class TBarCodeCommon
{
public:
    explicit TBarCodeCommon(const QString& rawData = {}) : fRawData(rawData) {}
    virtual ~TBarCodeCommon() = default;

    const QString& RawData() const { return fRawData; }
    void SetRawData(const QString& v) { fRawData = v; }
    const QStringList& Errors() const { return fErrors; }

    // The module string of RawData.
    QString EncodedValue() { return getEncodedValue(); }

    // Records the message and raises it.
    [[noreturn]] void error(const QString& ErrorMessage);
    // The whole text reads as an integer.
    static bool isNumeric(const QString& input);

protected:
    virtual QString getEncodedValue() = 0;

private:
    QString fRawData;
    QStringList fErrors;
};

// Code 128 (ISO/IEC 15417): digit pairs in set C, the rest in set A where it
// can, else set B, with start, code switches, the mod 103 check and the stop.
// Plain computation; usable on any thread, nothing shared between instances.
class TCode128 : public TBarCodeCommon
{
public:
    explicit TCode128(const QString& input);

    void initCode128();
    void addToC128Code(std::unique_ptr<TCode128Row> pCode128Row) { fc128Code.Add(std::move(pCode128Row)); }
    const TCode128Table& Table() const { return fc128Code; }

    QString encodeCode128();

    // The steps, public so each can be checked on its own.
    void breakUpDataForEncoding();
    // Rows that select a code set able to encode `s`; `col` names the cell of
    // the first one that holds its name (1 set A, 2 set B, 3 set C).
    std::vector<const TCode128Row*> findStartorCodeCharacter(const QString& s, int& col);
    void insertStartandCodeCharacters();
    // The check symbol's pattern.
    QString calculateCheckDigit() const;
    QString getEncoding();

    const QStringList& FormattedData() const { return fFormattedData; }
    const TCode128Row* StartCharacter() const { return fStartCharacter; }
    // The row an entry stands for: by set A cell, else B, else C; null when none.
    const TCode128Row* rowOfEntry(const QString& entry) const;

protected:
    QString getEncodedValue() override { return encodeCode128(); }

private:
    const TCode128Row* selector(const QString& startName, const QString& codeName);

    QStringList fFormattedData;
    TCode128Table fc128Code;
    const TCode128Row* fStartCharacter = nullptr;
};
