/*
 * Runs the opener over a table of accepted and refused targets, with a starter that records the
 * command instead of launching a program. Real files in two temporary folders let the suffix, link
 * and folder rules work on actual paths.
 */
#include "shell/main/open_document.h"

#include "foundation/texts/exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DocumentOpener, OpensWebAddressesAndKnownDocumentsOfTheDataFolderOnly)
{
    QTemporaryDir data;
    QTemporaryDir outside;
    // ASSERT_TRUE leaves only the lambda here: a file that cannot be made marks the test failed,
    // but the cases still run.
    const auto touch = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch(data.filePath("price-file-list.pdf"));
    touch(data.filePath("script.sh"));
    touch(outside.filePath("other.pdf"));
    // The link sits inside the data folder with an accepted suffix, so only resolving it shows
    // that its file lies outside.
    ASSERT_TRUE(QFile::link(outside.filePath("other.pdf"), data.filePath("link.pdf")));

    QStringList started;
    TDocumentOpener opener(data.path(), [&](const QString& program, const QStringList& args) {
        started << program + QLatin1Char('|') + args.join(QLatin1Char('|'));
    });
    const struct {
        QString target;
        bool opens;
    } cases[] = {
        {"https://shop.example/privacy", true},
        {"http://shop.example/cgv?x=1&y=';ls'", true}, // one argument, never a shell line
        {data.filePath("price-file-list.pdf"), true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"", false},
        {data.filePath("script.sh"), false},
        {outside.filePath("other.pdf"), false},
        {data.filePath("link.pdf"), false},
        {data.filePath("../") + QFileInfo(outside.path()).fileName() + "/other.pdf", false},
        {data.filePath("missing.pdf"), false},
        {"price-file-list.pdf", false},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so a start recorded by an earlier target cannot satisfy or spoil
        // this one.
        started.clear();
        if (c.opens) {
            opener.Open(c.target);
            EXPECT_EQ(started, QStringList{"xdg-open|" + c.target}) << qPrintable(c.target);
        } else {
            EXPECT_THROW(opener.Open(c.target), EArgumentException) << qPrintable(c.target);
            // The refusal must come before the starter is called, not merely end in an exception.
            EXPECT_TRUE(started.isEmpty()) << qPrintable(c.target);
        }
    }
}

} // namespace
