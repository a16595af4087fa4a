#pragma once

#include "tools/labsim/sim/labsim_server.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct TLabSimAccount {
    std::string login;
    std::string password;
};

struct TLabSimFileTransferOptions {
    std::filesystem::path root;
    // Requests must carry the credential of one of them; none: no check.
    std::vector<TLabSimAccount> accounts;
    std::string salt;
    std::string path = "/FileTransfer.aspx";
};

// The laboratory's file-transfer page over a folder: GET, SIZE, LIST and
// MKDIR by GET, PUT and RENAME by POST, paths confined to the folder.
class TLabSimFileTransferPage
{
public:
    // What the laboratory's page mixes into the credential, as the
    // laboratory has it: written here, never taken from the station, so a
    // station whose salt changed fails against the simulator as it would
    // against the laboratory.
    static constexpr const char* kDefaultSalt = "kvT\xC3\xA9" "42";

    explicit TLabSimFileTransferPage(TLabSimFileTransferOptions options);
    void Register(TLabSimServer& server);
    // The salt of a station's configuration, for the requests from now on.
    void SetSalt(const std::string& salt);

    // The credential the page expects: MD5 of password + salt + login, in hex.
    static std::string Credential(const std::string& login, const std::string& password,
                                  const std::string& salt);
    // The path inside the root a request names, or nothing when it would leave
    // the root (".." segments, links pointing outside).
    std::optional<std::filesystem::path> Resolve(const std::string& dir, const std::string& file) const;

private:
    void onGet(TLabSimExchange& ex);
    void onPost(TLabSimExchange& ex);
    bool admitted(TLabSimExchange& ex, std::filesystem::path& target);
    void sendFile(TLabSimExchange& ex, const std::filesystem::path& target);
    void receiveUpload(TLabSimExchange& ex, const std::filesystem::path& target);
    void rename(TLabSimExchange& ex, const std::filesystem::path& source);

    TLabSimFileTransferOptions fOptions;
    mutable std::mutex fCredentialsLock;
    std::vector<std::string> fCredentials;
};
