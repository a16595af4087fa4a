#include "labservice/lang/lang_apply.h"

#include "foundation/texts/lang_text.h"
#include "labservice/lang/lang_tools.h"

#include <memory>
#include <mutex>

namespace {

struct TApplyState {
    std::mutex applying; // one application at a time
    // Guards the tables below; the procedure may be called by the GUI layer's
    // controls during the refresh as well as by the texts.
    std::mutex tables;
    std::shared_ptr<const TLangDico> dico;
    TLangDico previousReverse; // translation -> source key, previous language
    TLangDico nextReverse;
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
    QString result = source;
    const bool found = s.dico && [&] {
        const auto it = s.dico->constFind(source);
        if (it == s.dico->constEnd())
            return false;
        result = it.value();
        return true;
    }();
    if (known) {
        *known = found;
        if (!found)
            return source;
    }
    // The first source of a translation wins.
    QString& reverse = s.nextReverse[result];
    if (reverse.isNull())
        reverse = source;
    return result;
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
    return underTablesLock(s, [&] { return translateSourceLocked(s, s.previousReverse.value(k, k)); });
}

QString TLangApply::TranslateSource(const QString& source, bool* known)
{
    TApplyState& s = state();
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
        s.nextReverse.clear();
        s.nextReverse.reserve(dico.size());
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
    s.previousReverse = std::move(s.nextReverse);
    s.nextReverse = {};
    s.dico.reset();
}

void TLangApply::Reset()
{
    TApplyState& s = state();
    std::lock_guard applying(s.applying);
    std::lock_guard lock(s.tables);
    s.previousReverse.clear();
    s.nextReverse.clear();
}
