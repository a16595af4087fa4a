#include "listviews/imgsel/img_grouping.h"

#include "foundation/tools/file_tools.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ImgSelGrouping, EachGroupingGivesItsFolderAndLeafIds)
{
    const TImgSelSortKeys shot{QDateTime(QDate(2024, 7, 14), QTime(9, 5, 3)), QStringLiteral("IMG_0001.JPG"),
                               QStringLiteral("DCIM\\100CANON"), QStringLiteral("card\\DCIM\\100CANON\\IMG_0001.JPG")};
    const TImgSelSortKeys odd{QDateTime(), QStringLiteral("a\\b.jpg"), QString(), QStringLiteral("x\\a.jpg")};
    struct TCase
    {
        TPhotoSourceGroupBy groupBy;
        const TImgSelSortKeys* keys;
        int addOrder;
        const char* dayId;
        const char* leafPath;
    };
    const TCase cases[] = {
        {psgb_date, &shot, 0, "20240714", "20240714\\090503|IMG_0001.JPG|DCIM%_%100CANON"},
        {psgb_date, &odd, 0, "18991230", "18991230\\000000|a%_%b.jpg|"}, // no date: the zero day
        {psgb_filename, &shot, 0, "", "IMG_0001.JPG|DCIM%_%100CANON"},
        {psgb_filename, &odd, 0, "", "a%_%b.jpg|"}, // a "\" in the label makes no folder
        {psgb_folder, &shot, 0, "", "card\\DCIM\\100CANON\\IMG_0001.JPG"},
        {psgb_addOrder, &shot, 1, "", "00001"},
        {psgb_addOrder, &shot, 99999, "", "99999"},
        {psgb_addOrder, &shot, 100000, "", "100000"},
    };
    for (const TCase& c : cases) {
        const TImgSelPlace p = ImgSelGroupingPlace(c.groupBy, *c.keys, c.addOrder);
        EXPECT_EQ(p.DayId, QString::fromLatin1(c.dayId)) << c.leafPath;
        EXPECT_EQ(p.LeafPath, QString::fromLatin1(c.leafPath));
    }
}

TEST(ImgSelGrouping, NaturalOrderKeepsArrivalAndPutsUndatedDaysLast)
{
    QStringList arrival;
    for (int n : {100000, 2, 99999, 10, 1})
        arrival << ImgSelGroupingPlace(psgb_addOrder, {}, n).LeafPath;
    std::sort(arrival.begin(), arrival.end(),
              [](const QString& a, const QString& b) { return TFileTools::naturalSort(a, b) < 0; });
    EXPECT_EQ(arrival, (QStringList{QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00010"),
                                     QStringLiteral("99999"), QStringLiteral("100000")}));

    QStringList days = {TKVguiVarSizeImgFolderDate(QDate()).DateToStrID(),
                        TKVguiVarSizeImgFolderDate(QDate(2023, 1, 2)).DateToStrID(),
                        TKVguiVarSizeImgFolderDate(QDate(2024, 12, 31)).DateToStrID()};
    // Newest day first, as the date grouping sorts its folders.
    std::sort(days.begin(), days.end(), [](const QString& a, const QString& b) { return TFileTools::naturalSort(a, b) > 0; });
    EXPECT_EQ(days, (QStringList{QStringLiteral("20241231"), QStringLiteral("20230102"), QStringLiteral("18991230")}));
}

TEST(ImgSelGrouping, DayLabelsUseTheShortDateOrTheUndatedText)
{
    EXPECT_EQ(TKVguiVarSizeImgFolderDate(QDate()).DateToStrLabel(), QStringLiteral("Images without date"));
    EXPECT_EQ(TKVguiVarSizeImgFolderDate(QDate(1899, 12, 30)).DateToStrLabel(), QStringLiteral("Images without date"));
    const QDate d(2024, 7, 14);
    EXPECT_EQ(TKVguiVarSizeImgFolderDate(d).DateToStrLabel(), QLocale::system().toString(d, QLocale::ShortFormat));
}

} // namespace
