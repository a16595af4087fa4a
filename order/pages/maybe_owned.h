#pragma once

#include <memory>
#include <utility>

// A pointer to an object that is either borrowed (the catalogue's, the
// order's) or owned, as what the serializer reads is until its owner takes
// it over.
template <class T>
class TMaybeOwned
{
public:
    TMaybeOwned() = default;
    TMaybeOwned(T* p, bool owned) : fPtr(p), fOwned(owned && p) {}
    ~TMaybeOwned() { reset(); }
    TMaybeOwned(const TMaybeOwned&) = delete;
    TMaybeOwned& operator=(const TMaybeOwned&) = delete;

    T* get() const { return fPtr; }
    bool owned() const { return fOwned; }

    // Borrowed from now on; an owned predecessor is freed, unless it is the
    // same object, which simply stops being owned.
    void setBorrowed(T* p)
    {
        if (p != fPtr)
            reset();
        fPtr = p;
        fOwned = false;
    }
    void setOwned(std::unique_ptr<T> p)
    {
        if (p && p.get() == fPtr)
            p.release();
        else {
            reset();
            fPtr = p.release();
        }
        fOwned = fPtr != nullptr;
    }
    // Someone else frees the object now.
    void release() { fOwned = false; }
    // Points elsewhere without freeing the old object (its new owner took it).
    void replaceBorrowed(T* p)
    {
        fPtr = p;
        fOwned = false;
    }
    void reset()
    {
        if (fOwned)
            delete fPtr;
        fPtr = nullptr;
        fOwned = false;
    }
    void swap(TMaybeOwned& other)
    {
        std::swap(fPtr, other.fPtr);
        std::swap(fOwned, other.fOwned);
    }

private:
    T* fPtr = nullptr;
    bool fOwned = false;
};
