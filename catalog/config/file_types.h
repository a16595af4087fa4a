#pragma once

#include <QString>

// The station's file types as the desktop knows them: a shared-MIME-info
// package and a desktop entry per type in the user's data folder, and the
// type's default handler in the user's "mimeapps.list". The program id names
// the entry; a type whose extension another package already claims (the
// system's or the user's) is left alone.
struct TFileTypeRegistration
{
    QString ext;         // "kzo"
    QString arguments;   // each quoted, "%1" for the file
    QString description; // "Lumacraft order backup"

    QString ProgramId() const { return QStringLiteral("VANDREL_KZT_") + ext; }
    QString MimeType() const { return QStringLiteral("application/x-vandrel-kzt-") + ext; }
    QString MimePackageText() const;
    // `program`: the running program's full path; "%cfg%" in the arguments
    // becomes `cfgPath`.
    QString DesktopEntryText(const QString& program, const QString& cfgPath) const;

    // False when the extension belongs to another type; raises when a file
    // cannot be written. `refresh`: the desktop's databases are rebuilt in
    // the background after a change.
    bool Install(const QString& program, const QString& cfgPath, bool refresh = true) const;
};
