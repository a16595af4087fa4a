#pragma once

#include <QString>

// Ids come from order files and archives, which may have been made
// anywhere: what an id resolves to must stay inside its own root.
class TRootContainment
{
public:
    TRootContainment() = delete;
    // path strictly below root, both by name and, once it exists, after
    // symbolic links are followed.
    static bool LiesUnder(const QString& root, const QString& path);
    // Logs at WARN that the id was refused; the picture counts as missing.
    static void LogRefused(const QString& id, const QString& root);
};
