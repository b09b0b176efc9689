#pragma once
// Loads and unloads the content scenes additively behind the fade sphere, one
// transition at a time, and tells the scene handlers which scene arrived.
// Main thread only.
#include <optional>
#include <string_view>

#include "app/services/ISceneService.h"
#include "platform/engine/base/Event.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/HandlerList.h"
#include "platform/framework/Profile.h"

namespace Engine {
class Scene;
}

namespace Corvane {

class ISceneServiceHandler;

struct SceneServiceProfile {
    static constexpr std::string_view ProfileName = "SceneServiceProfile";
    int splashScreenSceneIndex = 1;
    int mySessionsSceneIndex = 2;
    int sessionSceneIndex = 3;
    int postSessionSceneIndex = 4;
    int sessionFullSceneIndex = 5;
    void FromJson(const Framework::ProfileReader& reader);
};

class SceneService final : public Framework::BaseService, public ISceneService {
public:
    explicit SceneService(SceneServiceProfile profile = {});

    void Initialize() override;
    void Destroy() override;

    int SplashScreenSceneIndex() const override { return splashIndex; }
    int MySessionsSceneIndex() const override { return mySessionsIndex; }
    int SessionSceneIndex() const override { return sessionIndex; }
    int PostSessionSceneIndex() const override { return postSessionIndex; }

    Engine::Task<void> LoadSplashScreenAsync() override;
    Engine::Task<void> UnloadSplashScreenAsync() override;
    Engine::Task<void> LoadMySessionsAsync(bool autoEndTransition = true) override;
    Engine::Task<void> UnloadMySessionsAsync() override;
    Engine::Task<void> LoadSessionAsync(bool autoEndTransition = true) override;
    Engine::Task<void> UnloadSessionAsync() override;
    Engine::Task<void> LoadPostSessionAsync(bool autoEndTransition = true) override;
    Engine::Task<void> UnloadPostSessionAsync() override;
    Engine::Task<void> EndTransitionAsync() override;

    void Register(ISceneServiceHandler* handler) override { handlers.Register(handler); }
    void Unregister(ISceneServiceHandler* handler) override { handlers.Unregister(handler); }
    const Framework::HandlerList<ISceneServiceHandler>& Handlers() const { return handlers; }

    // The engine handle of each loaded content scene, empty when not loaded.
    std::optional<int> splashScreenScene, mySessionsScene, sessionScene, postSessionScene;

private:
    enum class Slot { MySessions, Session, Splash, PostSession };
    std::optional<int>& SlotFor(Slot slot);
    int IndexFor(Slot slot) const;
    Engine::Task<void> LoadContentSceneAsync(Slot slot, bool autoEndTransition);
    // Loads the slot's scene and makes it active; false (logged) when it did not load.
    Engine::Task<bool> LoadAndActivateAsync(Slot slot);
    Engine::Task<void> UnloadAsync(Slot slot);
    Engine::Task<void> UnloadAllBut(Slot keep);
    void Notify(Slot slot);
    bool IsTransitioning() const;
    void SceneManager_sceneLoaded(Engine::Scene& scene);
    void SceneManager_sceneUnloaded(Engine::Scene& scene);

    int splashIndex, mySessionsIndex, sessionIndex, postSessionIndex;
    Framework::HandlerList<ISceneServiceHandler> handlers;
    ISceneTransitionProvider* transitionProvider = nullptr;
    Engine::Connection loadedConnection, unloadedConnection;
};

} // namespace Corvane
