/*
 * Tests the push server over real socket pairs, with packets built byte by byte as a phone would
 * send them. ObexSession feeds the engine directly on the test's thread, so its answers can be
 * read at once. ObexConnection runs ObexConnectionServe on a thread and talks to it through the
 * socket, which covers closing, termination and the order of notifications. Both share a service
 * writing to a temporary folder, and a recorder of its notifications.
 */
#include "sources/bluetooth/obex_session.h"
#include "sources/bluetooth/testsupport/recording_notif.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// --- packets as a phone sends them

QByteArray Be16(int v)
{
    return QByteArray(1, char((v >> 8) & 0xFF)) + char(v & 0xFF);
}

QByteArray Be32(qint64 v)
{
    // Takes a qint64 so that lengths with the top bit set, such as 0x80000000, can be written as
    // plain positive numbers.
    return Be16(int((v >> 16) & 0xFFFF)) + Be16(int(v & 0xFFFF));
}

QByteArray Packet(quint8 op, const QByteArray& rest)
{
    // The length field counts the opcode and itself, hence the 3: a packet without content is op
    // 00 03.
    return QByteArray(1, char(op)) + Be16(int(rest.size()) + 3) + rest;
}

QByteArray Connect(int maxPacket = 0x1000, const QByteArray& headers = {})
{
    // The explicit size 2 keeps the zero byte, at which a plain C string would end. By default the
    // packet reads 80 00 07 10 00 10 00.
    return Packet(0x80, QByteArray("\x10\x00", 2) + Be16(maxPacket) + headers);
}

QByteArray CountHeader(qint64 n)
{
    return QByteArray(1, char(0xC0)) + Be32(n);
}

QByteArray NameHeader(const QString& name)
{
    QByteArray utf16;
    for (QChar c : name)
        utf16 += Be16(c.unicode());
    // The terminating zero character counts in the length: "a.jpg" gives 12 bytes of text and a
    // header length of 15.
    utf16 += Be16(0);
    return QByteArray(1, char(0x01)) + Be16(int(utf16.size()) + 3) + utf16;
}

QByteArray LengthHeader(qint64 n)
{
    return QByteArray(1, char(0xC3)) + Be32(n);
}

QByteArray BodyHeader(const QByteArray& data, bool end = false)
{
    // 0x49 marks the last piece of the object and 0x48 an earlier one; "xy" becomes 48 00 05
    // followed by the two letters.
    return QByteArray(1, char(end ? 0x49 : 0x48)) + Be16(int(data.size()) + 3) + data;
}

QByteArray Put(const QByteArray& headers)
{
    return Packet(0x02, headers);
}

QByteArray PutFinal(const QByteArray& headers)
{
    return Packet(0x82, headers);
}

QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray out;
    // Appended one at a time, so zero bytes are kept.
    for (int b : bytes)
        out += char(b);
    return out;
}

const QByteArray kContinue = Bytes({0x90, 0x00, 0x03});
const QByteArray kSuccess = Bytes({0xA0, 0x00, 0x03});

// A receiving service on a fresh folder, and a socket pair whose one end is
// the phone's.
class ObexPair : public ::testing::Test
{
protected:
    // The station's end.
    int OpenPair()
    {
        int fds[2] = {-1, -1};
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        // The phone's end belongs to the fixture, which must close it; the returned end goes to a
        // TObexFdLink, which closes its own.
        fPhone = fds[1];
        fService.SetOutputPath(fFolder.path());
        fService.SetReceptionEnabled(true);
        fService.SetNotif(&fNotif);
        return fds[0];
    }

    QTemporaryDir fFolder;
    TTestBluetoothService fService{QStringList{QStringLiteral("*.jpg")}};
    TRecordingNotif fNotif;
    int fPhone = -1;
};

// One connection fed by the test itself: the station's end is the engine's
// link, the phone's end is read back for the answers.
class ObexSession : public ObexPair
{
protected:
    void SetUp() override
    {
        fSession = std::make_unique<TBluetoothObexBufferServer>(fService, std::make_unique<TObexFdLink>(OpenPair()));
    }
    void TearDown() override
    {
        // Destroying the session closes the station's end and removes a partial file.
        fSession.reset();
        ::close(fPhone);
    }

    // A fresh connection, for each case of a table.
    void Reopen()
    {
        // Changes the session and the sockets alone. The folder, the service with its counters and
        // the recorded notifications carry over, so a case can see files left by the one before.
        TearDown();
        SetUp();
    }
    // Feeds the bytes; the engine's answer (false: the connection ends).
    bool Feed(const QByteArray& bytes) { return fSession->ProcessRecvData(bytes); }
    // Feeds and expects the engine to refuse with `message`.
    void FeedFails(const QByteArray& bytes, const QString& message)
    {
        try {
            Feed(bytes);
            ADD_FAILURE() << "accepted, expected: " << message.toStdString();
        } catch (const Exception& e) {
            // Compares the whole message, which tells apart failures that are all thrown as the
            // same type.
            EXPECT_EQ(e.Message(), message);
        }
    }
    // What the station has sent so far.
    QByteArray Answers()
    {
        QByteArray out;
        pollfd p{fPhone, POLLIN, 0};
        // A zero timeout is enough: Feed runs the engine on this thread, so its answers already
        // wait in the socket when it returns.
        while (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) {
            char buf[256];
            const ssize_t n = ::recv(fPhone, buf, sizeof buf, MSG_DONTWAIT);
            if (n <= 0)
                break;
            out.append(buf, qsizetype(n));
        }
        return out;
    }
    void Connected()
    {
        ASSERT_TRUE(Feed(Connect()));
        // Reads the seven-byte CONNECT answer away, so that a later Answers() starts with what the
        // test itself provokes.
        ASSERT_EQ(Answers().size(), 7);
    }
    // The folder's entries, hidden ones included.
    QStringList Stored() const
    {
        // Hidden files must be listed, or a forgotten partial file, whose name starts with a dot,
        // would go unnoticed.
        return QDir(fFolder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QByteArray Content(const QString& name) const
    {
        QFile f(QDir(fFolder.path()).filePath(name));
        // A marker instead of an empty array, so that a missing file does not pass for an empty
        // one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }

    std::unique_ptr<TBluetoothObexBufferServer> fSession;
};

TEST_F(ObexSession, ConnectIsAcceptedWithTheClientsMaximumEchoed)
{
    // Two different bytes, 0x12 and 0x34, would show up a swapped byte order in the echo.
    EXPECT_TRUE(Feed(Connect(0x1234)));
    EXPECT_EQ(Answers(), Bytes({0xA0, 0x00, 0x07, 0x10, 0x00, 0x12, 0x34}));
}

TEST_F(ObexSession, AConnectArrivingInPiecesIsAssembledFirst)
{
    const QByteArray connect = Connect(0x0400);
    // Feeds all bytes but the last one by one. Six of the seven must bring no answer, including
    // the third, which completes the length field.
    for (qsizetype i = 0; i + 1 < connect.size(); ++i) {
        EXPECT_TRUE(Feed(connect.mid(i, 1)));
        EXPECT_EQ(Answers(), QByteArray()) << "answered after byte " << i;
    }
    EXPECT_TRUE(Feed(connect.right(1)));
    EXPECT_EQ(Answers(), Bytes({0xA0, 0x00, 0x07, 0x10, 0x00, 0x04, 0x00}));
}

TEST_F(ObexSession, PacketsArrivingTogetherAreEachAnswered)
{
    // Three packets in a single call. The body is split over two PUTs, so the name must survive
    // from the first to the second.
    EXPECT_TRUE(Feed(Connect() + Put(NameHeader("a.jpg") + BodyHeader("xy")) + PutFinal(BodyHeader("z", true))));
    EXPECT_EQ(Answers().mid(7), kContinue + kSuccess);
    EXPECT_EQ(Content("a.jpg"), "xyz");
}

TEST_F(ObexSession, WhileReceptionIsOffConnectIsRefusedAndPutFails)
{
    // SetUp has switched reception on, so it is switched off here, before CONNECT. The refusal
    // leaves the session alive, and it is the PUT that fails.
    fService.SetReceptionEnabled(false);
    EXPECT_TRUE(Feed(Connect()));
    EXPECT_EQ(Answers(), Bytes({0x53, 0x00, 0x03}));
    FeedFails(PutFinal(NameHeader("a.jpg") + BodyHeader("x", true)), "OBEX: unexpected put command");
    EXPECT_EQ(Stored(), QStringList());
}

TEST_F(ObexSession, BadFramesEndTheConnection)
{
    // The short CONNECT is 5 bytes long where 7 are needed. The third case declares a length of 2,
    // less than the three bytes that carry it.
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"small client packet", Connect(200), "OBEX: invalid connection frame (lg buf)"},
        {"short connect", Packet(0x80, Bytes({0x10, 0x00})), "OBEX: invalid connection frame"},
        {"length below its own header", Bytes({0x80, 0x00, 0x02}), "OBEX: invalid frame length (2)"},
        {"put before connect", Put(NameHeader("a.jpg")), "OBEX: unexpected put command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reopen();
        FeedFails(c.bytes, c.message);
    }
}

TEST_F(ObexSession, BadPutHeadersEndTheConnection)
{
    // Each packet breaks one parsing rule. The first header declares 9 bytes where 4 lie in the
    // packet; 0x97 calls for one data byte and 0xC3 for four. The length 0x80000000 turns negative
    // as a 32-bit integer. The last case ends the object without an end-of-body header.
    struct Case {
        const char* what;
        QByteArray packet;
        QString message;
    } cases[] = {
        {"header past the packet", Put(Bytes({0x01, 0x00, 0x09, 0x00})), "TFormBluetoothBuffer.optHeaderRead: failure(0)"},
        {"header length below 3", Put(Bytes({0x42, 0x00, 0x02})), "TFormBluetoothBuffer.optHeaderRead: failure(0)"},
        {"byte header cut", Put(Bytes({0x97})), "TFormBluetoothBuffer.optHeaderRead: failure(1)"},
        {"four-byte header cut", Put(Bytes({0xC3, 0x00, 0x01})), "TFormBluetoothBuffer.optHeaderRead: failure(2)"},
        {"negative length", Put(NameHeader("a.jpg") + LengthHeader(0x80000000LL)),
         "TFormBluetoothBufferServer.ProcessRecvFrame: invalid file length"},
        {"two bodies", Put(NameHeader("a.jpg") + BodyHeader("a") + BodyHeader("b")),
         "TFormBluetoothBufferServer.ProcessRecvFrame: invalid put header"},
        {"body without a name", Put(BodyHeader("a")), "TFormBluetoothBufferServer.tempStreamWrite: put command / unexpected datas"},
        {"final with the object open", PutFinal(NameHeader("a.jpg") + BodyHeader("a")),
         "ProcessRecvFrame: stream should be closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reopen();
        Connected();
        FeedFails(c.packet, c.message);
        // Done before looking at the folder: the last case fails with its temporary file open,
        // which goes away with the session.
        fSession.reset();
        EXPECT_EQ(Stored(), QStringList());
    }
}

TEST_F(ObexSession, APhotoInSeveralPacketsIsStoredOnceWhole)
{
    Connected();
    const QByteArray photo = QByteArray(600, 'p') + QByteArray(600, 'q') + QByteArray(300, 'r');
    // Name and length without a body: answered with "continue", but no file is opened yet. The
    // start notification therefore comes with the first body, directly before the first progress
    // call.
    EXPECT_TRUE(Feed(Put(NameHeader("photo.jpg") + LengthHeader(photo.size()))));
    EXPECT_TRUE(Feed(Put(BodyHeader(photo.mid(0, 600)))));
    EXPECT_TRUE(Feed(Put(BodyHeader(photo.mid(600, 600)))));
    // At this point 1200 of 1500 bytes are on disk under the temporary name, which does not
    // contain ".jpg".
    EXPECT_EQ(Stored().filter(".jpg"), QStringList()) << "visible before it is whole";
    EXPECT_TRUE(Feed(PutFinal(BodyHeader(photo.mid(1200), true))));

    EXPECT_EQ(Answers(), kContinue + kContinue + kContinue + kSuccess);
    EXPECT_EQ(Stored(), QStringList{"photo.jpg"});
    EXPECT_EQ(Content("photo.jpg"), photo);
    EXPECT_EQ(fNotif.Calls(), (QStringList{"start photo.jpg 1500", "progress photo.jpg 600/1500",
                                           "progress photo.jpg 1200/1500", "progress photo.jpg 1500/1500",
                                           "end photo.jpg 1500"}));
}

TEST_F(ObexSession, ASizeOtherThanAnnouncedStoresNothing)
{
    Connected();
    EXPECT_TRUE(Feed(Put(NameHeader("photo.jpg") + LengthHeader(1000))));
    // One byte short of the announced 1000. The comparison is made on the end-of-body header,
    // after the data has been written.
    FeedFails(PutFinal(BodyHeader(QByteArray(999, 'x'), true)),
              "TFormBluetoothBufferServer.tempStreamFinalize: received size doesn't match expected size !");
    fSession.reset();
    EXPECT_EQ(Stored(), QStringList());
}

TEST_F(ObexSession, ANameTakenGetsTheNextNumber)
{
    Connected();
    for (const char* content : {"first", "second", "third"})
        EXPECT_TRUE(Feed(PutFinal(NameHeader("photo.jpg") + BodyHeader(content, true))));
    // Sorted by name, where '-' comes before '.', so the numbered files precede photo.jpg although
    // they arrived later.
    EXPECT_EQ(Stored(), (QStringList{"photo-1.jpg", "photo-2.jpg", "photo.jpg"}));
    EXPECT_EQ(Content("photo.jpg"), "first");
    EXPECT_EQ(Content("photo-2.jpg"), "third");
    // The end notification gives the numbered name; 6 is the size of "second".
    EXPECT_TRUE(fNotif.Calls().contains("end photo-1.jpg 6"));
}

TEST_F(ObexSession, HostileNamesLandAsPlainNamesInTheFolder)
{
    // The parent folder, where "../" in a name could lead.
    const QDir outside(fFolder.path() + "/..");
    struct Case {
        QString sent, stored;
    } cases[] = {
        {"../../evil.jpg", "evil.jpg"},
        {"C:\\DCIM\\Camera\\IMG_1.jpg", "IMG_1.jpg"},
        {"/etc/cron.d/x.jpg", "x.jpg"},
        {".hidden.jpg", "hidden.jpg"},
        {"..", "received"},
        {"a\nb|c.jpg", "a_b_c.jpg"},
    };
    Connected();
    for (const Case& c : cases)
        EXPECT_TRUE(Feed(PutFinal(NameHeader(c.sent) + BodyHeader("x", true))));
    QStringList expected;
    for (const Case& c : cases)
        expected << c.stored;
    // Stored() lists by name, so the expected names are sorted as well before the comparison.
    expected.sort();
    EXPECT_EQ(Stored(), expected);
    EXPECT_FALSE(outside.exists("evil.jpg"));
}

TEST_F(ObexSession, ADeleteRequestStoresAndDeletesNothing)
{
    Connected();
    EXPECT_TRUE(Feed(PutFinal(NameHeader("old.jpg") + BodyHeader("x", true))));
    // A final PUT with a name but no body header asks for a deletion. No file is opened, the
    // answer is still success, and the old.jpg stored just before must remain.
    EXPECT_TRUE(Feed(PutFinal(NameHeader("old.jpg") + LengthHeader(10))));
    EXPECT_EQ(Answers(), kSuccess + kSuccess);
    EXPECT_EQ(Stored(), QStringList{"old.jpg"});
    // The request leaves no name behind for a nameless object.
    FeedFails(PutFinal(BodyHeader("y", true)), "TFormBluetoothBufferServer.tempStreamWrite: put command / unexpected datas");
}

TEST_F(ObexSession, AnEmptyEndOfBodyStoresAnEmptyFile)
{
    Connected();
    EXPECT_TRUE(Feed(Put(NameHeader("empty.jpg"))));
    // The end-of-body header holds no data. It still has to open and finish a file, so an object
    // of zero bytes is stored and announced like another.
    EXPECT_TRUE(Feed(PutFinal(BodyHeader({}, true))));
    EXPECT_EQ(Stored(), QStringList{"empty.jpg"});
    EXPECT_EQ(Content("empty.jpg"), "");
    EXPECT_TRUE(fNotif.Calls().contains("end empty.jpg 0"));
}

TEST_F(ObexSession, ACountOfZeroMakesEveryPutFail)
{
    // CONNECT itself succeeds with a count of 0; the refusal comes with the first PUT, which
    // requires a count above zero.
    EXPECT_TRUE(Feed(Connect(0x1000, CountHeader(0))));
    EXPECT_EQ(Answers().left(1), Bytes({0xA0}));
    FeedFails(PutFinal(NameHeader("a.jpg") + BodyHeader("x", true)), "OBEX: unexpected put command");
}

TEST_F(ObexSession, AbortOrDisconnectEndsTheConnectionUnansweredAndDropsThePartialObject)
{
    // 0x83 is neither an abort (0xFF) nor a disconnect (0x81) but a GET, which ends the connection
    // in the same way.
    for (quint8 op : {quint8(0xFF), quint8(0x81), quint8(0x83)}) {
        SCOPED_TRACE(int(op));
        Reopen();
        Connected();
        // Four body bytes open the temporary file, so there is something to drop when the
        // connection ends.
        EXPECT_TRUE(Feed(Put(NameHeader("part.jpg") + BodyHeader("half"))));
        EXPECT_EQ(Answers(), kContinue);
        EXPECT_FALSE(Feed(Packet(op, {})));
        EXPECT_EQ(Answers(), QByteArray());
        fSession.reset();
        EXPECT_EQ(Stored(), QStringList());
    }
}

TEST_F(ObexSession, AnObjectOverTheSizeLimitIsRefused)
{
    // The first number limits the objects of a period, the second the bytes of one object.
    fService.SetLimits({10, 100});
    struct Case {
        const char* what;
        // Both cases exceed the limit by one byte but fail in different places: the announced
        // length while the headers are read, the unannounced body when it is about to be written,
        // with the temporary file already open.
        QByteArray put;
    } cases[] = {
        {"announced", Put(NameHeader("big.jpg") + LengthHeader(101))},
        {"sent", Put(NameHeader("big.jpg") + BodyHeader(QByteArray(101, 'x')))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reopen();
        fService.SetLimits({10, 100});
        Connected();
        try {
            Feed(c.put);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith("OBEX: file too large")) << e.Message().toStdString();
        }
        // The refusal code must be on its way although Feed threw, since the engine answers before
        // raising.
        EXPECT_EQ(Answers(), Bytes({0xCD, 0x00, 0x03}));
        fSession.reset();
        EXPECT_EQ(Stored(), QStringList());
    }
}

TEST_F(ObexSession, AnObjectOfExactlyTheLimitIsStored)
{
    fService.SetLimits({10, 100});
    Connected();
    // The counterpart of the 101 bytes above: the announced length and the bytes written may both
    // equal the limit.
    EXPECT_TRUE(Feed(PutFinal(NameHeader("max.jpg") + LengthHeader(100) + BodyHeader(QByteArray(100, 'x'), true))));
    EXPECT_EQ(Stored(), QStringList{"max.jpg"});
}

TEST_F(ObexSession, TheFileCountIsCappedPerReceptionPeriod)
{
    fService.SetLimits({2, 1000});
    Connected();
    EXPECT_TRUE(Feed(PutFinal(NameHeader("1.jpg") + BodyHeader("x", true))));
    EXPECT_TRUE(Feed(PutFinal(NameHeader("2.jpg") + BodyHeader("x", true))));
    // Discards the two success answers, so the next check sees just the refusal.
    Answers();
    // Two objects are stored, which reaches the limit of 2, so the third fails as its file would
    // be opened.
    FeedFails(PutFinal(NameHeader("3.jpg") + BodyHeader("x", true)), "OBEX: too many files received (2 allowed)");
    EXPECT_EQ(Answers(), Bytes({0xC3, 0x00, 0x03}));
    EXPECT_EQ(Stored(), (QStringList{"1.jpg", "2.jpg"}));

    // Turned on again while on: the same period; off and on: a new one.
    fService.SetReceptionEnabled(true);
    EXPECT_EQ(fService.ObjectsStored(), 2);
    fService.SetReceptionEnabled(false);
    fService.SetReceptionEnabled(true);
    EXPECT_EQ(fService.ObjectsStored(), 0);
}

// The bytes add up over the objects of one period, announced or sent; a new
// period starts from nothing.
TEST_F(ObexSession, TheBytesOfAReceptionPeriodAreCapped)
{
    // Two objects of 30 bytes leave 40 of the 100. A third one fails by announcing 41, by sending
    // 41 at once, or by sending 40, which fit exactly, and then one more.
    struct Case {
        const char* what;
        QByteArray third;
        QByteArray more; // after the third was accepted
    } cases[] = {
        {"announced", Put(NameHeader("3.jpg") + LengthHeader(41)), {}},
        {"sent", Put(NameHeader("3.jpg") + BodyHeader(QByteArray(41, 'x'))), {}},
        {"sent in parts", Put(NameHeader("3.jpg") + BodyHeader(QByteArray(40, 'x'))), Put(BodyHeader("x"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reopen();
        // The folder outlives Reopen; files left from the previous case would make this one store
        // numbered names.
        for (const QString& f : Stored())
            QFile::remove(QDir(fFolder.path()).filePath(f));
        // Off and on again starts a new period. Reopen does not do that, as it merely sets
        // reception on while it is on already.
        fService.SetReceptionEnabled(false);
        fService.SetReceptionEnabled(true);
        // The third number limits the bytes of the whole period. The limit per object is also 100,
        // so objects of at most 41 bytes cannot trip it, and the failure comes from the period.
        fService.SetLimits({10, 100, 100});
        Connected();
        EXPECT_TRUE(Feed(PutFinal(NameHeader("1.jpg") + BodyHeader(QByteArray(30, 'x'), true))));
        // The second object announces its length and the first does not; both must count by the
        // bytes they brought.
        EXPECT_TRUE(Feed(PutFinal(NameHeader("2.jpg") + LengthHeader(30) + BodyHeader(QByteArray(30, 'x'), true))));
        EXPECT_EQ(fService.BytesStored(), 60);
        Answers();
        QByteArray last = c.third;
        if (!c.more.isEmpty()) {
            EXPECT_TRUE(Feed(c.third));
            EXPECT_EQ(Answers(), kContinue) << "40 more bytes still fit";
            last = c.more;
        }
        FeedFails(last, "OBEX: too many bytes received (100 allowed)");
        EXPECT_EQ(Answers(), Bytes({0xCD, 0x00, 0x03}));
        fSession.reset();
        EXPECT_EQ(Stored(), (QStringList{"1.jpg", "2.jpg"}));
    }
    fService.SetReceptionEnabled(false);
    fService.SetReceptionEnabled(true);
    EXPECT_EQ(fService.BytesStored(), 0) << "a new period";
}

TEST_F(ObexSession, AMissingFolderFailsTheObject)
{
    // The folder does not exist, and creating a temporary file does not create its folder. The
    // failure comes with the first body, not with CONNECT.
    fService.SetOutputPath(fFolder.path() + "/gone");
    Connected();
    try {
        Feed(PutFinal(NameHeader("a.jpg") + BodyHeader("x", true)));
        ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
        // Compares the beginning alone, as the rest of the message holds the folder and the
        // system's error text.
        EXPECT_TRUE(e.Message().startsWith("TFormBluetoothBufferServer.tempStreamWrite: temporary file creation failure"))
            << e.Message().toStdString();
    }
}

// --- whole connections on a thread of their own, as the accept loop serves them

class ObexConnection : public ObexPair
{
protected:
    void SetUp() override
    {
        // The capture calls OpenPair() on the test's thread before the new one starts, so fPhone
        // and the service settings are in place when serving begins.
        fServer = std::thread([this, fd = OpenPair()] {
            try {
                ObexConnectionServe(fService, std::make_unique<TObexFdLink>(fd));
            } catch (const std::exception& e) {
                // Caught here because an exception leaving a thread function would terminate the
                // whole program.
                fService.ReportConnectionError(e, QStringLiteral("test"));
            }
        });
    }
    void TearDown() override
    {
        // Set before join(): the serving loop sees it after its current wait at the latest,
        // whereas joining first could block for good on a phone that stays silent. A thread still
        // joinable when destroyed would terminate the program, so tests that stop early rely on
        // this too.
        fService.SetAppTerminated(true);
        if (fServer.joinable())
            fServer.join();
        if (fPhone >= 0)
            ::close(fPhone);
    }

    void Send(const QByteArray& bytes) { ASSERT_EQ(::send(fPhone, bytes.constData(), size_t(bytes.size()), 0), bytes.size()); }
    // The next `n` bytes the station sends (bounded wait, so a fault fails).
    QByteArray Receive(qsizetype n)
    {
        QByteArray out;
        while (out.size() < n) {
            pollfd p{fPhone, POLLIN, 0};
            if (::poll(&p, 1, 10000) != 1)
                break;
            char buf[64];
            // Asks for no more than is still missing, so that a following answer stays in the
            // socket for the next Receive. On a timeout the shorter result makes the comparison
            // fail.
            const ssize_t got = ::recv(fPhone, buf, size_t(std::min<qsizetype>(n - out.size(), 64)), 0);
            if (got <= 0)
                break;
            out.append(buf, qsizetype(got));
        }
        return out;
    }
    // Waits for the station to close its end.
    bool ClosedByStation()
    {
        pollfd p{fPhone, POLLIN, 0};
        char c;
        // A zero from recv means the peer has closed. An unread answer would yield a byte instead,
        // so tests read what they expect before calling this.
        return ::poll(&p, 1, 10000) == 1 && ::recv(fPhone, &c, 1, 0) == 0;
    }

    std::thread fServer;
};

TEST_F(ObexConnection, APushFromConnectToDisconnectIsAnnouncedInOrder)
{
    Send(Connect());
    EXPECT_EQ(Receive(7).left(1), Bytes({0xA0}));
    Send(Put(NameHeader("a.jpg") + LengthHeader(3) + BodyHeader("ab")));
    EXPECT_EQ(Receive(3), kContinue);
    Send(PutFinal(BodyHeader("c", true)));
    EXPECT_EQ(Receive(3), kSuccess);
    Send(Packet(0x81, {}));
    EXPECT_TRUE(ClosedByStation());
    // Joined before the recorded calls are read: the thread has then finished adding to them, and
    // TearDown finds nothing left to join.
    fServer.join();
    EXPECT_EQ(fNotif.Calls(), (QStringList{"connect", "start a.jpg 3", "progress a.jpg 2/3", "progress a.jpg 3/3",
                                           "end a.jpg 3", "disconnect"}));
}

TEST_F(ObexConnection, AFailureIsReportedAfterTheConnectionEnds)
{
    Send(Connect(100));
    EXPECT_TRUE(ClosedByStation());
    fServer.join();
    // The maximum of 100 is too small, so CONNECT throws. The end notification precedes the error
    // because ObexConnectionServe sends it before passing the exception on. The error is recorded
    // after the socket has closed, which makes the join above necessary.
    EXPECT_EQ(fNotif.Calls(), (QStringList{"connect", "disconnect", "error OBEX: invalid connection frame (lg buf)"}));
}

TEST_F(ObexConnection, APhoneThatGoesAwayMidObjectLeavesNothing)
{
    Send(Connect());
    Receive(7);
    Send(Put(NameHeader("a.jpg") + BodyHeader("partial")));
    EXPECT_EQ(Receive(3), kContinue);
    ::close(fPhone);
    // Marks the descriptor as closed, so that TearDown does not close it again.
    fPhone = -1;
    fServer.join();
    // A vanished phone is an ordinary end of the connection: the loop stops as Connected() turns
    // false, and no error follows "disconnect".
    EXPECT_EQ(fNotif.Calls().last(), "disconnect");
    EXPECT_EQ(QDir(fFolder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ObexConnection, TerminatingTheServiceEndsTheConnection)
{
    Send(Connect());
    Receive(7);
    // The server is idle, waiting for bytes that do not come, and has to notice the flag when that
    // wait runs out.
    fService.SetAppTerminated(true);
    EXPECT_TRUE(ClosedByStation());
    fServer.join();
    EXPECT_EQ(fNotif.Calls(), (QStringList{"connect", "disconnect"}));
}

} // namespace
