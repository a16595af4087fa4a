#include "catalog/catalogue/templates_info.h"

#include "foundation/texts/exceptions.h"

#include <algorithm>
#include <set>

qint32 TTemplatesInfo::TplCalDateCalc(qint32 year, qint32 month)
{
    if (month < 1 || month > 12)
        throw Exception(QStringLiteral("TTemplatesInfo.TplCalDateCalc: month invalid"));
    if (year < 2000 || year > 2100)
        throw Exception(QStringLiteral("TTemplatesInfo.TplCalDateCalc: year invalid"));
    return year * 12 + month - 1;
}

void TTemplatesInfo::TplCalDateRangeCalc(const ArrayOfTemplateCalendrierImage& images, qint32& dateMin,
                                         qint32& dateMax, qint32 yearMin)
{
    dateMin = dateMax = 0;
    std::set<qint32> months;
    for (const auto& img : images)
        if (img && img->Annee() >= yearMin)
            months.insert(TplCalDateCalc(img->Annee(), img->Mois()));
    if (months.empty())
        return;
    auto judge = [&](qint32 first, qint32 last) {
        if (dateMax == 0 || (dateMax - dateMin < 12 && last - first > dateMax - dateMin)) {
            dateMin = first;
            dateMax = last;
        }
    };
    bool open = false;
    qint32 first = 0, last = 0;
    for (qint32 m = *months.rbegin(); m >= *months.begin(); --m) {
        if (months.count(m)) {
            if (!open)
                last = m;
            first = m;
            open = true;
        } else if (open) {
            judge(first, last);
            open = false;
        }
    }
    if (open)
        judge(first, last);
}
