/*
 * Keeps the lists' load and save hooks in one function-local static and calls each only when it is
 * filled.
 */
#include "shell/main/style_info_store.h"

namespace {

TStyleInfoStore& store()
{
    static TStyleInfoStore s;
    return s;
}

} // namespace

void SetStyleInfoStore(TStyleInfoStore value)
{
    store() = std::move(value);
}

void StyleInfoLoad(const QString& path)
{
    if (store().load)
        store().load(path);
}

void StyleInfoSave()
{
    if (store().save)
        store().save();
}
