#pragma once

#include "xml/serializer/xml_serializer.h"

#include <QBuffer>
#include <QByteArray>
#include <memory>

// Saves `obj` with a fresh serializer and answers the bytes.
inline QByteArray SaveToBytes(const TRttiObject& obj)
{
    QByteArray bytes;
    TXMLSerializer s;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    s.SaveObject(&obj);
    s.SaveToStream(out);
    return bytes;
}

// Loads a T from `bytes`, with T and the classes `Items` of its arrays registered.
template <class T, class... Items>
std::unique_ptr<T> LoadFromBytes(const QByteArray& bytes)
{
    TXMLSerializer s;
    s.ClassRegister<T>();
    (s.ClassRegister<Items>(), ...);
    auto in = std::make_unique<QBuffer>();
    in->setData(bytes);
    in->open(QIODevice::ReadOnly);
    s.LoadFromStream(std::move(in));
    return s.LoadObjectAs<T>();
}
