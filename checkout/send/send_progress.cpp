/*
 * Turns progress figures of the sending into label text and a panel scale, with no state kept
 * between calls.
 */
#include "checkout/send/send_progress.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/format.h"

namespace {
constexpr double kPanelWidth = 450;
}

QString SendProgressPercentText(qint64 value, qint64 maximum)
{
    if (maximum <= 0)
        return QStringLiteral("...");
    // Divided as doubles, since whole-number division would give 0 until the last item: 2 of 3
    // shows 67%.
    return FormatText(QStringLiteral("%0.0f%%"), {double(value) / double(maximum) * 100.0});
}

QString SendProgressTitle(const QString& title, int orderNo, int orderCount)
{
    if (orderCount <= 1)
        return title;
    return FormatText(DefaultTexts().txOrderOfOrders.Text(), {orderNo + 1, orderCount}) + QLatin1Char(' ') + title;
}

double SendPanelScale(double tabWidth)
{
    if (tabWidth >= kPanelWidth)
        return 1.0;
    // A tab not laid out yet has no width: the panel keeps its size.
    if (tabWidth <= 0)
        return 1.0;
    return tabWidth / kPanelWidth;
}
