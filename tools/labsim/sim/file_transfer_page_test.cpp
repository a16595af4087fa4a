#include "tools/labsim/sim/file_transfer_page.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class LabSimPage : public ::testing::Test
{
protected:
    LabSimPage() : client("127.0.0.1", sim.Port())
    {
        credential = TLabSimFileTransferPage::Credential(TLabSimFixture::kLogin, TLabSimFixture::kPassword,
                                                         salt());
    }
    static std::string salt() { return std::string(TLabSimFileTransferPage::kDefaultSalt); }

    std::string query(const std::string& file, const std::string& action, bool withCredential = true) const
    {
        return "/FileTransfer.aspx?file=" + httplib::detail::encode_query_param(file) + "&action=" + action
            + (withCredential ? "&logincred=" + credential : "");
    }

    TLabSimFixture sim;
    httplib::Client client;
    std::string credential;
};

TEST(LabSimCredential, Md5OfPasswordSaltLogin)
{
    EXPECT_EQ(TLabSimFileTransferPage::Credential("login", "pwd", "kvT\xC3\xA9" "42"),
              "a591b337708152454f7fe61af8d57b0b");
    EXPECT_EQ(TLabSimFileTransferPage::Credential("shop7", "secret", "Zz9\xC3\xB1" "ab"),
              "8c102a8ecf073a5b60a8facc8b680259");
}

TEST(LabSimPaths, RequestsStayInsideTheRoot)
{
    TLabSimFixture sim;
    const fs::path root = sim.Root();
    fs::create_directories(root / "in");
    fs::create_directories(root.parent_path() / "outside");
    fs::create_directory_symlink(root.parent_path() / "outside", root / "escape");
    fs::create_directory_symlink(root / "in", root / "alias");
    struct Case {
        std::string dir, file;
        std::optional<fs::path> resolved;
    };
    const Case cases[] = {
        {"", "a/b.jpg", root / "a" / "b.jpg"},
        {"", "", root},
        {"", "/abs/x", root / "abs" / "x"},
        {"", "a\\b.jpg", root / "a" / "b.jpg"},
        {"", "./a//b", root / "a" / "b"},
        {"sub", "x", root / "sub" / "x"},
        {"", "../x", std::nullopt},
        {"", "a/../../x", std::nullopt},
        {"", "a/../b", std::nullopt},
        {"", "..\\x", std::nullopt},
        {"..", "x", std::nullopt},
        {"", std::string("a\0b", 3), std::nullopt},
        {"", "escape/x", std::nullopt},
        {"", "escape", std::nullopt},
        {"", "alias/x", root / "alias" / "x"},
        {"", "a..b/..c", root / "a..b" / "..c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir + "|" + c.file);
        EXPECT_EQ(sim.Page().Resolve(c.dir, c.file), c.resolved);
    }
}

TEST_F(LabSimPage, RefusedRequests)
{
    writeFile(sim.Root() / "o" / "x.jpg", "x");
    struct Case {
        const char* what;
        std::function<httplib::Result()> send;
        int status;
    };
    httplib::MultipartFormDataItems upload{{"uploadedfile", "data", "p.jpg", "image/jpeg"}};
    httplib::MultipartFormDataItems otherPart{{"file", "data", "p.jpg", "image/jpeg"}};
    const Case cases[] = {
        {"no credential", [&] { return client.Get(query("o", "LIST", false)); }, 403},
        {"wrong credential", [&] { return client.Get(query("o", "LIST", false) + "&logincred=0123"); }, 403},
        {"credential of another salt",
         [&] {
             return client.Get(query("o", "LIST", false) + "&logincred="
                               + TLabSimFileTransferPage::Credential(TLabSimFixture::kLogin,
                                                                      TLabSimFixture::kPassword, "other"));
         },
         403},
        {"upload without credential", [&] { return client.Post(query("o/y.jpg", "PUT", false), upload); }, 403},
        {"path out of the root", [&] { return client.Get(query("../x", "LIST")); }, 403},
        {"upload out of the root", [&] { return client.Post(query("o/../../y.jpg", "PUT"), upload); }, 403},
        {"unknown action", [&] { return client.Get(query("o", "DEL")); }, 400},
        {"upload by GET", [&] { return client.Get(query("o/y.jpg", "PUT")); }, 405},
        {"listing by POST", [&] { return client.Post(query("o", "LIST"), upload); }, 405},
        {"upload without multipart", [&] { return client.Post(query("o/y.jpg", "PUT"), "data", "text/plain"); }, 400},
        {"upload without its part", [&] { return client.Post(query("o/y.jpg", "PUT"), otherPart); }, 400},
        {"upload into a missing folder", [&] { return client.Post(query("none/y.jpg", "PUT"), upload); }, 404},
        {"upload over a folder", [&] { return client.Post(query("o", "PUT"), upload); }, 409},
        {"download of a folder", [&] { return client.Get(query("o", "GET")); }, 404},
        {"download of nothing", [&] { return client.Get(query("o/none.jpg", "GET")); }, 404},
        {"folder over a file", [&] { return client.Get(query("o/x.jpg", "MKDIR")); }, 409},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = c.send();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
    }
    EXPECT_FALSE(fs::exists(sim.Root() / "o" / "y.jpg"));
    EXPECT_FALSE(fs::exists(sim.Root().parent_path() / "y.jpg"));
    EXPECT_EQ(readFile(sim.Root() / "o" / "x.jpg"), "x");
}

TEST_F(LabSimPage, RenameRefusals)
{
    writeFile(sim.Root() / "o" / "x.jpg", "x");
    writeFile(sim.Root() / "o" / "taken.jpg", "t");
    struct Case {
        const char* what;
        std::string from, to;
        int status;
    };
    const Case cases[] = {
        {"onto a taken name", "o/x.jpg", "o/taken.jpg", 409},
        {"out of the root", "o/x.jpg", "../x.jpg", 403},
        {"into a missing folder", "o/x.jpg", "none/x.jpg", 404},
        {"a missing file", "o/none.jpg", "o/y.jpg", 404},
        {"the root itself", "", "moved", 403},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = client.Post(query(c.from, "RENAME"), httplib::MultipartFormDataItems{{"RenameTo", c.to, "", ""}});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
    }
    EXPECT_EQ(readFile(sim.Root() / "o" / "x.jpg"), "x");
    EXPECT_EQ(readFile(sim.Root() / "o" / "taken.jpg"), "t");
}

TEST_F(LabSimPage, ListingNamesTheEntriesAndHidesUploadsInProgress)
{
    writeFile(sim.Root() / "o" / "b.jpg", "b");
    writeFile(sim.Root() / "o" / "a.jpg", "a");
    writeFile(sim.Root() / "o" / ".labsim-upload-7-c.jpg", "partial");
    fs::create_directories(sim.Root() / "o" / "sub");
    const auto listed = client.Get(query("o", "LIST"));
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->body, "3\r\na.jpg\r\nb.jpg\r\nsub\r\n");
    const auto missing = client.Get(query("none", "LIST"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->body, "-1");
    const auto ofFile = client.Get(query("o/a.jpg", "LIST"));
    ASSERT_TRUE(ofFile);
    EXPECT_EQ(ofFile->body, "-1");
}

TEST_F(LabSimPage, FaultsHitOnlyTheirRequestsAndWearOff)
{
    writeFile(sim.Root() / "o" / "x.jpg", "0123456789");
    TLabSimFault f;
    f.operation = "SIZE";
    f.file = "o/x.jpg";
    f.status = 503;
    f.times = 2;
    sim.Faults().Add(f);
    EXPECT_EQ(client.Get(query("o/x.jpg", "GET"))->status, 200);
    EXPECT_EQ(client.Get(query("o/y.jpg", "SIZE"))->body, "-1");
    EXPECT_EQ(client.Get(query("o/x.jpg", "SIZE"))->status, 503);
    EXPECT_EQ(client.Get(query("o/x.jpg", "SIZE"))->status, 503);
    EXPECT_EQ(client.Get(query("o/x.jpg", "SIZE"))->body, "10");

    TLabSimFault wrong;
    wrong.kind = TLabSimFaultKind::WrongSize;
    wrong.sizeDelta = -3;
    sim.Faults().Add(wrong);
    EXPECT_EQ(client.Get(query("o/x.jpg", "SIZE"))->body, "7");

    TLabSimFault cut;
    cut.kind = TLabSimFaultKind::CutOff;
    sim.Faults().Add(cut);
    const auto cutOff = client.Get(query("o/x.jpg", "GET"));
    EXPECT_FALSE(cutOff && cutOff->status == 200 && cutOff->body == "0123456789");
    EXPECT_EQ(client.Get(query("o/x.jpg", "GET"))->body, "0123456789");

    const auto log = sim.Server().Requests();
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[2].operation, "SIZE");
    EXPECT_EQ(log[2].file, "o/x.jpg");
    EXPECT_EQ(log[2].status, 503);
    EXPECT_EQ(log[4].status, 200);
}

TEST_F(LabSimPage, UploadIsStoredWholeUnderItsTargetName)
{
    fs::create_directories(sim.Root() / "o");
    std::string content(1 << 20, '\0');
    for (size_t k = 0; k < content.size(); ++k)
        content[k] = char(k * 31 % 251);
    const auto put = client.Post(query("o/p.jpg", "PUT"),
                                 httplib::MultipartFormDataItems{{"note", "first part", "", ""},
                                                                 {"uploadedfile", content, "local-name.jpg", ""}});
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 200);
    EXPECT_EQ(readFile(sim.Root() / "o" / "p.jpg"), content);
    EXPECT_EQ(client.Get(query("o", "LIST"))->body, "1\r\np.jpg\r\n");
}

} // namespace
