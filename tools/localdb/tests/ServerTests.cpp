#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LocalDbFixture.h"
#include "tools/common/avatars/DemoAvatars.h"
#include "tools/localdb/DateTimeField.h"
#include "tools/localdb/Secrets.h"

using nlohmann::json;

namespace LocalDbTests {
namespace {

constexpr const char* kSessionsPath = "/v1/objects/object_3/records?format=raw&rows_per_page=500&";

std::vector<std::string> Codes(const json& page) {
    std::vector<std::string> codes;
    for (const auto& record : page["records"])
        codes.push_back(record.value("field_98", ""));
    return codes;
}

json CodeFilter(const std::string& code, bool includeSpectatorCode) {
    json rules = json::array({{{"field", "field_98"}, {"value", code}}});
    if (includeSpectatorCode)
        rules.push_back({{"field", "field_371"}, {"value", code}});
    return {{"match", "or"}, {"rules", rules}};
}

} // namespace

TEST_F(LocalDbTest, SessionsAreReadByCodeAndByTour) {
    struct Case {
        std::string name;
        json filters;
        std::vector<std::string> codes;
    };
    const std::vector<Case> cases = {
        {"session code", CodeFilter("48291", true), {"48291"}},
        {"session code without spectator rule", CodeFilter("73015", false), {"73015"}},
        {"spectator code", CodeFilter("66120", true), {"91527"}},
        {"spectator code needs its rule", CodeFilter("66120", false), {}},
        {"unknown code", CodeFilter("00000", true), {}},
        {"codes compare with case", CodeFilter("4829", true), {}},
        {"by tour", json::array({{{"field", "field_27"}, {"value", kTourOldTown}}}), {"91527", "26480"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = Get(kSessionsPath + FiltersQuery(c.filters));
        ASSERT_EQ(answer.status, 200) << answer.body;
        auto page = answer.Json();
        EXPECT_EQ(Codes(page), c.codes);
        EXPECT_EQ(page["total_records"], c.codes.size());
        EXPECT_EQ(page["total_pages"], 1);
        EXPECT_EQ(page["current_page"], 1);
    }
}

TEST_F(LocalDbTest, SessionListsSortByStartAndPage) {
    auto ascending =
        Get("/v1/objects/object_3/records?format=raw&rows_per_page=500&sort_field=field_79&sort_order=asc");
    ASSERT_EQ(ascending.status, 200) << ascending.body;
    EXPECT_EQ(Codes(ascending.Json()), (std::vector<std::string>{"48291", "73015", "91527", "26480"}));

    auto descending = Get("/v1/objects/object_3/records?sort_field=field_79&sort_order=desc");
    EXPECT_EQ(Codes(descending.Json()), (std::vector<std::string>{"26480", "91527", "73015", "48291"}));

    auto secondPage = Get("/v1/objects/object_3/records?sort_field=field_98&rows_per_page=3&page=2").Json();
    EXPECT_EQ(Codes(secondPage), (std::vector<std::string>{"91527"}));
    EXPECT_EQ(secondPage["total_records"], 4);
    EXPECT_EQ(secondPage["total_pages"], 2);
    EXPECT_EQ(secondPage["current_page"], 2);
}

TEST_F(LocalDbTest, DemoSetHoldsWhatTheSessionListJoins) {
    auto now =
        LocalDb::MakeDateTimeField(std::chrono::system_clock::now())["iso_timestamp"].get<std::string>();
    auto sessions = Get(kSessionsPath).Json()["records"];
    ASSERT_EQ(sessions.size(), 4u);
    for (const auto& session : sessions) {
        EXPECT_GT(session["field_79"]["iso_timestamp"].get<std::string>(), now) << session.dump();
        EXPECT_EQ(session["field_61"][0]["identifier"], "Robin Guide");
    }
    EXPECT_EQ(sessions[2]["field_372"], true);

    // The tour carries its provider's logo, served by this server like any upload.
    auto tours = Get("/v1/objects/object_2/records?format=raw&rows_per_page=500&" +
                     FiltersQuery(json::array({{{"field", "id"}, {"value", kTourHarbour}}})))
                     .Json()["records"];
    ASSERT_EQ(tours.size(), 1u);
    EXPECT_EQ(tours[0]["field_14"][0]["identifier"], "Harbour Light Tours");
    for (const auto& url : {tours[0]["field_10"]["url"], tours[0]["field_86"]["url"]}) {
        auto picture = Fetch(url.get<std::string>());
        ASSERT_EQ(picture.status, 200) << url;
        EXPECT_EQ(picture.contentType, "image/png");
        EXPECT_EQ(picture.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    }

    auto configs = Get("/v1/objects/object_19/records?format=raw&rows_per_page=500&").Json()["records"];
    ASSERT_EQ(configs.size(), 2u);
    EXPECT_EQ(configs[0]["field_214"], -1);
    EXPECT_TRUE(configs[0]["field_215"].is_number_integer());
    auto ice = json::parse(configs[0]["field_143"].get<std::string>());
    EXPECT_TRUE(ice["servers"][0].contains("URL"));
    EXPECT_EQ(tours[0]["field_146"][0]["id"], configs[0]["id"]);
}

TEST_F(LocalDbTest, CreatedRecordsSurviveARestart) {
    json rating = {{"field_302", false},
                   {"field_304", "Guest"},
                   {"field_315", "6650f0a0c0ffee0000000301"},
                   {"field_307", false},
                   {"id", "ignored"}};
    auto created = Send("POST", "/v1/objects/object_35/records?format=raw", rating.dump());
    ASSERT_EQ(created.status, 200) << created.body;
    std::string id = created.Json()["id"].get<std::string>();
    EXPECT_TRUE(LocalDb::IsRecordId(id)) << id;
    EXPECT_EQ(created.Json()["field_304"], "Guest");

    auto merged =
        Send("PUT", "/v1/objects/object_35/records/" + id + "?format=raw", R"({"field_302": true})");
    ASSERT_EQ(merged.status, 200) << merged.body;
    EXPECT_EQ(merged.Json()["field_302"], true);
    EXPECT_EQ(merged.Json()["field_304"], "Guest");

    // A session created through the session form lands among the sessions.
    auto viaForm =
        Send("POST", "/v1/pages/scene_92/views/view_186/records?format=raw",
             json{{"field_27", json::array({{{"id", kTourHarbour}}})}, {"field_98", "55555"}}.dump());
    ASSERT_EQ(viaForm.status, 200) << viaForm.body;
    EXPECT_EQ(viaForm.Json()["field_27"][0]["identifier"], "Harbour Lights");

    Restart();
    auto read = Get("/v1/objects/object_35/records/" + id);
    ASSERT_EQ(read.status, 200) << read.body;
    EXPECT_EQ(read.Json(), merged.Json());
    EXPECT_EQ(Codes(Get(kSessionsPath + FiltersQuery(CodeFilter("55555", true))).Json()),
              std::vector<std::string>{"55555"});

    auto deleted = Send("DELETE", "/v1/objects/object_35/records/" + id);
    ASSERT_EQ(deleted.status, 200);
    EXPECT_EQ(deleted.Json(), (json{{"delete", true}}));
    Restart();
    EXPECT_EQ(Get("/v1/objects/object_35/records/" + id).status, 404);
}

TEST_F(LocalDbTest, SignInChecksTheSeededAccounts) {
    struct Case {
        std::string email;
        std::string password;
        int status;
        std::string object; // of the signed-in profile
    };
    const std::vector<Case> cases = {
        {"guest@localdb.test", kDemoPassword, 200, "object_7"},
        {"Guide@LocalDB.test", kDemoPassword, 200, "object_6"},
        {"guest@localdb.test", "localdb-demO", 401, ""},
        {"nobody@localdb.test", kDemoPassword, 401, ""},
        {"guest@localdb.test", "", 401, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email + " / " + c.password);
        auto answer = Send("POST", "/v1/applications/local-app/session",
                           json{{"email", c.email}, {"password", c.password}}.dump());
        ASSERT_EQ(answer.status, c.status) << answer.body;
        if (c.status != 200) {
            EXPECT_EQ(answer.ErrorMessage(), "Email or password incorrect.");
            continue;
        }
        auto user = answer.Json()["session"]["user"];
        EXPECT_EQ(user["token"].get<std::string>().size(), 64u);
        EXPECT_EQ(user["profile_objects"][0]["object"], c.object);
        EXPECT_EQ(user["profile_objects"][0]["entry_id"], user["id"]);
        EXPECT_EQ(user["approval_status"], "approved");
        EXPECT_FALSE(user["values"].contains("field_51"));
    }
    auto guide = SignInUser("guide@localdb.test", kDemoPassword);
    EXPECT_EQ(guide["id"], kGuide);
    EXPECT_EQ(guide["values"]["name"]["first"], "Robin");
}

TEST_F(LocalDbTest, SignedInVisitorReadsItsOwnAssignmentsAndChangesItsPassword) {
    auto guest = SignInUser("guest@localdb.test", kDemoPassword);
    ASSERT_EQ(guest["id"], kGuest);
    auto added = Send("POST", "/v1/objects/object_8/records?format=raw",
                      json{{"field_56", json::array({{{"id", kGuest}}})},
                           {"field_55", json::array({{{"id", "6650f0a0c0ffee0000000302"}}})},
                           {"field_272", true},
                           {"field_57", nullptr}}
                          .dump());
    ASSERT_EQ(added.status, 200) << added.body;
    ASSERT_TRUE(database->Reserve("someone-else", "48291").assignmentCreated);

    const std::string view = "/v1/pages/scene_221/views/view_448/records?format=raw&rows_per_page=50";
    auto mine = Get(view, Headers::Valid, {{"Authorization", guest["token"].get<std::string>()}});
    ASSERT_EQ(mine.status, 200) << mine.body;
    ASSERT_EQ(mine.Json()["records"].size(), 1u);
    EXPECT_EQ(mine.Json()["records"][0]["field_55"][0]["id"], "6650f0a0c0ffee0000000302");
    EXPECT_EQ(Get(view).status, 401);
    EXPECT_EQ(Get(view, Headers::Valid, {{"Authorization", "not-a-token"}}).status, 401);

    // The visitor update the sign-in flow sends: the password is taken, never answered.
    json update = {{"id", kGuest},
                   {"field_72", "headset-1"},
                   {"field_50", {{"email", "guest@localdb.test"}}},
                   {"field_51", "new-secret"},
                   {"field_210", {{"url", nullptr}}}};
    auto updated =
        Send("PUT", std::string("/v1/objects/object_7/records/") + kGuest + "?format=raw", update.dump());
    ASSERT_EQ(updated.status, 200) << updated.body;
    EXPECT_FALSE(updated.Json().contains("field_51"));
    EXPECT_EQ(updated.Json()["field_49"]["first"], "Demo"); // members not sent stay
    Restart();
    EXPECT_EQ(Send("POST", "/v1/applications/local-app/session",
                   json{{"email", "guest@localdb.test"}, {"password", kDemoPassword}}.dump())
                  .status,
              401);
    EXPECT_EQ(SignInUser("guest@localdb.test", "new-secret")["id"], kGuest);
}

TEST_F(LocalDbTest, UploadedBytesComeBackFromThePublicAddress) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes.push_back(static_cast<char>((i * 37) & 0xff)); // NULs and high bytes included
    auto answer = Upload("file", "files", "shot 1.jpg", bytes);
    ASSERT_EQ(answer.status, 200) << answer.body;
    auto upload = answer.Json();
    EXPECT_TRUE(LocalDb::IsRecordId(upload["id"].get<std::string>()));
    EXPECT_EQ(upload["filename"], "shot 1.jpg");
    std::string url = upload["public_url"].get<std::string>();
    EXPECT_EQ(url, Origin() + "/files/" + upload["id"].get<std::string>() + "/shot%201.jpg");
    auto fetched = Fetch(url);
    ASSERT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body, bytes);
    EXPECT_EQ(fetched.contentType, "image/jpeg");

    auto image = Upload("image", "images", "../../secret/pic.png", "png bytes");
    ASSERT_EQ(image.status, 200) << image.body;
    EXPECT_EQ(image.Json()["filename"], "pic.png");
    EXPECT_EQ(Fetch(image.Json()["public_url"].get<std::string>()).body, "png bytes");

    auto wrongPart = Upload("image", "files", "pic.png", "x");
    EXPECT_EQ(wrongPart.status, 400);
    EXPECT_EQ(wrongPart.ErrorMessage(), "The upload holds no part named \"images\"");
    EXPECT_EQ(Fetch(Origin() + "/files/" + upload["id"].get<std::string>() + "/other.jpg").status, 404);

    // A record keeps the address across a restart on another port.
    auto asset = Send("POST", "/v1/objects/object_21/records",
                      json{{"field_176", {{"id", upload["id"]}, {"hostUploadUrl", url}}}}.dump());
    ASSERT_EQ(asset.status, 200);
    Restart();
    auto stored = Get("/v1/objects/object_21/records/" + asset.Json()["id"].get<std::string>()).Json();
    std::string movedUrl = stored["field_176"]["hostUploadUrl"].get<std::string>();
    EXPECT_EQ(movedUrl.rfind(Origin() + "/files/", 0), 0u) << movedUrl;
    EXPECT_EQ(Fetch(movedUrl).body, bytes);
}

TEST_F(LocalDbTest, BadRequestsGetAnErrorAnswerAndTheServerGoesOn) {
    const std::string missing = "6650f0a0c0ffee0000000999";
    struct Case {
        std::string method;
        std::string target;
        std::string body;
        Headers headers;
        int status;
    };
    const std::vector<Case> cases = {
        {"POST", "/v1/objects/object_3/records", "{\"field_98\": ", Headers::Valid, 400},
        {"PUT", "/v1/objects/object_3/records/6650f0a0c0ffee0000000301", "[1,", Headers::Valid, 400},
        {"POST", "/v1/objects/object_3/records", "[1, 2]", Headers::Valid, 400},
        {"POST", "/v1/objects/object_8/records", R"({"field_55": 7})", Headers::Valid, 400},
        {"GET", "/v1/objects/object_99/records", "", Headers::Valid, 404},
        {"POST", "/v1/objects/object_99/records", "{}", Headers::Valid, 404},
        {"GET", "/v1/objects/object_3'%3B%20DROP%20TABLE%20records%3B--/records", "", Headers::Valid, 404},
        {"GET", "/v1/objects/object_3/records/x'%20OR%20'1'%3D'1", "", Headers::Valid, 404},
        {"GET", "/v1/nothing/here", "", Headers::Valid, 404},
        {"GET", "/elsewhere", "", Headers::None, 404},
        {"PATCH", "/v1/objects/object_3/records", "{}", Headers::Valid, 404},
        {"GET", "/v1/objects/object_3/records?filters=%5B%7Bbad", "", Headers::Valid, 400},
        {"GET",
         "/v1/objects/object_3/records?" +
             FiltersQuery(
                 json::array({{{"field", "field_98"}, {"operator", "sounds like"}, {"value", "x"}}})),
         "", Headers::Valid, 400},
        {"GET", "/v1/objects/object_3/records?filters=%22text%22", "", Headers::Valid, 400},
        {"GET", "/v1/objects/object_3/records?rows_per_page=ten", "", Headers::Valid, 400},
        {"GET", "/v1/objects/object_3/records?rows_per_page=%FF", "", Headers::Valid, 400},
        {"GET", "/v1/objects/object_3/records?sort_field=field_79&sort_order=up", "", Headers::Valid, 400},
        {"GET", "/v1/objects/object_3/records/" + missing, "", Headers::Valid, 404},
        {"PUT", "/v1/objects/object_3/records/" + missing, "{}", Headers::Valid, 404},
        {"DELETE", "/v1/objects/object_3/records/" + missing, "", Headers::Valid, 404},
        {"GET", "/v1/pages/scene_1/views/view_1/records", "", Headers::Valid, 404},
        {"POST", "/v1/pages/scene_86/views/view_164/records", "{}", Headers::Valid, 400},
        {"GET", "/v1/objects/object_3/records", "", Headers::None, 401},
        {"GET", "/v1/objects/object_3/records", "", Headers::WrongKey, 401},
        {"GET", "/v1/objects/object_3/records", "", Headers::WrongApp, 401},
        {"POST", "/v1/applications/local-app/session", "not json", Headers::Valid, 400},
        {"POST", "/v1/applications/local-app/session", R"({"email": 1})", Headers::Valid, 400},
        {"POST", "/v1/applications/other-app/session", "{}", Headers::Valid, 404},
        {"POST", "/v1/applications/local-app/assets/file/upload", "{}", Headers::Valid, 400},
        {"POST", "/v1/applications/local-app/assets/video/upload", "{}", Headers::Valid, 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.target);
        auto answer = Send(c.method, c.target, c.body, c.headers);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        EXPECT_EQ(answer.contentType, "application/json; charset=utf-8");
        EXPECT_NE(answer.ErrorMessage(), "") << answer.body;
    }
    auto after = Get(kSessionsPath);
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(after.Json()["total_records"], 4);
}

TEST_F(LocalDbTest, DeeplyNestedJsonIsRefusedWithoutWalkingIt) {
    // 50,000 levels in about 100 KB: walking that recursively overflows the stack.
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    const std::string body = R"({"field_98": )" + deep + "}";
    struct Case {
        std::string method;
        std::string target;
        std::string body;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"POST", "/v1/objects/object_3/records", body, "Invalid JSON: the request body is nested too deeply"},
        {"PUT", "/v1/objects/object_3/records/6650f0a0c0ffee0000000301", body,
         "Invalid JSON: the request body is nested too deeply"},
        {"POST", "/v1/pages/scene_92/views/view_186/records", body,
         "Invalid JSON: the request body is nested too deeply"},
        {"POST", "/v1/applications/local-app/session", body,
         "Invalid JSON: the request body is nested too deeply"},
        {"GET",
         "/v1/objects/object_3/records?filters=" +
             PercentEncode(std::string(100, '[') + std::string(100, ']')),
         "", "Invalid filters: the value is nested too deeply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.target.substr(0, 60));
        auto answer = Send(c.method, c.target, c.body);
        EXPECT_EQ(answer.status, 400) << answer.body.substr(0, 200);
        EXPECT_EQ(answer.ErrorMessage(), c.message);
    }
    // Nesting that records and filters really use still goes through.
    const std::string nested = R"({"field_98": "N1", "field_90": {"a": [[{"b": [1, {"c": null}]}]]}})";
    EXPECT_EQ(Send("POST", "/v1/objects/object_3/records", nested).status, 200);
    EXPECT_EQ(Get(kSessionsPath).Json()["total_records"], 5);
}

TEST_F(LocalDbTest, AnUploadNamedInBrokenUtf8IsRefusedBeforeAnythingIsStored) {
    auto storedFiles = [&] {
        std::size_t count = 0;
        std::error_code error;
        for (std::filesystem::directory_iterator it(database->FilesDirectory(), error), end;
             !error && it != end; it.increment(error))
            ++count;
        return count;
    };
    const std::size_t before = storedFiles();
    auto answer = Upload("file", "files", "shot\xff\xfe.jpg", "jpeg bytes");
    EXPECT_EQ(answer.status, 400) << answer.body;
    EXPECT_EQ(answer.ErrorMessage(), "Invalid file name: it is not valid UTF-8");
    EXPECT_EQ(storedFiles(), before) << "no orphan file";
    // The next upload is stored and answered as usual.
    auto next = Upload("file", "files", "shot.jpg", "jpeg bytes");
    ASSERT_EQ(next.status, 200) << next.body;
    EXPECT_EQ(Fetch(next.Json()["public_url"].get<std::string>()).body, "jpeg bytes");
    EXPECT_EQ(storedFiles(), before + 1);
}

TEST_F(LocalDbTest, AnInternalFailureAnswersWithoutItsDetails) {
    // A file where the uploads folder should be: storing the bytes fails inside.
    std::filesystem::remove_all(database->FilesDirectory());
    std::ofstream(database->FilesDirectory()) << "in the way";
    auto answer = Upload("file", "files", "shot.jpg", "jpeg bytes");
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(answer.ErrorMessage(), "Internal error");
    EXPECT_EQ(answer.body.find(database->FilesDirectory().filename().string()), std::string::npos)
        << answer.body;
    EXPECT_EQ(Get(kSessionsPath).status, 200) << "the server goes on";
}

TEST_F(LocalDbTest, JoinPageAnswersWithoutDatabaseHeaders) {
    EXPECT_EQ(Fetch(Origin() + "/join").status, 200);
    EXPECT_EQ(Fetch(Origin() + "/v1/objects/object_1/records").status, 401)
        << "the REST routes still need them";
}

} // namespace LocalDbTests

namespace LocalDbTests {

TEST_F(LocalDbTest, AvatarHostServesEveryDemoModelAndThumbnail) {
    for (const auto& avatar : Tools::DemoAvatars()) {
        SCOPED_TRACE(avatar.name);
        auto model = Fetch(Origin() + "/avatars/" + avatar.name + ".glb");
        EXPECT_EQ(model.status, 200);
        EXPECT_EQ(model.body, Tools::MakeAvatarGlb(avatar.options));
        auto thumbnail = Fetch(Origin() + "/avatars/" + avatar.name + ".png");
        EXPECT_EQ(thumbnail.status, 200);
        EXPECT_EQ(thumbnail.body.substr(1, 3), "PNG");
    }
    // The two spellings of the hands node are both on offer.
    EXPECT_EQ(Tools::DemoAvatars()[0].options.handsNode, "Wolf3D.Avatar_Renderer_Hands");
    EXPECT_EQ(Tools::DemoAvatars()[1].options.handsNode, "Wolf3D_Hands");
    EXPECT_EQ(Fetch(Origin() + "/avatars/nobody.glb").status, 404);
    EXPECT_EQ(Fetch(Origin() + "/avatars/../files").status, 404);
}

} // namespace LocalDbTests
