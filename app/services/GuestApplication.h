#pragma once
// Builds the application: the scene catalog (base scene with the service
// registry and the camera rig, splash, my sessions, session, post session),
// the registry's services with their profiles and the settings file, then
// opens the base scene. The program and the end-to-end tests both use it, on a
// real or a manual clock.
#include <functional>
#include <memory>
#include <string>

#include "platform/framework/Profile.h"

namespace Engine {
class GameObject;
class SceneBuildContext;
} // namespace Engine

namespace Framework {
class CameraRig;
class ServiceRegistry;
} // namespace Framework

namespace Corvane {

struct GuestApplicationOptions {
    // JSON settings file: service profiles by name, plus "KnackSettings"
    // {"restUrl","applicationId"} (the API key comes from CORVANE_KNACK_API_KEY
    // or the file's "restApiKey"), "Application" {"version","developmentBuild"}.
    std::string settingsFile;
    // The persistent data folder; empty keeps the default.
    std::string dataPath;
    // Development builds log; release builds do not.
    bool developmentBuild = true;
    // The scripted controller's actions: a file, or "-" for standard input;
    // empty for none.
    std::string inputScript;
};

class GuestApplication {
public:
    explicit GuestApplication(GuestApplicationOptions options = {});
    ~GuestApplication();
    GuestApplication(const GuestApplication&) = delete;
    GuestApplication& operator=(const GuestApplication&) = delete;

    // Opens the base scene, creates the registry and starts it (AppService
    // then loads the splash scene). Needs a current Engine::Runtime.
    void Start();
    // Tears the registry down (services' Destroy) before the runtime ends.
    void Stop();

    Framework::ServiceRegistry* Registry() const { return registry.get(); }
    const Framework::ServiceSettings& Settings() const { return settings; }

    // Scene builders other screens hook into (index → extra content), applied
    // after the built-in content of that scene.
    using SceneExtension = std::function<void(Engine::SceneBuildContext&)>;
    static void AddSceneExtension(int buildIndex, SceneExtension extension);
    // Services of the subsystems above this layer (the program links them),
    // registered after the built-in ones and before the registry starts.
    using ServiceRegistration = std::function<void(Framework::ServiceRegistry&)>;
    static void AddServiceRegistration(ServiceRegistration registration);

private:
    void ApplySettings();
    void RegisterServices();
    void BuildInputRouting(Engine::SceneBuildContext& ctx, Engine::GameObject* events,
                           Framework::CameraRig* rig);

    GuestApplicationOptions options;
    Framework::ServiceSettings settings;
    std::unique_ptr<Framework::ServiceRegistry> registry;
    Engine::GameObject* fadeSpherePrefab = nullptr;
};

} // namespace Corvane
