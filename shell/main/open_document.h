#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Opens a document or an address that the laboratory names with the desktop's
// default program: only an http(s) address, or a file of a known document type
// inside the station's data folder, and always as one argument of xdg-open
// (never a command line). Raises EArgumentException naming what it refused.
class TDocumentOpener
{
public:
    using TStarter = std::function<void(const QString& program, const QStringList& arguments)>;

    // `start` is StartProcess when empty.
    explicit TDocumentOpener(QString dataFolder, TStarter start = {});

    // Why `target` may not be opened; empty when it may.
    QString Refusal(const QString& target) const;
    void Open(const QString& target) const;

private:
    QString fDataFolder;
    TStarter fStart;
};
