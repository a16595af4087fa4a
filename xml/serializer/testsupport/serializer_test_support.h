#pragma once

// Helpers the serializer's tests share: in-memory saves and loads, whole
// files, and the messages of an exception chain.

#include "xml/serializer/xml_serializer.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using TSerializerSetup = std::function<void(TXMLSerializer&)>;

// The whole file; empty when it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Replaces the file with `bytes`; a failure fails the calling test.
inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The bytes a new serializer (set up by `setup`) writes for `obj`.
inline QByteArray SaveToBytes(const TRttiObject& obj, const TSerializerSetup& setup = {})
{
    TXMLSerializer s;
    if (setup)
        setup(s);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    s.SaveObject(&obj);
    s.SaveToStream(buf);
    return out;
}

// A readable stream over bytes, as LoadFromStream takes it.
inline std::unique_ptr<QIODevice> StreamOf(const QByteArray& bytes)
{
    auto b = std::make_unique<QBuffer>();
    b->setData(bytes);
    b->open(QIODevice::ReadOnly);
    return b;
}

// A file holding one TTestAllKinds object with the given property elements.
inline QByteArray AllKindsFile(const char* inner)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<XmlSerializerV1_0>\r\n<TTestAllKinds>\r\n") +
           inner + "\r\n</TTestAllKinds>\r\n</XmlSerializerV1_0>\r\n";
}

// The messages of an exception and of its inner ones, outermost first.
inline QStringList ExceptionMessages(std::exception_ptr p)
{
    QStringList out;
    while (p) {
        try {
            std::rethrow_exception(p);
        } catch (const Exception& e) {
            out << e.Message();
            p = e.InnerException();
        } catch (const std::exception& e) {
            out << QString::fromUtf8(e.what());
            p = nullptr;
        }
    }
    return out;
}
