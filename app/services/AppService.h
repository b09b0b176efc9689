#pragma once
// The system that starts the application: configuration file, logging switch,
// scene-handler registration, Android permissions and the splash scene; and
// the data providers that hang under it.
#include <string>
#include <string_view>

#include "app/services/IAppService.h"
#include "app/services/ISceneServiceHandler.h"
#include "platform/engine/tasks/Task.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/Profile.h"

namespace Corvane {

class ISceneService;

struct AppServiceProfile {
    static constexpr std::string_view ProfileName = "AppServiceProfile";
    void FromJson(const Framework::ProfileReader&) {}
};

class AppService final : public Framework::BaseService, public IAppService, public ISceneServiceHandler {
public:
    explicit AppService(AppServiceProfile profile = {});

    void Initialize() override;
    void Destroy() override;

    bool IsSideLoaded() const override { return isSideLoaded; }
    bool IsDevelopmentBuild() const override;
    std::string AppVersion() const override;

    void SessionSceneLoaded() override;
    void MySessionsSceneLoaded() override;
    void PostSessionSceneLoaded() override;

    // The start-up sequence that Initialize runs as a fire-and-forget task.
    Engine::Task<void> InitializeAsync();
    void LoadConfiguration();

private:
    void CloseDiagnostics();
    void SetDragThreshold(int pixels);

    ISceneService* sceneService = nullptr;
    bool isSideLoaded = false;
};

// Asks for the Android runtime permissions the application needs.
class IUserPermissionsProvider {
public:
    virtual ~IUserPermissionsProvider() = default;
    virtual void CheckPermissions() = 0;
};

class UserPermissionsProvider final : public Framework::BaseDataProvider, public IUserPermissionsProvider {
public:
    UserPermissionsProvider() : BaseDataProvider("UserPermissionsProvider") {}
    void CheckPermissions() override;
};

// Whether the device reaches the internet (the my-sessions screen asks).
class IConnectivityCheckProvider {
public:
    virtual ~IConnectivityCheckProvider() = default;
    virtual Engine::Task<bool> IsConnectedToInternetAsync() = 0;
};

struct ConnectivityCheckProviderProfile {
    static constexpr std::string_view ProfileName = "ConnectivityCheckProviderProfile";
    // The product's public join page: an HTTPS page that answers a plain GET.
    std::string testURL = "https://corvane.app/join";
    // A check that hangs would hold the my-sessions screen for ever.
    double timeoutSeconds = 10.0;
    void FromJson(const Framework::ProfileReader& reader);
};

class ConnectivityCheckProvider final : public Framework::BaseDataProvider,
                                        public IConnectivityCheckProvider {
public:
    explicit ConnectivityCheckProvider(ConnectivityCheckProviderProfile profile = {});
    Engine::Task<bool> IsConnectedToInternetAsync() override;
    const std::string& testURL() const { return profile.testURL; }

private:
    ConnectivityCheckProviderProfile profile;
};

// The Meta headset's display settings: colour space and 90 Hz when offered.
class MetaAppConfig final : public Framework::BaseDataProvider {
public:
    MetaAppConfig() : BaseDataProvider("MetaAppConfig") {}
    void Initialize() override;
};

} // namespace Corvane
