#pragma once

#include "catalog/config/config.h"

#include <QTemporaryDir>
#include <memory>

// The configuration of a station living in a folder of its own (no file
// types registered, no desktop databases refreshed).
inline std::unique_ptr<TConfig> StationConfigIn(const QTemporaryDir& dir)
{
    TConfig::TEnvironment env;
    env.args = {QStringLiteral("cfg=") + dir.filePath(QStringLiteral("station/Lumacraft.kvcfg"))};
    env.programFolder = dir.filePath(QStringLiteral("program"));
    env.registerFileTypes = false;
    env.refreshDesktopDatabases = false;
    return std::make_unique<TConfig>(env);
}
