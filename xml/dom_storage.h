#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_set>
#include <vector>

class TqrxDOMDocument;
class TqrxDOMStorage;

// The one null string standing for every empty name and namespace name.
const QString& QrxNoName() noexcept;

// A string its storage keeps as long as it lives: nodes hold names and
// namespace names as pointers to these, no copy of their own.
struct TqrxStableString
{
    const QString* p = &QrxNoName();
};

// A piece of parsed text the storage keeps while values and texts point
// into it (TqrxTextSlice).
struct TqrxTextPiece
{
    QString text;
    std::uint32_t slices = 0;
    // The parser still reads it: it stays even without slices.
    bool open = true;
    TqrxTextPiece* prev = nullptr;
    TqrxTextPiece* next = nullptr;
};

// A value or text as the parser read it, unescaped when it may hold
// references; `piece`, when set, is the kept piece the text lies in.
struct TqrxParsedValue
{
    QStringView text;
    bool unescape = false;
    TqrxTextPiece* piece = nullptr;
};

// A run of a kept piece: a value or text as the parser read it, made into
// a string (unescaped when it may hold references) only when asked for.
class TqrxTextSlice
{
public:
    explicit operator bool() const noexcept { return fPiece != nullptr; }
    QStringView view() const noexcept
    {
        return QStringView(fPiece->text.constData() + fOffset, qsizetype(fLength & kLengthMask));
    }
    bool unescape() const noexcept { return (fLength & kUnescapeBit) != 0; }
    QString toString() const;

private:
    friend class TqrxDOMStorage;
    static constexpr std::uint32_t kUnescapeBit = 0x80000000u;
    static constexpr std::uint32_t kLengthMask = ~kUnescapeBit;
    TqrxTextPiece* fPiece = nullptr;
    std::uint32_t fOffset = 0;
    std::uint32_t fLength = 0;
};

// A value or text: its own string (in a block of the storage, so that the
// node keeps one pointer instead of a whole string), or, until it is asked
// for, a slice of the parser's text in the same room. Which of the two it
// holds is kept by its owner (a bit in room the node has anyway) and passed
// to every call.
class TqrxLazyText
{
public:
    TqrxLazyText() : fText(nullptr) {}
    TqrxLazyText(TqrxDOMStorage* storage, const QString& text);
    TqrxLazyText(const TqrxLazyText&) = delete;
    TqrxLazyText& operator=(const TqrxLazyText&) = delete;
    ~TqrxLazyText() {}
    // Frees what is held; the owner's destructor calls it.
    void Destroy(TqrxDOMStorage* storage, bool sliced) noexcept;
    // The string, made from the slice the first time.
    const QString& Read(TqrxDOMStorage* storage, bool& sliced)
    {
        if (sliced)
            TakeSlice(storage, sliced);
        return fText ? *fText : QrxNoName();
    }
    // What Read would give, without making a string of a slice that has
    // nothing to unescape (writing a document read just now); one that has
    // is made a string, once, as by Read.
    QStringView View(TqrxDOMStorage* storage, bool& sliced)
    {
        if (sliced && !fSlice.unescape())
            return fSlice ? fSlice.view() : QStringView();
        return Read(storage, sliced);
    }
    // The same, to be changed in place.
    QString& Text(TqrxDOMStorage* storage, bool& sliced);
    // Nothing changes when it fails (no memory for the string).
    void Set(TqrxDOMStorage* storage, bool& sliced, QString text);
    // A parsed value as a slice when its piece is kept, otherwise as a
    // string; raises what unescaping it would raise, changing nothing then.
    void SetParsed(TqrxDOMStorage* storage, bool& sliced, const TqrxParsedValue& value);
    // Destroying it would free heap memory: the data of a string of its own
    // (the string's block and a slice go with the storage).
    bool OwnsHeap(bool sliced) const noexcept { return !sliced && fText && fText->data_ptr().d_ptr() != nullptr; }

private:
    void TakeSlice(TqrxDOMStorage* storage, bool& sliced);

    union {
        QString* fText;
        TqrxTextSlice fSlice;
    };
};

// Memory of one document's nodes: small blocks come from size-class free
// lists carved out of large chunks, so building and dropping nodes (the
// parser, the serializer's streaming) costs no malloc per node. Element and
// attribute names read by the parser are interned here, so a name repeated a
// million times is stored once.
//
// The storage lives while its document or any of its nodes does: a node kept
// after its document is gone stays valid and answers no owner document.
// Like the document, it is used by one thread at a time.
class TqrxDOMStorage
{
public:
    static TqrxDOMStorage* Create(TqrxDOMDocument* document);

    TqrxDOMDocument* Document() const noexcept { return fDocument; }

    // Blocks up to this size come from the chunks; larger ones from the heap.
    static constexpr std::size_t kMaxPooledBlock = 512;
    // Inline where a free block or the chunk's room serves: once per node.
    void* Allocate(std::size_t size)
    {
        if (size <= kMaxPooled) {
            const std::size_t cls = (size + kGranule - 1) / kGranule;
            if (FreeBlock* b = fFree[cls - 1]) {
                fFree[cls - 1] = b->next;
                return b;
            }
            if (std::size_t(fBumpEnd - fBump) >= cls * kGranule) {
                void* p = fBump;
                fBump += cls * kGranule;
                return p;
            }
        }
        return AllocateSlow(size);
    }
    void Deallocate(void* p, std::size_t size) noexcept;
    QString* NewString(QString text);
    void DeleteString(QString* text) noexcept;

    void NodeCreated() noexcept { ++fLiveNodes; }
    void NodeFreed() noexcept;
    void DocumentGone() noexcept;
    std::size_t LiveNodes() const noexcept { return fLiveNodes; }
    // Every node was destroyed at once: from now on small blocks are not
    // taken back one by one, their chunks go with the storage.
    void AllNodesFreed() noexcept
    {
        fLiveNodes = 0;
        fTornDown = true;
    }

    // Pieces of parsed text: kept from the first slice taken until the
    // parser closes them and no slice is left.
    TqrxTextPiece* KeepPiece(const QString& text);
    void ClosePiece(TqrxTextPiece* piece) noexcept;
    // `view` lies inside the piece's text; a piece longer than a slice
    // can address is refused (answers an empty slice).
    TqrxTextSlice Slice(TqrxTextPiece* piece, QStringView view, bool unescape) noexcept;
    void DropSlice(TqrxTextSlice& slice) noexcept;

    // The shared copy of a name, kept as long as the storage lives.
    // `foldKey` receives a key equal for names equal without regard to
    // case, 0 when the name needs the full comparison (outside ASCII).
    const QString& InternName(QStringView name, std::uint64_t* foldKey = nullptr);
    // The same for any name or namespace name; empty ones are QrxNoName().
    TqrxStableString Stable(const QString& text)
    {
        return text.isEmpty() ? TqrxStableString{} : TqrxStableString{&InternName(text)};
    }
    static std::uint64_t FoldKey(QStringView name);

    // The chunks kept for the next documents of the process, all threads
    // together, and the bound on them.
    static constexpr std::size_t kPooledChunkBytes = 64 * 1024 * 1024;
    static std::size_t PooledChunkBytes() noexcept;
    // Buffers of long texts gone (pieces read, texts gathered over pieces),
    // kept within a bound of their own: the next long text fills one instead of
    // pages the system must map and clear afresh. A null string when none
    // holds `minChars`; shorter or shared buffers are not kept. A text of
    // unknown length takes the largest, a piece of known size the smallest.
    static constexpr qsizetype kMinPooledTextChars = 16 * 1024;
    static constexpr std::size_t kPooledTextBytes = 64 * 1024 * 1024;
    static std::size_t PooledTextBytes() noexcept;
    enum class TextBufferFit { Smallest, Largest };
    static QString TakeTextBuffer(qsizetype minChars, TextBufferFit fit = TextBufferFit::Smallest);
    static void GiveTextBuffer(QString& text) noexcept;

private:
    friend class TqrxDOMChunkPool;
    explicit TqrxDOMStorage(TqrxDOMDocument* document);
    ~TqrxDOMStorage();

    static constexpr std::size_t kGranule = 8;
    static constexpr std::size_t kMaxPooled = kMaxPooledBlock;
    static constexpr std::size_t kClasses = kMaxPooled / kGranule;
    // The first chunks stay below the size the allocator maps afresh from
    // the system, so that a small document's chunks serve the next without
    // page faults; a large document's grow to huge pages, taken with one
    // fault each instead of one per small page.
    static constexpr std::size_t kFirstChunkSize = 64 * 1024;
    static constexpr std::size_t kHugePageSize = 2 * 1024 * 1024;
    static constexpr std::size_t kLastChunkSize = 2 * kHugePageSize;
    void* NewChunk();
    void* AllocateSlow(std::size_t size);

    struct FreeBlock { FreeBlock* next; };
    struct NameSlot { std::size_t hash = 0; std::uint64_t foldKey = 0; const QString* name = nullptr; };

    TqrxDOMDocument* fDocument;
    std::size_t fLiveNodes = 0;
    bool fTornDown = false;
    FreeBlock* fFree[kClasses] = {};
    std::vector<void*> fChunks;
    std::size_t fChunkSize = kFirstChunkSize;
    char* fBump = nullptr;
    char* fBumpEnd = nullptr;
    void FreePiece(TqrxTextPiece* piece) noexcept;

    TqrxTextPiece* fPieces = nullptr;
    const QString& KeepOtherName(QStringView name);
    std::vector<NameSlot> fNames;
    // The strings of fNames (stable addresses), then the names the table
    // does not take (long ones, collisions, beyond its size).
    std::deque<QString> fNameStore;
    std::unordered_set<QString> fOtherNames;
    std::size_t fNameCount = 0;
    std::size_t fNameSeed;
};
