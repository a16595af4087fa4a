// SOAP envelopes of the laboratory service: requests byte for byte against
// reviewed goldens, answers and faults read back, and every way an answer can
// fail to be one.
#include "labservice/soap/soap_envelope.h"
#include "labservice/soap/wvx_lab_service.h"
#include "labservice/testsupport/raised_message.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>

namespace {

std::unique_ptr<Demandeur2> asker()
{
    auto d = std::make_unique<Demandeur2>();
    d->SetVersion(QStringLiteral("4.2.0.17"));
    d->SetLogin(QStringLiteral("kiosk"));
    d->SetTypeDemandeur(Demandeur_Profil::Consommateur);
    d->SetPassword(QStringLiteral("KztdemotzK"));
    return d;
}

std::unique_ptr<TXSDateTime> at(int day, int hour)
{
    return TXSDateTime::FromDateTime(TDateTime::FromFields(2026, 12, day, hour, 30, 15, 250));
}

QByteArray request(TWVXLabOp op, const TSoapArgs& args)
{
    return TSoapEnvelope::WriteRequest(WVXLabService(), WVXLabOperation(op), args);
}

QByteArray photoBookOrder()
{
    auto d = asker();
    CommandeAlbum2 order;
    order.SetId(-1);
    order.SetConsommateurId(101);
    order.SetType_(Commande_TypeCommande::Albums);
    order.SetDateCommande(at(21, 10));
    order.SetAlbumPhotographeId(5001);
    order.SetAlbumQuantite(1);
    order.SetAlbumTypeTarif(Tarif_TypeTarif::EurosMagasin);
    ArrayOfCommandeAlbumPage pages;
    for (int n = 1; n <= 2; ++n) {
        auto page = std::make_unique<CommandeAlbumPage2>();
        page->SetNumeroPage(n);
        page->SetFondAlbumId(5301);
        ArrayOfCommandeAlbumCadre frames;
        for (int k = 0; k < n; ++k) {
            auto frame = std::make_unique<CommandeAlbumCadre2>();
            frame->SetX(10.5 * (k + 1));
            frame->SetY(20);
            frame->SetLargeur(90);
            frame->SetHauteur(60.25);
            frame->SetAngleRotation(-3);
            frame->SetCmdLignId(k + 1);
            frames.push_back(std::move(frame));
        }
        page->SetCadres(std::move(frames));
        pages.push_back(std::move(page));
    }
    ArrayOfLigneDeCommande lines;
    auto line = std::make_unique<LigneDeCommande2>();
    line->SetNomFichier(QStringLiteral("IMG_0001 & <copy>.jpg"));
    line->SetQuantite(1);
    line->SetTailleImage(5000000000LL);
    line->SetCoefficientPrix(TXSDecimal::FromFixed4(12500));
    lines.push_back(std::move(line));
    return request(TWVXLabOp::AddOrderAlbum, {SoapArg(d.get()), SoapArg(&order), SoapArg(lines), SoapArg(pages)});
}

QByteArray consumerWithNilMembers()
{
    auto d = asker();
    Consommateur2 c;
    c.SetId(102);
    c.SetPrenom(QStringLiteral("Alice"));
    c.SetEmail(QString());
    c.SetPrivacyPolicyAcceptDate(nullptr);
    c.SetTypeTarif(Tarif_TypeTarif::EurosCB);
    return request(TWVXLabOp::ModifyConsumer, {SoapArg(d.get()), SoapArg(&c)});
}

struct Golden
{
    const char* file;
    std::function<QByteArray()> make;
};

const Golden kGoldens[] = {
    {"GetConsumerByLogin.xml",
     [] {
         auto d = asker();
         return request(TWVXLabOp::GetConsumerByLogin, {SoapArg(d.get()), SoapArg(QStringLiteral("kiosk"))});
     }},
    {"PasserCommande.xml",
     [] {
         auto d = asker();
         Commande order; // the lab order goes as the element subtype
         order.SetId(-1);
         order.SetConsommateurId(101);
         order.SetType_(Commande_TypeCommande::Tirages);
         order.SetFraisDePort(4.9);
         order.SetCmdTaxRate(20);
         ArrayOfLigneDeCommande lines;
         for (int k = 1; k <= 2; ++k) {
             auto l = std::make_unique<LigneDeCommande2>();
             l->SetTirageId(1000 + k);
             l->SetQuantite(k * 3);
             l->SetUnitePrix(0.25 * k);
             lines.push_back(std::move(l));
         }
         return request(TWVXLabOp::PasserCommande,
                        {SoapArg(d.get()), SoapArg(static_cast<const Commande2*>(&order)), SoapArg(lines)});
     }},
    {"AddOrderAlbum.xml", photoBookOrder},
    {"ModifyConsumer.xml", consumerWithNilMembers},
    {"GetLangDico.xml",
     [] {
         auto d = asker();
         return request(TWVXLabOp::GetLangDico, {SoapArg(d.get()), SoapArg(qint32(4)), SoapArg(QStringLiteral("fr")),
                                                 SoapArg(static_cast<const TXSDateTime*>(nullptr))});
     }},
    {"GetVignettesDecoMD5.xml",
     [] {
         auto d = asker();
         return request(TWVXLabOp::GetVignettesDecoMD5, {SoapArg(d.get()), SoapArg(QStringList())});
     }},
    {"GetPrintsTarifs.xml",
     [] {
         auto d = asker();
         return request(TWVXLabOp::GetPrintsTarifs, {SoapArg(d.get()), SoapArg(QList<qint32>{1001, -1})});
     }},
    {"GetPhotographerProductGroups.xml",
     [] {
         auto d = asker();
         return request(TWVXLabOp::GetPhotographerProductGroups,
                        {SoapArg(d.get()), SoapArg(qint32(1)),
                         SoapArg(GroupeProduitPhotographe_TypeGroupe::Tirages_TypePapier)});
     }},
    {"GetVersion.xml", [] { return request(TWVXLabOp::GetVersion, {}); }},
    {"Fault.xml",
     [] { return TSoapEnvelope::WriteFault(QStringLiteral("s:Client"), QStringLiteral("Login failed & <refused>")); }},
};

TEST(SoapEnvelope, RequestsMatchTheirGoldens)
{
    for (const Golden& g : kGoldens) {
        SCOPED_TRACE(g.file);
        const QByteArray actual = g.make();
        const QString path = QStringLiteral(LC_TESTDATA_DIR "/") + QLatin1String(g.file);
        if (qEnvironmentVariableIsSet("LC_WRITE_GOLDENS")) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(actual);
            continue;
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
        EXPECT_EQ(actual, f.readAll()) << actual.constData();
    }
}

// Every operation's request is read back by the simulator's reader as the
// same values, so the two sides agree on every parameter of every operation.
TEST(SoapEnvelope, EveryOperationsRequestReadsBackAsWritten)
{
    auto d = asker();
    Adresse2 address;
    address.SetVille(QStringLiteral("Lyon"));
    const auto stamp = at(3, 4);
    for (const TSoapOperation& op : WVXLabService().operations) {
        SCOPED_TRACE(op.name.toStdString());
        TSoapArgs args;
        std::vector<std::unique_ptr<TRttiObject>> owned;
        for (const TSoapParam& p : op.params) {
            switch (p.type.kind) {
            case TSoapKind::Int: args.push_back(qint64(-7)); break;
            case TSoapKind::Bool: args.push_back(true); break;
            case TSoapKind::String: args.push_back(QStringLiteral("a < b & \"c\"")); break;
            case TSoapKind::DateTime: args.push_back(stamp.get()); break;
            case TSoapKind::Char: args.push_back(qint64(65)); break;
            case TSoapKind::Enum: args.push_back(qint64(p.type.enumType->Count() - 1)); break;
            case TSoapKind::Record:
                if (p.name == u"demandeur") {
                    args.push_back(SoapArg(d.get()));
                } else {
                    owned.push_back(p.type.Class()->Create());
                    args.push_back(static_cast<const TRttiObject*>(owned.back().get()));
                }
                break;
            case TSoapKind::RecordArray: {
                // Two items of the declared class, the second one empty.
                owned.push_back(p.type.Class()->Create());
                owned.push_back(p.type.Class()->Create());
                if (auto* item = dynamic_cast<LigneDeCommande2*>(owned[owned.size() - 2].get()))
                    item->SetQuantite(2);
                args.push_back(std::vector<const TRttiObject*>{owned[owned.size() - 2].get(), owned.back().get()});
                break;
            }
            case TSoapKind::IntArray: args.push_back(QList<qint32>{3, 1}); break;
            case TSoapKind::StringArray: args.push_back(QStringList{QStringLiteral("x"), QString()}); break;
            case TSoapKind::None: break;
            }
        }
        const QByteArray body = TSoapEnvelope::WriteRequest(WVXLabService(), op, args);
        TSoapEnvelope::TRequest back = TSoapEnvelope::ReadRequest(WVXLabService(), body, TSoapEnvelope::ContentType());
        ASSERT_EQ(back.op, &op);
        ASSERT_EQ(back.args.size(), args.size());
        // Written again from what was read, the request is the same text.
        TSoapArgs again;
        for (size_t i = 0; i < back.args.size(); ++i) {
            std::visit(
                [&](auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, std::unique_ptr<TRttiObject>>)
                        again.push_back(static_cast<const TRttiObject*>(v.get()));
                    else if constexpr (std::is_same_v<V, std::unique_ptr<TXSDateTime>>)
                        again.push_back(static_cast<const TXSDateTime*>(v.get()));
                    else if constexpr (std::is_same_v<V, std::vector<std::unique_ptr<TRttiObject>>>) {
                        std::vector<const TRttiObject*> items;
                        for (auto& x : v)
                            items.push_back(x.get());
                        again.push_back(items);
                    } else
                        again.push_back(v);
                },
                back.args[i]);
        }
        EXPECT_EQ(TSoapEnvelope::WriteRequest(WVXLabService(), op, again), body);
    }
}

// ---- answers --------------------------------------------------------------------

QByteArray envelope(const QString& body)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                           "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                           "<s:Body>%1</s:Body></s:Envelope>")
                .arg(body))
        .toUtf8();
}

QByteArray answer(const QString& op, const QString& result)
{
    return envelope(QStringLiteral("<%1Response xmlns=\"http://tempuri.org/\">%2</%1Response>").arg(op, result));
}

const QString kDC = QStringLiteral("xmlns:a=\"http://schemas.datacontract.org/2004/07/Vandrel.Data\" "
                                   "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"");

TEST(SoapAnswers, ResultsOfEachKindAreRead)
{
    const TSoapService& s = WVXLabService();
    auto read = [&](TWVXLabOp op, const QByteArray& body) {
        return TSoapEnvelope::ReadResponse(s, WVXLabOperation(op), body, TSoapEnvelope::ContentType());
    };
    // A record, its fields in any order, with a nested record (a WCF-style answer).
    auto consumer = SoapResultAs<std::unique_ptr<Consommateur2>>(read(
        TWVXLabOp::GetConsumerByLogin,
        answer(QStringLiteral("GetConsumerByLogin"),
               QStringLiteral("<GetConsumerByLoginResult %1><a:Prenom>Zoé</a:Prenom><a:Id>101</a:Id>"
                              "<a:TypeTarif>EurosMagasin</a:TypeTarif>"
                              "<a:PrivacyPolicyAcceptDate i:nil=\"true\"/></GetConsumerByLoginResult>")
                   .arg(kDC))));
    ASSERT_TRUE(consumer);
    EXPECT_EQ(consumer->Id(), 101);
    EXPECT_EQ(consumer->Prenom(), QStringLiteral("Zoé"));
    EXPECT_EQ(consumer->TypeTarif(), Tarif_TypeTarif::EurosMagasin);
    EXPECT_FALSE(consumer->IsLoginStored());

    EXPECT_EQ(SoapResultAs<qint32>(read(TWVXLabOp::AddAddress,
                                        answer(QStringLiteral("AddAddress"),
                                               QStringLiteral("<AddAddressResult>42</AddAddressResult>")))),
              42);
    EXPECT_TRUE(SoapResultAs<bool>(read(TWVXLabOp::DeleteAddress,
                                        answer(QStringLiteral("DeleteAddress"),
                                               QStringLiteral("<DeleteAddressResult>true</DeleteAddressResult>")))));
    EXPECT_EQ(SoapResultAs<QString>(read(TWVXLabOp::GetConditionsVenteById,
                                         answer(QStringLiteral("GetConditionsVenteById"),
                                                QStringLiteral("<GetConditionsVenteByIdResult>line 1&#13;\nline "
                                                               "2 &amp; more</GetConditionsVenteByIdResult>")))),
              QStringLiteral("line 1\r\nline 2 & more"));
    EXPECT_EQ(SoapResultAs<QStringList>(read(
                  TWVXLabOp::GetKZTModelesPage,
                  answer(QStringLiteral("GetKZTModelesPage"),
                         QStringLiteral("<GetKZTModelesPageResult xmlns:b=\"http://schemas.microsoft.com/2003/10/"
                                        "Serialization/Arrays\"><b:string>1;1|10;10;90;130</b:string><b:string>0;1|"
                                        "</b:string></GetKZTModelesPageResult>")))),
              (QStringList{QStringLiteral("1;1|10;10;90;130"), QStringLiteral("0;1|")}));
    auto pairs = SoapResultAs<ArrayOfKeyValueOfstringstring>(read(
        TWVXLabOp::GetVignettesDecoMD5,
        answer(QStringLiteral("GetVignettesDecoMD5"),
               QStringLiteral("<GetVignettesDecoMD5Result xmlns:b=\"http://schemas.microsoft.com/2003/10/Serialization/"
                              "Arrays\"><b:KeyValueOfstringstring><b:Key>star.png</b:Key><b:Value>abc</b:Value>"
                              "</b:KeyValueOfstringstring></GetVignettesDecoMD5Result>"))));
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0]->Key, QStringLiteral("star.png"));
    EXPECT_EQ(pairs[0]->Value, QStringLiteral("abc"));
}

TEST(SoapAnswers, AnAbsentOrNilResultIsTheTypesEmptyValue)
{
    struct Case
    {
        TWVXLabOp op;
        QString result;
    };
    const Case cases[] = {
        {TWVXLabOp::GetConsumerByLogin, {}},
        {TWVXLabOp::GetConsumerByLogin, QStringLiteral("<GetConsumerByLoginResult %1 i:nil=\"true\"/>").arg(kDC)},
        {TWVXLabOp::ModifyOrderStatus, {}},
        {TWVXLabOp::AddAddress, {}},
        {TWVXLabOp::GetChannels, {}},
        {TWVXLabOp::GetChannels, QStringLiteral("<GetChannelsResult %1 i:nil=\"true\"/>").arg(kDC)},
        {TWVXLabOp::GetConditionsGeneralesById, {}},
        {TWVXLabOp::GetKZTModelesPage, {}},
    };
    for (const Case& c : cases) {
        const TSoapOperation& op = WVXLabOperation(c.op);
        SCOPED_TRACE(op.name.toStdString() + " " + c.result.toStdString());
        TSoapValue v = TSoapEnvelope::ReadResponse(WVXLabService(), op, answer(op.name, c.result));
        EXPECT_TRUE(std::holds_alternative<std::monostate>(v));
    }
    EXPECT_FALSE(SoapResultAs<bool>(TSoapValue()));
    EXPECT_EQ(SoapResultAs<qint32>(TSoapValue()), 0);
    EXPECT_EQ(SoapResultAs<std::unique_ptr<Photographe2>>(TSoapValue()), nullptr);
    EXPECT_TRUE(SoapResultAs<ArrayOfTirage>(TSoapValue()).empty());
}

// Nothing of an answer that is not whole and right is handed on.
TEST(SoapAnswers, AnswersThatAreNotTheOperationsAreConversionErrors)
{
    const QByteArray good = answer(
        QStringLiteral("GetAddress"),
        QStringLiteral("<GetAddressResult %1><a:Id>10</a:Id><a:Ville>Lyon</a:Ville></GetAddressResult>").arg(kDC));
    struct Case
    {
        const char* name;
        QByteArray body;
        QString contentType;
        QString message;
    };
    const Case cases[] = {
        {"cut short", good.left(good.size() - 30), {}, QStringLiteral("not well-formed XML")},
        {"cut inside a field", good.left(good.indexOf("Lyon") + 2), {}, QStringLiteral("not well-formed XML")},
        {"empty", {}, {}, QStringLiteral("The answer is empty")},
        {"an HTML page", "<html><body>Service Unavailable</body></html>", {}, QStringLiteral("no SOAP 1.1 envelope")},
        {"plain text", "Bad gateway", {}, QStringLiteral("not well-formed XML")},
        {"SOAP 1.2", "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body/></s:Envelope>", {},
         QStringLiteral("no SOAP 1.1 envelope")},
        {"no body", "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"/>", {},
         QStringLiteral("The envelope has no body")},
        {"empty body", envelope({}), {}, QStringLiteral("The envelope's body is empty")},
        {"another operation's answer", answer(QStringLiteral("GetChannels"), {}), {},
         QStringLiteral("The answer is GetChannelsResponse, not GetAddressResponse")},
        {"the answer in another namespace",
         envelope(QStringLiteral("<GetAddressResponse xmlns=\"urn:other\"/>")), {},
         QStringLiteral("The answer is GetAddressResponse, not GetAddressResponse")},
        {"a field that does not convert", answer(QStringLiteral("GetAddress"),
                                                 QStringLiteral("<GetAddressResult %1><a:Id>ten</a:Id></GetAddressResult>")
                                                     .arg(kDC)),
         {}, QStringLiteral("GetAddressResult/Id: 'ten' is not a valid integer")},
        {"text after the envelope", good + "<extra/>", {}, QStringLiteral("not well-formed XML")},
        {"bytes that are not UTF-8", QByteArray(good).replace("Lyon", "Ly\xFF\xFEon"), {},
         QStringLiteral("not valid utf-8 text")},
        {"an unknown character set", good, QStringLiteral("text/xml; charset=klingon"),
         QStringLiteral("character set klingon is not supported")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = RaisedMessage<ESoapConvertError>([&] {
            TSoapEnvelope::ReadResponse(WVXLabService(), WVXLabOperation(TWVXLabOp::GetAddress), c.body, c.contentType);
        });
        EXPECT_TRUE(message.contains(c.message)) << qPrintable(message);
    }
    // The same answer whole is read.
    auto address = SoapResultAs<std::unique_ptr<Adresse2>>(
        TSoapEnvelope::ReadResponse(WVXLabService(), WVXLabOperation(TWVXLabOp::GetAddress), good));
    ASSERT_TRUE(address);
    EXPECT_EQ(address->Ville(), QStringLiteral("Lyon"));
}

TEST(SoapAnswers, FaultsCarryTheirCodeTextActorAndDetail)
{
    struct Case
    {
        const char* name;
        QString fault;
        QString code, text, actor, detail, message;
    };
    const Case cases[] = {
        {"a WCF fault",
         QStringLiteral("<faultcode xmlns:a=\"urn:x\">a:InternalServiceFault</faultcode>"
                        "<faultstring xml:lang=\"fr-FR\">Utilisateur inconnu</faultstring>"),
         QStringLiteral("a:InternalServiceFault"), QStringLiteral("Utilisateur inconnu"), {}, {},
         QStringLiteral("Utilisateur inconnu")},
        {"with actor and detail",
         QStringLiteral("<faultcode>s:Server</faultcode><faultstring>Database down</faultstring>"
                        "<faultactor>http://lab/</faultactor><detail><code>17</code></detail>"),
         QStringLiteral("s:Server"), QStringLiteral("Database down"), QStringLiteral("http://lab/"),
         QStringLiteral("<code>17</code>"), QStringLiteral("Database down")},
        {"without text", QStringLiteral("<faultcode>s:Client</faultcode>"), QStringLiteral("s:Client"), {}, {}, {},
         QStringLiteral("s:Client")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray body = envelope(QStringLiteral("<s:Fault>%1</s:Fault>").arg(c.fault));
        try {
            TSoapEnvelope::ReadResponse(WVXLabService(), WVXLabOperation(TWVXLabOp::GetAddress), body);
            ADD_FAILURE() << "no fault raised";
        } catch (const ESoapFault& f) {
            EXPECT_EQ(f.FaultCode(), c.code);
            EXPECT_EQ(f.FaultString(), c.text);
            EXPECT_EQ(f.FaultActor(), c.actor);
            EXPECT_EQ(f.FaultDetail().trimmed(), c.detail);
            EXPECT_EQ(f.Message(), c.message);
        }
        ASSERT_TRUE(TSoapEnvelope::ReadFault(body).has_value());
        EXPECT_EQ(TSoapEnvelope::ReadFault(body)->FaultCode(), c.code);
    }
    // Our own fault reads back as written; other bodies are no faults.
    const auto own = TSoapEnvelope::ReadFault(TSoapEnvelope::WriteFault(QStringLiteral("s:Client"), QStringLiteral("a & b")));
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->FaultString(), QStringLiteral("a & b"));
    EXPECT_FALSE(TSoapEnvelope::ReadFault("<html/>").has_value());
    EXPECT_FALSE(TSoapEnvelope::ReadFault(answer(QStringLiteral("GetAddress"), {})).has_value());
}

TEST(SoapRequests, UnreadableRequestsAndUnknownOperationsAreRefused)
{
    EXPECT_EQ(RaisedMessage<ESoapFault>([] {
                  TSoapEnvelope::ReadRequest(WVXLabService(),
                                             envelope(QStringLiteral("<BackupDatabase xmlns=\"http://tempuri.org/\"/>")));
              }),
              QStringLiteral("The service has no operation BackupDatabase"));
    EXPECT_EQ(RaisedMessage<ESoapFault>([] {
                  TSoapEnvelope::ReadRequest(WVXLabService(),
                                             envelope(QStringLiteral("<GetVersion xmlns=\"urn:elsewhere\"/>")));
              }),
              QStringLiteral("The service has no operation GetVersion"));
    EXPECT_TRUE(RaisedMessage<ESoapConvertError>([] {
                    TSoapEnvelope::ReadRequest(WVXLabService(), "<s:Envelope");
                }).contains(QStringLiteral("not well-formed")));
    // Parameters are found by name; a missing one reads as its empty value.
    TSoapEnvelope::TRequest r = TSoapEnvelope::ReadRequest(
        WVXLabService(), envelope(QStringLiteral("<ModifyOrderStatus xmlns=\"http://tempuri.org/\"><status>TIT</status>"
                                                 "<id>90001</id></ModifyOrderStatus>")));
    ASSERT_EQ(r.args.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(r.args[0]));
    EXPECT_EQ(std::get<qint64>(r.args[1]), 90001);
    EXPECT_EQ(std::get<QString>(r.args[2]), QStringLiteral("TIT"));
}

} // namespace
