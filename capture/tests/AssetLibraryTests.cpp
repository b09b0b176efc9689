// The asset library against real parts: the local tour database over HTTP,
// uploads through libcurl to the local object store, links the store's
// content-delivery form accepts, and a file store on a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include <nlohmann/json.hpp>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "app/tests/SessionFakes.h"
#include "capture/CaptureServices.h"
#include "capture/assetlibrary/AssetLibraryService.h"
#include "capture/assetlibrary/MimeTypeMap.h"
#include "capture/files/DefaultFileAccessProvider.h"
#include "capture/files/FileService.h"
#include "capture/screenshots/ScreenshotService.h"
#include "platform/device/CredentialStore.h"
#include "platform/device/Services.h"
#include "platform/engine/runtime/Application.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ObjectStoreClient.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/TourDatabaseServer.h"
#include "tools/objectstore/Crypto.h"
#include "tools/objectstore/Server.h"

namespace fs = std::filesystem;
using Corvane::AssetLibrary::AssetLibraryService;
using Corvane::AssetLibrary::AssetLibraryServiceProfile;
using Corvane::Core::Models::Asset;
using Corvane::Core::Models::CorvaneSession;
using Corvane::Files::LocalFile;
using nlohmann::json;

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr const char* AccessKey = "AKIDCAPTURETEST";
// Sentinels: no log line may ever hold them.
constexpr const char* Secret = "secret-SENTINEL-7c1e";
// SetUp names this bucket twice, as an upload target and as the one the delivery form reads from,
// so an object put through the store's API can be fetched again through a signed link.
constexpr const char* Bucket = "session-assets";
constexpr const char* CdnDomain = "cdn.capture.test";
constexpr const char* KeyPairId = "KCAPTURE";

// The session service as far as the asset library uses it.
class FakeSessionService final : public Framework::BaseService, public Corvane::Sessions::ISessionService {
public:
    FakeSessionService() : BaseService("SessionService") {}
    // Left public so a test can replace or change the session while the registry runs.
    // CurrentSession hands out this same pointer, so resetting its Tour in a test is seen by the
    // library at its next call.
    std::shared_ptr<CorvaneSession> session;

    bool IsQuitting() const override { return false; }
    Corvane::Sessions::SessionState State() const override {
        return Corvane::Sessions::SessionState::UNDEFINED;
    }
    std::shared_ptr<CorvaneSession> CurrentSession() const override { return session; }
    std::shared_ptr<CorvaneSession> PreviousSession() const override { return nullptr; }
    Corvane::Sessions::DisconnectReason DisconnectReason() const override {
        return Corvane::Sessions::DisconnectReason::User;
    }
    bool IsSpectator() const override { return false; }
    std::uint8_t MaxPlayersInRoom() const override { return 30; }
    Engine::Task<void> EnterSessionAsync(std::shared_ptr<CorvaneSession>, bool) override { co_return; }
    Engine::Task<void> QuitSessionAsync(Corvane::Sessions::DisconnectReason) override { co_return; }
    Engine::Task<void> RateSessionAsync(Corvane::Core::Models::SessionRating) override { co_return; }
    void Register(Corvane::Sessions::ISessionServiceHandler*) override {}
    void Unregister(Corvane::Sessions::ISessionServiceHandler*) override {}
};

// Builds the value of a connection field as the database returns it: Links({"acc-1"}) gives
// [{"id":"acc-1","identifier":"acc-1"}]. Starting from json::array() keeps an empty list as []
// instead of null.
json Links(std::initializer_list<const char*> ids) {
    json list = json::array();
    for (const char* id : ids)
        list.push_back({{"id", id}, {"identifier", id}});
    return list;
}

// Sets the name alone. The bytes go to the upload as a separate argument, and FilePath stays unset
// unless a test fills it in.
std::shared_ptr<LocalFile> File(const std::string& name) {
    auto file = std::make_shared<LocalFile>();
    file->SetFileName(name);
    return file;
}

class AssetLibraryTest : public ::testing::Test {
protected:
    // Declared first so that it is built before the other members and destroyed after them; what
    // they log while starting and stopping is captured too.
    Testing::LogCapture logs;
    Testing::FrameDriver driver;
    Testing::TourDatabaseServer database;
    Net::HttpClient http;
    // The process id keeps test processes that run side by side out of each other's folders.
    fs::path folder = fs::temp_directory_path() / ("capture-assets-" + std::to_string(::getpid()));
    // A fresh pair for each fixture. The public half goes to the store in SetUp and the private
    // half to the library in Profile, so a link is accepted when the library signed it with the
    // matching key.
    ObjectStore::KeyPairPem keys = ObjectStore::GenerateRsaKeyPair();
    std::unique_ptr<ObjectStore::Server> store;
    std::unique_ptr<Framework::ServiceRegistry> registry;
    // Borrowed pointers: the tests never delete them, and Start assigns the three services it
    // registers anew for each registry. After a registry is reset they must not be used until
    // Start has run again. `screenshots` stays null unless a test registers that service through
    // extraRegistration.
    FakeSessionService* sessions = nullptr;
    Corvane::Files::FileService* files = nullptr;
    AssetLibraryService* library = nullptr;
    Corvane::Screenshots::ScreenshotService* screenshots = nullptr;
    // Registers more services before the registry starts.
    std::function<void(Framework::ServiceRegistry&)> extraRegistration;

    // Brings up the folders and the object store but no services. Each test calls Start itself,
    // because the profile differs between tests and needs the address of a store that is already
    // running.
    void SetUp() override {
        // Clears what an earlier run with the same process id may have left behind; stale objects
        // would upset the counts from StoredObjects.
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        // Must come before the services start, since the file service keeps its files under this
        // path; the listing test expects a saved file at data/Landscape_1.jpg.
        Engine::Application::SetPersistentDataPath((folder / "data").string());
        ObjectStore::ServerOptions options;
        options.root = folder / "store";
        options.credentials[AccessKey] = Secret;
        options.buckets = {Bucket};
        options.cdnDomain = CdnDomain;
        options.cdnBucket = Bucket;
        options.keyPairs[KeyPairId] = keys.publicKeyPem;
        store = std::make_unique<ObjectStore::Server>(std::move(options));
        store->Start();
    }

    // Takes things down in the reverse of their use: the services first, while the store and the
    // HTTP client they call still exist, then those two. The log checks come last so that lines
    // written during shutdown are covered as well.
    void TearDown() override {
        // The registry is null here when a test has already torn it down and reset it, as the
        // looping screenshot test does.
        if (registry)
            registry->Teardown();
        store->Stop();
        http.Shutdown();
        Engine::Application::SetPersistentDataPath("");
        fs::remove_all(folder);
        EXPECT_FALSE(logs.Contains(Secret));
        EXPECT_FALSE(logs.Contains("PRIVATE KEY"));
    }

    // Describes the local store to the library. Passing another secret leaves the access key
    // valid, so the store recognises the caller but computes a different signature and refuses the
    // upload.
    AssetLibraryServiceProfile Profile(std::string secret = Secret) {
        AssetLibraryServiceProfile profile;
        profile.assetsBucket = Bucket;
        profile.accessKey = AccessKey;
        profile.secretKey = std::move(secret);
        profile.cloudFrontDomain = CdnDomain;
        profile.cloudFrontKeyPairId = KeyPairId;
        profile.cloudFrontPrivateKey = keys.privateKeyPem;
        profile.objectStoreEndpoint = store->Origin();
        // Puts the bucket in the URL path instead of the host name, because the local origin has
        // no host name per bucket.
        profile.objectStorePathStyle = true;
        return profile;
    }

    // Builds a registry around the given profile. All registrations, including those of
    // extraRegistration, have to come before registry->Start(). It can be called again in one test
    // once the previous registry has been torn down and reset.
    void Start(AssetLibraryServiceProfile profile) {
        Corvane::Core::Data::KnackSettings settings;
        settings.restUrl = database.BaseUrl();
        settings.applicationId = "app-1";
        settings.restApiKey = "rest-key";
        registry = std::make_unique<Framework::ServiceRegistry>();
        sessions = registry->RegisterService<FakeSessionService>();
        files = registry->RegisterService<Corvane::Files::FileService>();
        registry->RegisterDataProvider<Corvane::Files::DefaultFileAccessProvider>(files, *files);
        // The library receives the fixture's HTTP client by address, so `http` has to outlive the
        // registry.
        library = registry->RegisterService<AssetLibraryService>(
            std::move(profile), Corvane::AssetLibrary::AssetLibraryServiceOptions{&http, settings});
        if (extraRegistration)
            extraRegistration(*registry);
        registry->Start();
    }
    // Needs Start to have run, since it writes into the registered fake.
    void SetUpSession(const char* id = "s1", const char* guide = "g1") {
        auto session = std::make_shared<CorvaneSession>();
        session->Id = id;
        session->Tour = std::make_shared<Corvane::Core::Models::Tour>();
        if (guide)
            session->Tour->TourGuideId = guide;
        // The guide's address appears in the session nowhere but in this title, in front of
        // "_Channel". The host lookup test depends on it: it seeds a record with that address and
        // expects the record's id.
        session->Tour->Title = "guide@example.com_Channel";
        sessions->session = session;
    }

    // Pumps frames until the task completes, for at most 20 seconds. A failed task rethrows from
    // Result(), which gtest reports as a failure of the test. It cannot be used with Task<void>,
    // because std::move needs a value; such a task is pumped by hand.
    template <typename T> T Await(Engine::Task<T> task) {
        EXPECT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 20.0));
        return std::move(task.Result());
    }
    // The counterpart of Await for tasks that must fail. It returns the exception's message; a
    // task that succeeds records a test failure and yields "". Tests that don't care about the
    // wording therefore compare the result with "".
    template <typename T> std::string FailureOf(Engine::Task<T> task) {
        EXPECT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 20.0));
        try {
            task.Result();
        } catch (const std::exception& e) {
            return e.what();
        }
        ADD_FAILURE() << "the task did not fail";
        return {};
    }
    // Counts the regular files at any depth below the store's root, over all buckets and keys, so
    // a test can tell that nothing was written without knowing the random part of a key. Each
    // entry adds 0 or 1.
    std::size_t StoredObjects() const {
        std::size_t n = 0;
        for (auto& entry : fs::recursive_directory_iterator(folder / "store"))
            n += entry.is_regular_file();
        return n;
    }
};

// Follows one upload to both places it must reach, the object store and the database, and checks
// that the returned asset agrees with them.
TEST_F(AssetLibraryTest, AnUploadIsStoredUnderTheHostsKeyAndRecordedWithItsLayout) {
    Start(Profile());
    // The host record carries the account link, and the uploaded asset's AccountId is taken from
    // it.
    database.Seed("object_6", {{"id", "H1"}, {"field_70", Links({"acc-1"})}});
    struct Case {
        const char* name;
        const char* layout;
    } cases[] = {{"Landscape_20240101093000AM.jpg", "2D"}, {"360_20240101093000AM.jpg", "360"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto asset = Await(library->UploadAsync(File(c.name), Bytes{'j', 'p', 'g'}, "H1"));
        ASSERT_TRUE(asset);
        ASSERT_TRUE(asset->S3Key);
        // Six random hex digits stand between host and name, so the key is matched by pattern, for
        // example "H1/3fa9c1-360_20240101093000AM.jpg".
        EXPECT_TRUE(std::regex_match(*asset->S3Key, std::regex(std::string("H1/[0-9a-f]{6}-") + c.name)))
            << *asset->S3Key;
        // The layout follows from the file name: the one that begins with "360" gets "360", the
        // "Landscape" one gets "2D".
        EXPECT_EQ(asset->Layout, c.layout);
        EXPECT_EQ(asset->Name, c.name);
        EXPECT_EQ(asset->Size, 3);
        EXPECT_EQ(asset->MimeType, "image/jpeg");
        EXPECT_EQ(asset->HostId, "H1");
        EXPECT_EQ(asset->AccountId, "acc-1");
        // The object sits under the key with "public/" in the bucket.
        std::ifstream stored(folder / "store" / Bucket / ("public/" + *asset->S3Key), std::ios::binary);
        // The empty braces make the end-of-stream iterator, so the whole file is read. A missing
        // file reads as "" and fails the comparison.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), "jpg");
        // The record has the database's id and the key without "public/".
        auto record = database.Record("object_33", asset->Id.value_or(""));
        ASSERT_TRUE(record);
        EXPECT_EQ((*record)["field_292"], *asset->S3Key);
        EXPECT_EQ((*record)["field_293"], c.layout);
        EXPECT_EQ((*record)["field_287"], *asset->S3Key);
    }
}

TEST_F(AssetLibraryTest, AWrongSecretIsRefusedByTheStoreAndNothingIsRecorded) {
    Start(Profile("not-the-secret"));
    const auto failure = FailureOf(library->UploadAsync(File("Square.jpg"), Bytes{'x'}, "H1"));
    EXPECT_NE(failure.find("SignatureDoesNotMatch"), std::string::npos) << failure;
    // The secret must not leak through the error text either. TearDown looks for the regular
    // secret alone, so this test has to look for its own one, here and in the log.
    EXPECT_EQ(failure.find("not-the-secret"), std::string::npos);
    EXPECT_TRUE(database.Records("object_33").empty());
    EXPECT_EQ(StoredObjects(), 0u);
    EXPECT_FALSE(logs.Contains("not-the-secret"));
}

TEST_F(AssetLibraryTest, TheHostIdIsFoundByTheGuidesAddressAndABlankOneSendsNothing) {
    Start(Profile());
    SetUpSession();
    database.Seed("object_6", {{"id", "G7"}, {"field_45", {{"email", "guide@example.com"}}}});
    // A host id of a single space counts as missing, which starts the lookup by address.
    auto asset = Await(library->UploadAsync(File("Portrait.jpg"), Bytes{'p'}, " "));
    ASSERT_TRUE(asset);
    // The session's tour names "g1" as its guide, yet the host becomes "G7": the id comes from the
    // record found by address.
    EXPECT_EQ(asset->HostId, "G7");
    // rfind with position 0 can match at the very start alone, so this is a prefix test.
    EXPECT_EQ(asset->S3Key->rfind("G7/", 0), 0u);
    EXPECT_EQ(StoredObjects(), 1u);

    // The guide lookup answers a record without an id: the upload stops before sending.
    database.Script("GET", "/v1/objects/object_6/records", 200,
                    R"({"records":[{"field_45":{"email":"guide@example.com"}}]})");
    EXPECT_NE(FailureOf(library->UploadAsync(File("Portrait2.jpg"), Bytes{'p'}, "")), "");
    // No tour to ask by: the same.
    sessions->session->Tour.reset();
    EXPECT_NE(FailureOf(library->UploadAsync(File("Portrait3.jpg"), Bytes{'p'}, "")), "");
    // Still the one object and the one record of the first upload: both failing calls stopped
    // before anything was sent.
    EXPECT_EQ(StoredObjects(), 1u);
    EXPECT_EQ(database.Records("object_33").size(), 1u);
}

// The object is sent before its record is written, so a failing database leaves an object that no
// record points to. The error line must give its full key, or nobody could find it again.
TEST_F(AssetLibraryTest, AnObjectWhoseRecordFailsIsNamedInTheLogAndTheTaskFails) {
    Start(Profile());
    database.Seed("object_6", {{"id", "H1"}, {"field_70", Links({"acc-1"})}});
    database.Script("POST", "/v1/objects/object_33/records", 500, R"({"errors":[{"message":"down"}]})");
    EXPECT_NE(FailureOf(library->UploadAsync(File("Landscape.jpg"), Bytes{'l'}, "H1")), "");
    EXPECT_EQ(StoredObjects(), 1u);
    bool named = false;
    // regex_match has to cover the whole line, so the wording is fixed along with the key;
    // changing the message in the service means changing it here.
    for (const auto& line : logs.Lines(Engine::LogLevel::Error))
        named = named ||
                std::regex_match(line, std::regex("AssetLibraryService uploaded public/H1/[0-9a-f]{6}-"
                                                  "Landscape\\.jpg but could not write its asset record; "
                                                  "the object stays in the store\\."));
    EXPECT_TRUE(named) << logs.Joined();
}

TEST_F(AssetLibraryTest, UploadAndAddToSessionLinksTheNewAssetToTheSession) {
    Start(Profile());
    SetUpSession("s1", "H1");
    database.Seed("object_6", {{"id", "H1"}, {"field_70", Links({"acc-1"})}});
    // The result is the id of the link record in object_34, not that of the asset.
    auto link = Await(library->UploadAndAddToSessionAsync(sessions->session, File("Square.jpg"), Bytes{'s'}));
    ASSERT_TRUE(link);
    auto record = database.Record("object_34", *link);
    ASSERT_TRUE(record);
    // A link record has two ends: field_297 holds the session and field_298 the asset.
    EXPECT_EQ((*record)["field_297"][0]["id"], "s1");
    const auto assets = database.Records("object_33");
    ASSERT_EQ(assets.size(), 1u);
    EXPECT_EQ((*record)["field_298"][0]["id"], assets[0]["id"]);

    // Bad arguments fail through the returned task, and the messages are compared in full. A blank
    // id is refused like an empty one.
    EXPECT_EQ(FailureOf(library->AddToSessionAsync("", "a1")), "sessionId");
    EXPECT_EQ(FailureOf(library->AddToSessionAsync("s1", " ")), "assetId");
    EXPECT_EQ(FailureOf(library->UploadAsync(nullptr, {}, "H1")), "Argument localFile cannot be null.");
    EXPECT_EQ(FailureOf(library->UploadAsync(std::make_shared<LocalFile>(), {}, "H1")),
              "Local file name not specified (Parameter 'localFile')");
}

TEST_F(AssetLibraryTest, AnUploadedPictureComesBackThroughItsSignedLink) {
    Start(Profile());
    SetUpSession();
    database.Seed("object_6", {{"id", "H1"}, {"field_70", Links({"acc-1"})}});
    auto uploaded = Await(library->UploadAsync(File("Landscape.jpg"), Bytes{'o', 'k'}, "H1"));
    // Reads the asset back by its id, which is the step that supplies the signed Url.
    auto asset = Await(library->GetCurrentSessionAssetAsync(*uploaded->Id));
    ASSERT_TRUE(asset && asset->Url);
    // The link carries the key as recorded, without "public/", although the object is stored with
    // it; the delivery form accepts the shorter path.
    const std::string prefix = std::string("https://") + CdnDomain + "/" + *uploaded->S3Key + "?Expires=";
    ASSERT_EQ(asset->Url->rfind(prefix, 0), 0u) << *asset->Url;

    Net::HttpRequest download;
    download.url = store->Origin() + asset->Url->substr(std::string("https://").size() + strlen(CdnDomain));
    auto response = Await(http.SendAsync(download));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body.view(), "ok");
    // A signed link works for whoever holds it until it expires, so it must not appear in the log.
    EXPECT_FALSE(logs.Contains("Signature="));
}

TEST_F(AssetLibraryTest, TheListingFillsTheCacheThatLookUpsSearch) {
    Start(Profile());
    SetUpSession();
    // Requests for this page view are answered from object_90, whose rows combine a session link,
    // an asset link and the asset's own fields.
    database.MapView("scene_221", "view_515", "object_90");
    // The row is given no id of its own. The listed asset's id has to come from the link in
    // field_298, which is why "a1" is expected below.
    database.Seed("object_90", {{"field_297", Links({"s1"})},
                                {"field_298", Links({"a1"})},
                                {"field_279", "Landscape_1.jpg"},
                                {"field_292", "H1/aaaaaa-Landscape_1.jpg"},
                                {"field_284", "image/jpeg"}});
    database.Seed("object_90", {{"field_297", Links({"s1"})},
                                {"field_298", Links({"a2"})},
                                {"field_279", "Square_2.jpg"},
                                {"field_292", "H1/bbbbbb-Square_2.jpg"},
                                {"field_284", "image/jpeg"}});
    // Exists as an asset but has no row in the view, so the listing leaves it out and a lookup by
    // id has to fetch it.
    database.Seed("object_33",
                  {{"id", "a3"}, {"field_279", "Portrait_3.jpg"}, {"field_292", "H1/c-Portrait_3.jpg"}});
    // A local copy of the first one.
    ASSERT_TRUE(files->SaveFile("", "Landscape_1.jpg", Bytes{'l'}));

    // Cached before any listing: the empty cache, and nothing sent.
    auto empty = Await(library->GetCurrentSessionAssetsAsync(true));
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(database.RequestCount(), 0u);

    auto listed = Await(library->GetCurrentSessionAssetsAsync(false));
    // Compares pointers, not contents. Because the list is shared, `listed` grows to three entries
    // further down without another listing.
    EXPECT_EQ(listed, library->CachedSessionAssets()) << "the caller gets the cache list itself";
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ((*listed)[0]->Id, "a1");
    EXPECT_EQ((*listed)[0]->LocalFilePath, (folder / "data" / "Landscape_1.jpg").string());
    EXPECT_EQ((*listed)[1]->LocalFilePath, std::nullopt);

    std::shared_ptr<Asset> cached;
    EXPECT_TRUE(library->TryGetSessionAsset("a2", cached));
    EXPECT_EQ(cached, (*listed)[1]);
    EXPECT_FALSE(library->TryGetSessionAsset("a3", cached));
    // A miss also clears the output, which still held a2 from the call before.
    EXPECT_EQ(cached, nullptr);

    // By id: the one not cached is fetched once and cached.
    database.ClearRequests();
    // The explicit std::string selects the lookup by id; the other overload takes a local file.
    auto third = Await(library->TryGetSessionAssetAsync(std::string("a3")));
    ASSERT_TRUE(third);
    EXPECT_EQ(database.RequestCount(), 1u);
    EXPECT_EQ(listed->size(), 3u);
    // The second lookup returns the same object, and the request count stays at 1.
    EXPECT_EQ(Await(library->TryGetSessionAssetAsync(std::string("a3"))), third);
    EXPECT_EQ(database.RequestCount(), 1u);

    // By local file: a name that merely contains the file's name.
    auto local = File("Square");
    local->FilePath = "/somewhere/Square";
    // "Square" is contained in "Square_2.jpg" and in neither of the other two names, so a2 is
    // found in the cache, with no request sent.
    auto byFile = Await(library->TryGetSessionAssetAsync(local));
    ASSERT_TRUE(byFile);
    EXPECT_EQ(byFile->Id, "a2");
    // The match also records where the local copy lies, taken from the FilePath of the file passed
    // in.
    EXPECT_EQ(byFile->LocalFilePath, "/somewhere/Square");
    EXPECT_EQ(database.RequestCount(), 1u);

    // A failed listing reads as none and empties the cache.
    database.Script("GET", "/v1/pages/scene_221/views/view_515/records", 500, "{}");
    EXPECT_TRUE(Await(library->GetCurrentSessionAssetsAsync(false))->empty());
    EXPECT_EQ(FailureOf(library->GetSessionAssetsAsync("")), "Argument sessionId cannot be null or empty.");
}

TEST_F(AssetLibraryTest, TheProvidersCustomSkyboxIsFoundForTheSessionService) {
    // As the program registers them: the session service finds both by interface.
    registry = std::make_unique<Framework::ServiceRegistry>();
    sessions = registry->RegisterService<FakeSessionService>();
    // Uses the program's own registration in place of Start, to check that lookups by interface
    // reach both services.
    Corvane::Capture::RegisterServices(*registry);
    registry->Start();
    EXPECT_NE(registry->TryGetService<Corvane::Files::IFileService>(), nullptr);
    EXPECT_NE(registry->TryGetService<Corvane::AssetLibrary::IAssetLibraryService>(), nullptr);
    // This registry has to be gone before Start builds the next one in the same member.
    registry->Teardown();
    registry.reset();

    Start(Profile());
    database.Seed("object_37", {{"field_356", Links({"acc-1"})}, {"field_360", "skyboxes/acc-1/sky.jpg"}});
    auto session = std::make_shared<CorvaneSession>();
    session->Tour = std::make_shared<Corvane::Core::Models::Tour>();
    // A tour without a customer account and a null session both give null, and the request count
    // below shows that neither asked the database.
    EXPECT_EQ(Await(library->GetSessionSkyboxAssetAsync(session)), nullptr);
    EXPECT_EQ(Await(library->GetSessionSkyboxAssetAsync(nullptr)), nullptr);
    EXPECT_EQ(database.RequestCount(), 0u) << "no provider account, no query";

    session->Tour->CustomerAccount = std::make_shared<Corvane::Core::Models::CustomerAccount>();
    // Matches the link in field_356; the path in field_360 of that record then becomes the path of
    // the signed link.
    session->Tour->CustomerAccount->Id = "acc-1";
    auto skybox = Await(library->GetSessionSkyboxAssetAsync(session));
    ASSERT_TRUE(skybox && skybox->Url);
    EXPECT_EQ(skybox->Url->rfind(std::string("https://") + CdnDomain + "/skyboxes/acc-1/sky.jpg?Expires=", 0),
              0u);
}

TEST(AssetLibraryProfile, SecretsComeFromTheEnvironmentOrTheCredentialStoreNeverTheSettingsFile) {
    Testing::LogCapture logs;
    auto settings = Framework::ServiceSettings::FromText(
        R"({"AssetLibraryServiceProfile":{"assetsBucket":"b1","secretKey":"file-secret","cloudFrontDomain":"d"}})");
    AssetLibraryServiceProfile profile;
    // Copies the bucket and the domain but leaves the secret empty, though the text contains one.
    // The value must not show up in the log either.
    settings.Apply(profile);
    EXPECT_EQ(profile.assetsBucket, "b1");
    EXPECT_EQ(profile.cloudFrontDomain, "d");
    EXPECT_EQ(profile.secretKey, "");
    EXPECT_FALSE(logs.Contains("file-secret"));

    Device::MemoryCredentialStore store;
    store.Set(AssetLibraryServiceProfile::SecretKeyCredential, "stored-secret");
    store.Set(AssetLibraryServiceProfile::AccessKeyCredential, "stored-id");
    // Both sources now hold an access key, so the result shows which one wins: "env-id" from the
    // environment over "stored-id". The secret key is set in the credential store alone and is
    // read from there.
    setenv(AssetLibraryServiceProfile::AccessKeyEnvironment, "env-id", 1);
    profile.LoadSecrets(&store);
    // The variable belongs to the whole process and would otherwise reach later tests. The profile
    // already has its copy.
    unsetenv(AssetLibraryServiceProfile::AccessKeyEnvironment);
    EXPECT_EQ(profile.accessKey, "env-id");
    EXPECT_EQ(profile.secretKey, "stored-secret");
}

TEST(MimeTypeMap, TypesFollowTheExtensionWhateverItsCase) {
    using Corvane::AssetLibrary::MimeTypeMap;
    EXPECT_EQ(MimeTypeMap::GetMimeType("Landscape_1.JPG"), "image/jpeg");
    EXPECT_EQ(MimeTypeMap::GetMimeType("a.png"), "image/png");
    EXPECT_EQ(MimeTypeMap::GetMimeType("clip.mp4"), "video/mp4");
    EXPECT_EQ(MimeTypeMap::GetMimeType("index.m3u8"), "application/x-mpegURL");
    // A name without an extension falls back to the general binary type.
    EXPECT_EQ(MimeTypeMap::GetMimeType("noextension"), "application/octet-stream");
}

} // namespace

// The screenshot service uploading its last capture through this library.
TEST_F(AssetLibraryTest, AScreenshotUploadIsMarkedWhileItRunsWhetherItSucceedsOrFails) {
    struct Case {
        const char* name;
        const char* secret;
        bool succeeds;
    } cases[] = {{"accepted by the store", Secret, true}, {"refused by the store", "not-the-secret", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be set before Start, which runs it between its own registrations and the start of
        // the registry.
        extraRegistration = [this](Framework::ServiceRegistry& r) {
            screenshots = r.RegisterService<Corvane::Screenshots::ScreenshotService>();
        };
        Start(Profile(c.secret));
        SetUpSession();
        // The id is the default guide of SetUpSession, so the upload finds its host record.
        database.Seed("object_6", {{"id", "g1"}, {"field_70", Links({"acc-1"})}});
        // The store lives on across both cases, so the second starts with the object of the first;
        // the checks compare with this count instead of a fixed number.
        const auto storedBefore = StoredObjects();
        auto capture = File("Square_20240305030709PM.jpg");
        screenshots->SetLastCapture(capture);
        const Bytes edited{'e', 'd', 'i', 't'};
        // Deliberately not awaited yet: no frame is pumped before the next checks, so they see the
        // upload under way. The flag must therefore be set by the call itself.
        auto upload = screenshots->UploadScreenshotAsync(edited);
        EXPECT_TRUE(screenshots->IsUploading());
        EXPECT_TRUE(screenshots->IsFileUploading(*File("Square_20240305030709PM.jpg"))) << "by its name";
        EXPECT_FALSE(screenshots->IsFileUploading(*File("Square_other.jpg")));
        EXPECT_EQ(capture->Data, edited) << "the upload keeps the bytes it sent";
        // Another capture meanwhile changes nothing of the upload under way.
        screenshots->SetLastCapture(File("Portrait_20240305030710PM.jpg"));
        // A refusal by the store comes back as false, not as an exception; the log is where the
        // cause can be found.
        EXPECT_EQ(Await(std::move(upload)), c.succeeds);
        EXPECT_FALSE(screenshots->IsUploading());
        EXPECT_FALSE(screenshots->IsFileUploading(*capture));
        if (c.succeeds) {
            EXPECT_EQ(StoredObjects(), storedBefore + 1);
            bool named = false;
            for (const auto& record : database.Records("object_33"))
                named = named || record.dump().find("Square_20240305030709PM.jpg") != std::string::npos;
            EXPECT_TRUE(named) << "the capture taken, not the later one, was uploaded";
        } else {
            EXPECT_EQ(StoredObjects(), storedBefore);
            EXPECT_FALSE(logs.Lines(Engine::LogLevel::Exception).empty()) << "the failure is logged";
        }
        // Lets the next case start a registry with its own profile.
        registry->Teardown();
        registry.reset();
    }
}

TEST_F(AssetLibraryTest, AnUploadedScreenshotIsPresentedToTheRoomThroughItsAsset) {
    SessionTesting::Journal journal;
    SessionTesting::FakeRoomClient room(journal);
    // The finder refers to the local `room`, so it has to be removed again before `room` goes out
    // of scope; the Reset at the end does that.
    Corvane::Sessions::InstanceLocator<Corvane::Photon::IPhotonService>::SetFinder([&] { return &room; });
    extraRegistration = [this](Framework::ServiceRegistry& r) {
        screenshots = r.RegisterService<Corvane::Screenshots::ScreenshotService>();
    };
    Start(Profile());
    SetUpSession();
    database.Seed("object_6", {{"id", "g1"}, {"field_70", Links({"acc-1"})}});
    database.MapView("scene_221", "view_515", "object_90");
    screenshots->SetLastCapture(File("360_20240305030709PM.jpg"));
    ASSERT_TRUE(Await(screenshots->UploadScreenshotAsync(Bytes{'3', '6', '0'})));
    const auto assets = database.Records("object_33");
    ASSERT_EQ(assets.size(), 1u);
    // The database chose this id during the upload, so it is read back and used for the view row
    // and the expected write.
    const std::string assetId = assets[0]["id"];
    // The session's asset view lists the new link with the asset's name, as the hosted view does.
    database.Seed("object_90", {{"field_297", Links({"s1"})},
                                {"field_298", Links({assetId.c_str()})},
                                {"field_279", "360_20240305030709PM.jpg"},
                                {"field_284", "image/jpeg"}});
    auto present = screenshots->PresentScreenshotAsync();
    // Pumped by hand because there is no result to compare; what matters is what reached the room.
    ASSERT_TRUE(driver.PumpUntil([&] { return present.IsCompleted(); }, 20.0));
    // Order counts here: the asset is written first, then the master entry.
    EXPECT_EQ(room.properties.writes, (std::vector<std::string>{"asset:" + assetId, "master:1"}))
        << "the room is shown the asset the upload recorded";

    // Upload and present in one go: false as soon as the upload fails, and then nothing is shown.
    screenshots->SetLastCapture(nullptr);
    // With no last capture there is nothing to upload, so the call yields false and the room sees
    // no write.
    EXPECT_FALSE(Await(screenshots->UploadAndPresentScreenshotAsync(Bytes{'x'})));

    // A capture the session's assets do not hold presents nothing.
    screenshots->SetLastCapture(File("Square_20240305030711PM.jpg"));
    auto again = screenshots->PresentScreenshotAsync();
    EXPECT_TRUE(driver.PumpUntil([&] { return again.IsCompleted(); }, 20.0));
    // Still the two writes of the first presentation: the name ending in 11PM matches no row of
    // the view, so the lookup finds no asset to show.
    EXPECT_EQ(room.properties.writes.size(), 2u);
    Corvane::Sessions::InstanceLocator<Corvane::Photon::IPhotonService>::Reset();
}
