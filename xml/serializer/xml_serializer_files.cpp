#include "xml/serializer/xml_serializer.h"

// The serializer's file operations, apart from the XML writer and builder.

#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"

#include <QBuffer>

namespace {

[[noreturn]] void Misuse(const char* what)
{
    throw Exception(QString::fromLatin1(what) + QStringLiteral(": unexpected context for call"));
}

// Through a temporary file beside the target, renamed over it on success:
// a failed or interrupted save leaves the old file as it was. A failure of
// the file is told as such (its path and the system's reason), whichever
// element was being written when the buffer met it.
void WriteAtomically(const QString& path, const std::function<void(QIODevice&)>& write)
{
    std::unique_ptr<TSaveFile> f = TFileTools::StreamOpenForSave(path);
    try {
        write(*f);
    } catch (...) {
        if (!f->Failed())
            throw; // the object's own fault; the temporary goes with f
        f->cancel();
        throw EInOutError(f->errorString());
    }
    if (!f->commit())
        throw EInOutError(f->errorString());
}

} // namespace

void TXMLSerializer::LoadFromFile(const QString& aFileName)
{
    std::unique_ptr<QFile> f = TFileTools::StreamOpenForRead(aFileName);
    xmlReaderStart(); // the file just opened is closed by its owner when this raises
    fXMLparserStream = std::move(f);
}

void TXMLSerializer::LoadFromCryptedFile(const QString& aFileName)
{
    const QByteArray plain = TAppTools::LoadByteArrayFromCryptedFile(aFileName);
    xmlReaderStart();
    auto buf = std::make_unique<QBuffer>();
    buf->setData(plain);
    buf->open(QIODevice::ReadOnly);
    fXMLparserStream = std::move(buf);
}

void TXMLSerializer::SaveToFile(const QString& aFileName)
{
    if (!fXMLparserObject || fXMLparserRunning)
        Misuse("TXMLSerializer.SaveToFile");
    try {
        WriteAtomically(aFileName, [this](QIODevice& f) { SaveToStream(f); });
    } catch (...) {
        fXMLparserObject = nullptr; // every save needs its own SaveObject
        throw;
    }
}

void TXMLSerializer::SaveToCryptedFile(const QString& aFileName)
{
    QByteArray plain;
    SaveToBytes(plain, "TXMLSerializer.SaveToCryptedFile");
    TFileTools::StreamSaveToFile(TAppTools::CryptXOR(plain, TAppTools::ScrambleKey()), aFileName);
}

