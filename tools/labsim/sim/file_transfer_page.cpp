/*
 * Serves a folder over HTTP as a file store: download, size, listing, folder creation, upload and
 * rename. GET and POST requests on one path both pass through admitted(), which checks the
 * credential and turns the dir and file parameters into a path under the root; the operation name
 * then selects the work. Uploads go to a temporary file that is renamed into place once complete.
 * The credentials are the state that can change while requests run, so a lock guards them. Planned
 * faults can falsify a size or cut a download short.
 */
#include "tools/labsim/sim/file_transfer_page.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <atomic>
#include <fstream>

namespace fs = std::filesystem;

namespace {
constexpr size_t kChunk = 256 * 1024;
constexpr size_t kFieldMax = 4096;
// Uploads in progress are written beside their target under this prefix and
// kept out of listings.
const std::string kUploadPrefix = ".labsim-upload-";

// Gives simultaneous uploads to one target different temporary names; atomic because requests may
// run on several threads.
std::atomic<unsigned> gUploadCounter{0};

// Compares whole path segments, not characters: for the root /data/lab, the path /data/lab2 gives
// "../lab2" and is outside. It does not look at the disk, so both paths must already be canonical.
bool isWithin(const fs::path& path, const fs::path& root)
{
    const fs::path rel = path.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

// The count comes first, then one name a line: "2", "a.jpg", "b.jpg", each ended by CR LF. An
// empty folder gives "0". Names are sorted because the directory iterator promises no order.
std::string listing(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(kUploadPrefix, 0) != 0)
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    std::string text = std::to_string(names.size()) + "\r\n";
    for (const auto& n : names)
        text += n + "\r\n";
    return text;
}
} // namespace

TLabSimFileTransferPage::TLabSimFileTransferPage(TLabSimFileTransferOptions options)
    : fOptions(std::move(options))
{
    fs::create_directories(fOptions.root);
    // canonical() needs an existing path, hence the creation first. Resolve compares link-free
    // paths with this root, so a root reached through a link would otherwise match nothing.
    fOptions.root = fs::canonical(fOptions.root);
    for (const auto& account : fOptions.accounts)
        fCredentials.push_back(Credential(account.login, account.password, fOptions.salt));
}

// The routes keep a pointer to this page, so it must outlive the server's use of them.
void TLabSimFileTransferPage::Register(TLabSimServer& server)
{
    server.Route("GET", fOptions.path, [this](TLabSimExchange& ex) { onGet(ex); });
    server.Route("POST", fOptions.path, [this](TLabSimExchange& ex) { onPost(ex); });
}

// The client has to build the same text in the same order: password "pw", salt "s" and login "me"
// are hashed as "pwsme", and the digest is sent as lowercase hex.
std::string TLabSimFileTransferPage::Credential(const std::string& login, const std::string& password,
                                                const std::string& salt)
{
    const QByteArray text = QByteArray::fromStdString(password + salt + login);
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().toStdString();
}

std::optional<fs::path> TLabSimFileTransferPage::Resolve(const std::string& dir, const std::string& file) const
{
    std::string rel = dir.empty() ? file : dir + "/" + file;
    if (rel.find('\0') != std::string::npos)
        return std::nullopt;
    // Must precede the split, or "..\x" would pass as one ordinary segment.
    std::replace(rel.begin(), rel.end(), '\\', '/');
    fs::path target = fOptions.root;
    size_t start = 0;
    while (start <= rel.size()) {
        const size_t end = std::min(rel.find('/', start), rel.size());
        const std::string segment = rel.substr(start, end - start);
        start = end + 1;
        // Skipping empty segments keeps "/etc" under the root, as root/etc.
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..")
            return std::nullopt;
        target /= segment;
    }
    std::error_code ec;
    // Follows links in the part of the path that exists and accepts a missing rest, such as the
    // name of a new upload. This catches a link inside the root that leads out of it.
    const fs::path real = fs::weakly_canonical(target, ec);
    if (ec || (real != fOptions.root && !isWithin(real, fOptions.root)))
        return std::nullopt;
    return target;
}

// Credentials contain the salt, so all are rebuilt under the lock and no request sees a
// half-filled list.
void TLabSimFileTransferPage::SetSalt(const std::string& salt)
{
    std::lock_guard lock(fCredentialsLock);
    fOptions.salt = salt;
    fCredentials.clear();
    for (const auto& account : fOptions.accounts)
        fCredentials.push_back(Credential(account.login, account.password, fOptions.salt));
}

// When this returns false the request has already been answered, and the caller must only return.
bool TLabSimFileTransferPage::admitted(TLabSimExchange& ex, fs::path& target)
{
    std::vector<std::string> credentials;
    {
        std::lock_guard lock(fCredentialsLock);
        credentials = fCredentials;
    }
    if (!credentials.empty()) {
        const std::string cred = ex.req.get_param_value("logincred");
        if (std::find(credentials.begin(), credentials.end(), cred) == credentials.end()) {
            ex.DrainBody();
            ex.Answer(403, "access denied");
            return false;
        }
    }
    const auto resolved = Resolve(ex.req.get_param_value("dir"), ex.req.get_param_value("file"));
    if (!resolved) {
        ex.DrainBody();
        ex.Answer(403, "path outside the file area");
        return false;
    }
    target = *resolved;
    return true;
}

void TLabSimFileTransferPage::onGet(TLabSimExchange& ex)
{
    fs::path target;
    if (!admitted(ex, target))
        return;
    const std::string& action = ex.operation;
    if (action == "GET") {
        sendFile(ex, target);
    } else if (action == "SIZE") {
        // Anything but a regular file, a folder included, has size -1. A WrongSize fault is added
        // on top: 1000 bytes with a delta of 5 are reported as 1005.
        std::int64_t size = fs::is_regular_file(target) ? std::int64_t(fs::file_size(target)) : -1;
        if (ex.fault && ex.fault->kind == TLabSimFaultKind::WrongSize) {
            size += ex.fault->sizeDelta;
            ex.faultPlayed = true;
        }
        ex.Answer(200, std::to_string(size));
    } else if (action == "LIST") {
        // The "-1" comes with status 200 and tells a missing folder from an empty one.
        ex.Answer(200, fs::is_directory(target) ? listing(target) : std::string("-1"));
    } else if (action == "MKDIR") {
        if (fs::exists(target) && !fs::is_directory(target))
            ex.Answer(409, "a file has that name");
        else {
            fs::create_directories(target);
            ex.Answer(200, "OK");
        }
    } else if (action == "PUT" || action == "RENAME") {
        ex.Answer(405, "POST expected");
    } else {
        ex.Answer(400, "unsupported action");
    }
}

void TLabSimFileTransferPage::onPost(TLabSimExchange& ex)
{
    fs::path target;
    if (!admitted(ex, target))
        return;
    if (ex.operation == "PUT") {
        receiveUpload(ex, target);
    } else if (ex.operation == "RENAME") {
        rename(ex, target);
    } else {
        ex.DrainBody();
        // A known action sent with the wrong method gets 405, an unknown one 400, as in onGet.
        ex.Answer(ex.operation == "GET" || ex.operation == "SIZE" || ex.operation == "LIST"
                          || ex.operation == "MKDIR"
                      ? 405
                      : 400,
                  "unsupported action");
    }
}

void TLabSimFileTransferPage::sendFile(TLabSimExchange& ex, const fs::path& target)
{
    if (!fs::is_regular_file(target)) {
        ex.Answer(404, "file not found");
        return;
    }
    const size_t size = size_t(fs::file_size(target));
    size_t cutAt = size;
    if (ex.fault && ex.fault->kind == TLabSimFaultKind::CutOff) {
        // The full size is still announced, so the client of a 1001-byte file gets 500 bytes and
        // then a broken transfer.
        cutAt = size / 2;
        ex.faultPlayed = true;
    }
    struct Source {
        std::ifstream in;
        std::vector<char> buffer = std::vector<char>(kChunk);
    };
    // Shared because httplib calls the provider after this method has returned, and the callable
    // must be copyable, which a file stream is not.
    auto source = std::make_shared<Source>();
    source->in.open(target, std::ios::binary);
    if (!source->in) {
        ex.Answer(500, "cannot read the file");
        return;
    }
    ex.res.set_content_provider(size, "application/octet-stream",
                                [source, cutAt](size_t offset, size_t length, httplib::DataSink& sink) {
                                    if (offset >= cutAt)
                                        return false;
                                    // httplib calls again until the announced size is reached: 600
                                    // KiB go out as 256, 256 and 88.
                                    const size_t want = std::min({length, cutAt - offset, kChunk});
                                    source->in.read(source->buffer.data(), std::streamsize(want));
                                    const auto got = source->in.gcount();
                                    if (got <= 0)
                                        return false;
                                    return sink.write(source->buffer.data(), size_t(got));
                                });
}

void TLabSimFileTransferPage::receiveUpload(TLabSimExchange& ex, const fs::path& target)
{
    if (!ex.req.is_multipart_form_data()) {
        ex.DrainBody();
        ex.Answer(400, "multipart form data expected");
        return;
    }
    if (!fs::is_directory(target.parent_path())) {
        ex.DrainBody();
        ex.Answer(404, "folder not found");
        return;
    }
    if (fs::is_directory(target)) {
        ex.DrainBody();
        ex.Answer(409, "a folder has that name");
        return;
    }
    // Placed in the target's own folder so that the final rename stays on one file system and
    // replaces an existing file in one step.
    const fs::path temp = target.parent_path()
        / (kUploadPrefix + std::to_string(++gUploadCounter) + "-" + target.filename().string());
    std::vector<char> buffer(kChunk);
    std::ofstream out;
    // The buffer has to be set before the file is opened, and is declared before the stream so
    // that it outlives it.
    out.rdbuf()->pubsetbuf(buffer.data(), std::streamsize(buffer.size()));
    bool gotFile = false;
    bool inFile = false;
    bool failed = false;
    const bool read = (*ex.content)(
        [&](const httplib::MultipartFormData& part) {
            if (inFile)
                out.close();
            // Only the first uploadedfile part is stored; the data of other parts is read and
            // dropped.
            inFile = part.name == "uploadedfile" && !gotFile;
            if (inFile) {
                out.open(temp, std::ios::binary | std::ios::trunc);
                gotFile = true;
                failed = failed || !out;
            }
            return true;
        },
        [&](const char* data, size_t length) {
            if (inFile && !failed) {
                out.write(data, std::streamsize(length));
                failed = !out;
            }
            // Goes on after a failed write too, so the body is read to its end before the error is
            // answered.
            return true;
        });
    if (out.is_open())
        out.close();
    // Closing writes out what is still buffered, so a full disk may show only here.
    failed = failed || (gotFile && !out);
    std::error_code ec;
    if (!read || failed || !gotFile) {
        fs::remove(temp, ec);
        if (failed)
            ex.Answer(500, "the upload could not be stored");
        else if (!read)
            ex.Answer(400, "the upload is not well-formed multipart form data");
        else
            ex.Answer(400, "no uploadedfile part");
        return;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        ex.Answer(500, "the upload could not be stored");
        return;
    }
    ex.Answer(200, "OK");
}

void TLabSimFileTransferPage::rename(TLabSimExchange& ex, const fs::path& source)
{
    if (!ex.req.is_multipart_form_data()) {
        ex.DrainBody();
        ex.Answer(400, "multipart form data expected");
        return;
    }
    if (source == fOptions.root) {
        ex.DrainBody();
        ex.Answer(403, "the file area itself cannot be renamed");
        return;
    }
    std::string renameTo;
    bool inField = false;
    bool gotField = false;
    (*ex.content)(
        [&](const httplib::MultipartFormData& part) {
            inField = part.name == "RenameTo" && !gotField;
            gotField = gotField || inField;
            return true;
        },
        [&](const char* data, size_t length) {
            // Cuts the name at kFieldMax bytes: with 4000 held, a piece of 200 adds 96.
            if (inField && renameTo.size() < kFieldMax)
                renameTo.append(data, std::min(length, kFieldMax - renameTo.size()));
            return true;
        });
    if (!gotField || renameTo.empty()) {
        ex.Answer(400, "no RenameTo field");
        return;
    }
    // The new name is taken relative to the request's dir, not to the root, and passes the same
    // checks as the source.
    const auto target = Resolve(ex.req.get_param_value("dir"), renameTo);
    if (!target) {
        ex.Answer(403, "path outside the file area");
        return;
    }
    if (!fs::exists(source)) {
        ex.Answer(404, "file not found");
        return;
    }
    // A rename would silently replace an existing file, so unlike an upload it is refused here.
    if (fs::exists(*target)) {
        ex.Answer(409, "the new name is taken");
        return;
    }
    if (!fs::is_directory(target->parent_path())) {
        ex.Answer(404, "folder not found");
        return;
    }
    fs::rename(source, *target);
    ex.Answer(200, "OK");
}
