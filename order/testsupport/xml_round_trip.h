#pragma once

#include "xml/serializer/testsupport/serializer_test_support.h"

#include <memory>

// Loads a T from `bytes` (as SaveToBytes wrote it), with T and the classes
// `Items` of its arrays registered.
template <class T, class... Items>
std::unique_ptr<T> LoadFromBytes(const QByteArray& bytes)
{
    TXMLSerializer s;
    s.ClassRegister<T>();
    (s.ClassRegister<Items>(), ...);
    s.LoadFromStream(StreamOf(bytes));
    return s.LoadObjectAs<T>();
}
