#pragma once

#include <QByteArray>

#include <iterator>
#include <random>

// Documents of the shapes the XML benchmarks measure, of about the size
// asked for: a text-heavy one, a deep and attribute-heavy one, and one of
// large Base64 texts (as pictures are stored). The same seed gives the same
// bytes, so tests hold the writer to what the benchmarks time. The first two
// are laid out as the writer lays a document out.
namespace XmlSampleDocuments {

class Words
{
public:
    explicit Words(unsigned seed) : fRng(seed) {}
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(fRng); }
    QByteArray Word()
    {
        static const char* const words[] = {"photo", "print", "album", "order", "glossy", "matte", "size",
                                            "qualit\xC3\xA9", "caf\xC3\xA9", "&amp;", "&lt;10x15&gt;", "\xE2\x82\xAC",
                                            "laboratory", "shop", "customer", "delivery", "frame"};
        return words[Pick(int(std::size(words)))];
    }
    QByteArray Sentence(int words)
    {
        QByteArray s;
        for (int i = 0; i < words; ++i) {
            if (i)
                s += ' ';
            s += Word();
        }
        return s;
    }

private:
    std::mt19937 fRng;
};

inline QByteArray TextHeavy(qsizetype size)
{
    Words w(1);
    QByteArray out("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<catalog>\r\n");
    for (int id = 0; out.size() < size; ++id) {
        out += "  <entry id=\"" + QByteArray::number(id) + "\" lang=\"fr\">\r\n";
        out += "    <title>" + w.Sentence(4) + "</title>\r\n";
        out += "    <body>" + w.Sentence(80 + w.Pick(200)) + "</body>\r\n";
        out += "  </entry>\r\n";
    }
    return out + "</catalog>\r\n";
}

inline QByteArray DeepAndAttributeHeavy(qsizetype size)
{
    Words w(2);
    QByteArray out("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<tree>\r\n");
    const int depth = 40;
    while (out.size() < size) {
        for (int d = 0; d < depth; ++d) {
            out += QByteArray(2 * (d + 1), ' ') + "<node level=\"" + QByteArray::number(d) + "\"";
            for (int a = 0; a < 8; ++a)
                out += " attr" + QByteArray::number(a) + "=\"" + w.Word() + QByteArray::number(w.Pick(1000)) + "\"";
            out += ">\r\n";
        }
        out += QByteArray(2 * (depth + 1), ' ') + "<leaf id=\"" + QByteArray::number(w.Pick(100000)) + "\"/>\r\n";
        for (int d = depth - 1; d >= 0; --d)
            out += QByteArray(2 * (d + 1), ' ') + "</node>\r\n";
    }
    return out + "</tree>\r\n";
}

// Pictures as the serializer stores byte arrays: Base64 in lines of 76.
// `pictureBytes` is the size of one picture before encoding.
inline QByteArray LargeBase64(qsizetype size, qsizetype pictureBytes = 750 * 1000)
{
    std::mt19937 rng(3);
    QByteArray out("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<XmlSerializerV1_0>\r\n<Pictures>\r\n");
    for (int n = 0; out.size() < size; ++n) {
        QByteArray raw(pictureBytes, Qt::Uninitialized);
        for (char& c : raw)
            c = char(rng());
        const QByteArray b64 = raw.toBase64();
        out += "  <Picture.Data type=\"ArrayOfByte\" name=\"" + QByteArray::number(n) + "\">";
        for (qsizetype i = 0; i < b64.size(); i += 76) {
            if (i)
                out += "\r\n";
            out += b64.mid(i, 76);
        }
        out += "</Picture.Data>\r\n";
    }
    return out + "</Pictures>\r\n</XmlSerializerV1_0>\r\n";
}

} // namespace XmlSampleDocuments
