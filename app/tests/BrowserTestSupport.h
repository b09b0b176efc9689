/*
 * Gives the tour browser tests a shared fixture that resets the browser's global state before each
 * test and sends its requests to an in-process server. A test sets the fake's fields to choose who
 * is signed in, scripts or seeds the server, then pumps frames through the driver until the work
 * is done. What the code did is read back from the server's request list, the captured log and the
 * recorded binds. SetUp replaces the current settings and TearDown puts the saved ones back, so a
 * derived fixture that overrides either must still call it.
 */
#pragma once
// Shared pieces of the tour browser tests: an authentication service whose
// identity the test sets, a list view that records what it was bound with,
// and a fixture that points new repositories at a local tour-database server.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/interfaces/IAuthenticationService.h"
#include "app/screens/browser/IReservedToursListView.h"
#include "app/screens/browser/LoadedTourData.h"
#include "app/screens/browser/VirtualTourBrowserController.h"
#include "data/repository/KnackSettings.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/ServiceRegistry.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/TourDatabaseServer.h"

namespace BrowserTesting {

using SessionPtr = std::shared_ptr<Corvane::Core::Models::CorvaneSession>;

// Logging in, logging out and setting a name or avatar change nothing here. Identity moves only
// when a test writes the public fields, which the getters read afresh on each call.
class FakeAuthenticationService : public Framework::BaseService, public Corvane::IAuthenticationService {
public:
    FakeAuthenticationService() : BaseService("FakeAuthenticationService") {}

    std::string userId = "dev-1";
    bool signedIn = false;
    std::shared_ptr<Corvane::Core::Models::TourVisitor> signedInUser;

    bool IsSignedIn() const override { return signedIn; }
    std::shared_ptr<Corvane::Core::Models::UserAccount> Account() const override { return nullptr; }
    std::shared_ptr<Corvane::Core::Models::TourVisitor> SignedInUser() const override { return signedInUser; }
    std::string DefaultGuestUsername() const override { return "Guest"; }
    std::string Username() const override { return "Guest"; }
    void SetUsername(std::string) override {}
    int AvatarIndex() const override { return 0; }
    void SetAvatarIndex(int) override {}
    std::string UserId() const override { return userId; }
    bool HasStoredCredentials() const override { return false; }
    Engine::Task<void> LoginAsync(std::string, std::string) override { return Engine::CompletedTask(); }
    Engine::Task<void> LoginAsync() override { return Engine::CompletedTask(); }
    void Logout() override {}
    void Register(Corvane::IAuthenticationServiceHandler*) override {}
    void Unregister(Corvane::IAuthenticationServiceHandler*) override {}
};

class RecordingListView
    : public Engine::ComponentT<RecordingListView, Nuvok::VirtualTour::IReservedToursListView> {
public:
    std::string_view TypeName() const override { return "RecordingListView"; }
    // One entry for each Bind call, holding that call's session ids in the order given, so a test
    // can check both how often the list was bound and how it was sorted.
    std::vector<std::vector<std::string>> binds;
    void Bind(const std::vector<SessionPtr>& tourSessions) override {
        std::vector<std::string> ids;
        // A null session or a missing id becomes a marker text, so it shows up in a failed
        // comparison instead of crashing the test.
        for (const auto& session : tourSessions)
            ids.push_back(session ? session->Id.value_or("<no id>") : "<null>");
        binds.push_back(ids);
    }
};

inline std::vector<std::string> Ids(const std::vector<SessionPtr>& sessions) {
    std::vector<std::string> ids;
    for (const auto& session : sessions)
        ids.push_back(session ? session->Id.value_or("<no id>") : "<null>");
    return ids;
}

constexpr const char* ApiKey = "browser-rest-key";

// Every repository built while the fixture lives talks to its server.
class BrowserFixture : public ::testing::Test {
protected:
    Testing::LogCapture logs;
    Testing::TourDatabaseServer server;
    Framework::ServiceRegistry registry;
    // Must stay declared after registry: members are initialised in declaration order and this one
    // calls into it.
    FakeAuthenticationService* auth = registry.RegisterService<FakeAuthenticationService>();
    Testing::FrameDriver driver;
    // Taken while the fixture is constructed, before SetUp installs the test's settings.
    Corvane::Core::Data::KnackSettings saved = Corvane::Core::Data::KnackSettings::Current();

    void SetUp() override {
        Engine::Debug::SetDefaultSinkEnabled(false);
        Nuvok::VirtualTour::VirtualTourBrowserController::ResetForTests();
        Nuvok::VirtualTour::LoadedTourData::ResetForTests();
        Corvane::Core::Data::KnackSettings settings;
        settings.restUrl = server.BaseUrl();
        settings.applicationId = "browser-app";
        settings.restApiKey = ApiKey;
        settings.requestTimeout = std::chrono::seconds(10);
        Corvane::Core::Data::KnackSettings::SetCurrent(settings);
    }
    void TearDown() override {
        Corvane::Core::Data::KnackSettings::SetCurrent(saved);
        // Runs after each test of the fixture: whatever the test did, the REST key must not have
        // reached the captured log.
        EXPECT_FALSE(logs.Contains(ApiKey));
        Engine::Debug::SetDefaultSinkEnabled(true);
    }

    // Frames have to be pumped here because the task advances with them. The check is an EXPECT
    // since gtest's fatal assertions cannot be used in a function that returns a value.
    template <typename T> T Await(Engine::Task<T> task) {
        EXPECT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 10.0));
        return task.Result();
    }

    // The decoded paths of the requests received, in order.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        // Entries read like "GET /img/a.png", so one comparison covers method, path and order.
        for (const auto& request : server.Requests())
            paths.push_back(request.method + " " + request.path);
        return paths;
    }
};

} // namespace BrowserTesting
