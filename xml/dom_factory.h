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
        // From the storage's chunks, never the heap: a teardown drops them whole.
        static_assert(sizeof(T) <= TqrxDOMStorage::kMaxPooledBlock);
        void* mem = storage->Allocate(sizeof(T));
        T* node;
        try {
            node = new (mem) T(storage, std::forward<A>(args)...);
        } catch (...) {
            storage->Deallocate(mem, sizeof(T));
            throw;
        }
        static_cast<TqrxDOMNodeBase*>(node)->fAllocUnits =
            std::uint8_t((sizeof(T) + TqrxDOMNodeBase::kAllocUnit - 1) / TqrxDOMNodeBase::kAllocUnit);
        storage->NodeCreated();
        return node;
    }
};
