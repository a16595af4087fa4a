#include "xml/serializer/scramble.h"

// Interim: the key and the exclusive-or come from TAppTools once the
// application tools are in; until then the same operation lives here.
QByteArray XmlScrambleKey()
{
    static const QByteArray key = QByteArrayLiteral("\x4c\x75\x6d\x61\x63\x72\x61\x66\x74\x2d\x9e\x37\x79\xb9"
                                                    "\x7f\x4a\x7c\x15\xf3\x9c\xc0\x60\x5c\xed\xc8\x34\x10\x82"
                                                    "\x27\x6b\xf5\x8a");
    return key;
}

QByteArray XmlCryptXOR(const QByteArray& data)
{
    const QByteArray key = XmlScrambleKey();
    QByteArray out(data.size(), Qt::Uninitialized);
    const qsizetype k = key.size();
    for (qsizetype i = 0; i < data.size(); ++i)
        out[i] = char(data[i] ^ key[i % k]);
    return out;
}
