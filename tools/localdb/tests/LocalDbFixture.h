#pragma once
// A local tour database on a fresh SQLite file in a temporary folder, served
// on 127.0.0.1, and a small HTTP client for it.
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/localdb/Database.h"
#include "tools/localdb/Server.h"

namespace LocalDbTests {

using nlohmann::json;

// Removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

struct Answer {
    int status = 0; // 0 when the request failed to reach the server
    std::string contentType;
    std::string body;
    json Json() const { return json::parse(body, nullptr, false); }
    std::string ErrorMessage() const; // errors[0].message, or "" when the body is not an error body
};

enum class Headers { Valid, None, WrongKey, WrongApp };

std::string PercentEncode(const std::string& text);
std::string FiltersQuery(const json& filters); // "filters=" and the encoded JSON

// Demo ids the tests refer to.
inline constexpr const char* kTourHarbour = "6650f0a0c0ffee0000000201";
inline constexpr const char* kTourOldTown = "6650f0a0c0ffee0000000202";
inline constexpr const char* kGuide = "6650f0a0c0ffee0000000601";
inline constexpr const char* kGuest = "6650f0a0c0ffee0000000701";
inline constexpr const char* kDemoPassword = "localdb-demo";

class LocalDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the same file again, as a restart of the program would, on a new port.
    void Restart();
    void Close();
    void Open();

    Answer Send(const std::string& method, const std::string& target, const std::string& body = "",
                Headers headers = Headers::Valid, const httplib::Headers& extra = {});
    Answer Get(const std::string& target, Headers headers = Headers::Valid,
               const httplib::Headers& extra = {}) {
        return Send("GET", target, "", headers, extra);
    }
    // GET of an absolute address of this server, with no database headers.
    Answer Fetch(const std::string& url);
    Answer Upload(const std::string& kind, const std::string& part, const std::string& filename,
                  const std::string& bytes);
    json SignInUser(const std::string& email, const std::string& password);

    std::string Origin() const { return server->Origin(); }

    TempDir dir;
    std::filesystem::path dbFile = dir.Path() / "tour.sqlite";
    std::unique_ptr<LocalDb::Database> database;
    std::unique_ptr<LocalDb::Server> server;
};

} // namespace LocalDbTests
