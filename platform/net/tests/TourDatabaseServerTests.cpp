/*
 * Drives an in-process database server over real HTTP and checks how it answers record reads and
 * writes, how scripted answers take precedence over stored rows, and what it records of a request.
 * A test prepares the server by direct calls (Seed, Script, MapView), sends requests through the
 * client and compares the response, the stored rows or LastRequest. Requests go out strictly one
 * after another, because the fixture pumps the frame driver until each answer is in; LastRequest
 * is therefore the request just sent.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "testing/FrameDriver.h"
#include "testing/TourDatabaseServer.h"

using json = nlohmann::json;
using Net::HttpRequest;
using Net::HttpResponse;

namespace {

// Members are destroyed in reverse order: the client goes first, while the driver and the server
// it may still be talking to exist.
class TourDatabaseServerTest : public ::testing::Test {
protected:
    Testing::TourDatabaseServer server;
    Testing::FrameDriver driver;
    Net::HttpClient client;

    // pathAndQuery is appended to the server's origin as it stands, so callers encode it
    // themselves. No header is added here, which lets the tests check exactly what arrives.
    HttpResponse Send(const std::string& method, const std::string& pathAndQuery, std::string body = "",
                      Net::HttpHeaders headers = {}) {
        HttpRequest request;
        request.method = method;
        request.url = server.Origin() + pathAndQuery;
        request.body = std::move(body);
        request.headers = std::move(headers);
        auto task = client.SendAsync(std::move(request));
        EXPECT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 10.0));
        return std::move(task.Result());
    }

    // more lands in front of "filters=", so a value that is not empty has to end with "&", as in
    // "sort_order=asc&". The filters are percent-encoded because JSON's quotes and a possible "&"
    // would otherwise break up the query.
    HttpResponse Read(const std::string& path, const json& filters, const std::string& more = "") {
        return Send("GET", path + "?format=raw&rows_per_page=500&" + more +
                               "filters=" + Net::UrlEncode(filters.dump()));
    }

    // Keeps the order of the rows in the answer. An answer that is not JSON, or has no records,
    // makes parse or at throw, which fails the test.
    static std::vector<std::string> Ids(const HttpResponse& response) {
        std::vector<std::string> ids;
        auto body = json::parse(response.body);
        for (const auto& row : body.at("records"))
            ids.push_back(row.at("id").get<std::string>());
        return ids;
    }
};

} // namespace

TEST_F(TourDatabaseServerTest, ListReadWithAnOrFilterOfIds) {
    auto a = server.Seed("object_3", {{"field_90", "Morning"}});
    server.Seed("object_3", {{"field_90", "Noon"}});
    auto c = server.Seed("object_3", {{"field_90", "Evening"}});
    // The rules name c before a, yet the rows are expected as a, c: a filter selects rows and does
    // not order them. The "Noon" row matches neither rule and must be missing.
    json filters = {{"match", "or"},
                    {"rules", {{{"field", "id"}, {"value", c}}, {{"field", "id"}, {"value", a}}}}};

    auto response = Read("/v1/objects/object_3/records", filters, "sort_field=field_79&sort_order=asc&");

    ASSERT_EQ(response.status, 200) << response.body;
    EXPECT_EQ(Ids(response), (std::vector<std::string>{a, c})) << "rows come in stored order";
    auto body = json::parse(response.body);
    EXPECT_EQ(body["total_records"], 2);
    EXPECT_EQ(body["total_pages"], 1);
    EXPECT_EQ(body["current_page"], 1);
    EXPECT_EQ(body["records"][0]["field_90"], "Morning");
    EXPECT_EQ(server.LastRequest().filters, filters);
}

TEST_F(TourDatabaseServerTest, RecordsTheRequestWithDecodedFiltersAndExactHeaders) {
    // The quotes and the "&" are the point of this value: unencoded, the "&" would end the filters
    // parameter after "hi".
    json filters = json::array({{{"field", "field_13"}, {"operator", "is"}, {"value", "Say \"hi\" & go"}}});
    std::string query = "format=raw&rows_per_page=500&filters=" + Net::UrlEncode(filters.dump());
    Send("GET", "/v1/objects/object_2/records?" + query, "",
         {{"X-Knack-Application-Id", "app-123"},
          {"X-Knack-REST-API-KEY", "key-456"},
          {"Authorization", "tok"}});

    auto recorded = server.LastRequest();
    EXPECT_EQ(recorded.method, "GET");
    // target keeps the query encoded exactly as sent, while query below holds the decoded pairs in
    // their order, and filters holds the parsed JSON.
    EXPECT_EQ(recorded.target, "/v1/objects/object_2/records?" + query);
    EXPECT_EQ(recorded.path, "/v1/objects/object_2/records");
    EXPECT_EQ(recorded.query, (Testing::HeaderList{
                                  {"format", "raw"}, {"rows_per_page", "500"}, {"filters", filters.dump()}}));
    EXPECT_EQ(recorded.filters, filters);
    EXPECT_EQ(recorded.Header("X-Knack-Application-Id"), "app-123");
    EXPECT_EQ(recorded.Header("X-Knack-REST-API-KEY"), "key-456");
    EXPECT_EQ(recorded.Header("Authorization"), "tok");
    // nullopt means the header was not sent at all, which differs from one sent empty. The client
    // must add neither of these two to a GET.
    EXPECT_EQ(recorded.Header("Content-Type"), std::nullopt);
    EXPECT_EQ(recorded.Header("Expect"), std::nullopt);
}

TEST_F(TourDatabaseServerTest, JsonBodiesArriveExactlyWithOnlyTheCallersContentType) {
    std::string body = R"({"field_72":"device","id":null})";
    for (std::string method : {"POST", "PUT"}) {
        server.Script(method, "/v1/echo", 200, "{}");
        Send(method, "/v1/echo", body, {{"Content-Type", "application/json"}});
        auto recorded = server.LastRequest();
        EXPECT_EQ(recorded.method, method);
        EXPECT_EQ(recorded.body, body);
        EXPECT_EQ(recorded.Header("Content-Type"), "application/json");
        EXPECT_EQ(recorded.Header("Content-Length"), std::to_string(body.size()));
    }
    // libcurl by default labels such a POST as a form, so the missing header shows that the client
    // suppresses this default when the caller gives no type.
    Send("POST", "/v1/echo", "raw bytes");
    EXPECT_EQ(server.LastRequest().Header("Content-Type"), std::nullopt)
        << "no content type of libcurl's own";
    server.Script("DELETE", "/v1/echo", 200, R"({"delete":true})");
    Send("DELETE", "/v1/echo");
    EXPECT_EQ(server.LastRequest().method, "DELETE");
    EXPECT_EQ(server.LastRequest().body, "");
}

TEST_F(TourDatabaseServerTest, ScriptsAnswerFirstInTurnAndTheLastOneStays) {
    // The scripts below hide this row; it shows up again once ClearScripts has removed them.
    server.Seed("object_19", {{"field_1", "x"}});
    // Scripts are registered for the path alone; the requests below carry a query and are matched
    // all the same.
    server.Script("GET", "/v1/objects/object_19/records", 500, R"({"errors":[{"message":"boom"}]})");
    server.Script("GET", "/v1/objects/object_19/records", 200, "{not json");

    auto first = Send("GET", "/v1/objects/object_19/records?format=raw&rows_per_page=500&");
    EXPECT_EQ(first.status, 500);
    EXPECT_EQ(first.body, R"({"errors":[{"message":"boom"}]})");
    EXPECT_FALSE(first.IsSuccess());
    // Two rounds, since one could not tell whether the last script is kept or used up by its first
    // answer.
    for (int i = 0; i < 2; ++i) {
        auto later = Send("GET", "/v1/objects/object_19/records?format=raw&rows_per_page=500&");
        EXPECT_EQ(later.status, 200);
        EXPECT_EQ(later.body, "{not json");
    }
    server.ClearScripts();
    EXPECT_EQ(Ids(Send("GET", "/v1/objects/object_19/records")).size(), 1u);
    // 1 + 2 + 1: requests answered by a script are counted as well.
    EXPECT_EQ(server.RequestCount(), 4u);
}

TEST_F(TourDatabaseServerTest, ViewReadsMatchConnectionsAndFlags) {
    server.MapView("scene_221", "view_448", "object_8");
    json toS1 = json::array({{{"id", "s1"}, {"identifier", "Session one"}}});
    json toS2 = json::array({{{"id", "s2"}, {"identifier", "Session two"}}});
    // The connection may stand in the field itself, as here, or in the field with the "_raw"
    // suffix when the field holds display markup, as in the next row. A filter on field_55 has to
    // find both.
    auto inField = server.Seed("object_8", {{"field_55", toS1}, {"field_272", true}});
    auto inRaw = server.Seed(
        "object_8", {{"field_55", "<span>Session one</span>"}, {"field_55_raw", toS1}, {"field_272", true}});
    server.Seed("object_8", {{"field_55_raw", toS2}, {"field_272", true}});
    auto invalid = server.Seed("object_8", {{"field_55_raw", toS1}, {"field_272", false}});

    // The filter gives the id "s1" and not the identifier "Session one", so a match on the
    // displayed text would find nothing.
    auto bySession = json::array({{{"field", "field_55"}, {"value", "s1"}}});
    EXPECT_EQ(Ids(Read("/v1/pages/scene_221/views/view_448/records", bySession)),
              (std::vector<std::string>{inField, inRaw, invalid}));
    // Two rules in a plain array must both hold: the row with field_272 false, still present in
    // the read above, drops out. This read goes through the object's path and the one above
    // through the mapped view, both reaching the same rows.
    auto validOnly =
        json::array({{{"field", "field_55"}, {"value", "s1"}}, {{"field", "field_272"}, {"value", true}}});
    EXPECT_EQ(Ids(Read("/v1/objects/object_8/records", validOnly)),
              (std::vector<std::string>{inField, inRaw}));
}

TEST_F(TourDatabaseServerTest, PagesHonourRowsPerPageAndPage) {
    std::vector<std::string> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(server.Seed("object_7", {{"field_72", "d" + std::to_string(i)}}));
    struct Case {
        std::string query;
        std::vector<std::string> rows;
        int pages;
        int page;
    };
    // Five rows at two a page make three pages, the last with the single row ids[4]. Page 9 lies
    // past the end and is no error: it has no rows, but still the true totals and the number asked
    // for. Without a page parameter the answer is page 1.
    for (const auto& c : std::vector<Case>{{"rows_per_page=2&page=1", {ids[0], ids[1]}, 3, 1},
                                           {"rows_per_page=2&page=3", {ids[4]}, 3, 3},
                                           {"rows_per_page=2&page=9", {}, 3, 9},
                                           {"rows_per_page=500", ids, 1, 1},
                                           {"rows_per_page=500&page=1", ids, 1, 1}}) {
        auto response = Send("GET", "/v1/objects/object_7/records?format=raw&" + c.query);
        EXPECT_EQ(Ids(response), c.rows) << c.query;
        auto body = json::parse(response.body);
        EXPECT_EQ(body["total_pages"], c.pages) << c.query;
        EXPECT_EQ(body["current_page"], c.page) << c.query;
        EXPECT_EQ(body["total_records"], 5) << c.query;
    }
}

TEST_F(TourDatabaseServerTest, CreateUpdateAndDeleteRecords) {
    server.MapView("scene_92", "view_186", "object_3");
    // The null id in the body leaves the choice to the server, which answers with an id of its
    // own.
    auto created = Send("POST", "/v1/objects/object_7/records?format=raw", R"({"id":null,"field_72":"dev"})",
                        {{"Content-Type", "application/json"}});
    ASSERT_EQ(created.status, 200);
    auto record = json::parse(created.body);
    std::string id = record.at("id");
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(record["field_72"], "dev");
    // The answer to a create is the whole stored record, id included, not just the fields that
    // were sent.
    EXPECT_EQ(server.Record("object_7", id), record);

    auto throughView = json::parse(
        Send("POST", "/v1/pages/scene_92/views/view_186/records?format=raw", R"({"field_90":"Tour"})").body);
    EXPECT_NE(throughView.at("id"), id);
    // The write through the view ended up in object_3, the object the view was mapped to at the
    // start.
    EXPECT_EQ(server.Records("object_3").size(), 1u);

    // The id in the path decides which record changes; the one in the body must not overwrite it.
    // An update merges: field_72 was not sent and keeps "dev".
    auto updated = Send("PUT", "/v1/objects/object_7/records/" + id + "?format=raw",
                        R"({"id":"ignored","field_210":{"url":"https://avatar"}})");
    EXPECT_EQ(updated.status, 200);
    auto merged = json::parse(updated.body);
    EXPECT_EQ(merged["id"], id);
    EXPECT_EQ(merged["field_72"], "dev");
    EXPECT_EQ(merged["field_210"]["url"], "https://avatar");

    auto deleted = Send("DELETE", "/v1/objects/object_7/records/" + id);
    EXPECT_EQ(json::parse(deleted.body), json({{"delete", true}}));
    EXPECT_EQ(server.Record("object_7", id), std::nullopt);
}

TEST_F(TourDatabaseServerTest, UnknownPathsAndBadInputAnswerWithErrorBodies) {
    struct Case {
        std::string method;
        std::string target;
        std::string body;
        int status;
    };
    // Well-formed JSON with an operator the server does not know: it has to be an error, as an
    // empty result would look like a filter that matched nothing.
    std::string unknownOperator =
        Net::UrlEncode(R"([{"field":"field_1","operator":"is after","value":"x"}])");
    // A target that does not exist (an unknown path, an unmapped view, a missing record) gives
    // 404; input that cannot be understood (a broken body or filter) gives 400.
    for (const auto& c : std::vector<Case>{
             {"GET", "/v1/nowhere", "", 404},
             {"GET", "/v1/pages/scene_1/views/view_9/records", "", 404},
             {"PUT", "/v1/objects/object_7/records/missing", "{}", 404},
             {"DELETE", "/v1/objects/object_7/records/missing", "", 404},
             {"POST", "/v1/objects/object_7/records", "{broken", 400},
             {"GET", "/v1/objects/object_7/records?filters=%5Bnot%20json", "", 400},
             {"GET", "/v1/objects/object_7/records?filters=" + unknownOperator, "", 400},
         }) {
        auto response = Send(c.method, c.target, c.body);
        EXPECT_EQ(response.status, c.status) << c.method << " " << c.target;
        // With exceptions off, malformed text gives a discarded value for which contains returns
        // false, so the next check fails and prints the body instead of ending in a parse error.
        auto body = json::parse(response.body, nullptr, false);
        ASSERT_TRUE(body.contains("errors")) << response.body;
        EXPECT_TRUE(body["errors"][0]["message"].is_string()) << response.body;
    }
}

TEST_F(TourDatabaseServerTest, MultipartPartsAreRecordedWithTheirExactHeaders) {
    const std::string boundary = "----CorvaneBoundary7MA4YWxkTrZu0gW";
    static constexpr char kPicture[] = "\xFF\xD8\xFF\xE0\r\n--not-the-boundary\0\r\n\xFF\xD9";
    // sizeof counts the terminating zero, hence the minus one; the zero inside the picture is
    // kept. The picture also holds a line starting with "--" that is not the boundary, so a parser
    // that stops at zero bytes or at any dashes would cut it short.
    const std::string picture(kPicture, sizeof kPicture - 1);
    const std::string fileHeaders =
        "Content-Disposition: form-data; name=\"files\"; filename=\"shot 1.jpg\"\r\nContent-Type: image/jpeg";
    const std::string noteHeaders = "Content-Disposition: form-data; name=\"note\"";
    // The line break in front of each boundary belongs to the delimiter, not to the part, so
    // picture and "hello" must come back without it. Two more dashes after the last boundary end
    // the body.
    std::string body = "--" + boundary + "\r\n" + fileHeaders + "\r\n\r\n" + picture + "\r\n" + "--" +
                       boundary + "\r\n" + noteHeaders + "\r\n\r\n" + "hello" + "\r\n" + "--" + boundary +
                       "--\r\n";
    std::string contentType = "multipart/form-data; boundary=" + boundary;
    server.Script("POST", "/v1/applications/app-123/assets/image/upload", 200, R"({"id":"upload-1"})");

    auto response = Send("POST", "/v1/applications/app-123/assets/image/upload", body,
                         {{"Content-Type", contentType}, {"X-Knack-Application-Id", "app-123"}});

    EXPECT_EQ(response.body, R"({"id":"upload-1"})");
    auto recorded = server.LastRequest();
    EXPECT_EQ(recorded.body, body);
    EXPECT_EQ(recorded.Header("Content-Type"), contentType);
    ASSERT_EQ(recorded.parts.size(), 2u);
    const auto& file = recorded.parts[0];
    // The header block is kept as sent, without the blank line that ends it.
    EXPECT_EQ(file.rawHeaders, fileHeaders);
    EXPECT_EQ(file.name, "files");
    EXPECT_EQ(file.filename, "shot 1.jpg");
    EXPECT_EQ(file.contentType, "image/jpeg");
    EXPECT_EQ(file.body, picture);
    const auto& note = recorded.parts[1];
    EXPECT_EQ(note.rawHeaders, noteHeaders);
    EXPECT_EQ(note.name, "note");
    // A part without a file name reports an empty string here, while a missing request header is
    // reported as nullopt.
    EXPECT_EQ(note.filename, "");
    EXPECT_EQ(note.Header("content-disposition"), "form-data; name=\"note\"");
    EXPECT_EQ(note.body, "hello");
}
