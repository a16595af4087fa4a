/*
 * Keeps the process-wide translation hooks and the dictionary being applied as shared pointers
 * under one mutex. Outside a pass, a translation copies the hook's pointer under the lock and
 * calls it unlocked. A TTranslatePass snapshots both hooks for its thread, so translations made
 * there during the pass use the same hooks without locking.
 */
#include "foundation/texts/translate_hook.h"

#include <mutex>

namespace {
std::mutex gHookLock;
std::shared_ptr<const TTranslateProc> gProc;
std::shared_ptr<const TTranslateSourceProc> gSourceProc;
std::shared_ptr<const TLangDico> gDico;
// These point into the innermost pass on this thread, whose shared pointers keep the hooks alive.
thread_local const TTranslatePass* tPass = nullptr;
thread_local const TTranslateProc* tPassProc = nullptr;
thread_local const TTranslateSourceProc* tPassSourceProc = nullptr;
}

TTranslatePass::TTranslatePass() : fOuter(tPass)
{
    {
        std::lock_guard lock(gHookLock);
        fProc = gProc;
        fSourceProc = gSourceProc;
    }
    tPass = this;
    tPassProc = fProc.get();
    tPassSourceProc = fSourceProc.get();
}

// Passes nest like a stack, so they must end in reverse order on the thread that began them.
TTranslatePass::~TTranslatePass()
{
    tPass = fOuter;
    tPassProc = fOuter ? fOuter->fProc.get() : nullptr;
    tPassSourceProc = fOuter ? fOuter->fSourceProc.get() : nullptr;
}

void SetTranslateProc(TTranslateProc proc)
{
    // An empty function is stored as a null pointer, so a null check is enough to tell whether a
    // hook is set.
    auto p = proc ? std::make_shared<const TTranslateProc>(std::move(proc)) : nullptr;
    std::lock_guard lock(gHookLock);
    gProc = std::move(p);
}

void SetTranslateSourceProc(TTranslateSourceProc proc)
{
    auto p = proc ? std::make_shared<const TTranslateSourceProc>(std::move(proc)) : nullptr;
    std::lock_guard lock(gHookLock);
    gSourceProc = std::move(p);
}

bool HasTranslateSourceProc()
{
    if (tPass)
        return tPassSourceProc != nullptr;
    std::lock_guard lock(gHookLock);
    return gSourceProc != nullptr;
}

bool HasTranslateProc()
{
    std::lock_guard lock(gHookLock);
    return gProc != nullptr;
}

QString TranslateText(const QString& text)
{
    if (tPass)
        return tPassProc ? (*tPassProc)(text) : text;
    // The copy keeps the hook alive if another thread replaces it during the call.
    std::shared_ptr<const TTranslateProc> proc;
    {
        std::lock_guard lock(gHookLock);
        proc = gProc;
    }
    return proc ? (*proc)(text) : text;
}

// Without a source hook, current is translated instead and known is left untouched.
QString TranslateSourceText(const QString& source, const QString& current, bool* known)
{
    if (tPass)
        return tPassSourceProc ? (*tPassSourceProc)(source, known) : TranslateText(current);
    std::shared_ptr<const TTranslateSourceProc> proc;
    {
        std::lock_guard lock(gHookLock);
        proc = gSourceProc;
    }
    return proc ? (*proc)(source, known) : TranslateText(current);
}

void SetLangDicoApplied(std::shared_ptr<const TLangDico> dico)
{
    std::lock_guard lock(gHookLock);
    gDico = std::move(dico);
}

std::shared_ptr<const TLangDico> LangDicoApplied()
{
    std::lock_guard lock(gHookLock);
    return gDico;
}
