// The order file of an order of 5,000 pictures, each printed once with edits
// (rotation, brightness, zoom): saved and reloaded through the serializer,
// against QXmlStreamWriter writing the same tree (the same elements,
// attributes and texts, walked over the same published properties) and a
// QXmlStreamReader reader building the same order from the file by hand.
// Also adding 9,600 pictures to an order against adding 2,400, per picture.
// Prints the time ratios and the peak memory of each side.
//
// Changed: our save writes beside the file, syncs it to the disk, renames it
// and syncs its folder (a save that survives a power cut), the yardstick only
// wrote; it now does the same steps.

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
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QHash>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <malloc.h>
#include <map>
#include <thread>

namespace {

// Builds one edited order in a world shared by the whole program, then has two save and two load
// routines work on it in pairs. kRegistered lists the pairs before main() starts. main() must save
// first, because both loaders read the file that OurSave leaves in World().file. It then checks
// both reloaded orders against kPictures, measures memory in forked children and runs the timings
// last.
constexpr int kPictures = 5000;

struct TBenchWorld {
    QTemporaryDir dir;
    TOrderFileMainFrame main;
    Tirage2 glossy;
    std::unique_ptr<TPrintOrder> order;
    QString file;
    QString qtFile;
};

// The world is built on the first call and shared by every later one. main() makes that call
// before PeakKb forks, so the children inherit the finished world and its building is not counted
// in their memory growth.
TBenchWorld& World()
{
    static TBenchWorld* w = [] {
        // The thread that makes the first call is recorded as the main thread, ahead of creating
        // the order and its pictures.
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        auto* world = new TBenchWorld;
        world->glossy.SetId(10);
        world->glossy.SetLargeur(102);
        world->glossy.SetLongueur(152);
        world->glossy.SetNomSimple(QStringLiteral("Glossy"));
        // QtLoad looks the product up in this list by the id it reads from the file, so the
        // product must be listed before a load.
        world->main.printProducts.Add(&world->glossy);
        world->order = std::make_unique<TPrintOrder>(&world->main);
        world->order->SetConsumerName(QStringLiteral("Bench customer"));
        TTirageProduct* prod = world->order->TirageProductAdd(&world->glossy, 1);
        for (int i = 0; i < kPictures; ++i) {
            // The number is padded to five digits: 42 gives IMG_00042. The ids are distinct, which
            // QtLoad needs because it finds pictures by id.
            const QString id = QStringLiteral("IMG_%1").arg(i, 5, 10, QLatin1Char('0'));
            // ImageUsedAdd returns the picture that the order really uses. If that is another
            // object, this one was not taken over and has to be deleted here.
            auto* pic = FilePicture(id, id + QStringLiteral(".JPG"), QStringLiteral("card:/DCIM/100/") + id, true).release();
            if (prod->ImageUsedAdd(pic) != pic)
                delete pic;
        }
        TOwnerList<TImageTirageGroupData>& groups = world->order->ImagesSelectionneesTirage();
        for (int i = 0; i < groups.Count(); ++i)
            for (const auto& entry : groups[i]->Formats()) {
                TImageEffects* fx = entry->GetEffects();
                // Three kinds of edit give each print operations to save. The brightness runs from
                // 0 to 39 and starts again, so group 45 gets 5.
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
    // An enumeration arrives as an integer like any other, so the property's type decides whether
    // its name or its number is written.
    if (const auto* i = std::get_if<qint64>(&v))
        return p.type->kind == TRttiKind::Enumeration ? p.type->enumType->NameOf(*i) : QString::number(*i);
    // Fifteen significant digits: 1.25 stays "1.25", while a float 0.1 widened to double comes out
    // as 0.100000001490116.
    if (const auto* d = std::get_if<double>(&v))
        return QString::number(*d, 'g', 15);
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("true") : QStringLiteral("false");
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    // A list becomes one text: 3 and 7 give "3; 7", and an empty list gives an empty text.
    if (const auto* l = std::get_if<QList<qint64>>(&v)) {
        QStringList parts;
        for (qint64 x : *l)
            parts << QString::number(x);
        return parts.join(QLatin1String("; "));
    }
    // A value of no kind handled above gives an empty text; its element is still written, with the
    // type attribute.
    return {};
}

// Maps the property's kind to the text of the type attribute. Several kinds share "Double", and
// whatever is not listed falls back to "Int64". The results are string literals, so the caller can
// wrap them without copying.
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

// Writes one object and calls itself for the objects it holds. itemName is the index of an array
// item; it is empty for the root and for an object held by a plain property, and then no name
// attribute is written.
void QtWriteObject(QXmlStreamWriter& w, const TXMLSerializer& names, const TRttiObject& obj, const QString& itemName)
{
    // A picture is written as a single empty element with its id, label and data, and the return
    // keeps its properties from being walked.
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
        // Property elements carry the class name too, as in PrintOrder.ConsumerName. QtLoad relies
        // on that dot in the serializer's file to tell properties from objects.
        const QString propElement = element + QLatin1Char('.') + p->name;
        // An object property that holds nothing still gets its empty element, whereas an empty
        // array below is left out altogether.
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
            // Empty slots are skipped but keep their number: with the middle one of three items
            // missing, the names written are 0 and 2.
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
    // Beside the file, synced, then renamed over it, as our save does.
    const QString beside = path + QStringLiteral(".new");
    QFile f(beside);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The UTF-8 byte order mark goes straight to the file, so it has to be written before the
    // stream writer puts out its first text.
    f.write("\xEF\xBB\xBF");
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("XmlSerializerV1_0"));
    QtWriteObject(w, names, *World().order, {});
    w.writeEndElement();
    w.writeEndDocument();
    // QFile keeps its own buffer. Without the flush, fsync could miss bytes that have not yet
    // reached the system.
    f.flush();
    ::fsync(f.handle());
    // The rename comes only after the content is synced, so the final name does not come to stand
    // for a file whose data is still unwritten.
    f.close();
    ::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData());
    // The new name is an entry in the folder, so the folder is synced as well for the rename to
    // last. If it cannot be opened, this step is skipped.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// ---- the yardstick reader: the file into the same order, by hand, through
// the order's own operations (pictures, print product, prints, their edits)

struct TQtPrint {
    qint32 quantity = 1;
    qint64 tirageId = 0;
    // The print owns its operations until QtAddGroup moves them into the order.
    std::vector<std::unique_ptr<TImageEffectOpItem>> ops;
};

// Turns the prints collected for one picture into prints of the order. It runs at the group's end
// tag, when quantity, format id and operations have all been read.
void QtAddGroup(TPrintOrder& order, const std::map<qint64, TTirageProduct*>& products, TOrderImageBase* image,
                std::vector<TQtPrint>& prints)
{
    for (TQtPrint& p : prints) {
        const auto prod = products.find(p.tirageId);
        // A print is dropped when its picture was not found or its format id belongs to no product
        // read so far.
        if (!image || prod == products.end())
            continue;
        TOrderImageBase* used = prod->second->ImageUsedSet(image, p.quantity);
        // The group is looked up by the picture that ImageUsedSet returned, which need not be the
        // object passed in.
        TImageTirageGroupData* group = order.ImagesSelectionneesTirageFind(used);
        for (const auto& entry : group->Formats())
            if (entry->Product() == prod->second)
                entry->GetEffects()->SetOperations(std::move(p.ops));
    }
    // Emptied even when prints were dropped, so that none of them slips into the next picture's
    // group.
    prints.clear();
}

// Reads the file in one forward pass. The variables before the loop remember where the reader is:
// inside the list of used pictures or not, which picture the current group is for, and which print
// and operation the next values belong to.
std::unique_ptr<TPrintOrder> QtLoad(const QString& path)
{
    TBenchWorld& w = World();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader r(&f);
    auto order = std::make_unique<TPrintOrder>(&w.main);
    const TRttiEnumType& opTypes = RttiEnumTypeOf(TImageEffectOpType{});
    // Maps the id in the file to the picture the order uses; the pointers here own nothing.
    QHash<QString, TOrderImageBase*> pictures;
    std::map<qint64, TTirageProduct*> products; // by format id
    qint32 productQuantity = 1;
    bool inUsedPictures = false;
    TOrderImageBase* groupImage = nullptr;
    std::vector<TQtPrint> prints;
    // Points at the operation being filled. Each operation is a heap object of its own, so the
    // pointer stays good while the vectors around it grow.
    TImageEffectOpItem* op = nullptr;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::EndElement) {
            if (r.name() == u"ImagePrintGroupData")
                QtAddGroup(*order, products, groupImage, prints);
            else if (r.name() == u"PrintOrder.A00Images")
                inUsedPictures = false;
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = r.name();
        // The same element has two roles. Inside PrintOrder.A00Images it defines a picture of the
        // order; elsewhere it only names, by id, the picture of the current print group.
        if (name == u"OrderImage") {
            const QXmlStreamAttributes a = r.attributes();
            const QString id = a.value(QLatin1String("id")).toString();
            if (inUsedPictures) {
                auto pic = FilePicture(id, a.value(QLatin1String("label")).toString(),
                                       a.value(QLatin1String("data")).toString(), true);
                // The order may answer with another picture than the one offered. Only a picture
                // it took is released; otherwise pic deletes its own. The map keeps the one in
                // use, so later references reach the right object.
                if (TOrderImageBase* used = order->GlobalImageUsedAdd(pic.get())) {
                    if (used == pic.get())
                        pic.release();
                    pictures.insert(id, used);
                }
            } else {
                // An unknown id gives null, and QtAddGroup then drops the group's prints.
                groupImage = pictures.value(id);
            }
            continue;
        }
        if (name == u"PrintOrder.A00Images") {
            inUsedPictures = true;
            continue;
        }
        if (name == u"ImagePrintData") {
            prints.emplace_back();
            continue;
        }
        if (name == u"ImageEffectOpItem" && !prints.empty()) {
            prints.back().ops.push_back(std::make_unique<TImageEffectOpItem>());
            op = prints.back().ops.back().get();
            continue;
        }
        // Kept in a named variable because type below is only a view into these attributes.
        const QXmlStreamAttributes attributes = r.attributes();
        const QStringView type = attributes.value(QLatin1String("type"));
        // Objects and containers must be entered, not read as text: readElementText reports an
        // error when it meets a child element, and that would end the loop early.
        if (!name.contains(u'.') || type == u"Array" || type == u"Object")
            continue;
        // This also consumes the end tag, so the loop does not see the end of a simple property.
        const QString text = r.readElementText();
        if (name == u"PrintOrder.ConsumerName")
            order->SetConsumerName(text);
        else if (name == u"PrintProduct.Quantity")
            productQuantity = text.toInt();
        else if (name == u"Print.Id") {
            // The product is created with the quantity read so far, so PrintProduct.Quantity has
            // to come before Print.Id in the file. Products also have to come before the print
            // groups that refer to them.
            if (Tirage2* format = w.main.printProducts.findById(text.toInt()))
                products[format->Id()] = order->TirageProductAdd(format, productQuantity);
        } else if (name == u"ImagePrintData.Quantity" && !prints.empty())
            prints.back().quantity = text.toInt();
        else if (name == u"ImagePrintData.TirageId" && !prints.empty())
            prints.back().tirageId = text.toLongLong();
        else if (!op)
            continue;
        else if (name == u"ImageEffectOpItem.OpType")
            op->SetOpType(TImageEffectOpType(opTypes.OrdinalOf(text)));
        else if (name == u"ImageEffectOpItem.OpArg1")
            op->SetOpArg1(text.toFloat());
        else if (name == u"ImageEffectOpItem.OpArg2")
            op->SetOpArg2(text.toFloat());
        else if (name == u"ImageEffectOpItem.OpGroupId")
            op->SetOpGroupId(text.toInt());
    }
    return order;
}

// An order of `count` pictures, each added to one print product as the
// station adds them: the time per picture stays the same at any size.
void AddPictures(int count)
{
    TBenchWorld& w = World();
    // Each call fills a new, empty order, so no iteration finds pictures from the one before.
    // Creating and destroying the order is part of the measured time.
    TPrintOrder order(&w.main);
    TTirageProduct* prod = order.TirageProductAdd(&w.glossy, 1);
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("ADD_%1").arg(i, 5, 10, QLatin1Char('0'));
        auto pic = FilePicture(id, id + QStringLiteral(".JPG"), QStringLiteral("card:/") + id, true);
        // Ownership passes to the order only if it uses this very object; otherwise pic deletes it
        // at the end of the round.
        if (prod->ImageUsedAdd(pic.get()) == pic.get())
            pic.release();
    }
    benchmark::DoNotOptimize(order.ImageUsedCount());
}

constexpr int kManyPictures = 9600;
// The factor of 4 is what the reading "4 is quadratic" in kRegistered rests on: if the whole cost
// grows with the square, four times the pictures cost four times as much each.
constexpr int kFewPictures = kManyPictures / 4;

void BM_Add9600Pictures(benchmark::State& state)
{
    for (auto _ : state)
        AddPictures(kManyPictures);
    state.SetItemsProcessed(state.iterations() * kManyPictures);
}

void BM_Add2400Pictures(benchmark::State& state)
{
    for (auto _ : state)
        AddPictures(kFewPictures);
    state.SetItemsProcessed(state.iterations() * kFewPictures);
}

void OurSave() { OrderFileForceSave(*World().order, World().file); }

// The result can be null, which main() checks once before anything is measured.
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
    // The loaded order is a temporary that dies within the iteration, so the time includes
    // destroying it, as it does for the yardstick.
    for (auto _ : state)
        benchmark::DoNotOptimize(OurLoad());
    state.SetItemsProcessed(state.iterations() * kPictures);
}

void BM_QtStreamReaderLoad(benchmark::State& state)
{
    // Reads the serializer's file, not the one QtSave wrote, so both loaders parse the same bytes.
    for (auto _ : state)
        benchmark::DoNotOptimize(QtLoad(World().file));
    state.SetItemsProcessed(state.iterations() * kPictures);
}

// The initializer of this constant runs before main(), so the pairs are already registered when
// main() initializes and runs them. The value itself is not used.
const bool kRegistered = [] {
    // With items left at 1, whole operations are compared. The two adding benchmarks pass their
    // picture counts, since they do different amounts of work.
    auto side = [](const char* name, void (*fn)(benchmark::State&), double items = 1) {
        return TBenchSide{name, fn, items, benchmark::kMillisecond};
    };
    BenchCompare(side("BM_OrderFileSave", BM_OrderFileSave), side("BM_QtStreamWriterSave", BM_QtStreamWriterSave));
    BenchCompare(side("BM_OrderFileLoad", BM_OrderFileLoad), side("BM_QtStreamReaderLoad", BM_QtStreamReaderLoad));
    // Per picture: a ratio near 1 is linear growth, 4 quadratic.
    BenchCompare(side("BM_Add9600Pictures", BM_Add9600Pictures, kManyPictures),
                 side("BM_Add2400Pictures", BM_Add2400Pictures, kFewPictures));
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    TBenchPairs::Instance().Initialize(argc, argv);
    TBenchWorld& w = World();
    OurSave();
    QtSave(w.qtFile);
    std::unique_ptr<TPrintOrder> back = OurLoad();
    // Each picture is printed once, so pictures and print groups must both number kPictures. In
    // the message, -1 means that no order came back at all.
    if (!back || back->ImageUsedCount() != kPictures || back->ImagesSelectionneesTirage().Count() != kPictures) {
        std::fprintf(stderr, "the reloaded order differs: %d pictures, %d print groups\n",
                     back ? back->ImageUsedCount() : -1, back ? back->ImagesSelectionneesTirage().Count() : -1);
        return 1;
    }
    back.reset();
    std::unique_ptr<TPrintOrder> qtBack = QtLoad(w.file);
    // Matching counts would not show lost edits, so the first print must have operations too. The
    // counts are tested first, which ensures that group 0 exists when it is indexed.
    if (qtBack->ImageUsedCount() != kPictures || qtBack->ImagesSelectionneesTirage().Count() != kPictures ||
        qtBack->ImagesSelectionneesTirage()[0]->Formats()[0]->GetEffects()->Operations().empty()) {
        std::fprintf(stderr, "the yardstick reader builds another order: %d pictures, %d print groups\n",
                     qtBack->ImageUsedCount(), qtBack->ImagesSelectionneesTirage().Count());
        return 1;
    }
    // Both reloaded orders are freed before malloc_trim hands unused heap back to the system.
    // Otherwise a child could reuse those blocks and its growth would look too small.
    qtBack.reset();
    std::printf("Order of %d pictures, each printed once with edits; file %lld bytes (serializer), %lld bytes "
                "(QXmlStreamWriter)\n",
                kPictures, static_cast<long long>(QFileInfo(w.file).size()),
                static_cast<long long>(QFileInfo(w.qtFile).size()));

    // Memory first, before the timing runs leave freed blocks behind.
    malloc_trim(0);
    // The lambdas capture nothing because PeakKb takes a plain function pointer; they reach the
    // world through World(). Each operation runs in its own child, so what it allocates does not
    // weigh on the next one.
    const long saveOurs = PeakKb([] { OurSave(); });
    const long saveQt = PeakKb([] { QtSave(World().qtFile); });
    const long loadOurs = PeakKb([] { benchmark::DoNotOptimize(OurLoad()); });
    const long loadQt = PeakKb([] { benchmark::DoNotOptimize(QtLoad(World().file)); });

    TBenchPairs::Instance().RunAll();

    std::printf("\nPeak resident memory growth during one operation:\n");
    std::printf("  save: order file %ld KiB, QXmlStreamWriter %ld KiB\n", saveOurs, saveQt);
    std::printf("  load: order file %ld KiB, QXmlStreamReader %ld KiB (each building the order)\n", loadOurs, loadQt);
    benchmark::Shutdown();
    return 0;
}
