/*
 * Runs the receiving side of object push. ObexConnectionServe pulls bytes from the link and hands
 * them to ProcessRecvData, which cuts them into packets; the server class dispatches those by
 * opcode, and a PUT feeds its body to the tempStream methods. The name, announced length and open
 * temporary file persist between packets, since one object may span many. A protocol, limit or
 * storage failure is an exception that ends the connection, and destroying the buffer then removes
 * the partial file.
 */
#include "sources/bluetooth/obex_session.h"

#include "foundation/texts/exceptions.h"
#include "sources/bluetooth/bluetooth_service.h"
#include "sources/bluetooth/received_names.h"

#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Bounds how long an idle connection takes to notice AppTerminated(), which is tested between two
// receives.
constexpr int kReceiveWaitMs = 100;
constexpr int kMinClientPacket = 250;
constexpr int kMaxNumberedNames = 10000;

quint16 Be16(const QByteArray& b, qsizetype at)
{
    // The quint8 casts stop a byte such as 0x90 from being sign-extended where char is signed.
    // Callers check that both bytes exist.
    return quint16(quint8(b[at]) << 8 | quint8(b[at + 1]));
}

quint32 Be32(const QByteArray& b, qsizetype at)
{
    // Widened to unsigned before the shift, so a set top bit does not land in a signed int.
    return quint32(Be16(b, at)) << 16 | Be16(b, at + 2);
}

QByteArray Response(quint8 code)
{
    const char bytes[3] = {char(code), 0x00, 0x03};
    return QByteArray(bytes, 3);
}

// One header of a packet: where it lies and where its data lies.
struct THeader
{
    quint8 id;
    qsizetype size;
    qsizetype dataStart;
    qsizetype dataSize;
};

// The header at `pos`, which must lie wholly inside the packet.
THeader HeaderAt(const QByteArray& p, qsizetype pos)
{
    // The top two bits of the id tell how the data is laid out. With 0x49, 0x49 & 0xC0 is 0x40: a
    // two-byte length follows that counts the three header bytes too, so a length of 9 means 6
    // data bytes. 0x80 carries one byte and 0xC0 four.
    const quint8 id = quint8(p[pos]);
    switch (id & 0xC0) {
    case 0x00:
    case 0x40: {
        if (pos + 3 > p.size())
            throw Exception(QStringLiteral("TFormBluetoothBuffer.optHeaderRead: failure(0)"));
        const qsizetype len = Be16(p, pos + 1);
        // A length below 3 would not cover the header itself, and 0 would keep the callers' loops
        // at the same position for good.
        if (len < 3 || pos + len > p.size())
            throw Exception(QStringLiteral("TFormBluetoothBuffer.optHeaderRead: failure(0)"));
        return {id, len, pos + 3, len - 3};
    }
    case 0x80:
        if (pos + 2 > p.size())
            throw Exception(QStringLiteral("TFormBluetoothBuffer.optHeaderRead: failure(1)"));
        return {id, 2, pos + 1, 1};
    default:
        if (pos + 5 > p.size())
            throw Exception(QStringLiteral("TFormBluetoothBuffer.optHeaderRead: failure(2)"));
        return {id, 5, pos + 1, 4};
    }
}

// UTF-16 big-endian up to a zero character or the end of the header.
QString NameOf(const QByteArray& p, const THeader& h)
{
    QString name;
    // Testing i + 1 leaves out an odd last byte, which is half a character. Code units are
    // appended as they come, so surrogate pairs stay intact.
    for (qsizetype i = h.dataStart; i + 1 < h.dataStart + h.dataSize; i += 2) {
        const char16_t c = Be16(p, i);
        if (c == 0)
            break;
        name += QChar(c);
    }
    return name;
}

void Notify(TBluetoothServiceBase& service, const auto& call)
{
    // The service may have no listener; the call is then skipped.
    if (IBluetoothObexNotif* notif = service.Notif())
        call(*notif);
}

} // namespace

TBluetoothObexBuffer::TBluetoothObexBuffer(TBluetoothServiceBase& service, std::unique_ptr<IObexLink> link)
    : fService(service), fLink(std::move(link))
{
}

TBluetoothObexBuffer::~TBluetoothObexBuffer() = default;

bool TBluetoothObexBuffer::ProcessRecvData(const QByteArray& bytes)
{
    // Bytes may come in any portions: a packet can span several calls, and one call can bring
    // several packets. fLenFrame is -1 until the three bytes of opcode and length are in, and then
    // keeps the length while the rest arrives.
    fbytesFrame += bytes;
    for (;;) {
        if (fLenFrame == -1) {
            if (fbytesFrame.size() < 3)
                return true;
            fLenFrame = Be16(fbytesFrame, 1);
            // The length counts its own three bytes. With 0, nothing would be removed from the
            // buffer and an empty packet would reach the dispatcher.
            if (fLenFrame < 3)
                throw Exception(QStringLiteral("OBEX: invalid frame length (%1)").arg(fLenFrame));
        }
        if (fbytesFrame.size() < fLenFrame)
            return true;
        // The packet is taken out and fLenFrame reset before the handler runs, so the buffer then
        // starts at the next packet.
        const QByteArray packet = fbytesFrame.left(fLenFrame);
        fbytesFrame.remove(0, fLenFrame);
        fLenFrame = -1;
        if (!ProcessRecvFrame(packet))
            return false;
    }
}

TBluetoothObexBufferServer::TBluetoothObexBufferServer(TBluetoothServiceBase& service, std::unique_ptr<IObexLink> link)
    : TBluetoothObexBuffer(service, std::move(link))
{
}

// Defined in this file because the header only forward-declares QTemporaryFile, and unique_ptr
// needs the complete type to delete it.
TBluetoothObexBufferServer::~TBluetoothObexBufferServer()
{
    tempStreamCancel();
}

bool TBluetoothObexBufferServer::ProcessRecvFrame(const QByteArray& packet)
{
    // For PUT, bit 0x80 marks the last packet of an object, hence two opcodes for one handler.
    // False ends the connection without an answer.
    switch (quint8(packet[0])) {
    case 0x80:
        return connectFrame(packet);
    case 0x02:
    case 0x82:
        return putFrame(packet);
    case 0x81:
        fObjCountToRecv = 0;
        return false;
    default:
        // GET, SETPATH, ABORT and the rest end the connection unanswered.
        return false;
    }
}

bool TBluetoothObexBufferServer::connectFrame(const QByteArray& packet)
{
    // Seven bytes are the fixed part: opcode, length, version, flags and the client's maximum
    // packet size at offset 5. Headers start at 7.
    if (packet.size() < 7)
        throw Exception(QStringLiteral("OBEX: invalid connection frame"));
    const qint32 maxPacket = Be16(packet, 5);
    if (maxPacket < kMinClientPacket)
        throw Exception(QStringLiteral("OBEX: invalid connection frame (lg buf)"));
    flgBufMax = maxPacket;
    if (!fService.ReceptionEnabled()) {
        // Without the final bit, as the phones that use this station expect.
        Send(Response(kServiceUnavailableNoFinal));
        // The connection stays open, but on a fresh one fObjCountToRecv is still 0, so a PUT that
        // follows throws.
        return true;
    }
    // One object is assumed unless a 0xC0 header states a count. A stated 0 is kept and makes the
    // next PUT fail.
    fObjCountToRecv = 1;
    for (qsizetype pos = 7; pos < packet.size();) {
        const THeader h = HeaderAt(packet, pos);
        if (h.id == 0xC0)
            fObjCountToRecv = qint32(Be32(packet, h.dataStart));
        pos += h.size;
    }
    // Success, total length 7, version 0x10, no flags, then the client's own maximum: 0x1234 goes
    // back as 0x12 0x34.
    const char accepted[7] = {char(kSuccess), 0x00, 0x07, 0x10, 0x00, char(maxPacket >> 8), char(maxPacket & 0xFF)};
    Send(QByteArray(accepted, 7));
    return true;
}

bool TBluetoothObexBufferServer::putFrame(const QByteArray& packet)
{
    if (fObjCountToRecv <= 0)
        throw Exception(QStringLiteral("OBEX: unexpected put command"));
    const bool final = quint8(packet[0]) == 0x82;
    const TBluetoothLimits limits = fService.Limits();
    const qint64 maxBytes = limits.maxObjectBytes;
    bool hasBody = false;
    bool endOfBody = false;
    qsizetype bodyStart = 0;
    qint32 bodySize = 0;
    // The headers are all read before anything is written, so a name or length that follows the
    // body in the same packet still applies to it.
    for (qsizetype pos = 3; pos < packet.size();) {
        const THeader h = HeaderAt(packet, pos);
        switch (h.id) {
        case 0x01:
            fFileName = NameOf(packet, h);
            break;
        case 0xC3: {
            const qint32 length = qint32(Be32(packet, h.dataStart));
            // A length of 0x80000000 or more turns negative as qint32; caught here, it cannot pass
            // for the markers -1 and -2.
            if (length < 0)
                throw Exception(QStringLiteral("TFormBluetoothBufferServer.ProcessRecvFrame: invalid file length"));
            // An announced size over a limit is refused before any of the body is sent. refuse
            // throws, so the lines after it do not run.
            if (length > maxBytes)
                refuse(kEntityTooLarge,
                       QStringLiteral("OBEX: file too large (%1 bytes announced, %2 allowed)").arg(length).arg(maxBytes));
            if (fService.BytesStored() + length > limits.maxPeriodBytes)
                refuse(kEntityTooLarge, periodFull(limits));
            fFileLength = length;
            break;
        }
        case 0x48:
        case 0x49:
            if (hasBody)
                throw Exception(QStringLiteral("TFormBluetoothBufferServer.ProcessRecvFrame: invalid put header"));
            hasBody = true;
            endOfBody = h.id == 0x49;
            // A body without an announced length: -1 accepts the object and switches off the size
            // comparison at the end.
            if (fFileLength == -2)
                fFileLength = -1;
            bodyStart = h.dataStart;
            bodySize = qint32(h.dataSize);
            break;
        default:
            break;
        }
        pos += h.size;
    }
    // Called for an empty body too, because the file is opened in there; an empty object thus
    // still gets its file.
    if (hasBody)
        tempStreamWrite(packet.constData() + bodyStart, bodySize);
    if (endOfBody)
        tempStreamFinalize();
    if (final) {
        // The file is still open if the final packet came without an end-of-body header (0x49);
        // the object counts as incomplete.
        if (fFileStm)
            throw Exception(QStringLiteral("ProcessRecvFrame: stream should be closed"));
        // A final without body (a delete request) leaves no name behind for
        // the next object.
        tempStreamCancel();
    }
    Send(Response(final ? kSuccess : kContinue));
    return true;
}

QString TBluetoothObexBufferServer::periodFull(const TBluetoothLimits& limits)
{
    return QStringLiteral("OBEX: too many bytes received (%1 allowed)").arg(limits.maxPeriodBytes);
}

void TBluetoothObexBufferServer::refuse(quint8 code, const QString& why)
{
    // The answer goes out before the throw, as the exception ends the connection and the phone
    // would otherwise not learn the reason.
    Send(Response(code));
    throw Exception(why);
}

void TBluetoothObexBufferServer::tempStreamWrite(const char* data, qint32 count)
{
    const TBluetoothLimits limits = fService.Limits();
    if (!fFileStm) {
        if (fFileName.isEmpty() || fFileLength == -2)
            throw Exception(QStringLiteral("TFormBluetoothBufferServer.tempStreamWrite: put command / unexpected datas"));
        // Tested as an object opens, against those already finished: with a limit of 2, the third
        // is refused at its first body bytes.
        if (fService.ObjectsStored() >= limits.maxObjects)
            refuse(kForbidden, QStringLiteral("OBEX: too many files received (%1 allowed)").arg(limits.maxObjects));
        // Aside in the folder itself, hidden and of no picture type, so
        // that nobody takes it for a received picture before it is whole.
        const QString folder = fService.GetOutputPath();
        auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.obex-XXXXXX.part"));
        // The empty folder is tested before open(), since the template would then point at the
        // root directory.
        if (folder.isEmpty() || !file->open())
            throw Exception(QStringLiteral("TFormBluetoothBufferServer.tempStreamWrite: temporary file creation failure in ") +
                            folder + QStringLiteral(" (") + file->errorString() + QLatin1Char(')'));
        fFileStm = std::move(file);
        fFileWritten = 0;
        const QString name = BluetoothPlainFileName(fFileName);
        Notify(fService, [&](IBluetoothObexNotif& n) { n.OnRecvFileStart(&fService, name, fFileLength); });
    }
    // INT_MAX caps the sum even under a larger configured limit, because fFileWritten is a qint32.
    // The addition itself is done in 64 bits.
    if (qint64(fFileWritten) + count > std::min<qint64>(limits.maxObjectBytes, INT_MAX))
        refuse(kEntityTooLarge, QStringLiteral("OBEX: file too large (more than %1 bytes)").arg(limits.maxObjectBytes));
    // An object is noted in the service when it is finalized, so the bytes of the open one are
    // added here. With 60 stored and 40 written, one more byte makes 101 and breaks a limit of
    // 100.
    if (fService.BytesStored() + fFileWritten + count > limits.maxPeriodBytes)
        refuse(kEntityTooLarge, periodFull(limits));
    const qint64 written = fFileStm->write(data, count);
    if (written != count)
        throw Exception(QStringLiteral("TFormBluetoothBufferServer.tempStreamWrite: File write failure, not enough disk space (%1<>%2) ?")
                            .arg(count)
                            .arg(written));
    fFileWritten += count;
    const QString name = BluetoothPlainFileName(fFileName);
    Notify(fService, [&](IBluetoothObexNotif& n) { n.OnRecvFileProgress(&fService, name, fFileWritten, fFileLength); });
}

void TBluetoothObexBufferServer::tempStreamFinalize()
{
    if (!fFileStm)
        return;
    const bool flushed = fFileStm->flush();
    fFileStm->close();
    if (!flushed)
        throw Exception(QStringLiteral("TFormBluetoothBufferServer.tempStreamFinalize: write failure (") +
                        fFileStm->errorString() + QLatin1Char(')'));
    // A length of -1 was not announced and is not compared. On a mismatch the file keeps its
    // auto-remove and disappears with the stream.
    if (fFileLength >= 0 && fFileLength != fFileWritten)
        throw Exception(QStringLiteral("TFormBluetoothBufferServer.tempStreamFinalize: received size doesn't match expected size !"));
    const QString finalName = storeAside(fFileStm->fileName());
    // Switched off after the move has succeeded: the temporary name is gone, and a failed
    // storeAside must still have its file removed. The object is counted after that, so a failed
    // one uses up no allowance.
    fFileStm->setAutoRemove(false);
    fService.NoteObjectStored(fFileWritten);
    // The end call carries the name really stored, which may be numbered, while start and progress
    // gave the plain one.
    Notify(fService, [&](IBluetoothObexNotif& n) { n.OnRecvFileEnd(&fService, finalName, fFileWritten); });
    tempStreamCancel();
}

QString TBluetoothObexBufferServer::storeAside(const QString& tempPath)
{
    const QString folder = fService.GetOutputPath();
    const QString plain = BluetoothPlainFileName(fFileName);
    const QByteArray from = QFile::encodeName(tempPath);
    // The name for n = 0 is tried first, then the numbered ones. Trying the move itself, rather
    // than looking first, leaves no gap in which another process could take the name.
    for (int n = 0; n < kMaxNumberedNames; ++n) {
        const QString name = BluetoothNumberedName(plain, n);
        const QByteArray to = QFile::encodeName(folder + QLatin1Char('/') + name);
        // Never over a file already there, not even one that appeared just now.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return name;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without the no-replace rename: a new link fails the same way.
            if (::link(from.constData(), to.constData()) == 0) {
                ::unlink(from.constData());
                return name;
            }
        }
        // errno may come from the link attempt by now. EEXIST from either call means the name is
        // taken and the next is tried; other errors give up.
        if (errno != EEXIST)
            throw Exception(QStringLiteral("TFormBluetoothBufferServer.tempStreamFinalize: cannot store ") + name +
                            QStringLiteral(" in ") + folder + QStringLiteral(" (") +
                            QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char(')'));
    }
    throw Exception(QStringLiteral("TFormBluetoothBufferServer.tempStreamFinalize: no free name for ") + plain);
}

void TBluetoothObexBufferServer::tempStreamCancel()
{
    fFileStm.reset(); // an unfinished temporary file goes with it
    fFileName.clear();
    fFileLength = -2;
    fFileWritten = 0;
}

void ObexConnectionServe(TBluetoothServiceBase& service, std::unique_ptr<IObexLink> link)
{
    // Lives outside the try block, so the end notification is sent while the link is still open;
    // the socket closes and a partial file disappears afterwards, on both ways out.
    TBluetoothObexBufferServer buffer(service, std::move(link));
    Notify(service, [&](IBluetoothObexNotif& n) { n.OnRecvConnecStart(&service); });
    try {
        bool go = true;
        while (go && !service.AppTerminated() && buffer.Link().Connected()) {
            const QByteArray bytes = buffer.Link().Receive(kReceiveWaitMs);
            if (!bytes.isEmpty())
                go = buffer.ProcessRecvData(bytes);
        }
    } catch (...) {
        Notify(service, [&](IBluetoothObexNotif& n) { n.OnRecvConnecEnd(&service); });
        throw;
    }
    Notify(service, [&](IBluetoothObexNotif& n) { n.OnRecvConnecEnd(&service); });
}
