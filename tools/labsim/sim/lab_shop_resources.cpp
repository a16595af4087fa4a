/*
 * Changes a running shop's decorations and station accounts, and writes its pictures out under a
 * given root folder. The setters and the publishing take the same lock, so a publish sees each
 * change whole or not at all. A changed decoration reaches the folder only with the next
 * PublishResources, which rewrites the files and then removes those no longer named.
 */
#include "tools/labsim/sim/lab_shop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace {

// QSaveFile writes to a temporary file and replaces the target at commit, so a failed or short
// write throws and leaves the previous file as it was.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw std::runtime_error("labsim: cannot write " + path.toStdString());
}

// A decoration's key becomes a file name as it stands, so it must not lead out of the folder; two
// dots anywhere refuse it, even in "a..b".
bool plainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u"..");
}

// Leaves in the folder only the files named in keep.
void pruneFolder(const QString& folder, const QStringList& keep)
{
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (!keep.contains(name))
            QFile::remove(folder + QLatin1Char('/') + name);
}

} // namespace

void TLabSimShop::SetDecoration(const QString& name, const QString& file)
{
    std::lock_guard g(fLock);
    if (file.isEmpty())
        fDecorations.remove(name);
    else
        fDecorations.insert(name, file);
}

void TLabSimShop::SetKioskMode(qint32 consumerId, char mode)
{
    std::lock_guard g(fLock);
    kioskConsumer(consumerId).SetBorneModeCommunication(qint32(mode));
}

void TLabSimShop::SetKioskShop(qint32 consumerId, qint32 shopId)
{
    std::lock_guard g(fLock);
    kioskConsumer(consumerId).SetPhotographeId(shopId);
}

void TLabSimShop::SetPaymentType(qint32 consumerId, Tarif_TypeTarif type)
{
    std::lock_guard g(fLock);
    for (const auto& c : fConsumers)
        if (c->Id() == consumerId) {
            c->SetTypeTarif(type);
            saveConsumers();
            return;
        }
    throw std::runtime_error("labsim: no station account " + std::to_string(consumerId));
}

// Takes no lock itself: the setters call it with fLock held, and the reference it returns must be
// used before they release it.
KZTconsumer2& TLabSimShop::kioskConsumer(qint32 consumerId)
{
    for (const auto& k : fKioskConsumers)
        if (k->Id() == consumerId)
            return *k;
    throw std::runtime_error("labsim: no station account " + std::to_string(consumerId));
}

void TLabSimShop::PublishResources(const QString& root) const
{
    std::lock_guard g(fLock);
    const QString pictures = root + QStringLiteral("/resource/Pictures");
    const QString scraps = root + QStringLiteral("/resource/ScrapPictures");
    if (!QDir().mkpath(pictures) || !QDir().mkpath(scraps))
        throw std::runtime_error("labsim: cannot make the resource folders under " + root.toStdString());
    QStringList published;
    for (auto it = fPictures.cbegin(); it != fPictures.cend(); ++it) {
        const QString name = QString::number(it.key()) + QStringLiteral(".jpg");
        writeFile(pictures + QLatin1Char('/') + name, pictureBytes(it.value()));
        published << name;
    }
    for (const auto& [shopId, files] : fShopFiles)
        for (const QString& file : {files.withDate, files.withDateTime, files.withoutDate}) {
            if (file.isEmpty())
                continue;
            const QString name = QFileInfo(file).fileName();
            writeFile(pictures + QLatin1Char('/') + name, pictureBytes(file));
            published << name;
        }
    // Pictures and shop files share this folder, so pruning waits until both loops have filled the
    // list; any earlier, it would delete the shop's files.
    pruneFolder(pictures, published);
    published.clear();
    for (auto it = fDecorations.cbegin(); it != fDecorations.cend(); ++it) {
        if (!plainName(it.key()))
            continue;
        writeFile(scraps + QLatin1Char('/') + it.key(), pictureBytes(it.value()));
        published << it.key();
    }
    pruneFolder(scraps, published);
}
