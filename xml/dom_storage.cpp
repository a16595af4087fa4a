#include "xml/dom_storage.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Interning stops at this many names or this probe length: a document built
// to collide names costs copies, never quadratic time.
constexpr std::size_t kMaxNames = 1 << 14;
constexpr std::size_t kMaxProbe = 16;
constexpr qsizetype kMaxNameLength = 64;

// Names are short: a plain multiplicative hash beats a cryptographic one
// here, and the probe and size limits above keep a hostile text harmless.
std::size_t NameHash(QStringView name, std::size_t seed)
{
    std::uint64_t h = 0xcbf29ce484222325ull ^ seed;
    for (QChar c : name)
        h = (h ^ c.unicode()) * 0x100000001b3ull;
    return std::size_t(h ^ (h >> 29));
}

} // namespace

TqrxDOMStorage* TqrxDOMStorage::Create(TqrxDOMDocument* document)
{
    return new TqrxDOMStorage(document);
}

TqrxDOMStorage::TqrxDOMStorage(TqrxDOMDocument* document)
    : fDocument(document), fNameSeed(QHashSeed::globalSeed())
{
}

TqrxDOMStorage::~TqrxDOMStorage()
{
    for (void* c : fChunks)
        ::operator delete(c);
}

void* TqrxDOMStorage::Allocate(std::size_t size)
{
    if (size > kMaxPooled)
        return ::operator new(size);
    const std::size_t cls = (size + kGranule - 1) / kGranule;
    const std::size_t bytes = cls * kGranule;
    if (FreeBlock* b = fFree[cls - 1]) {
        fFree[cls - 1] = b->next;
        return b;
    }
    if (std::size_t(fBumpEnd - fBump) < bytes) {
        // The tail of the old chunk goes to the free lists of smaller classes.
        while (std::size_t(fBumpEnd - fBump) >= kGranule) {
            const std::size_t left = std::min<std::size_t>(std::size_t(fBumpEnd - fBump) / kGranule, kClasses);
            auto* tail = reinterpret_cast<FreeBlock*>(fBump);
            tail->next = fFree[left - 1];
            fFree[left - 1] = tail;
            fBump += left * kGranule;
        }
        void* chunk = ::operator new(kChunkSize);
        fChunks.push_back(chunk);
        fBump = static_cast<char*>(chunk);
        fBumpEnd = fBump + kChunkSize;
    }
    void* p = fBump;
    fBump += bytes;
    return p;
}

void TqrxDOMStorage::Deallocate(void* p, std::size_t size) noexcept
{
    if (size > kMaxPooled) {
        ::operator delete(p);
        return;
    }
    const std::size_t cls = (size + kGranule - 1) / kGranule;
    auto* b = static_cast<FreeBlock*>(p);
    b->next = fFree[cls - 1];
    fFree[cls - 1] = b;
}

void TqrxDOMStorage::NodeFreed() noexcept
{
    if (--fLiveNodes == 0 && !fDocument)
        delete this;
}

void TqrxDOMStorage::DocumentGone() noexcept
{
    fDocument = nullptr;
    if (fLiveNodes == 0)
        delete this;
}

QString TqrxDOMStorage::InternName(QStringView name)
{
    if (name.size() > kMaxNameLength)
        return name.toString();
    if (fNames.empty())
        fNames.resize(256);
    const std::size_t h = NameHash(name, fNameSeed);
    const std::size_t mask = fNames.size() - 1;
    std::size_t i = h & mask;
    for (std::size_t probe = 0; probe < kMaxProbe; ++probe, i = (i + 1) & mask) {
        NameSlot& slot = fNames[i];
        if (slot.name.isNull()) {
            if (fNameCount >= kMaxNames)
                return name.toString();
            slot.hash = h;
            slot.name = name.toString();
            if (++fNameCount * 2 > fNames.size()) {
                QString result = slot.name;
                std::vector<NameSlot> old(fNames.size() * 2);
                old.swap(fNames);
                const std::size_t m = fNames.size() - 1;
                for (NameSlot& s : old) {
                    if (s.name.isNull())
                        continue;
                    std::size_t j = s.hash & m;
                    while (!fNames[j].name.isNull())
                        j = (j + 1) & m;
                    fNames[j] = std::move(s);
                }
                return result;
            }
            return slot.name;
        }
        if (slot.hash == h && slot.name.size() == name.size() && QStringView(slot.name) == name)
            return slot.name;
    }
    return name.toString();
}
