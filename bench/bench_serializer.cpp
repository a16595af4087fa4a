// The object serializer against Qt's stream classes writing and reading the
// same data: a tree of 5,000 registered objects of mixed property kinds.
// Prints the time ratios and the peak memory of each side.

#include "bench/bench_peak_memory.h"
#include "bench/bench_ratio.h"
#include "xml/serializer/xml_serializer.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>

// Builds one order with 5,000 lines, then compares saving and loading it through TXMLSerializer
// with hand-written Qt stream code. Both savers read the tree held by Tree(), and both loaders
// read the bytes held by FileBytes(), so each pair works on identical input. Static initialisation
// only queues the two pairs. main then builds the shared data, checks the loaders' line counts,
// takes the memory figures and runs the timing rounds after them.
LC_RTTI_ENUM(TBenchKind, quint8, bkPrint, bkBook, bkCard, bkGift)

class TBenchLine : public TXMLSerializable
{
    LC_RTTI_CLASS(TBenchLine, TXMLSerializable)
public:
    int fId = 0;
    int fQuantity = 0;
    double fPrice = 0;
    QString fLabel;
    bool fSent = false;
    TBenchKind fKind = TBenchKind::bkPrint;
    TDateTime fWhen;
    TSetOf<TBenchKind> fKinds;
    QList<qint32> fCodes;
    QString fComment;
};

class TBenchOrder : public TXMLSerializable
{
    LC_RTTI_CLASS(TBenchOrder, TXMLSerializable)
public:
    QString fReference;
    std::vector<std::unique_ptr<TBenchLine>> fLines;
    qint64 fTotal = 0;
};

// These names come back as literals in QtSave and QtLoad, prefixed with the class name, so a
// rename has to be made in all three places. QtLoad passes over a name it does not match and
// leaves that field at its default.
LC_RTTI_IMPLEMENT(TBenchLine)
{
    b.Field("Id", &TBenchLine::fId);
    b.Field("Quantity", &TBenchLine::fQuantity);
    b.Field("Price", &TBenchLine::fPrice);
    b.Field("Label", &TBenchLine::fLabel);
    b.Field("Sent", &TBenchLine::fSent);
    b.Field("Kind", &TBenchLine::fKind);
    b.Field("When", &TBenchLine::fWhen);
    b.Field("Kinds", &TBenchLine::fKinds);
    b.Field("Codes", &TBenchLine::fCodes);
    b.Field("Comment", &TBenchLine::fComment);
}

LC_RTTI_IMPLEMENT(TBenchOrder)
{
    b.Field("Reference", &TBenchOrder::fReference);
    b.Field("Lines", &TBenchOrder::fLines);
    b.Field("Total", &TBenchOrder::fTotal);
}

namespace {

constexpr int kObjects = 5000;

std::unique_ptr<TBenchOrder> MakeTree()
{
    auto o = std::make_unique<TBenchOrder>();
    o->fReference = QStringLiteral("ORDER-2024-000123");
    for (int i = 0; i < kObjects; ++i) {
        auto l = std::make_unique<TBenchLine>();
        l->fId = 100000 + i;
        l->fQuantity = 1 + i % 7;
        l->fPrice = 0.35 + (i % 100) * 0.01;
        l->fLabel = QStringLiteral("IMG_%1.JPG 10x15 glossy").arg(i, 5, 10, QLatin1Char('0'));
        l->fSent = i % 3 == 0;
        l->fKind = TBenchKind(i % 4);
        l->fWhen = TDateTime(45000.25 + i / 1440.0);
        l->fKinds = TSetOf<TBenchKind>::FromMask(quint64(i % 16));
        l->fCodes = {i, i * 3, -i};
        // One line in five carries characters that XML text must escape; the others leave the
        // string null, so empty elements are exercised too.
        l->fComment = i % 5 == 0 ? QStringLiteral("crop & <border> \"white\"") : QString();
        // The total adds up quantities, not prices: 714 full cycles of 1 to 7 give 19992, and the
        // last two lines add 1 and 2, making 19995.
        o->fTotal += l->fQuantity;
        o->fLines.push_back(std::move(l));
    }
    return o;
}

// Built on the first call and shared from then on. Callers that time something call it beforehand,
// to keep the construction out of their figures.
const TBenchOrder& Tree()
{
    static const std::unique_ptr<TBenchOrder> t = MakeTree();
    return *t;
}

// Runs on the fresh serializer of each save and load, so class registration is part of the
// measured time.
void Register(TXMLSerializer& s)
{
    s.ClassRegister<TBenchOrder>();
    s.ClassRegister<TBenchLine>();
}

QByteArray SerializerSave()
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    TXMLSerializer s;
    Register(s);
    s.SaveObject(&Tree());
    s.SaveToStream(buf);
    // QBuffer writes straight into the array, so the bytes are complete here without closing the
    // buffer.
    return out;
}

const QByteArray& FileBytes()
{
    static const QByteArray b = SerializerSave();
    return b;
}

std::unique_ptr<TBenchOrder> SerializerLoad(const QByteArray& bytes)
{
    TXMLSerializer s;
    Register(s);
    auto buf = std::make_unique<QBuffer>();
    // The data must be set before the buffer is opened, since QBuffer refuses it while open. The
    // buffer lives on the heap because the serializer takes ownership of it.
    buf->setData(bytes);
    buf->open(QIODevice::ReadOnly);
    s.LoadFromStream(std::move(buf));
    return s.LoadObjectAs<TBenchOrder>();
}

// The yardstick: the same elements, attributes and texts, written by hand
// with QXmlStreamWriter.
void Simple(QXmlStreamWriter& w, const QString& name, const char* type, const QString& text)
{
    w.writeStartElement(name);
    w.writeAttribute(QStringLiteral("type"), QLatin1String(type));
    // writeCharacters does the escaping, so callers pass raw text.
    w.writeCharacters(text);
    w.writeEndElement();
}

QByteArray QtSave()
{
    // Indexed by the enumerator's value, so the order must follow TBenchKind.
    static const char* const kinds[] = {"bkPrint", "bkBook", "bkCard", "bkGift"};
    const TBenchOrder& o = Tree();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    // The UTF-8 byte order mark goes directly into the buffer, ahead of the XML declaration that
    // the writer produces.
    buf.write("\xEF\xBB\xBF");
    QXmlStreamWriter w(&buf);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("XmlSerializerV1_0"));
    w.writeStartElement(QStringLiteral("TBenchOrder"));
    Simple(w, QStringLiteral("TBenchOrder.Reference"), "UString", o.fReference);
    w.writeStartElement(QStringLiteral("TBenchOrder.Lines"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("Array"));
    for (size_t i = 0; i < o.fLines.size(); ++i) {
        const TBenchLine& l = *o.fLines[i];
        w.writeStartElement(QStringLiteral("TBenchLine"));
        w.writeAttribute(QStringLiteral("name"), QString::number(i));
        Simple(w, QStringLiteral("TBenchLine.Id"), "Int64", QString::number(l.fId));
        Simple(w, QStringLiteral("TBenchLine.Quantity"), "Int64", QString::number(l.fQuantity));
        Simple(w, QStringLiteral("TBenchLine.Price"), "Double", QString::number(l.fPrice, 'g', 15));
        Simple(w, QStringLiteral("TBenchLine.Label"), "UString", l.fLabel);
        Simple(w, QStringLiteral("TBenchLine.Sent"), "Enumeration", l.fSent ? QStringLiteral("true") : QStringLiteral("false"));
        Simple(w, QStringLiteral("TBenchLine.Kind"), "Enumeration", QLatin1String(kinds[int(l.fKind)]));
        Simple(w, QStringLiteral("TBenchLine.When"), "Double", QString::number(l.fWhen.value, 'g', 15));
        Simple(w, QStringLiteral("TBenchLine.Kinds"), "Int64", QString::number(l.fKinds.Mask()));
        QStringList codes;
        for (qint32 c : l.fCodes)
            codes << QString::number(c);
        Simple(w, QStringLiteral("TBenchLine.Codes"), "ArrayOfInt32", codes.join(QLatin1String("; ")));
        Simple(w, QStringLiteral("TBenchLine.Comment"), "UString", l.fComment);
        w.writeEndElement();
    }
    w.writeEndElement();
    Simple(w, QStringLiteral("TBenchOrder.Total"), "Int64", QString::number(o.fTotal));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// The yardstick reader: the same file into the same objects, by hand.
std::unique_ptr<TBenchOrder> QtLoad(const QByteArray& bytes)
{
    auto o = std::make_unique<TBenchOrder>();
    QXmlStreamReader r(bytes);
    TBenchLine* line = nullptr;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = r.name();
        // Each line element opens a new object, and the field elements that follow fill it until
        // the next one starts. The name attribute is not read; document order decides the
        // position.
        if (name == u"TBenchLine") {
            o->fLines.push_back(std::make_unique<TBenchLine>());
            line = o->fLines.back().get();
            continue;
        }
        // Names without a dot are wrappers, and the Lines element holds child elements.
        // readElementText raises an error when it meets a child element, so these containers must
        // be passed over before it is called.
        if (!name.contains(u'.') || name == u"TBenchOrder.Lines")
            continue;
        const QString text = r.readElementText();
        if (name == u"TBenchOrder.Reference")
            o->fReference = text;
        else if (name == u"TBenchOrder.Total")
            o->fTotal = text.toLongLong();
        else if (!line)
            continue;
        else if (name == u"TBenchLine.Id")
            line->fId = text.toInt();
        else if (name == u"TBenchLine.Quantity")
            line->fQuantity = text.toInt();
        else if (name == u"TBenchLine.Price")
            line->fPrice = text.toDouble();
        else if (name == u"TBenchLine.Label")
            line->fLabel = text;
        else if (name == u"TBenchLine.Sent")
            line->fSent = text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        else if (name == u"TBenchLine.Kind")
            line->fKind = TBenchKind(RttiEnumTypeOf(TBenchKind{}).OrdinalOf(text));
        else if (name == u"TBenchLine.When")
            line->fWhen = TDateTime(text.toDouble());
        else if (name == u"TBenchLine.Kinds")
            line->fKinds = TSetOf<TBenchKind>::FromMask(text.toULongLong());
        else if (name == u"TBenchLine.Codes") {
            // Splitting at the semicolon leaves a space before the later numbers, hence the trim:
            // "5; 15; -5" becomes 5, 15 and -5.
            line->fCodes.clear();
            for (const QString& p : text.split(QLatin1Char(';')))
                line->fCodes.append(p.trimmed().toInt());
        } else if (name == u"TBenchLine.Comment")
            line->fComment = text;
    }
    // A malformed document also ends the loop, because atEnd turns true on an error. The order
    // then holds whatever was read up to that point.
    return o;
}

void BM_SerializerSave(benchmark::State& state)
{
    Tree();
    for (auto _ : state)
        benchmark::DoNotOptimize(SerializerSave());
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_QtStreamWriterSave(benchmark::State& state)
{
    Tree();
    for (auto _ : state)
        benchmark::DoNotOptimize(QtSave());
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// The loaded tree is a temporary, so freeing its lines is timed as well, on this side and on the
// Qt side.
void BM_SerializerLoad(benchmark::State& state)
{
    const QByteArray& bytes = FileBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(SerializerLoad(bytes));
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_QtStreamReaderLoad(benchmark::State& state)
{
    const QByteArray& bytes = FileBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(QtLoad(bytes));
    state.SetItemsProcessed(state.iterations() * kObjects);
}

const bool kRegistered = [] {
    // With items at 1 the ratio compares whole trees. The per-line rate set by SetItemsProcessed
    // only affects the console output.
    BenchCompare({"BM_SerializerSave", BM_SerializerSave, 1, benchmark::kMillisecond},
                 {"BM_QtStreamWriterSave", BM_QtStreamWriterSave, 1, benchmark::kMillisecond});
    BenchCompare({"BM_SerializerLoad", BM_SerializerLoad, 1, benchmark::kMillisecond},
                 {"BM_QtStreamReaderLoad", BM_QtStreamReaderLoad, 1, benchmark::kMillisecond});
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    // Initialize, RunAll and Shutdown are called separately instead of through Run, because the
    // memory measurements have to fit between the first two.
    TBenchPairs::Instance().Initialize(argc, argv);
    Tree();
    FileBytes();
    const QByteArray qtBytes = QtSave();
    std::printf("Tree of %d objects; file %lld bytes (serializer), %lld bytes (QXmlStreamWriter)\n", kObjects,
                static_cast<long long>(FileBytes().size()), static_cast<long long>(qtBytes.size()));
    // Compares only the number of lines, not their values, and stops before anything is measured
    // if either loader comes up short.
    if (SerializerLoad(FileBytes())->fLines.size() != size_t(kObjects) ||
        QtLoad(FileBytes())->fLines.size() != size_t(kObjects)) {
        std::fprintf(stderr, "the two loaders disagree on the tree\n");
        return 1;
    }

    // Memory first, before the timing runs leave freed blocks behind.
    malloc_trim(0);
    // The tree and the file bytes already exist here, so their construction does not count towards
    // these figures. The results are kept until the timing is over and printed below the ratios.
    const long saveOurs = PeakKb([] { benchmark::DoNotOptimize(SerializerSave()); });
    const long saveQt = PeakKb([] { benchmark::DoNotOptimize(QtSave()); });
    const long loadOurs = PeakKb([] { benchmark::DoNotOptimize(SerializerLoad(FileBytes())); });
    const long loadQt = PeakKb([] { benchmark::DoNotOptimize(QtLoad(FileBytes())); });

    // The target is only printed; the exit code does not depend on the ratios.
    std::printf("Time ratios below (target: at most 2.00)\n");
    TBenchPairs::Instance().RunAll();

    std::printf("\nPeak resident memory growth during one operation:\n");
    std::printf("  save: serializer %ld KiB, QXmlStreamWriter %ld KiB\n", saveOurs, saveQt);
    std::printf("  load: serializer %ld KiB, QXmlStreamReader %ld KiB\n", loadOurs, loadQt);
    benchmark::Shutdown();
    return 0;
}
