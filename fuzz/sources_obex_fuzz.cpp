// Any bytes as what a phone sends to the object-push receiver. What must
// hold for every input: no crash, leak or undefined behaviour (a refusal is
// an exception, and fine); the bytes arriving at once or one by one give the
// same answers, the same stored files and the same refusal; every answer is
// a whole response; what is stored is a plain visible name of the folder,
// within the limits; and no temporary file is left once the connection ends.
#include "sources/bluetooth/obex_session.h"
#include "sources/bluetooth/testsupport/recording_notif.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>

namespace {

constexpr qint32 kMaxObjects = 3;
constexpr qint64 kMaxObjectBytes = 2048;

[[noreturn]] void Fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

// Collects what the station sends.
class TCollectingLink final : public IObexLink
{
public:
    explicit TCollectingLink(QByteArray& sent) : fSent(sent) {}
    QByteArray Receive(int) override { return {}; }
    void Send(const QByteArray& bytes) override { fSent += bytes; }
    bool Connected() const override { return true; }

private:
    QByteArray& fSent;
};

struct TOutcome {
    QByteArray answers;
    QString failure;
    std::map<QString, QByteArray> stored;
};

std::map<QString, QByteArray> StoredIn(const QString& folder)
{
    std::map<QString, QByteArray> out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            Fail("a stored entry cannot be read", name);
        out[name] = f.readAll();
    }
    return out;
}

// One connection on an empty folder, fed whole or a byte at a time; the
// folder is emptied again after.
TOutcome Serve(const QByteArray& bytes, bool byteWise, const QString& folder)
{
    TTestBluetoothService service{QStringList{QStringLiteral("*.jpg")}};
    service.SetOutputPath(folder);
    service.SetReceptionEnabled(true);
    TBluetoothLimits limits;
    limits.maxObjects = kMaxObjects;
    limits.maxObjectBytes = kMaxObjectBytes;
    service.SetLimits(limits);
    TOutcome out;
    {
        TBluetoothObexBufferServer session(service, std::make_unique<TCollectingLink>(out.answers));
        try {
            if (byteWise) {
                for (qsizetype i = 0; i < bytes.size(); ++i)
                    if (!session.ProcessRecvData(bytes.mid(i, 1)))
                        break;
            } else {
                session.ProcessRecvData(bytes);
            }
        } catch (const std::exception& e) {
            out.failure = ExceptionMessage(e);
            if (out.failure.isEmpty())
                out.failure = QStringLiteral("(no message)");
        }
    }
    out.stored = StoredIn(folder);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The same folder both times: a refusal may name it.
    static QTemporaryDir* root = new QTemporaryDir; // never removed: static destruction is no part of an input
    const QString folder = root->filePath(QStringLiteral("Bluetooth"));
    QDir().mkpath(folder);
    const TOutcome whole = Serve(bytes, false, folder);
    const TOutcome single = Serve(bytes, true, folder);
    if (whole.answers != single.answers)
        Fail("answers depend on how the bytes arrive", QString::fromLatin1(whole.answers.toHex()));
    if (whole.failure != single.failure)
        Fail("the refusal depends on how the bytes arrive", whole.failure + QStringLiteral(" / ") + single.failure);
    if (whole.stored != single.stored)
        Fail("stored files depend on how the bytes arrive", QString::number(whole.stored.size()));
    // Responses: a code, then the length of the whole response.
    for (qsizetype at = 0; at < whole.answers.size();) {
        if (at + 3 > whole.answers.size())
            Fail("a response cut short", QString::fromLatin1(whole.answers.toHex()));
        const int length = quint8(whole.answers[at + 1]) << 8 | quint8(whole.answers[at + 2]);
        if (length < 3 || at + length > whole.answers.size())
            Fail("a response of a wrong length", QString::fromLatin1(whole.answers.toHex()));
        at += length;
    }
    if (qint64(whole.stored.size()) > kMaxObjects)
        Fail("more files than allowed", QString::number(whole.stored.size()));
    for (const auto& [name, content] : whole.stored) {
        if (name.startsWith(QLatin1Char('.')))
            Fail("a hidden file (a temporary?) is left", name);
        if (name.contains(QLatin1Char('/')) || QFile::encodeName(name).size() > 255)
            Fail("a name that is no plain name", name);
        if (content.size() > kMaxObjectBytes)
            Fail("a file above the limit", name);
    }
    return 0;
}
