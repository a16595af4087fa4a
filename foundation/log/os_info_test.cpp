/*
 * Checks the description against fixed os-release and uname values, then once against the machine
 * that runs the test.
 */
#include "foundation/log/os_info.h"

#include <gtest/gtest.h>

namespace {

TEST(OsInfo, DescriptionInTheRuntimeForm)
{
    struct Case { const char* osRelease; const char* release; const char* machine; const char* want; };
    // The rows cover PRETTY_NAME winning over an earlier NAME, NAME alone, escaped double quotes
    // inside single quotes, an empty os-release text, and an empty release that gives version 0.0.
    const Case cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "6.1.0-18-amd64", "x86_64",
         "Debian GNU/Linux 12 (bookworm) (Version 6.1, Build 0, 64-bit Edition)"},
        {"NAME=Fedora\n", "6.8.9-300.fc40.aarch64", "aarch64", "Fedora (Version 6.8, Build 9, 64-bit Edition)"},
        {"PRETTY_NAME='Say \\\"hi\\\" OS'\n", "5.10", "armv7l", "Say \"hi\" OS (Version 5.10, Build 0, 32-bit Edition)"},
        {"", "4.19.0", "i686", "Linux (Version 4.19, Build 0, 32-bit Edition)"},
        {"  PRETTY_NAME=\"Spaced\"  \n", "", "x86_64", "Spaced (Version 0.0, Build 0, 64-bit Edition)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(OsDescriptionFrom(QByteArray(c.osRelease), QString::fromUtf8(c.release), QString::fromUtf8(c.machine)),
                  QString::fromUtf8(c.want));
    }
}

TEST(OsInfo, ThisMachineHasANameAndAVersion)
{
    // The real values differ between machines, so only the fixed parts of the form are checked.
    const QString s = OsDescription();
    EXPECT_TRUE(s.contains(QStringLiteral(" (Version "))) << s.toStdString();
    EXPECT_TRUE(s.endsWith(QStringLiteral("-bit Edition)"))) << s.toStdString();
}

} // namespace
