/*
 * Runs TOrderOutput against real folders and zip files below a temporary directory. The base
 * fixture follows lab orders from their number, through the paths made for it, to SendOrdersEnd,
 * which gives the main file its final name. The derived fixture adds an offline folder and a save
 * drive and checks the package: zipFileOpen starts a lab order, zipFileAdd fills it, and the file
 * appears once it is closed. Failures are checked by message, where "<no exception>" stands for a
 * call that did not throw, and by what is left on disk afterwards.
 */
#include "checkout/send/order_output.h"

#include "catalog/shopinfo/shop_info.h"
#include "checkout/testsupport/checkout_test_frame.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/format.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "foundation/tools/testsupport/message_of.h"
#include "foundation/tools/testsupport/small_file_system.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

namespace {

// Gives "<missing>" when the file cannot be opened, so a single comparison checks both that a file
// exists and what it holds; an empty file still differs from an absent one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The ASSERT leaves only this helper: a failed open marks the test as failed, but the calling test
// runs on.
void writeFile(const QString& path, const QByteArray& data)
{
    // QFile does not create parent folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Hidden and system entries are listed too, so a leftover temporary file with a dot name cannot go
// unnoticed when a test expects an empty folder.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

class OrderOutputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The orders folder is only named here, not created: the tests see which folders the code
        // makes by itself.
        root = tmp.filePath(QStringLiteral("Orders"));
        frame.config.localOrdersPath = root;
        // With this naming and kiosk number 7, the numbers begin with o07 and end in a counter:
        // o0700001, o0700002 and so on.
        frame.shop.SetKioskOrderNaming(1);
        frame.consumer.SetPrenom(QStringLiteral("7"));
    }
    // Resolves a name against the orders folder, so expected paths can be written as they look on
    // disk, such as "Ready/o0700001/DATA".
    QString at(const QString& rel) const { return QDir(root).filePath(rel); }
    bool isDir(const QString& rel) const { return QFileInfo(at(rel)).isDir(); }

    // Declared first and so destroyed last: the folder outlives the objects below that may still
    // clean up in it.
    QTemporaryDir tmp;
    QString root;
    TCheckoutTestFrame frame;
    // Built before SetUp fills in the config, which is why it is given the config's address. Tests
    // that need a counter starting afresh build their own TShopInfo.
    TShopInfo shopInfo{&frame.config};
    // The shop information is asked for through a function, which lets a test answer with null.
    TOrderOutput out{&frame, [this] { return &shopInfo; }};
};

// ------------------------------------------------------------------ local folders

TEST_F(OrderOutputTest, LabPrintsThenCalendarGoToTheMainFolderAndItsSubOrder)
{
    // The first number of a sending becomes the main one: its folders sit directly under Ready and
    // FirstNumCmd keeps it for the numbers that follow.
    const QString n1 = out.NextNumCmdGetWithPath(false);
    EXPECT_EQ(n1, QStringLiteral("o0700001"));
    EXPECT_EQ(out.pathOrdersReadyForXml(), at("Ready/o0700001/DATA"));
    EXPECT_EQ(out.pathOrdersReadyForImg(), at("Ready/o0700001/IMAGE"));
    EXPECT_TRUE(out.pathOrdersReadyForImgDirect().isEmpty());
    // True only for the main lab order: its file is written as order.tmp and gets its final name
    // in SendOrdersEnd.
    EXPECT_TRUE(out.TempLocForXml());
    EXPECT_EQ(out.XmlFilePath(), at("Ready/o0700001/DATA/order.tmp"));
    EXPECT_TRUE(isDir("Ready/o0700001/DATA"));
    EXPECT_TRUE(isDir("Ready/o0700001/IMAGE"));
    writeFile(out.XmlFilePath(), "<prints/>");

    const QString n2 = out.NextNumCmdGetWithPath(false);
    EXPECT_EQ(n2, QStringLiteral("o0700002"));
    EXPECT_EQ(out.FirstNumCmd(), n1);
    EXPECT_EQ(out.pathOrdersReadyForXml(), at("Ready/o0700001/SubOrders/o0700002/DATA"));
    EXPECT_EQ(out.pathOrdersReadyForImg(), at("Ready/o0700001/SubOrders/o0700002/IMAGE"));
    // A sub-order's file has its final name from the start, since the main file's name already
    // holds readers back.
    EXPECT_FALSE(out.TempLocForXml());
    EXPECT_EQ(out.XmlFilePath(), at("Ready/o0700001/SubOrders/o0700002/DATA/order.xml"));
    EXPECT_TRUE(isDir("Ready/o0700001/SubOrders/o0700002/IMAGE"));
    writeFile(out.XmlFilePath(), "<calendar/>");
    // A reader of "Ready" waits for the main file's final name.
    EXPECT_FALSE(QFileInfo::exists(at("Ready/o0700001/DATA/order.xml")));

    // The callbacks record when they run: the first must come before the rename and the second
    // after it, so validation never precedes the final file name.
    QStringList steps;
    TLogCapture log;
    out.SendOrdersEnd([&] { steps << QStringLiteral("generated files"); },
                      [&] {
                          steps << (QFileInfo::exists(at("Ready/o0700001/DATA/order.xml")) ? QStringLiteral("validate after rename")
                                                                                            : QStringLiteral("validate before rename"));
                      });
    EXPECT_EQ(steps, QStringList({QStringLiteral("generated files"), QStringLiteral("validate after rename")}));
    // The rename keeps the content, and the sub-order's file, written under its final name, is
    // left as it was.
    EXPECT_EQ(readFile(at("Ready/o0700001/DATA/order.xml")), "<prints/>");
    EXPECT_FALSE(QFileInfo::exists(at("Ready/o0700001/DATA/order.tmp")));
    EXPECT_EQ(readFile(at("Ready/o0700001/SubOrders/o0700002/DATA/order.xml")), "<calendar/>");
    EXPECT_EQ(log.Count(QStringLiteral("TCtrlImgSend: Sending orders END")), 1);
}

TEST_F(OrderOutputTest, DirectPrintsKeepTheirLabOrderFileInReadyAndTheirCopiesInDirect)
{
    struct TCase {
        const char* name;
        // When lab prints come first they take o0700001 and stay the main order, so the direct
        // prints become sub-order o0700002. Their copies still go to Direct/o0700002, without a
        // SubOrders level.
        bool afterLabPrints;
        QString xml;
        QString img;
    } cases[] = {
        {"alone", false, "Ready/o0700001/DATA", "Direct/o0700001"},
        {"after lab prints", true, "Ready/o0700001/SubOrders/o0700002/DATA", "Direct/o0700002"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the folders and the counter start afresh in each case; otherwise the second case
        // would skip the number used by the first.
        QDir(root).removeRecursively();
        TShopInfo numbering(&frame.config);
        TOrderOutput output(&frame, [&] { return &numbering; });
        if (c.afterLabPrints)
            output.NextNumCmdGetWithPath(false);
        output.NextNumCmdGetWithPath(true);
        EXPECT_EQ(output.pathOrdersReadyForXml(), at(c.xml));
        EXPECT_EQ(output.pathOrdersReadyForImg(), at(c.img));
        EXPECT_EQ(output.pathOrdersReadyForImgDirect(), at(c.img));
        EXPECT_TRUE(isDir(c.xml));
        EXPECT_TRUE(isDir(c.img));
        // The temporary name goes with being first in the sending, not with being a lab print:
        // direct prints sent alone get it too.
        EXPECT_EQ(output.TempLocForXml(), !c.afterLabPrints);
        // Nothing of a direct sub-order goes to an IMAGE folder.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(at(c.xml)).path() + QStringLiteral("/IMAGE")));
    }
}

// Offline, the lab order file of prints made on the station goes into the
// package: only their copies get a folder, and the end has nothing to rename.
TEST_F(OrderOutputTest, OfflineDirectPrintsGetOnlyTheFolderOfTheirCopies)
{
    // Only hands out a number: unlike NextNumCmdGetWithPath it makes no folder and sets no main
    // number, which the checks below on FirstNumCmd and Ready rely on.
    const QString number = out.NextNumCmdGet();
    out.SetPathDirectCopies(number);
    EXPECT_EQ(out.pathOrdersReadyForImgDirect(), at(QStringLiteral("Direct/") + number));
    EXPECT_TRUE(isDir(QStringLiteral("Direct/") + number));
    EXPECT_TRUE(out.pathOrdersReadyForXml().isEmpty());
    EXPECT_TRUE(out.FirstNumCmd().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("Ready"))));
    // Empty callbacks are accepted, and without a main number the missing order file is not an
    // error.
    EXPECT_NO_THROW(out.SendOrdersEnd({}, {}));
    // The number becomes a folder name, so one that climbs out of Direct is refused.
    EXPECT_THROW(out.SetPathDirectCopies(QStringLiteral("../elsewhere")), Exception);
}

TEST_F(OrderOutputTest, TheMainNumberAskedAgainInTheSameSendingIsRefused)
{
    const QString n1 = out.NextNumCmdGetWithPath(false);
    out.NextNumCmdGetWithPath(false);
    // Kept to show that the refused call leaves the current sub-order's paths in place.
    const QString paths = out.pathOrdersReadyForXml();
    // n1 is already the main number, and whatever follows the main number is nested below it, so
    // it has no valid place a second time.
    EXPECT_EQ(MessageOf([&] { out.SetPathOrderReadyForWithCmdNum(false, n1); }),
              QStringLiteral("TCtrlImgSend.SetPathOrderReadyForWithCmdNum: unexpected context"));
    EXPECT_EQ(out.pathOrdersReadyForXml(), paths);
    // A new run reuses the numbers kept with the receipt: the main one first.
    out.NewSending();
    // NewSending forgets the main number but not the folders on disk, so n1 can be placed again in
    // its existing folder.
    EXPECT_TRUE(out.FirstNumCmd().isEmpty());
    out.SetPathOrderReadyForWithCmdNum(false, n1);
    EXPECT_EQ(out.FirstNumCmd(), n1);
    EXPECT_TRUE(out.TempLocForXml());
    EXPECT_EQ(out.pathOrdersReadyForXml(), at("Ready/o0700001/DATA"));
}

TEST_F(OrderOutputTest, NumbersSkipTheFoldersOfEarlierSendingsAndTheirSubOrders)
{
    out.NextNumCmdGetWithPath(false);
    out.NextNumCmdGetWithPath(false); // o0700002, a sub-order of o0700001
    // Numbers found in Archive and Direct count as taken, just like those in Ready.
    QDir().mkpath(at("Archive/o0700003"));
    QDir().mkpath(at("Direct/o0700004"));
    // A station restarted with its counter lost starts again from 1.
    TShopInfo restarted(&frame.config);
    TOrderOutput next(&frame, [&] { return &restarted; });
    // 1 is the main folder in Ready, 2 is nested in its SubOrders, 3 is in Archive and 4 in
    // Direct, so 5 is the first free number.
    EXPECT_EQ(next.NextNumCmdGet(), QStringLiteral("o0700005"));
}

TEST_F(OrderOutputTest, NumberingFailuresComeWithTheirMessages)
{
    struct TCase {
        const char* name;
        // Each row spoils one input and keeps the others valid, so the message can only come from
        // that input.
        qint32 naming;
        QString kiosk;
        bool shopInfo;
        QString message;
    } cases[] = {
        {"naming of no kind", 2, "7", true, "TShopInfo.FormaterNomRepertoire: unexpected case"},
        {"kiosk number not a number", 1, "k7", true, "Internal problem: Kiosk ID invalid k7"},
        {"no shop information", 1, "7", false, "TCtrlImgSend.NextNumCmdGet: no shop information"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        frame.shop.SetKioskOrderNaming(c.naming);
        frame.consumer.SetPrenom(c.kiosk);
        TOrderOutput output(&frame, [&]() -> TShopInfo* { return c.shopInfo ? &shopInfo : nullptr; });
        EXPECT_EQ(MessageOf([&] { output.NextNumCmdGetWithPath(false); }), c.message);
        // A failed numbering must leave no trace: no main number is set and no folder made, so a
        // later attempt starts clean.
        EXPECT_TRUE(output.FirstNumCmd().isEmpty());
        EXPECT_FALSE(isDir("Ready"));
    }
}

TEST_F(OrderOutputTest, NoFreeNumberLeftIsTold)
{
    // The counter is padded to three digits, so 7 gives o0700007. With 1 to 998 taken the search
    // gives up instead of reusing a number.
    for (int n = 1; n <= 998; ++n)
        ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("Ready/o0700%1").arg(n, 3, 10, QLatin1Char('0')))));
    EXPECT_EQ(MessageOf([&] { out.NextNumCmdGetWithPath(false); }),
              QStringLiteral("Too many orders stored in archive, direct and ready folders"));
    EXPECT_TRUE(out.FirstNumCmd().isEmpty());
}

TEST_F(OrderOutputTest, FoldersThatCannotBeMadeOrNamesThatLeaveTheRootAreRefused)
{
    // "Ready" taken by a file.
    writeFile(at("Ready"), "not a folder");
    // A folder cannot be made below a file. The message names DATA, the first folder needed, and
    // the number does not become the main one, since its folders do not exist.
    EXPECT_EQ(MessageOf([&] { out.SetPathOrderReadyForWithCmdNum(false, QStringLiteral("o0700001")); }),
              QStringLiteral("TFileTools.MakeDirRec failure on path \"%1\"").arg(at("Ready/o0700001/DATA")));
    EXPECT_TRUE(out.FirstNumCmd().isEmpty());
    // Clears the way, so that the refusals below come from the names and not from the blocked
    // folder.
    QFile::remove(at("Ready"));

    // A number must be a single folder name: one that climbs up, one with a separator and an empty
    // one are all refused.
    for (const QString& bad : {QStringLiteral("../outside"), QStringLiteral("a/b"), QString()}) {
        SCOPED_TRACE(bad.toStdString());
        // Only the refusal is checked here; the wording may differ from one bad name to another.
        EXPECT_NE(MessageOf([&] { out.SetPathOrderReadyForWithCmdNum(false, bad); }), QStringLiteral("<no exception>"));
        EXPECT_TRUE(out.FirstNumCmd().isEmpty());
    }
    // Taken from Ready, "../outside" would land in Orders/outside; the next check looks one level
    // higher, beside the orders folder.
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("Orders/outside"))));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("outside"))));

    // Without a local orders folder nothing is made where the station runs.
    frame.config.localOrdersPath.clear();
    EXPECT_EQ(MessageOf([&] { out.SetPathOrderReadyForWithCmdNum(false, QStringLiteral("o0700001")); }),
              QStringLiteral("TCtrlImgSend: no local orders folder"));
}

TEST_F(OrderOutputTest, TheFinalRenameByWhatTheMainFolderHolds)
{
    struct TCase {
        const char* name;
        bool tmpFile;
        bool xmlFile;
        bool fails;
        // What readFile gives afterwards; "<missing>" means that no order.xml was made.
        QByteArray xmlAfter;
    } cases[] = {
        {"temporary file only", true, false, false, "tmp"},
        // Its product was registered in an earlier attempt.
        {"final file only", false, true, false, "xml"},
        {"neither", false, false, true, "<missing>"},
        {"both", true, true, true, "xml"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root).removeRecursively();
        TOrderOutput output(&frame, [&] { return &shopInfo; });
        // A fixed number is given instead of the next free one, so the folder is known without
        // asking the numbering.
        output.SetPathOrderReadyForWithCmdNum(false, QStringLiteral("o0700042"));
        const QString data = at("Ready/o0700042/DATA/");
        if (c.tmpFile)
            writeFile(data + "order.tmp", "tmp");
        if (c.xmlFile)
            writeFile(data + "order.xml", "xml");
        bool validated = false;
        TLogCapture log;
        const QString message = MessageOf([&] { output.SendOrdersEnd({}, [&] { validated = true; }); });
        EXPECT_EQ(message != QStringLiteral("<no exception>"), c.fails) << message.toStdString();
        // Validation runs only after a successful end, which includes finding the final file
        // already there.
        EXPECT_EQ(validated, !c.fails);
        // With both files present the existing order.xml keeps its content: the rename does not
        // overwrite it.
        EXPECT_EQ(readFile(data + "order.xml"), c.xmlAfter);
        // order.tmp remains only in the "both" case, where the end fails without touching either
        // file.
        EXPECT_EQ(QFileInfo::exists(data + "order.tmp"), c.tmpFile && c.fails);
        // The method is named in the log for each failure, and also when the final file was
        // already there. That last case succeeds, so the next check expects no ERROR line for it.
        EXPECT_EQ(log.Text().contains(QStringLiteral("TCtrlImgSend.SendOrdersEnd")), c.fails || c.xmlFile)
            << log.Text().toStdString();
        EXPECT_EQ(log.Count(QStringLiteral("ERROR ")) > 0, c.fails) << log.Text().toStdString();
    }
}

TEST_F(OrderOutputTest, AFailureBeforeTheRenameLeavesTheTemporaryFile)
{
    out.NextNumCmdGetWithPath(false);
    writeFile(out.XmlFilePath(), "tmp");
    TLogCapture log;
    // The first callback's exception reaches the caller with its message unchanged and stops the
    // end before the rename.
    EXPECT_EQ(MessageOf([&] { out.SendOrdersEnd([] { throw Exception(QStringLiteral("macro files")); }, {}); }),
              QStringLiteral("macro files"));
    // The main file keeps its temporary name, so a reader waiting for order.xml does not pick up
    // an incomplete order.
    EXPECT_EQ(readFile(at("Ready/o0700001/DATA/order.tmp")), "tmp");
    EXPECT_FALSE(QFileInfo::exists(at("Ready/o0700001/DATA/order.xml")));
    EXPECT_EQ(log.Count(QStringLiteral("TCtrlImgSend.SendOrdersEnd")), 1);
}

// ------------------------------------------------------------------ package

class OrderPackageTest : public OrderOutputTest
{
protected:
    void SetUp() override
    {
        // Must come first: it checks the temporary directory and sets the orders folder and
        // numbering that the package tests share.
        OrderOutputTest::SetUp();
        offline = tmp.filePath(QStringLiteral("offline"));
        saveDrive = tmp.filePath(QStringLiteral("drive"));
        QDir().mkpath(offline);
        QDir().mkpath(saveDrive);
        // The offline mode together with offlinePath sends packages to the offline folder;
        // saveDrive is where they go otherwise.
        frame.connectionMode = kcm_kioskOffline;
        frame.offlinePath = offline;
        frame.order.SetSendSavePath(saveDrive);
    }
    // Sources are kept in their own folder, so they never show up when a test lists the package
    // folder.
    QString source(const QString& name, const QByteArray& data)
    {
        const QString path = tmp.filePath(QStringLiteral("src/") + name);
        writeFile(path, data);
        return path;
    }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

    // Every entry with its content and whether it was deflated.
    struct TEntry {
        QByteArray data;
        bool deflated = false;
    };
    // A package that cannot be opened gives an empty map, which then fails the comparison with the
    // expected entries. ZIP_CHECKCONS has libzip check the archive's structure at the open, so a
    // damaged package counts as unreadable too.
    static std::map<QString, TEntry> readPackage(const QString& path)
    {
        std::map<QString, TEntry> entries;
        int code = 0;
        zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (!zip)
            return entries;
        for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            zip_stat_index(zip, zip_uint64_t(i), 0, &st);
            TEntry e;
            e.deflated = st.comp_method == ZIP_CM_DEFLATE;
            // st.size is the uncompressed size, which is what zip_fread delivers, so the buffer
            // fits the whole entry.
            e.data.resize(qsizetype(st.size));
            zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(i), 0);
            if (f) {
                zip_fread(f, e.data.data(), st.size);
                zip_fclose(f);
            }
            // The name belongs to the open archive, so it is copied into the map before zip_close.
            entries[QString::fromUtf8(st.name)] = e;
        }
        zip_close(zip);
        return entries;
    }

    QString offline;
    QString saveDrive;
};

TEST_F(OrderPackageTest, ThreeLabOrdersLandInTheFirstsPlaceThenInSubOrders)
{
    const QString pic1 = source("p1.jpg", QByteArray(5000, 'a'));
    const QString pic2 = source("p2.jpg", QByteArray(3000, 'b'));
    const QString xml1 = source("x1.xml", "<one/>");
    const QString xml2 = source("x2.xml", "<two/>");
    const QString xml3 = source("x3.xml", "<three/>");

    // Each zipFileOpen starts the next lab order in the same package. The first one's entries stay
    // at the top, while later ones get a SubOrders/0001, SubOrders/0002 prefix, so all three can
    // add DATA/order.xml without clashing.
    out.zipFileOpen();
    EXPECT_EQ(out.zipFileName(), QDir(offline).filePath(QStringLiteral("Order%1.kwz").arg(today())));
    out.zipFileAdd(pic1, QStringLiteral("IMAGE/p1.jpg"));
    out.zipFileAdd(xml1, QStringLiteral("DATA/order.xml"));
    out.zipFileOpen();
    // Two orders have been opened, but the count is 1: it matches the number of the current
    // sub-order, 0001.
    EXPECT_EQ(out.zipFileOrderCount(), 1);
    out.zipFileAdd(pic2, QStringLiteral("IMAGE/p2.jpg"));
    out.zipFileAdd(xml2, QStringLiteral("DATA/order.xml"));
    // Printed on the station: its lab order file only.
    out.zipFileOpen();
    out.zipFileAdd(xml3, QStringLiteral("DATA/order.xml"));
    const QString name = out.zipFileName();
    // Nothing is seen of the package before it is complete.
    EXPECT_FALSE(QFileInfo::exists(name));
    // Closing the package is part of the end of the sending; no zipFileClose is needed before it.
    out.SendOrdersEnd({}, {});
    EXPECT_FALSE(out.zipFileIsOpen());

    const auto entries = readPackage(name);
    std::map<QString, QByteArray> contents;
    for (const auto& [entry, e] : entries) {
        // Pictures are expected to be deflated as well, not only the order files.
        EXPECT_TRUE(e.deflated) << entry.toStdString();
        contents[entry] = e.data;
    }
    const std::map<QString, QByteArray> expected = {
        {"IMAGE/p1.jpg", QByteArray(5000, 'a')},
        {"DATA/order.xml", "<one/>"},
        {"SubOrders/0001/IMAGE/p2.jpg", QByteArray(3000, 'b')},
        {"SubOrders/0001/DATA/order.xml", "<two/>"},
        {"SubOrders/0002/DATA/order.xml", "<three/>"},
    };
    EXPECT_EQ(contents, expected);
}

TEST_F(OrderPackageTest, LaterPackagesOfTheDayTakeTheNextFreeSuffix)
{
    const QString xml = source("x.xml", "<x/>");
    QStringList names;
    // Each round uses a new object, so the suffix can only come from the packages already on disk.
    for (int i = 0; i < 3; ++i) {
        TOrderOutput output(&frame, [&] { return &shopInfo; });
        output.zipFileOpen();
        output.zipFileAdd(xml, QStringLiteral("DATA/order.xml"));
        // The close puts the file in place, which is what makes its name taken for the next round.
        output.zipFileClose();
        names << QFileInfo(output.zipFileName()).fileName();
    }
    const QString d = today();
    EXPECT_EQ(names, QStringList({QStringLiteral("Order%1.kwz").arg(d), QStringLiteral("Order%1(1).kwz").arg(d),
                                  QStringLiteral("Order%1(2).kwz").arg(d)}));
    // A gap is filled first.
    QFile::remove(QDir(offline).filePath(names[1]));
    // With "(1)" removed and "(2)" still there, the lowest free suffix is chosen, not the one
    // after the highest.
    EXPECT_EQ(TOrderOutput::getZipFileName(offline), QDir(offline).filePath(names[1]));
}

TEST_F(OrderPackageTest, ThePackageFolderByModeAndOfflinePath)
{
    struct TCase {
        const char* name;
        TKVConnectionMode mode;
        bool offlineSet;
        // Both conditions are needed for the offline folder: the offline kiosk mode and a set
        // path. Otherwise the order's save path is used.
        bool inOffline;
    } cases[] = {
        {"offline kiosk", kcm_kioskOffline, true, true},
        {"offline kiosk without its folder", kcm_kioskOffline, false, false},
        {"saved by a customer online", kcm_userOnline, true, false},
        {"kiosk online", kcm_kioskOnline, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        frame.connectionMode = c.mode;
        frame.offlinePath = c.offlineSet ? offline : QString();
        TOrderOutput output(&frame, [&] { return &shopInfo; });
        output.zipFileOpen();
        EXPECT_EQ(QFileInfo(output.zipFileName()).absolutePath(), c.inOffline ? offline : saveDrive);
        // Nothing is written, so the cases leave no packages behind for one another.
        output.zipFileCancel();
    }
}

TEST_F(OrderPackageTest, EntriesNeedAnOpenPackageAndAFile)
{
    const QString xml = source("x.xml", "<x/>");
    EXPECT_EQ(MessageOf([&] { out.zipFileAdd(xml, QStringLiteral("DATA/order.xml")); }),
              QStringLiteral("TCtrlImgSend.zipFileAdd: unexpected context"));
    out.zipFileOpen();
    // A missing source is reported when it is added, with its path, and does not wait for the
    // close.
    EXPECT_EQ(MessageOf([&] { out.zipFileAdd(tmp.filePath(QStringLiteral("none.jpg")), QStringLiteral("IMAGE/none.jpg")); }),
              QStringLiteral("Cannot read file \"%1\"").arg(tmp.filePath(QStringLiteral("none.jpg"))));
    out.zipFileCancel();
}

TEST_F(OrderPackageTest, AnUnfinishedPackageIsDiscarded)
{
    const QString pic = source("p.jpg", QByteArray(2000, 'p'));
    out.zipFileOpen();
    out.zipFileAdd(pic, QStringLiteral("IMAGE/p.jpg"));
    // Started before the first cancel, so the error count below covers the repeated cancels and
    // NewSending as well.
    TLogCapture log;
    out.zipFileCancel();
    EXPECT_FALSE(out.zipFileIsOpen());
    // Cancelling also forgets the name, so no caller can take it for a finished package.
    EXPECT_TRUE(out.zipFileName().isEmpty());
    EXPECT_EQ(MessageOf([&] { out.zipFileAdd(pic, QStringLiteral("IMAGE/p.jpg")); }),
              QStringLiteral("TCtrlImgSend.zipFileAdd: unexpected context"));
    // A new run and the step's close find nothing open: no error.
    out.NewSending();
    out.zipFileCancel();
    EXPECT_EQ(log.Count(QStringLiteral("ERROR ")), 0);
    {
        // Goes out of scope with its package still open: destruction must discard it just as
        // zipFileCancel does.
        TOrderOutput left(&frame, [&] { return &shopInfo; });
        left.zipFileOpen();
        left.zipFileAdd(pic, QStringLiteral("IMAGE/p.jpg"));
    }
    EXPECT_EQ(entriesOf(offline), QStringList());
    // The next package still takes the day's first name.
    EXPECT_EQ(TOrderOutput::getZipFileName(offline), QDir(offline).filePath(QStringLiteral("Order%1.kwz").arg(today())));
}

TEST_F(OrderPackageTest, AReadOnlyOrFullTargetIsToldAndLeavesNoPackage)
{
    // A file system of 64k lets the test really fill the target. Where it cannot be mounted, the
    // test is skipped with the reason.
    TSmallFileSystem small("64k");
    if (!small.Mounted())
        GTEST_SKIP() << small.Why().toStdString();
    const QString target = QFileInfo(small.FilePath(QStringLiteral("x"))).absolutePath();
    frame.offlinePath = target;
    // The same message is expected for a read-only and for a full target, and it names the folder.
    const QString expected = FormatText(DefaultTexts().txOrderPackageNotWritten.Text(), {target});

    // Read-only: told at the open, before anything is prepared.
    ASSERT_TRUE(small.SetReadOnly(true));
    EXPECT_EQ(MessageOf([&] { out.zipFileOpen(); }), expected);
    EXPECT_FALSE(out.zipFileIsOpen());
    ASSERT_TRUE(small.SetReadOnly(false));

    // Full: told at the close, which leaves nothing half written.
    QByteArray noise(256 * 1024, '\0');
    QRandomGenerator gen(73);
    for (char& ch : noise)
        ch = char(gen.bounded(256));
    const QString pic = source("noise.jpg", noise);
    out.zipFileOpen();
    // Adding succeeds although the target is too small; the lack of space only shows when the
    // package is written at the close.
    out.zipFileAdd(pic, QStringLiteral("IMAGE/noise.jpg"));
    TLogCapture log;
    EXPECT_EQ(MessageOf([&] { out.SendOrdersEnd({}, {}); }), expected);
    EXPECT_FALSE(out.zipFileIsOpen());
    // Neither the package nor a temporary file may remain, hidden ones included.
    EXPECT_EQ(entriesOf(target), QStringList());
    EXPECT_EQ(log.Count(QStringLiteral("TCtrlImgSend.SendOrdersEnd")), 1);
}

} // namespace
