#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

// Base of every DOM object: an intrusive reference count changed atomically,
// so a reference may be released on another thread than the one that took
// it. The last release frees the object; freeing a subtree walks it with a
// work list instead of recursion, so a deep tree never exhausts the stack.
class TqrxDOMInterface
{
public:
    TqrxDOMInterface(const TqrxDOMInterface&) = delete;
    TqrxDOMInterface& operator=(const TqrxDOMInterface&) = delete;

    void _AddRef() const noexcept { fRefCount.fetch_add(1, std::memory_order_relaxed); }
    void _Release() const noexcept
    {
        if (fRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            LastReleased();
    }
    // The first reference of an object no other thread can see yet, taken
    // without an atomic operation; only while the count is still 0.
    void _AddFirstRef() const noexcept { fRefCount.store(1, std::memory_order_relaxed); }
    int RefCount() const noexcept { return fRefCount.load(std::memory_order_relaxed); }
    // For a teardown that frees without releasing: what other threads did
    // before they let their references go is seen once this has read the count.
    int RefCountAcquire() const noexcept { return fRefCount.load(std::memory_order_acquire); }

protected:
    TqrxDOMInterface() = default;
    virtual ~TqrxDOMInterface();
    // Drops the references this object holds (children, attributes) before
    // it is freed; children released here are freed by the same work list.
    virtual void ReleaseOwned() noexcept {}
    // Runs the destructor and gives the memory back (nodes: to their pool).
    virtual void FreeInstance() noexcept { delete this; }

private:
    void LastReleased() const noexcept;
    mutable std::atomic<int> fRefCount{0};
};

// Counted reference to a DOM object (the interface references of the DOM).
template <class T>
class TqrxRef
{
public:
    TqrxRef() noexcept = default;
    TqrxRef(std::nullptr_t) noexcept {}
    TqrxRef(T* p) noexcept : fPtr(p)
    {
        if (fPtr)
            fPtr->_AddRef();
    }
    TqrxRef(const TqrxRef& o) noexcept : TqrxRef(o.fPtr) {}
    TqrxRef(TqrxRef&& o) noexcept : fPtr(std::exchange(o.fPtr, nullptr)) {}
    template <class U>
    TqrxRef(const TqrxRef<U>& o) noexcept : TqrxRef(static_cast<T*>(o.get()))
    {
    }
    template <class U>
    TqrxRef(TqrxRef<U>&& o) noexcept : fPtr(static_cast<T*>(o.detach()))
    {
    }
    ~TqrxRef()
    {
        if (fPtr)
            fPtr->_Release();
    }
    TqrxRef& operator=(TqrxRef o) noexcept
    {
        std::swap(fPtr, o.fPtr);
        return *this;
    }

    // Takes over a reference already counted for the caller.
    static TqrxRef adopt(T* p) noexcept
    {
        TqrxRef r;
        r.fPtr = p;
        return r;
    }
    // Gives up the reference without releasing it.
    T* detach() noexcept { return std::exchange(fPtr, nullptr); }

    T* get() const noexcept { return fPtr; }
    T* operator->() const noexcept { return fPtr; }
    T& operator*() const noexcept { return *fPtr; }
    operator T*() const noexcept { return fPtr; }

private:
    T* fPtr = nullptr;
};
