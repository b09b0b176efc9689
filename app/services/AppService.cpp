#include "app/services/AppService.h"

#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "app/services/ISceneService.h"
#include "media/core/NuvokConfig.h"
#include "media/core/ReadTextFile.h"
#include "platform/device/Headset.h"
#include "platform/device/Permissions.h"
#include "platform/device/Reachability.h"
#include "platform/device/Services.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Resources.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/framework/DiagnosticsSystem.h"
#include "platform/framework/DiagnosticsWindow.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/EventSystem.h"

namespace Corvane {

AppService::AppService(AppServiceProfile) : BaseService("AppService") {}

bool AppService::IsDevelopmentBuild() const {
    return Engine::Application::IsDevelopmentBuild();
}

std::string AppService::AppVersion() const {
    std::string version = "v" + Engine::Application::Version();
    if (IsDevelopmentBuild())
        version += "-alpha";
    return version;
}

void AppService::Initialize() {
    if (!Framework::ServiceRegistry::IsApplicationPlaying())
        return;
    Engine::FireAndForget(InitializeAsync());
}

void AppService::LoadConfiguration() {
    auto text = Nuvok::VirtualTour::ReadTextFile::loadTextFromPath(Engine::Application::PersistentDataPath() +
                                                                   "/config.json");
    auto& config = Nuvok::VirtualTour::NuvokConfig::get();
    if (!text || text->empty()) {
        config.load();
        return;
    }
    // Any text marks the installation as side-loaded, whether or not it parses.
    config.load(*text);
    isSideLoaded = true;
}

Engine::Task<void> AppService::InitializeAsync() {
    LoadConfiguration();
    Engine::Debug::SetEnabled(IsDevelopmentBuild());
    if (auto* registry = Registry()) {
        sceneService = registry->GetService<ISceneService>();
        if (sceneService)
            sceneService->Register(this);
        if (auto* permissions = registry->TryGetDataProvider<IUserPermissionsProvider>())
            permissions->CheckPermissions();
    }
    if (sceneService)
        co_await sceneService->LoadSplashScreenAsync();
}

void AppService::Destroy() {
    if (Framework::ServiceRegistry::IsApplicationPlaying() && sceneService)
        sceneService->Unregister(this);
}

void AppService::CloseDiagnostics() {
    auto* registry = Registry();
    auto* diagnostics = registry ? registry->TryGetService<Framework::IDiagnosticsSystem>() : nullptr;
    if (diagnostics && diagnostics->Window())
        diagnostics->ShowDiagnostics(false);
}

void AppService::SetDragThreshold(int pixels) {
    if (auto* events = Engine::UI::EventSystem::current())
        events->SetPixelDragThreshold(pixels);
}

void AppService::SessionSceneLoaded() {
    CloseDiagnostics();
    SetDragThreshold(64);
}

void AppService::MySessionsSceneLoaded() {
    CloseDiagnostics();
    SetDragThreshold(10);
    Engine::Resources::UnloadUnusedAssets();
}

void AppService::PostSessionSceneLoaded() {
    CloseDiagnostics();
    SetDragThreshold(10);
    Engine::Resources::UnloadUnusedAssets();
}

// ---- Providers ----

void UserPermissionsProvider::CheckPermissions() {
    auto permissions = Device::Services::Permissions();
    if (!permissions)
        return;
    for (const char* name :
         {"android.permission.RECORD_AUDIO", "android.permission.CAMERA",
          "android.permission.WRITE_EXTERNAL_STORAGE", "android.permission.READ_EXTERNAL_STORAGE"}) {
        if (!permissions->HasUserAuthorizedPermission(name))
            permissions->RequestPermission(name);
    }
}

void ConnectivityCheckProviderProfile::FromJson(const Framework::ProfileReader& reader) {
    reader.Read("testURL", testURL);
    reader.Read("timeoutSeconds", timeoutSeconds);
}

ConnectivityCheckProvider::ConnectivityCheckProvider(ConnectivityCheckProviderProfile p)
    : BaseDataProvider("ConnectivityCheckProvider"), profile(std::move(p)) {}

Engine::Task<bool> ConnectivityCheckProvider::IsConnectedToInternetAsync() {
    try {
        auto reachability = Device::Services::Reachability();
        if (reachability && reachability->InternetReachability() == Device::NetworkReachability::NotReachable)
            co_return false;
        // Copied: nothing below touches the provider once the first frame has passed.
        const std::string url = profile.testURL;
        const double timeoutSeconds = profile.timeoutSeconds;
        Net::HttpRequest request;
        request.method = "GET";
        request.url = url;
        // The engine's request follows redirects: a join page that moved is
        // still an answer from the internet.
        request.followRedirects = true;
        // The network thread drops the request at the same limit; without one of
        // its own the check takes the client's time-out, so no request is left
        // open for good. The client's body cap bounds what the page may send.
        const bool timed = timeoutSeconds > 0;
        if (timed)
            request.timeout =
                std::chrono::milliseconds(static_cast<long long>(std::ceil(timeoutSeconds * 1000)));
        auto pending = Net::HttpClient::Default().SendAsync(std::move(request));
        // Polled once a frame; the time-out runs on the engine clock, so a
        // check that hangs gives up even while the network thread waits.
        const double started = Engine::Time::unscaledTime();
        while (!pending.IsCompleted()) {
            if (timed && Engine::Time::unscaledTime() - started >= timeoutSeconds) {
                Engine::Debug::LogWarning(fmt::format("ConnectivityCheckProvider gave up on {0} after {1} s.",
                                                      url, timeoutSeconds));
                co_return false;
            }
            co_await Engine::NextFrame();
        }
        co_return pending.Result().IsSuccess();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        co_return false;
    }
}

void MetaAppConfig::Initialize() {
    if (!Framework::ServiceRegistry::IsApplicationPlaying())
        return;
    auto headset = Device::Services::Headset();
    if (!headset)
        return;
    headset->SetClientColorSpace(Device::HeadsetColorSpace::Quest);
    for (float hz : headset->DisplayFrequenciesAvailable()) {
        if (hz == 90.0f) {
            headset->SetDisplayFrequency(90.0f);
            break;
        }
    }
}

} // namespace Corvane
