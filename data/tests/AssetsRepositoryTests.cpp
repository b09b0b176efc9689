#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/repository/DownloadSettings.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "data/schema/KnackResponses.h"
#include "data/tests/AssetsTestKeys.h"
#include "data/tests/RepositoryTestFixture.h"
#include "platform/net/HttpClient.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/TourDatabaseServer.h"

using namespace std::chrono_literals;
using Corvane::Core::Data::Bytes;
using Corvane::Core::Data::DownloadSettings;
using Corvane::Core::Data::KnackRepositoryOptions;
using Corvane::Core::Data::KnackRequestException;
using Corvane::Core::Data::KnackSettings;
using Corvane::Core::Data::KnackVirtualTourRepository;
using Corvane::Core::Models::Asset;
using Corvane::Core::Models::CorvaneSession;
using Engine::LogLevel;
using json = nlohmann::json;

namespace {

constexpr const char* ApiKey = "rest-api-key-51d0";
constexpr const char* Token = "account-token-9f2e";
constexpr const char* Domain = "cdn.test";
constexpr const char* KeyPairId = "K2JCJMDEHXQW5F";
constexpr const char* AssetsPath = "/v1/objects/object_33/records";
constexpr const char* LinksPath = "/v1/objects/object_34/records";
constexpr const char* GuidesPath = "/v1/objects/object_6/records";
constexpr const char* SkyboxPath = "/v1/objects/object_37/records";
constexpr const char* FileUploadPath = "/v1/applications/app-1/assets/file/upload";
constexpr const char* ImageUploadPath = "/v1/applications/app-1/assets/image/upload";

json Links(std::initializer_list<const char*> ids) {
    json list = json::array();
    for (const char* id : ids)
        list.push_back({{"id", id}, {"identifier", std::string("name of ") + id}});
    return list;
}

json OneLink(const json& id) {
    return json::array({{{"id", id}, {"identifier", nullptr}}});
}

class AssetsRepositoryTest : public DataTests::RepositoryTestFixture {
protected:
    AssetsRepositoryTest() : RepositoryTestFixture(ApiKey) {}

    std::unique_ptr<KnackVirtualTourRepository> repo = Make(true);

    // Replaces the base check: the signing key and the account token must stay
    // out of the log as well as the REST key.
    void TearDown() override {
        DownloadSettings::SetCurrent({});
        const std::string all = logs.Joined();
        EXPECT_EQ(all.find(ApiKey), std::string::npos);
        EXPECT_EQ(all.find(Token), std::string::npos);
        EXPECT_EQ(all.find("PRIVATE KEY"), std::string::npos);
        EXPECT_EQ(all.find(AssetsTest::Keys().privatePem.substr(40, 24)), std::string::npos);
        Engine::Debug::SetDefaultSinkEnabled(true);
    }

    std::unique_ptr<KnackVirtualTourRepository> Make(bool signing, std::optional<std::string> token = {}) {
        KnackRepositoryOptions options = Options(std::move(token));
        if (signing) {
            options.cloudFrontDomain = Domain;
            options.cloudFrontKeyPairId = KeyPairId;
            // As a setting usually carries it: on one line.
            options.cloudFrontPrivateKey = AssetsTest::OneLine(AssetsTest::Keys().privatePem);
        }
        return std::make_unique<KnackVirtualTourRepository>(std::move(options));
    }

    template <typename T> std::string FailureOf(Engine::Task<T> task) {
        EXPECT_TRUE(Finish(task));
        try {
            task.Result();
        } catch (const std::exception& e) {
            return e.what();
        }
        ADD_FAILURE() << "the task did not fail";
        return {};
    }

    std::vector<Testing::RecordedRequest> RequestsTo(const std::string& method,
                                                     const std::string& path) const {
        std::vector<Testing::RecordedRequest> found;
        for (auto& r : server.Requests())
            if (r.method == method && r.path == path)
                found.push_back(r);
        return found;
    }

    bool Signed(const std::optional<std::string>& url, const std::string& resource) const {
        if (!url || url->rfind(resource + "?", 0) != 0)
            return false;
        return AssetsTest::VerifiesAsSignedLink(*url, KeyPairId, AssetsTest::Keys().publicPem);
    }

    std::shared_ptr<Asset> NewAsset(const char* host, const char* key) const {
        auto asset = std::make_shared<Asset>();
        asset->Name = "photo.jpg";
        asset->S3Key = key;
        asset->MimeType = "image/jpeg";
        asset->Size = 12345;
        asset->Layout = "2D";
        asset->HostId = host;
        return asset;
    }

    void SeedAsset(const char* id, const char* key, const char* mime, json thumbnail) {
        server.Seed("object_33", {{"id", id},
                                  {"field_279", std::string("asset ") + id},
                                  {"field_292", key},
                                  {"field_284", mime},
                                  {"field_287", thumbnail},
                                  {"field_293", "360"}});
    }
};

// ---- Creating assets ----

TEST_F(AssetsRepositoryTest, TwoAssetsOfOneGuideReadTheGuideOnce) {
    server.Seed("object_6", {{"id", "g1"}, {"field_70", Links({"acc-1"})}});
    server.Seed("object_6", {{"id", "g2"}, {"field_70", Links({"acc-2"})}});
    auto first = NewAsset("g1", "public/g1/ab12cd-photo.jpg");
    auto second = NewAsset("g1", "public/g1/ef34ab-other.jpg");

    const auto firstId = Await(repo->AddAsset(first));
    const auto secondId = Await(repo->AddAsset(second));

    ASSERT_TRUE(firstId && secondId);
    EXPECT_NE(*firstId, *secondId);
    const auto guideReads = RequestsTo("GET", GuidesPath);
    ASSERT_EQ(guideReads.size(), 1u);
    EXPECT_EQ(guideReads[0].filters, json::parse(R"([{"field":"id","value":"g1"}])"));
    EXPECT_EQ(first->AccountId, "acc-1");
    EXPECT_EQ(second->AccountId, "acc-1");

    const auto posts = RequestsTo("POST", AssetsPath);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(json::parse(posts[0].body), json::parse(R"({
        "id": null, "field_279": "photo.jpg", "field_292": "public/g1/ab12cd-photo.jpg",
        "field_284": "image/jpeg", "field_286": 12345, "field_288": false, "field_285": "done",
        "field_293": "2D", "field_287": "public/g1/ab12cd-photo.jpg", "field_289": null, "field_290": null,
        "field_291": [{"id": "g1", "identifier": null}], "field_295": [{"id": "acc-1", "identifier": null}]})"));
    EXPECT_EQ(json::parse(posts[1].body)["field_295"], OneLink("acc-1"));
    EXPECT_EQ(json::parse(posts[1].body)["field_287"], "public/g1/ef34ab-other.jpg");
}

TEST_F(AssetsRepositoryTest, AGuideWithoutAnAccountLinksNoAccountAndIsNotCached) {
    server.Seed("object_6", {{"id", "g1"}, {"field_70", json::array()}});
    auto first = NewAsset("g1", "public/g1/a.jpg");
    auto second = NewAsset("g1", "public/g1/b.jpg");
    Await(repo->AddAsset(first));
    Await(repo->AddAsset(second));

    EXPECT_EQ(RequestsTo("GET", GuidesPath).size(), 2u); // nothing was cached
    EXPECT_EQ(first->AccountId, std::nullopt);
    for (const auto& post : RequestsTo("POST", AssetsPath))
        EXPECT_EQ(json::parse(post.body)["field_295"], OneLink(nullptr));

    // A host without a guide record fares the same, rather than failing.
    auto orphan = NewAsset("g-missing", "public/x/c.jpg");
    EXPECT_TRUE(Await(repo->AddAsset(orphan)));
    EXPECT_EQ(orphan->AccountId, std::nullopt);
}

TEST_F(AssetsRepositoryTest, AnAssetWithItsAccountReadsNoGuide) {
    auto asset = NewAsset("g1", "public/g1/a.jpg");
    asset->AccountId = "acc-9";
    EXPECT_TRUE(Await(repo->AddAsset(asset)));
    EXPECT_TRUE(RequestsTo("GET", GuidesPath).empty());
    EXPECT_EQ(json::parse(server.LastRequest().body)["field_295"], OneLink("acc-9"));

    EXPECT_NE(FailureOf(repo->AddAsset(nullptr)), "");
}

TEST_F(AssetsRepositoryTest, AGuideReadThatFailsFailsTheCreation) {
    server.Script("GET", GuidesPath, 500, "{}");
    EXPECT_NE(FailureOf(repo->AddAsset(NewAsset("g1", "k"))), "");
    EXPECT_TRUE(RequestsTo("POST", AssetsPath).empty());
}

TEST_F(AssetsRepositoryTest, SessionLinksAndTheOlderSessionAssetsAreWrittenAsTheDatabaseExpects) {
    EXPECT_TRUE(Await(repo->AddSessionAsset("s1", "a1")));
    auto link = server.LastRequest();
    EXPECT_EQ(link.path, LinksPath);
    EXPECT_EQ(json::parse(link.body),
              (json{{"id", nullptr}, {"field_297", OneLink("s1")}, {"field_298", OneLink("a1")}}));

    Asset asset;
    asset.Name = "Shared picture";
    asset.Type = "image";
    CorvaneSession session;
    session.Id = "s1";
    EXPECT_TRUE(
        Await(repo->AddTourSessionAsset(asset, session, "up-1", "f.jpg", "https://files.test/f.jpg")));
    auto older = server.LastRequest();
    EXPECT_EQ(older.path, "/v1/objects/object_21/records");
    EXPECT_EQ(json::parse(older.body), json::parse(R"({
        "id": null, "field_157": "Shared picture", "field_158": [{"id": "s1", "identifier": null}],
        "field_159": null, "field_160": null, "field_161": "image",
        "field_176": {"id": "up-1", "url": null, "filename": "f.jpg", "hostUploadUrl": "https://files.test/f.jpg"}})"));

    const std::string id = server.Seed("object_21", {{"field_157", "x"}});
    EXPECT_EQ(Await(repo->DeleteSharedAsset(id)), R"({"delete":true})");
    EXPECT_EQ(server.LastRequest().method, "DELETE");
    EXPECT_EQ(server.LastRequest().target, "/v1/objects/object_21/records/" + id);
}

// ---- Reading assets ----

TEST_F(AssetsRepositoryTest, SessionWithoutLinksGivesAnEmptyListAfterOneRequest) {
    server.Seed("object_34", {{"field_297", Links({"other"})}, {"field_298", Links({"a1"})}});
    auto assets = Await(repo->GetSessionAssetsAsync("s1", false));
    ASSERT_TRUE(assets);
    EXPECT_TRUE(assets->empty());
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.LastRequest().filters, json::parse(R"([{"field":"field_297","value":"s1"}])"));
}

TEST_F(AssetsRepositoryTest, SessionAssetsAreReadByTheirLinksAndSigned) {
    server.Seed("object_34", {{"field_297", Links({"s1"})}, {"field_298", Links({"a1"})}});
    server.Seed("object_34", {{"field_297", Links({"s1"})}, {"field_298", json::array()}}); // dropped
    server.Seed("object_34", {{"field_297", Links({"s1"})}, {"field_298", Links({"a2"})}});
    SeedAsset("a1", "public/g1/a1.jpg", "image/jpeg",
              {{"url", "public/g1/a1-thumb.jpg"}, {"thumb_url", "t"}});
    SeedAsset("a2", "streams/a2/index.m3u8", "application/x-mpegURL", "streams/a2/thumb.jpg");
    SeedAsset("a3", "public/g1/a3.jpg", "image/jpeg", "public/g1/a3.jpg");

    auto assets = Await(repo->GetSessionAssetsAsync("s1", false));
    ASSERT_TRUE(assets);
    ASSERT_EQ(assets->size(), 2u);
    const auto& requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, AssetsPath);
    EXPECT_EQ(requests[1].Query("filters"),
              R"({"match":"or","rules":[{"field":"id","value":"a1"},{"field":"id","value":"a2"}]})");

    const Asset& image = *(*assets)[0];
    EXPECT_EQ(image.Id, "a1");
    EXPECT_EQ(image.Type, "360");
    EXPECT_TRUE(Signed(image.Url, "https://cdn.test/public/g1/a1.jpg")) << image.Url.value_or("");
    EXPECT_TRUE(Signed(image.ThumbnailUrl, "https://cdn.test/public/g1/a1-thumb.jpg"));

    // A stream keeps its plain address (its segments could not carry the
    // signature), while its thumbnail is signed.
    const Asset& stream = *(*assets)[1];
    EXPECT_EQ(stream.Url, "https://cdn.test/streams/a2/index.m3u8");
    EXPECT_TRUE(Signed(stream.ThumbnailUrl, "https://cdn.test/streams/a2/thumb.jpg"));
}

TEST_F(AssetsRepositoryTest, FailedReadsOfSessionAssets) {
    server.Seed("object_34", {{"field_297", Links({"s1"})}, {"field_298", Links({"a7"})}});
    server.Seed("object_34", {{"field_297", Links({"s1"})}, {"field_298", Links({"a8"})}});

    // The asset read fails: null, with the first id logged.
    server.Script("GET", AssetsPath, 503, "{}");
    EXPECT_EQ(Await(repo->GetSessionAssetsAsync("s1", false)), std::nullopt);
    const auto errors = logs.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(" exception ida7 e", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("503"), std::string::npos) << errors[0];

    // The link read fails: the task fails.
    server.Script("GET", LinksPath, 500, "{}");
    EXPECT_NE(FailureOf(repo->GetSessionAssetsAsync("s1", false)), "");
}

TEST_F(AssetsRepositoryTest, SessionAssetsThroughTheViewTakeTheAssetIdFromTheLink) {
    server.MapView("scene_221", "view_515", "object_90");
    server.Seed("object_90", {{"id", "link-1"},
                              {"field_297", Links({"s1"})},
                              {"field_298", Links({"a1"})},
                              {"field_292", "public/g1/a1.jpg"},
                              {"field_284", "image/png"},
                              {"field_287", {{"url", "public/g1/a1-thumb.jpg"}}}});
    server.Seed("object_90", {{"id", "link-2"}, {"field_297", Links({"s2"})}, {"field_298", Links({"a2"})}});

    auto assets = Await(repo->GetSessionAssetsAsync("s1", true));
    ASSERT_TRUE(assets);
    ASSERT_EQ(assets->size(), 1u);
    EXPECT_EQ((*assets)[0]->Id, "a1");
    EXPECT_TRUE(Signed((*assets)[0]->Url, "https://cdn.test/public/g1/a1.jpg"));
    EXPECT_EQ(server.LastRequest().path, "/v1/pages/scene_221/views/view_515/records");
    EXPECT_EQ(server.LastRequest().filters, json::parse(R"([{"field":"field_297","value":"s1"}])"));

    server.Script("GET", "/v1/pages/scene_221/views/view_515/records", 500, "{}");
    EXPECT_EQ(Await(repo->GetSessionAssetsAsync("s1", true)), std::nullopt);
    EXPECT_TRUE(logs.Has(LogLevel::Error, "Unexpected error while requesting session assets."));
}

TEST_F(AssetsRepositoryTest, OneSessionAssetIsFoundByItsIdAlone) {
    SeedAsset("a1", "public/g1/a1.jpg", "image/jpeg", "public/g1/a1.jpg");
    auto asset = Await(repo->GetSessionAssetAsync("some-other-session", "a1"));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->Id, "a1");
    EXPECT_TRUE(Signed(asset->Url, "https://cdn.test/public/g1/a1.jpg"));
    EXPECT_EQ(server.LastRequest().filters,
              json::parse(R"({"match":"or","rules":[{"field":"id","value":"a1"}]})"));

    EXPECT_EQ(Await(repo->GetSessionAssetAsync("s1", "a-missing")), nullptr);
    EXPECT_TRUE(logs.Lines(LogLevel::Error).empty());

    server.Script("GET", AssetsPath, 500, "{}");
    EXPECT_EQ(Await(repo->GetSessionAssetAsync("s1", "a1")), nullptr);
    EXPECT_TRUE(logs.Has(LogLevel::Error, "Unexpected error while requesting session asset."));
    EXPECT_EQ(logs.Lines(LogLevel::Exception).size(), 1u);
}

TEST_F(AssetsRepositoryTest, AnInstanceWithoutSigningSettingsCannotHandOutAssets) {
    auto plain = Make(false);
    server.Seed("object_34", {{"field_297", Links({"s1"})}, {"field_298", Links({"a1"})}});
    SeedAsset("a1", "public/g1/a1.jpg", "image/jpeg", "public/g1/a1.jpg");

    EXPECT_NE(FailureOf(plain->GetSessionAssetsAsync("s1", false)), "");
    EXPECT_EQ(Await(plain->GetSessionAssetAsync("s1", "a1")), nullptr);
    EXPECT_TRUE(logs.Has(LogLevel::Error, "Unexpected error while requesting session asset."));
    EXPECT_THROW(plain->GenerateSignedUrl(std::string("k")), std::logic_error);
    // Nothing to sign, nothing to fail.
    EXPECT_EQ(plain->GenerateSignedUrl(std::nullopt), std::nullopt);
}

TEST_F(AssetsRepositoryTest, ABadPrivateKeyFailsEverySigningWithoutBeingLogged) {
    KnackRepositoryOptions options;
    KnackSettings settings;
    settings.restUrl = server.BaseUrl();
    options.settings = settings;
    options.client = &client;
    options.cloudFrontDomain = Domain;
    options.cloudFrontKeyPairId = KeyPairId;
    options.cloudFrontPrivateKey =
        "-----BEGIN PRIVATE KEY-----\\nc2VjcmV0LWtleS10ZXh0\\n-----END PRIVATE KEY-----";
    KnackVirtualTourRepository broken(std::move(options));
    EXPECT_THROW(broken.GenerateSignedUrl(std::string("a")), std::invalid_argument);
    EXPECT_THROW(broken.GenerateSignedUrl(std::string("b")), std::invalid_argument);

    server.Seed("object_37", {{"field_356", Links({"acc-1"})}, {"field_360", "sky.jpg"}});
    EXPECT_EQ(Await(broken.GetCustomSkyboxAssetAsync("acc-1")), nullptr);
    EXPECT_FALSE(logs.Contains("c2VjcmV0LWtleS10ZXh0"));
}

TEST_F(AssetsRepositoryTest, CustomSkyboxes) {
    server.Seed("object_37",
                {{"id", "c1"}, {"field_356", Links({"acc-1"})}, {"field_360", "skyboxes/acc-1/sky.jpg"}});
    server.Seed("object_37", {{"id", "c2"}, {"field_356", Links({"acc-2"})}, {"field_360", " \t"}});
    server.Seed("object_37", {{"id", "c3"}, {"field_356", Links({"acc-3"})}});

    auto sky = Await(repo->GetCustomSkyboxAssetAsync("acc-1"));
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->Id, "c1");
    EXPECT_EQ(sky->AccountId, "acc-1");
    EXPECT_TRUE(Signed(sky->Url, "https://cdn.test/skyboxes/acc-1/sky.jpg"));
    EXPECT_EQ(server.LastRequest().path, SkyboxPath);
    EXPECT_EQ(server.LastRequest().filters, json::parse(R"([{"field":"field_356","value":"acc-1"}])"));

    for (const char* account : {"acc-2", "acc-3", "acc-none"})
        EXPECT_EQ(Await(repo->GetCustomSkyboxAssetAsync(account)), nullptr) << account;
    EXPECT_TRUE(logs.Lines(LogLevel::Error).empty());

    server.Script("GET", SkyboxPath, 200, "not json");
    EXPECT_EQ(Await(repo->GetCustomSkyboxAssetAsync("acc-1")), nullptr);
    EXPECT_TRUE(logs.Has(LogLevel::Error, "Unexpected error while requesting custom skybox asset."));
}

TEST_F(AssetsRepositoryTest, GuideIdByEmailMatchesTheAddressExactly) {
    server.Seed("object_6", {{"id", "g1"}, {"field_45", {{"email", "guide@example.com"}}}});
    EXPECT_EQ(Await(repo->GetTourGuideIdByEmail("guide@example.com")), "g1");
    EXPECT_EQ(server.LastRequest().filters,
              json::parse(R"([{"field":"field_45","value":"guide@example.com"}])"));

    EXPECT_NE(FailureOf(repo->GetTourGuideIdByEmail("nobody@example.com")), "");
    // Even when the database matches without regard to case.
    server.Script("GET", GuidesPath, 200,
                  R"({"records":[{"id":"g1","field_45":{"email":"Guide@Example.com"}}]})");
    EXPECT_NE(FailureOf(repo->GetTourGuideIdByEmail("guide@example.com")), "");
}

// ---- Uploads ----

TEST_F(AssetsRepositoryTest, UploadsSendOneFilePartWithExactHeaders) {
    const std::string answer =
        R"({"id":"up-1","filename":"photo.jpg","public_url":"https://files.test/photo.jpg"})";
    server.Script("POST", FileUploadPath, 200, answer);
    server.Script("POST", ImageUploadPath, 200, answer);
    const Bytes bytes = {0xff, 0xd8, 0x00, '\r', '\n', '-', '-', 0xd9};
    struct Case {
        bool image;
        std::string path;
        std::string part;
    };
    for (const Case& c : {Case{false, FileUploadPath, "files"}, Case{true, ImageUploadPath, "images"}}) {
        auto task = c.image ? repo->UploadImage("photo.jpg", bytes) : repo->UploadFile("photo.jpg", bytes);
        auto response = Await(std::move(task));
        ASSERT_TRUE(response);
        EXPECT_EQ(response->id, "up-1");
        EXPECT_EQ(response->FileName, "photo.jpg");
        EXPECT_EQ(response->PublicUrl, "https://files.test/photo.jpg");

        const auto request = server.LastRequest();
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.Header("X-Knack-Application-Id"), "app-1");
        EXPECT_EQ(request.Header("Content-Type").value_or("").rfind("multipart/form-data; boundary=", 0), 0u);
        ASSERT_EQ(request.parts.size(), 1u);
        EXPECT_EQ(request.parts[0].rawHeaders,
                  "Content-Disposition: form-data; name=\"" + c.part + "\"; filename=\"photo.jpg\"");
        EXPECT_EQ(request.parts[0].body, std::string(bytes.begin(), bytes.end()));
    }
    EXPECT_TRUE(logs.Has(LogLevel::Info, "POST response JSON: " + answer));
}

TEST_F(AssetsRepositoryTest, AFileNameCarryingLineBreaksAddsNoHeader) {
    server.Script("POST", FileUploadPath, 200, R"({"id":"up-1"})");
    Await(repo->UploadFile("x.jpg\"\r\nContent-Type: text/html\r\n\r\n<b>", Bytes{'a'}));
    const auto request = server.LastRequest();
    ASSERT_EQ(request.parts.size(), 1u);
    EXPECT_EQ(request.parts[0].headers.size(), 1u);
    EXPECT_EQ(request.parts[0].contentType, "");
    EXPECT_EQ(
        request.parts[0].rawHeaders,
        R"(Content-Disposition: form-data; name="files"; filename="x.jpg\"Content-Type: text/html<b>")");
    EXPECT_EQ(request.parts[0].body, "a");
}

TEST_F(AssetsRepositoryTest, PostImageUploadsToTheFileEndpointAndLogsTheAnswer) {
    server.Script("POST", FileUploadPath, 200,
                  R"({"id":"up-1","filename":"shot.jpg","public_url":"https://files.test/shot.jpg"})");
    auto [id, url] = Await(repo->postImage(Bytes(5, 'x'), "shot.jpg"));
    EXPECT_EQ(id, "up-1");
    EXPECT_EQ(url, "https://files.test/shot.jpg");
    EXPECT_EQ(server.LastRequest().path, FileUploadPath);
    const auto lines = logs.Lines(LogLevel::Info);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], " upload postImage 5");
    EXPECT_EQ(lines[2], " fileUploadResponse up-1 public ulrhttps://files.test/shot.jpg");

    server.ClearScripts();
    server.Script("POST", FileUploadPath, 200, "");
    EXPECT_NE(FailureOf(repo->postImage(Bytes(5, 'x'), "shot.jpg")), "");
    server.ClearScripts();
    server.Script("POST", FileUploadPath, 413, "{}");
    EXPECT_NE(FailureOf(repo->postImage(Bytes(5, 'x'), "shot.jpg")), "");
}

// ---- Downloads ----

TEST_F(AssetsRepositoryTest, DownloadsCarryNoneOfTheDatabaseHeaders) {
    auto signedIn = Make(true, Token);
    const std::string bytes("\xff\xd8\0jpeg\r\n", 8);
    server.Script("GET", "/files/photo.jpg",
                  Testing::ScriptedResponse{200, bytes, "image/jpeg", {}, 0, false});
    auto result =
        Await(signedIn->DownloadFileAsync(server.Origin() + "/files/photo.jpg?Expires=1&Signature=sig-77"));
    ASSERT_TRUE(result);
    EXPECT_EQ(std::string(result->begin(), result->end()), bytes);
    const auto request = server.LastRequest();
    EXPECT_EQ(request.Query("Signature"), "sig-77");
    for (const char* header : {"X-Knack-Application-Id", "X-Knack-REST-API-KEY", "Authorization"})
        EXPECT_EQ(request.Header(header), std::nullopt) << header;
    EXPECT_TRUE(logs.Lines().empty()) << logs.Joined();
}

TEST_F(AssetsRepositoryTest, DownloadsFollowRedirectsOnlyToWebAddresses) {
    const std::string bytes = "picture";
    server.Script("GET", "/files/photo.jpg",
                  Testing::ScriptedResponse{200, bytes, "image/jpeg", {}, 0, false});
    server.Script(
        "GET", "/files/moved",
        Testing::ScriptedResponse{302, "", "text/plain", {{"Location", "/files/photo.jpg"}}, 0, false});
    server.Script(
        "GET", "/files/evil",
        Testing::ScriptedResponse{302, "", "text/plain", {{"Location", "file:///etc/hostname"}}, 0, false});

    auto moved = Await(repo->DownloadFileAsync(server.Origin() + "/files/moved"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(std::string(moved->begin(), moved->end()), bytes);

    server.ClearRequests();
    EXPECT_EQ(Await(repo->DownloadFileAsync(server.Origin() + "/files/evil?Signature=sig-secret")),
              std::nullopt);
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_TRUE(logs.Has(LogLevel::Error,
                         "Unexpected error while downloading from " + server.Origin() + "/files/evil"));
    EXPECT_EQ(logs.Lines(LogLevel::Exception).size(), 1u);
    EXPECT_FALSE(logs.Contains("sig-secret"));
}

TEST_F(AssetsRepositoryTest, DownloadsOfAddressesThatAreNotWebAddressesSendNothing) {
    struct Case {
        std::string address;
        bool logged;
    };
    const Case cases[] = {
        {"", false},
        {"files/photo.jpg", false},
        {"/v1/objects/object_33/records", false},
        {"127.0.0.1/files/photo.jpg", false},
        {"C:\\photos\\a.jpg", false},
        {"http:/files/photo.jpg", false},
        {"file:///etc/hostname", true},
        {"ftp://127.0.0.1/photo.jpg", true},
        {"http://", true},
    };
    for (const auto& c : cases) {
        logs.Clear();
        EXPECT_EQ(Await(repo->DownloadFileAsync(c.address)), std::nullopt) << c.address;
        EXPECT_EQ(logs.Has(LogLevel::Error, "Unexpected error while downloading from " + c.address), c.logged)
            << c.address << ": " << logs.Joined();
    }
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(AssetsRepositoryTest, FailedDownloadsLogTheAddressWithoutItsQuery) {
    server.Script("GET", "/files/missing.jpg", 404, "{}");
    EXPECT_EQ(Await(repo->DownloadFileAsync(server.Origin() + "/files/missing.jpg?Signature=sig-secret&x=1")),
              std::nullopt);
    const auto errors = logs.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unexpected error while downloading from " + server.Origin() + "/files/missing.jpg");
    const auto exceptions = logs.Lines(LogLevel::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("404"), std::string::npos) << exceptions[0];
    EXPECT_FALSE(logs.Contains("sig-secret"));
}

TEST_F(AssetsRepositoryTest, DownloadsAreCappedBySize) {
    DownloadSettings limits;
    limits.maxBytes = 1024;
    DownloadSettings::SetCurrent(limits);
    server.Script("GET", "/files/fits.bin", 200, std::string(1024, 'a'));
    server.Script("GET", "/files/big.bin", 200, std::string(4096, 'b'));

    auto fits = Await(repo->DownloadFileAsync(server.Origin() + "/files/fits.bin"));
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->size(), 1024u);
    EXPECT_EQ(Await(repo->DownloadFileAsync(server.Origin() + "/files/big.bin")), std::nullopt);
    EXPECT_TRUE(logs.Has(LogLevel::Error,
                         "Unexpected error while downloading from " + server.Origin() + "/files/big.bin"));
    EXPECT_EQ(DownloadSettings{}.maxBytes, std::size_t{64} * 1024 * 1024);
}

} // namespace
