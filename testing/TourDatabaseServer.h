#pragma once
// A local stand-in of the hosted tour database for tests: real HTTP on
// 127.0.0.1 at a port chosen when it starts, answered from its own threads.
//
// It records every request, answers scripted responses first (per method and
// decoded path), and otherwise serves seeded records the way the hosted REST
// interface does:
//   GET    /v1/objects/{object}/records              list read (filters, page, rows_per_page)
//   GET    /v1/objects/{object}/records/{id}         one record
//   POST   /v1/objects/{object}/records              create; answers the bare new record
//   PUT    /v1/objects/{object}/records/{id}         merge the body's members; answers the record
//   DELETE /v1/objects/{object}/records/{id}         {"delete":true}
//   GET    /v1/pages/{scene}/views/{view}/records    list read of the object mapped to the view
//   POST   /v1/pages/{scene}/views/{view}/records    create through the view's form
// Lists answer {"records":[...],"total_pages":P,"current_page":N,"total_records":n}.
// Anything else answers 404, and bad input 400, with {"errors":[{"message":"..."}]}.
// An object never seeded reads as empty; a view must be mapped first.
//
// Every method is thread-safe. The destructor stops the server and joins its
// threads; requests held by a "never answer" script are released first.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Testing {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One part of a multipart/form-data body.
struct RecordedPart {
    std::string
        rawHeaders;       // the part's header lines exactly as sent, joined by "\r\n", without the blank line
    HeaderList headers;   // the same, split into name and value
    std::string name;     // from Content-Disposition
    std::string filename; // from Content-Disposition; empty when none
    std::string contentType;
    std::string body; // the part's bytes

    std::optional<std::string> Header(std::string_view name) const;
};

struct RecordedRequest {
    std::string method;
    std::string target; // the request target as sent: path and raw query
    std::string path;   // percent-decoded path
    HeaderList query;   // decoded names and values, in the order sent
    // The "filters" query value parsed as JSON; null when absent, discarded when malformed.
    nlohmann::json filters;
    HeaderList headers; // names and values as received (grouped by name, not in arrival order)
    std::string body;
    std::vector<RecordedPart> parts; // for multipart/form-data bodies

    std::optional<std::string> Header(std::string_view name) const; // name compared without case
    std::optional<std::string> Query(std::string_view name) const;  // the first value of that name
};

struct ScriptedResponse {
    int status = 200;
    std::string body; // sent as given, malformed or not
    std::string contentType = "application/json; charset=utf-8";
    HeaderList headers;
    int delayMs = 0;
    // Never answers until ReleaseHeld() or the server stops (for client time-outs).
    bool hold = false;
};

class TourDatabaseServer {
public:
    // Starts listening on 127.0.0.1 at once.
    TourDatabaseServer();
    ~TourDatabaseServer();
    TourDatabaseServer(const TourDatabaseServer&) = delete;
    TourDatabaseServer& operator=(const TourDatabaseServer&) = delete;

    int Port() const;
    // "http://127.0.0.1:{port}": request paths start with "/v1/".
    std::string Origin() const;
    // "http://127.0.0.1:{port}/v1/", the REST address the transport is given.
    std::string BaseUrl() const;
    // Stops answering and joins the threads; idempotent.
    void Stop();

    // Scripts for one method and decoded path ("/v1/objects/object_3/records")
    // queue up: each request takes the next one, and the last one stays for
    // every later request. They take precedence over the seeded records.
    void Script(const std::string& method, const std::string& path, int status, std::string body,
                int delayMs = 0);
    void Script(const std::string& method, const std::string& path, ScriptedResponse response);
    void ScriptNoAnswer(const std::string& method, const std::string& path);
    void ClearScripts();
    // Every later request, scripted or served, waits this long before it is
    // answered (zero: none), as over a slow network.
    void SetResponseDelay(std::chrono::milliseconds delay);
    // Lets every held request answer its scripted response.
    void ReleaseHeld();
    // Requests waiting in a "never answer" script right now.
    std::size_t HeldCount() const;

    // Adds a record to an object; a record without a text "id" gets a new one.
    // Returns the record's id.
    std::string Seed(const std::string& object, nlohmann::json record);
    void MapView(const std::string& scene, const std::string& view, const std::string& object);
    std::vector<nlohmann::json> Records(const std::string& object) const;
    std::optional<nlohmann::json> Record(const std::string& object, const std::string& id) const;

    std::vector<RecordedRequest> Requests() const;
    std::size_t RequestCount() const;
    // Throws std::logic_error when nothing was received yet.
    RecordedRequest LastRequest() const;
    void ClearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// Splits a multipart/form-data body; empty when the body does not follow the boundary.
std::vector<RecordedPart> ParseMultipart(std::string_view body, std::string_view boundary);

} // namespace Testing
