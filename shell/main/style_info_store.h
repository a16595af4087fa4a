#pragma once

#include <QString>
#include <functional>

// The lists' style information file, kept by the lists' layer above this
// one: the window loads it once while it is made and saves it as the last
// step of every backup (the save writes only what changed). Empty until
// that layer fills it at start-up.
struct TStyleInfoStore
{
    std::function<void(const QString& path)> load;
    std::function<void()> save;
};
void SetStyleInfoStore(TStyleInfoStore store);
void StyleInfoLoad(const QString& path);
void StyleInfoSave();
