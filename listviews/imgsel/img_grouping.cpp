#include "listviews/imgsel/img_grouping.h"

#include "foundation/texts/default_texts.h"
#include "order/images/order_image.h"

#include <QLocale>

namespace {

// The day a zero date stands for.
const QDate kZeroDay(1899, 12, 30);

} // namespace

QString TKVguiVarSizeImgFolderDate::DateToStrID() const
{
    return (fDate.isValid() ? fDate : kZeroDay).toString(QStringLiteral("yyyyMMdd"));
}

QString TKVguiVarSizeImgFolderDate::DateToStrLabel() const
{
    if (!fDate.isValid() || fDate == kZeroDay)
        return DefaultTexts().txImagesWithoutDate.Text();
    return QLocale::system().toString(fDate, QLocale::ShortFormat);
}

TImgSelSortKeys ImgSelSortKeys(const TOrderImageBase& img)
{
    return {img.ImageDate(), img.ImageLabelForSort(), img.ImageSubPathForSort(), img.ImagePathForSort()};
}

QString ImgSelEscapeSeparators(const QString& text)
{
    QString out = text;
    return out.replace(QLatin1Char('\\'), QStringLiteral("%_%"));
}

TImgSelPlace ImgSelGroupingPlace(TPhotoSourceGroupBy groupBy, const TImgSelSortKeys& keys, int addOrder)
{
    const QString sorted = ImgSelEscapeSeparators(keys.Label) + QLatin1Char('|') + ImgSelEscapeSeparators(keys.SubPath);
    TImgSelPlace place;
    switch (groupBy) {
    case psgb_date: {
        const QDate day = keys.Date.isValid() ? keys.Date.date() : QDate();
        place.DayId = TKVguiVarSizeImgFolderDate(day).DateToStrID();
        const QString time = keys.Date.isValid() ? keys.Date.time().toString(QStringLiteral("HHmmss")) : QStringLiteral("000000");
        place.LeafPath = place.DayId + QLatin1Char('\\') + time + QLatin1Char('|') + sorted;
        break;
    }
    case psgb_filename:
        place.LeafPath = sorted;
        break;
    case psgb_folder:
        place.LeafPath = keys.Path;
        break;
    case psgb_addOrder:
        place.LeafPath = QStringLiteral("%1").arg(addOrder, 5, 10, QLatin1Char('0'));
        break;
    }
    return place;
}
