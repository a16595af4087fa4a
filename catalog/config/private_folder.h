#pragma once

#include "foundation/texts/exceptions.h"

#include <QString>
#include <QStringList>

// A folder that must be this account's alone.
LC_EXCEPTION_CLASS(EPrivateFolder, Exception);

// Makes `base`/`parts`... one level at a time: each level below `base` is
// created with mode 0700, must be a real folder (no link) of this account,
// and loses any access of others it has. Answers the full path; raises
// EPrivateFolder naming the level that belongs to someone else.
QString MakePrivateFolder(const QString& base, const QStringList& parts);

// Takes every access of group and others from what lies in `roots` (each a
// folder walked without following links, or a file): folders become 0700,
// files keep only their owner's bits. What another account owns and what a
// link points to are left as they are. Answers how many entries changed; a
// failure is logged, never raised.
int MakeStationFilesPrivate(const QStringList& roots);
