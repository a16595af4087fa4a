// The station's XML parser and writer against libxml2 and pugixml on the same
// 20 MB documents, in the same run: a text-heavy one, a deep and attribute-heavy
// one, and one of large Base64 texts (as pictures are stored). Parsing starts
// from the bytes and ends with every value of the DOM read on both sides;
// writing produces the bytes of a whole document.
//
// Changed: the parse ended with the tree built, which left out the values
// our parser unescapes only when asked; each side now reads every text and
// attribute value once after its parse.
#include "bench_ratio.h"

#include "xml/dom.h"
#include "xml/testsupport/xml_sample_documents.h"

#include <QBuffer>
#include <QByteArray>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <pugixml.hpp>

#include <cstring>
#include <string>

namespace {

constexpr qsizetype kTargetSize = 20 * 1000 * 1000;

const QByteArray& Document(int which)
{
    using namespace XmlSampleDocuments;
    static const QByteArray docs[] = {TextHeavy(kTargetSize), DeepAndAttributeHeavy(kTargetSize),
                                      LargeBase64(kTargetSize)};
    return docs[which];
}

const char* const kNames[] = {"text", "deep_attributes", "base64"};

TqrxRef<TqrxDOMDocument> ParseOurs(const QByteArray& bytes)
{
    auto doc = TqrxDOMDocument::Create();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!doc->loadFromStream(buffer))
        return nullptr;
    return doc;
}

constexpr int kLibxml2Options = XML_PARSE_HUGE | XML_PARSE_NONET;

// Every value of the tree, read as a caller reads it: the characters counted.
qsizetype ReadValuesOurs(TqrxDOMNodeBase* node)
{
    qsizetype n = 0;
    if (qrxAsCharacterData(node))
        n += node->nodeValue().size();
    if (TqrxDOMElement* e = qrxAsElement(node))
        for (int i = 0; i < e->attributeCount(); ++i)
            n += e->attributeAt(i)->nodeValue().size();
    for (int i = 0; i < node->childCount(); ++i)
        n += ReadValuesOurs(node->childAt(i));
    return n;
}

std::size_t ReadValuesLibxml2(xmlNodePtr node)
{
    std::size_t n = 0;
    for (xmlNodePtr c = node; c; c = c->next) {
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
            n += c->content ? std::strlen(reinterpret_cast<const char*>(c->content)) : 0;
        } else if (c->type == XML_ELEMENT_NODE) {
            // Values are stored unescaped: read in place.
            for (xmlAttrPtr a = c->properties; a; a = a->next)
                for (xmlNodePtr v = a->children; v; v = v->next)
                    n += v->content ? std::strlen(reinterpret_cast<const char*>(v->content)) : 0;
            n += ReadValuesLibxml2(c->children);
        }
    }
    return n;
}

std::size_t ReadValuesPugixml(const pugi::xml_node& node)
{
    std::size_t n = 0;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            n += std::strlen(c.value());
        } else if (c.type() == pugi::node_element) {
            for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute())
                n += std::strlen(a.value());
            n += ReadValuesPugixml(c);
        }
    }
    return n;
}

void ParseWithOurs(benchmark::State& state, int which)
{
    const QByteArray& bytes = Document(which);
    for (auto _ : state) {
        auto doc = ParseOurs(bytes);
        if (!doc) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(ReadValuesOurs(doc.get()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void ParseWithLibxml2(benchmark::State& state, int which)
{
    const QByteArray& bytes = Document(which);
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, kLibxml2Options);
        if (!doc) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(ReadValuesLibxml2(xmlDocGetRootElement(doc)));
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void WriteWithOurs(benchmark::State& state, int which)
{
    auto doc = ParseOurs(Document(which));
    qint64 written = 0;
    // The bytes go into storage kept from one iteration to the next, as on the
    // other side: a fresh 20 MB buffer each time measures the C library's heap
    // (a new mapping or reused memory, by what was freed before), not the writer.
    // One write before the timing, on both sides: values the parser left to
    // unescape on demand are made then, as the other side's are at its parse.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        doc->saveToStream(buffer);
    }
    for (auto _ : state) {
        bytes.resize(0);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        doc->saveToStream(buffer);
        written = buffer.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * written);
}

void WriteWithLibxml2(benchmark::State& state, int which)
{
    const QByteArray& bytes = Document(which);
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, kLibxml2Options);
    // Into storage kept across iterations, as on our side (the same bytes as
    // xmlDocDumpMemoryEnc, which would allocate them anew each time).
    std::string out;
    const auto append = [](void* context, const char* buffer, int len) {
        static_cast<std::string*>(context)->append(buffer, std::size_t(len));
        return len;
    };
    const auto save = [&] {
        out.clear();
        xmlOutputBufferPtr buffer =
            xmlOutputBufferCreateIO(append, nullptr, &out, xmlFindCharEncodingHandler("UTF-8"));
        return xmlSaveFormatFileTo(buffer, doc, "UTF-8", 0) >= 0;
    };
    if (!save())
        state.SkipWithError("save failed");
    std::size_t written = 0;
    for (auto _ : state) {
        save();
        written = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    xmlFreeDoc(doc);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(written));
}

void ParseWithPugixml(benchmark::State& state, int which)
{
    const QByteArray& bytes = Document(which);
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(bytes.constData(), std::size_t(bytes.size()))) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(ReadValuesPugixml(doc));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

class StringWriter : public pugi::xml_writer
{
public:
    void write(const void* data, std::size_t size) override { fText.append(static_cast<const char*>(data), size); }
    std::string fText;
};

void WriteWithPugixml(benchmark::State& state, int which)
{
    const QByteArray& bytes = Document(which);
    pugi::xml_document doc;
    doc.load_buffer(bytes.constData(), std::size_t(bytes.size()));
    std::size_t written = 0;
    // Kept across iterations, as on our side.
    StringWriter out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    for (auto _ : state) {
        out.fText.clear();
        doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
        written = out.fText.size();
        benchmark::DoNotOptimize(out.fText.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(written));
}

const bool kRegistered = [] {
    auto side = [](const std::string& name, void (*fn)(benchmark::State&, int), int which) {
        return TBenchSide{name, [fn, which](benchmark::State& state) { fn(state, which); }, 1,
                          benchmark::kMillisecond};
    };
    for (int which = 0; which < 3; ++which) {
        const std::string name = kNames[which];
        BenchCompare(side("parse_" + name + "/ours", ParseWithOurs, which),
                     side("parse_" + name + "/libxml2", ParseWithLibxml2, which));
        BenchCompare(side("write_" + name + "/ours", WriteWithOurs, which),
                     side("write_" + name + "/libxml2", WriteWithLibxml2, which));
        BenchCompare(side("parse_" + name + "/ours_vs_pugixml", ParseWithOurs, which),
                     side("parse_" + name + "/pugixml", ParseWithPugixml, which));
        BenchCompare(side("write_" + name + "/ours_vs_pugixml", WriteWithOurs, which),
                     side("write_" + name + "/pugixml", WriteWithPugixml, which));
    }
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    xmlInitParser();
    TBenchPairs::Instance().Run(argc, argv);
    xmlCleanupParser();
    return 0;
}
