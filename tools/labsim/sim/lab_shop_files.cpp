/*
 * Reads and writes the simulator's XML files and copies records by way of the same XML form. Load
 * and Save handle whole documents; LoadRecords and SaveRecords put the SOAP reader and writer on
 * top of them. CloneRecord and MergeRecord write a record into a document in memory with
 * recordElement and read it back, into a new object or over an existing one. Failures to read or
 * write a file are raised as std::runtime_error with its path.
 */
#include "tools/labsim/sim/lab_shop_files.h"

#include "labservice/contract/contract_record.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace LabShopFiles {

TqrxRef<TqrxDOMDocument> Load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("labsim: cannot read " + path.toStdString());
    TqrxRef<TqrxDOMDocument> doc = TqrxDOMDocument::Create();
    if (!doc->loadxml(QString::fromUtf8(f.readAll()))) {
        const TqrxParseErrorInfo& e = doc->parseError();
        throw std::runtime_error(QStringLiteral("labsim: %1 line %2: %3")
                                     .arg(path)
                                     .arg(e.line)
                                     .arg(e.reason)
                                     .toStdString());
    }
    // Callers use the root element without a null check, so a document without one is refused
    // here.
    if (!doc->documentElementRaw())
        throw std::runtime_error("labsim: " + path.toStdString() + " is empty");
    return doc;
}

void Save(const QString& path, TqrxDOMDocument* doc)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("labsim: cannot write " + path.toStdString());
    TqrxDomToXmlParser writer;
    // The result of write is not tested because QSaveFile remembers a failed write; commit then
    // returns false and the old file stays in place.
    f.write(writer.writeToString(doc).toUtf8());
    if (!f.commit())
        throw std::runtime_error("labsim: cannot write " + path.toStdString());
}

std::vector<std::unique_ptr<TRttiObject>> LoadRecords(const QString& path, const TRttiClass& cls)
{
    TqrxRef<TqrxDOMDocument> doc = Load(path);
    // Load stays outside the try: its messages already name the file and would otherwise name it
    // twice.
    try {
        return SoapResultAs<std::vector<std::unique_ptr<TRttiObject>>>(
            TSoapReader::ReadValue(doc->documentElementRaw(), TSoapType::RecordArrayOf(cls)));
    } catch (const std::exception& e) {
        throw std::runtime_error("labsim: " + path.toStdString() + ": " + e.what());
    }
}

void SaveRecords(const QString& path, const TRttiClass& cls, const std::vector<const TRttiObject*>& records)
{
    TqrxRef<TqrxDOMDocument> doc = TqrxDOMDocument::Create();
    doc->setVersion(QStringLiteral("1.0"));
    doc->setEncoding(QStringLiteral("utf-8"));
    TSoapWriter w(doc);
    TqrxRef<TqrxDOMElement> root = w.AddElement(nullptr, cls.XmlNamespace(), ContractArrayTypeName(cls));
    w.DeclarePrefixes(root);
    doc->setDocumentElement(root);
    for (const TRttiObject* r : records) {
        TqrxRef<TqrxDOMElement> e = w.AddElement(root, cls.XmlNamespace(), cls.XmlTypeName());
        // A null record becomes a nil element, which keeps the positions of the records after it.
        if (r)
            w.WriteRecord(e, *r, cls);
        else
            w.SetNil(e);
    }
    Save(path, doc);
}

namespace {

// The record written as the only element of a document of its own.
TqrxRef<TqrxDOMElement> recordElement(TqrxRef<TqrxDOMDocument>& doc, const TRttiObject& record)
{
    // The document goes back through the reference, so the caller holds it while reading the
    // returned element.
    doc = TqrxDOMDocument::Create();
    TSoapWriter w(doc);
    TqrxRef<TqrxDOMElement> e = w.AddElement(nullptr, record.RttiClass().XmlNamespace(), QStringLiteral("record"));
    w.DeclarePrefixes(e);
    doc->setDocumentElement(e);
    w.WriteRecord(e, record, record.RttiClass());
    return e;
}

} // namespace

std::unique_ptr<TRttiObject> CloneRecord(const TRttiObject& record)
{
    TqrxRef<TqrxDOMDocument> doc;
    TqrxRef<TqrxDOMElement> e = recordElement(doc, record);
    return TSoapReader::ReadRecord(e, record.RttiClass());
}

void MergeRecord(const TRttiObject& changes, TRttiObject& target, const QStringList& kept)
{
    TqrxRef<TqrxDOMDocument> doc;
    TqrxRef<TqrxDOMElement> e = recordElement(doc, changes);
    // ReadRecordInto does not meet a field taken out of the XML, so the target keeps its value.
    // The inner loop goes on until no child of that name is left.
    for (const QString& name : kept)
        while (TqrxDOMElement* field = TSoapReader::Child(e, name))
            e->removeChild(field);
    TSoapReader::ReadRecordInto(e, target);
}

} // namespace LabShopFiles
