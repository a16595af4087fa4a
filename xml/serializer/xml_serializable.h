#pragma once

#include "foundation/rtti/remotable.h"

// Base of every persistent class: made through its virtual constructor (the
// class's factory in the type registry) and filled through its published
// properties.
class TXMLSerializable : public TRemotable
{
    LC_RTTI_CLASS(TXMLSerializable, TRemotable)
public:
    TXMLSerializable() = default;
};

// A persistent class that must know the object holding it. The loader calls
// SetParent with the object whose property takes it.
class TXMLSerializableNeedParent : public TXMLSerializable
{
    LC_RTTI_CLASS(TXMLSerializableNeedParent, TXMLSerializable)
public:
    // Null when the parent is accepted (and kept), otherwise the class of
    // parent expected.
    virtual const TRttiClass* SetParent(TRttiObject* parent) = 0;
};
