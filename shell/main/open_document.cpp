/*
 * Decides whether a target may be handed to the desktop and, if so, starts xdg-open with it.
 * Refusal holds all the rules and returns a reason or an empty string; Open turns a reason into an
 * exception and otherwise calls the starter once.
 */
#include "shell/main/open_document.h"

#include "foundation/texts/exceptions.h"
#include "shell/companion/process_start.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

namespace {

const char* const kDocumentSuffixes[] = {"pdf", "html", "htm", "txt", "rtf", "jpg", "jpeg", "png"};

bool isWebAddress(const QString& target)
{
    const QUrl url(target, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host is required because "http:page.html" parses with an http scheme yet names no site.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

TDocumentOpener::TDocumentOpener(QString dataFolder, TStarter start)
    : fDataFolder(std::move(dataFolder)), fStart(std::move(start))
{
    if (!fStart)
        fStart = [](const QString& program, const QStringList& arguments) { StartProcess(program, arguments); };
}

QString TDocumentOpener::Refusal(const QString& target) const
{
    if (target.isEmpty())
        return QStringLiteral("nothing to open");
    if (isWebAddress(target))
        return {};
    // A leading dash would be read by xdg-open as an option. "javascript:alert(1)" passes this
    // test and is stopped by the absolute-path test below.
    if (target.contains(QLatin1String("://")) || target.startsWith(QLatin1Char('-')))
        return QStringLiteral("not a web address or a document: %1").arg(target);
    const QFileInfo file(target);
    if (!file.isAbsolute() || !file.isFile())
        return QStringLiteral("no such document: %1").arg(target);
    const QString suffix = file.suffix().toLower();
    if (std::none_of(std::begin(kDocumentSuffixes), std::end(kDocumentSuffixes),
                     [&](const char* known) { return suffix == QLatin1String(known); }))
        return QStringLiteral("not a known document type: %1").arg(target);
    // After links, so that no link inside leads out.
    const QString folder = QFileInfo(fDataFolder).canonicalFilePath();
    const QString real = file.canonicalFilePath();
    // The added slash keeps a folder "/data" from matching "/database/a.pdf". The canonical path
    // is empty when the data folder does not exist, and then every file is refused.
    if (folder.isEmpty() || !real.startsWith(folder + QLatin1Char('/')))
        return QStringLiteral("outside the station's data folder: %1").arg(target);
    return {};
}

void TDocumentOpener::Open(const QString& target) const
{
    const QString why = Refusal(target);
    if (!why.isEmpty())
        throw EArgumentException(QStringLiteral("Cannot open the document, ") + why);
    fStart(QStringLiteral("xdg-open"), {target});
}
