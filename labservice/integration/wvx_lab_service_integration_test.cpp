// Every operation the station calls, through the HTTP proxy, against the
// laboratory simulator started for each test on an ephemeral loopback port.
#include "foundation/tools/testsupport/log_capture.h"
#include "labservice/lang/lang_tools.h"
#include "labservice/net/http_client.h"
#include "labservice/net/net_transfer.h"
#include "labservice/soap/soap_envelope.h"
#include "labservice/soap/wvx_lab_client.h"
#include "labservice/testsupport/raised_message.h"
#include "tools/labsim/sim/lab_shop_files.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Gives the digest as 32 lower-case hex digits. The tests compare it as text with the MD5 fields
// of the answers, so the letter case matters in those comparisons.
QString md5(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Reads a file from this test's own shop folder, so expected bytes are not repeated in the code. A
// file that cannot be opened gives the text <missing>, which unlike an empty array cannot match an
// answer that came back without a picture. The cast lets a const fixture be passed.
QByteArray shopFile(const TLabSimFixture& sim, const QString& relative)
{
    QFile f(const_cast<TLabSimFixture&>(sim).ShopPath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// R is deduced from both arguments and must come out the same. The getter therefore has to be
// declared in the record type itself, since a pointer to an inherited getter has the base class's
// type and would not compile here. The result keeps the order of the records, so comparisons with
// it check order and duplicates too.
template <class R>
QList<qint32> idsOf(const TRecordArray<R>& items, qint32 (R::*id)() const)
{
    QList<qint32> ids;
    // A null record becomes -1 instead of being dereferenced, so the list keeps its length and a
    // failure shows the position.
    for (const auto& r : items)
        ids.append(r ? ((*r).*id)() : -1);
    return ids;
}

// The test framework builds a new fixture object for each test, so addresses, orders and account
// changes made by one test are not seen by the next.
class LabService : public ::testing::Test
{
protected:
    LabService()
    {
        proxy.SetUrl(sim.ServiceUrl());
        // The stall tests raise the second value to 60000, so that their own cancel, and not this
        // limit, is what ends the call.
        proxy.SetTimeouts(5000, 5000);
        asker = WVXLabAsker(QString::fromLatin1(TLabSimFixture::kKioskLogin),
                            QString::fromLatin1(TLabSimFixture::kKioskPassword), QStringLiteral("4.2.0.17"));
    }

    // A second identity beside the kiosk's. It shows that a record hidden from the kiosk does
    // exist and was left unchanged.
    std::unique_ptr<Demandeur2> consumerAsker() const
    {
        return WVXLabAsker(QString::fromLatin1(TLabSimFixture::kConsumerLogin),
                           QString::fromLatin1(TLabSimFixture::kConsumerPassword), QStringLiteral("4.2.0.17"));
    }

    // Counts in the server's own record of requests, so it shows what arrived over HTTP. Calls
    // made directly on a shop or page object do not pass through that server.
    int requestsFor(const std::string& operation) const
    {
        const auto all = sim.Server().Requests();
        return int(std::count_if(all.begin(), all.end(),
                                 [&](const TLabSimRequestRecord& r) { return r.operation == operation; }));
    }

    // Declared first because members are built in this order and destroyed in reverse. The
    // simulator is up before the constructor asks for its address, and it outlives the proxy that
    // talks to it.
    TLabSimFixture sim;
    TWVXLabServiceProxy proxy;
    std::unique_ptr<Demandeur2> asker;
    const qint32 kiosk = TLabSimFixture::kKioskId;
    const qint32 shop = TLabSimFixture::kShopId;
};

TEST_F(LabService, AWrongLoginIsRefusedWithAFault)
{
    struct Case
    {
        const char* name;
        // Changes one property of a valid requester, so the refusal can be put down to that
        // property alone.
        std::function<void(Demandeur2&)> spoil;
    };
    const Case cases[] = {
        {"wrong password", [](Demandeur2& d) { WVXLabAskerSetPassword(d, QStringLiteral("guess")); }},
        {"the password unwrapped", [](Demandeur2& d) { d.SetPassword(QString::fromLatin1(TLabSimFixture::kKioskPassword)); }},
        {"unknown login", [](Demandeur2& d) { d.SetLogin(QStringLiteral("nobody")); }},
        {"another profile", [](Demandeur2& d) { d.SetTypeDemandeur(Demandeur_Profil::Photographe); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, otherwise the changes of earlier cases would still be in it
        // and a later case could be refused for the wrong reason.
        auto d = WVXLabAsker(QString::fromLatin1(TLabSimFixture::kKioskLogin),
                             QString::fromLatin1(TLabSimFixture::kKioskPassword), {});
        c.spoil(*d);
        // Caught by hand because three things about the fault are checked. An exception of another
        // type leaves the test body and is reported as a failure by the framework.
        try {
            proxy.GetConsumerByLogin(d.get(), QString::fromLatin1(TLabSimFixture::kKioskLogin));
            ADD_FAILURE() << "accepted";
        } catch (const ESoapFault& f) {
            EXPECT_EQ(f.FaultCode(), QStringLiteral("s:Client"));
            EXPECT_EQ(f.Message(), QStringLiteral("Login failed"));
            // A refused login must stay distinct from an unreachable service. The transport test
            // below checks the other side of the same function.
            EXPECT_FALSE(TNetTransfer::isNetError(f));
        }
    }
    // A null requester still ends in a fault with its own message, not in a crash or a failed
    // login.
    EXPECT_EQ(RaisedMessage<ESoapFault>([&] { proxy.GetScrapFrames(nullptr); }), QStringLiteral("No requester"));
}

TEST_F(LabService, ConnectionReadsTheKioskConsumerAndItsShop)
{
    auto kzt = proxy.GetKZTconsumerByLogin(asker.get(), QStringLiteral("kiosk"));
    ASSERT_TRUE(kzt);
    EXPECT_EQ(kzt->Id(), kiosk);
    EXPECT_EQ(kzt->PhotographeId(), shop);
    EXPECT_TRUE(kzt->HasBook() && kzt->HasCalendar() && kzt->HasCard() && kzt->HasPrint());
    EXPECT_TRUE(kzt->IsMessage_Stored());
    ASSERT_TRUE(kzt->LastUpdateBook());
    // The date is compared in its XML text form, which here has milliseconds and no time zone.
    EXPECT_EQ(kzt->LastUpdateBook()->NativeToXS(), QStringLiteral("2026-11-02T08:00:00.000"));

    auto consumer = proxy.GetConsumerByLogin(asker.get(), QStringLiteral("kiosk"));
    ASSERT_TRUE(consumer);
    EXPECT_EQ(consumer->Id(), kiosk);
    EXPECT_EQ(consumer->BorneModeCommunication(), 'H');
    EXPECT_EQ(consumer->TypeTarif(), Tarif_TypeTarif::EurosMagasin);
    // The account read back does not carry its password, although the request was made with one.
    EXPECT_FALSE(consumer->IsPasswordStored());
    // No account: nothing, not an error.
    EXPECT_EQ(proxy.GetConsumerByLogin(asker.get(), QStringLiteral("nobody")), nullptr);
    EXPECT_EQ(proxy.GetKZTconsumerByLogin(asker.get(), QStringLiteral("nobody")), nullptr);

    // The shop number comes from the account just read, so this follows the chain from login to
    // account to shop rather than the fixture's constant.
    auto p = proxy.GetPhotographerById(asker.get(), consumer->PhotographeId());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->RaisonSociale(), QStringLiteral("Studio Lumière"));
    ASSERT_TRUE(p->PhotMonnaie());
    EXPECT_EQ(p->PhotMonnaie()->Symbole(), QStringLiteral("€"));
    EXPECT_EQ(p->PhotTaxMode(), QStringLiteral("TO"));
    EXPECT_EQ(p->PhotTaxRate(), 20.0);
    EXPECT_EQ(p->AccountStatus(), PhotographerStatus::enabled);
    ASSERT_TRUE(p->WebLink());
    EXPECT_TRUE(p->WebLink()->Enabled());
    // The transfer fields lead to this simulator's own transfer page.
    EXPECT_EQ(p->ServeurFtpOrHttp(), sim.Address());
    EXPECT_EQ(p->LoginFtp(), QString::fromLatin1(TLabSimFixture::kLogin));
    // Built from nothing but the four fields of the answer, so a successful connection shows that
    // they can be used as they were received, password included.
    TNetTransfer transfer(p->ProtoFtp(), p->ServeurFtpOrHttp(), p->LoginFtp(), p->PasswordFtp());
    EXPECT_NO_THROW(transfer.CheckConnec());
    // The digest in the shop record must match the file on disk. A change of the picture without a
    // change of the digest would fail here.
    EXPECT_EQ(p->FrontPrintWithDateMD5(), md5(shopFile(sim, QStringLiteral("pictures/frontprint_date.png"))));
    // Another shop is not the kiosk's to read.
    EXPECT_EQ(RaisedMessage<ESoapFault>([&] { proxy.GetPhotographerById(asker.get(), 2); }),
              QStringLiteral("Access denied to shop 2"));

    EXPECT_TRUE(proxy.GetConditionsGeneralesById(asker.get(), shop).startsWith(QStringLiteral("Studio Lumière - terms of use.\n")));
    EXPECT_TRUE(proxy.GetConditionsVenteById(asker.get(), shop).contains(QStringLiteral("Prices include VAT")));
    auto kioskUse = proxy.GetConditionsKioskUse(asker.get(), shop);
    ASSERT_TRUE(kioskUse);
    EXPECT_TRUE(kioskUse->ConditionsEnabled());
    EXPECT_FALSE(kioskUse->ConditionsText().isEmpty());
    EXPECT_EQ(proxy.GetVersion(), QStringLiteral("labsim 1.0"));
}

TEST_F(LabService, ShopFilesComeOnlyWhenTheStationsCopyIsNotCurrent)
{
    using Get = std::unique_ptr<Vignette2> (IWVXLabService::*)(const Demandeur2*, qint32, const QString&);
    struct Case
    {
        const char* name;
        // A pointer to a member of the interface. The three operations share one signature, which
        // lets a single loop run the same checks on each.
        Get get;
        const char* file;
    };
    const Case cases[] = {
        {"price list", &IWVXLabService::GetPhotographerPriceList, "files/price_list.pdf"},
        {"logo", &IWVXLabService::GetPhotographerLogo, "pictures/logo.png"},
        {"calibration", &IWVXLabService::GetPhotographerCalibration, "pictures/calibration.png"},
    };
    // The member pointers belong to the interface, so the calls are made through it and reach the
    // proxy by virtual dispatch.
    IWVXLabService& service = proxy;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = shopFile(sim, QString::fromLatin1(c.file));
        // Neither value is the digest of the current file: one is a plain word, the other is well
        // formed but wrong. Both must bring the whole file.
        for (const QString& held : {QStringLiteral("DELETED"), QStringLiteral("0123456789abcdef0123456789abcdef")}) {
            auto v = (service.*c.get)(asker.get(), shop, held);
            ASSERT_TRUE(v);
            EXPECT_EQ(v->Image(), bytes);
            EXPECT_EQ(v->MD5(), md5(bytes));
            // The name is the last part of the path: files/price_list.pdf gives price_list.pdf.
            // The folder does not appear in the answer.
            EXPECT_EQ(v->Nom(), QString::fromLatin1(c.file).section(QLatin1Char('/'), -1));
        }
        // A matching digest gives null, which here means that the copy held is current and not
        // that the shop has no such file.
        EXPECT_EQ((service.*c.get)(asker.get(), shop, md5(bytes)), nullptr);
        // The digest is matched without regard to letter case, so a copy recorded in capitals is
        // not fetched again.
        EXPECT_EQ((service.*c.get)(asker.get(), shop, md5(bytes).toUpper()), nullptr);
    }

    auto fp = proxy.GetPhotographerFrontPrint(asker.get(), shop);
    ASSERT_TRUE(fp);
    EXPECT_TRUE(fp->FrontPrint());
    EXPECT_EQ(fp->DateOrderFormat(), QStringLiteral("dd/MM/yyyy"));
    // The three pictures are required before one of them is dereferenced below.
    ASSERT_TRUE(fp->ImgWithDate() && fp->ImgWithDateTime() && fp->ImgWithoutDate());
    EXPECT_EQ(fp->ImgWithDateTime()->Image(), shopFile(sim, QStringLiteral("pictures/frontprint_datetime.png")));
}

TEST_F(LabService, TheCatalogueOfPrintsTemplatesAndPhotoBooks)
{
    // The lists are compared with their order, so the same ids in another sequence would fail.
    EXPECT_EQ(idsOf(proxy.GetChannels(asker.get(), shop), &Channel2::Id), (QList<qint32>{1, 2, 3, 4, 5, 6, 7}));

    // The letters select kinds of product and can be combined: P alone gives the five ids from
    // 1001, M alone gives 1101, and PM gives both with the media product last. The cast below
    // relies on that last place.
    ArrayOfTirage products = proxy.GetConsumerPrintProducts(asker.get(), kiosk, QStringLiteral("PM"));
    EXPECT_EQ(idsOf(products, &Tirage2::Id), (QList<qint32>{1001, 1002, 1003, 1004, 1005, 1101}));
    // The array is typed with the base record. The cast succeeds only if the reader rebuilt the
    // element as its subtype, which is what makes the two media fields below readable.
    auto* media = dynamic_cast<ProductMediaSave2*>(products.back().get());
    ASSERT_TRUE(media);
    EXPECT_TRUE(media->DirectBurn());
    EXPECT_EQ(media->MediaChoice(), QStringLiteral("CD"));
    EXPECT_EQ(idsOf(proxy.GetConsumerPrintProducts(asker.get(), kiosk, QStringLiteral("P")), &Tirage2::Id),
              (QList<qint32>{1001, 1002, 1003, 1004, 1005}));
    EXPECT_EQ(idsOf(proxy.GetConsumerPrintProducts(asker.get(), kiosk, QStringLiteral("M")), &Tirage2::Id),
              (QList<qint32>{1101}));

    // Two products are asked for and each price must belong to one of them. The check that the
    // list is not empty matters, since the loop would pass without having tested anything.
    ArrayOfTarif prices = proxy.GetPrintsTarifs(asker.get(), {1001, 2002});
    ASSERT_FALSE(prices.empty());
    for (const auto& t : prices)
        EXPECT_TRUE(t->TirageId() == 1001 || t->TirageId() == 2002) << t->TirageId();
    // Prices are told apart by product, kind of tariff and minimum quantity together. Product 1001
    // costs 0.19 from 100 pieces, so a search on the product alone could stop at another step.
    auto cheapest = std::find_if(prices.begin(), prices.end(), [](const auto& t) {
        return t->TirageId() == 1001 && t->TypeDeTarif() == Tarif_TypeTarif::EurosMagasin && t->QuantiteMinimale() == 100;
    });
    // Stops the test if nothing was found, because the next line dereferences the iterator.
    ASSERT_NE(cheapest, prices.end());
    EXPECT_EQ((*cheapest)->CoutEnPrix(), 0.19);
    // An empty list of products asks for nothing and gets nothing. The decoration digests in the
    // next test treat an empty list the other way, as a request for all.
    EXPECT_TRUE(proxy.GetPrintsTarifs(asker.get(), {}).empty());

    EXPECT_EQ(idsOf(proxy.GetPhotographerProductGroups(asker.get(), shop, GroupeProduitPhotographe_TypeGroupe::Tirages_Format),
                    &GroupeProduitPhotographe2::NumeroRessource),
              (QList<qint32>{1, 2, 3}));
    EXPECT_EQ(idsOf(proxy.GetPhotographerProductGroups(asker.get(), shop,
                                                       GroupeProduitPhotographe_TypeGroupe::Tirages_TypePapier),
                    &GroupeProduitPhotographe2::NumeroRessource),
              (QList<qint32>{1, 2}));

    EXPECT_EQ(idsOf(proxy.GetConsumerTemplates(asker.get(), kiosk), &Tirage2::Id), (QList<qint32>{2001, 2002, 2003}));
    ArrayOfKZTtemplateVandrel templates = proxy.GetKZTtemplatesVandrelBase(asker.get());
    // Required and not merely expected, since the lines below index into the list by position.
    ASSERT_EQ(idsOf(templates, &KZTtemplateVandrel2::Id), (QList<qint32>{3001, 3002, 3003, 3005}));
    EXPECT_EQ(templates[0]->RectoSDmd5(), md5(shopFile(sim, QStringLiteral("pictures/card_recto.png"))));
    // Only template 3002, at index 1, is checked to have a calendar, number 4001. A template
    // without one must give an empty list.
    EXPECT_EQ(templates[1]->TemplateCalendrierIds(), (QList<qint32>{4001}));
    EXPECT_TRUE(templates[0]->TemplateCalendrierIds().isEmpty());
    // Frames of one theme and paper size, whichever side is named first.
    const QStringList frames{QStringLiteral("3001|1;8;8;132;89;0;0#2;10;10;60;85;0;-3")};
    EXPECT_EQ(proxy.GetKZTtemplatesVandrelFrames(asker.get(), 1, 105, 148), frames);
    EXPECT_EQ(proxy.GetKZTtemplatesVandrelFrames(asker.get(), 1, 148, 105), frames);
    EXPECT_TRUE(proxy.GetKZTtemplatesVandrelFrames(asker.get(), 2, 105, 148).isEmpty());

    ArrayOfTemplateCalendrier calendars = proxy.GetTemplatesCalendrier(asker.get());
    ASSERT_EQ(calendars.size(), 1u);
    // Twenty-four pictures are twelve months of two years in a row: index 11 is month 12 of the
    // first year, and index 12 starts the year after that of index 0.
    ASSERT_EQ(calendars[0]->Images().size(), 24u);
    EXPECT_EQ(calendars[0]->Images()[11]->Mois(), 12);
    EXPECT_EQ(calendars[0]->Images()[12]->Annee(), calendars[0]->Images()[0]->Annee() + 1);
    ASSERT_TRUE(calendars[0]->Images()[0]->PictIdSD());
    EXPECT_EQ(calendars[0]->Images()[0]->PictIdSD()->Image(), shopFile(sim, QStringLiteral("pictures/calendar_month.png")));
    ASSERT_TRUE(calendars[0]->VisuelImage());
    EXPECT_FALSE(calendars[0]->VisuelImage()->Image().isEmpty());

    ArrayOfAlbumPhotographe albums = proxy.GetConsumerAlbums(asker.get(), kiosk);
    ASSERT_EQ(albums.size(), 2u);
    // The second album has a fixed number of pages, its minimum and maximum being equal.
    EXPECT_EQ(albums[1]->NombrePagesMini(), albums[1]->NombrePagesMaxi());
    const AlbumPhotographe2& book = *albums[0];
    EXPECT_EQ(book.AlbumPhotographeId(), 5001);
    EXPECT_EQ(book.AlbVanTexture(), AlbumVandrel_Texture::Rigide); // a field of the base record
    EXPECT_EQ(book.TypesDeTarif(), (QList<Tarif_TypeTarif>{Tarif_TypeTarif::EurosMagasin, Tarif_TypeTarif::EurosCB}));
    ArrayOfPrixAlbum bookPrices = proxy.GetPhotographerAlbumsTarifs(asker.get(), shop);
    EXPECT_EQ(bookPrices.size(), 6u);

    // The cover number comes from the book read above, so the two parts of the catalogue must
    // agree with each other.
    ArrayOfCouverture covers = proxy.GetCouverturesParListe(asker.get(), {book.CouvertureId()}, true);
    ASSERT_EQ(covers.size(), 1u);
    ASSERT_TRUE(covers[0]->Image());
    EXPECT_EQ(covers[0]->Image()->Image(), shopFile(sim, QStringLiteral("pictures/album_cover_hard.png")));
    // Without pictures the image record is still there with its digest, and only its bytes are
    // empty. A caller can thus compare digests before asking for the bytes, but must not take a
    // non-null image as proof of content.
    ArrayOfCouverture coversWithoutPictures = proxy.GetCouverturesParListe(asker.get(), {book.CouvertureId()}, false);
    ASSERT_TRUE(coversWithoutPictures[0]->Image());
    EXPECT_TRUE(coversWithoutPictures[0]->Image()->Image().isEmpty());
    EXPECT_FALSE(coversWithoutPictures[0]->Image()->MD5().isEmpty());
    EXPECT_TRUE(proxy.GetCouverturesParListe(asker.get(), {}, true).empty());

    // Number 9 has no colour behind it. It is left out of the answer without an error or a null
    // entry, so the result can be shorter than the list asked for and must not be matched to it by
    // position.
    ArrayOfCouleurMatiere colours = proxy.GetCouleurMatieresParListe(asker.get(), {book.CouleurMatiereId(), 9}, true);
    EXPECT_EQ(idsOf(colours, &CouleurMatiere2::Id), (QList<qint32>{5201}));

    ArrayOfGammeFond ranges = proxy.GetKZTGammeFonds(asker.get());
    ASSERT_EQ(ranges.size(), 2u);
    // Background 5302 belongs to both ranges, so a background cannot be assumed to have a single
    // range.
    EXPECT_EQ(ranges[0]->FondAlbumIds(), (QList<qint32>{5301, 5302}));
    EXPECT_EQ(ranges[1]->FondAlbumIds(), (QList<qint32>{5302}));
    // Family and page size are taken from the book, so these are the backgrounds that fit its
    // pages. The same family at 200 by 200 gives none, which shows that the size is a filter.
    ArrayOfFondAlbum backgrounds = proxy.GetFondsAlbumParFamille(asker.get(), book.FamilleFondId(), book.LargeurPage(),
                                                                 book.HauteurPage(), true);
    EXPECT_EQ(idsOf(backgrounds, &FondAlbum2::Id), (QList<qint32>{5301, 5302}));
    EXPECT_FALSE(backgrounds[1]->Image()->Image().isEmpty());
    EXPECT_TRUE(proxy.GetFondsAlbumParFamille(asker.get(), book.FamilleFondId(), 200, 200, true).empty());

    // Here the orientation counts: 297 by 210 has three page models and 210 by 297 has none,
    // unlike the frames above, where the two sides may be swapped.
    EXPECT_EQ(proxy.GetKZTModelesPage(asker.get(), 297, 210).size(), 3);
    EXPECT_EQ(proxy.GetKZTModelesPage(asker.get(), 297, 210)[0], QStringLiteral("1;1|10;10;90;130#110;30;130;90"));
    EXPECT_TRUE(proxy.GetKZTModelesPage(asker.get(), 210, 297).isEmpty());
}

TEST_F(LabService, PicturesDecorationsAndFrames)
{
    // An empty list of names means every decoration. Naming one, as below, narrows the answer to
    // it.
    ArrayOfKeyValueOfstringstring all = proxy.GetVignettesDecoMD5(asker.get(), {});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->Key, QStringLiteral("frame_white.png"));
    EXPECT_EQ(all[1]->Value, md5(shopFile(sim, QStringLiteral("pictures/star.png"))));
    ArrayOfKeyValueOfstringstring one = proxy.GetVignettesDecoMD5(asker.get(), {QStringLiteral("star.png")});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->Key, QStringLiteral("star.png"));

    auto deco = proxy.GetVignetteDeco(asker.get(), QStringLiteral("star.png"));
    ASSERT_TRUE(deco);
    EXPECT_EQ(deco->Image(), shopFile(sim, QStringLiteral("pictures/star.png")));
    // A name that steps out of the picture folder is answered like an unknown one, with null and
    // no fault.
    EXPECT_EQ(proxy.GetVignetteDeco(asker.get(), QStringLiteral("../accounts.xml")), nullptr);

    auto picture = proxy.GetVignette(asker.get(), 501);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->VignetteId(), 501);
    EXPECT_EQ(picture->Image(), shopFile(sim, QStringLiteral("pictures/print_glossy.png")));
    // The digest must fit the bytes in the same record, and not just be present.
    EXPECT_EQ(picture->MD5(), md5(picture->Image()));
    EXPECT_EQ(proxy.GetVignette(asker.get(), 999), nullptr);

    ArrayOfScrapFrame frames = proxy.GetScrapFrames(asker.get());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->Nom(), QStringLiteral("frame_white.png"));
    EXPECT_EQ(frames[0]->BorderLeft(), 6);
}

TEST_F(LabService, AddressesOfTheConsumer)
{
    auto shopAddress = proxy.GetAddress(asker.get(), 10);
    ASSERT_TRUE(shopAddress);
    EXPECT_EQ(shopAddress->Ville(), QStringLiteral("Lyon"));
    // The shipping addresses linked to the consumer and the shop's alternative pick-up addresses
    // are separate lists with no number in common.
    EXPECT_EQ(idsOf(proxy.GetConsumerShippingAddresses(asker.get(), kiosk), &Adresse2::Id), (QList<qint32>{11}));
    EXPECT_EQ(idsOf(proxy.GetAltReceiveAddressesForConsumersOfPhotographer(asker.get(), shop), &Adresse2::Id),
              (QList<qint32>{20, 21}));

    Adresse2 delivery;
    delivery.SetIdentite(QStringLiteral("Zoé Dupont"));
    delivery.SetRue(QStringLiteral("1 place Bellecour"));
    delivery.SetVille(QStringLiteral("Lyon"));
    // The record is new, so it carries no real number. The service assigns one and returns it, and
    // since this object keeps -1 it can be sent twice and gives two separate addresses.
    delivery.SetId(-1);
    // This call stores the address and links it to the consumer. AddAddress below only stores it,
    // which is why just the first of the two appears among the shipping addresses.
    const qint32 linked = proxy.AddConsumerAddress(asker.get(), kiosk, &delivery);
    EXPECT_GT(linked, 21);
    const qint32 plain = proxy.AddAddress(asker.get(), &delivery);
    EXPECT_GT(plain, linked);
    EXPECT_EQ(idsOf(proxy.GetConsumerShippingAddresses(asker.get(), kiosk), &Adresse2::Id), (QList<qint32>{11, linked}));

    auto stored = proxy.GetAddress(asker.get(), linked);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Identite(), QStringLiteral("Zoé Dupont"));
    // The change is made on the record read back, which carries the assigned number. The original
    // object still has -1 and would not name the stored address.
    stored->SetTelephone(QStringLiteral("+33 6 12 34 56 78"));
    EXPECT_TRUE(proxy.ModifyAddress(asker.get(), stored.get()));
    EXPECT_EQ(proxy.GetAddress(asker.get(), linked)->Telephone(), QStringLiteral("+33 6 12 34 56 78"));

    // The order of these calls is the point: an address cannot be deleted while a link to it
    // exists, the link can be removed once, and only then does the deletion succeed.
    EXPECT_FALSE(proxy.DeleteAddress(asker.get(), linked)); // still linked
    EXPECT_TRUE(proxy.DeleteConsumerAddressLink(asker.get(), kiosk, linked));
    EXPECT_FALSE(proxy.DeleteConsumerAddressLink(asker.get(), kiosk, linked));
    EXPECT_TRUE(proxy.DeleteAddress(asker.get(), linked));
    EXPECT_EQ(proxy.GetAddress(asker.get(), linked), nullptr);
    EXPECT_FALSE(proxy.DeleteAddress(asker.get(), 10)); // the shop's own

    // Alice's addresses are not the kiosk's: not seen, not changed.
    EXPECT_EQ(proxy.GetAddress(asker.get(), 12), nullptr);
    // Built by hand with the number alone, since the kiosk cannot read the address in order to
    // change it.
    Adresse2 hers;
    hers.SetId(12);
    hers.SetVille(QStringLiteral("Paris"));
    EXPECT_FALSE(proxy.ModifyAddress(asker.get(), &hers));
    // There are two forms of refusal. An address number of somebody else gives null or false,
    // whereas naming another consumer raises a fault.
    EXPECT_EQ(RaisedMessage<ESoapFault>([&] { proxy.GetConsumerShippingAddresses(asker.get(), 102); }),
              QStringLiteral("Access denied to consumer 102"));
    // Read with her own account, the address is there and still says Lyon. So the null above meant
    // no access, and the refused change to Paris left no trace.
    auto alice = consumerAsker();
    EXPECT_EQ(proxy.GetAddress(alice.get(), 12)->Ville(), QStringLiteral("Lyon"));
    // What was added survives in the shop's files.
    TLabSimShop reopened(sim.Shop().Folder());
    // A second shop object is opened on the same folder and asked directly, without HTTP. The
    // linked address was deleted, so the list is back to 11, while the plain one is still stored.
    EXPECT_EQ(idsOf(reopened.GetConsumerShippingAddresses(asker.get(), kiosk), &Adresse2::Id), (QList<qint32>{11}));
    EXPECT_EQ(reopened.GetAddress(asker.get(), plain)->Rue(), QStringLiteral("1 place Bellecour"));
}

TEST_F(LabService, TheConsumerAccountIsSavedButNotItsIdentity)
{
    auto consumer = proxy.GetConsumerByLogin(asker.get(), QStringLiteral("kiosk"));
    ASSERT_TRUE(consumer);
    consumer->SetPrenom(QStringLiteral("Borne 2"));
    // The login and the shop number are changed together with a first name that may be changed.
    // The call still returns true, so success does not mean that every field was taken.
    consumer->SetLogin(QStringLiteral("hijack"));
    consumer->SetPhotographeId(7);
    EXPECT_TRUE(proxy.ModifyConsumer(asker.get(), consumer.get()));
    // Finding the account under its old login shows that the new login was ignored.
    auto saved = proxy.GetConsumerByLogin(asker.get(), QStringLiteral("kiosk"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Prenom(), QStringLiteral("Borne 2"));
    EXPECT_EQ(saved->PhotographeId(), shop);

    // Seconds are included on purpose, as the comparison after the round trip goes field by field.
    auto accepted = TXSDateTime::FromDateTime(TDateTime::FromFields(2026, 12, 21, 15, 4, 5));
    EXPECT_TRUE(proxy.ModifyConsumerPrivacyPolicyDate(asker.get(), kiosk, accepted.get()));
    saved = proxy.GetConsumerByLogin(asker.get(), QStringLiteral("kiosk"));
    ASSERT_TRUE(saved->PrivacyPolicyAcceptDate());
    EXPECT_TRUE(saved->PrivacyPolicyAcceptDate()->SameFields(*accepted));
    // A null date is answered with false and no fault.
    EXPECT_FALSE(proxy.ModifyConsumerPrivacyPolicyDate(asker.get(), kiosk, nullptr));

    // Only the number decides here: the record names another consumer, so the call is refused
    // before its name could matter.
    Consommateur2 other;
    other.SetId(102);
    other.SetPrenom(QStringLiteral("Mallory"));
    EXPECT_EQ(RaisedMessage<ESoapFault>([&] { proxy.ModifyConsumer(asker.get(), &other); }),
              QStringLiteral("Access denied to consumer 102"));
}

TEST_F(LabService, LanguagesAndDictionaries)
{
    ArrayOfLangChoice languages = proxy.GetLangChoices(asker.get(), 4);
    ASSERT_EQ(languages.size(), 3u);
    EXPECT_EQ(languages[1]->DisplayName(), QStringLiteral("Svenska"));

    // A null date asks for the dictionary whatever its age. The station can pass the date of its
    // own copy instead, as the calls below do.
    auto fr = proxy.GetLangDico(asker.get(), 4, QStringLiteral("sv"), nullptr);
    ASSERT_TRUE(fr);
    EXPECT_EQ(fr->IsoCode(), QStringLiteral("sv"));
    ASSERT_TRUE(fr->LastUpdate());
    ASSERT_FALSE(fr->Translations().empty());
    EXPECT_EQ(fr->Translations()[0]->TranslatedString(), QStringLiteral("Ogiltig inloggning"));
    // This date is older than the dictionary's last update, so the dictionary is handed over.
    auto since = TXSDateTime::FromDateTime(TDateTime::FromFields(2025, 1, 1));
    auto common = proxy.GetLangDico(asker.get(), 0, QStringLiteral("cs"), since.get());
    ASSERT_TRUE(common);
    EXPECT_EQ(common->Translations()[1]->TranslatedString(), QStringLiteral("Ne"));
    // A language the station has built in: the station's own parts, so that
    // a station asking for a newer one is never given fewer entries.
    for (TLangAppId part : {kLangAppPart, kLangCommonPart}) {
        SCOPED_TRACE(int(part));
        // The built-in dictionary is unpacked into this folder and loaded from there as the
        // expected value. The folder is removed at the end of each turn, so one part cannot be
        // mistaken for the other.
        QTemporaryDir dir;
        ASSERT_TRUE(TLangTools::GetLangFileFromRes(dir.path(), QStringLiteral("en"), part));
        auto builtIn = TLangTools::XmlLoadLang(TLangTools::GetLangFilePath(dir.path(), QStringLiteral("en"), part, true));
        auto en = proxy.GetLangDico(asker.get(), part, QStringLiteral("en"), nullptr);
        ASSERT_TRUE(en && en->LastUpdate() && builtIn->LastUpdate());
        // Equal counts and an equal last entry stand for the whole list, and would show a
        // dictionary that was cut short.
        ASSERT_EQ(en->Translations().size(), builtIn->Translations().size());
        EXPECT_EQ(en->Translations().back()->InitialString(), builtIn->Translations().back()->InitialString());
        EXPECT_EQ(en->LastUpdate()->AsDateTime(), builtIn->LastUpdate()->AsDateTime());
        // With the date of the copy already held there is nothing newer, and the answer is null.
        // As with the shop files, null means current.
        EXPECT_EQ(proxy.GetLangDico(asker.get(), part, QStringLiteral("en"), builtIn->LastUpdate()), nullptr);
    }
    // An unknown language and a code that is really a path both give null, the same answer as for
    // a current copy, so null alone does not tell the cases apart.
    EXPECT_EQ(proxy.GetLangDico(asker.get(), 4, QStringLiteral("xx"), nullptr), nullptr);
    EXPECT_EQ(proxy.GetLangDico(asker.get(), 4, QStringLiteral("../accounts"), nullptr), nullptr);
}

// The shared step: a print order, a card and a photo book on it, as a station
// sends them; then settled (card printed, main order paid and validated).
class LabServiceOrders : public LabService
{
protected:
    // The assertions return from this function only, not from the test that calls it. Callers
    // therefore wrap it in ASSERT_NO_FATAL_FAILURE, without which they would go on and dereference
    // null orders.
    void postOrders()
    {
        Commande prints; // the lab order of prints goes as the element subtype
        prints.SetId(-1);
        prints.SetConsommateurId(kiosk);
        prints.SetType_(Commande_TypeCommande::Tirages);
        prints.SetDateCommande(TXSDateTime::FromDateTime(TDateTime::FromFields(2026, 12, 21, 16, 0)));
        prints.SetFraisDePriseEnCharge(1.5);
        prints.SetCmdLocalePath(QStringLiteral("KV_20261221_160000"));
        ArrayOfLigneDeCommande lines;
        // Four prints at 0.25 and one at 2.9 make 3.9. With the charge of 1.5 set above, the
        // history must show 5.4 for this order.
        for (auto [product, quantity] : {std::pair{1001, 4}, std::pair{1005, 1}}) {
            auto l = std::make_unique<LigneDeCommande2>();
            l->SetTirageId(product);
            l->SetQuantite(quantity);
            l->SetUnitePrix(product == 1001 ? 0.25 : 2.9);
            l->SetNomFichier(QStringLiteral("IMG_%1.jpg").arg(product));
            lines.push_back(std::move(l));
        }
        // This order goes first because the card and the book name it as their main order, and an
        // unknown main order is refused.
        registered = proxy.PasserCommande(asker.get(), &prints, lines);
        ASSERT_TRUE(registered);
        mainId = registered->Id();

        CommandeTemplate2 card;
        card.SetId(-1);
        card.SetConsommateurId(kiosk);
        card.SetType_(Commande_TypeCommande::Templates);
        card.SetCmdMainId(mainId);
        card.SetTemplateVandrelId(3001);
        card.SetTemplateQuantite(2);
        card.SetTirageId(2001);
        ArrayOfLigneDeCommande cardLines;
        cardLines.push_back(std::make_unique<LigneDeCommande2>());
        cardLines[0]->SetTirageId(2001);
        cardLines[0]->SetQuantite(2);
        cardLines[0]->SetUnitePrix(2.5);
        cardOrder = proxy.AddOrderTemplate(asker.get(), &card, cardLines);
        ASSERT_TRUE(cardOrder);

        CommandeAlbum2 book;
        book.SetId(-1);
        book.SetConsommateurId(kiosk);
        book.SetType_(Commande_TypeCommande::Albums);
        book.SetCmdMainId(mainId);
        book.SetAlbumPhotographeId(5001);
        ArrayOfCommandeAlbumPage pages;
        for (int n = 1; n <= 2; ++n) {
            auto page = std::make_unique<CommandeAlbumPage2>();
            page->SetNumeroPage(n);
            ArrayOfCommandeAlbumCadre frames;
            frames.push_back(std::make_unique<CommandeAlbumCadre2>());
            // The position differs by page, 10.5 on the first and 21.0 on the second, so pages
            // that were swapped or stored twice would be noticed when read back.
            frames[0]->SetX(10.5 * n);
            page->SetCadres(std::move(frames));
            pages.push_back(std::move(page));
        }
        ArrayOfLigneDeCommande bookLines;
        bookLines.push_back(std::make_unique<LigneDeCommande2>());
        // This line names no product. The book is identified by the album number on the order
        // itself, and the order is accepted that way.
        bookLines[0]->SetQuantite(1);
        bookLines[0]->SetUnitePrix(29.9);
        bookOrder = proxy.AddOrderAlbum(asker.get(), &book, bookLines, pages);
        ASSERT_TRUE(bookOrder);
    }

    // Only the card gets a new status and only the main order is paid and validated. The book is
    // not addressed at all, so whatever changes on it comes from the main order.
    void postAndSettle()
    {
        ASSERT_NO_FATAL_FAILURE(postOrders());
        ASSERT_TRUE(proxy.ModifyOrderStatus(asker.get(), cardOrder->Id(), QStringLiteral("TIT")));
        ASSERT_TRUE(proxy.ModifyOrderPaymentStatus(asker.get(), mainId, QStringLiteral("PAY")));
        ASSERT_TRUE(proxy.ValidateMainOrder(asker.get(), mainId));
    }

    // Null until postOrders has run. The card and the book come back as their own types, so their
    // special fields can be read without a cast.
    std::unique_ptr<Commande2> registered;
    std::unique_ptr<CommandeTemplate2> cardOrder;
    std::unique_ptr<CommandeAlbum2> bookOrder;
    qint32 mainId = 0;
};

TEST_F(LabServiceOrders, APostedOrderGetsANumberAndTheOthersJoinIt)
{
    ASSERT_NO_FATAL_FAILURE(postOrders());
    // The number must be present in the answer before its text means anything.
    ASSERT_TRUE(registered->IsNumeroStored());
    EXPECT_FALSE(registered->Numero().isEmpty());
    EXPECT_GT(mainId, 0);
    EXPECT_EQ(cardOrder->TemplateVandrelId(), 3001);
    EXPECT_EQ(cardOrder->CmdMainId(), mainId);
    EXPECT_FALSE(bookOrder->Numero().isEmpty());
}

TEST_F(LabServiceOrders, StatusPaymentAndValidationChangeOnlyWhatTheyMay)
{
    ASSERT_NO_FATAL_FAILURE(postOrders());
    // The same three calls as in postAndSettle, made here one by one so that each successful
    // answer stands beside the refusals that follow.
    EXPECT_TRUE(proxy.ModifyOrderStatus(asker.get(), cardOrder->Id(), QStringLiteral("TIT")));
    EXPECT_TRUE(proxy.ModifyOrderPaymentStatus(asker.get(), mainId, QStringLiteral("PAY")));
    EXPECT_TRUE(proxy.ValidateMainOrder(asker.get(), mainId));
    EXPECT_FALSE(proxy.ValidateMainOrder(asker.get(), cardOrder->Id())); // not a main order
    // An order number that does not exist and, below, an empty payment status are both answered
    // with false and no fault.
    EXPECT_FALSE(proxy.ModifyOrderStatus(asker.get(), 12345, QStringLiteral("TIT")));
    EXPECT_FALSE(proxy.ModifyOrderPaymentStatus(asker.get(), mainId, QString()));
}

TEST_F(LabServiceOrders, TheHistoryListsThemLatestFirst)
{
    ASSERT_NO_FATAL_FAILURE(postAndSettle());
    const auto when = TXSDateTime::FromDateTime(TDateTime::FromFields(2026, 12, 21, 16, 0));
    ArrayOfHistoConsoCommande history = proxy.GetConsumerLastOrders(asker.get(), kiosk, 100);
    // The orders were posted as main, card, book and are listed in reverse. In the lines below,
    // index 2 is therefore the main order and index 1 the card.
    ASSERT_EQ(idsOf(history, &HistoConsoCommande2::Id), (QList<qint32>{bookOrder->Id(), cardOrder->Id(), mainId}));
    EXPECT_EQ(history[2]->Numero(), registered->Numero());
    // The amount is the main order's own: 1.0 and 2.9 for the lines plus the 1.5 charge, 5.4 in
    // all. The card and the book that joined it are not added in.
    EXPECT_EQ(history[2]->Montant(), 4 * 0.25 + 2.9 + 1.5);
    EXPECT_EQ(history[2]->StatutPaiement(), QStringLiteral("PAY"));
    // Paid and validated, the main order still counts as received, since payment and validation do
    // not touch this status. The card's TIT reads back as TirageFini.
    EXPECT_EQ(history[2]->Statut(), HistoConsoCommande_StatutCommande::Recue);
    EXPECT_EQ(history[1]->Statut(), HistoConsoCommande_StatutCommande::TirageFini);
    ASSERT_TRUE(history[2]->DateCommande());
    EXPECT_TRUE(history[2]->DateCommande()->SameFields(*when));
    // The last argument limits the number of orders returned: three exist and one comes back.
    EXPECT_EQ(proxy.GetConsumerLastOrders(asker.get(), kiosk, 1).size(), 1u);
}

TEST_F(LabServiceOrders, TheStoredOrderIsWhatTheStationSentReadBackWhole)
{
    ASSERT_NO_FATAL_FAILURE(postAndSettle());
    // The file is read from disk, past the service. The root is a plain pointer into the document,
    // so the document is held in a variable for as long as the root is used.
    TqrxRef<TqrxDOMDocument> doc = LabShopFiles::Load(sim.Shop().OrderFile(bookOrder->Id()));
    TqrxDOMElement* root = doc->documentElementRaw();
    // This is the book's file, yet only the main order was validated. Validation thus passes to
    // the orders that joined it.
    EXPECT_EQ(root->getAttribute(QStringLiteral("validated")), QStringLiteral("true"));
    // The reader is given the base order type and the result is taken as a book order. That works
    // only if the stored element states its subtype.
    auto storedBook = SoapResultAs<std::unique_ptr<CommandeAlbum2>>(
        TSoapReader::ReadValue(TSoapReader::Child(root, u"order"), TSoapType::Record(&Commande2::StaticClass)));
    ASSERT_TRUE(storedBook);
    EXPECT_EQ(storedBook->AlbumPhotographeId(), 5001);
    auto storedPages = SoapResultAs<ArrayOfCommandeAlbumPage>(TSoapReader::ReadValue(
        TSoapReader::Child(root, u"pages"), TSoapType::RecordArray(&CommandeAlbumPage2::StaticClass)));
    ASSERT_EQ(storedPages.size(), 2u);
    ASSERT_EQ(storedPages[1]->Cadres().size(), 1u);
    // Index 1 is the second page, whose frame was sent at 10.5 times 2.
    EXPECT_EQ(storedPages[1]->Cadres()[0]->X(), 21.0);
    // These are the lines of the main order, from another file. The loaded document is a temporary
    // that lives until the end of this statement, long enough for the records to be read out of
    // it.
    auto storedLines = SoapResultAs<ArrayOfLigneDeCommande>(TSoapReader::ReadValue(
        TSoapReader::Child(LabShopFiles::Load(sim.Shop().OrderFile(mainId))->documentElementRaw(), u"lignes"),
        TSoapType::RecordArray(&LigneDeCommande2::StaticClass)));
    ASSERT_EQ(storedLines.size(), 2u);
    EXPECT_EQ(storedLines[0]->NomFichier(), QStringLiteral("IMG_1001.jpg"));
}

TEST_F(LabServiceOrders, ARestartedSimulatorStillKnowsThem)
{
    ASSERT_NO_FATAL_FAILURE(postAndSettle());
    // A second shop object starts from the files alone, as a restarted simulator would, and must
    // find all three orders.
    TLabSimShop reopened(sim.Shop().Folder());
    EXPECT_EQ(reopened.GetConsumerLastOrders(asker.get(), kiosk, 100).size(), 3u);
}

TEST_F(LabService, OrdersTheLaboratoryCannotTakeAreRefused)
{
    ArrayOfLigneDeCommande lines;
    lines.push_back(std::make_unique<LigneDeCommande2>());
    // The shared starting line is valid, with a known product and a quantity of 1, so each case is
    // refused for the one thing it spoils.
    lines[0]->SetTirageId(1001);
    lines[0]->SetQuantite(1);
    struct Case
    {
        const char* name;
        std::function<void(Commande2&, ArrayOfLigneDeCommande&)> spoil;
        QString message;
    };
    const Case cases[] = {
        {"another consumer's", [](Commande2& o, ArrayOfLigneDeCommande&) { o.SetConsommateurId(102); },
         QStringLiteral("Access denied to consumer 102")},
        {"no lines", [](Commande2&, ArrayOfLigneDeCommande& l) { l.clear(); },
         QStringLiteral("An order needs at least one line")},
        {"unknown product", [](Commande2&, ArrayOfLigneDeCommande& l) { l[0]->SetTirageId(4242); },
         QStringLiteral("Unknown product 4242")},
        {"no quantity", [](Commande2&, ArrayOfLigneDeCommande& l) { l[0]->SetQuantite(0); },
         QStringLiteral("Order line without quantity")},
        {"unknown main order", [](Commande2& o, ArrayOfLigneDeCommande&) { o.SetCmdMainId(777); },
         QStringLiteral("Unknown main order 777")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Commande order;
        order.SetConsommateurId(kiosk);
        // The lines are cloned for each case. The array holds owning pointers, and some cases
        // empty it or change a record, which would otherwise carry over into the next case.
        ArrayOfLigneDeCommande copy;
        for (const auto& l : lines)
            copy.push_back(LabShopFiles::Clone(*l));
        c.spoil(order, copy);
        EXPECT_EQ(RaisedMessage<ESoapFault>([&] { proxy.PasserCommande(asker.get(), &order, copy); }), c.message);
    }
    // A refusal must leave nothing behind: after five refused orders the history is still empty.
    EXPECT_TRUE(proxy.GetConsumerLastOrders(asker.get(), kiosk, 100).empty());
}

// ---- the transport ------------------------------------------------------------------

TEST_F(LabService, TransportFailuresAreNetworkErrorsAndFaultsAreNot)
{
    // A SOAP fault with status 500 is the service's refusal.
    sim.Faults().Add({TLabSimFaultKind::Answer, "/WVXLabService.svc", "GetChannels", "", 1, 500,
                      TSoapEnvelope::WriteFault(QStringLiteral("s:Server"), QStringLiteral("Database down")).toStdString()});
    // This status 500 carries a SOAP fault and must arrive as one. A case below sends the same
    // status with a plain page as its body and expects a network error, so the body decides and
    // not the status.
    try {
        proxy.GetChannels(asker.get(), shop);
        ADD_FAILURE() << "no fault";
    } catch (const ESoapFault& f) {
        EXPECT_EQ(f.Message(), QStringLiteral("Database down"));
        EXPECT_FALSE(TNetTransfer::isNetError(f));
    }
    struct Case
    {
        const char* name;
        TLabSimFault fault;
        int status; // of the ESoapHttpError; 0: the client's network error
    };
    const Case cases[] = {
        {"status 503 from a proxy", {TLabSimFaultKind::Answer, "", "GetChannels", "", 1, 503, "Service Unavailable"}, 503},
        {"status 500 without a fault", {TLabSimFaultKind::Answer, "", "GetChannels", "", 1, 500, "<html>oops</html>"}, 500},
        {"status 404", {TLabSimFaultKind::Answer, "", "GetChannels", "", 1, 404, "Not Found"}, 404},
        {"the answer cut off", {TLabSimFaultKind::CutOff, "", "GetChannels", "", 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fault is queued just before the call that is to meet it and is used up by that call,
        // which is why each turn adds its own.
        sim.Faults().Add(c.fault);
        // Which handler runs is part of the check. An answer with an HTTP status raises
        // ESoapHttpError with that status, and a broken connection raises ENetClientError, for
        // which the table has 0.
        try {
            proxy.GetChannels(asker.get(), shop);
            ADD_FAILURE() << "no error";
        } catch (const ESoapHttpError& e) {
            EXPECT_EQ(e.StatusCode(), c.status);
            EXPECT_TRUE(TNetTransfer::isNetError(e));
        } catch (const ENetClientError& e) {
            EXPECT_EQ(c.status, 0) << qPrintable(e.Message());
            EXPECT_TRUE(TNetTransfer::isNetError(e));
        }
    }
    // Status 200 with a body that is not the answer: never a partial record.
    sim.Faults().Add({TLabSimFaultKind::Answer, "", "GetAddress", "", 1, 200,
                      "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                      "<GetAddressResponse xmlns=\"http://tempuri.org/\"><GetAddressResult><Id>10</Id><Ville>Ly"});
    // The body breaks off inside the town name, after a complete number 10. A lenient reader could
    // return an address with the town Ly, so the call must fail as a whole.
    const QString message = RaisedMessage<ESoapConvertError>([&] { proxy.GetAddress(asker.get(), 10); });
    EXPECT_TRUE(message.contains(QStringLiteral("not well-formed XML"))) << qPrintable(message);

    // The same proxy goes on afterwards.
    EXPECT_EQ(proxy.GetChannels(asker.get(), shop).size(), 7u);
}

// Closing the station while the laboratory stalls: the call ends at the
// cancel, not at the time-out. The cancel comes once the server has taken
// the request and stays silent.
TEST_F(LabService, ACancelStopsACallTheLaboratoryStallsOn)
{
    TLabSimFault stall{TLabSimFaultKind::Stall, "", "GetChannels", "", 1};
    // The limits are nested: the laboratory stalls for 120 seconds and the time-out is 60, so only
    // the cancel can end the call with the expected message.
    stall.stallMs = 120000;
    sim.Faults().Add(stall);
    proxy.SetTimeouts(5000, 60000);
    // The check is shared by every client and not tied to this proxy. It throws once no fault is
    // pending, which is the sign that the server has taken the request.
    THttpClient::SetDefaultCancelCheck([&] {
        if (sim.Faults().Pending() == 0)
            throw ECancel(QStringLiteral("station closing"));
    });
    // Clears the shared check when the test ends, however it ends. Left in place it would refer to
    // this test's simulator after its destruction and would be called by later tests.
    struct TReset {
        ~TReset() { THttpClient::SetDefaultCancelCheck({}); }
    } reset;
    EXPECT_EQ(RaisedMessage<ECancel>([&] { proxy.GetChannels(asker.get(), shop); }), QStringLiteral("station closing"));
}

// The sending's watch over a silent laboratory: told, on its own thread,
// how long the call has heard nothing, growing, until it stops the call;
// then zero. Outside its scope, nothing is told.
TEST_F(LabService, AStallScopeIsToldHowLongTheLaboratoryIsSilent)
{
    TLabSimFault stall{TLabSimFaultKind::Stall, "", "GetChannels", "", 1};
    stall.stallMs = 120000;
    sim.Faults().Add(stall);
    proxy.SetTimeouts(5000, 60000);
    // Filled by the callback during the call and read only after the scope below has closed.
    std::vector<qint64> told;
    {
        // Throwing from the callback is how the watch gives up: the exception comes out of the
        // waiting call with its own message.
        THttpClient::TStallScope scope([&](std::chrono::milliseconds idle) {
            told.push_back(idle.count());
            if (idle >= std::chrono::milliseconds(1500))
                throw ECancel(QStringLiteral("given up"));
        });
        EXPECT_EQ(RaisedMessage<ECancel>([&] { proxy.GetChannels(asker.get(), shop); }), QStringLiteral("given up"));
    }
    // The checks below need at least a first report, one that reached the limit and the closing
    // zero.
    ASSERT_GE(told.size(), 3u);
    EXPECT_GE(told.front(), 500);
    // The last element is left out because it is the closing zero. In a run such as 500, 1000,
    // 1500, 0 the first three must rise, and the next line looks at the 1500, second from the end.
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end() - 1)) << "the silence grows";
    EXPECT_GE(told[told.size() - 2], 1500);
    EXPECT_EQ(told.back(), 0) << "the call ended";
    // The length is kept to show that a further call, made after the scope has closed, adds no
    // report.
    const size_t ended = told.size();
    EXPECT_EQ(proxy.GetChannels(asker.get(), shop).size(), 7u);
    EXPECT_EQ(told.size(), ended) << "no scope any more";
}

TEST_F(LabService, ADeadServerIsANetworkError)
{
    // The address is taken while the server still runs and set again after the stop, so the call
    // goes to a port where nobody listens any more.
    const QString url = sim.ServiceUrl();
    sim.Server().Stop();
    proxy.SetUrl(url);
    try {
        proxy.GetVersion();
        ADD_FAILURE() << "answered";
    } catch (const ENetClientError& e) {
        EXPECT_TRUE(TNetTransfer::isNetError(e));
    }
    // A proxy that was given no address fails with status 0 and a text that says why. Status 0
    // also counts as a network error.
    TWVXLabServiceProxy nowhere;
    EXPECT_TRUE(TNetTransfer::isNetError(ESoapHttpError(0, {})));
    EXPECT_EQ(RaisedMessage<ESoapHttpError>([&] { nowhere.GetVersion(); }),
              QStringLiteral("SOAP request has failed:\nError status: 0 - no address for the laboratory service"));
}

TEST_F(LabService, TheServiceRefusesRequestsThatAreNotSoap11)
{
    // The page is called directly, without HTTP, so that headers can be tried which the proxy
    // would not send.
    TLabSimLabServicePage page(sim.Shop());
    // One valid body serves all cases, so the refusals depend on the headers alone. The call with
    // the right action and type comes first and must give 200, otherwise the cases would prove
    // nothing.
    const QByteArray body = TSoapEnvelope::WriteRequest(WVXLabService(), WVXLabOperation(TWVXLabOp::GetVersion), {});
    const std::string action = "\"http://tempuri.org/IWVXLabService/GetVersion\"";
    EXPECT_EQ(page.Handle(action, "text/xml; charset=utf-8", body.toStdString()).status, 200);
    struct Case
    {
        const char* name;
        std::string action, type;
        int status;
    };
    const Case cases[] = {
        {"action unquoted", "http://tempuri.org/IWVXLabService/GetVersion", "text/xml; charset=utf-8", 500},
        {"another operation's action", "\"http://tempuri.org/IWVXLabService/GetScrapFrames\"", "text/xml", 500},
        {"no action", "", "text/xml", 500},
        {"SOAP 1.2 content type", action, "application/soap+xml; charset=utf-8", 415},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto a = page.Handle(c.action, c.type, body.toStdString());
        EXPECT_EQ(a.status, c.status);
        // Even a refused request gets a body that can be read as a SOAP fault, including the one
        // with status 415.
        EXPECT_TRUE(TSoapEnvelope::ReadFault(QByteArray::fromStdString(a.body)).has_value());
    }
    // What the proxy sent named its operation in its action.
    proxy.GetVersion();
    // Exactly one: the direct calls on the page above did not pass through the server and are not
    // in its record.
    EXPECT_EQ(requestsFor("GetVersion"), 1);
}

TEST_F(LabService, ThePasswordNeverReachesTheLog)
{
    // Started before the client is created, so that the lines written while connecting are
    // captured as well.
    TLogCapture log;
    auto client = TWVXLabServiceClient::Create();
    // The client is given the server's address, and the log line checked below must show the full
    // service address.
    WVXLabServiceInit(*client, sim.ServerUrl(), false);
    client->GetConsumerByLogin(asker.get(), QStringLiteral("kiosk"));
    // Three outcomes are run through the log: an accepted call, a login refused with a fault, and
    // an HTTP error. Each could write its own text about the request.
    auto spoiled = WVXLabAsker(QStringLiteral("kiosk"), QStringLiteral("Wr0ngSecret"), {});
    EXPECT_THROW(client->GetConsumerByLogin(spoiled.get(), QStringLiteral("kiosk")), ESoapFault);
    sim.Faults().Add({TLabSimFaultKind::Answer, "", "GetConsumerByLogin", "", 1, 503, "busy"});
    EXPECT_THROW(client->GetConsumerByLogin(asker.get(), QStringLiteral("kiosk")), ESoapHttpError);
    const QString text = log.Text();
    // These lines must be present first. Without them the checks for absence below would also pass
    // on an empty log.
    EXPECT_TRUE(text.contains(QStringLiteral("Connecting to webService: ") + sim.ServiceUrl()));
    EXPECT_TRUE(text.contains(QStringLiteral("travel unencrypted")));
    EXPECT_TRUE(text.contains(QStringLiteral("WVXLabService.GetConsumerByLogin")));
    // The accepted password is looked for in the form the requester holds, and the wrong one as it
    // was typed, since either could slip in with a logged request.
    EXPECT_FALSE(text.contains(asker->Password()));
    EXPECT_FALSE(text.contains(QStringLiteral("Wr0ngSecret")));
    EXPECT_FALSE(text.contains(QString::fromLatin1(TLabSimFixture::kKioskPassword) + QStringLiteral("tzK")));
}

} // namespace
