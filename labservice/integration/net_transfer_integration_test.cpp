// The file transfer against the laboratory simulator, started for each test
// on an ephemeral loopback port.
#include "foundation/tools/testsupport/log_capture.h"
#include "labservice/net/http_client.h"
#include "labservice/net/net_transfer.h"
#include "labservice/testsupport/raised_message.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Makes predictable bytes in which lost or shifted blocks show. The first term alone would repeat
// every 256 bytes; the second adds one for each 251 bytes passed. Byte 0 is 0, byte 37 is 259 &
// 255 = 3, and byte 256 is (1792 + 1) & 255 = 1 instead of 0 again.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype k = 0; k < size; ++k)
        bytes[k] = char((k * 7 + k / 251) & 0xFF);
    return bytes;
}

// Creates the parent folders as needed. The assertions require a void function and leave only this
// helper: after a failure the calling test runs on, with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A file that can't be opened gives a marker text instead of an empty array, so a missing file is
// not mistaken for an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The members are built in the order of their declaration: the simulator must come before the
// transfer, whose constructor needs its address, and it is destroyed after it.
class NetTransferSim : public ::testing::Test
{
protected:
    NetTransferSim() : transfer("http", sim.Address(), TLabSimFixture::kLogin, QString::fromUtf8(TLabSimFixture::kPassword))
    {
    }

    QString local(const QString& name) const { return localDir.filePath(name); }

    // Requests the simulator saw for one action word.
    int requestsFor(const std::string& operation) const
    {
        // Held in a local so that both iterators come from one list, whatever the server adds
        // meanwhile.
        const auto all = sim.Server().Requests();
        return int(std::count_if(all.begin(), all.end(),
                                 [&](const TLabSimRequestRecord& r) { return r.operation == operation; }));
    }
    int requestCount() const { return int(sim.Server().Requests().size()); }

    // Makes the next requests for one action word, as many as given, receive this status and body
    // in place of the page's own answer. Faults not used up stay pending and would hit later
    // requests of the same action.
    void answer(const std::string& operation, int status, const std::string& body, int times = 1)
    {
        TLabSimFault f;
        f.operation = operation;
        f.status = status;
        f.body = body;
        f.times = times;
        sim.Faults().Add(f);
    }
    // Like answer(), but for faults of the transport or of the content, which need no status or
    // body.
    void fault(TLabSimFaultKind kind, const std::string& operation, int times = 1)
    {
        TLabSimFault f;
        f.kind = kind;
        f.operation = operation;
        f.times = times;
        sim.Faults().Add(f);
    }

    TLabSimFixture sim;
    QTemporaryDir localDir;
    TNetTransfer transfer;
};


// --- every action ----------------------------------------------------------

TEST_F(NetTransferSim, FolderLifecycle)
{
    transfer.CheckConnec(); // the page answers -1 for "test": reachable all the same
    EXPECT_FALSE(transfer.DirectoryExists("Order 1"));
    transfer.DirectoryCreate("Order 1");
    EXPECT_TRUE(fs::is_directory(sim.Root() / "Order 1"));
    EXPECT_TRUE(transfer.DirectoryExists("Order 1"));
    // An existing folder without files gives an empty list, which differs from the missing value a
    // folder not found would give.
    EXPECT_EQ(transfer.DirectoryList("Order 1", true), QStringList());

    writeFile(local("a.jpg"), pattern(1000));
    transfer.UploadFile(local("a.jpg"), "Order 1/a.jpg", false);
    // Backslashes and a leading slash are accepted in server paths: this file lands beside the
    // first one.
    transfer.UploadFile(local("a.jpg"), "\\Order 1\\b.jpg", false);
    EXPECT_EQ(transfer.DirectoryList("/Order 1", true), (QStringList{"a.jpg", "b.jpg"}));

    transfer.DirectoryOrFileRename("Order 1", "Order 1 done");
    EXPECT_FALSE(transfer.DirectoryExists("Order 1"));
    EXPECT_EQ(transfer.DirectoryList("Order 1 done", false), (QStringList{"a.jpg", "b.jpg"}));
    transfer.DirectoryOrFileRename("Order 1 done/b.jpg", "Order 1 done/c.jpg");
    EXPECT_EQ(readFile(sim.RootPath("Order 1 done/c.jpg")), pattern(1000));
}

TEST_F(NetTransferSim, UploadAndDownloadKeepEveryByte)
{
    // The size is 3145745 bytes. The odd 17 at the end leaves a last block that is not full, where
    // a wrong length would show.
    const QByteArray content = pattern(3 * 1024 * 1024 + 17);
    writeFile(local("big.jpg"), content);
    transfer.DirectoryCreate("o");
    transfer.UploadFile(local("big.jpg"), "o/big.jpg", false);
    EXPECT_EQ(readFile(sim.RootPath("o/big.jpg")), content);
    EXPECT_EQ(transfer.FileSize("o/big.jpg", true), content.size());

    transfer.DownloadFile(local("back.jpg"), "o/big.jpg");
    EXPECT_EQ(readFile(local("back.jpg")), content);
    EXPECT_EQ(transfer.DownloadBytes("o/big.jpg"), content);

    // An empty file is a file too.
    writeFile(local("empty.txt"), {});
    transfer.UploadFile(local("empty.txt"), "o/empty.txt", false);
    EXPECT_EQ(transfer.FileSize("o/empty.txt", true), 0);
    EXPECT_EQ(transfer.DownloadBytes("o/empty.txt"), QByteArray());
}

TEST_F(NetTransferSim, DownloadReplacesWhatTheLocalFileHeld)
{
    fs::create_directories(sim.Root() / "o");
    writeFile(sim.RootPath("o/x.bin"), "new");
    // The old content is longer than the new, so writing over it without truncating would leave
    // its tail behind "new".
    writeFile(local("x.bin"), "a much longer old content");
    transfer.DownloadFile(local("x.bin"), "o/x.bin");
    EXPECT_EQ(readFile(local("x.bin")), "new");
}

TEST_F(NetTransferSim, PictureNamesCannotChangeTheServerPath)
{
    transfer.DirectoryCreate("order");
    fs::create_directories(sim.Root() / "elsewhere");
    // Each name would do harm if it were put into the request as it stands, or decoded once too
    // often: %2F would turn into a path separator, %2E%2E into the parent folder, and the
    // ampersands would add parameters that replace the action. The last one holds characters with
    // a meaning in addresses, such as # and +.
    const QString names[] = {
        "100%2F..%2F..%2Felsewhere%2Fx.jpg",
        "%2E%2E%2Fx.jpg",
        "a&action=DEL&file=b.jpg",
        QString::fromUtf8("\xC3\xA9t\xC3\xA9 #1 + 50%.jpg"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // The name serves as the content too, so a file stored under the wrong name would be
        // noticed when read.
        writeFile(local("p.jpg"), name.toUtf8());
        transfer.UploadFile(local("p.jpg"), "order/" + name, false);
        EXPECT_EQ(readFile(sim.RootPath("order/" + name)), name.toUtf8());
        EXPECT_EQ(transfer.DownloadBytes("order/" + name), name.toUtf8());
    }
    // As many files as names means that none overwrote or deleted another; the neighbouring folder
    // must have stayed empty.
    EXPECT_EQ(transfer.DirectoryList("order", true)->size(), std::size(names));
    EXPECT_EQ(transfer.DirectoryList("elsewhere", true), QStringList());
}

// --- listing and size answers -------------------------------------------------

TEST_F(NetTransferSim, ListingAnswers)
{
    struct Case {
        std::string body;
        // No value stands for a folder that does not exist, an empty list for one without files.
        // Rows that expect an error leave this unused.
        std::optional<QStringList> list;
        QString error; // empty: no error
        int requests;
    };
    // The first line gives the count and the rest the names; blank lines are skipped, and either
    // line ending will do. "-1" alone means no such folder, but followed by a name it is an error,
    // as is a count that differs from the names. An answer of blank lines only leaves no first
    // line to read. Malformed answers are asked for three times.
    const Case cases[] = {
        {"-1", std::nullopt, "", 1},
        {"0", QStringList(), "", 1},
        {"2\r\nx.jpg\r\ny.jpg\r\n", QStringList{"x.jpg", "y.jpg"}, "", 1},
        {"\n2\n\nx\n\ny\n", QStringList{"x", "y"}, "", 1},
        {"2\r\nonly.jpg", std::nullopt, "TNetTransfer.DirectoryList(f): invalid size returned: 2", 3},
        {"-1\r\nx", std::nullopt, "TNetTransfer.DirectoryList(f): invalid size returned: -1", 3},
        {"many\r\nx", std::nullopt, "TNetTransfer.DirectoryList(f): invalid size returned: many", 3},
        {"\r\n", std::nullopt, "List index out of bounds (0)", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        sim.Server().ClearRequests();
        // Three copies, so that each retry meets the same malformed answer.
        answer("LIST", 200, c.body, 3);
        if (c.error.isEmpty()) {
            EXPECT_EQ(transfer.DirectoryList("f", false), c.list);
        } else {
            EXPECT_EQ(RaisedMessage<Exception>([&] { transfer.DirectoryList("f", false); }), c.error);
        }
        EXPECT_EQ(requestsFor("LIST"), c.requests);
        // A well-formed answer uses one copy of three; the other two would otherwise be served to
        // the next case.
        sim.Faults().Clear();
    }
}

TEST_F(NetTransferSim, MissingRequiredFolderIsNotRetried)
{
    // The server did answer here, and asking again would not change it. The missing folder is
    // raised after one request, unlike the malformed answers above.
    EXPECT_EQ(RaisedMessage<ENetTransfer>([&] { transfer.DirectoryList("nowhere", true); }),
              "Directory nowhere not found on server");
    EXPECT_EQ(requestsFor("LIST"), 1);
}

TEST_F(NetTransferSim, SizeAnswers)
{
    struct Case {
        std::string body;
        bool required;
        qint64 size;
        QString error;
        int requests;
    };
    // Blanks around the number are ignored. 8589934592 is 2 to the power 33 and would not fit in
    // 32 bits. "-1" means no such file: it is returned when the file is optional and raised
    // without a retry when it is required. Anything that is not a number is asked for three times.
    const Case cases[] = {
        {" 42 \r\n", true, 42, "", 1},
        {"\t8589934592\n", true, 8589934592LL, "", 1},
        {"-1", false, -1, "", 1},
        {"-1", true, 0, "File f.jpg not found on server", 1},
        {"4x", false, 0, "TNetTransfer.FileSize(f.jpg): invalid size returned: 4x", 3},
        {"", false, 0, "TNetTransfer.FileSize(f.jpg): invalid size returned: ", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        sim.Server().ClearRequests();
        answer("SIZE", 200, c.body, 3);
        if (c.error.isEmpty())
            EXPECT_EQ(transfer.FileSize("f.jpg", c.required), c.size);
        else
            EXPECT_EQ(RaisedMessage<Exception>([&] { transfer.FileSize("f.jpg", c.required); }), c.error);
        EXPECT_EQ(requestsFor("SIZE"), c.requests);
        sim.Faults().Clear();
    }
}

// --- upload check flag --------------------------------------------------------

TEST_F(NetTransferSim, CheckedUploadSkipsWholeFilesAndResendsCutOnes)
{
    fs::create_directories(sim.Root() / "o");
    const QByteArray content = pattern(5000);
    writeFile(local("p.jpg"), content);

    struct Case {
        const char* what;
        std::optional<QByteArray> onServer;
        int puts;
    };
    // With the check flag the upload asks for the size first and sends only if it differs from the
    // local 5000 bytes: 1200, 5001 and a missing file each cause one PUT, while 5000 causes none.
    const Case cases[] = {
        {"already whole", content, 0},
        {"cut short", content.left(1200), 1},
        {"longer", content + "x", 1},
        {"new", std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left a whole file here, and the case "new" needs none. Removing a file
        // that is not there is no error.
        fs::remove(sim.Root() / "o" / "p.jpg");
        if (c.onServer)
            writeFile(sim.RootPath("o/p.jpg"), *c.onServer);
        sim.Server().ClearRequests();
        transfer.UploadFile(local("p.jpg"), "o/p.jpg", true);
        EXPECT_EQ(requestsFor("SIZE"), 1);
        EXPECT_EQ(requestsFor("PUT"), c.puts);
        // The total rules out further requests, such as deleting the old file before it is sent
        // again.
        EXPECT_EQ(requestCount(), 1 + c.puts);
        EXPECT_EQ(readFile(sim.RootPath("o/p.jpg")), content);
    }
}

// --- retries ------------------------------------------------------------------

TEST_F(NetTransferSim, FailedRequestsAreTriedThreeTimesInAll)
{
    fs::create_directories(sim.Root() / "o");
    writeFile(sim.RootPath("o/x.bin"), pattern(10000));
    writeFile(local("u.bin"), pattern(300));
    struct Case {
        const char* what;
        std::string operation;
        std::function<void()> call;
    };
    // Both downloads use the GET action but have separate code paths, so each has its own row. The
    // calls run later, within this test, and may therefore capture by reference.
    const Case cases[] = {
        {"list", "LIST", [&] { transfer.DirectoryList("o", true); }},
        {"size", "SIZE", [&] { transfer.FileSize("o/x.bin", true); }},
        {"bytes", "GET", [&] { transfer.DownloadBytes("o/x.bin"); }},
        {"file", "GET", [&] { transfer.DownloadFile(local("x.bin"), "o/x.bin"); }},
        {"upload", "PUT", [&] { transfer.UploadFile(local("u.bin"), "o/u.bin", false); }},
        {"rename", "RENAME", [&] { transfer.DirectoryOrFileRename("o/x.bin", "o/y.bin"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two failures are absorbed...
        sim.Server().ClearRequests();
        // Two faults and the real answer make three requests; the call must then return without an
        // exception.
        answer(c.operation, 500, "busy", 2);
        c.call();
        EXPECT_EQ(requestsFor(c.operation), 3);
        // ...a third is not.
        sim.Server().ClearRequests();
        // The third failure uses up both the faults and the tries, so nothing is left pending for
        // the next case.
        answer(c.operation, 404, "gone", 3);
        EXPECT_EQ(RaisedMessage<ENetTransferHttp>(c.call), "HTTP request has failed:\nError status: 404 - Not Found");
        EXPECT_EQ(requestsFor(c.operation), 3);
        // The successful round has renamed the file, so its name is restored: the rows share the
        // one file on the server.
        if (c.operation == "RENAME")
            transfer.DirectoryOrFileRename("o/y.bin", "o/x.bin");
    }
}

TEST_F(NetTransferSim, FolderCreationIsNotRetried)
{
    // Only one fault is set. If the call were tried again, the second request would succeed and no
    // exception would be seen.
    answer("MKDIR", 500, "busy");
    EXPECT_EQ(RaisedMessage<ENetTransferHttp>([&] { transfer.DirectoryCreate("o"); }),
              "HTTP request has failed:\nError status: 500 - Internal Server Error");
    EXPECT_EQ(requestsFor("MKDIR"), 1);
}

TEST_F(NetTransferSim, AnswerCutOffIsANetworkErrorAndRetried)
{
    fs::create_directories(sim.Root() / "o");
    const QByteArray content = pattern(2 * 1024 * 1024);
    writeFile(sim.RootPath("o/x.bin"), content);

    // One cut-off answer: the partial data of the first try must not remain in front of the data
    // of the second.
    fault(TLabSimFaultKind::CutOff, "GET", 1);
    transfer.DownloadFile(local("x.bin"), "o/x.bin");
    EXPECT_EQ(readFile(local("x.bin")), content);
    EXPECT_EQ(requestsFor("GET"), 2);

    sim.Server().ClearRequests();
    fault(TLabSimFaultKind::CutOff, "GET", 3);
    try {
        transfer.DownloadFile(local("x.bin"), "o/x.bin");
        ADD_FAILURE() << "downloaded";
    } catch (const ENetClientError& e) {
        EXPECT_TRUE(TNetTransfer::isNetError(e));
    }
    EXPECT_EQ(requestsFor("GET"), 3);
    // What the failed tries had received must not stay on disk as if it were the picture.
    EXPECT_FALSE(QFile::exists(local("x.bin")));

    // A cut-off answer to an upload is no success either.
    sim.Server().ClearRequests();
    writeFile(local("u.bin"), pattern(100));
    fault(TLabSimFaultKind::CutOff, "PUT", 3);
    EXPECT_THROW(transfer.UploadFile(local("u.bin"), "o/u.bin", false), ENetClientError);
    EXPECT_EQ(requestsFor("PUT"), 3);
}

TEST_F(NetTransferSim, StalledAnswerTimesOutAndIsRetried)
{
    fs::create_directories(sim.Root() / "o");
    writeFile(sim.RootPath("o/x.bin"), "abc");
    transfer.SetTimeouts(5000, 1000);
    TLabSimFault stall;
    stall.kind = TLabSimFaultKind::Stall;
    stall.operation = "GET";
    stall.stallMs = 20000;
    // Only one request is stalled, so the retry gets the real content.
    sim.Faults().Add(stall);
    EXPECT_EQ(transfer.DownloadBytes("o/x.bin"), "abc");
    EXPECT_EQ(requestsFor("GET"), 1); // the stalled one is logged only once it ends
}

// A cancel reaches a download the server stalls on, long before its time-out.
TEST_F(NetTransferSim, ACancelStopsADownloadTheServerStallsOn)
{
    fs::create_directories(sim.Root() / "o");
    writeFile(sim.RootPath("o/x.bin"), "abc");
    // The answer may take 60 seconds and the stall lasts 120, so neither ends the call soon; the
    // cancel check has to be called while the client waits in silence.
    transfer.SetTimeouts(5000, 60000);
    TLabSimFault stall;
    stall.kind = TLabSimFaultKind::Stall;
    stall.operation = "GET";
    stall.stallMs = 120000;
    sim.Faults().Add(stall);
    // Once the server has taken the request and stays silent.
    transfer.SetCancelCheck([&] {
        // The fault leaves the pending list when the server takes the request. Throwing sooner
        // would end the call at its first check, before anything is sent, and the waiting would go
        // untested.
        if (sim.Faults().Pending() == 0)
            throw ECancel(QStringLiteral("customer cancel"));
    });
    EXPECT_EQ(RaisedMessage<ECancel>([&] { transfer.DownloadBytes("o/x.bin"); }), QStringLiteral("customer cancel"));
}

TEST_F(NetTransferSim, DownloadWithWrongSizeIsTriedThreeTimesThenLeavesNoFile)
{
    fs::create_directories(sim.Root() / "o");
    writeFile(sim.RootPath("o/x.bin"), pattern(4096));
    writeFile(local("x.bin"), "an older copy");

    // This fault makes the size answer one byte too large, 4097 for 4096. Each try fetches the
    // file first and asks for its size afterwards, so a mismatch costs another whole download.
    fault(TLabSimFaultKind::WrongSize, "SIZE", 3);
    EXPECT_EQ(RaisedMessage<Exception>([&] { transfer.DownloadFile(local("x.bin"), "o/x.bin"); }),
              "TNetTransfer.DownloadFile: Local and server files have different sizes "
              "(file: o/x.bin, local: 4096, server: 4097)");
    EXPECT_EQ(requestsFor("GET"), 3);
    // The older copy is gone as well: after a failure there is no file at the local path.
    EXPECT_FALSE(QFile::exists(local("x.bin")));

    sim.Server().ClearRequests();
    fault(TLabSimFaultKind::WrongSize, "SIZE", 3);
    EXPECT_EQ(RaisedMessage<Exception>([&] { transfer.DownloadBytes("o/x.bin"); }),
              "TNetTransfer.DownloadBytes: Local and server files have different sizes "
              "(file: o/x.bin, local: 4096, server: 4097)");
    EXPECT_EQ(requestsFor("GET"), 3);

    // One wrong answer is absorbed by the next try.
    sim.Server().ClearRequests();
    fault(TLabSimFaultKind::WrongSize, "SIZE", 1);
    transfer.DownloadFile(local("x.bin"), "o/x.bin");
    EXPECT_EQ(readFile(local("x.bin")), pattern(4096));
    EXPECT_EQ(requestsFor("GET"), 2);
}

TEST_F(NetTransferSim, FileMissingInTheSizeCheckIsRaisedAtOnce)
{
    fs::create_directories(sim.Root() / "o");
    writeFile(sim.RootPath("o/x.bin"), "abc");
    // The file is downloaded, but the size request then says it does not exist. Unlike a different
    // size, this is not tried again: one GET and one SIZE are all.
    answer("SIZE", 200, "-1");
    EXPECT_EQ(RaisedMessage<ENetTransfer>([&] { transfer.DownloadFile(local("x.bin"), "o/x.bin"); }),
              "File o/x.bin not found on server");
    EXPECT_EQ(requestsFor("GET"), 1);
    EXPECT_EQ(requestsFor("SIZE"), 1);
    EXPECT_FALSE(QFile::exists(local("x.bin")));
}

TEST_F(NetTransferSim, FailedDownloadLeavesNoLocalFile)
{
    writeFile(local("x.bin"), "an older copy");
    // The server refuses the GET itself here, and the older copy must go in this case too, or the
    // caller could take it for the file asked for.
    EXPECT_THROW(transfer.DownloadFile(local("x.bin"), "missing.bin"), ENetTransferHttp);
    EXPECT_FALSE(QFile::exists(local("x.bin")));
}

// --- credential -----------------------------------------------------------

TEST_F(NetTransferSim, WrongCredentialsAreRefused)
{
    struct Case {
        const char* what;
        QString login, password;
    };
    // Each row must be refused, also the one with an empty login, where the request carries no
    // credential at all.
    const Case cases[] = {
        {"wrong password", TLabSimFixture::kLogin, "guess"},
        {"wrong login", "other", QString::fromUtf8(TLabSimFixture::kPassword)},
        {"no login: no credential sent", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.Server().ClearRequests();
        TNetTransfer intruder("http", sim.Address(), c.login, c.password);
        EXPECT_EQ(RaisedMessage<ENetTransferHttp>([&] { intruder.DirectoryList("", false); }),
                  "HTTP request has failed:\nError status: 403 - Forbidden");
        // A refusal is retried like other HTTP errors, hence three requests for the listing.
        EXPECT_EQ(requestsFor("LIST"), 3);
        EXPECT_THROW(intruder.DirectoryCreate("x"), ENetTransferHttp);
    }
    EXPECT_FALSE(fs::exists(sim.Root() / "x"));
    // The right login still works after the refusals, and the empty list confirms that no folder
    // was created.
    EXPECT_EQ(transfer.DirectoryList("", true), QStringList());
}

TEST(NetTransferSalt, ThePageAndTheStationMustShareTheSalt)
{
    // The salt is static and shared by every transfer in the process. The destructor puts it back
    // however the test ends, so that later tests don't run with a foreign one.
    struct Restore {
        QString saved = TNetTransfer::CredentialSalt();
        ~Restore() { TNetTransfer::SetCredentialSalt(saved); }
    } restore;
    // The literal is split because a and b are hexadecimal digits and would be read as part of the
    // escape before them. The bytes outside ASCII check that page and station encode the salt
    // alike.
    const std::string salt = "Zz9\xC3\xB1" "ab";
    TLabSimFixture sim(salt);
    TNetTransfer transfer("http", sim.Address(), TLabSimFixture::kLogin, QString::fromUtf8(TLabSimFixture::kPassword));
    EXPECT_THROW(transfer.DirectoryList("", false), ENetTransferHttp);
    // The transfer made before this call is used again below and must succeed, so a change of salt
    // reaches existing objects too.
    TNetTransfer::SetCredentialSalt(QString::fromStdString(salt));
    EXPECT_EQ(transfer.DirectoryList("", false), QStringList());

    // Back to the laboratory's own salt, which the station's built-in one must be.
    sim.SetCredentialSalt({});
    EXPECT_THROW(transfer.DirectoryList("", false), ENetTransferHttp);
    TNetTransfer::SetCredentialSalt(TNetTransfer::DefaultCredentialSalt());
    EXPECT_EQ(transfer.DirectoryList("", false), QStringList());
}

// --- logs -------------------------------------------------------------------

TEST_F(NetTransferSim, LogsNeitherTheCredentialNorWholeAnswers)
{
    // Has to exist before the first request, since it sees only what is logged during its
    // lifetime.
    TLogCapture log;
    const std::string credential =
        TNetTransfer::GetMd5Hash(TLabSimFixture::kLogin, QString::fromUtf8(TLabSimFixture::kPassword)).toStdString();
    // The body repeats the credential twice, once as a parameter and once bare, and adds ten
    // thousand characters. Both copies must be masked in the log and the long tail cut, for each
    // of the three tries.
    answer("SIZE", 500,
           "refused file=x.jpg&logincred=" + credential + " (" + credential + ") " + std::string(10000, 'x'), 3);
    EXPECT_THROW(transfer.FileSize("x.jpg", false), ENetTransferHttp);
    const QString text = log.Text();
    EXPECT_EQ(log.Count("TNetTransfer.HTTPCheck(code=500): result=" + QString(41, '-') + "\nrefused file=x.jpg"), 3);
    // Retries are numbered from 1, so three tries log retry(1) and retry(2) once each.
    EXPECT_EQ(log.Count("TNetTransfer.FileSize(x.jpg)/retry(1)"), 1);
    EXPECT_EQ(log.Count("TNetTransfer.FileSize(x.jpg)/retry(2)"), 1);
    EXPECT_FALSE(text.contains(QString::fromStdString(credential)));
    EXPECT_EQ(log.Count("logincred=*** (***)"), 3);
    // A run of 2001 equal characters would mean that the answer was logged beyond the limit.
    EXPECT_FALSE(text.contains(QString(2001, 'x')));
    EXPECT_EQ(log.Count("... [10"), 3);
}

// --- network errors -------------------------------------------------------

TEST(NetTransferNetwork, UnreachableServerIsANetworkErrorWithoutTheCredential)
{
    // A simulator is started and stopped again just to learn a port on which nothing listens any
    // more.
    int port = 0;
    {
        TLabSimFixture gone;
        port = gone.Port();
    }
    TLogCapture log;
    TNetTransfer transfer("http", QStringLiteral("127.0.0.1:%1").arg(port), "station", "pw");
    const QString credential = TNetTransfer::GetMd5Hash("station", "pw");
    try {
        transfer.FileSize("a.jpg", false);
        ADD_FAILURE() << "reached";
    } catch (const ENetClientError& e) {
        EXPECT_TRUE(TNetTransfer::isNetError(e));
        EXPECT_TRUE(TNetTransfer::canRetry(e));
        // The message quotes the request, so the masked parameter must be there: its absence would
        // mean that this check proves nothing about masking.
        EXPECT_TRUE(e.Message().contains("logincred=***")) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(credential)) << e.Message().toStdString();
    }
    // The second retry line shows that a failed connection is tried three times as well.
    EXPECT_EQ(log.Count("TNetTransfer.FileSize(a.jpg)/retry(2)"), 1);
    EXPECT_FALSE(log.Text().contains(credential));
}

TEST(NetTransferNetwork, HttpsToAPlainPageFailsAsANetworkError)
{
    TLabSimFixture sim;
    // The port speaks plain HTTP, so the TLS handshake fails. The call must not fall back to the
    // plain protocol, and the failure must count as a network error whatever its class.
    TNetTransfer transfer("https", sim.Address(), TLabSimFixture::kLogin, QString::fromUtf8(TLabSimFixture::kPassword));
    try {
        transfer.DirectoryList("", false);
        ADD_FAILURE() << "listed over plain HTTP";
    } catch (const std::exception& e) {
        EXPECT_TRUE(TNetTransfer::isNetError(e)) << ExceptionClassName(e).toStdString();
    }
}

// --- progress and cancellation -------------------------------------------------

TEST_F(NetTransferSim, ProgressCountsReceivedBytesOnly)
{
    fs::create_directories(sim.Root() / "o");
    const QByteArray content = pattern(1024 * 1024);
    writeFile(sim.RootPath("o/x.bin"), content);
    qint64 announced = -1;
    qint64 lastSeen = 0;
    bool monotonic = true;
    int notifications = 0;
    // The handler is called for every request of the operation, including the size check, whose
    // counters are far smaller. The comparison with the content size picks out the download
    // itself.
    transfer.SetProgressEvent([&](TNetTransfer& t) {
        ++notifications;
        if (t.BytesToTransfer() == content.size()) {
            announced = t.BytesToTransfer();
            monotonic = monotonic && t.BytesTransfered() >= lastSeen;
            lastSeen = t.BytesTransfered();
        }
    });
    transfer.DnUpProgressMeasureStart();
    EXPECT_EQ(transfer.DownloadBytes("o/x.bin"), content);
    EXPECT_EQ(announced, content.size());
    EXPECT_EQ(lastSeen, content.size());
    EXPECT_TRUE(monotonic);
    // The download and its size answer "1048576".
    EXPECT_EQ(transfer.TotalBytesTransfered(), content.size() + 7);
    // The counters of the current request return to zero at its end; only the total is kept until
    // the measure is started again.
    EXPECT_EQ(transfer.BytesTransfered(), 0);
    EXPECT_EQ(transfer.BytesToTransfer(), 0);
    EXPECT_GE(notifications, 6); // start, at least one block and end of each request

    // An upload counts only its short answer "OK".
    transfer.DnUpProgressMeasureStart();
    writeFile(local("u.bin"), content);
    transfer.UploadFile(local("u.bin"), "o/u.bin", false);
    EXPECT_EQ(transfer.TotalBytesTransfered(), 2);
}

// Raises ECancel at the n-th check, as a task asked to stop would.
struct CancelAt {
    // Throws at one call only and lets later ones pass. If a cancelled operation were retried, the
    // retry would therefore succeed and the test would notice.
    int n;
    int calls = 0;
    void operator()()
    {
        if (++calls == n)
            throw ECancel("stopped");
    }
};

TEST_F(NetTransferSim, CancellationAtARequestBoundaryIsNotRetried)
{
    fs::create_directories(sim.Root() / "o");
    writeFile(sim.RootPath("o/x.bin"), pattern(1000));
    // Shared, because the check is stored as a copy of the lambda while the test still reads and
    // resets the count. With 1, the first check throws before anything is sent.
    auto cancel = std::make_shared<CancelAt>(CancelAt{1});
    transfer.SetCancelCheck([cancel] { (*cancel)(); });
    EXPECT_THROW(transfer.DownloadBytes("o/x.bin"), ECancel);
    EXPECT_EQ(requestCount(), 0);

    // At the end of the first request: the answer came, the operation stops.
    cancel->calls = 0;
    cancel->n = 3; // start, the one block of "1000" bytes... then the end
    EXPECT_THROW(transfer.DownloadBytes("o/x.bin"), ECancel);
    EXPECT_EQ(requestsFor("GET"), 1);
    EXPECT_EQ(requestsFor("SIZE"), 0);
}

TEST_F(NetTransferSim, CancellationWhileReceivingStopsTheDownload)
{
    fs::create_directories(sim.Root() / "o");
    writeFile(sim.RootPath("o/x.bin"), pattern(8 * 1024 * 1024));
    writeFile(local("x.bin"), "an older copy");
    qint64 seenWhenCancelled = -1;
    transfer.SetCancelCheck([&] {
        // The second condition makes it throw just once, so a retry would run to its end and the
        // expected exception would be missing.
        if (transfer.BytesTransfered() > 0 && seenWhenCancelled < 0) {
            seenWhenCancelled = transfer.BytesTransfered();
            throw ECancel("stopped");
        }
    });
    EXPECT_THROW(transfer.DownloadFile(local("x.bin"), "o/x.bin"), ECancel);
    EXPECT_GT(seenWhenCancelled, 0);
    // Fewer bytes than the whole file shows that the check runs between blocks and not only once
    // the answer is complete.
    EXPECT_LT(seenWhenCancelled, 8 * 1024 * 1024);
    EXPECT_EQ(requestsFor("GET"), 1);
    EXPECT_FALSE(QFile::exists(local("x.bin")));
}

TEST_F(NetTransferSim, CancellationWhileSendingStopsTheUpload)
{
    // The folder is created before the check is installed, so its request does not use up any of
    // the four calls.
    transfer.DirectoryCreate("o");
    writeFile(local("u.bin"), pattern(8 * 1024 * 1024));
    auto cancel = std::make_shared<CancelAt>(CancelAt{4}); // request start, then blocks sent
    transfer.SetCancelCheck([cancel] { (*cancel)(); });
    EXPECT_THROW(transfer.UploadFile(local("u.bin"), "o/u.bin", false), ECancel);
    // Exactly four calls: after the exception there is neither a further check nor another try.
    EXPECT_EQ(cancel->calls, 4);
    // The server must not keep the part it had received.
    EXPECT_FALSE(fs::exists(sim.Root() / "o" / "u.bin"));
}

TEST_F(NetTransferSim, DefaultCancelCheckIsTakenAtCreation)
{
    int checks = 0;
    TNetTransfer::SetDefaultCancelCheck([&] { ++checks; });
    TNetTransfer withCheck("http", sim.Address(), TLabSimFixture::kLogin, QString::fromUtf8(TLabSimFixture::kPassword));
    // The new transfer has its own copy by now and goes on counting. Clearing the default keeps
    // later transfers from calling a lambda that refers to a local of this test.
    TNetTransfer::SetDefaultCancelCheck(nullptr);
    withCheck.DirectoryList("", true);
    EXPECT_GE(checks, 2);
}

} // namespace
