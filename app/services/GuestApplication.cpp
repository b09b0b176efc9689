#include "app/services/GuestApplication.h"

#include <cstdlib>
#include <map>
#include <vector>

#include "app/auth/AuthenticationService.h"
#include "app/auth/SettingsService.h"
#include "app/localization/LocaleControl.h"
#include "app/resources/BuiltInResources.h"
#include "app/screens/LocalPlayerPlayspace.h"
#include "app/screens/PlayerPositionController.h"
#include "app/screens/UIQuitAppConfirmation.h"
#include "app/screens/UISplashScreen.h"
#include "app/screens/mysessions/MySessionsScene.h"
#include "app/screens/postsession/UIConnectionLost.h"
#include "app/screens/postsession/UIExperienceRating.h"
#include "app/screens/postsession/UIFullSession.h"
#include "app/screens/postsession/UIPostSession.h"
#include "app/services/AppService.h"
#include "app/services/AvatarServiceStandIn.h"
#include "app/services/SceneService.h"
#include "app/services/SceneTransitionProvider.h"
#include "app/sessions/SessionConnectivityProvider.h"
#include "app/sessions/SessionService.h"
#include "app/ui/FadeRenderer.h"
#include "data/repository/KnackSettings.h"
#include "media/core/Dispatcher.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/framework/CameraRig.h"
#include "platform/framework/CameraSystem.h"
#include "platform/framework/DiagnosticsSystem.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/framework/input/InputSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Toggle.h"

namespace Corvane {
namespace {

std::map<int, std::vector<GuestApplication::SceneExtension>>& Extensions() {
    static std::map<int, std::vector<GuestApplication::SceneExtension>> extensions;
    return extensions;
}

void Extend(int index, Engine::SceneBuildContext& ctx) {
    for (auto& extension : Extensions()[index])
        extension(ctx);
}

// The post-session scene: the coordinator and its three panels.
void BuildPostSession(Engine::SceneBuildContext& ctx) {
    using namespace Sessions::UI;
    auto* root = ctx.CreateObject("PostSession");
    auto* post = root->AddComponent<UIPostSession>();
    auto* ratingObject = Engine::GameObject::Create("ExperienceRating", root);
    auto* rating = ratingObject->AddComponent<UIExperienceRating>();
    rating->ratingContent = Engine::GameObject::Create("Choice", ratingObject);
    rating->ratingBadContent = Engine::GameObject::Create("Problems", ratingObject);
    rating->loadingIndicator = Engine::GameObject::Create("Loading", ratingObject);
    rating->thankYouContent = Engine::GameObject::Create("ThankYou", ratingObject);
    for (auto* slot : {&rating->didNotHearHostToggle, &rating->didNotHearOthersToggle,
                       &rating->hadPoorAudioToggle, &rating->hadQuietAudioToggle, &rating->hadPoorVideoToggle,
                       &rating->hadVideoLagToggle, &rating->hadVideoFreezeToggle,
                       &rating->didNotLikeControlsToggle, &rating->couldNotShareVideoToggle})
        *slot = Engine::GameObject::Create("Toggle", rating->ratingBadContent)
                    ->AddComponent<Engine::UI::Toggle>();
    post->ratingUI = rating;
    post->fullSessionUI = Engine::GameObject::Create("FullSession", root)->AddComponent<UIFullSession>();
    post->connectionLostUI =
        Engine::GameObject::Create("ConnectionLost", root)->AddComponent<UIConnectionLost>();
}

std::string StringMember(const nlohmann::json* section, const char* name) {
    if (!section || !section->is_object())
        return {};
    auto it = section->find(name);
    return it != section->end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

void GuestApplication::AddSceneExtension(int buildIndex, SceneExtension extension) {
    Extensions()[buildIndex].push_back(std::move(extension));
}

GuestApplication::GuestApplication(GuestApplicationOptions opts) : options(std::move(opts)) {}

GuestApplication::~GuestApplication() {
    Stop();
}

void GuestApplication::ApplySettings() {
    if (!options.settingsFile.empty())
        settings = Framework::ServiceSettings::Load(options.settingsFile);
    if (!options.dataPath.empty())
        Engine::Application::SetPersistentDataPath(options.dataPath);
    Engine::Application::SetDevelopmentBuild(options.developmentBuild);
    if (auto version = StringMember(settings.Find("Application"), "version"); !version.empty())
        Engine::Application::SetVersion(version);

    auto knack = Core::Data::KnackSettings::FromEnvironment();
    const nlohmann::json* section = settings.Find("KnackSettings");
    if (auto url = StringMember(section, "restUrl"); !url.empty() && !std::getenv("CORVANE_KNACK_URL"))
        knack.restUrl = url;
    if (auto id = StringMember(section, "applicationId"); !id.empty() && !std::getenv("CORVANE_KNACK_APP_ID"))
        knack.applicationId = id;
    if (auto key = StringMember(section, "restApiKey"); !key.empty() && !std::getenv("CORVANE_KNACK_API_KEY"))
        knack.restApiKey = key;
    Core::Data::KnackSettings::SetCurrent(knack);
}

void GuestApplication::Start() {
    ApplySettings();
    BuiltInResources::Install();
    Engine::SceneCatalog catalog;
    catalog.Add(0, "Base", [this](Engine::SceneBuildContext& ctx) {
        Framework::CameraRig::Create(&ctx.scene());
        auto* events = ctx.CreateObject("EventSystem");
        events->AddComponent<Engine::UI::EventSystem>();
        // Templates live inactive in the base scene, as prefabs do.
        auto* prefabs = ctx.CreateObject("Prefabs");
        prefabs->SetActive(false);
        fadeSpherePrefab = Engine::GameObject::Create("FadeSphere", prefabs);
        auto* sphereRenderer = fadeSpherePrefab->AddComponent<Engine::Renderer>();
        sphereRenderer->SetSharedMaterial(std::make_shared<Engine::Material>("Unlit/FadeSphere"));
        fadeSpherePrefab->AddComponent<UI::FadeRenderer>()->renderer = sphereRenderer;
        ctx.CreateObject("LocaleControl")->AddComponent<Localization::LocaleControl>();
        Extend(0, ctx);
    });
    catalog.Add(1, "SplashScreen", [](Engine::SceneBuildContext& ctx) {
        auto* logo = ctx.CreateObject("SplashLogo");
        auto* renderer = logo->AddComponent<Engine::Renderer>();
        logo->AddComponent<UISplashScreen>()->logoRenderer = renderer;
        Extend(1, ctx);
    });
    catalog.Add(2, "MySessions", [](Engine::SceneBuildContext& ctx) {
        auto* quit = ctx.CreateObject("QuitAppConfirmation");
        auto* panel = Engine::GameObject::Create("Panel", quit);
        quit->AddComponent<UIQuitAppConfirmation>()->mainPanel = panel;
        Sessions::UI::MySessionsScene::Build(ctx);
        Extend(2, ctx);
    });
    catalog.Add(3, "Session", [](Engine::SceneBuildContext& ctx) {
        ctx.CreateObject("PlayerPositionController")->AddComponent<PlayerPositionController>();
        auto* playspace = ctx.CreateObject("LocalPlayerPlayspace");
        auto* anchor = Engine::GameObject::Create("CameraRigParent", playspace);
        playspace->AddComponent<LocalPlayerPlayspace>()->cameraRigParent = anchor->transform();
        Extend(3, ctx);
    });
    catalog.Add(4, "PostSession", [](Engine::SceneBuildContext& ctx) {
        BuildPostSession(ctx);
        Extend(4, ctx);
    });
    Engine::SceneManager::SetCatalog(std::move(catalog));
    Engine::SceneManager::LoadBaseScene();
    Nuvok::VirtualTour::Dispatcher::Initialize();

    registry = std::make_unique<Framework::ServiceRegistry>(settings);
    RegisterServices();
    registry->Start();
}

void GuestApplication::RegisterServices() {
    registry->RegisterService<Framework::CameraSystem>(
        registry->LoadProfile<Framework::CameraSystemProfile>());
    registry->RegisterService<Framework::DiagnosticsSystem>(
        registry->LoadProfile<Framework::DiagnosticsSystemProfile>());
    registry->RegisterService<Framework::Input::InputSystem>();

    auto* scenes = registry->RegisterService<SceneService>(registry->LoadProfile<SceneServiceProfile>());
    SceneTransitionProviderProfile transition;
    transition.fadeSphereTemplate = fadeSpherePrefab;
    registry->RegisterDataProvider<SceneTransitionProvider>(scenes, transition);
    registry->RegisterDataProvider<SceneCameraConfigurationProvider>(scenes);

    auto* app = registry->RegisterService<AppService>();
    registry->RegisterDataProvider<UserPermissionsProvider>(app);
    registry->RegisterDataProvider<ConnectivityCheckProvider>(
        app, registry->LoadProfile<ConnectivityCheckProviderProfile>());
    registry->RegisterDataProvider<MetaAppConfig>(app);

    registry->RegisterService<AvatarServiceStandIn>();
    registry->RegisterService<AuthenticationService>(registry->LoadProfile<AuthenticationServiceProfile>());
    registry->RegisterService<SettingsService>(registry->LoadProfile<SettingsServiceProfile>());
    auto* sessions = registry->RegisterService<Sessions::SessionService>(
        registry->LoadProfile<Sessions::SessionServiceProfile>());
    registry->RegisterDataProvider<Sessions::SessionConnectivityProvider>(sessions);
}

void GuestApplication::Stop() {
    if (registry) {
        registry->Teardown();
        registry.reset();
    }
}

} // namespace Corvane
