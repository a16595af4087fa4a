#pragma once

#include "catalog/config/config_enums.h"

#include <QString>
#include <QStringList>

// What the station's arguments ask for. Arguments are key=value pairs (quotes
// removed, keys compared exactly); unknown words and malformed arguments are
// ignored without a message, later arguments win.
struct TCommandLine
{
    TLaunchMode launchMode = Normal;
    QString updatePath;
    // The configuration file to use, empty when none was named; a named one
    // puts the data folders beside it.
    QString cfgPath;
    // Start-up commands in order: "o:" + order archive, "m:" + macro file.
    QStringList commands;

    // `args` without the program path.
    static TCommandLine Parse(const QStringList& args);
};
