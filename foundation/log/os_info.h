#pragma once

#include <QByteArray>
#include <QString>

// The operating system's description for the log header, in the runtime's
// form "name (Version major.minor, Build n, 64-bit Edition)".
QString OsDescription();

// The same from its sources: the text of os-release and uname's release and
// machine fields ("6.1.0-18-amd64", "x86_64").
QString OsDescriptionFrom(const QByteArray& osRelease, const QString& kernelRelease, const QString& machine);
