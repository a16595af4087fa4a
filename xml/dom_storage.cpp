/*
 * Supplies one document with memory for its nodes, with lasting copies of names and with the
 * pieces of parsed text that values point into. Small blocks come from a free list of their size
 * or from the room left in the newest chunk, and the storage deletes itself once both document and
 * nodes are gone. Its chunks and long text buffers then go to a pool shared by the threads of the
 * process under a mutex, which is asked before the system. A value can start as a slice of a piece
 * and become a string of its own when that is needed.
 */
#include "xml/dom_storage.h"

#include "xml/dom_tools.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QRX_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QRX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QRX_POISON(p, n) ((void)(p), (void)(n))
#define QRX_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// Interning stops at this many names or this probe length: a document built
// to collide names costs copies, never quadratic time.
constexpr std::size_t kMaxNames = 1 << 14;
constexpr std::size_t kMaxProbe = 16;
constexpr qsizetype kMaxNameLength = 64;

std::uint64_t Load4(const char16_t* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The length and three runs of four code units (start, middle, end): no
// loop over the characters. Names alike in those share a probe sequence;
// the probe and size limits above keep a text built to collide harmless.
std::size_t NameHash(QStringView name, std::size_t seed)
{
    const char16_t* p = name.utf16();
    const std::size_t n = std::size_t(name.size());
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::uint64_t c = 0;
    // The runs overlap in short names: for 6 units they start at 0, 1 and 2. Up to 12 units the
    // whole name is covered; from 13 on, units between the runs are left out, and names that
    // differ there alone get the same hash.
    if (n >= 4) {
        a = Load4(p);
        b = Load4(p + (n - 4) / 2);
        c = Load4(p + n - 4);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            a = (a << 16) | p[i];
    }
    std::uint64_t h = (a ^ seed) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 32) ^ b) * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ (h >> 29) ^ c ^ n) * 0x165667B19E3779F9ull;
    return std::size_t(h ^ (h >> 32));
}

} // namespace

// Chunks of storages gone, kept for the next documents of the process: their
// pages are already mapped, so a document built after another does not wait
// for the system to clear fresh ones. Bounded; what does not fit is freed.
// Never assumed to hold zeros.
class TqrxDOMChunkPool
{
public:
    static TqrxDOMChunkPool& Instance()
    {
        // Left at exit: storages freed by other static objects still return here.
        static auto* pool = new TqrxDOMChunkPool;
        return *pool;
    }

    void* Take(std::size_t size) noexcept
    {
        const std::size_t i = Index(size);
        std::lock_guard lock(fMutex);
        if (fFree[i].empty())
            return nullptr;
        void* chunk = fFree[i].back();
        fFree[i].pop_back();
        fBytes -= size;
        QRX_UNPOISON(chunk, size);
        return chunk;
    }
    // False when the pool is full: the caller frees the chunk.
    bool Give(void* chunk, std::size_t size) noexcept
    {
        const std::size_t i = Index(size);
        std::lock_guard lock(fMutex);
        if (fBytes + size > TqrxDOMStorage::kPooledChunkBytes)
            return false;
        try {
            fFree[i].push_back(chunk);
        } catch (const std::bad_alloc&) {
            return false;
        }
        fBytes += size;
        // Until Take lifts this, the sanitizer reports a touch of the chunk, so the pool keeps its
        // lists outside the chunks instead of linking through them.
        QRX_POISON(chunk, size);
        return true;
    }
    std::size_t Bytes() noexcept
    {
        std::lock_guard lock(fMutex);
        return fBytes;
    }
    std::size_t TextBytes() noexcept
    {
        std::lock_guard lock(fMutex);
        return fTextBytes;
    }

    // Text buffers, kept empty, have a bound of their own: a document of
    // long texts does not leave the next one of many nodes without chunks.
    QString TakeText(qsizetype minChars)
    {
        std::lock_guard lock(fMutex);
        // A bucket covers a range of sizes, so capacities are still compared. The first fit is
        // taken, not the tightest one; a string of capacity 0 means that the bucket had none.
        for (std::size_t i = TextIndex(minChars); i < kTextSizes; ++i)
            if (QString text = TakeFrom(i, minChars); text.capacity() > 0)
                return text;
        return {};
    }
    QString TakeLargestText(qsizetype minChars)
    {
        std::lock_guard lock(fMutex);
        for (std::size_t i = kTextSizes; i-- > TextIndex(minChars);) {
            std::vector<QString>& bucket = fTexts[i];
            std::size_t best = bucket.size();
            for (std::size_t k = 0; k < bucket.size(); ++k) {
                const qsizetype capacity = bucket[k].capacity();
                if (capacity >= minChars && (best == bucket.size() || capacity > bucket[best].capacity()))
                    best = k;
            }
            if (best < bucket.size())
                return TakeAt(i, best);
        }
        return {};
    }

    void GiveText(QString& text) noexcept
    {
        // A shared buffer belongs to other strings too, and emptying it would allocate in a
        // function that must not throw. When the buffer is not kept, the caller's string stays as
        // it was.
        if (text.capacity() < TqrxDOMStorage::kMinPooledTextChars || !text.isDetached())
            return;
        const std::size_t bytes = BufferBytes(text);
        std::lock_guard lock(fMutex);
        if (fTextBytes + bytes > TqrxDOMStorage::kPooledTextBytes)
            return;
        std::vector<QString>& bucket = fTexts[TextIndex(text.capacity())];
        try {
            // Room is made before the text is emptied, so the push below cannot throw. The
            // capacity survives resize(0), so TakeAt later subtracts the same number of bytes as
            // is added here.
            bucket.reserve(bucket.size() + 1);
        } catch (const std::bad_alloc&) {
            return;
        }
        text.resize(0);
        bucket.push_back(std::move(text));
        fTextBytes += bytes;
    }

private:
    QString TakeFrom(std::size_t i, qsizetype minChars)
    {
        std::vector<QString>& bucket = fTexts[i];
        for (std::size_t k = bucket.size(); k-- > 0;)
            if (bucket[k].capacity() >= minChars)
                return TakeAt(i, k);
        return {};
    }
    QString TakeAt(std::size_t i, std::size_t k)
    {
        std::vector<QString>& bucket = fTexts[i];
        QString text = std::move(bucket[k]);
        bucket[k].swap(bucket.back());
        bucket.pop_back();
        fTextBytes -= BufferBytes(text);
        return text;
    }

    static constexpr std::size_t kTextSizes = 16;
    static std::size_t TextIndex(qsizetype chars) noexcept
    {
        // Bucket i starts at kMinPooledTextChars * 2^i: 16384 characters give 1 step and bucket 0,
        // 40000 give 2 and bucket 1, 65536 give 4 and bucket 2. Smaller requests also start at
        // bucket 0, and the last bucket has no upper end.
        const auto steps = std::size_t(std::max<qsizetype>(chars, 1) / TqrxDOMStorage::kMinPooledTextChars);
        return std::min<std::size_t>(std::bit_width(steps), kTextSizes) - (steps ? 1 : 0);
    }
    static std::size_t BufferBytes(const QString& text) noexcept { return std::size_t(text.capacity()) * 2; }

    static constexpr std::size_t kSizes =
        std::bit_width(TqrxDOMStorage::kLastChunkSize / TqrxDOMStorage::kFirstChunkSize);
    static std::size_t Index(std::size_t size) noexcept
    {
        // Works for kFirstChunkSize and its doublings: 64 KiB gives 0, 128 KiB gives 1 and 4 MiB
        // gives 6, the last of the seven lists.
        return std::size_t(std::bit_width(size / TqrxDOMStorage::kFirstChunkSize)) - 1;
    }

    std::mutex fMutex;
    std::vector<void*> fFree[kSizes];
    std::vector<QString> fTexts[kTextSizes];
    std::size_t fBytes = 0;
    std::size_t fTextBytes = 0;
};

std::size_t TqrxDOMStorage::PooledChunkBytes() noexcept
{
    return TqrxDOMChunkPool::Instance().Bytes();
}

std::size_t TqrxDOMStorage::PooledTextBytes() noexcept
{
    return TqrxDOMChunkPool::Instance().TextBytes();
}

QString TqrxDOMStorage::TakeTextBuffer(qsizetype minChars, TextBufferFit fit)
{
    TqrxDOMChunkPool& pool = TqrxDOMChunkPool::Instance();
    return fit == TextBufferFit::Largest ? pool.TakeLargestText(minChars) : pool.TakeText(minChars);
}

void TqrxDOMStorage::GiveTextBuffer(QString& text) noexcept
{
    TqrxDOMChunkPool::Instance().GiveText(text);
}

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
    while (fPieces)
        FreePiece(fPieces);
    TqrxDOMChunkPool& pool = TqrxDOMChunkPool::Instance();
    // Chunk sizes are not stored: this repeats the doubling of NewChunk, so fChunks must stay in
    // order of allocation and the two rules must change together. A wrong size would put a chunk
    // into the wrong list of the pool.
    std::size_t size = kFirstChunkSize;
    for (void* c : fChunks) {
        if (!pool.Give(c, size))
            std::free(c);
        size = std::min(size * 2, kLastChunkSize);
    }
}

// Capitals are folded to small letters before they enter the hash, so "Item" and "ITEM" give one
// key. Since 0 means that there is no key, a hash that comes out as 0 is answered as 1.
std::uint64_t TqrxDOMStorage::FoldKey(QStringView name)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (QChar ch : name) {
        char16_t c = ch.unicode();
        if (c >= 0x80)
            return 0;
        if (c >= u'A' && c <= u'Z')
            c += 32;
        h = (h ^ c) * 0x100000001b3ull;
    }
    return h ? h : 1;
}

void* TqrxDOMStorage::AllocateSlow(std::size_t size)
{
    if (size > kMaxPooled)
        return ::operator new(size);
    // Rounds up to granules: 20 bytes make class 3, a block of 24 bytes from fFree[2]. The size
    // must be at least 1, as class 0 has no list.
    const std::size_t cls = (size + kGranule - 1) / kGranule;
    const std::size_t bytes = cls * kGranule;
    if (FreeBlock* b = fFree[cls - 1]) {
        fFree[cls - 1] = b->next;
        return b;
    }
    if (std::size_t(fBumpEnd - fBump) < bytes) {
        // The tail of the old chunk goes to the free lists of smaller classes.
        while (std::size_t(fBumpEnd - fBump) >= kGranule) {
            // The tail is shorter than the block asked for, so it has at most 504 bytes and goes
            // as one block: 40 bytes left make 5 granules for fFree[4].
            const std::size_t left = std::min<std::size_t>(std::size_t(fBumpEnd - fBump) / kGranule, kClasses);
            auto* tail = reinterpret_cast<FreeBlock*>(fBump);
            tail->next = fFree[left - 1];
            fFree[left - 1] = tail;
            fBump += left * kGranule;
        }
        // Reserved first, so that the push after NewChunk cannot throw and lose the chunk. The
        // size is read before that call because NewChunk moves fChunkSize on to the next one.
        fChunks.reserve(fChunks.size() + 1);
        const std::size_t size = fChunkSize;
        void* chunk = NewChunk();
        fChunks.push_back(chunk);
        fBump = static_cast<char*>(chunk);
        fBumpEnd = fBump + size;
    }
    void* p = fBump;
    fBump += bytes;
    return p;
}

void* TqrxDOMStorage::NewChunk()
{
    const std::size_t size = fChunkSize;
    if (void* chunk = TqrxDOMChunkPool::Instance().Take(size)) {
        fChunkSize = std::min(size * 2, kLastChunkSize);
        return chunk;
    }
    // The alignment lets huge pages back the chunk; aligned_alloc wants a multiple of it, which 2
    // MiB and 4 MiB are. Memory from both calls goes back through std::free. fChunkSize moves on
    // after success, so a failure leaves the sequence of sizes intact.
    void* chunk = size >= kHugePageSize ? std::aligned_alloc(kHugePageSize, size) : std::malloc(size);
    if (!chunk)
        throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    if (size >= kHugePageSize)
        madvise(chunk, size, MADV_HUGEPAGE); // advice only: small pages work as well
#endif
    fChunkSize = std::min(size * 2, kLastChunkSize);
    return chunk;
}

// The size must be the one given to Allocate: it alone tells heap from chunk and picks the free
// list. The object must be destroyed already, as the link overwrites its first bytes. After
// AllNodesFreed, larger blocks are still freed here, since no chunk holds them.
void TqrxDOMStorage::Deallocate(void* p, std::size_t size) noexcept
{
    if (size > kMaxPooled) {
        ::operator delete(p);
        return;
    }
    if (fTornDown)
        return;
    const std::size_t cls = (size + kGranule - 1) / kGranule;
    auto* b = static_cast<FreeBlock*>(p);
    b->next = fFree[cls - 1];
    fFree[cls - 1] = b;
}

QString* TqrxDOMStorage::NewString(QString text)
{
    return new (Allocate(sizeof(QString))) QString(std::move(text));
}

void TqrxDOMStorage::DeleteString(QString* text) noexcept
{
    text->~QString();
    Deallocate(text, sizeof(QString));
}

// May delete the storage, so the caller must not touch it afterwards. With three nodes left when
// the document goes, DocumentGone keeps the storage and the third call here deletes it.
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

const QString& QrxNoName() noexcept
{
    static const QString none;
    return none;
}

const QString& TqrxDOMStorage::KeepOtherName(QStringView name)
{
    return *fOtherNames.insert(name.toString()).first;
}

// Tries up to kMaxProbe slots from the one the hash names and adds the name at the first free
// slot; failing that, KeepOtherName takes it. Equal addresses prove equal names, but different
// addresses do not prove different ones, as the table and fOtherNames can both hold a name.
const QString& TqrxDOMStorage::InternName(QStringView name, std::uint64_t* foldKey)
{
    if (name.size() > kMaxNameLength) {
        if (foldKey)
            *foldKey = FoldKey(name);
        return KeepOtherName(name);
    }
    if (fNames.empty())
        fNames.resize(256);
    const std::size_t h = NameHash(name, fNameSeed);
    const std::size_t mask = fNames.size() - 1;
    std::size_t i = h & mask;
    for (std::size_t probe = 0; probe < kMaxProbe; ++probe, i = (i + 1) & mask) {
        NameSlot& slot = fNames[i];
        if (!slot.name) {
            if (fNameCount >= kMaxNames)
                break;
            slot.hash = h;
            slot.foldKey = FoldKey(name);
            const QString& result = fNameStore.emplace_back(name.toString());
            // Set last: a slot counts as free while its name is null, so a failed allocation above
            // leaves it free. The deque does not move its strings as it grows, so the pointer
            // lasts.
            slot.name = &result;
            if (foldKey)
                *foldKey = slot.foldKey;
            // Keeps the table at most half full: the 129th name turns 256 slots into 512. The size
            // stays a power of two for the mask, and the free slots end the search for a new place
            // below.
            if (++fNameCount * 2 > fNames.size()) {
                std::vector<NameSlot> old(fNames.size() * 2);
                old.swap(fNames);
                const std::size_t m = fNames.size() - 1;
                for (const NameSlot& s : old) {
                    if (!s.name)
                        continue;
                    std::size_t j = s.hash & m;
                    while (fNames[j].name)
                        j = (j + 1) & m;
                    fNames[j] = s;
                }
            }
            return result;
        }
        if (slot.hash == h && slot.name->size() == name.size() && QStringView(*slot.name) == name) {
            if (foldKey)
                *foldKey = slot.foldKey;
            return *slot.name;
        }
    }
    if (foldKey)
        *foldKey = FoldKey(name);
    return KeepOtherName(name);
}

// ---------------------------------------------------------------------------
// Kept pieces of parsed text

QString TqrxTextSlice::toString() const
{
    if (!fPiece)
        return {};
    // Checked when the slice was taken: unescaping cannot fail here.
    return unescape() ? TqrxDOMtools::XmlUnescape(view()) : view().toString();
}

TqrxTextPiece* TqrxDOMStorage::KeepPiece(const QString& text)
{
    auto* piece = new TqrxTextPiece{text};
    piece->next = fPieces;
    if (fPieces)
        fPieces->prev = piece;
    fPieces = piece;
    return piece;
}

void TqrxDOMStorage::ClosePiece(TqrxTextPiece* piece) noexcept
{
    piece->open = false;
    if (piece->slices == 0)
        FreePiece(piece);
}

void TqrxDOMStorage::FreePiece(TqrxTextPiece* piece) noexcept
{
    if (piece->prev)
        piece->prev->next = piece->next;
    else
        fPieces = piece->next;
    if (piece->next)
        piece->next->prev = piece->prev;
    GiveTextBuffer(piece->text);
    delete piece;
}

TqrxTextSlice TqrxDOMStorage::Slice(TqrxTextPiece* piece, QStringView view, bool unescape) noexcept
{
    TqrxTextSlice slice;
    // A view of 3 units that starts at unit 5 is kept as offset 5 and length 3, or 0x80000003 when
    // it needs unescaping. The flag leaves 31 bits for the length. A refused view is not counted
    // in the piece.
    const qsizetype offset = view.data() - reinterpret_cast<const QChar*>(piece->text.constData());
    if (offset < 0 || offset > qsizetype(UINT32_MAX) || view.size() > qsizetype(TqrxTextSlice::kLengthMask))
        return slice;
    slice.fPiece = piece;
    slice.fOffset = std::uint32_t(offset);
    slice.fLength = std::uint32_t(view.size()) | (unescape ? TqrxTextSlice::kUnescapeBit : 0u);
    ++piece->slices;
    return slice;
}

void TqrxDOMStorage::DropSlice(TqrxTextSlice& slice) noexcept
{
    TqrxTextPiece* piece = std::exchange(slice.fPiece, nullptr);
    // After a teardown the pieces go with the storage.
    if (!piece || fTornDown)
        return;
    if (--piece->slices == 0 && !piece->open)
        FreePiece(piece);
}

TqrxLazyText::TqrxLazyText(TqrxDOMStorage* storage, const QString& text)
    : fText(text.isNull() ? nullptr : storage->NewString(text))
{
}

void TqrxLazyText::Destroy(TqrxDOMStorage* storage, bool sliced) noexcept
{
    if (sliced)
        storage->DropSlice(fSlice);
    else if (fText)
        storage->DeleteString(fText);
}

QString& TqrxLazyText::Text(TqrxDOMStorage* storage, bool& sliced)
{
    if (sliced)
        TakeSlice(storage, sliced);
    if (!fText)
        fText = storage->NewString(QString());
    return *fText;
}

void TqrxLazyText::Set(TqrxDOMStorage* storage, bool& sliced, QString text)
{
    if (!sliced && fText) {
        *fText = std::move(text);
        return;
    }
    // Allocated before the old slice is dropped, so a failure changes nothing. The pointer shares
    // its room with the slice, which must therefore be dropped before the pointer is written.
    QString* own = storage->NewString(std::move(text));
    if (sliced)
        storage->DropSlice(fSlice);
    fText = own;
    sliced = false;
}

void TqrxLazyText::SetParsed(TqrxDOMStorage* storage, bool& sliced, const TqrxParsedValue& value)
{
    if (value.piece && !value.text.isEmpty()) {
        // The parser let through only valid characters.
        if (value.unescape)
            TqrxDOMtools::XmlReferencesCheck(value.text);
        // The new slice is counted before the old content goes: if both lie in one closed piece,
        // dropping first could free the text. When no slice is given, the value becomes a string
        // below.
        if (TqrxTextSlice taken = storage->Slice(value.piece, value.text, value.unescape)) {
            Destroy(storage, sliced);
            new (&fSlice) TqrxTextSlice(taken);
            sliced = true;
            return;
        }
    }
    Set(storage, sliced, value.unescape ? TqrxDOMtools::XmlUnescape(value.text) : value.text.toString());
}

void TqrxLazyText::TakeSlice(TqrxDOMStorage* storage, bool& sliced)
{
    // Made before Set drops the slice, which can free the piece the characters lie in.
    QString text = fSlice.toString();
    Set(storage, sliced, std::move(text));
}
