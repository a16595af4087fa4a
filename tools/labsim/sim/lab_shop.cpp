/*
 * Answers the account, shop, catalogue, picture and dictionary operations from records held in
 * memory and from files read in the shop's folder when they are asked for. An operation takes
 * fLock, admits the requester, checks its reach where a consumer or shop is named, then filters
 * and clones records. The helpers that read shared state expect the lock to be held already, as
 * std::mutex cannot be taken twice by one thread; shopFileFor differs and takes it itself.
 * Digests, bytes and addresses are filled into the clones, so the stored records stay as loaded.
 * The Modify operations are the ones that change stored consumers, and they save them before
 * answering true.
 */
#include "tools/labsim/sim/lab_shop.h"

#include "tools/labsim/sim/lab_shop_detail.h"
#include "tools/labsim/sim/lab_shop_files.h"

#include "labservice/lang/lang_tools.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <stdexcept>

using namespace lab_shop_detail;

namespace {

// Gives lower-case hexadecimal. Empty input still has a digest, so the result is not an empty
// string.
QString md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace

// The address serves twice: ownPage puts it into page addresses and GetPhotographerById into the
// shop record. While it is empty, both send what the shop's files say.
void TLabSimShop::SetTransferServer(const QString& address, const QString& login, const QString& password)
{
    std::lock_guard g(fLock);
    fTransferAddress = address;
    fTransferLogin = login;
    fTransferPassword = password;
}

QString TLabSimShop::ownPage(const QString& address) const
{
    // The shop's files name the simulator's own pages without knowing its port.
    if (fTransferAddress.isEmpty())
        return address;
    // QString::replace changes the string it is called on, hence the copy. With the address
    // "host:81", "{labsim}/terms" becomes "host:81/terms".
    return QString(address).replace(QLatin1String("{labsim}"), fTransferAddress);
}

QString TLabSimShop::path(const QString& relative) const
{
    return fFolder + QLatin1Char('/') + relative;
}

QString TLabSimShop::OrderFile(qint32 orderId) const
{
    return path(QStringLiteral("orders/%1.xml").arg(orderId));
}

// ---- accounts and rights --------------------------------------------------------

const TLabSimShop::TAccount& TLabSimShop::admit(const Demandeur2* d) const
{
    // The checks count on refuse not returning: d is dereferenced right after this one, and the
    // method has no return after its last one. The account handed back is a reference into
    // fAccounts, to be used while the lock is held.
    if (!d || d->Login().isEmpty())
        refuse(QStringLiteral("No requester"));
    for (const TAccount& a : fAccounts) {
        // The station sends the password wrapped; a clear one is refused too.
        // The wrapping is the laboratory's, written here: never the station's own
        // function, so a station that changed it fails here as at the laboratory.
        const QString wrapped = a.password.isEmpty() ? QString() : QStringLiteral("Kzt") + a.password + QStringLiteral("tzK");
        // Login, profile and password must all match, so the same login may exist once as a
        // consumer and once as a shop. An account without password matches only an empty password,
        // not a bare wrapping.
        if (a.login == d->Login() && a.profile == d->TypeDemandeur() && d->Password() == wrapped)
            return a;
    }
    refuse(QStringLiteral("Login failed"));
}

// A shop reaches the consumers whose record names it; another account reaches only its own id. For
// a shop, an unknown consumer is refused just like a foreign one. For a consumer the ids alone are
// compared, so its record may still be missing and callers have to test for null afterwards.
void TLabSimShop::checkConsumer(const TAccount& a, qint32 consumerId) const
{
    if (a.profile == Demandeur_Profil::Photographe) {
        const Consommateur2* c = consumerById(consumerId);
        if (c && c->PhotographeId() == a.id)
            return;
    } else if (a.id == consumerId) {
        return;
    }
    refuse(QStringLiteral("Access denied to consumer %1").arg(consumerId));
}

// A shop account's id is the shop's id; a consumer's shop is read from its record. 0 means that no
// record was found.
qint32 TLabSimShop::shopOf(const TAccount& a) const
{
    if (a.profile == Demandeur_Profil::Photographe)
        return a.id;
    const Consommateur2* c = consumerById(a.id);
    return c ? c->PhotographeId() : 0;
}

void TLabSimShop::checkShop(const TAccount& a, qint32 shopId) const
{
    if (shopOf(a) != shopId)
        refuse(QStringLiteral("Access denied to shop %1").arg(shopId));
}

// Points at the stored record, not a copy, and is null when no id matches. Use it under the lock
// and clone it before it leaves the class.
const Consommateur2* TLabSimShop::consumerById(qint32 id) const
{
    return findIn(fConsumers, [id](const Consommateur2& c) { return c.Id() == id; });
}

const Consommateur2* TLabSimShop::consumerByLogin(const QString& login) const
{
    return findIn(fConsumers, [&login](const Consommateur2& c) { return c.Login() == login; });
}

Adresse2* TLabSimShop::addressById(qint32 id) const
{
    return findIn(fAddresses, [id](const Adresse2& a) { return a.Id() == id; });
}

// A shop without an entry gets one shared set of defaults, with empty paths and texts and the
// switches off, so callers need no null test. shopFile then reports its files as deleted.
const TLabSimShop::TShopFiles& TLabSimShop::filesOf(qint32 shopId) const
{
    static const TShopFiles none;
    auto it = fShopFiles.find(shopId);
    return it == fShopFiles.end() ? none : it->second;
}

// ---- pictures -----------------------------------------------------------------------

QByteArray TLabSimShop::pictureBytes(const QString& relativePath) const
{
    // An empty path, or one with two dots in a row anywhere (even "a..b.jpg"), gives no bytes and
    // no error. A file that cannot be opened raises instead, which fails the whole operation
    // asking for it.
    if (relativePath.isEmpty() || relativePath.contains(QStringLiteral("..")))
        return {};
    QFile f(path(relativePath));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("labsim: missing picture " + relativePath.toStdString());
    return f.readAll();
}

// The caller sets the picture id first, as it is the key into fPictures. A null record or an id
// outside the table is left untouched.
void TLabSimShop::fillVignette(Vignette2* v, bool withBytes) const
{
    if (!v || !fPictures.contains(v->VignetteId()))
        return;
    const QString file = fPictures.value(v->VignetteId());
    // Read even when the bytes are not sent, because the digest is computed from them.
    const QByteArray bytes = pictureBytes(file);
    v->SetNom(QFileInfo(file).fileName());
    v->SetMD5(md5Of(bytes));
    if (withBytes)
        v->SetImage(bytes);
}

// There are three outcomes: a record marked DELETED when the shop has no such file, null when the
// caller's digest is current, and otherwise the file with name, digest and bytes. Null must not be
// used for a missing file, as it tells the station to keep its copy.
std::unique_ptr<Vignette2> TLabSimShop::shopFile(const QString& relativePath, const QString& md5) const
{
    auto v = std::make_unique<Vignette2>();
    if (relativePath.isEmpty()) {
        v->SetMD5(QStringLiteral("DELETED"));
        return v;
    }
    const QByteArray bytes = pictureBytes(relativePath);
    const QString digest = md5Of(bytes);
    // An empty md5 equals no digest, so a station that holds no copy receives the file.
    if (md5.compare(digest, Qt::CaseInsensitive) == 0)
        return nullptr; // the station's copy is current
    v->SetNom(QFileInfo(relativePath).fileName());
    v->SetMD5(digest);
    v->SetImage(bytes);
    return v;
}

// Keeps the order of the source, skips null entries and, without a filter, takes every record.
// Callers passing a lambda must name R, since it cannot be deduced through std::function; without
// a filter it follows from the array.
template <class R>
TRecordArray<R> TLabSimShop::copies(const TRecordArray<R>& from, const std::function<bool(const R&)>& keep) const
{
    TRecordArray<R> out;
    for (const auto& r : from)
        if (r && (!keep || keep(*r)))
            out.push_back(LabShopFiles::Clone(*r));
    return out;
}

// ---- shops and consumers --------------------------------------------------------------

const Consommateur2* TLabSimShop::consumerFor(const Demandeur2* demandeur, const QString& login) const
{
    // Admission comes first, so a failed login is refused before the consumer is looked up. After
    // that an unknown login gives null, while a consumer out of the requester's reach is refused.
    const TAccount& a = admit(demandeur);
    const Consommateur2* c = consumerByLogin(login);
    if (c)
        checkConsumer(a, c->Id());
    return c;
}

std::unique_ptr<Consommateur2> TLabSimShop::GetConsumerByLogin(const Demandeur2* demandeur, const QString& login)
{
    std::lock_guard g(fLock);
    const Consommateur2* c = consumerFor(demandeur, login);
    return c ? LabShopFiles::Clone(*c) : nullptr;
}

std::unique_ptr<KZTconsumer2> TLabSimShop::GetKZTconsumerByLogin(const Demandeur2* demandeur, const QString& login)
{
    std::lock_guard g(fLock);
    const Consommateur2* c = consumerFor(demandeur, login);
    if (!c)
        return nullptr;
    const qint32 id = c->Id();
    // The kiosk data is a separate record sharing the consumer's id. Access was checked on the
    // consumer, and a consumer without kiosk data gives null.
    const KZTconsumer2* k = findIn(fKioskConsumers, [id](const KZTconsumer2& r) { return r.Id() == id; });
    if (!k)
        return nullptr;
    // Only the copy gets the real address; the stored record keeps its placeholder, so a later
    // SetTransferServer still takes effect.
    auto copy = LabShopFiles::Clone(*k);
    copy->SetPrivacyPolicyUrl(ownPage(copy->PrivacyPolicyUrl()));
    return copy;
}

std::unique_ptr<Photographe2> TLabSimShop::GetPhotographerById(const Demandeur2* demandeur, qint32 id)
{
    std::lock_guard g(fLock);
    // Refuses a foreign shop before the lookup, so null can only mean that the requester's own
    // shop has no record.
    checkShop(admit(demandeur), id);
    const Photographe2* p = findIn(fShops, [id](const Photographe2& r) { return r.Id() == id; });
    if (!p)
        return nullptr;
    auto shop = LabShopFiles::Clone(*p);
    shop->SetPolitiqueConfidentialiteUrl(ownPage(shop->PolitiqueConfidentialiteUrl()));
    // With a transfer server set, the ordinary and the update settings both point to it with the
    // same account. Without one, the record's own settings go out.
    if (!fTransferAddress.isEmpty()) {
        shop->SetServeurFtpOrHttp(fTransferAddress);
        shop->SetProtoFtp(QStringLiteral("HTTP"));
        shop->SetLoginFtp(fTransferLogin);
        shop->SetPasswordFtp(fTransferPassword);
        shop->SetServeurFtpForUpdate(fTransferAddress);
        shop->SetProtoFtpForUpdate(QStringLiteral("HTTP"));
        shop->SetLoginFtpForUpdate(fTransferLogin);
        shop->SetPasswordFtpForUpdate(fTransferPassword);
    }
    const TShopFiles& f = filesOf(id);
    auto digest = [this](const QString& file) {
        // Uses the same DELETED mark as shopFile for a picture the shop does not have.
        return file.isEmpty() ? QStringLiteral("DELETED") : md5Of(pictureBytes(file));
    };
    shop->SetFrontPrintWithDateMD5(digest(f.withDate));
    shop->SetFrontPrintWithDateTimeMD5(digest(f.withDateTime));
    shop->SetFrontPrintWithoutDateMD5(digest(f.withoutDate));
    return shop;
}

QString TLabSimShop::GetConditionsGeneralesById(const Demandeur2* demandeur, qint32 photId)
{
    std::lock_guard g(fLock);
    checkShop(admit(demandeur), photId);
    return filesOf(photId).termsOfUse;
}

QString TLabSimShop::GetConditionsVenteById(const Demandeur2* demandeur, qint32 photId)
{
    std::lock_guard g(fLock);
    checkShop(admit(demandeur), photId);
    return filesOf(photId).termsOfSale;
}

// A record is returned even for a shop without files: the use is then disabled and the text empty.
// The text is sent whether or not the conditions are enabled.
std::unique_ptr<ConditionsKioskUse2> TLabSimShop::GetConditionsKioskUse(const Demandeur2* demandeur, qint32 photId)
{
    std::lock_guard g(fLock);
    checkShop(admit(demandeur), photId);
    const TShopFiles& f = filesOf(photId);
    auto c = std::make_unique<ConditionsKioskUse2>();
    c->SetConditionsEnabled(f.kioskUseEnabled);
    c->SetConditionsText(f.kioskUseText);
    return c;
}

// Takes the lock itself, so it must be called without it. The member pointer picks which of the
// shop's files is meant, for example &TShopFiles::logo.
std::unique_ptr<Vignette2> TLabSimShop::shopFileFor(const Demandeur2* demandeur, qint32 photId, const QString& md5,
                                                    QString TShopFiles::*file) const
{
    std::lock_guard g(fLock);
    checkShop(admit(demandeur), photId);
    return shopFile(filesOf(photId).*file, md5);
}

std::unique_ptr<Vignette2> TLabSimShop::GetPhotographerPriceList(const Demandeur2* demandeur, qint32 photId,
                                                                 const QString& md5)
{
    // Has to come before the lock below: shopFileFor locks too, and a second lock by the same
    // thread would hang or worse.
    std::unique_ptr<Vignette2> v = shopFileFor(demandeur, photId, md5, &TShopFiles::priceList);
    std::lock_guard g(fLock);
    // Only a file really sent is renamed. Null and the DELETED record carry no bytes and stay as
    // they are.
    if (v && !v->Image().isEmpty() && !fPriceListName.isEmpty())
        v->SetNom(fPriceListName);
    return v;
}

void TLabSimShop::SetPriceListName(const QString& name)
{
    std::lock_guard g(fLock);
    fPriceListName = name;
}

std::unique_ptr<Vignette2> TLabSimShop::GetPhotographerLogo(const Demandeur2* demandeur, qint32 photId,
                                                            const QString& md5)
{
    return shopFileFor(demandeur, photId, md5, &TShopFiles::logo);
}

std::unique_ptr<Vignette2> TLabSimShop::GetPhotographerCalibration(const Demandeur2* demandeur, qint32 photId,
                                                                   const QString& md5)
{
    return shopFileFor(demandeur, photId, md5, &TShopFiles::calibration);
}

std::unique_ptr<FrontPrintDateTime2> TLabSimShop::GetPhotographerFrontPrint(const Demandeur2* demandeur,
                                                                            qint32 PhotId)
{
    std::lock_guard g(fLock);
    checkShop(admit(demandeur), PhotId);
    const TShopFiles& f = filesOf(PhotId);
    auto fp = std::make_unique<FrontPrintDateTime2>();
    fp->SetFrontPrint(f.frontPrint);
    fp->SetDateOrderFormat(f.frontPrintFormat);
    auto picture = [this](const QString& file) {
        auto v = std::make_unique<Vignette2>();
        const QByteArray bytes = pictureBytes(file);
        v->SetNom(QFileInfo(file).fileName());
        v->SetMD5(md5Of(bytes));
        v->SetImage(bytes);
        return v;
    };
    // A sample the shop lacks is left out of the answer, where shopFile would send a DELETED
    // record. This operation takes no digest to compare, so the samples present are sent with
    // their bytes at each call; GetPhotographerById gives the digests of the same three files.
    if (!f.withDate.isEmpty())
        fp->SetImgWithDate(picture(f.withDate));
    if (!f.withDateTime.isEmpty())
        fp->SetImgWithDateTime(picture(f.withDateTime));
    if (!f.withoutDate.isEmpty())
        fp->SetImgWithoutDate(picture(f.withoutDate));
    return fp;
}

bool TLabSimShop::ModifyConsumer(const Demandeur2* demandeur, const Consommateur2* consommateur)
{
    std::lock_guard g(fLock);
    const TAccount& a = admit(demandeur);
    // Without an id there is no record to change, which answers false. A consumer out of reach is
    // a refusal instead, so the two cases look different to the station.
    if (!consommateur || !consommateur->IsIdStored())
        return false;
    checkConsumer(a, consommateur->Id());
    // The lookup is const because reading operations share it. The record belongs to this object's
    // own list, which this method may change.
    Consommateur2* target = const_cast<Consommateur2*>(consumerById(consommateur->Id()));
    if (!target)
        return false;
    // Who the account is, its password and its shop are the laboratory's to say.
    LabShopFiles::MergeRecord(*consommateur, *target,
                              {QStringLiteral("Id"), QStringLiteral("Login"), QStringLiteral("Password"),
                               QStringLiteral("PhotographeId")});
    saveConsumers();
    return true;
}

bool TLabSimShop::ModifyConsumerPrivacyPolicyDate(const Demandeur2* demandeur, qint32 consommateurId,
                                                  const TXSDateTime* dateAccept)
{
    std::lock_guard g(fLock);
    checkConsumer(admit(demandeur), consommateurId);
    Consommateur2* c = const_cast<Consommateur2*>(consumerById(consommateurId));
    // Without a date nothing is changed or saved.
    if (!c || !dateAccept)
        return false;
    // The setter takes ownership, while the caller keeps its own date, so a copy is handed over.
    auto copy = std::make_unique<TXSDateTime>(*dateAccept);
    c->SetPrivacyPolicyAcceptDate(std::move(copy));
    saveConsumers();
    return true;
}

// ---- catalogue ------------------------------------------------------------------------------

ArrayOfChannel TLabSimShop::GetChannels(const Demandeur2* demandeur, qint32 photographeId)
{
    std::lock_guard g(fLock);
    checkShop(admit(demandeur), photographeId);
    return copies<Channel2>(fChannels, [=](const Channel2& c) { return c.PhotographeId() == photographeId; });
}

ArrayOfTirage TLabSimShop::GetConsumerPrintProducts(const Demandeur2* demandeur, qint32 consommateurId,
                                                    const QString& printTypes)
{
    std::lock_guard g(fLock);
    checkConsumer(admit(demandeur), consommateurId);
    // The shop comes from the consumer asked about, not from the requester, which may be the shop
    // itself. Without a record it is 0.
    const qint32 shop = consumerById(consommateurId) ? consumerById(consommateurId)->PhotographeId() : 0;
    // The letters can be combined: "P" asks for prints, "M" for media products, "PM" for both, and
    // a text with neither gives an empty list.
    const bool prints = printTypes.contains(QLatin1Char('P')), media = printTypes.contains(QLatin1Char('M'));
    return copies<Tirage2>(fPrints, [&](const Tirage2& t) {
        const bool isMedia = t.InheritsFrom(ProductMediaSave2::StaticClass());
        // Templates are left out here whatever the letters say; GetConsumerTemplates returns them.
        return t.PhotographeId() == shop && !t.Template() && (isMedia ? media : prints);
    });
}

ArrayOfTirage TLabSimShop::GetConsumerTemplates(const Demandeur2* demandeur, qint32 consommateurId)
{
    std::lock_guard g(fLock);
    checkConsumer(admit(demandeur), consommateurId);
    const qint32 shop = consumerById(consommateurId) ? consumerById(consommateurId)->PhotographeId() : 0;
    return copies<Tirage2>(fPrints, [&](const Tirage2& t) { return t.PhotographeId() == shop && t.Template(); });
}

ArrayOfTarif TLabSimShop::GetPrintsTarifs(const Demandeur2* demandeur, const ArrayOfint& tirageIds)
{
    std::lock_guard g(fLock);
    admit(demandeur);
    // The format ids alone choose the price rows, so an empty list gives no rows.
    return copies<Tarif2>(fTarifs, [&](const Tarif2& t) { return tirageIds.contains(t.TirageId()); });
}

ArrayOfGroupeProduitPhotographe TLabSimShop::GetPhotographerProductGroups(const Demandeur2* demandeur, qint32 photId,
                                                                          GroupeProduitPhotographe_TypeGroupe typeGrp)
{
    std::lock_guard g(fLock);
    checkShop(admit(demandeur), photId);
    return copies<GroupeProduitPhotographe2>(
        fGroups, [=](const GroupeProduitPhotographe2& gr) { return gr.Type_() == typeGrp; });
}

ArrayOfKZTtemplateVandrel TLabSimShop::GetKZTtemplatesVandrelBase(const Demandeur2* demandeur)
{
    std::lock_guard g(fLock);
    admit(demandeur);
    ArrayOfKZTtemplateVandrel out = copies(fTemplates);
    for (auto& t : out) {
        // The digest is taken from the file at each call, so a replaced picture shows up without
        // reloading the records. A side whose id is not in the picture table keeps the digest
        // stored in its record.
        if (fPictures.contains(t->RectoSDid()))
            t->SetRectoSDmd5(md5Of(pictureBytes(fPictures.value(t->RectoSDid()))));
        if (fPictures.contains(t->VersoSDid()))
            t->SetVersoSDmd5(md5Of(pictureBytes(fPictures.value(t->VersoSDid()))));
    }
    return out;
}

ArrayOfstring TLabSimShop::GetKZTtemplatesVandrelFrames(const Demandeur2* demandeur, qint32 themeId, qint32 tplWidth,
                                                        qint32 tplHeight)
{
    std::lock_guard g(fLock);
    admit(demandeur);
    // The key holds the smaller side before the larger, so 1200 by 1800 and 1800 by 1200 find the
    // same frames. Entries must be stored in that order too.
    auto it = fTemplateFrames.find({themeId, std::min(tplWidth, tplHeight), std::max(tplWidth, tplHeight)});
    return it == fTemplateFrames.end() ? ArrayOfstring() : it->second;
}

ArrayOfTemplateCalendrier TLabSimShop::GetTemplatesCalendrier(const Demandeur2* demandeur)
{
    std::lock_guard g(fLock);
    admit(demandeur);
    ArrayOfTemplateCalendrier out = copies(fCalendars);
    for (auto& c : out) {
        // The preview pictures travel with their bytes. The HD ones below carry only name and
        // digest, which keeps the answer small; GetVignette gives their bytes by id.
        fillVignette(c->VisuelImage(), true);
        for (auto& month : c->Images())
            if (month) {
                fillVignette(month->PictIdSD(), true);
                fillVignette(month->PictIdHD(), false);
            }
    }
    return out;
}

ArrayOfAlbumPhotographe TLabSimShop::GetConsumerAlbums(const Demandeur2* demandeur, qint32 consommateurId)
{
    std::lock_guard g(fLock);
    checkConsumer(admit(demandeur), consommateurId);
    const qint32 shop = consumerById(consommateurId) ? consumerById(consommateurId)->PhotographeId() : 0;
    return copies<AlbumPhotographe2>(fAlbums, [=](const AlbumPhotographe2& a) { return a.PhotographeId() == shop; });
}

ArrayOfPrixAlbum TLabSimShop::GetPhotographerAlbumsTarifs(const Demandeur2* demandeur, qint32 photographeId)
{
    std::lock_guard g(fLock);
    checkShop(admit(demandeur), photographeId);
    // A price row names its album but not the shop, so the shop's album ids are collected first
    // and the rows matched against them.
    QList<qint32> albums;
    for (const auto& a : fAlbums)
        if (a->PhotographeId() == photographeId)
            albums.append(a->AlbumPhotographeId());
    return copies<PrixAlbum2>(fAlbumPrices, [&](const PrixAlbum2& p) { return albums.contains(p.AlbumId()); });
}

ArrayOfCouverture TLabSimShop::GetCouverturesParListe(const Demandeur2* demandeur, const ArrayOfint& ids,
                                                      bool chargementImages)
{
    std::lock_guard g(fLock);
    admit(demandeur);
    ArrayOfCouverture out = copies<Couverture2>(fCovers, [&](const Couverture2& c) { return ids.contains(c.Id()); });
    for (auto& c : out) {
        // The caller's switch governs the small picture only; the HD one is described by name and
        // digest in either case.
        fillVignette(c->Image(), chargementImages);
        fillVignette(c->ImageHD(), false);
    }
    return out;
}

ArrayOfCouleurMatiere TLabSimShop::GetCouleurMatieresParListe(const Demandeur2* demandeur, const ArrayOfint& ids,
                                                              bool chargementImages)
{
    std::lock_guard g(fLock);
    admit(demandeur);
    ArrayOfCouleurMatiere out =
        copies<CouleurMatiere2>(fColours, [&](const CouleurMatiere2& c) { return ids.contains(c.Id()); });
    for (auto& c : out) {
        fillVignette(c->Image(), chargementImages);
        fillVignette(c->ImageCouvHD(), false);
    }
    return out;
}

ArrayOfFondAlbum TLabSimShop::GetFondsAlbumParFamille(const Demandeur2* demandeur, qint32 familleFondId,
                                                      qint32 largeur, qint32 hauteur, bool chargementImage)
{
    std::lock_guard g(fLock);
    admit(demandeur);
    // A family leads to its backgrounds through the ranges. An id listed by several ranges still
    // gives one record, because the copy below walks the backgrounds and not the ids.
    QList<qint32> ids;
    for (const auto& r : fRanges)
        if (r->FamilleFondId() == familleFondId)
            ids.append(r->FondAlbumIds());
    ArrayOfFondAlbum out = copies<FondAlbum2>(fBackgrounds, [&](const FondAlbum2& f) {
        // Width and height must both match as given: 300 by 200 does not find a background of 200
        // by 300.
        return ids.contains(f.Id()) && f.Largeur() == largeur && f.Hauteur() == hauteur;
    });
    for (auto& f : out) {
        fillVignette(f->Image(), chargementImage);
        fillVignette(f->ImageHD(), false);
    }
    return out;
}

ArrayOfGammeFond TLabSimShop::GetKZTGammeFonds(const Demandeur2* demandeur)
{
    std::lock_guard g(fLock);
    admit(demandeur);
    ArrayOfGammeFond out = copies(fRanges);
    for (auto& r : out) {
        fillVignette(r->Image(), true);
        fillVignette(r->ImageVisuAlbum(), true);
    }
    return out;
}

ArrayOfstring TLabSimShop::GetKZTModelesPage(const Demandeur2* demandeur, qint32 largeur, qint32 hauteur)
{
    std::lock_guard g(fLock);
    admit(demandeur);
    // Here orientation counts, unlike in GetKZTtemplatesVandrelFrames: the key is width then
    // height, not sorted. A size without models gives an empty list.
    auto it = fPageModels.find({largeur, hauteur});
    return it == fPageModels.end() ? ArrayOfstring() : it->second;
}

std::unique_ptr<Vignette2> TLabSimShop::GetVignette(const Demandeur2* demandeur, qint32 vignetteId)
{
    std::lock_guard g(fLock);
    admit(demandeur);
    if (!fPictures.contains(vignetteId))
        return nullptr;
    auto v = std::make_unique<Vignette2>();
    // Must precede fillVignette, which finds the picture by this id.
    v->SetVignetteId(vignetteId);
    fillVignette(v.get(), true);
    return v;
}

std::unique_ptr<VignetteDeco2> TLabSimShop::GetVignetteDeco(const Demandeur2* demandeur, const QString& imagetteNom)
{
    std::lock_guard g(fLock);
    admit(demandeur);
    if (!fDecorations.contains(imagetteNom))
        return nullptr;
    const QByteArray bytes = pictureBytes(fDecorations.value(imagetteNom));
    auto v = std::make_unique<VignetteDeco2>();
    // Sent under the decoration's own name, not its file's, so that it agrees with the keys
    // GetVignettesDecoMD5 returns.
    v->SetNom(imagetteNom);
    v->SetMD5(md5Of(bytes));
    v->SetImage(bytes);
    return v;
}

ArrayOfKeyValueOfstringstring TLabSimShop::GetVignettesDecoMD5(const Demandeur2* demandeur,
                                                               const ArrayOfstring& listeImagetteNoms)
{
    std::lock_guard g(fLock);
    admit(demandeur);
    ArrayOfKeyValueOfstringstring out;
    for (auto it = fDecorations.cbegin(); it != fDecorations.cend(); ++it) {
        // An empty list asks for all decorations. A name that is not offered is simply absent from
        // the answer, and one asked twice appears once, since the loop runs over the decorations
        // in name order.
        if (!listeImagetteNoms.isEmpty() && !listeImagetteNoms.contains(it.key()))
            continue;
        auto pair = std::make_unique<KeyValueOfstringstring>();
        pair->Key = it.key();
        pair->Value = md5Of(pictureBytes(it.value()));
        out.push_back(std::move(pair));
    }
    return out;
}

ArrayOfScrapFrame TLabSimShop::GetScrapFrames(const Demandeur2* demandeur)
{
    std::lock_guard g(fLock);
    admit(demandeur);
    return copies(fScrapFrames);
}

// ---- languages and service ----------------------------------------------------------------

ArrayOfLangChoice TLabSimShop::GetLangChoices(const Demandeur2* demandeur, qint32 appId)
{
    std::lock_guard g(fLock);
    admit(demandeur);
    // Languages are offered to application id 4 only; another id gets an empty list, not a
    // refusal.
    return appId == 4 ? copies(fLanguages) : ArrayOfLangChoice();
}

void TLabSimShop::SetLangDicoAlwaysSent(bool always)
{
    std::lock_guard g(fLock);
    fLangDicoAlwaysSent = always;
}

// Looks first in the station's built-in languages, then in the shop's dictionaries folder. Null
// covers a malformed code, a language found in neither place, and a dictionary no newer than the
// caller's stamp.
std::unique_ptr<LangDico2> TLabSimShop::GetLangDico(const Demandeur2* demandeur, qint32 appId,
                                                    const QString& isoCode, const TXSDateTime* timestamp)
{
    std::lock_guard g(fLock);
    admit(demandeur);
    // Checked before the code becomes part of a file name. "fr" and "pt-BR" pass; "fr_FR" and
    // "../fr" give null.
    static const QRegularExpression iso(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z]{2,4})?$"));
    if (!iso.match(isoCode).hasMatch())
        return nullptr;
    // A language the station has built in is answered with the station's
    // own parts: the demonstration's few entries would replace them.
    std::unique_ptr<LangDico2> dico;
    {
        // The folder is deleted when this block ends, so the dictionary has to be loaded inside
        // it. Only the common and the application part are tried here; another part, or a language
        // that is not built in, leaves dico null for the file lookup below.
        QTemporaryDir builtIn;
        if ((appId == kLangCommonPart || appId == kLangAppPart) && builtIn.isValid() &&
            TLangTools::GetLangFileFromRes(builtIn.path(), isoCode, TLangAppId(appId)))
            dico = TLangTools::XmlLoadLang(TLangTools::GetLangFilePath(builtIn.path(), isoCode, TLangAppId(appId), true));
    }
    if (!dico) {
        // The code is lowered, so the files must be named in lower case: part 7 of "pt-BR" is read
        // from "dictionaries/7_pt-br.xml".
        const QString file = path(QStringLiteral("dictionaries/%1_%2.xml").arg(appId).arg(isoCode.toLower()));
        if (!QFileInfo::exists(file))
            return nullptr;
        TqrxRef<TqrxDOMDocument> doc = LabShopFiles::Load(file);
        dico = SoapResultAs<std::unique_ptr<LangDico2>>(
            TSoapReader::ReadRecord(doc->documentElementRaw(), LangDico2::StaticClass()));
    }
    // An equal stamp counts as current. A request without stamp, or a dictionary without an update
    // date, is sent in any case.
    if (dico && timestamp && !fLangDicoAlwaysSent && dico->LastUpdate() &&
        dico->LastUpdate()->AsDateTime().value <= timestamp->AsDateTime().value)
        return nullptr;
    return dico;
}

// Takes no requester, so nobody is admitted here and a station can ask before it has an account.
QString TLabSimShop::GetVersion()
{
    std::lock_guard g(fLock);
    return fVersion;
}
