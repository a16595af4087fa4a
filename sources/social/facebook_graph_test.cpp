/*
 * Checks the Facebook client, its albums and photos, downloads and the choice of application keys.
 * Tests of pure functions run alone; the others use FacebookGraphTest, which runs a simulated
 * server on loopback and counts the login events the client raises. Such a test first fills the
 * simulator, then calls start(), which connects client and helper to it, and then login() if it
 * needs a token. The endpoints are shared by the whole process, so whoever changes them puts the
 * defaults back at the end.
 */
#include "sources/social/facebook_albums.h"
#include "sources/social/facebook_graph.h"
#include "sources/social/facebook_settings.h"

#include "sources/testsupport/picture_fixtures.h"
#include "tools/labsim/sim/graph_sim.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray jpegBytes(int w, int h)
{
    // The buffer writes straight into bytes, so the array holds the whole picture once save
    // returns.
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    PictureFixtures::Plain(w, h, Qt::darkCyan).save(&buf, "JPG");
    return bytes;
}

// The stand-in on loopback with one account and the client pointed at it.
class FacebookGraphTest : public ::testing::Test
{
protected:
    // Only fills the simulator. Each test calls start() itself, so it can still set a page size or
    // add albums before the server runs.
    void SetUp() override
    {
        sim.SetApp(QStringLiteral("app-1"), QStringLiteral("s3cret"));
        sim.SetAccount(QStringLiteral("code-1"), QStringLiteral("tok-1"), QStringLiteral("u1"), QStringLiteral("Ann Lee"));
        sim.SetFileBytes(jpegBytes(40, 30));
    }
    void start()
    {
        sim.Start();
        // The simulator's own certificate file goes in as the third value; with that left empty
        // the https handshake fails, as AnUntrustedCertificateIsRefused shows.
        FacebookSetEndpoints({sim.GraphUrl(), sim.DialogUrl(), TGraphSim::CaFile()});
        graph = std::make_shared<TFacebookGraphPhoto>();
        helper = std::make_unique<TWebBrowserFacebookHelper>(graph, QStringLiteral("app-1"), QStringLiteral("s3cret"),
                                                             sim.RedirectUrl());
        graph->OnLoginReady = [this](IFacebookGraph&) { ++ready; };
        graph->OnLoginCancel = [this](IFacebookGraph&) { ++cancel; };
        // Each error becomes one "code/reason:message" text, the form the expectations below
        // compare with.
        graph->OnLoginError = [this](IFacebookGraph&, const std::exception*, const QString& code, const QString& reason,
                                     const QString& message) { errors << code + "/" + reason + ":" + message; };
    }
    void TearDown() override { FacebookSetEndpoints({}); }

    // Logs in through the redirect page's values, as the page scan reads them.
    void login()
    {
        // The values follow the member order of TFacebookLoginPage: state, code, errorReason,
        // error, errorDesc. A failing ASSERT leaves only login(), not the test that called it.
        ASSERT_TRUE(helper->ResponsePageScanOk({graph->FacebookState(), QStringLiteral("code-1"), {}, {}, {}}));
        ASSERT_EQ(ready, 1) << errors.join("; ").toStdString();
    }

    // Photo ids derive from the album id: album("a1", 5) holds a1-p0 to a1-p4. The photos have no
    // name, which lets a test check that the id stands in for it.
    static TGraphSim::TAlbum album(const QString& id, int photos)
    {
        TGraphSim::TAlbum a{id, "Album " + id, {}};
        for (int i = 0; i < photos; ++i)
            a.photos.append({id + "-p" + QString::number(i), {}, "2019-05-01T23:30:00+0100", {{720, 540}, {130, 98}}});
        return a;
    }

    TGraphSim sim;
    std::shared_ptr<TFacebookGraphPhoto> graph;
    std::unique_ptr<TWebBrowserFacebookHelper> helper;
    int ready = 0;
    int cancel = 0;
    QStringList errors;
};

} // namespace

TEST(FacebookDico, EncodesReservedBytesAndKeepsEscapes)
{
    // Because valid escapes are kept, text that is already encoded passes through unchanged:
    // "a%20b%26c" stays as it is instead of becoming "a%2520b%2526c".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a b&c", "a%20b%26c"},
        {"%41%4g", "%41%254g"},           // an escape is kept, a lone "%" is not
        {"-_.~09AZaz", "-_.~09AZaz"},
        {"!*/:@[^`{}", "%21%2A%2F%3A%40%5B%5E%60%7B%7D"},
        {"\xC3\xA9", "%C3%A9"},           // every byte of a character beyond ASCII
        {"\x7F", "%7F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFacebookDico::URIparamsEncode(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // Inserted as b, a but written as a, b: the map orders by key, so the encoded text does not
    // depend on the order of insertion.
    const TFacebookDico dico{{"b", "x y"}, {"a", "1"}};
    EXPECT_EQ(dico.Encode(), "a=1&b=x%20y");
    EXPECT_EQ(TFacebookDico().Encode(), "");
    // The list form keeps the raw value "x y"; only Encode escapes.
    EXPECT_EQ(dico.ToStringList(), QStringList({"a=1", "b=x y"}));
}

TEST(FacebookGraph, AbsoluteAddressesAreHttpsLongerThanTheScheme)
{
    EXPECT_TRUE(TFacebookGraph::IsAbsoluteUrl("https://a"));
    EXPECT_FALSE(TFacebookGraph::IsAbsoluteUrl("https://"));
    // A plain http address does not count as absolute, and the scheme is compared with case, so
    // the upper-case form below fails too.
    EXPECT_FALSE(TFacebookGraph::IsAbsoluteUrl("http://127.0.0.1/v2.7/me"));
    EXPECT_FALSE(TFacebookGraph::IsAbsoluteUrl("HTTPS://host/x"));
}

TEST(FacebookGraph, DatesAreTakenToUtc)
{
    const auto utc = [](int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); };
    // The offset is subtracted: 23:30 at +0100 is 22:30 UTC, while 23:30 at -0100 is 00:30 on the
    // next day.
    EXPECT_EQ(TFacebookGraph::facebookDateParse("2019-05-01T23:30:00+0100"), utc(2019, 5, 1, 22, 30));
    EXPECT_EQ(TFacebookGraph::facebookDateParse("2019-05-01T23:30:00-0100"), utc(2019, 5, 2, 0, 30));
    EXPECT_EQ(TFacebookGraph::facebookDateParse("2016-08-26T10:15:30+0000"),
              QDateTime(QDate(2016, 8, 26), QTime(10, 15, 30), Qt::UTC));
    // In order: 25 characters, 23 characters, empty, month 13, a blank where the offset's sign
    // belongs, and a letter O in the month. The last three have the right length of 24, so a
    // length check alone would let them through.
    for (const char* bad : {"2019-05-01T23:30:00+01000", "2019-05-01T23:30:00+010", "", "2019-13-01T23:30:00+0000",
                            "2019-05-01T23:30:00 0100", "2019-O5-01T23:30:00+0000"})
        EXPECT_THROW(TFacebookGraph::facebookDateParse(bad), EConvertError) << bad;
}

TEST(FacebookGraph, StateIsMadeOnceFromTheRandomSourceAndForgottenOnClose)
{
    TFacebookGraph a, b;
    // fbkStateMake only reads the state; FacebookState is what makes it.
    EXPECT_TRUE(a.fbkStateMake().isEmpty());
    const QString s = a.FacebookState();
    bool ok = false;
    // The state is the text of a decimal number from 0 up to, but not including, 1.
    const double v = s.toDouble(&ok);
    EXPECT_TRUE(ok && v >= 0 && v < 1) << s.toStdString();
    EXPECT_EQ(a.FacebookState(), s);
    EXPECT_NE(b.FacebookState(), s);
    a.CloseAccess();
    EXPECT_TRUE(a.fbkStateMake().isEmpty());
    EXPECT_NE(a.FacebookState(), s);
}

TEST(FacebookGraph, LoginAddressCarriesTheStateAndNeverTheSecret)
{
    FacebookSetEndpoints({"https://graph.example/", "https://dialog.example/", {}});
    auto graph = std::make_shared<TFacebookGraph>();
    TWebBrowserFacebookHelper helper(graph, "app-1", "s3cret", "https://lab.example/facebook.aspx");
    // The expected text asks for the state as well. Either side may be evaluated first, since the
    // state is made once and then repeated.
    EXPECT_EQ(helper.StartUrl("user_photos"),
              "https://dialog.example/dialog/oauth/?client_id=app-1&redirect_uri=https://lab.example/facebook.aspx&state="
                  + graph->FacebookState() + "&scope=user_photos&response_type=code&display=popup");
    // There is no fixture here whose TearDown would do this.
    FacebookSetEndpoints({});
}

TEST(FacebookGraph, LoginNamesFallBackAndRefuseWithoutAccount)
{
    TFacebookGraph g;
    EXPECT_THROW(g.loginId(), Exception);
    EXPECT_THROW(g.loginName(), Exception);
    // The application token is simply the id and the secret joined by "|". It names no account, so
    // loginId would still have nothing to return.
    g.AppAccess("id", "secret");
    EXPECT_EQ(g.accessToken(), "id|secret");
}

TEST_F(FacebookGraphTest, CodeFlowStoresTheTokenAndSendsTheSecretOverHttpsOnly)
{
    start();
    login();
    EXPECT_EQ(graph->accessToken(), "tok-1");
    EXPECT_EQ(graph->loginId(), "u1");
    EXPECT_EQ(graph->loginName(), "Ann Lee");
    int exchanges = 0;
    for (const TGraphSim::TRequest& r : sim.Requests()) {
        if (r.query.contains("client_secret=") || r.query.contains("access_token=")) {
            EXPECT_TRUE(r.https) << r.path.toStdString();
            exchanges += r.path == "/v2.7/oauth/access_token" ? 1 : 0;
        }
    }
    // Besides counting the exchange, this keeps the loop from passing merely because no request
    // carried a credential.
    EXPECT_EQ(exchanges, 1);
}

TEST_F(FacebookGraphTest, PageOutcomes)
{
    start();
    // No state yet: scan again.
    EXPECT_FALSE(helper->ResponsePageScanOk({}));
    // A state without an outcome.
    EXPECT_THROW(helper->ResponsePageScanOk({graph->FacebookState(), {}, {}, {}, {}}), Exception);
    // Refusal: the cancel event only.
    EXPECT_TRUE(helper->ResponsePageScanOk({graph->FacebookState(), {}, "user_denied", "access_denied", "denied"}));
    // The reason "user_denied" is what turns an error page into a cancel; the next page, with
    // another reason, goes to the error event.
    EXPECT_EQ(cancel, 1);
    EXPECT_TRUE(errors.isEmpty());
    // An error with its reason: the error event, codes as given.
    EXPECT_TRUE(helper->ResponsePageScanOk({graph->FacebookState(), {}, "server_busy", "temporarily_unavailable", "later"}));
    ASSERT_EQ(errors.size(), 1);
    // The event puts the error first and the reason second, the reverse of their order in the page
    // values.
    EXPECT_EQ(errors[0], "temporarily_unavailable/server_busy:later");
    // An error naming another state is raised to the page reader.
    try {
        // This mismatch comes with an error and is thrown to the caller. A mismatch that comes
        // with a code is reported through OnLoginError instead, as the next test shows.
        helper->ResponsePageScanOk({"0.5", {}, "r", "e", "d"});
        ADD_FAILURE() << "state mismatch accepted";
    } catch (const EFacebook& e) {
        EXPECT_EQ(e.ErrorType(), "InvalidLoginRet");
        EXPECT_EQ(e.Message(), "Invalid login state !\\n0.5 <> " + graph->FacebookState());
    }
    EXPECT_EQ(ready, 0);
}

TEST_F(FacebookGraphTest, FailedExchangesReachTheErrorEvent)
{
    start();
    // A code for another state never reaches the server.
    EXPECT_TRUE(helper->ResponsePageScanOk({"0.25", "code-1", {}, {}, {}}));
    ASSERT_EQ(errors.size(), 1);
    // For a caught exception the code is its class name and the reason is its error type.
    EXPECT_TRUE(errors[0].startsWith("EFacebook/InvalidLoginRet:Invalid login state !")) << errors[0].toStdString();
    EXPECT_EQ(sim.CountRequests("/v2.7/oauth"), 0);
    // A code the server refuses: an HTTP 400 with an error body is a transport failure.
    EXPECT_TRUE(helper->ResponsePageScanOk({graph->FacebookState(), "code-x", {}, {}, {}}));
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[1], "EFacebook/RequestFailed:Facebook connection error");
    // A failed exchange must leave no token behind.
    EXPECT_TRUE(graph->accessToken().isEmpty());
    EXPECT_EQ(ready, 0);
}

TEST_F(FacebookGraphTest, CredentialsAreNotSentOverPlainHttp)
{
    start();
    // The graph pointed at the plain-http side of the stand-in.
    FacebookSetEndpoints({sim.DialogUrl(), sim.DialogUrl(), {}});
    EXPECT_TRUE(helper->ResponsePageScanOk({graph->FacebookState(), "code-1", {}, {}, {}}));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("https only")) << errors[0].toStdString();
    // The error text may reach a log or the screen, so it must not quote the secret either.
    EXPECT_FALSE(errors[0].contains("s3cret"));
    for (const TGraphSim::TRequest& r : sim.Requests())
        EXPECT_FALSE(r.query.contains("s3cret")) << r.path.toStdString();
}

TEST_F(FacebookGraphTest, AnUntrustedCertificateIsRefused)
{
    start();
    // Same https server, but with no certificate file the client relies on the system's
    // certificates, which do not vouch for the simulator.
    FacebookSetEndpoints({sim.GraphUrl(), sim.DialogUrl(), {}});
    EXPECT_TRUE(helper->ResponsePageScanOk({graph->FacebookState(), "code-1", {}, {}, {}}));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], "EFacebook/RequestFailed:Facebook connection error");
    EXPECT_EQ(sim.CountRequests("/v2.7/oauth"), 0) << "no request got through the handshake";
}

TEST_F(FacebookGraphTest, ErrorObjectsRaiseTheirType)
{
    start();
    login();
    try {
        graph->GetObject("nothing-here");
        ADD_FAILURE() << "error object accepted";
    } catch (const EFacebook& e) {
        EXPECT_EQ(e.ErrorType(), "GraphMethodException");
        EXPECT_EQ(e.Message(), "Unsupported get request.");
    }
}

TEST_F(FacebookGraphTest, AlbumsAndPhotosFollowThePages)
{
    // With two entries a page, the five albums and the five photos of a1 each need three pages, so
    // both lists must follow the next links.
    sim.SetPageSize(2);
    for (int i = 0; i < 5; ++i)
        sim.AddAlbum(album("a" + QString::number(i), i == 1 ? 5 : 1));
    start();
    login();
    const IFacebookAlbumsPtr albums = graph->CreateAlbums();
    ASSERT_EQ(albums->Children().size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(albums->Children()[i]->Id(), "a" + QString::number(i));
    const IFacebookAlbumPtr a1 = albums->Children()[1];
    // Listing the albums does not fetch their photos; the first lookup by index does.
    EXPECT_FALSE(a1->Loaded());
    ASSERT_TRUE(a1->RetrievePhotoFromFileIndice(4));
    EXPECT_EQ(a1->Children().size(), 5);
    EXPECT_EQ(a1->RetrievePhotoFromFileIndice(4)->Id(), "a1-p4");
    // The photos are numbered 0 to 4, so index 5 gives null rather than an exception.
    EXPECT_FALSE(a1->RetrievePhotoFromFileIndice(5));
    const IFacebookPhotoPtr p = a1->Children()[0];
    EXPECT_EQ(p->Name(), "a1-p0") << "no name: the id";
    EXPECT_EQ(p->Date(), QDateTime(QDate(2019, 5, 1), QTime(22, 30), Qt::UTC));
    EXPECT_EQ(p->SizeMax(), QSize(720, 540));
    EXPECT_EQ(p->SourceExt(), ".jpg");
    // The photo is found although the file name has "-77" after its id a1-p3.
    EXPECT_EQ(albums->RetrievePhotoFromFilePath("facebook:\\u1\\a1\\a1-p3-77.jpg"), a1->Children()[3]);
}

TEST_F(FacebookGraphTest, AlbumListStopsAfterElevenPages)
{
    // One album a page: 13 albums would take 13 requests, but the list ends after 11 and the last
    // two are left out.
    sim.SetPageSize(1);
    for (int i = 0; i < 13; ++i)
        sim.AddAlbum(album("b" + QString::number(i), 0));
    start();
    login();
    EXPECT_EQ(graph->CreateAlbums()->Children().size(), 11);
    EXPECT_EQ(sim.CountRequests("/v2.7/me/albums"), 11);
}

TEST_F(FacebookGraphTest, DownloadsArriveWholeOrNotAtAll)
{
    sim.AddAlbum(album("c", 1));
    start();
    login();
    QTemporaryDir tmp;
    const IFacebookPhotoPtr p = graph->CreateAlbums()->Children()[0]->RetrievePhotoFromFileIndice(0);
    ASSERT_TRUE(p);
    const QString file = tmp.filePath("p.jpg");
    p->FileWithSizeMax()->DownloadTo(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Relies on jpegBytes giving the same bytes for the same size on each call.
    EXPECT_EQ(f.readAll(), jpegBytes(40, 30));
    const QString missing = tmp.filePath("missing.jpg");
    // The plain http address is accepted here because RequestToFile adds no token.
    EXPECT_ANY_THROW(graph->RequestToFile(sim.DialogUrl() + "no-such-file", nullptr, missing));
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(FacebookPhoto, NearestVariant)
{
    // Builds a photo without a server; the variants keep the order given, which decides ties.
    const auto photo = [](QList<QSize> sizes) {
        QJsonArray images;
        for (QSize s : sizes)
            images.append(QJsonObject{{"width", s.width()}, {"height", s.height()},
                                      {"source", QString("https://x/%1x%2.jpg?a=1").arg(s.width()).arg(s.height())}});
        return TFacebookPhoto(nullptr, "ph", {}, {}, "https://x/s.png?q", images);
    };
    const TFacebookPhoto three = photo({{720, 720}, {320, 320}, {130, 130}});
    // Distance is the sum of both side differences. From 256 x 256, the 320 variant is 128 away
    // and the 130 one 252. Without the raise to 256 it would be 240 against 140, and the small one
    // would win.
    EXPECT_EQ(three.FileWithSize(200, 200)->Size(), QSize(320, 320)) << "wanted size raised to 256";
    EXPECT_EQ(three.FileWithSizeMax()->Size(), QSize(720, 720));
    EXPECT_EQ(three.FileWithSize(-1, 720)->Size(), QSize(720, 720)) << "a negative side stands for a huge one";
    // The extension comes from the photo's own source, s.png, not from the variants, which are
    // .jpg.
    EXPECT_EQ(three.SourceExt(), ".png");
    EXPECT_EQ(three.FileWithSizeMax()->SourceWithoutHttpArg(), "https://x/720x720.jpg");
    // 300 x 300 lies 176 from both: the later one, whichever it is.
    EXPECT_EQ(photo({{388, 388}, {212, 212}}).FileWithSize(300, 300)->Size(), QSize(212, 212));
    EXPECT_EQ(photo({{212, 212}, {388, 388}}).FileWithSize(300, 300)->Size(), QSize(388, 388));
    // A photo without variants has no largest one, so asking for it throws.
    EXPECT_THROW(photo({}).FileWithSizeMax(), Exception);
}

TEST(FacebookPhoto, AddressParts)
{
    // The cut is at the first question mark; one at the very start, as in the next case, leaves
    // the text whole.
    EXPECT_EQ(FacebookSourceWithoutHttpArg("https://h/a.jpg?x=1?y"), "https://h/a.jpg");
    EXPECT_EQ(FacebookSourceWithoutHttpArg("?x=1"), "?x=1");
    // Neither the dot in the folder name nor the one in the query counts as an extension.
    EXPECT_EQ(FacebookSourceExt("https://h/a.b/c?x.y"), "");
    EXPECT_EQ(FacebookSourceExt("https://h/c.JPEG"), ".JPEG");
}

TEST(FacebookSettings, TheApplicationComesWholeFromOnePlace)
{
    const TFacebookAppKeys shop{"shop-id", "shop-secret"};
    EXPECT_EQ(FacebookAppKeysChoose({"", ""}, shop).appSecret, "shop-secret");
    // The id decides alone; a configured secret without an id must not be paired with the shop's
    // id.
    EXPECT_EQ(FacebookAppKeysChoose({"", "stray"}, shop).appSecret, "shop-secret") << "a secret without its id";
    const TFacebookAppKeys own = FacebookAppKeysChoose({"own-id", "own-secret"}, shop);
    EXPECT_EQ(own.appId + "/" + own.appSecret, "own-id/own-secret");
}
