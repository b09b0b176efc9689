// The guest's identity, the visitor-account sign-in and the visitor-record
// client, over real HTTP against the local tour-database server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/auth/AuthenticationService.h"
#include "app/auth/GlobalRepository.h"
#include "app/interfaces/IAvatarService.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "platform/device/CredentialStore.h"
#include "platform/device/DeviceId.h"
#include "platform/device/Services.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/storage/PlayerPrefs.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/net/HttpClient.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/TourDatabaseServer.h"

using namespace std::chrono_literals;
using Corvane::AuthenticationService;
using Corvane::AuthenticationServiceProfile;
using Corvane::GlobalRepository;
using Corvane::IAuthenticationServiceHandler;
using Corvane::Avatars::AvatarProfile;
using Corvane::Core::Data::KnackRepositoryOptions;
using Corvane::Core::Data::KnackSettings;
using Corvane::Core::Data::KnackVirtualTourRepository;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Goes into the settings of both the per-test client and the default client. TearDown searches the
// captured log for this exact text, so a client that logs its key fails the test that made it do
// so.
constexpr const char* ApiKey = "rest-api-key-auth-5e2";
// The default password of SignIn. TearDown looks for it in the log and in the preferences file, so
// it has to stay distinctive enough not to turn up there by chance.
constexpr const char* Password = "s3cret-Pa55 word!";
constexpr const char* VisitorsPath = "/v1/objects/object_7/records";
constexpr const char* AssignmentViewPath = "/v1/pages/scene_221/views/view_448/records";
constexpr const char* NameKey = "PREF_STRING_LOCAL_NAME";
constexpr const char* AvatarKey = "PREF_SELECTED_AVATAR_INDEX";
// The two halves of the stored credentials live in different places: this key belongs to
// PlayerPrefs, PasswordKey to the credential store.
constexpr const char* EmailKey = "emailClient";
constexpr const char* PasswordKey = "clientSavePassword";

// The full request path, as the server scripts match it and as recorded requests report it. The
// client's own log messages name the same request without the leading version part.
std::string SignInPath(const std::string& application) {
    return "/v1/applications/" + application + "/session";
}

// The account id is fixed, so a test can recognise the account by "account-1". Only the exact
// status "approved" lets a sign-in through; "pending", "Approved" and a missing status are all
// refused in the tests below.
std::string SignInAnswer(const std::string& status, const std::string& token = "tok-7f3a") {
    return json{{"session", {{"user", {{"id", "account-1"}, {"token", token}, {"approval_status", status}}}}}}
        .dump();
}

// Returns the id of the new record, which later appears as SignedInUser()->Id and as the last part
// of the record's update path. Without an avatar address field_210 is left out altogether instead
// of being written empty.
std::string SeedVisitor(Testing::TourDatabaseServer& server, const std::string& email,
                        const std::string& headsetName, std::optional<std::string> avatarUrl = std::nullopt) {
    json record = {{"field_72", headsetName}, {"field_50", {{"email", email}}}};
    if (avatarUrl)
        record["field_210"] = {{"url", *avatarUrl}};
    return server.Seed("object_7", record);
}

// The order matters, because tests expect positions in this list: fox is 0, owl is 1 and bear is
// 2. Reordering or inserting entries changes the expected indexes.
std::vector<AvatarProfile> ThreeAvatars() {
    return {{true, nullptr, "https://avatars.example/fox.glb"},
            {true, nullptr, "https://avatars.example/owl.glb"},
            {true, nullptr, "https://avatars.example/bear.glb"}};
}

// Stands in for the avatar service with nothing but a fixed list. The other methods answer empty
// strings or null, so a test that needs a thumbnail or a template cannot use it.
class FakeAvatarService final : public Framework::BaseService, public Corvane::Avatars::IAvatarService {
public:
    explicit FakeAvatarService(std::vector<AvatarProfile> avatars)
        : BaseService("AvatarService"), list(std::move(avatars)) {}
    std::string AvatarUrl() const override { return {}; }
    std::shared_ptr<Engine::UI::Sprite> AvatarThumbnail() const override { return nullptr; }
    const std::vector<AvatarProfile>& Avatars() const override { return list; }
    void InitializeAvatarPool() override {}
    Engine::GameObject* GetTemplate(Corvane::Core::Guests::GuestType, const std::string&) const override {
        return nullptr;
    }
    std::string GetRandomAvatarUrl() override { return {}; }

private:
    std::vector<AvatarProfile> list;
};

// Keeps the notifications in the order they arrive. Comparing the whole vector therefore checks
// which calls came, how often, and that no others did.
struct RecordingHandler final : IAuthenticationServiceHandler {
    std::vector<std::string> calls;
    void LoginCompleted() override { calls.push_back("LoginCompleted"); }
    void LoginFailed() override { calls.push_back("LoginFailed"); }
    void LogoutCompleted() override { calls.push_back("LogoutCompleted"); }
};

// A file that cannot be opened gives an empty string, not an error. A check that some text is
// absent would then pass for the wrong reason, so callers test fs::exists first.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The default client lives for the process and reads its settings once, so
// every test that signs in through it shares one local server, started the
// first time it is needed.
Testing::TourDatabaseServer& DefaultServer() {
    static Testing::TourDatabaseServer server;
    return server;
}

// The default client, pointed at DefaultServer(); null when something else in
// this process built it first against another address.
KnackVirtualTourRepository* LocalDefault() {
    // The initialiser of this static runs once per process. It puts the local server's settings in
    // place just long enough for the first Default() call to read them, then restores the previous
    // ones so that other tests don't inherit them.
    static const bool pointed = [] {
        const KnackSettings previous = KnackSettings::Current();
        KnackSettings settings;
        settings.restUrl = DefaultServer().BaseUrl();
        settings.applicationId = "app-default";
        settings.restApiKey = ApiKey;
        settings.requestTimeout = 10s;
        KnackSettings::SetCurrent(settings);
        (void)KnackVirtualTourRepository::Default();
        KnackSettings::SetCurrent(previous);
        return true;
    }();
    (void)pointed;
    auto& repository = KnackVirtualTourRepository::Default();
    // If the default client already existed, the settings swapped in above came too late and its
    // address differs. Comparing addresses detects that, and the caller can skip instead of
    // talking to another server.
    return repository.RestUrl() == DefaultServer().BaseUrl() ? &repository : nullptr;
}

// The process id keeps test processes running side by side out of each other's folders. Removing
// the folder first means a leftover from an earlier process with the same id cannot supply old
// preferences.
fs::path TempFolder(const std::string& name) {
    auto dir = fs::temp_directory_path() / ("corvane-auth-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Gives each test its own server, client, credential store and preferences file. Members are built
// in declaration order, and that order counts: repo needs server and client to exist already, and
// prefsFile needs folder. A typical test seeds a visitor, scripts the sign-in answer, calls Start,
// then SignIn, and inspects the service, the handler and the recorded requests.
class AuthenticationTest : public ::testing::Test {
protected:
    Testing::LogCapture logs;
    Testing::FrameDriver driver;
    Testing::TourDatabaseServer server;
    Net::HttpClient client;
    // This initialiser calls a member function that reads server.BaseUrl() and takes the address
    // of client. Moving repo above either of them would use an object that is not yet constructed.
    std::unique_ptr<KnackVirtualTourRepository> repo = MakeRepository();
    std::shared_ptr<Device::MemoryCredentialStore> credentials =
        std::make_shared<Device::MemoryCredentialStore>();
    fs::path folder = TempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path prefsFile = folder / "prefs.json";
    // Optional so that Start can drop one set of services and build another within a test, and so
    // that a test can end the services early.
    std::optional<Framework::ServiceRegistry> registry;
    // Set by Start and usable only until the registry is reset or replaced. After a new Start, use
    // the new value and don't keep a copy of the old one.
    AuthenticationService* auth = nullptr;
    RecordingHandler handler;

    // Points the process-wide preferences, credentials and device id at per-test values, so tests
    // neither see each other's data nor depend on the machine. The fixed device id is the UserId a
    // guest is expected to report.
    void SetUp() override {
        Engine::Debug::SetDefaultSinkEnabled(false);
        Engine::PlayerPrefs::Open(prefsFile);
        Device::Services::SetCredentials(credentials);
        Device::DeviceId::SetOverride("0123456789abcdef0123456789abcdef");
    }
    // Adds a leak check to each test on this fixture: neither the password nor the API key may
    // appear in the captured log, nor the password in the preferences file. The registry goes
    // first, so that lines logged while the services shut down are searched too. Lines dropped by
    // an earlier logs.Clear() are not covered.
    void TearDown() override {
        registry.reset();
        for (const auto& line : logs.Lines()) {
            EXPECT_EQ(line.find(Password), std::string::npos) << line;
            EXPECT_EQ(line.find(ApiKey), std::string::npos) << line;
        }
        // A test that saved no preference may leave no file behind, and then there is nothing to
        // search.
        if (fs::exists(prefsFile)) {
            EXPECT_EQ(ReadFile(prefsFile).find(Password), std::string::npos);
        }
        // The store is detached before its folder is deleted below, and the process-wide overrides
        // are undone so that the next test starts from the defaults.
        Engine::PlayerPrefs::SetStore(nullptr);
        Device::Services::ResetForTests();
        Device::DeviceId::ResetForTests();
        Engine::Debug::SetDefaultSinkEnabled(true);
        fs::remove_all(folder);
    }

    std::unique_ptr<KnackVirtualTourRepository> MakeRepository() {
        KnackRepositoryOptions options;
        options.settings = Settings();
        // The repository gets only the address of the fixture's client. The client is declared
        // before repo and so is destroyed after it.
        options.client = &client;
        return std::make_unique<KnackVirtualTourRepository>(std::move(options));
    }
    // Used for repo and, through KnackSettings::SetCurrent, for GlobalRepository components, so
    // both kinds of client reach the same per-test server.
    KnackSettings Settings() const {
        KnackSettings settings;
        settings.restUrl = server.BaseUrl();
        settings.applicationId = "app-1";
        settings.restApiKey = ApiKey;
        settings.requestTimeout = 10s;
        return settings;
    }

    // A registry with the avatar service and the authentication service, as
    // the application starts them; the service signs in through `repository`
    // (null: the default client).
    void Start(std::vector<AvatarProfile> avatars = ThreeAvatars(), AuthenticationServiceProfile profile = {},
               KnackVirtualTourRepository* repository = nullptr, bool useDefault = false) {
        // Ends the previous services before new ones are created, which lets a test call Start
        // repeatedly to imitate restarts. Preferences, credentials and the handler's recorded
        // calls are not reset by this.
        registry.reset();
        registry.emplace();
        registry->RegisterService<FakeAvatarService>(std::move(avatars));
        // useDefault takes precedence: it passes null even when a repository is given. Otherwise
        // the given repository is used, and repo when there is none.
        auth = registry->RegisterService<AuthenticationService>(
            std::move(profile), useDefault ? nullptr : (repository ? repository : repo.get()));
        registry->Start();
        auth->Register(&handler);
    }

    // Runs frames until the task is done, because its continuations need the driver to advance. On
    // a timeout the assertion leaves only this helper, not the test that called it, so the
    // caller's next lines still run. Calling Result() brings up an exception the task may have
    // ended with.
    template <typename T> void Finish(Engine::Task<T>& task) {
        ASSERT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 10.0));
        task.Result();
    }
    // Returns when the sign-in has ended, whether it succeeded or not. A refusal shows in the
    // service's state, the handler's calls and the log, so callers must check IsSignedIn()
    // themselves.
    void SignIn(const std::string& email, const std::string& password = Password) {
        auto task = auth->LoginAsync(email, password);
        Finish(task);
    }
    // Writes both stores directly, past the service, as if an earlier run had left the values
    // there.
    void StoreCredentials(const std::string& email, const std::string& password) {
        Engine::PlayerPrefs::SetString(EmailKey, email);
        credentials->Set(PasswordKey, password);
    }

    // The Authorization header of a request a client starts now.
    std::optional<std::string> AuthorizationSentBy(KnackVirtualTourRepository& repository,
                                                   Testing::TourDatabaseServer& answering) {
        // The scripted empty view lets the request complete without any seeded records. Only its
        // header is of interest, and nullopt means the client sent none.
        answering.Script("GET", AssignmentViewPath, 200, R"({"records":[]})");
        auto task = repository.GetVisitorAssignmentView();
        EXPECT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 10.0));
        return answering.LastRequest().Header("Authorization");
    }
};

} // namespace

// ---- The guest ----

TEST_F(AuthenticationTest, AFreshInstallationIsTheProfilesGuestWithTheFirstAvatar) {
    // A case without a name leaves the profile's built-in default in place, which is how "Guest"
    // is checked as the shipped value and not as one the test supplied.
    struct Case {
        const char* name;
        std::optional<std::string> profileGuestName;
        std::string expected;
    };
    const Case cases[] = {{"shipped profile", std::nullopt, "Guest"}, {"own guest name", "Gast", "Gast"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AuthenticationServiceProfile profile;
        if (c.profileGuestName)
            profile.defaultGuestUsername = *c.profileGuestName;
        Start(ThreeAvatars(), profile);
        EXPECT_EQ(auth->DefaultGuestUsername(), c.expected);
        EXPECT_EQ(auth->Username(), c.expected);
        EXPECT_EQ(auth->AvatarIndex(), 0);
        EXPECT_FALSE(auth->IsSignedIn());
        EXPECT_EQ(auth->Account(), nullptr);
        EXPECT_EQ(auth->SignedInUser(), nullptr);
        EXPECT_FALSE(auth->HasStoredCredentials());
        EXPECT_EQ(auth->UserId(), "0123456789abcdef0123456789abcdef");
    }
    // Covers both rounds together: starting without stored name, avatar or credentials is normal
    // and must not log anything.
    EXPECT_TRUE(logs.Lines().empty()) << logs.Joined();
}

TEST_F(AuthenticationTest, AGuestsNameAndAvatarSurviveARestart) {
    Start();
    // Nobody is signed in, so both setters write to the preferences and not to a visitor record.
    auth->SetUsername("Ada");
    auth->SetAvatarIndex(2);

    // A new process: the preferences come back from the file alone.
    Engine::PlayerPrefs::Open(prefsFile);
    // A new service on top of the reopened file leaves no in-memory copy to answer from, so the
    // values must have been written when they were set.
    Start();
    EXPECT_EQ(auth->Username(), "Ada");
    EXPECT_EQ(auth->AvatarIndex(), 2);
    // Reading the keys directly pins where the values are stored. Renaming a key would lose the
    // choices of existing guests even if the service still agreed with itself.
    EXPECT_EQ(Engine::PlayerPrefs::GetString(NameKey), "Ada");
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(AvatarKey), 2);
    // An empty name is a name: only a missing one falls back to the guest name.
    auth->SetUsername("");
    EXPECT_EQ(auth->Username(), "");
}

TEST_F(AuthenticationTest, AnAvatarIndexOutsideTheAvatarsIsLoggedAndIgnored) {
    struct Case {
        const char* name;
        std::vector<AvatarProfile> avatars;
        int value;
        int stored; // the index afterwards
        const char* error;
    };
    const Case cases[] = {
        {"first", ThreeAvatars(), 0, 0, nullptr},
        {"last", ThreeAvatars(), 2, 2, nullptr},
        {"one past the end", ThreeAvatars(), 3, 1,
         "AuthenticationService | Avatar index 3 is outside the 3 avatars; the choice is ignored."},
        {"negative", ThreeAvatars(), -1, 1,
         "AuthenticationService | Avatar index -1 is outside the 3 avatars; the choice is ignored."},
        {"no avatars",
         {},
         0,
         1,
         "AuthenticationService | Avatar index 0 is outside the 0 avatars; the choice is ignored."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from 1 tells the outcomes apart: an accepted choice changes the index to 0 or
        // 2, an ignored one leaves 1. With three avatars the valid range is 0 to 2, so 3 and -1
        // are refused; with an empty list even 0 is.
        Engine::PlayerPrefs::SetInt(AvatarKey, 1);
        logs.Clear();
        Start(c.avatars);
        auth->SetAvatarIndex(c.value);
        EXPECT_EQ(Engine::PlayerPrefs::GetInt(AvatarKey), c.stored);
        EXPECT_EQ(auth->AvatarIndex(), c.stored);
        if (c.error) {
            // Compares the complete log, so a refused choice must produce this one line and
            // nothing else.
            EXPECT_EQ(logs.Lines(), std::vector<std::string>{c.error});
        } else {
            EXPECT_TRUE(logs.Lines().empty()) << logs.Joined();
        }
    }
}

TEST_F(AuthenticationTest, TheSettingsFileNamesTheGuest) {
    // The section in the text carries the name of the profile type, while LoadProfile is asked for
    // the service's name. The test pins that these two belong together, without starting any
    // service.
    Framework::ServiceSettings settings = Framework::ServiceSettings::FromText(
        R"({"AuthenticationServiceProfile": {"defaultGuestUsername": "Besucher"}})");
    Framework::ServiceRegistry withSettings(settings);
    auto profile = withSettings.LoadProfile<AuthenticationServiceProfile>("AuthenticationService");
    EXPECT_EQ(profile.defaultGuestUsername, "Besucher");
}

// ---- Signed in ----

TEST_F(AuthenticationTest, ASignedInVisitorsAvatarIndexFollowsItsAvatarAddress) {
    struct Case {
        const char* name;
        std::vector<AvatarProfile> avatars;
        std::optional<std::string> visitorAvatar;
        int expected;
    };
    auto duplicated = ThreeAvatars();
    // The owl address now stands at positions 1 and 3. The search must stop at the first match, so
    // the expected index is 1.
    duplicated.push_back({true, nullptr, "https://avatars.example/owl.glb"});
    const Case cases[] = {
        {"matches the third", ThreeAvatars(), "https://avatars.example/bear.glb", 2},
        {"matches none", ThreeAvatars(), "https://avatars.example/cat.glb", 0},
        {"differs in case only", ThreeAvatars(), "https://avatars.example/BEAR.glb", 0},
        {"has none", ThreeAvatars(), std::nullopt, 0},
        {"first of two matches", duplicated, "https://avatars.example/owl.glb", 1},
        // Without avatars the stored index stands, signed in or not.
        {"no avatars", {}, "https://avatars.example/bear.glb", 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Records from earlier rounds stay on the server. A fresh address per round makes the
        // lookup find this round's visitor and not one with another avatar.
        const std::string email = "visitor" + std::to_string(++n) + "@example.org";
        SeedVisitor(server, email, "Visitor " + std::to_string(n), c.visitorAvatar);
        server.Script("POST", SignInPath("app-1"), 200, SignInAnswer("approved"));
        // The stored index is 1, so a visitor whose avatar matches nothing shows a real fall back
        // to 0. If the service went on reading the preferences after sign-in, those cases would
        // answer 1.
        Engine::PlayerPrefs::SetInt(AvatarKey, 1);
        Start(c.avatars);
        EXPECT_EQ(auth->AvatarIndex(), 1); // a guest reads the preferences
        SignIn(email);
        ASSERT_TRUE(auth->IsSignedIn());
        EXPECT_EQ(auth->AvatarIndex(), c.expected);
    }
}

TEST_F(AuthenticationTest, ASignInRefusedForApprovalSignsOutClearsTheCredentialsAndTheToken) {
    SeedVisitor(server, "ada@example.org", "Ada");
    // The database accepts the password and hands out a token, yet the account is not approved.
    // The client has therefore already received a token by the time the service decides to refuse.
    server.Script("POST", SignInPath("app-1"), 200, SignInAnswer("pending", "tok-pending"));
    // These belong to a different e-mail than the one signing in. The refusal must clear them as
    // well, not only credentials that match the refused account.
    StoreCredentials("old@example.org", "old-password");
    Start();

    SignIn("ada@example.org");

    EXPECT_EQ(
        logs.Lines(Engine::LogLevel::Exception),
        std::vector<std::string>{"Invalid sign in. User account ada@example.org has not been approved."});
    EXPECT_FALSE(auth->IsSignedIn());
    EXPECT_EQ(auth->Account(), nullptr);
    EXPECT_EQ(auth->SignedInUser(), nullptr);
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(EmailKey));
    EXPECT_EQ(credentials->Get(PasswordKey), std::nullopt);
    EXPECT_FALSE(auth->HasStoredCredentials());
    EXPECT_EQ(handler.calls, std::vector<std::string>{"LoginFailed"});
    // The refused account's token went out with the answer; it must not ride on later requests.
    EXPECT_EQ(AuthorizationSentBy(*repo, server), std::nullopt);
    // Still the guest, with the guest's name.
    EXPECT_EQ(auth->Username(), "Guest");
}

// Runs the different failures through the same checks: signed out, no account, stored credentials
// gone, one LoginFailed and one logged exception. The first case has to stay first, because it
// needs a server without visitors and the seeded record remains for the later rounds.
TEST_F(AuthenticationTest, EveryKindOfSignInFailureEndsSignedOut) {
    struct Case {
        const char* name;
        int status;
        std::string answer;
        bool seedVisitor;
        std::string logged;
    };
    // In the first case the scripted answer is an approval, but it doesn't help: without a visitor
    // record for the e-mail the sign-in must fail anyway.
    const Case cases[] = {
        {"no visitor with that e-mail", 200, SignInAnswer("approved"), false,
         "Invalid sign in. No visitor account was found for grace@example.org."},
        {"sign-in refused by the database", 401, R"({"errors":[{"message":"bad password"}]})", true,
         "POST applications/app-1/session failed with status 401."},
        {"answer without a user", 200, R"({"session":{}})", true,
         "Invalid sign in. The tour database answered no account for grace@example.org."},
        {"status missing", 200, R"({"session":{"user":{"id":"u1","token":"t"}}})", true,
         "Invalid sign in. User account grace@example.org has not been approved."},
        {"status in another case", 200, SignInAnswer("Approved"), true,
         "Invalid sign in. User account grace@example.org has not been approved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous round scripted for the same path, so a round can only get its
        // own answer.
        server.ClearScripts();
        // Seeds once and reuses the record afterwards. A second record with the same e-mail would
        // make the lookup ambiguous.
        if (c.seedVisitor && server.Records("object_7").empty())
            SeedVisitor(server, "grace@example.org", "Grace");
        server.Script("POST", SignInPath("app-1"), c.status, c.answer);
        // Failed sign-ins clear the stores, so they are filled again each round; otherwise the
        // HasStoredCredentials check below would pass without anything having been cleared.
        StoreCredentials("grace@example.org", Password);
        handler.calls.clear();
        logs.Clear();
        Start();

        SignIn("grace@example.org");

        EXPECT_FALSE(auth->IsSignedIn());
        EXPECT_EQ(auth->Account(), nullptr);
        EXPECT_FALSE(auth->HasStoredCredentials());
        EXPECT_EQ(handler.calls, std::vector<std::string>{"LoginFailed"});
        EXPECT_EQ(logs.Lines(Engine::LogLevel::Exception), std::vector<std::string>{c.logged})
            << logs.Joined();
    }
}

TEST_F(AuthenticationTest, ASignInThroughTheDefaultClientRemembersTheVisitorAndLogoutForgetsIt) {
    KnackVirtualTourRepository* defaultClient = LocalDefault();
    if (!defaultClient)
        GTEST_SKIP() << "the default tour-database client was built against another server in this process";
    auto& remote = DefaultServer();
    remote.ClearScripts();
    // The shared server keeps its records for the whole process: one visitor per run.
    static int run = 0;
    // Repeating the test in one process gives lin1, lin2 and so on, so the lookup cannot pick up a
    // visitor left by an earlier run.
    const std::string email = "lin" + std::to_string(++run) + "@example.org";
    const std::string visitorId =
        SeedVisitor(remote, email, "Lin's headset", std::string("https://avatars.example/owl.glb"));
    remote.Script("POST", SignInPath("app-default"), 200, SignInAnswer("approved", "tok-lin"));
    // The last argument makes the service take the default client, whose application id is
    // "app-default"; the sign-in path scripted above uses that id for this reason.
    Start(ThreeAvatars(), {}, nullptr, true);
    // Set while still a guest, so it is stored as a preference. The check after Logout relies on
    // signing in having left it alone.
    auth->SetUsername("Lin the guest");
    auth->Register(&handler); // a second registration changes nothing

    // Cleared directly before the sign-in, so the recorded list holds just the requests it makes
    // and their positions can be checked.
    remote.ClearRequests();
    SignIn(email);

    ASSERT_TRUE(auth->IsSignedIn());
    // The handler was registered twice, once by Start and once above, but must hear the result
    // only once.
    EXPECT_EQ(handler.calls, std::vector<std::string>{"LoginCompleted"});
    ASSERT_TRUE(auth->Account());
    EXPECT_EQ(auth->Account()->Id, "account-1");
    ASSERT_TRUE(auth->SignedInUser());
    EXPECT_EQ(auth->SignedInUser()->Id, visitorId);
    // The signed-in visitor's name and avatar come from its record.
    EXPECT_EQ(auth->Username(), "Lin's headset");
    EXPECT_EQ(auth->AvatarIndex(), 1);
    // What went over the wire: the lookup, then the credentials of the record found.
    const auto requests = remote.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, SignInPath("app-default"));
    EXPECT_EQ(json::parse(requests[1].body), (json{{"email", email}, {"password", Password}}));
    // The e-mail is a preference, the password only a credential.
    EXPECT_EQ(Engine::PlayerPrefs::GetString(EmailKey), email);
    EXPECT_EQ(credentials->Get(PasswordKey), Password);
    EXPECT_TRUE(auth->HasStoredCredentials());
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(PasswordKey));
    ASSERT_TRUE(fs::exists(prefsFile));
    EXPECT_NE(ReadFile(prefsFile).find(email), std::string::npos);
    // The token is sent as the whole header value, with no scheme word in front of it.
    EXPECT_EQ(AuthorizationSentBy(*defaultClient, remote), "tok-lin");

    auth->Logout();

    EXPECT_FALSE(auth->IsSignedIn());
    EXPECT_FALSE(auth->HasStoredCredentials());
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(EmailKey));
    EXPECT_EQ(credentials->Get(PasswordKey), std::nullopt);
    // The same client is asked again: Logout must remove the token from the client too, not merely
    // mark the service as signed out.
    EXPECT_EQ(AuthorizationSentBy(*defaultClient, remote), std::nullopt);
    // The last account stays readable; name and avatar are the guest's again, untouched by signing in.
    EXPECT_TRUE(auth->Account());
    EXPECT_TRUE(auth->SignedInUser());
    EXPECT_EQ(auth->Username(), "Lin the guest");
    EXPECT_EQ(handler.calls, std::vector<std::string>{"LoginCompleted"});
    // A second Logout has nothing to do.
    auth->Logout();
    EXPECT_FALSE(auth->IsSignedIn());
}

TEST_F(AuthenticationTest, HasStoredCredentialsNeedsBothValuesNonBlank) {
    struct Case {
        std::optional<std::string> email;
        std::optional<std::string> password;
        bool expected;
    };
    const Case cases[] = {
        {"ada@example.org", "pw", true},
        {std::nullopt, "pw", false},
        {"", "pw", false},
        {" \t ", "pw", false},
        {"ada@example.org", std::nullopt, false},
        {"ada@example.org", "", false},
        {"ada@example.org", "  ", false},
        {"ada@example.org", "\xE3\x80\x80", false}, // an ideographic space is white space too
        {std::nullopt, std::nullopt, false},
    };
    // One service serves all rounds, so HasStoredCredentials has to look at the stores on each
    // call. An answer remembered from an earlier round would fail here.
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email.value_or("<none>") + " / " + c.password.value_or("<none>"));
        // Both values are removed first, so nullopt in a case means a missing entry and not the
        // value of the round before.
        Engine::PlayerPrefs::DeleteKey(EmailKey);
        credentials->Delete(PasswordKey);
        if (c.email)
            Engine::PlayerPrefs::SetString(EmailKey, *c.email);
        if (c.password)
            credentials->Set(PasswordKey, *c.password);
        EXPECT_EQ(auth->HasStoredCredentials(), c.expected);
    }
    // A device without a credential store has no stored password.
    Engine::PlayerPrefs::SetString(EmailKey, "ada@example.org");
    // The e-mail is present, so the answer depends on the password alone, and a null store must
    // count as "none" without crashing.
    Device::Services::SetCredentials(nullptr);
    EXPECT_FALSE(auth->HasStoredCredentials());
}

TEST_F(AuthenticationTest, SignInWithStoredCredentials) {
    Start();
    // With nothing stored the task still completes normally. The service logs an error, sends no
    // request and doesn't tell the handlers, since no sign-in was attempted.
    auto none = auth->LoginAsync();
    Finish(none);
    EXPECT_EQ(logs.Lines(Engine::LogLevel::Error),
              std::vector<std::string>{
                  "No locally cached user credentials available. Please provide provide user credentials."});
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_TRUE(handler.calls.empty());

    SeedVisitor(server, "ada@example.org", "Ada");
    server.Script("POST", SignInPath("app-1"), 200, SignInAnswer("approved"));
    StoreCredentials("ada@example.org", Password);
    auto stored = auth->LoginAsync();
    Finish(stored);
    EXPECT_TRUE(auth->IsSignedIn());
    // The sign-in is the last request sent, so its body shows that the password came from the
    // credential store.
    EXPECT_EQ(json::parse(server.LastRequest().body)["password"], Password);
    EXPECT_EQ(handler.calls, std::vector<std::string>{"LoginCompleted"});
}

TEST_F(AuthenticationTest, HandlersHearInRegistrationOrderAndAFaultyOneDoesNotStopTheOthers) {
    // Fails only on LoginCompleted and is registered ahead of the recording handler. If the
    // exception escaped the notification loop, the second handler would never be called.
    struct Throwing final : IAuthenticationServiceHandler {
        void LoginCompleted() override { throw std::runtime_error("observer broke"); }
        void LoginFailed() override {}
        void LogoutCompleted() override {}
    } throwing;
    RecordingHandler second, removed;
    SeedVisitor(server, "ada@example.org", "Ada");
    server.Script("POST", SignInPath("app-1"), 200, SignInAnswer("approved"));
    Start();
    // Start registered the fixture's handler; taking it out leaves the throwing one first in line.
    auth->Unregister(&handler);
    auth->Register(&throwing);
    auth->Register(&second);
    auth->Register(&removed);
    auth->Unregister(&removed);
    auth->Unregister(&removed); // not listed: nothing happens

    SignIn("ada@example.org");

    // A handler that throws must not undo the sign-in. Its exception ends up in the log, as the
    // last check shows.
    EXPECT_TRUE(auth->IsSignedIn());
    EXPECT_EQ(second.calls, std::vector<std::string>{"LoginCompleted"});
    EXPECT_TRUE(removed.calls.empty());
    EXPECT_EQ(logs.Lines(Engine::LogLevel::Exception), std::vector<std::string>{"observer broke"});
}

TEST_F(AuthenticationTest, ASignInEndsQuietlyWhenTheServiceGoesFirst) {
    SeedVisitor(server, "ada@example.org", "Ada");
    // The server receives the sign-in but withholds its answer, which keeps the login suspended at
    // a known point.
    server.ScriptNoAnswer("POST", SignInPath("app-1"));
    Start();
    // Calls LoginAsync directly, because SignIn would wait for a completion that cannot come while
    // the answer is held.
    auto task = auth->LoginAsync("ada@example.org", Password);
    ASSERT_TRUE(driver.PumpUntil([&] { return server.HeldCount() == 1; }, 10.0));
    // Destroys the service while its login is waiting. From here on auth must not be used; only
    // the task may be. Once the answer is released the task must end without an exception and
    // without notifying a handler.
    registry.reset();
    server.ReleaseHeld();
    ASSERT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 10.0));
    EXPECT_NO_THROW(task.Result());
    EXPECT_TRUE(handler.calls.empty());
}

// ---- The visitor record ----

TEST_F(AuthenticationTest, ASignedInVisitorsEditsGoToItsRecordThroughTheGlobalRepository) {
    const std::string id =
        SeedVisitor(server, "ada@example.org", "Ada", std::string("https://avatars.example/fox.glb"));
    server.Script("POST", SignInPath("app-1"), 200, SignInAnswer("approved"));
    Start();
    SignIn("ada@example.org");
    ASSERT_TRUE(auth->IsSignedIn());

    const KnackSettings previous = KnackSettings::Current();
    // The component takes the current settings when it is created, so they are swapped in around
    // AddComponent and restored at once. Without this its client would not point at this test's
    // server.
    KnackSettings::SetCurrent(Settings());
    auto* holder = Engine::GameObject::Create("GlobalRepository")->AddComponent<GlobalRepository>();
    KnackSettings::SetCurrent(previous);
    ASSERT_EQ(GlobalRepository::Instance(), holder);

    const std::string recordPath = std::string(VisitorsPath) + "/" + id;
    // Collects the bodies of all updates to one path in order of arrival. It reads the server's
    // full list on each call, so it can serve as a wait condition as well as for the final check.
    auto putsTo = [&](const std::string& path) {
        std::vector<json> bodies;
        for (const auto& r : server.Requests())
            if (r.method == "PUT" && r.path == path)
                bodies.push_back(json::parse(r.body));
        return bodies;
    };
    auth->SetUsername("Captain Ada");
    // The setter returns before its update has reached the server. Waiting for one PUT before
    // making the next edit fixes the order, so bodies[0] is the name change and bodies[1] the
    // avatar change.
    ASSERT_TRUE(driver.PumpUntil([&] { return putsTo(recordPath).size() == 1; }, 10.0));
    auth->SetAvatarIndex(2);
    ASSERT_TRUE(driver.PumpUntil([&] { return putsTo(recordPath).size() == 2; }, 10.0));

    const auto bodies = putsTo(recordPath);
    EXPECT_EQ(bodies[0]["field_72"], "Captain Ada");
    // The second edit changes only the avatar, yet its body carries the new name too. An update
    // built from an outdated copy of the visitor would bring back "Ada" here.
    EXPECT_EQ(bodies[1]["field_72"], "Captain Ada");
    EXPECT_EQ(bodies[1]["field_210"], (json{{"url", "https://avatars.example/bear.glb"}}));
    EXPECT_EQ(auth->Username(), "Captain Ada");
    EXPECT_EQ(auth->AvatarIndex(), 2);
    // The guest's own preferences are not touched while signed in.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(NameKey));
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(AvatarKey));
    // The edits went through the component's own client, not the one that signed in.
    EXPECT_EQ(server.LastRequest().Header("Authorization"), std::nullopt);

    // Without a loaded GlobalRepository the edit stays local and is logged.
    Engine::GameObject::DestroyImmediate(holder->gameObject());
    EXPECT_EQ(GlobalRepository::Instance(), nullptr);
    logs.Clear();
    // The count is taken before the edit, and the frames stepped below give a request that should
    // not exist time to show up.
    const auto before = server.RequestCount();
    auth->SetUsername("Ada again");
    driver.Step(3);
    EXPECT_EQ(auth->Username(), "Ada again");
    EXPECT_EQ(server.RequestCount(), before);
    EXPECT_EQ(
        logs.Lines(Engine::LogLevel::Error),
        std::vector<std::string>{
            "AuthenticationService | No GlobalRepository is loaded; the visitor record was not updated."});
}

TEST_F(AuthenticationTest, AFailedRecordUpdateIsLoggedAndTheLocalValueStays) {
    const std::string id = SeedVisitor(server, "ada@example.org", "Ada");
    server.Script("POST", SignInPath("app-1"), 200, SignInAnswer("approved"));
    Start();
    SignIn("ada@example.org");
    const KnackSettings previous = KnackSettings::Current();
    KnackSettings::SetCurrent(Settings());
    Engine::GameObject::Create("GlobalRepository")->AddComponent<GlobalRepository>();
    KnackSettings::SetCurrent(previous);
    // Scripted after the sign-in and before the edit, so the update is the request that fails.
    server.Script("PUT", std::string(VisitorsPath) + "/" + id, 500, R"({"errors":[{"message":"down"}]})");
    logs.Clear();

    auth->SetUsername("Captain Ada");
    // SetUsername gives the caller no task to wait for, so the logged exception is the sign that
    // the update has failed.
    ASSERT_TRUE(driver.PumpUntil([&] { return !logs.Lines(Engine::LogLevel::Exception).empty(); }, 10.0));
    EXPECT_EQ(auth->Username(), "Captain Ada");
    // Only the start of the message is compared, because the path ends in a record id that the
    // server assigns.
    EXPECT_NE(logs.Lines(Engine::LogLevel::Exception).front().find("PUT objects/object_7/records/"),
              std::string::npos)
        << logs.Joined();
}

TEST_F(AuthenticationTest, GlobalRepositoryInstanceIsTheLastToWakeAndClearsWithIt) {
    const KnackSettings previous = KnackSettings::Current();
    KnackSettings::SetCurrent(Settings());
    // Both components are created under the same settings, yet each must build a client of its
    // own, as the comparison of the two repositories shows.
    auto* first = Engine::GameObject::Create("first")->AddComponent<GlobalRepository>();
    auto* second = Engine::GameObject::Create("second")->AddComponent<GlobalRepository>();
    KnackSettings::SetCurrent(previous);
    EXPECT_EQ(GlobalRepository::Instance(), second);
    ASSERT_TRUE(first->repository());
    EXPECT_NE(first->repository(), second->repository());

    // Destroying one that is not the instance leaves the instance alone.
    Engine::GameObject::Destroy(first->gameObject());
    // Destroy takes effect during a frame, unlike DestroyImmediate, so a step is needed before the
    // instance is checked.
    driver.Step();
    EXPECT_EQ(GlobalRepository::Instance(), second);

    Engine::GameObject::Destroy(second->gameObject());
    driver.Step();
    EXPECT_EQ(GlobalRepository::Instance(), nullptr);
}

TEST_F(AuthenticationTest, ARecordUpdateInFlightKeepsItsClientWhenTheSceneGoes) {
    const std::string id = SeedVisitor(server, "ada@example.org", "Ada");
    server.Script("POST", SignInPath("app-1"), 200, SignInAnswer("approved"));
    Start();
    SignIn("ada@example.org");
    const KnackSettings previous = KnackSettings::Current();
    KnackSettings::SetCurrent(Settings());
    auto* holder = Engine::GameObject::Create("GlobalRepository")->AddComponent<GlobalRepository>();
    KnackSettings::SetCurrent(previous);
    // A weak pointer lets the test watch the client's lifetime without extending it. A shared
    // pointer here would keep the client alive and make the checks below meaningless.
    std::weak_ptr<Corvane::Core::Data::IVirtualTourRepository> client = holder->repository();
    server.ScriptNoAnswer("PUT", std::string(VisitorsPath) + "/" + id);

    auth->SetUsername("Captain Ada");
    // Once the server holds the PUT the update is really in flight; destroying the component
    // earlier would test a different case.
    ASSERT_TRUE(driver.PumpUntil([&] { return server.HeldCount() == 1; }, 10.0));
    Engine::GameObject::DestroyImmediate(holder->gameObject());
    // The component and its reference are gone, so what still keeps the client alive is the
    // running update. If the update had only borrowed the client, it would resume on a destroyed
    // object.
    EXPECT_FALSE(client.expired());
    server.ReleaseHeld();
    // The update ends normally and only then lets its client go.
    ASSERT_TRUE(driver.PumpUntil([&] { return client.expired(); }, 10.0));
    // Losing the scene must not turn a successful update into a logged failure.
    EXPECT_TRUE(logs.Lines(Engine::LogLevel::Exception).empty()) << logs.Joined();
}
