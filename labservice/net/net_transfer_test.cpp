/*
 * Pins down the parts of TNetTransfer that need no server: choice of protocol, building of request
 * addresses, credential hashing, splitting of answers, classification of errors and the progress
 * counters, and also the masking of log texts by THttpClient. Many tests walk a table of cases and
 * name the current row with SCOPED_TRACE, so that a failure tells which row broke. The credential
 * salt is the one piece of process-wide state touched here. A test that sets it holds a SaltGuard,
 * or later tests would compute their hashes with a foreign salt.
 */
#include "labservice/net/net_transfer.h"

#include "labservice/net/http_client.h"
#include "labservice/net/net_http.h"
#include "labservice/testsupport/raised_message.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Restores the process-wide salt whatever a test did with it.
class SaltGuard
{
public:
    // The old salt is read here, so the guard has to be declared before the first
    // SetCredentialSalt of a test. The destructor puts it back even when an exception leaves the
    // test body.
    SaltGuard() : fSaved(TNetTransfer::CredentialSalt()) {}
    ~SaltGuard() { TNetTransfer::SetCredentialSalt(fSaved); }

private:
    QString fSaved;
};


TEST(NetTransferProtocol, NamesAreReadWithoutRegardToCase)
{
    EXPECT_EQ(TNetTransfer::NetProtoFromString("http"), TNetProto::HTTP);
    EXPECT_EQ(TNetTransfer::NetProtoFromString("HTTP"), TNetProto::HTTP);
    EXPECT_EQ(TNetTransfer::NetProtoFromString("hTtPs"), TNetProto::HTTPS);
}

TEST(NetTransferProtocol, UnsupportedNamesRaiseTheirOwnErrors)
{
    // The refusal comes from the constructor, so an object with an unsupported protocol never
    // exists. transferError tells whether the exception must be an ENetTransfer; the FTP refusal
    // must not be one, and the cast below checks both directions.
    struct Case {
        QString name;
        QString message;
        bool transferError;
    };
    // The message shows the name in upper case and untrimmed: "http " is refused as HTTP with its
    // blank, so a stray blank is not forgiven. An empty name is answered like ftp.
    const Case cases[] = {
        {"", "FTP protocol not supported", false},
        {"ftp", "FTP protocol not supported", false},
        {"sftp", "Net transfer protocol(SFTP) not supported", true},
        {"http ", "Net transfer protocol(HTTP ) not supported", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        try {
            TNetTransfer t(c.name, "lab", "", "");
            ADD_FAILURE() << "created";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
            EXPECT_EQ(dynamic_cast<const ENetTransfer*>(&e) != nullptr, c.transferError);
        }
    }
}

TEST(NetTransferUrl, PageAddressIsAppendedOnlyToABareServerAddress)
{
    struct Case {
        QString proto, server, page;
    };
    // The page is added if the address has no slash of either kind: "lab.example.com:8080" gets
    // /FileTransfer.aspx, while "lab.example.com/" keeps its bare slash. Backslashes come out as
    // slashes and the scheme in lower case.
    const Case cases[] = {
        {"https", "lab.example.com", "https://lab.example.com/FileTransfer.aspx"},
        {"http", "lab.example.com:8080", "http://lab.example.com:8080/FileTransfer.aspx"},
        {"http", "lab.example.com/kzt/FileTransfer.aspx", "http://lab.example.com/kzt/FileTransfer.aspx"},
        {"HTTPS", "lab.example.com\\kzt\\upload.aspx", "https://lab.example.com/kzt/upload.aspx"},
        {"http", "lab.example.com/", "http://lab.example.com/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server.toStdString());
        EXPECT_EQ(TNetTransfer(c.proto, c.server, "", "").makeServerUrl(), c.page);
    }
}

TEST(NetTransferUrl, EmptyServerAddressIsAProtocolError)
{
    TNetTransfer t("http", "", "", "");
    EXPECT_EQ(RaisedMessage<ENetTransfer>([&] { t.makeServerUrl(); }),
              "TNetTransfer.makeServerUrl: null server name");
    // FileSize fails with the message of makeServerUrl, which shows that it gets its address
    // through that method.
    EXPECT_EQ(RaisedMessage<ENetTransfer>([&] { t.FileSize("a.jpg", false); }),
              "TNetTransfer.makeServerUrl: null server name");
}

TEST(NetTransferUrl, QueryCarriesEncodedPathActionAndCredential)
{
    SaltGuard guard;
    // The logincred expected below equals GetMd5Hash("login", "pwd") under the default salt, so
    // the salt is set here and not taken as an earlier test left it.
    TNetTransfer::SetCredentialSalt(TNetTransfer::DefaultCredentialSalt());
    struct Case {
        QString server, login, pwd, path;
        TFtpAction action;
        QString url;
    };
    // Leading slashes and backslashes vanish, inner ones become %2F. A server address that already
    // has a "?" gets the parameters joined with "&". Without a login there is no logincred, even
    // if a password is given. The "&", "=" and "#" of a file name are escaped, or
    // "a&action=DEL#.jpg" would bring its own action into the query.
    const Case cases[] = {
        {"lab", "", "", "\\Order 12\\pic.jpg", TFtpAction::UploadFile,
         "http://lab/FileTransfer.aspx?file=Order%2012%2Fpic.jpg&action=PUT"},
        {"lab", "", "", "//a/b", TFtpAction::ListDirectory, "http://lab/FileTransfer.aspx?file=a%2Fb&action=LIST"},
        {"lab", "login", "pwd", "x.jpg", TFtpAction::GetFileSize,
         "http://lab/FileTransfer.aspx?file=x.jpg&action=SIZE&logincred=a591b337708152454f7fe61af8d57b0b"},
        {"lab/ft.aspx?shop=3", "", "", "x", TFtpAction::DownloadFile,
         "http://lab/ft.aspx?shop=3&file=x&action=GET"},
        {"lab", "", "", "", TFtpAction::MakeDirectory, "http://lab/FileTransfer.aspx?file=&action=MKDIR"},
        {"lab", "", "secret", "a&action=DEL#.jpg", TFtpAction::DownloadFile,
         "http://lab/FileTransfer.aspx?file=a%26action%3DDEL%23.jpg&action=GET"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(TNetTransfer("http", c.server, c.login, c.pwd).makeServerFilePath(c.path, c.action), c.url);
    }
}

TEST(NetTransferUrl, PathsClimbingOutOfTheirFolderAreRefused)
{
    TNetTransfer t("http", "lab", "", "");
    // A ".." element is refused wherever it stands and with either kind of slash, even in "a/..",
    // which would not leave the root.
    for (const QString path : {"../x.jpg", "order/../../x.jpg", "order\\..\\..\\x.jpg", "..", "a/.."}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(RaisedMessage<ENetTransfer>([&] { t.makeServerFilePath(path, TFtpAction::UploadFile); }),
                  "TNetTransfer: invalid server path " + path);
    }
    // Dots inside a name are only a name.
    EXPECT_EQ(t.makeServerFilePath("a/..b/c..", TFtpAction::DownloadFile),
              "http://lab/FileTransfer.aspx?file=a%2F..b%2Fc..&action=GET");
}

TEST(NetTransferUrl, ParameterEncoding)
{
    struct Case {
        QString value, encoded;
    };
    // Letters, digits and "-._~" pass unchanged. Other characters are escaped byte by byte from
    // their UTF-8 form, so an accented e gives two escapes, the euro sign three and the emoji
    // four.
    const Case cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {" ", "%20"},
        {"/", "%2F"},
        {"+&=?#:", "%2B%26%3D%3F%23%3A"},
        {QString::fromUtf8("\xC3\xA9t\xC3\xA9"), "%C3%A9t%C3%A9"},
        {QString::fromUtf8("\xE2\x82\xAC"), "%E2%82%AC"},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), "%F0%9F%98%80"},
        // A name that looks encoded is still a name: its "%" is escaped too.
        {"a%2F..%2Fb", "a%252F..%252Fb"},
        {"100%", "100%25"},
        {"%zz", "%25zz"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(TNetTransfer::URIparamsEncode(c.value), c.encoded);
    }
}

TEST(NetTransferCredential, SaltIsASettingWithABuiltInDefault)
{
    SaltGuard guard;
    const QString salt = TNetTransfer::DefaultCredentialSalt();
    // Six characters in seven UTF-8 bytes mean that exactly one of them takes two bytes. Both
    // counts would change if the source file were read in a wrong encoding, which would also
    // change every hash made with the default.
    EXPECT_EQ(salt.size(), 6);
    EXPECT_EQ(salt.toUtf8().size(), 7);

    TNetTransfer::SetCredentialSalt(salt);
    EXPECT_EQ(TNetTransfer::GetMd5Hash("login", "pwd"), "a591b337708152454f7fe61af8d57b0b");
    EXPECT_EQ(TNetTransfer::GetMd5Hash("station", QString::fromUtf8("p\xC3\xA4ss w0rd")),
              "2d99c959c6cc58720515e89c54fe266b");
    // The literal is split before "ab" because a and b are hex digits: written in one piece, they
    // would be taken into the \xB1 escape.
    TNetTransfer::SetCredentialSalt(QString::fromUtf8("Zz9\xC3\xB1" "ab"));
    EXPECT_EQ(TNetTransfer::GetMd5Hash("shop7", "secret"), "8ccdfdca57a2fc7d26144e02ce2db422");
}

TEST(NetTransferAnswers, SplitToLFDropsCarriageReturnsAndEmptyLines)
{
    struct Case {
        QString text;
        QStringList lines;
    };
    // Carriage returns right before a line feed go with it, even two of them, but one inside a
    // line stays, as in "a\rb". Blanks are kept, and the last line needs no line feed.
    const Case cases[] = {
        {"a\r\nb\n\nc\r\r\n", {"a", "b", "c"}},
        {"", {}},
        {"\n\r\n\n", {}},
        {"x", {"x"}},
        {" x \r\n", {" x "}},
        {"a\rb\n", {"a\rb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TNetTransfer::SplitToLF(c.text), c.lines);
    }
}

TEST(NetTransferErrors, RetryAndNetworkClassification)
{
    struct Case {
        const char* name;
        std::function<void()> raise;
        bool retried;
        bool netError;
    };
    // A plain ENetTransfer, a cancel and an ejected medium end the work at once. The HTTP and
    // client errors are retried and count as network errors. The remaining exceptions are retried
    // too, without being network errors.
    const Case cases[] = {
        {"ENetTransfer", [] { throw ENetTransfer("x"); }, false, false},
        {"ECancel", [] { throw ECancel("x"); }, false, false},
        {"EMediaEjected", [] { throw EMediaEjected("x"); }, false, false},
        {"ENetTransferHttp", [] { throw ENetTransferHttp("x"); }, true, true},
        {"ENetHttp", [] { throw ENetHttp("x", "Not Found"); }, true, true},
        {"ENetClientError", [] { throw ENetClientError("x", 7); }, true, true},
        {"Exception", [] { throw Exception("x"); }, true, false},
        {"EUser", [] { throw EUser("x"); }, true, false},
        {"std::runtime_error", [] { throw std::runtime_error("x"); }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Caught as std::exception, so canRetry and isNetError have to find the real type at run
        // time.
        try {
            c.raise();
        } catch (const std::exception& e) {
            EXPECT_EQ(TNetTransfer::canRetry(e), c.retried);
            EXPECT_EQ(TNetTransfer::isNetError(e), c.netError);
        }
    }
}

TEST(NetTransferActions, ActionWords)
{
    // makeServerFilePath puts these words into the action parameter, so they belong to the
    // protocol with the server and cannot change on one side alone.
    const std::pair<TFtpAction, QString> cases[] = {
        {TFtpAction::DownloadFile, "GET"},     {TFtpAction::UploadFile, "PUT"},
        {TFtpAction::ListDirectory, "LIST"},   {TFtpAction::ListDirectoryDetails, "LISTD"},
        {TFtpAction::LISTDR, "LISTDR"},        {TFtpAction::Rename, "RENAME"},
        {TFtpAction::MakeDirectory, "MKDIR"},  {TFtpAction::RemoveDirectory, "RMDIR"},
        {TFtpAction::FtpDeleteFile, "DEL"},    {TFtpAction::GetFileSize, "SIZE"},
    };
    for (const auto& [action, word] : cases)
        EXPECT_EQ(TNetTransfer::ftpToHttpWebAction(action), word);
}

TEST(NetTransferAddress, ServerInfoDropsTheLastPathElement)
{
    // The cut is at the last slash, with a backslash counting as one. An address without any stays
    // whole.
    const std::pair<QString, QString> cases[] = {
        {"lab.example.com/kzt/FileTransfer.aspx", "lab.example.com/kzt"},
        {"lab.example.com\\ft.aspx", "lab.example.com"},
        {"lab.example.com", "lab.example.com"},
    };
    for (const auto& [server, info] : cases)
        EXPECT_EQ(TNetTransfer("http", server, "", "").ServerInfoStr(), info);
}

TEST(NetTransferProgress, RatesAreZeroBeforeMeasuring)
{
    TNetTransfer t("http", "lab", "", "");
    // An exact zero is expected. A division of no bytes by no time would give NaN, which compares
    // unequal to everything and would fail here.
    EXPECT_EQ(t.DnUpByteRealPerSec(), 0.0);
    EXPECT_EQ(t.DnUpByteTransfertPerSec(), 0.0);
    EXPECT_EQ(t.DnUpByteRealPerMillisec(), 0.0);
    EXPECT_EQ(t.DnUpByteTransfertPerMillisec(), 0.0);
    EXPECT_EQ(t.BytesTransfered(), 0);
    EXPECT_EQ(t.TotalBytesTransfered(), 0);
}

TEST(LogSafety, SecretsAreMaskedAndLongTextsShortened)
{
    struct Case {
        QString text, safe;
    };
    // A masked value ends at "&", a blank or the closing quote, so the text behind it survives.
    // Names match in any case and keep their spelling. In the JSON form the blank after the colon
    // is lost.
    const Case cases[] = {
        {"http://lab/FileTransfer.aspx?file=a&action=GET&logincred=2d99c959c6cc5872",
         "http://lab/FileTransfer.aspx?file=a&action=GET&logincred=***"},
        {"https://graph/me?access_token=EAAB12&fields=id", "https://graph/me?access_token=***&fields=id"},
        {"LoginCred=abc def", "LoginCred=*** def"},
        {R"({"password": "hunter2", "name": "x"})", R"({"password":"***", "name": "x"})"},
        {"no secret here", "no secret here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(THttpClient::LogSafeText(c.text), c.safe);
    }
    const QString longText(5000, QLatin1Char('x'));
    EXPECT_EQ(THttpClient::LogSafeText(longText, 100), QString(100, QLatin1Char('x')) + "... [5000 characters]");
    const QString url = "http://lab/FileTransfer.aspx?file=" + QString(1000, QLatin1Char('a')) + "&logincred=abc";
    // The mask has as many characters as the value "abc", so the length in the note, 34 + 1000 +
    // 14 = 1048, is the same before and after masking.
    EXPECT_EQ(THttpClient::LogSafeUrl(url), url.left(300) + QStringLiteral("... [%1 characters]").arg(url.size()));
    // This address is too short to be cut, so only the masking can have removed the value.
    EXPECT_FALSE(THttpClient::LogSafeUrl("http://lab/?logincred=abc").contains("abc"));
}

} // namespace
