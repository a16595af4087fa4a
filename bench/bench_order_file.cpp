// The order file of an order of 5,000 pictures, each printed once with edits
// (rotation, brightness, zoom): saved and reloaded through the serializer,
// against QXmlStreamWriter writing the same tree (the same elements,
// attributes and texts, walked over the same published properties) and
// QXmlStreamReader reading the file back (parsing only: it builds nothing,
// so that ratio is an upper bound). Prints the time ratios and the peak
// memory of each side.

#include "bench/bench_peak_memory.h"
#include "bench/bench_ratio.h"
#include "foundation/rtti/rtti_cache.h"
#include "foundation/tasks/main_thread.h"
#include "order/effects/image_effects.h"
#include "order/images/print_group.h"
#include "order/order/print_order.h"
#include "order/orderfile/order_file.h"
#include "order/orderfile/testsupport/order_file_fixtures.h"
#include "order/products/print_product.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <thread>

namespace {

constexpr int kPictures = 5000;

struct TBenchWorld {
    QTemporaryDir dir;
    TOrderFileMainFrame main;
    Tirage2 glossy;
    std::unique_ptr<TPrintOrder> order;
    QString file;
    QString qtFile;
};

TBenchWorld& World()
{
    static TBenchWorld* w = [] {
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        auto* world = new TBenchWorld;
        world->glossy.SetId(10);
        world->glossy.SetLargeur(102);
        world->glossy.SetLongueur(152);
        world->glossy.SetNomSimple(QStringLiteral("Glossy"));
        world->main.printProducts.Add(&world->glossy);
        world->order = std::make_unique<TPrintOrder>(&world->main);
        world->order->SetConsumerName(QStringLiteral("Bench customer"));
        TTirageProduct* prod = world->order->TirageProductAdd(&world->glossy, 1);
        for (int i = 0; i < kPictures; ++i) {
            const QString id = QStringLiteral("IMG_%1").arg(i, 5, 10, QLatin1Char('0'));
            auto* pic = FilePicture(id, id + QStringLiteral(".JPG"), QStringLiteral("card:/DCIM/100/") + id, true).release();
            if (prod->ImageUsedAdd(pic) != pic)
                delete pic;
        }
        TOwnerList<TImageTirageGroupData>& groups = world->order->ImagesSelectionneesTirage();
        for (int i = 0; i < groups.Count(); ++i)
            for (const auto& entry : groups[i]->Formats()) {
                TImageEffects* fx = entry->GetEffects();
                fx->AngleAdd(90);
                fx->SetBrightness(float(i % 40));
                fx->ZoomMultiply(1.25f);
            }
        world->file = world->dir.filePath(QStringLiteral("OrderBackup.kvo"));
        world->qtFile = world->dir.filePath(QStringLiteral("qt.xml"));
        return world;
    }();
    return *w;
}

// ---- the yardstick writer: the same walk, QXmlStreamWriter doing the text

QString ValueText(const TRttiProperty& p, const TRttiValue& v)
{
    if (const auto* i = std::get_if<qint64>(&v))
        return p.type->kind == TRttiKind::Enumeration ? p.type->enumType->NameOf(*i) : QString::number(*i);
    if (const auto* d = std::get_if<double>(&v))
        return QString::number(*d, 'g', 15);
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("true") : QStringLiteral("false");
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    if (const auto* l = std::get_if<QList<qint64>>(&v)) {
        QStringList parts;
        for (qint64 x : *l)
            parts << QString::number(x);
        return parts.join(QLatin1String("; "));
    }
    return {};
}

const char* TypeName(const TRttiProperty& p)
{
    switch (p.type->kind) {
    case TRttiKind::Enumeration: return "Enumeration";
    case TRttiKind::Float:
    case TRttiKind::Currency:
    case TRttiKind::DateTime: return "Double";
    case TRttiKind::UString: return "UString";
    case TRttiKind::DynArray: return "ArrayOfInt32";
    default: return "Int64";
    }
}

void QtWriteObject(QXmlStreamWriter& w, const TXMLSerializer& names, const TRttiObject& obj, const QString& itemName)
{
    if (const auto* img = dynamic_cast<const TOrderImageBase*>(&obj)) {
        w.writeEmptyElement(QStringLiteral("OrderImage"));
        if (!itemName.isEmpty())
            w.writeAttribute(QStringLiteral("name"), itemName);
        w.writeAttribute(QStringLiteral("id"), img->ImageID());
        w.writeAttribute(QStringLiteral("label"), img->ImageLabel());
        w.writeAttribute(QStringLiteral("data"), img->ImageData());
        return;
    }
    const QString element = names.ClassNameForInstance(&obj, false);
    w.writeStartElement(element);
    if (!itemName.isEmpty())
        w.writeAttribute(QStringLiteral("name"), itemName);
    for (const TRttiProperty* p : obj.RttiClass().Properties()) {
        if (p->IsEvent() || p->IsReadOnly() || !p->IsStored(obj))
            continue;
        const QString propElement = element + QLatin1Char('.') + p->name;
        if (p->type->kind == TRttiKind::Object) {
            w.writeStartElement(propElement);
            w.writeAttribute(QStringLiteral("type"), QStringLiteral("Object"));
            if (const TRttiObject* child = p->getObject(obj))
                QtWriteObject(w, names, *child, {});
            w.writeEndElement();
        } else if (p->type->IsObjectArray()) {
            const std::vector<TRttiObject*> items = p->getItems(obj);
            if (items.empty())
                continue;
            w.writeStartElement(propElement);
            w.writeAttribute(QStringLiteral("type"), QStringLiteral("Array"));
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i])
                    QtWriteObject(w, names, *items[i], QString::number(i));
            w.writeEndElement();
        } else {
            w.writeStartElement(propElement);
            w.writeAttribute(QStringLiteral("type"), QLatin1String(TypeName(*p)));
            w.writeCharacters(ValueText(*p, p->getValue(obj)));
            w.writeEndElement();
        }
    }
    w.writeEndElement();
}

void QtSave(const QString& path)
{
    TXMLSerializer names; // only for the element names
    RegisterOrderXmlClasses(names);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("\xEF\xBB\xBF");
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("XmlSerializerV1_0"));
    QtWriteObject(w, names, *World().order, {});
    w.writeEndElement();
    w.writeEndDocument();
}

// Every element and text of the file, nothing built.
qint64 QtRead(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader r(&f);
    qint64 n = 0;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::StartElement)
            n += r.attributes().size() + 1;
        else if (t == QXmlStreamReader::Characters)
            n += r.text().size();
    }
    return n;
}

void OurSave() { OrderFileForceSave(*World().order, World().file); }

std::unique_ptr<TPrintOrder> OurLoad() { return OrderFileTryLoadCreate(&World().main, World().file); }

void BM_OrderFileSave(benchmark::State& state)
{
    for (auto _ : state)
        OurSave();
    state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_QtStreamWriterSave(benchmark::State& state)
{
    for (auto _ : state)
        QtSave(World().qtFile);
    state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_OrderFileLoad(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(OurLoad());
    state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_QtStreamReaderParse(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QtRead(World().file));
    state.SetItemsProcessed(state.iterations() * kPictures);
}

BENCHMARK(BM_OrderFileSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtStreamWriterSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderFileLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtStreamReaderParse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TBenchWorld& w = World();
    OurSave();
    QtSave(w.qtFile);
    std::unique_ptr<TPrintOrder> back = OurLoad();
    if (!back || back->ImageUsedCount() != kPictures || back->ImagesSelectionneesTirage().Count() != kPictures) {
        std::fprintf(stderr, "the reloaded order differs: %d pictures, %d print groups\n",
                     back ? back->ImageUsedCount() : -1, back ? back->ImagesSelectionneesTirage().Count() : -1);
        return 1;
    }
    back.reset();
    std::printf("Order of %d pictures, each printed once with edits; file %lld bytes (serializer), %lld bytes "
                "(QXmlStreamWriter)\n",
                kPictures, static_cast<long long>(QFileInfo(w.file).size()),
                static_cast<long long>(QFileInfo(w.qtFile).size()));

    // Memory first, before the timing runs leave freed blocks behind.
    malloc_trim(0);
    const long saveOurs = PeakKb([] { OurSave(); });
    const long saveQt = PeakKb([] { QtSave(World().qtFile); });
    const long loadOurs = PeakKb([] { benchmark::DoNotOptimize(OurLoad()); });
    const long loadQt = PeakKb([] { benchmark::DoNotOptimize(QtRead(World().file)); });

    TRatioReporter reporter([](const std::string& name) -> std::string {
        if (name == "BM_OrderFileSave")
            return "BM_QtStreamWriterSave";
        if (name == "BM_OrderFileLoad")
            return "BM_QtStreamReaderParse";
        return name;
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nPeak resident memory growth during one operation:\n");
    std::printf("  save: order file %ld KiB, QXmlStreamWriter %ld KiB\n", saveOurs, saveQt);
    std::printf("  load: order file %ld KiB (the order built), QXmlStreamReader %ld KiB (parse only)\n", loadOurs,
                loadQt);
    benchmark::Shutdown();
    return 0;
}
