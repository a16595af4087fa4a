#pragma once

#include "order/images/order_image.h"

#include <QDateTime>
#include <QSizeF>
#include <atomic>

// A source picture reduced to what the order's bookkeeping asks: an id,
// whether it is valid or a scrap picture, and how often the order prepared
// it for use or cancelled its tasks.
class TUsedPicture final : public TOrderImageBase
{
public:
    explicit TUsedPicture(QString id, bool valid = true) : fId(std::move(id)), fValid(valid) {}

    QString GetImageID() const override { return fId; }
    QString GetImageLabel() const override { return QStringLiteral("label of ") + fId; }
    QSizeF GetImageSize() const override { return {300, 200}; }
    QDateTime GetImageDate() const override { return {}; }
    std::optional<TSimplifiedExifData> GetExifData() const override { return std::nullopt; }
    bool hasExifDate() const override { return false; }
    void LoadBitmap(TBitmapSurface&, qint32, qint32, TOrderBitmapMode) override {}
    void CopyToFile(const QString&) override {}
    void SortAndDesignInfoPreLoad() override {}
    bool GetIsImageValid() const override { return fValid; }
    bool GetIsImageScrap() const override { return fScrap; }
    void UsedPrepare(IMainFrame*) override { ++prepared; }
    void waitingTasksCancelled() override
    {
        ++cancelled;
        if (cancelCount)
            ++*cancelCount;
        if (cancelFails)
            throw std::runtime_error("cancel failed");
    }

    void SetValid(bool v) { fValid = v; }
    void SetScrap(bool v) { fScrap = v; }

    int prepared = 0;
    int cancelled = 0;
    bool cancelFails = false;
    // Counts past the picture's life.
    int* cancelCount = nullptr;

private:
    QString fId;
    bool fValid;
    bool fScrap = false;
};
