/*
 * Gives each avatar test a fresh set of services around a local model server. A test names its
 * models with Avatars, builds and starts the registry with Start, and calls Fill when it needs the
 * pools ready. The order matters, because Start hands the profile that Avatars fills to the
 * provider. TearDown takes things apart from the records down to the HTTP client, so that nothing
 * is removed while something above it still uses it.
 */
#pragma once
// The avatar service, its ReadyPlayerMe provider and the camera system in a
// registry on the manual clock, with the local avatar host's models served by
// a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/interfaces/IAuthenticationService.h"
#include "live/avatars/AvatarRigTemplates.h"
#include "live/avatars/AvatarService.h"
#include "live/avatars/NuvokAvatarLocator.h"
#include "live/avatars/ReadyPlayerMeAvatarProvider.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/CameraSystem.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/net/HttpClient.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/MediaHttpServer.h"
#include "tools/common/avatars/DemoAvatars.h"

namespace AvatarTesting {

// Stands in for the real sign-in: nobody is signed in, the name and user id are fixed, and the
// login calls finish at once. The avatar index is the one value a test can change, directly or
// through SetAvatarIndex; SetUsername is ignored.
class ChoosingAuthentication final : public Framework::BaseService, public Corvane::IAuthenticationService {
public:
    ChoosingAuthentication() : BaseService("AuthenticationService") {}
    int avatarIndex = 0;
    bool IsSignedIn() const override { return false; }
    std::shared_ptr<Corvane::Core::Models::UserAccount> Account() const override { return nullptr; }
    std::shared_ptr<Corvane::Core::Models::TourVisitor> SignedInUser() const override { return nullptr; }
    std::string DefaultGuestUsername() const override { return "Guest"; }
    std::string Username() const override { return "Ada"; }
    void SetUsername(std::string) override {}
    int AvatarIndex() const override { return avatarIndex; }
    void SetAvatarIndex(int value) override { avatarIndex = value; }
    std::string UserId() const override { return "device-guest"; }
    bool HasStoredCredentials() const override { return false; }
    Engine::Task<void> LoginAsync(std::string, std::string) override { co_return; }
    Engine::Task<void> LoginAsync() override { co_return; }
    void Logout() override {}
    void Register(Corvane::IAuthenticationServiceHandler*) override {}
    void Unregister(Corvane::IAuthenticationServiceHandler*) override {}
};

class AvatarFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Debug::SetDefaultSinkEnabled(false);
        Engine::Application::SetPlaying(true);
        // The server answers for every demo avatar, whether or not a test puts it in the profile;
        // a pool needs an entry from Avatars as well.
        for (const auto& avatar : Tools::DemoAvatars()) {
            server.Answer("/avatars/" + avatar.name + ".glb", 200, Tools::MakeAvatarGlb(avatar.options),
                          "model/gltf-binary");
            server.Answer("/avatars/" + avatar.name + ".png", 200,
                          Tools::MakeAvatarThumbnailPng(avatar.options), "image/png");
        }
        profile.avatarLayer = 9;
    }

    void TearDown() override {
        // The records are reached through static calls and would outlast the test. They go first,
        // while the provider that takes models back still exists.
        Corvane::Avatars::NuvokAvatarLocator::DestroyAll();
        if (registry)
            registry->Teardown();
        registry.reset();
        // Comes after the registry, because the provider was given a pointer to this client.
        http.Shutdown();
        Engine::Application::ResetForTests();
    }

    std::string Url(const std::string& name) const { return server.Url("/avatars/" + name + ".glb"); }

    void Avatars(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            Corvane::Avatars::AvatarProfile avatar;
            // A name containing "://" is taken as a full address; "harbour" becomes the server's
            // /avatars/harbour.glb.
            avatar.avatarUrl = name.find("://") == std::string::npos ? Url(name) : name;
            profile.avatars.push_back(avatar);
            profile.avatarThumbnailUrls.push_back(server.Url("/avatars/" + name + ".png"));
        }
    }

    // With several providers, the provider field keeps the first one. With 0 it stays null, and
    // Fill must not be called.
    void Start(int providers = 1) {
        registry = std::make_unique<Framework::ServiceRegistry>();
        registry->RegisterService<Framework::CameraSystem>();
        authentication = registry->RegisterService<ChoosingAuthentication>();
        service = registry->RegisterService<Corvane::Avatars::AvatarService>(
            Corvane::Avatars::AvatarRigTemplates::Build());
        for (int i = 0; i < providers; ++i) {
            auto* p = registry->RegisterDataProvider<Corvane::Avatars::ReadyPlayerMeAvatarProvider>(
                service, profile, limits, &http);
            if (!provider)
                provider = p;
        }
        registry->Start();
    }

    // Initialises the pools and waits for every download.
    void Fill() {
        service->InitializeAvatarPool();
        // A timeout fails the test but returns from this helper only, so the test body still runs
        // on.
        ASSERT_TRUE(driver.PumpUntil([&] { return provider->Loading() == 0; }, 10.0));
    }

    Testing::MediaHttpServer server;
    Testing::FrameDriver driver{0.05};
    Net::HttpClient http;
    Testing::LogCapture logs;
    Corvane::Avatars::ReadyPlayerMeAvatarProviderProfile profile;
    Avatar::AvatarModelLimits limits;
    std::unique_ptr<Framework::ServiceRegistry> registry;
    // Plain pointers to what the registry registered; they must not be used once TearDown has
    // reset it.
    ChoosingAuthentication* authentication = nullptr;
    Corvane::Avatars::AvatarService* service = nullptr;
    Corvane::Avatars::ReadyPlayerMeAvatarProvider* provider = nullptr;
};

} // namespace AvatarTesting
