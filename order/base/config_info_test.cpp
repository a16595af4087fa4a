/*
 * Checks the file name for named and numbered themes with and without a size, and the ids that are
 * refused.
 */
#include "order/base/config_info.h"

#include "foundation/tools/testsupport/message_of.h"

#include <gtest/gtest.h>

TEST(ConfigInfo, TemplateInfoFileNames)
{
    struct Case { qint32 theme, w, h; const char* name; };
    // The sizes cover swapped sides, a single positive side whose partner is still written as 0,
    // and a negative side beside a zero one, which adds nothing.
    const Case cases[] = {
        {-2, 150, 100, "ShopTplInfo-CM-100-150.kvinf"},
        {-3, 0, 0, "ShopTplInfo-CA.kvinf"},
        {-1, 0, 0, "ShopTplInfo-*.kvinf"},
        {-1, 100, 150, "ShopTplInfo-*-100-150.kvinf"},
        {2, 0, 0, "ShopTplInfo-2.kvinf"},
        {101, 0, 80, "ShopTplInfo-101-0-80.kvinf"},
        {101, -5, 0, "ShopTplInfo-101.kvinf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TConfigInfo::ShopTplInfoFileName(c.theme, c.w, c.h), QString::fromLatin1(c.name));
    }
    // These sit at the edges of the accepted ids.
    for (qint32 bad : {1, 0, -4}) {
        EXPECT_EQ(MessageOf([&] { TConfigInfo::ShopTplInfoFileName(bad, 0, 0); }),
                  QStringLiteral("TConfig.GetShopTplInfoPath: invalid theme id"))
            << bad;
    }
}
