#include "tools/labsim/sim/lab_shop.h"

#include "foundation/tools/app_tools.h"
#include "tools/labsim/sim/lab_shop_files.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

namespace {

[[noreturn]] void refuse(const QString& text)
{
    throw ESoapFault(QStringLiteral("s:Client"), text);
}

QString attr(TqrxDOMElement* e, const char* name)
{
    return e->getAttribute(QString::fromLatin1(name));
}

qint32 intAttr(TqrxDOMElement* e, const char* name)
{
    bool ok = false;
    const qint32 v = attr(e, name).toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("labsim: <%1> needs a number in %2")
                                     .arg(e->localName(), QString::fromLatin1(name))
                                     .toStdString());
    return v;
}

template <class F>
void forEachChild(TqrxDOMElement* parent, QStringView name, F f)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        TqrxDOMElement* e = qrxAsElement(parent->childAt(i));
        if (e && e->localName() == name)
            f(e);
    }
}

QString textOf(TqrxDOMElement* parent, QStringView name)
{
    TqrxDOMElement* e = TSoapReader::Child(parent, name);
    return e ? TSoapReader::TextOf(e).trimmed() : QString();
}

QList<qint32> idList(const QString& text)
{
    QList<qint32> ids;
    for (const QString& s : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        ids.append(s.toInt());
    return ids;
}

QString md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

template <class R, class F>
R* findIn(const TRecordArray<R>& items, F pred)
{
    for (const auto& r : items)
        if (r && pred(*r))
            return r.get();
    return nullptr;
}

QString nowText()
{
    TXSDateTime dt;
    dt.SetAsDateTime(TDateTime::FromQDateTime(QDateTime::currentDateTime()));
    return dt.NativeToXS();
}

} // namespace

TLabSimShop::TLabSimShop(const QString& folder) : fFolder(folder)
{
    using namespace LabShopFiles;
    {
        TqrxRef<TqrxDOMDocument> doc = Load(path(QStringLiteral("accounts.xml")));
        forEachChild(doc->documentElementRaw(), u"Account", [&](TqrxDOMElement* e) {
            TAccount a{attr(e, "login"), attr(e, "password"), Demandeur_Profil::Consommateur, intAttr(e, "id")};
            const int profile = RttiEnumTypeOf(Demandeur_Profil{}).OrdinalOf(attr(e, "profile"), Qt::CaseSensitive);
            if (profile < 0)
                throw std::runtime_error("labsim: unknown profile " + attr(e, "profile").toStdString());
            a.profile = Demandeur_Profil(profile);
            fAccounts.push_back(a);
        });
    }
    fShops = Load<Photographe2>(path(QStringLiteral("photographers.xml")));
    fConsumers = Load<Consommateur2>(path(QStringLiteral("consumers.xml")));
    fKioskConsumers = Load<KZTconsumer2>(path(QStringLiteral("kiosk_consumers.xml")));
    fAddresses = Load<Adresse2>(path(QStringLiteral("addresses.xml")));
    fChannels = Load<Channel2>(path(QStringLiteral("channels.xml")));
    fPrints = Load<Tirage2>(path(QStringLiteral("prints.xml")));
    fTarifs = Load<Tarif2>(path(QStringLiteral("tarifs.xml")));
    fGroups = Load<GroupeProduitPhotographe2>(path(QStringLiteral("product_groups.xml")));
    fTemplates = Load<KZTtemplateVandrel2>(path(QStringLiteral("templates.xml")));
    fCalendars = Load<TemplateCalendrier2>(path(QStringLiteral("calendars.xml")));
    fAlbums = Load<AlbumPhotographe2>(path(QStringLiteral("albums.xml")));
    fAlbumPrices = Load<PrixAlbum2>(path(QStringLiteral("album_prices.xml")));
    fCovers = Load<Couverture2>(path(QStringLiteral("covers.xml")));
    fColours = Load<CouleurMatiere2>(path(QStringLiteral("material_colours.xml")));
    fBackgrounds = Load<FondAlbum2>(path(QStringLiteral("backgrounds.xml")));
    fRanges = Load<GammeFond2>(path(QStringLiteral("background_ranges.xml")));
    fScrapFrames = Load<ScrapFrame2>(path(QStringLiteral("scrap_frames.xml")));
    fLanguages = Load<LangChoice2>(path(QStringLiteral("languages.xml")));

    TqrxRef<TqrxDOMDocument> shop = Load(path(QStringLiteral("shop.xml")));
    TqrxDOMElement* root = shop->documentElementRaw();
    fVersion = attr(root, "version");
    forEachChild(root, u"Shop", [&](TqrxDOMElement* e) {
        TShopFiles f;
        f.logo = textOf(e, u"Logo");
        f.priceList = textOf(e, u"PriceList");
        f.calibration = textOf(e, u"Calibration");
        if (TqrxDOMElement* t = TSoapReader::Child(e, u"TermsOfUse"))
            f.termsOfUse = TSoapReader::TextOf(t);
        if (TqrxDOMElement* t = TSoapReader::Child(e, u"TermsOfSale"))
            f.termsOfSale = TSoapReader::TextOf(t);
        if (TqrxDOMElement* k = TSoapReader::Child(e, u"KioskUse")) {
            f.kioskUseEnabled = attr(k, "enabled") == u"true";
            f.kioskUseText = TSoapReader::TextOf(k);
        }
        if (TqrxDOMElement* p = TSoapReader::Child(e, u"FrontPrint")) {
            f.frontPrint = attr(p, "active") == u"true";
            f.frontPrintFormat = attr(p, "format");
            f.withDate = textOf(p, u"WithDate");
            f.withDateTime = textOf(p, u"WithDateTime");
            f.withoutDate = textOf(p, u"WithoutDate");
        }
        f.altReceiveAddresses = idList(textOf(e, u"AltReceiveAddresses"));
        fShopFiles[intAttr(e, "id")] = f;
    });
    if (TqrxDOMElement* pictures = TSoapReader::Child(root, u"Pictures"))
        forEachChild(pictures, u"Picture", [&](TqrxDOMElement* e) {
            fPictures.insert(intAttr(e, "id"), TSoapReader::TextOf(e).trimmed());
        });
    if (TqrxDOMElement* decorations = TSoapReader::Child(root, u"Decorations"))
        forEachChild(decorations, u"Decoration", [&](TqrxDOMElement* e) {
            fDecorations.insert(attr(e, "name"), TSoapReader::TextOf(e).trimmed());
        });
    forEachChild(root, u"TemplateFrames", [&](TqrxDOMElement* e) {
        const qint32 w = intAttr(e, "width"), h = intAttr(e, "height");
        QStringList& infos = fTemplateFrames[{intAttr(e, "theme"), std::min(w, h), std::max(w, h)}];
        forEachChild(e, u"Info", [&](TqrxDOMElement* i) { infos.append(TSoapReader::TextOf(i).trimmed()); });
    });
    forEachChild(root, u"PageModels", [&](TqrxDOMElement* e) {
        QStringList& models = fPageModels[{intAttr(e, "width"), intAttr(e, "height")}];
        forEachChild(e, u"Model", [&](TqrxDOMElement* m) { models.append(TSoapReader::TextOf(m).trimmed()); });
    });

    TqrxRef<TqrxDOMDocument> links = Load(path(QStringLiteral("shipping_addresses.xml")));
    forEachChild(links->documentElementRaw(), u"Consumer", [&](TqrxDOMElement* e) {
        fShippingLinks[intAttr(e, "id")] = idList(TSoapReader::TextOf(e));
    });
    forEachChild(links->documentElementRaw(), u"Created", [&](TqrxDOMElement* e) {
        fCreatedAddresses[intAttr(e, "consumer")] = idList(TSoapReader::TextOf(e));
    });
    QDir().mkpath(path(QStringLiteral("orders")));
    loadOrders();
}

TLabSimShop::~TLabSimShop() = default;

void TLabSimShop::SeedDemo(const QString& folder)
{
    if (QFileInfo::exists(folder + QStringLiteral("/accounts.xml")))
        return;
    Q_INIT_RESOURCE(labsim_demo_shop);
    const QString from = QStringLiteral(":/labsim/demo_shop");
    QStringList sources;
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        sources.append(it.next());
    // The accounts last: a folder that has them is whole.
    std::stable_partition(sources.begin(), sources.end(),
                          [](const QString& s) { return !s.endsWith(QStringLiteral("/accounts.xml")); });
    for (const QString& source : sources) {
        const QString target = folder + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile in(source), out(target);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(in.readAll()) != in.size())
            throw std::runtime_error("labsim: cannot seed " + target.toStdString());
    }
}

void TLabSimShop::SetTransferServer(const QString& address, const QString& login, const QString& password)
{
    std::lock_guard g(fLock);
    fTransferAddress = address;
    fTransferLogin = login;
    fTransferPassword = password;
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
    if (!d || d->Login().isEmpty())
        refuse(QStringLiteral("No requester"));
    for (const TAccount& a : fAccounts) {
        // The station sends the password wrapped; a clear one is refused too.
        if (a.login == d->Login() && a.profile == d->TypeDemandeur() &&
            d->Password() == TAppTools::CrypterMotDePasseAppelService(a.password))
            return a;
    }
    refuse(QStringLiteral("Login failed"));
}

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

const TLabSimShop::TShopFiles& TLabSimShop::filesOf(qint32 shopId) const
{
    static const TShopFiles none;
    auto it = fShopFiles.find(shopId);
    return it == fShopFiles.end() ? none : it->second;
}

// ---- pictures -----------------------------------------------------------------------

QByteArray TLabSimShop::pictureBytes(const QString& relativePath) const
{
    if (relativePath.isEmpty() || relativePath.contains(QStringLiteral("..")))
        return {};
    QFile f(path(relativePath));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("labsim: missing picture " + relativePath.toStdString());
    return f.readAll();
}

void TLabSimShop::fillVignette(Vignette2* v, bool withBytes) const
{
    if (!v || !fPictures.contains(v->VignetteId()))
        return;
    const QString file = fPictures.value(v->VignetteId());
    const QByteArray bytes = pictureBytes(file);
    v->SetNom(QFileInfo(file).fileName());
    v->SetMD5(md5Of(bytes));
    if (withBytes)
        v->SetImage(bytes);
}

std::unique_ptr<Vignette2> TLabSimShop::shopFile(const QString& relativePath, const QString& md5) const
{
    auto v = std::make_unique<Vignette2>();
    if (relativePath.isEmpty()) {
        v->SetMD5(QStringLiteral("DELETED"));
        return v;
    }
    const QByteArray bytes = pictureBytes(relativePath);
    const QString digest = md5Of(bytes);
    if (md5.compare(digest, Qt::CaseInsensitive) == 0)
        return nullptr; // the station's copy is current
    v->SetNom(QFileInfo(relativePath).fileName());
    v->SetMD5(digest);
    v->SetImage(bytes);
    return v;
}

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
    const KZTconsumer2* k = findIn(fKioskConsumers, [id](const KZTconsumer2& r) { return r.Id() == id; });
    return k ? LabShopFiles::Clone(*k) : nullptr;
}

std::unique_ptr<Photographe2> TLabSimShop::GetPhotographerById(const Demandeur2* demandeur, qint32 id)
{
    std::lock_guard g(fLock);
    checkShop(admit(demandeur), id);
    const Photographe2* p = findIn(fShops, [id](const Photographe2& r) { return r.Id() == id; });
    if (!p)
        return nullptr;
    auto shop = LabShopFiles::Clone(*p);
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
    std::unique_ptr<Vignette2> v = shopFileFor(demandeur, photId, md5, &TShopFiles::priceList);
    std::lock_guard g(fLock);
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
    if (!consommateur || !consommateur->IsIdStored())
        return false;
    checkConsumer(a, consommateur->Id());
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
    if (!c || !dateAccept)
        return false;
    auto copy = std::make_unique<TXSDateTime>(*dateAccept);
    c->SetPrivacyPolicyAcceptDate(std::move(copy));
    saveConsumers();
    return true;
}

// ---- addresses --------------------------------------------------------------------------

bool TLabSimShop::ownsAddress(const TAccount& a, qint32 id) const
{
    if (a.profile == Demandeur_Profil::Photographe)
        return true;
    const Consommateur2* c = consumerById(a.id);
    if (c && (c->AdresseCouranteId() == id || c->AdresseFacturationId() == id))
        return true;
    for (const auto* links : {&fShippingLinks, &fCreatedAddresses}) {
        auto it = links->find(a.id);
        if (it != links->end() && it->second.contains(id))
            return true;
    }
    return false;
}

bool TLabSimShop::seesAddress(const TAccount& a, qint32 id) const
{
    if (ownsAddress(a, id))
        return true;
    const qint32 shop = shopOf(a);
    for (const auto& s : fShops)
        if (s->Id() == shop && s->AdresseMagasinId() == id)
            return true;
    return filesOf(shop).altReceiveAddresses.contains(id);
}

std::unique_ptr<Adresse2> TLabSimShop::GetAddress(const Demandeur2* demandeur, qint32 id)
{
    std::lock_guard g(fLock);
    if (!seesAddress(admit(demandeur), id))
        return nullptr;
    const Adresse2* a = addressById(id);
    return a ? LabShopFiles::Clone(*a) : nullptr;
}

ArrayOfAdresse TLabSimShop::GetConsumerShippingAddresses(const Demandeur2* demandeur, qint32 consId)
{
    std::lock_guard g(fLock);
    checkConsumer(admit(demandeur), consId);
    ArrayOfAdresse out;
    auto it = fShippingLinks.find(consId);
    if (it != fShippingLinks.end())
        for (qint32 id : it->second)
            if (const Adresse2* a = addressById(id))
                out.push_back(LabShopFiles::Clone(*a));
    return out;
}

ArrayOfAdresse TLabSimShop::GetAltReceiveAddressesForConsumersOfPhotographer(const Demandeur2* demandeur,
                                                                             qint32 photId)
{
    std::lock_guard g(fLock);
    checkShop(admit(demandeur), photId);
    ArrayOfAdresse out;
    for (qint32 id : filesOf(photId).altReceiveAddresses)
        if (const Adresse2* a = addressById(id))
            out.push_back(LabShopFiles::Clone(*a));
    return out;
}

qint32 TLabSimShop::addAddress(const TAccount& owner, const Adresse2* adresse)
{
    if (!adresse)
        return 0;
    qint32 id = 0;
    for (const auto& a : fAddresses)
        id = std::max(id, a->Id());
    ++id;
    auto stored = LabShopFiles::Clone(*adresse);
    stored->SetId(id);
    fAddresses.push_back(std::move(stored));
    saveAddresses();
    if (owner.profile == Demandeur_Profil::Consommateur) {
        fCreatedAddresses[owner.id].append(id);
        saveLinks();
    }
    return id;
}

qint32 TLabSimShop::AddAddress(const Demandeur2* demandeur, const Adresse2* adresse)
{
    std::lock_guard g(fLock);
    return addAddress(admit(demandeur), adresse);
}

qint32 TLabSimShop::AddConsumerAddress(const Demandeur2* demandeur, qint32 consId, const Adresse2* adresse)
{
    std::lock_guard g(fLock);
    const TAccount& a = admit(demandeur);
    checkConsumer(a, consId);
    const qint32 id = addAddress(a, adresse);
    if (id > 0) {
        fShippingLinks[consId].append(id);
        saveLinks();
    }
    return id;
}

bool TLabSimShop::ModifyAddress(const Demandeur2* demandeur, const Adresse2* adresse)
{
    std::lock_guard g(fLock);
    const TAccount& a = admit(demandeur);
    if (!adresse || !adresse->IsIdStored() || !ownsAddress(a, adresse->Id()))
        return false;
    Adresse2* target = addressById(adresse->Id());
    if (!target)
        return false;
    LabShopFiles::MergeRecord(*adresse, *target);
    saveAddresses();
    return true;
}

bool TLabSimShop::DeleteConsumerAddressLink(const Demandeur2* demandeur, qint32 consId, qint32 addrid)
{
    std::lock_guard g(fLock);
    checkConsumer(admit(demandeur), consId);
    auto it = fShippingLinks.find(consId);
    if (it == fShippingLinks.end() || !it->second.removeOne(addrid))
        return false;
    saveLinks();
    return true;
}

bool TLabSimShop::DeleteAddress(const Demandeur2* demandeur, qint32 adresseId)
{
    std::lock_guard g(fLock);
    if (!ownsAddress(admit(demandeur), adresseId))
        return false;
    // An address still in use (a shop's, an account's, a linked one) stays.
    for (const auto& c : fConsumers)
        if (c->AdresseCouranteId() == adresseId || c->AdresseFacturationId() == adresseId)
            return false;
    for (const auto& s : fShops)
        if (s->AdresseMagasinId() == adresseId)
            return false;
    for (const auto& [consumer, ids] : fShippingLinks)
        if (ids.contains(adresseId))
            return false;
    const auto before = fAddresses.size();
    std::erase_if(fAddresses, [adresseId](const auto& a) { return a->Id() == adresseId; });
    if (fAddresses.size() == before)
        return false;
    saveAddresses();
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
    const qint32 shop = consumerById(consommateurId) ? consumerById(consommateurId)->PhotographeId() : 0;
    const bool prints = printTypes.contains(QLatin1Char('P')), media = printTypes.contains(QLatin1Char('M'));
    return copies<Tirage2>(fPrints, [&](const Tirage2& t) {
        const bool isMedia = t.InheritsFrom(ProductMediaSave2::StaticClass());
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
    auto it = fTemplateFrames.find({themeId, std::min(tplWidth, tplHeight), std::max(tplWidth, tplHeight)});
    return it == fTemplateFrames.end() ? ArrayOfstring() : it->second;
}

ArrayOfTemplateCalendrier TLabSimShop::GetTemplatesCalendrier(const Demandeur2* demandeur)
{
    std::lock_guard g(fLock);
    admit(demandeur);
    ArrayOfTemplateCalendrier out = copies(fCalendars);
    for (auto& c : out) {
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
    QList<qint32> ids;
    for (const auto& r : fRanges)
        if (r->FamilleFondId() == familleFondId)
            ids.append(r->FondAlbumIds());
    ArrayOfFondAlbum out = copies<FondAlbum2>(fBackgrounds, [&](const FondAlbum2& f) {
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
    return appId == 4 ? copies(fLanguages) : ArrayOfLangChoice();
}

std::unique_ptr<LangDico2> TLabSimShop::GetLangDico(const Demandeur2* demandeur, qint32 appId,
                                                    const QString& isoCode, const TXSDateTime*)
{
    std::lock_guard g(fLock);
    admit(demandeur);
    // The station drops an answer older than its own copy; the laboratory
    // always sends what it has.
    static const QRegularExpression iso(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z]{2,4})?$"));
    if (!iso.match(isoCode).hasMatch())
        return nullptr;
    const QString file = path(QStringLiteral("dictionaries/%1_%2.xml").arg(appId).arg(isoCode.toLower()));
    if (!QFileInfo::exists(file))
        return nullptr;
    TqrxRef<TqrxDOMDocument> doc = LabShopFiles::Load(file);
    return SoapResultAs<std::unique_ptr<LangDico2>>(
        TSoapReader::ReadRecord(doc->documentElementRaw(), LangDico2::StaticClass()));
}

QString TLabSimShop::GetVersion()
{
    std::lock_guard g(fLock);
    return fVersion;
}

// ---- orders ----------------------------------------------------------------------------------

void TLabSimShop::loadOrders()
{
    QDirIterator it(path(QStringLiteral("orders")), {QStringLiteral("*.xml")}, QDir::Files);
    while (it.hasNext()) {
        TqrxRef<TqrxDOMDocument> doc = LabShopFiles::Load(it.next());
        TqrxDOMElement* e = doc->documentElementRaw();
        TOrder o;
        o.id = intAttr(e, "id");
        o.consumerId = intAttr(e, "consumer");
        o.mainId = intAttr(e, "main");
        o.numero = attr(e, "numero");
        o.status = attr(e, "status");
        o.payment = attr(e, "payment");
        o.validated = attr(e, "validated") == u"true";
        o.amount = attr(e, "amount").toDouble();
        o.kind = Commande_TypeCommande(
            std::max(0, RttiEnumTypeOf(Commande_TypeCommande{}).OrdinalOf(attr(e, "kind"), Qt::CaseSensitive)));
        o.date = attr(e, "date");
        fOrders[o.id] = o;
    }
}

void TLabSimShop::saveOrder(const TOrder& o, const Commande2& order, const ArrayOfLigneDeCommande& lignes,
                            const ArrayOfCommandeAlbumPage* pages) const
{
    TqrxRef<TqrxDOMDocument> doc = TqrxDOMDocument::Create();
    doc->setVersion(QStringLiteral("1.0"));
    doc->setEncoding(QStringLiteral("utf-8"));
    TSoapWriter w(doc);
    TqrxRef<TqrxDOMElement> root = w.AddElement(nullptr, {}, QStringLiteral("Order"));
    w.DeclarePrefixes(root);
    doc->setDocumentElement(root);
    root->setAttribute(QStringLiteral("id"), QString::number(o.id));
    root->setAttribute(QStringLiteral("consumer"), QString::number(o.consumerId));
    root->setAttribute(QStringLiteral("main"), QString::number(o.mainId));
    root->setAttribute(QStringLiteral("numero"), o.numero);
    root->setAttribute(QStringLiteral("kind"), ContractEnumName(o.kind));
    root->setAttribute(QStringLiteral("date"), o.date);
    root->setAttribute(QStringLiteral("amount"), SoapDoubleText(o.amount));
    root->setAttribute(QStringLiteral("status"), o.status);
    root->setAttribute(QStringLiteral("payment"), o.payment);
    root->setAttribute(QStringLiteral("validated"), SoapBoolText(o.validated));
    // Declared as the base record, so that a template or photo-book order keeps its type.
    w.AddValue(root, {}, QStringLiteral("order"), TSoapType::Record(&Commande2::StaticClass), SoapArg(&order));
    w.AddValue(root, {}, QStringLiteral("lignes"), TSoapType::RecordArray(&LigneDeCommande2::StaticClass),
               SoapArg(lignes));
    if (pages)
        w.AddValue(root, {}, QStringLiteral("pages"), TSoapType::RecordArray(&CommandeAlbumPage2::StaticClass),
                   SoapArg(*pages));
    LabShopFiles::Save(OrderFile(o.id), doc);
}

void TLabSimShop::saveOrderState(const TOrder& o) const
{
    TqrxRef<TqrxDOMDocument> doc = LabShopFiles::Load(OrderFile(o.id));
    TqrxDOMElement* root = doc->documentElementRaw();
    root->setAttribute(QStringLiteral("status"), o.status);
    root->setAttribute(QStringLiteral("payment"), o.payment);
    root->setAttribute(QStringLiteral("validated"), SoapBoolText(o.validated));
    LabShopFiles::Save(OrderFile(o.id), doc);
}

std::unique_ptr<Commande2> TLabSimShop::registerOrder(const TAccount& a, const Commande2* order,
                                                      const ArrayOfLigneDeCommande& lignes,
                                                      const ArrayOfCommandeAlbumPage* pages)
{
    if (!order)
        refuse(QStringLiteral("No order"));
    checkConsumer(a, order->ConsommateurId());
    const Consommateur2* consumer = consumerById(order->ConsommateurId());
    if (!consumer)
        refuse(QStringLiteral("Unknown consumer %1").arg(order->ConsommateurId()));
    if (lignes.empty())
        refuse(QStringLiteral("An order needs at least one line"));
    const qint32 shop = consumer->PhotographeId();
    double amount = 0;
    for (const auto& l : lignes) {
        if (!l || l->Quantite() <= 0)
            refuse(QStringLiteral("Order line without quantity"));
        const qint32 product = l->TirageId();
        if (l->IsTirageIdStored() &&
            !findIn(fPrints, [&](const Tirage2& t) { return t.Id() == product && t.PhotographeId() == shop; }))
            refuse(QStringLiteral("Unknown product %1").arg(product));
        amount += l->UnitePrix() * l->Quantite();
    }
    amount += order->FraisDePort() + order->FraisDePriseEnCharge() + order->FraisCD() + order->FraisIndex();
    if (order->IsCmdMainIdStored() && order->CmdMainId() > 0) {
        auto main = fOrders.find(order->CmdMainId());
        if (main == fOrders.end() || main->second.consumerId != order->ConsommateurId())
            refuse(QStringLiteral("Unknown main order %1").arg(order->CmdMainId()));
    }

    TOrder o;
    o.id = fOrders.empty() ? 90001 : fOrders.rbegin()->first + 1;
    o.consumerId = order->ConsommateurId();
    o.mainId = order->IsCmdMainIdStored() && order->CmdMainId() > 0 ? order->CmdMainId() : o.id;
    o.numero = QStringLiteral("LC%1-%2").arg(shop).arg(o.id);
    o.kind = order->Type_();
    o.amount = amount;
    o.status = QStringLiteral("CRE");
    o.date = order->DateCommande() ? order->DateCommande()->NativeToXS() : nowText();

    std::unique_ptr<Commande2> stored = SoapResultAs<std::unique_ptr<Commande2>>(LabShopFiles::CloneRecord(*order));
    stored->SetId(o.id);
    stored->SetNumero(o.numero);
    stored->SetCmdMainId(o.mainId);
    stored->SetStatut(o.status);
    // The station takes the consumer's pack balance from the answer.
    stored->SetSoldePacks(consumer->SoldePacks());
    saveOrder(o, *stored, lignes, pages);
    fOrders[o.id] = o;
    return stored;
}

std::unique_ptr<Commande2> TLabSimShop::PasserCommande(const Demandeur2* demandeur, const Commande2* order,
                                                       const ArrayOfLigneDeCommande& lignes)
{
    std::lock_guard g(fLock);
    return registerOrder(admit(demandeur), order, lignes, nullptr);
}

std::unique_ptr<CommandeTemplate2> TLabSimShop::AddOrderTemplate(const Demandeur2* demandeur,
                                                                 const CommandeTemplate2* order,
                                                                 const ArrayOfLigneDeCommande& lignes)
{
    std::lock_guard g(fLock);
    return SoapResultAs<std::unique_ptr<CommandeTemplate2>>(registerOrder(admit(demandeur), order, lignes, nullptr));
}

std::unique_ptr<CommandeAlbum2> TLabSimShop::AddOrderAlbum(const Demandeur2* demandeur, const CommandeAlbum2* order,
                                                           const ArrayOfLigneDeCommande& lignes,
                                                           const ArrayOfCommandeAlbumPage& pages)
{
    std::lock_guard g(fLock);
    if (pages.empty())
        refuse(QStringLiteral("A photo book needs its pages"));
    return SoapResultAs<std::unique_ptr<CommandeAlbum2>>(registerOrder(admit(demandeur), order, lignes, &pages));
}

TLabSimShop::TOrder* TLabSimShop::orderOf(const TAccount& a, qint32 id)
{
    auto it = fOrders.find(id);
    if (it == fOrders.end())
        return nullptr;
    checkConsumer(a, it->second.consumerId);
    return &it->second;
}

bool TLabSimShop::setOrderText(const Demandeur2* demandeur, qint32 id, const QString& text, QString TOrder::*field)
{
    std::lock_guard g(fLock);
    TOrder* o = orderOf(admit(demandeur), id);
    if (!o || text.trimmed().isEmpty())
        return false;
    o->*field = text.trimmed();
    saveOrderState(*o);
    return true;
}

bool TLabSimShop::ModifyOrderStatus(const Demandeur2* demandeur, qint32 id, const QString& status)
{
    return setOrderText(demandeur, id, status, &TOrder::status);
}

bool TLabSimShop::ModifyOrderPaymentStatus(const Demandeur2* demandeur, qint32 id, const QString& status)
{
    return setOrderText(demandeur, id, status, &TOrder::payment);
}

bool TLabSimShop::ValidateMainOrder(const Demandeur2* demandeur, qint32 id)
{
    std::lock_guard g(fLock);
    const TAccount& a = admit(demandeur);
    TOrder* main = orderOf(a, id);
    if (!main || main->mainId != main->id)
        return false;
    for (auto& [oid, o] : fOrders)
        if (o.mainId == id && !o.validated) {
            o.validated = true;
            saveOrderState(o);
        }
    return true;
}

ArrayOfHistoConsoCommande TLabSimShop::GetConsumerLastOrders(const Demandeur2* demandeur, qint32 consId,
                                                             qint32 nbCmds)
{
    std::lock_guard g(fLock);
    checkConsumer(admit(demandeur), consId);
    ArrayOfHistoConsoCommande out;
    for (auto it = fOrders.rbegin(); it != fOrders.rend() && qint32(out.size()) < nbCmds; ++it) {
        const TOrder& o = it->second;
        if (o.consumerId != consId)
            continue;
        auto h = std::make_unique<HistoConsoCommande2>();
        h->SetId(o.id);
        h->SetConsommateurId(o.consumerId);
        h->SetNumero(o.numero);
        h->SetMontant(o.amount);
        auto date = std::make_unique<TXSDateTime>();
        date->XSToNative(o.date);
        h->SetDateCommande(std::move(date));
        HistoConsoCommande_StatutCommande state = HistoConsoCommande_StatutCommande::Creee;
        if (o.status == u"TIT")
            state = HistoConsoCommande_StatutCommande::TirageFini;
        else if (o.status == u"ANN")
            state = HistoConsoCommande_StatutCommande::Annulee;
        else if (o.validated)
            state = HistoConsoCommande_StatutCommande::Recue;
        h->SetStatut(state);
        if (!o.payment.isEmpty())
            h->SetStatutPaiement(o.payment);
        out.push_back(std::move(h));
    }
    return out;
}

// ---- saving -------------------------------------------------------------------------------------

void TLabSimShop::saveAddresses() const
{
    LabShopFiles::Save(path(QStringLiteral("addresses.xml")), fAddresses);
}

void TLabSimShop::saveConsumers() const
{
    LabShopFiles::Save(path(QStringLiteral("consumers.xml")), fConsumers);
}

void TLabSimShop::saveLinks() const
{
    TqrxRef<TqrxDOMDocument> doc = TqrxDOMDocument::Create();
    doc->setVersion(QStringLiteral("1.0"));
    doc->setEncoding(QStringLiteral("utf-8"));
    TqrxRef<TqrxDOMElement> root = doc->createElement(QStringLiteral("ShippingAddresses"));
    doc->setDocumentElement(root);
    auto add = [&](const QString& element, const QString& key, qint32 consumer, const QList<qint32>& ids) {
        TqrxRef<TqrxDOMElement> e = doc->createElement(element);
        root->appendChild(e);
        e->setAttribute(key, QString::number(consumer));
        QStringList texts;
        for (qint32 id : ids)
            texts.append(QString::number(id));
        if (!texts.isEmpty())
            e->appendChild(doc->createTextNode(texts.join(QLatin1Char(' '))));
    };
    for (const auto& [consumer, ids] : fShippingLinks)
        add(QStringLiteral("Consumer"), QStringLiteral("id"), consumer, ids);
    for (const auto& [consumer, ids] : fCreatedAddresses)
        add(QStringLiteral("Created"), QStringLiteral("consumer"), consumer, ids);
    LabShopFiles::Save(path(QStringLiteral("shipping_addresses.xml")), doc);
}
