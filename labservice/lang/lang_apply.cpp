#include "labservice/lang/lang_apply.h"

#include "foundation/texts/lang_text.h"
#include "labservice/lang/lang_tools.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// What one application translated, in order: the reverse table (translation
// -> source key) is made from it only when a text has to be led back to its
// key, so a pass over texts that know their source hashes nothing twice.
struct TTranslated {
    // Found in the table: key and translation are the table's own.
    const QString* key = nullptr;
    const QString* translation = nullptr;
    // Not found: the text stands for itself, kept in `identities` (every
    // text is recorded, so a record holds no string of its own).
    qsizetype identity = -1;
};

struct TReverseRecord {
    std::shared_ptr<const TLangDico> dico; // keeps the entries' strings
    // During an application the first `used` are the records: the storage
    // is sized beforehand, so a record is a store, not a push.
    std::vector<TTranslated> entries;
    std::size_t used = 0;
    std::vector<QString> identities;

    void add(const TTranslated& e)
    {
        if (used < entries.size()) [[likely]]
            entries[used] = e;
        else
            entries.push_back(e);
        ++used;
    }
    // Only the records kept.
    void trim() { entries.resize(used); }
};

struct TApplyState {
    std::mutex applying; // one application at a time
    // Guards the tables below; the procedure may be called by the GUI layer's
    // controls during the refresh as well as by the texts.
    std::mutex tables;
    std::shared_ptr<const TLangDico> dico;
    TReverseRecord previous; // the previous language's, until made a table
    TLangDico previousReverse; // translation -> source key, previous language
    bool previousReverseMade = true;
    TReverseRecord next;
    // The storage of the record before the previous, for the next one.
    std::vector<TTranslated> spareEntries;
};

TApplyState& state()
{
    static auto* s = new TApplyState;
    return *s;
}

// Set while this thread re-translates every text: the tables' lock is taken
// at the pass's first text and kept to its end, not taken once per text. It is
// taken inside the pass, so in the same order as by any other caller.
thread_local std::unique_lock<std::mutex>* tPassLock = nullptr;

// Under the tables' lock: the new language's text for a source found in
// the table, or for one it lacks, recorded so that the next language leads
// it back to the source.
[[gnu::always_inline]] inline QString recordFound(TApplyState& s, TLangDico::const_iterator it, bool* known)
{
    if (known)
        *known = true;
    s.next.add({&it.key(), &it.value(), -1});
    return it.value();
}

QString recordMissing(TApplyState& s, const QString& source, bool* known)
{
    if (known) {
        // An unknown source is left unrecorded when the caller asks whether it is known.
        *known = false;
        return source;
    }
    s.next.add({nullptr, nullptr, qsizetype(s.next.identities.size())});
    s.next.identities.push_back(source);
    return source;
}

QString translateSourceLocked(TApplyState& s, const QString& source, bool* known = nullptr)
{
    if (s.dico)
        if (const auto it = s.dico->constFind(source); it != s.dico->constEnd())
            return recordFound(s, it, known);
    return recordMissing(s, source, known);
}

// Under the tables' lock: the previous language's reverse table, made on the
// first text that needs it. The first source of a translation wins.
const TLangDico& previousReverse(TApplyState& s)
{
    if (!s.previousReverseMade) {
        s.previousReverse.reserve(qsizetype(s.previous.entries.size()));
        for (const TTranslated& e : s.previous.entries) {
            // A text not found stands for itself, as source and as wording.
            const QString& source = e.key ? *e.key : s.previous.identities[std::size_t(e.identity)];
            QString& reverse = s.previousReverse[e.translation ? *e.translation : source];
            if (reverse.isNull())
                reverse = source;
        }
        // A source that the previous language showed otherwise stands for
        // itself when it comes back, even where it is also that language's
        // wording of another key: a form's "Note" shown in Italian as "Nota"
        // is "Note" again, not "Notes", which Italian words "Note".
        for (const TTranslated& e : s.previous.entries)
            if (e.key && *e.translation != *e.key)
                if (const auto it = s.previousReverse.find(*e.key); it != s.previousReverse.end())
                    *it = *e.key;
        s.previous = {};
        s.previousReverseMade = true;
    }
    return s.previousReverse;
}

template <class F>
QString underTablesLock(TApplyState& s, F&& f)
{
    std::unique_lock<std::mutex> own(s.tables, std::defer_lock);
    std::unique_lock<std::mutex>& lock = tPassLock ? *tPassLock : own;
    if (!lock.owns_lock())
        lock.lock();
    return f();
}

} // namespace

QString TLangApply::Translate(const QString& text)
{
    TApplyState& s = state();
    const QString k = TLangTools::trPrepare(text);
    return underTablesLock(s, [&] { return translateSourceLocked(s, previousReverse(s).value(k, k)); });
}

QString TLangApply::TranslateSource(const QString& source, bool* known)
{
    TApplyState& s = state();
    return underTablesLock(s, [&] {
        // The table's keys are prepared (PrepareLangDico): a source found as
        // it stands had nothing to strip, and most are found so, without a
        // look for what to strip.
        if (s.dico)
            if (const auto it = s.dico->constFind(source); it != s.dico->constEnd())
                return recordFound(s, it, known);
        if (!TLangTools::trNeedsPrepare(source))
            return recordMissing(s, source, known);
        return translateSourceLocked(s, TLangTools::trPrepare(source), known);
    });
}

void TLangApply::Apply(const TLangDico& dico, const std::function<void()>& refreshControls)
{
    TApplyState& s = state();
    std::lock_guard applying(s.applying);
    auto table = std::make_shared<const TLangDico>(dico);
    {
        std::lock_guard lock(s.tables);
        s.dico = table;
        s.next.dico = table;
        // As many records as the last application made, at least one per entry.
        const std::size_t expected = std::max(std::size_t(dico.size()), s.previous.entries.size());
        s.next.entries = std::move(s.spareEntries);
        s.next.entries.resize(expected);
        s.next.used = 0;
        s.next.identities.clear();
    }
    // The identity comes back whatever happens on the way.
    struct TRestore {
        ~TRestore()
        {
            SetTranslateProc(nullptr);
            SetTranslateSourceProc(nullptr);
            SetLangDicoApplied(nullptr);
        }
    } restore;
    SetTranslateProc(&TLangApply::Translate);
    SetTranslateSourceProc(&TLangApply::TranslateSource);
    SetLangDicoApplied(table);
    if (refreshControls)
        refreshControls();
    std::unique_lock<std::mutex> lock(s.tables, std::defer_lock);
    {
        struct TPass {
            explicit TPass(std::unique_lock<std::mutex>& l) { tPassLock = &l; }
            ~TPass() { tPassLock = nullptr; }
        } pass(lock);
        TLangTextBase::CollectConstTranslate();
    }
    if (!lock.owns_lock())
        lock.lock();
    // The old tables are freed after the lock.
    s.next.trim();
    TReverseRecord oldRecord = std::move(s.previous);
    TLangDico oldReverse = std::move(s.previousReverse);
    s.previous = std::move(s.next);
    s.next = {};
    s.spareEntries = std::move(oldRecord.entries);
    s.previousReverse = {};
    s.previousReverseMade = false;
    s.dico.reset();
    lock.unlock();
}

QString TLangApply::SourceOf(const QString& text)
{
    TApplyState& s = state();
    const QString k = TLangTools::trPrepare(text);
    return underTablesLock(s, [&] { return previousReverse(s).value(k, k); });
}

void TLangApply::Reset()
{
    TApplyState& s = state();
    std::lock_guard applying(s.applying);
    std::lock_guard lock(s.tables);
    s.previous = {};
    s.previousReverse.clear();
    s.previousReverseMade = true;
    s.next = {};
}
