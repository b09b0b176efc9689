#include "app/services/GuestApplication.h"

#include <cstdlib>
#include <map>
#include <vector>

#include "app/auth/AuthenticationService.h"
#include "app/auth/SettingsService.h"
#include "app/console/ControllerScript.h"
#include "app/core/FadeRenderer.h"
#include "app/core/InstanceLocator.h"
#include "app/input/CurvedCanvasXrInputModule.h"
#include "app/input/GlobalInputActionHandler.h"
#include "app/input/PlayspaceRotate.h"
#include "app/localization/LocaleControl.h"
#include "app/localization/LocalizedLabel.h"
#include "app/resources/BuiltInResources.h"
#include "app/screens/LocalPlayerPlayspace.h"
#include "app/screens/UIExitConfirmation.h"
#include "app/screens/UIQuitAppConfirmation.h"
#include "app/screens/UISplashScreen.h"
#include "app/screens/mysessions/MySessionsScene.h"
#include "app/screens/postsession/UIConnectionLost.h"
#include "app/screens/postsession/UIExperienceRating.h"
#include "app/screens/postsession/UIFullSession.h"
#include "app/screens/postsession/UIPostSession.h"
#include "app/services/AppService.h"
#include "app/services/SceneService.h"
#include "app/services/SceneTransitionProvider.h"
#include "app/sessions/SessionConnectivityProvider.h"
#include "app/sessions/SessionService.h"
#include "app/ui/Narration.h"
#include "app/ui/SessionDialog.h"
#include "app/ui/UIKit.h"
#include "app/ui/UIKitFactory.h"
#include "app/ui/UIToast.h"
#include "data/repository/KnackSettings.h"
#include "live/interfaces/ISessionUI.h"
#include "media/core/Dispatcher.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/CameraRig.h"
#include "platform/framework/CameraSystem.h"
#include "platform/framework/DiagnosticsSystem.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/framework/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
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

// A world-space canvas ahead of the user, as the my-sessions screen stands.
Engine::GameObject* CreateScreenRoot(Engine::SceneBuildContext& ctx, const char* name) {
    auto* root = ctx.CreateObject(name);
    root->transform()->SetPosition({0.0f, 1.4f, 2.0f});
    root->transform()->SetLocalScale({0.002f, 0.002f, 0.002f});
    root->AddComponent<Engine::UI::Canvas>();
    Engine::UI::RectTransform::Of(root)->SetSizeDelta({1200, 700});
    return root;
}

Engine::GameObject* Panel(const char* name, Engine::GameObject* parent, const char* narratedAs) {
    auto* panel = Engine::GameObject::Create(name, parent);
    Engine::UI::RectTransform::Of(panel)->SetSizeDelta({800, 500});
    panel->AddComponent<UI::UINarratedPanel>()->title = narratedAs;
    return panel;
}

// The post-session scene: the coordinator and its three panels, each with
// what it tells the user and the buttons that leave it.
void BuildPostSession(Engine::SceneBuildContext& ctx) {
    using namespace Sessions::UI;
    namespace Kit = UI::UIKitFactory;
    auto* root = CreateScreenRoot(ctx, "PostSession");
    auto* post = root->AddComponent<UIPostSession>();

    auto* ratingObject = Panel("ExperienceRating", root, "rating panel");
    auto* rating = ratingObject->AddComponent<UIExperienceRating>();
    Engine::Ref<UIExperienceRating> rater = rating;
    auto call = [rater](void (UIExperienceRating::*handler)()) {
        return [rater, handler] {
            if (auto* r = rater.Get())
                (r->*handler)();
        };
    };
    rating->ratingContent = Engine::GameObject::Create("Choice", ratingObject);
    Kit::CreateLabel(rating->ratingContent, "Question", "How was your session?", {0, 120}, {700, 60});
    Kit::CreateLabelledButton(rating->ratingContent, "GoodButton", "Good", {-160, -120}, {250, 70},
                              call(&UIExperienceRating::RateGood_Click));
    Kit::CreateLabelledButton(rating->ratingContent, "BadButton", "Bad", {160, -120}, {250, 70},
                              call(&UIExperienceRating::RateBad_Click));
    rating->ratingBadContent = Engine::GameObject::Create("Problems", ratingObject);
    Kit::CreateLabel(rating->ratingBadContent, "Question", "What went wrong?", {0, 200}, {700, 60});
    for (auto* slot : {&rating->didNotHearHostToggle, &rating->didNotHearOthersToggle,
                       &rating->hadPoorAudioToggle, &rating->hadQuietAudioToggle, &rating->hadPoorVideoToggle,
                       &rating->hadVideoLagToggle, &rating->hadVideoFreezeToggle,
                       &rating->didNotLikeControlsToggle, &rating->couldNotShareVideoToggle})
        *slot = Engine::GameObject::Create("Toggle", rating->ratingBadContent)
                    ->AddComponent<Engine::UI::Toggle>();
    Kit::CreateLabelledButton(rating->ratingBadContent, "SendButton", "Send", {-160, -200}, {250, 70},
                              call(&UIExperienceRating::SendBadRating_Click));
    Localization::LocalizedLabel::AddToCaption(
        Kit::CreateLabelledButton(rating->ratingBadContent, "CancelButton", "Cancel", {160, -200}, {250, 70},
                                  call(&UIExperienceRating::Cancel_Click))
            ->gameObject(),
        "Button.Cancel");
    rating->loadingIndicator = Engine::GameObject::Create("LoadingIndicator", ratingObject);
    rating->thankYouContent = Engine::GameObject::Create("ThankYou", ratingObject);
    Kit::CreateLabel(rating->thankYouContent, "Text", "Thank you for your feedback!", {0, 0}, {700, 60});
    post->ratingUI = rating;

    auto* fullObject = Panel("FullSession", root, "session full panel");
    auto* full = fullObject->AddComponent<UIFullSession>();
    Engine::Ref<UIFullSession> fullRef = full;
    Kit::CreateLabel(fullObject, "Title", "This session is full", {0, 120}, {700, 60});
    Kit::CreateLabelledButton(fullObject, "ExitButton", "Back to My Sessions", {0, -120}, {400, 70},
                              [fullRef] {
                                  if (auto* f = fullRef.Get())
                                      f->Exit_Click();
                              });
    post->fullSessionUI = full;

    auto* lostObject = Panel("ConnectionLost", root, "connection lost panel");
    auto* lost = lostObject->AddComponent<UIConnectionLost>();
    Engine::Ref<UIConnectionLost> lostRef = lost;
    Kit::CreateLabel(lostObject, "Title", "Connection lost", {0, 120}, {700, 60});
    Kit::CreateLabel(lostObject, "Message", "The connection to the session was lost.", {0, 40}, {700, 60});
    Kit::CreateLabelledButton(lostObject, "ExitButton", "Back to My Sessions", {0, -120}, {400, 70},
                              [lostRef] {
                                  if (auto* l = lostRef.Get())
                                      l->Exit_Click();
                              });
    post->connectionLostUI = lost;
}

// The question the back button asks on the my-sessions screen.
void BuildQuitConfirmation(Engine::SceneBuildContext& ctx) {
    namespace Kit = UI::UIKitFactory;
    auto* root = CreateScreenRoot(ctx, "QuitAppConfirmation");
    auto* quit = root->AddComponent<UIQuitAppConfirmation>();
    auto* panel = Panel("Panel", root, "quit confirmation");
    panel->AddComponent<Engine::UI::Image>();
    Engine::Ref<UIQuitAppConfirmation> quitRef = quit;
    Kit::CreateLabel(panel, "Title", "Quit the application?", {0, 120}, {700, 60});
    auto* exit = Kit::CreateLabelledButton(panel, "ExitButton", "Quit", {-160, -120}, {250, 70}, [quitRef] {
        if (auto* q = quitRef.Get())
            q->Exit_Click();
    });
    auto* cancel =
        Kit::CreateLabelledButton(panel, "CancelButton", "Cancel", {160, -120}, {250, 70}, [quitRef] {
            if (auto* q = quitRef.Get())
                q->Cancel_Click();
        });
    Localization::LocalizedLabel::AddToCaption(exit->gameObject(), "Button.Quit");
    Localization::LocalizedLabel::AddToCaption(cancel->gameObject(), "Button.Cancel");
    quit->mainPanel = panel;
}

// The session's question whether to leave it, as the back button and the
// dock's exit button ask it.
void BuildExitConfirmation(Engine::SceneBuildContext& ctx) {
    namespace Kit = UI::UIKitFactory;
    auto* root = CreateScreenRoot(ctx, "ExitConfirmation");
    auto* exitConfirmation = root->AddComponent<UIExitConfirmation>();
    auto* panel = Panel("Panel", root, "exit question");
    panel->AddComponent<Engine::UI::Image>();
    Engine::Ref<UIExitConfirmation> ref = exitConfirmation;
    Kit::CreateLabel(panel, "Title", "Leave the session?", {0, 120}, {700, 60});
    Kit::CreateLabelledButton(panel, "ExitButton", "Leave", {-160, -120}, {250, 70}, [ref] {
        if (auto* e = ref.Get())
            e->Exit_Click();
    });
    auto* cancel = Kit::CreateLabelledButton(panel, "CancelButton", "Cancel", {160, -120}, {250, 70}, [ref] {
        if (auto* e = ref.Get())
            e->Cancel_Click();
    });
    Localization::LocalizedLabel::AddToCaption(cancel->gameObject(), "Button.Cancel");
    exitConfirmation->mainPanel = panel;
}

// The session's toast, where the watchdog tells of reconnecting, until the
// session's own panels exist; it reads as null once the session scene is gone.
class SessionToastUI final : public Sessions::ISessionUI {
public:
    Engine::Ref<UI::UIToast> toast;
    UI::IToast* Toast() const override { return toast.Get(); }
};

SessionToastUI& SessionToast() {
    static SessionToastUI ui;
    return ui;
}

Framework::Input::InputAction Action(const char* name) {
    for (const auto& action : Framework::Input::DefaultInputActions())
        if (action.Description() == name)
            return action;
    return Framework::Input::InputAction::None();
}

std::string StringMember(const nlohmann::json* section, const char* name) {
    if (!section || !section->is_object())
        return {};
    auto it = section->find(name);
    return it != section->end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

// The controller's ray and trigger drive the UI, its back button asks to
// leave, its thumbstick turns the playspace; a script stands in for the
// controller when one was given.
void GuestApplication::BuildInputRouting(Engine::SceneBuildContext& ctx, Engine::GameObject* events,
                                         Framework::CameraRig* rig) {
    auto* module = events->AddComponent<Input::CurvedCanvasXrInputModule>();
    module->selectInputAction = Action("Select");
    auto* handler =
        ctx.CreateObject("GlobalInputActionHandler")->AddComponent<Input::GlobalInputActionHandler>();
    handler->selectInputAction = Action("Select");
    handler->backInputAction = Action("Back");
    auto* turn = ctx.CreateObject("PlayspaceRotate")->AddComponent<Input::PlayspaceRotate>();
    turn->rotateDirectionInputAction = Action("Thumbstick");
    if (rig)
        turn->rotationTarget = rig->Playspace();
    if (!options.inputScript.empty()) {
        auto* script = ctx.CreateObject("ScriptedInput")->AddComponent<Console::ScriptedInput>();
        script->source = Console::ScriptSource::Open(options.inputScript);
    }
}

void GuestApplication::AddSceneExtension(int buildIndex, SceneExtension extension) {
    Extensions()[buildIndex].push_back(std::move(extension));
}

namespace {
std::vector<GuestApplication::ServiceRegistration>& Registrations() {
    static std::vector<GuestApplication::ServiceRegistration> registrations;
    return registrations;
}
} // namespace

void GuestApplication::AddServiceRegistration(ServiceRegistration registration) {
    Registrations().push_back(std::move(registration));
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
        auto* rig = Framework::CameraRig::Create(&ctx.scene());
        auto* events = ctx.CreateObject("EventSystem");
        events->AddComponent<Engine::UI::EventSystem>();
        BuildInputRouting(ctx, events, rig);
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
        BuildQuitConfirmation(ctx);
        Sessions::UI::MySessionsScene::Build(ctx);
        Extend(2, ctx);
    });
    catalog.Add(3, "Session", [](Engine::SceneBuildContext& ctx) {
        UI::UIKitFactory::CreatePopupDialog(CreateScreenRoot(ctx, "SessionDialog"));
        SessionToast().toast = UI::UIKitFactory::CreateToast(CreateScreenRoot(ctx, "SessionToast"));
        BuildExitConfirmation(ctx);
        Sessions::InstanceLocator<Sessions::ISessionUI>::SetFinder(
            []() -> Sessions::ISessionUI* { return SessionToast().toast ? &SessionToast() : nullptr; });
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
    UI::SessionDialog::Install();
    UI::UIKit::Install();
    Engine::SceneManager::LoadBaseScene();
    Nuvok::VirtualTour::Dispatcher::Initialize();

    registry = std::make_unique<Framework::ServiceRegistry>(settings);
    RegisterServices();
    for (auto& registration : Registrations())
        registration(*registry);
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
