/*
 * Builds the simulator shop from the XML files of one folder, prepares that folder and writes
 * changed collections back. The constructor reads the accounts, the record collections, shop.xml,
 * the address links and at last the orders into members; a file that cannot be read makes it
 * throw. SeedDemo and OfferBuiltInLanguages work on the files alone, so they have to run before
 * the constructor for their results to be loaded. On an empty folder SeedDemo goes first, as the
 * other needs languages.xml to exist. The save methods rewrite a whole file from memory.
 */
#include "tools/labsim/sim/lab_shop.h"

#include "tools/labsim/sim/lab_shop_detail.h"
#include "tools/labsim/sim/lab_shop_files.h"

#include "labservice/lang/languages.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <stdexcept>

using namespace lab_shop_detail;

namespace {

// Visits direct children only; nodes that are not elements and elements of other names are passed
// over.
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

// The demonstration grids are dated for next year whatever year it is: the
// catalogue drops grids whose year has passed.
void shiftToNextYear(ArrayOfTemplateCalendrier& calendars)
{
    int first = 0;
    for (auto& c : calendars)
        for (auto& month : c->Images())
            if (month && (first == 0 || month->Annee() < first))
                first = month->Annee();
    // The earliest year moves to next year and the others keep their distance from it. With grids
    // for 2019 and 2020 loaded in 2025, first is 2019 and the shift is 7, giving 2026 and 2027.
    // Without months the shift is 0.
    const int shift = first ? QDate::currentDate().year() + 1 - first : 0;
    for (auto& c : calendars)
        for (auto& month : c->Images())
            if (month)
                month->SetAnnee(month->Annee() + shift);
}

// Splits at spaces and drops empty parts, so "3 7  12" gives 3, 7 and 12, and empty text gives an
// empty list.
QList<qint32> idList(const QString& text)
{
    QList<qint32> ids;
    for (const QString& s : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        ids.append(s.toInt());
    return ids;
}

} // namespace

TLabSimShop::TLabSimShop(const QString& folder) : fFolder(folder)
{
    using namespace LabShopFiles;
    {
        TqrxRef<TqrxDOMDocument> doc = Load(path(QStringLiteral("accounts.xml")));
        forEachChild(doc->documentElementRaw(), u"Account", [&](TqrxDOMElement* e) {
            TAccount a{attr(e, "login"), attr(e, "password"), Demandeur_Profil::Consommateur, intAttr(e, "id")};
            // OrdinalOf gives a negative number for a name the enumeration lacks. Casting that
            // would yield a profile outside the enumeration, so loading stops instead.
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
    // Works on the freshly loaded years; a second run in the same year would find the earliest
    // already at next year and shift by 0.
    shiftToNextYear(fCalendars);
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
        // Read with TextOf directly, so spaces and line breaks around the text are kept, which
        // textOf would trim.
        if (TqrxDOMElement* t = TSoapReader::Child(e, u"TermsOfUse"))
            f.termsOfUse = TSoapReader::TextOf(t);
        if (TqrxDOMElement* t = TSoapReader::Child(e, u"TermsOfSale"))
            f.termsOfSale = TSoapReader::TextOf(t);
        if (TqrxDOMElement* k = TSoapReader::Child(e, u"KioskUse")) {
            // Only the exact text "true" switches this on; without the element the fields keep the
            // defaults of TShopFiles.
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
        // A later Shop element with the same id replaces the earlier one.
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
        // The key holds the shorter side first, so 15 by 10 and 10 by 15 reach the same list, and
        // a lookup must order its sides likewise. Elements with the same key add to one list.
        QStringList& infos = fTemplateFrames[{intAttr(e, "theme"), std::min(w, h), std::max(w, h)}];
        forEachChild(e, u"Info", [&](TqrxDOMElement* i) { infos.append(TSoapReader::TextOf(i).trimmed()); });
    });
    forEachChild(root, u"PageModels", [&](TqrxDOMElement* e) {
        // Here width and height keep their order, so the two orientations have separate lists.
        QStringList& models = fPageModels[{intAttr(e, "width"), intAttr(e, "height")}];
        forEachChild(e, u"Model", [&](TqrxDOMElement* m) { models.append(TSoapReader::TextOf(m).trimmed()); });
    });

    // One file holds both maps, told apart by the element name and by the attribute carrying the
    // consumer. saveLinks writes the same form, so the two have to change together.
    TqrxRef<TqrxDOMDocument> links = Load(path(QStringLiteral("shipping_addresses.xml")));
    forEachChild(links->documentElementRaw(), u"Consumer", [&](TqrxDOMElement* e) {
        fShippingLinks[intAttr(e, "id")] = idList(TSoapReader::TextOf(e));
    });
    forEachChild(links->documentElementRaw(), u"Created", [&](TqrxDOMElement* e) {
        fCreatedAddresses[intAttr(e, "consumer")] = idList(TSoapReader::TextOf(e));
    });
    // Made first so that the folder loadOrders scans is there, even in a shop without orders.
    QDir().mkpath(path(QStringLiteral("orders")));
    loadOrders();
}

TLabSimShop::~TLabSimShop() = default;

// Copies the built-in demonstration files into the folder unless accounts.xml is there already. If
// copying fails before the accounts are reached, that file is still missing and the next call
// copies everything again, over what was left.
void TLabSimShop::SeedDemo(const QString& folder)
{
    if (QFileInfo::exists(folder + QStringLiteral("/accounts.xml")))
        return;
    // Qt needs this call when the resources are linked in from a static library; otherwise the
    // walk below could find no files.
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

// Adds the languages the file does not name yet and leaves its own entries as they are.
void TLabSimShop::OfferBuiltInLanguages(const QString& folder)
{
    const QString file = folder + QStringLiteral("/languages.xml");
    TRecordArray<LangChoice2> offered = LabShopFiles::Load<LangChoice2>(file);
    // The station's built-in list, read through a list path of its own.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw std::runtime_error("labsim: no temporary folder for the built-in languages");
    // The list path belongs to the TLanguages class and not to one object, so it is put back once
    // the choices are loaded.
    const QString listPathBefore = TLanguages::getLanguagesListPath();
    TLanguages::setLanguagesListPath(scratch.filePath(QStringLiteral("lang_choices.xml")));
    TLanguages builtIn;
    builtIn.LoadChoices();
    TLanguages::setLanguagesListPath(listPathBefore);
    for (const LangChoice2* choice : builtIn.getLanguages()) {
        // Codes are compared without regard to case, so "FR" is skipped when "fr" is listed. The
        // offered list grows as the loop runs, so a code that occurs twice in the built-in list is
        // added once.
        const bool named = std::any_of(offered.begin(), offered.end(), [&](const auto& o) {
            return o->IsoCode().compare(choice->IsoCode(), Qt::CaseInsensitive) == 0;
        });
        if (named)
            continue;
        auto added = std::make_unique<LangChoice2>();
        added->SetIsoCode(choice->IsoCode());
        added->SetDisplayName(choice->DisplayName().trimmed());
        offered.push_back(std::move(added));
    }
    LabShopFiles::Save(file, offered);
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

// Writes both maps together, since they share a file and Save replaces it whole. Consumer 12 with
// the ids 3 and 7 becomes a Consumer element with id 12 and the text "3 7"; an empty list leaves
// an element without text, which idList reads back as empty.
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

// The list is replaced only after the file has loaded; if Load throws, the old prints stay.
// Pointers to the old records must not be used afterwards.
void TLabSimShop::ReloadPrints()
{
    fPrints = LabShopFiles::Load<Tirage2>(path(QStringLiteral("prints.xml")));
}
