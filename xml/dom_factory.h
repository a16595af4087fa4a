#pragma once

// Internal: placement of nodes in their document's storage.

#include "xml/dom_node.h"
#include "xml/dom_storage.h"

#include <new>
#include <utility>

struct TqrxDOMNodeFactory
{
    template <class T, class... A>
    static T* New(TqrxDOMStorage* storage, A&&... args)
    {
        static_assert(sizeof(T) <= 0xFFFF);
        void* mem = storage->Allocate(sizeof(T));
        T* node;
        try {
            node = new (mem) T(storage, std::forward<A>(args)...);
        } catch (...) {
            storage->Deallocate(mem, sizeof(T));
            throw;
        }
        static_cast<TqrxDOMNodeBase*>(node)->fAllocSize = std::uint16_t(sizeof(T));
        storage->NodeCreated();
        return node;
    }
};
