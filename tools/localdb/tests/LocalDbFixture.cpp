#include "LocalDbFixture.h"

#include <fmt/format.h>

#include "tools/localdb/Secrets.h"

namespace LocalDbTests {

TempDir::TempDir() {
    path = std::filesystem::temp_directory_path() / ("corvane-localdb-test-" + LocalDb::RandomHex(8));
    std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string Answer::ErrorMessage() const {
    json parsed = Json();
    if (!parsed.is_object() || !parsed.contains("errors") || !parsed["errors"].is_array() ||
        parsed["errors"].empty() || !parsed["errors"][0].is_object())
        return "";
    auto message = parsed["errors"][0].value("message", json());
    return message.is_string() ? message.get<std::string>() : "";
}

std::string PercentEncode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            out.push_back(static_cast<char>(c));
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

std::string FiltersQuery(const json& filters) {
    return "filters=" + PercentEncode(filters.dump());
}

void LocalDbTest::SetUp() {
    Open();
}

void LocalDbTest::TearDown() {
    Close();
}

void LocalDbTest::Open() {
    database = std::make_unique<LocalDb::Database>(dbFile);
    if (database->IsEmpty())
        database->SeedDemo(std::chrono::system_clock::now());
    server = std::make_unique<LocalDb::Server>(*database, LocalDb::ServerOptions{});
    server->Start();
}

void LocalDbTest::Close() {
    server.reset();
    database.reset();
}

void LocalDbTest::Restart() {
    Close();
    Open();
}

namespace {

Answer ToAnswer(const httplib::Result& result) {
    Answer answer;
    if (!result)
        return answer;
    answer.status = result->status;
    answer.contentType = result->get_header_value("Content-Type");
    answer.body = result->body;
    return answer;
}

} // namespace

Answer LocalDbTest::Send(const std::string& method, const std::string& target, const std::string& body,
                         Headers headers, const httplib::Headers& extra) {
    httplib::Client client("127.0.0.1", server->Port());
    httplib::Headers sent = extra;
    if (headers != Headers::None) {
        sent.emplace("X-Knack-Application-Id", headers == Headers::WrongApp ? "other-app" : "local-app");
        sent.emplace("X-Knack-REST-API-KEY", headers == Headers::WrongKey ? "local-kez" : "local-key");
    }
    const char* type = "application/json";
    if (method == "GET")
        return ToAnswer(client.Get(target, sent));
    if (method == "POST")
        return ToAnswer(client.Post(target, sent, body, type));
    if (method == "PUT")
        return ToAnswer(client.Put(target, sent, body, type));
    if (method == "PATCH")
        return ToAnswer(client.Patch(target, sent, body, type));
    if (method == "DELETE")
        return ToAnswer(client.Delete(target, sent));
    ADD_FAILURE() << "unsupported method " << method;
    return {};
}

Answer LocalDbTest::Fetch(const std::string& url) {
    std::string origin = Origin();
    if (url.rfind(origin + "/", 0) != 0) {
        ADD_FAILURE() << url << " is not an address of " << origin;
        return {};
    }
    httplib::Client client("127.0.0.1", server->Port());
    return ToAnswer(client.Get(url.substr(origin.size())));
}

Answer LocalDbTest::Upload(const std::string& kind, const std::string& part, const std::string& filename,
                           const std::string& bytes) {
    httplib::Client client("127.0.0.1", server->Port());
    httplib::Headers headers = {{"X-Knack-Application-Id", "local-app"},
                                {"X-Knack-REST-API-KEY", "local-key"}};
    httplib::MultipartFormDataItems items = {{part, bytes, filename, ""}};
    return ToAnswer(client.Post("/v1/applications/local-app/assets/" + kind + "/upload", headers, items));
}

json LocalDbTest::SignInUser(const std::string& email, const std::string& password) {
    auto answer = Send("POST", "/v1/applications/local-app/session",
                       json{{"email", email}, {"password", password}}.dump());
    EXPECT_EQ(answer.status, 200) << answer.body;
    return answer.Json()["session"]["user"];
}

} // namespace LocalDbTests
