#pragma once

#include <QString>
#include <QStringList>

// Starts a program with its arguments as a list (no shell reads them), in
// the caller's environment and folder; it inherits no descriptor but
// standard input, output and error, which read and write /dev/null. The
// caller never waits: a thread of its own reaps the process when it ends.
// Answers the process id; raises EOSError with the system's reason.
qint64 StartProcess(const QString& program, const QStringList& arguments);
