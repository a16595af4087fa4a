#include "foundation/texts/translate_hook.h"

#include <mutex>

namespace {
std::mutex gHookLock;
std::shared_ptr<const TTranslateProc> gProc;
std::shared_ptr<const TLangDico> gDico;
thread_local const TTranslatePass* tPass = nullptr;
thread_local const TTranslateProc* tPassProc = nullptr;
}

TTranslatePass::TTranslatePass() : fOuter(tPass)
{
    {
        std::lock_guard lock(gHookLock);
        fProc = gProc;
    }
    tPass = this;
    tPassProc = fProc.get();
}

TTranslatePass::~TTranslatePass()
{
    tPass = fOuter;
    tPassProc = fOuter ? fOuter->fProc.get() : nullptr;
}

void SetTranslateProc(TTranslateProc proc)
{
    auto p = proc ? std::make_shared<const TTranslateProc>(std::move(proc)) : nullptr;
    std::lock_guard lock(gHookLock);
    gProc = std::move(p);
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
    std::shared_ptr<const TTranslateProc> proc;
    {
        std::lock_guard lock(gHookLock);
        proc = gProc;
    }
    return proc ? (*proc)(text) : text;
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
