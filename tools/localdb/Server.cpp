#include "tools/localdb/Server.h"

#include <httplib.h>
#include <openssl/crypto.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/base/Debug.h"
#include "tools/common/HttpServer.h"
#include "tools/common/avatars/DemoAvatars.h"
#include "tools/common/tourdb/FilterEval.h"
#include "tools/common/tourdb/RestShapes.h"
#include "tools/localdb/Database.h"
#include "tools/localdb/RequestError.h"
#include "tools/localdb/Schema.h"

namespace LocalDb {
namespace {

using nlohmann::json;
using Tools::ErrorBody;
using Tools::PathSegments;

constexpr const char* kJsonType = "application/json; charset=utf-8";

void Reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), kJsonType);
}

void ReplyError(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(ErrorBody(message), kJsonType);
}

// Records and filters nest a few levels; anything deeper is refused before any
// code walks the value (copying, dumping and the origin rewrite recurse).
constexpr std::size_t kMaxJsonDepth = 64;

// Reads a JSON text without building it, counting how deep it nests.
class DepthCheck final : public nlohmann::json_sax<json> {
public:
    bool tooDeep = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    bool Enter() {
        tooDeep = ++depth > kMaxJsonDepth;
        return !tooDeep; // false stops the reading at once
    }
    bool Leave() {
        --depth;
        return true;
    }
    std::size_t depth = 0;
};

// The text as JSON; a 400 with the given messages when it is none or nests too deeply.
json ParseLimited(const std::string& text, const char* invalid, const char* tooDeep) {
    DepthCheck check;
    const bool wellFormed = json::sax_parse(text, &check);
    if (check.tooDeep)
        throw RequestError(400, tooDeep);
    if (!wellFormed)
        throw RequestError(400, invalid);
    return json::parse(text);
}

bool IsValidUtf8(const std::string& text) {
    try {
        (void)json(text).dump();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

bool SameSecret(const std::string& given, const std::string& expected) {
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

// Stored addresses of this server's files start with the placeholder; answers carry the real origin.
void ExpandOrigin(json& value, const std::string& origin) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        std::string_view placeholder = kOriginPlaceholder;
        if (text.compare(0, placeholder.size(), placeholder) == 0)
            value = origin + text.substr(placeholder.size());
    } else if (value.is_structured()) {
        for (auto& member : value)
            ExpandOrigin(member, origin);
    }
}

void ContractOrigin(json& value, const std::string& origin) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text.compare(0, origin.size(), origin) == 0 &&
            (text.size() == origin.size() || text[origin.size()] == '/'))
            value = std::string(kOriginPlaceholder) + text.substr(origin.size());
    } else if (value.is_structured()) {
        for (auto& member : value)
            ContractOrigin(member, origin);
    }
}

int ParseCount(const httplib::Request& req, const char* name, int fallback, int low, int high) {
    if (!req.has_param(name))
        return fallback;
    std::string text = req.get_param_value(name);
    try {
        std::size_t used = 0;
        long long value = std::stoll(text, &used);
        if (used != text.size())
            throw RequestError(400, fmt::format("Invalid {}: \"{}\"", name, text));
        return static_cast<int>(std::clamp<long long>(value, low, high));
    } catch (const std::logic_error&) {
        throw RequestError(400, fmt::format("Invalid {}: \"{}\"", name, text));
    }
}

// Records sort by the raw value of the field as text; a date-time by its ISO
// form, a number by its value; records without the field come first.
struct SortKey {
    int rank = 0; // 0 absent, 1 number, 2 text
    double number = 0;
    std::string text;

    bool operator<(const SortKey& other) const {
        if (rank != other.rank)
            return rank < other.rank;
        if (rank == 1)
            return number < other.number;
        return text < other.text;
    }
};

SortKey KeyOf(const json& record, const std::string& field) {
    auto it = record.find(field);
    if (it == record.end() || it->is_null())
        return {};
    if (it->is_number())
        return {1, it->get<double>(), ""};
    if (it->is_boolean())
        return {1, it->get<bool>() ? 1.0 : 0.0, ""};
    if (it->is_object() && it->contains("iso_timestamp") && (*it)["iso_timestamp"].is_string())
        return {2, 0, (*it)["iso_timestamp"].get<std::string>()};
    return {2, 0, DisplayText(*it)};
}

json AnswerList(std::vector<json> rows, const httplib::Request& req) {
    json filters;
    if (req.has_param("filters")) {
        filters = ParseLimited(req.get_param_value("filters"), "Invalid filters: the value is not JSON",
                               "Invalid filters: the value is nested too deeply");
    }
    std::vector<json> matched;
    try {
        Tools::ValidateFilters(filters);
        for (auto& row : rows)
            if (Tools::MatchesFilters(row, filters))
                matched.push_back(std::move(row));
    } catch (const std::invalid_argument& e) {
        throw RequestError(400, e.what());
    }
    if (req.has_param("sort_field") && !req.get_param_value("sort_field").empty()) {
        std::string field = req.get_param_value("sort_field");
        std::string order = req.has_param("sort_order") ? req.get_param_value("sort_order") : "asc";
        std::transform(order.begin(), order.end(), order.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (order != "asc" && order != "desc")
            throw RequestError(400, "Invalid sort_order: \"" + order + "\" (asc or desc)");
        std::vector<std::pair<SortKey, json>> keyed;
        keyed.reserve(matched.size());
        for (auto& row : matched)
            keyed.emplace_back(KeyOf(row, field), std::move(row));
        bool descending = order == "desc";
        std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
            return descending ? b.first < a.first : a.first < b.first;
        });
        matched.clear();
        for (auto& [key, row] : keyed)
            matched.push_back(std::move(row));
    }
    int rowsPerPage = ParseCount(req, "rows_per_page", 25, 1, 1000);
    int page = ParseCount(req, "page", 1, 1, 1 << 20);
    std::size_t total = matched.size();
    std::size_t pages = std::max<std::size_t>(1, (total + rowsPerPage - 1) / rowsPerPage);
    std::size_t first = std::min<std::size_t>(total, static_cast<std::size_t>(page - 1) * rowsPerPage);
    std::size_t last = std::min<std::size_t>(total, first + rowsPerPage);
    json records = json::array();
    for (std::size_t i = first; i < last; ++i)
        records.push_back(std::move(matched[i]));
    return {{"records", std::move(records)},
            {"total_pages", pages},
            {"current_page", page},
            {"total_records", total}};
}

std::string PercentEncode(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            out.push_back(static_cast<char>(c));
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

// The name a file is served under: the last path component of what the client
// sent, without control characters, at most 200 bytes and never cut inside a
// UTF-8 sequence. The bytes on disk are named by the upload id alone.
std::string SafeFilename(const std::string& given) {
    std::string name = given;
    if (auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name = name.substr(slash + 1);
    name.erase(
        std::remove_if(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }),
        name.end());
    if (name.size() > 200) {
        std::size_t cut = 200;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    if (name.empty() || name == "." || name == "..")
        name = "file";
    return name;
}

std::string GuessContentType(const std::string& filename) {
    auto dot = filename.find_last_of('.');
    std::string extension = dot == std::string::npos ? "" : filename.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::vector<std::pair<std::string, std::string>> types = {
        {"png", "image/png"},         {"jpg", "image/jpeg"},  {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},         {"webp", "image/webp"}, {"mp4", "video/mp4"},
        {"json", "application/json"}, {"txt", "text/plain"},  {"m3u8", "application/x-mpegURL"},
    };
    for (const auto& [ext, type] : types)
        if (ext == extension)
            return type;
    return "application/octet-stream";
}

const char* DefaultMessage(int status) {
    switch (status) {
    case 400:
        return "Bad request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Resource not found";
    case 413:
        return "The request body is too large";
    default:
        return "The request failed";
    }
}

} // namespace

struct Server::Impl {
    Database& database;
    ServerOptions options;
    Tools::HttpServer server;
    std::thread thread;
    std::atomic<bool> listenEnded{false};
    std::mutex stopMutex;
    bool started = false;
    bool stopped = false;
    int port = 0;
    std::string origin;
    // The avatar models and their thumbnails by file name, made once at start.
    std::map<std::string, std::pair<std::string, std::string>> avatarFiles;

    Impl(Database& database, ServerOptions optionsIn)
        : database(database), options(std::move(optionsIn)),
          server(options.http, options.maxBodyBytes, std::nullopt, options.log) {
        // A client that hangs up before its answer is written must not end the process.
        std::signal(SIGPIPE, SIG_IGN);
        // One request per connection: stopping never waits on an idle keep-alive connection.
        server.set_keep_alive_max_count(1);
        // What went wrong inside stays in the server's log: an exception's text may
        // name files, SQL or library details, none of which a client should see.
        server.set_exception_handler(
            [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
                std::string detail = "unknown exception";
                try {
                    std::rethrow_exception(ep);
                } catch (const std::exception& e) {
                    detail = e.what();
                } catch (...) {
                }
                LogInternal(req, detail);
                ReplyError(res, 500, "Internal error");
            });
        // Answers httplib gives itself (a malformed request, a body over the limit) get the same error body.
        server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            if (res.body.empty())
                res.set_content(ErrorBody(DefaultMessage(res.status)), kJsonType);
        });
        if (this->options.log) {
            server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
                this->options.log(fmt::format("{} {} {}", Engine::EscapeForLog(req.method),
                                              Engine::EscapeForLog(req.path), res.status));
            });
        }
        for (const auto& avatar : Tools::DemoAvatars()) {
            avatarFiles[avatar.name + ".glb"] = {Tools::MakeAvatarGlb(avatar.options), "model/gltf-binary"};
            avatarFiles[avatar.name + ".png"] = {Tools::MakeAvatarThumbnailPng(avatar.options), "image/png"};
        }
        auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
        server.Get(".*", handler);
        server.Post(".*", handler);
        server.Put(".*", handler);
        server.Patch(".*", handler);
        server.Delete(".*", handler);
        server.Options(".*", handler);
    }

    ~Impl() { Stop(); }

    int Start() {
        std::lock_guard lock(stopMutex);
        if (started)
            return port;
        port = server.BindLoopback(options.port);
        if (port <= 0)
            throw std::runtime_error(options.port == 0
                                         ? std::string("Cannot bind a port on 127.0.0.1")
                                         : fmt::format("Cannot bind 127.0.0.1:{}", options.port));
        origin = fmt::format("http://127.0.0.1:{}", port);
        started = true;
        thread = std::thread([this] {
            server.listen_after_bind();
            listenEnded = true;
        });
        // stop() only takes effect once the accept loop runs.
        while (!server.is_running() && !listenEnded)
            std::this_thread::yield();
        return port;
    }

    void Stop() {
        std::lock_guard lock(stopMutex);
        if (stopped || !started)
            return;
        stopped = true;
        server.stop();
        if (thread.joinable())
            thread.join();
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        try {
            Route(req, res);
        } catch (const RequestError& e) {
            ReplyError(res, e.Status(), e.what());
        } catch (const StoreError& e) {
            LogInternal(req, e.what());
            ReplyError(res, 500, "Database error");
        }
    }

    void LogInternal(const httplib::Request& req, const std::string& detail) {
        if (options.log)
            options.log(fmt::format("{} {} failed: {}", Engine::EscapeForLog(req.method),
                                    Engine::EscapeForLog(req.path), Engine::EscapeForLog(detail)));
    }

    void CheckHeaders(const httplib::Request& req) {
        if (!SameSecret(req.get_header_value("X-Knack-Application-Id"), options.appId))
            throw RequestError(401, "Invalid or missing application id (X-Knack-Application-Id)");
        if (!SameSecret(req.get_header_value("X-Knack-REST-API-KEY"), options.apiKey))
            throw RequestError(401, "Invalid or missing API key (X-Knack-REST-API-KEY)");
    }

    json ParseBody(const httplib::Request& req) {
        json body = ParseLimited(req.body, "Invalid JSON: the request body could not be parsed",
                                 "Invalid JSON: the request body is nested too deeply");
        ContractOrigin(body, origin);
        return body;
    }

    json Answer(json record) {
        ExpandOrigin(record, origin);
        return record;
    }

    std::vector<json> Answer(std::vector<json> rows) {
        for (auto& row : rows)
            ExpandOrigin(row, origin);
        return rows;
    }

    void Route(const httplib::Request& req, httplib::Response& res) {
        auto s = PathSegments(req.path);
        const std::string& method = req.method;
        if (s.size() == 3 && s[0] == "files" && (method == "GET" || method == "HEAD"))
            return ServeFile(s[1], s[2], res);
        if (s.size() == 2 && s[0] == "avatars" && (method == "GET" || method == "HEAD")) {
            auto file = avatarFiles.find(s[1]);
            if (file == avatarFiles.end())
                throw RequestError(404, "Avatar not found");
            res.status = 200;
            res.set_content(file->second.first, file->second.second);
            return;
        }
        // The public join page the application's connectivity check fetches.
        if (s.size() == 1 && s[0] == "join" && (method == "GET" || method == "HEAD")) {
            res.status = 200;
            res.set_content("Corvane local tour database", "text/plain; charset=utf-8");
            return;
        }
        if (s.empty() || s[0] != "v1")
            throw RequestError(404, "Resource not found");
        CheckHeaders(req);

        if (s.size() >= 4 && s.size() <= 5 && s[1] == "objects" && s[3] == "records") {
            const std::string& object = s[2];
            if (s.size() == 4 && method == "GET")
                return Reply(res, 200, AnswerList(Answer(database.List(object)), req));
            if (s.size() == 4 && method == "POST")
                return Reply(res, 200, Answer(database.Create(object, ParseBody(req))));
            if (s.size() == 5)
                return OneRecord(object, s[4], req, res);
        }
        if (s.size() >= 6 && s.size() <= 7 && s[1] == "pages" && s[3] == "views" && s[5] == "records") {
            if (s.size() == 6 && method == "GET") {
                std::optional<std::string> token;
                if (req.has_header("Authorization"))
                    token = req.get_header_value("Authorization");
                return Reply(res, 200, AnswerList(Answer(database.ListView(s[2], s[4], token)), req));
            }
            if (s.size() == 6 && method == "POST")
                return Reply(res, 200, Answer(database.CreateThroughView(s[2], s[4], ParseBody(req))));
            if (s.size() == 7)
                return OneRecord(database.ViewObject(s[2], s[4]), s[6], req, res);
        }
        if (s.size() >= 4 && s[1] == "applications") {
            if (!SameSecret(s[2], options.appId))
                throw RequestError(404, "Application not found");
            if (s.size() == 4 && s[3] == "session" && method == "POST")
                return SignIn(req, res);
            if (s.size() == 6 && s[3] == "assets" && s[5] == "upload" && method == "POST" &&
                (s[4] == "file" || s[4] == "image"))
                return Upload(s[4], req, res);
        }
        throw RequestError(404, "Resource not found");
    }

    void OneRecord(const std::string& object, const std::string& id, const httplib::Request& req,
                   httplib::Response& res) {
        if (req.method == "GET") {
            auto record = database.Get(object, id);
            if (!record)
                throw RequestError(404, "Record not found");
            return Reply(res, 200, Answer(std::move(*record)));
        }
        if (req.method == "PUT") {
            json body = ParseBody(req);
            auto record = database.Update(object, id, body);
            if (!record)
                throw RequestError(404, "Record not found");
            return Reply(res, 200, Answer(std::move(*record)));
        }
        if (req.method == "DELETE") {
            if (!database.Delete(object, id))
                throw RequestError(404, "Record not found");
            return Reply(res, 200, json{{"delete", true}});
        }
        throw RequestError(404, "Resource not found");
    }

    void SignIn(const httplib::Request& req, httplib::Response& res) {
        json body = ParseLimited(req.body, "Invalid JSON: the request body could not be parsed",
                                 "Invalid JSON: the request body is nested too deeply");
        if (!body.is_object() || !body.contains("email") || !body["email"].is_string() ||
            !body.contains("password") || !body["password"].is_string())
            throw RequestError(400, "Please enter an email address and a password");
        auto user = database.SignIn(body["email"].get<std::string>(), body["password"].get<std::string>());
        if (!user)
            throw RequestError(401, "Email or password incorrect.");
        Reply(res, 200, json{{"session", {{"user", Answer(std::move(*user))}}}});
    }

    void Upload(const std::string& kind, const httplib::Request& req, httplib::Response& res) {
        const std::string part = kind == "image" ? "images" : "files";
        if (!req.is_multipart_form_data())
            throw RequestError(400, "An upload must be a multipart/form-data body");
        if (!req.has_file(part))
            throw RequestError(400, "The upload holds no part named \"" + part + "\"");
        auto file = req.get_file_value(part);
        std::string filename = SafeFilename(file.filename);
        std::string contentType = file.content_type.empty() ? GuessContentType(filename) : file.content_type;
        // Checked before anything is stored: the answer carries both as JSON text.
        if (!IsValidUtf8(filename))
            throw RequestError(400, "Invalid file name: it is not valid UTF-8");
        if (!IsValidUtf8(contentType))
            throw RequestError(400, "Invalid content type: it is not valid UTF-8");
        auto upload = database.AddUpload(kind, filename, contentType, file.content);
        std::string url = origin + "/files/" + upload.id + "/" + PercentEncode(upload.filename);
        json answer = {{"id", upload.id},
                       {"type", kind},
                       {"filename", upload.filename},
                       {"public_url", url},
                       {"size", upload.size}};
        if (kind == "image")
            answer["thumb_url"] = url;
        Reply(res, 200, answer);
    }

    void ServeFile(const std::string& id, const std::string& name, httplib::Response& res) {
        auto upload = database.FindUpload(id);
        if (!upload || upload->filename != name)
            throw RequestError(404, "File not found");
        auto bytes = database.ReadUpload(id);
        if (!bytes)
            throw RequestError(404, "File not found");
        res.status = 200;
        res.set_content(*bytes, upload->contentType);
    }
};

Server::Server(Database& database, ServerOptions options)
    : impl(std::make_unique<Impl>(database, std::move(options))) {}

Server::~Server() = default;

int Server::Start() {
    return impl->Start();
}

void Server::Stop() {
    impl->Stop();
}

int Server::Port() const {
    return impl->port;
}

std::string Server::Origin() const {
    return impl->origin;
}

std::string Server::BaseUrl() const {
    return impl->origin + "/v1/";
}

} // namespace LocalDb
