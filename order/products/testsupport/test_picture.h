#pragma once

#include "foundation/texts/exceptions.h"
#include "order/images/order_image.h"

#include <QDateTime>
#include <QString>

// A source picture known only by its id and its state: a good picture, one
// whose file is gone (broken: still the customer's), one that cannot be used
// at all, or a decorating scrap picture.
class TTestPicture final : public TOrderImageBase
{
public:
    enum TState { Good, Broken, Invalid, Scrap };

    explicit TTestPicture(QString id, TState state = Good) : fId(std::move(id)), fState(state) {}

    QString GetImageID() const override { return fId; }
    QString GetImageLabel() const override { return fId; }
    QSizeF GetImageSize() const override { return QSizeF(300, 200); }
    QDateTime GetImageDate() const override { return {}; }
    std::optional<TSimplifiedExifData> GetExifData() const override { return std::nullopt; }
    bool GetIsImageValid() const override { return fState == Good || fState == Scrap; }
    bool GetIsImageValidOrBroken() const override { return fState != Invalid; }
    bool GetIsImageScrap() const override { return fState == Scrap; }
    bool hasExifDate() const override { return false; }
    void SortAndDesignInfoPreLoad() override {}
    void LoadBitmap(TBitmapSurface&, qint32, qint32, TOrderBitmapMode) override
    {
        throw Exception(QStringLiteral("TTestPicture: no pixels"));
    }
    void CopyToFile(const QString&) override { throw Exception(QStringLiteral("TTestPicture: no file")); }

private:
    QString fId;
    TState fState;
};
