#include "labservice/lang/lang_apply.h"

#include "foundation/texts/lang_text.h"
#include "labservice/lang/lang_tools.h"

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
    // Not found: the text stands for itself.
    QString identity;
};

struct TReverseRecord {
    std::shared_ptr<const TLangDico> dico; // keeps the entries' strings
    std::vector<TTranslated> entries;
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

// Under the tables' lock: the new language's text for a source, recorded so
// that the next language leads it back to the source.
QString translateSourceLocked(TApplyState& s, const QString& source, bool* known = nullptr)
{
    const auto it = s.dico ? s.dico->constFind(source) : TLangDico::const_iterator();
    const bool found = s.dico && it != s.dico->constEnd();
    if (known)
        *known = found;
    if (found) {
        s.next.entries.push_back({&it.key(), &it.value(), {}});
        return it.value();
    }
    // An unknown source is left unrecorded when the caller asks whether it is known.
    if (!known)
        s.next.entries.push_back({nullptr, nullptr, source});
    return source;
}

// Under the tables' lock: the previous language's reverse table, made on the
// first text that needs it. The first source of a translation wins.
const TLangDico& previousReverse(TApplyState& s)
{
    if (!s.previousReverseMade) {
        s.previousReverse.reserve(qsizetype(s.previous.entries.size()));
        for (const TTranslated& e : s.previous.entries) {
            const QString& source = e.key ? *e.key : e.identity;
            QString& reverse = s.previousReverse[e.translation ? *e.translation : e.identity];
            if (reverse.isNull())
                reverse = source;
        }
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
    // Most sources have nothing to strip: looked up as they stand.
    if (!TLangTools::trNeedsPrepare(source))
        return underTablesLock(s, [&] { return translateSourceLocked(s, source, known); });
    const QString k = TLangTools::trPrepare(source);
    return underTablesLock(s, [&] { return translateSourceLocked(s, k, known); });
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
        s.next.entries.clear();
        s.next.entries.reserve(std::size_t(dico.size()));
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
    TReverseRecord oldRecord = std::move(s.previous);
    TLangDico oldReverse = std::move(s.previousReverse);
    s.previous = std::move(s.next);
    s.next = {};
    s.previousReverse = {};
    s.previousReverseMade = false;
    s.dico.reset();
    lock.unlock();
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
