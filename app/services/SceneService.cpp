#include "app/services/SceneService.h"

#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "app/services/ISceneServiceHandler.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/World.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane {

void SceneServiceProfile::FromJson(const Framework::ProfileReader& reader) {
    reader.Read("splashScreenSceneIndex", splashScreenSceneIndex);
    reader.Read("mySessionsSceneIndex", mySessionsSceneIndex);
    reader.Read("sessionSceneIndex", sessionSceneIndex);
    reader.Read("postSessionSceneIndex", postSessionSceneIndex);
    reader.Read("sessionFullSceneIndex", sessionFullSceneIndex);
}

SceneService::SceneService(SceneServiceProfile profile)
    : BaseService("SceneService"), splashIndex(profile.splashScreenSceneIndex),
      mySessionsIndex(profile.mySessionsSceneIndex), sessionIndex(profile.sessionSceneIndex),
      postSessionIndex(profile.postSessionSceneIndex) {}

void SceneService::Initialize() {
    if (!Framework::ServiceRegistry::IsApplicationPlaying())
        return;
    if (auto* registry = Registry())
        transitionProvider = registry->GetDataProvider<ISceneTransitionProvider>();
    loadedConnection = Engine::SceneManager::sceneLoaded.Subscribe(
        [this](Engine::Scene& scene, Engine::LoadSceneMode) { SceneManager_sceneLoaded(scene); });
    unloadedConnection = Engine::SceneManager::sceneUnloaded.Subscribe(
        [this](Engine::Scene& scene) { SceneManager_sceneUnloaded(scene); });
}

void SceneService::Destroy() {
    loadedConnection.Disconnect();
    unloadedConnection.Disconnect();
}

std::optional<int>& SceneService::SlotFor(Slot slot) {
    switch (slot) {
    case Slot::MySessions:
        return mySessionsScene;
    case Slot::Session:
        return sessionScene;
    case Slot::Splash:
        return splashScreenScene;
    case Slot::PostSession:
        break;
    }
    return postSessionScene;
}

int SceneService::IndexFor(Slot slot) const {
    switch (slot) {
    case Slot::MySessions:
        return mySessionsIndex;
    case Slot::Session:
        return sessionIndex;
    case Slot::Splash:
        return splashIndex;
    case Slot::PostSession:
        break;
    }
    return postSessionIndex;
}

bool SceneService::IsTransitioning() const {
    return transitionProvider && transitionProvider->IsTransitioning();
}

void SceneService::SceneManager_sceneLoaded(Engine::Scene& scene) {
    int index = scene.buildIndex();
    if (index == 0)
        return;
    for (Slot slot : {Slot::MySessions, Slot::Session, Slot::Splash, Slot::PostSession}) {
        if (index == IndexFor(slot)) {
            SlotFor(slot) = scene.handle;
            return;
        }
    }
    throw std::logic_error(fmt::format("Unknown scene index {0} loaded.", index));
}

void SceneService::SceneManager_sceneUnloaded(Engine::Scene& scene) {
    int index = scene.buildIndex();
    if (index == 0)
        return;
    for (Slot slot : {Slot::MySessions, Slot::Session, Slot::Splash, Slot::PostSession}) {
        if (index == IndexFor(slot)) {
            SlotFor(slot).reset();
            return;
        }
    }
    throw std::logic_error(fmt::format("Unknown scene index {0} unloaded.", index));
}

Engine::Task<void> SceneService::UnloadAsync(Slot slot) {
    auto& handle = SlotFor(slot);
    if (!handle)
        co_return;
    Engine::Ref<SceneService> self(this);
    if (auto* scene = Engine::SceneManager::GetSceneByHandle(*handle))
        Engine::SceneManager::UnloadSceneAsync(*scene);
    // The slot empties only through the unloaded notification.
    while (SlotFor(slot).has_value()) {
        if (!Engine::SceneManager::GetSceneByHandle(*SlotFor(slot)) &&
            !Engine::CurrentWorld().FindScene(*SlotFor(slot)))
            SlotFor(slot).reset(); // gone without a notification (runtime teardown)
        else
            co_await Engine::NextFrame();
        if (!self)
            co_return; // the registry was torn down while the scene unloaded
    }
}

Engine::Task<void> SceneService::UnloadAllBut(Slot keep) {
    std::vector<Engine::Task<void>> unloads;
    for (Slot slot : {Slot::MySessions, Slot::Session, Slot::PostSession, Slot::Splash})
        if (slot != keep)
            unloads.push_back(UnloadAsync(slot));
    co_await Engine::WhenAll(std::move(unloads));
}

void SceneService::Notify(Slot slot) {
    handlers.ForEach([slot](ISceneServiceHandler& h) {
        switch (slot) {
        case Slot::MySessions:
            h.MySessionsSceneLoaded();
            break;
        case Slot::Session:
            h.SessionSceneLoaded();
            break;
        case Slot::PostSession:
            h.PostSessionSceneLoaded();
            break;
        case Slot::Splash:
            break;
        }
    });
}

Engine::Task<bool> SceneService::LoadAndActivateAsync(Slot slot) {
    Engine::Ref<SceneService> self(this);
    const int index = IndexFor(slot);
    Engine::AsyncOperation operation =
        Engine::SceneManager::LoadSceneAsync(index, Engine::LoadSceneMode::Additive);
    co_await operation;
    if (!self)
        co_return false;
    // A builder that threw leaves the slot empty for good: waiting for it
    // would keep the caller (and the closed fade) waiting forever.
    if (operation.failed() || !SlotFor(slot).has_value()) {
        Engine::Debug::LogError(
            fmt::format("SceneService could not load scene {0}: {1}", index,
                        operation.error().empty() ? "no scene arrived" : operation.error()));
        co_return false;
    }
    if (auto* scene = Engine::SceneManager::GetSceneByHandle(*SlotFor(slot))) {
        Engine::SceneManager::SetActiveScene(*scene);
        Engine::Debug::Log(
            fmt::format("SceneService loaded scene {0} ({1}).", scene->name(), scene->buildIndex()));
    }
    co_return true;
}

Engine::Task<void> SceneService::LoadContentSceneAsync(Slot slot, bool autoEndTransition) {
    if (IsTransitioning()) {
        // One transition at a time: the request is dropped, as callers expect;
        // the warning makes a lost load visible in the log.
        Engine::Debug::LogWarning(fmt::format(
            "SceneService ignored the load of scene {0} during a scene transition.", IndexFor(slot)));
        co_return;
    }
    // The registry may be torn down while any of the waits below runs; the
    // load then stops without touching the freed service.
    Engine::Ref<SceneService> self(this);
    if (transitionProvider)
        co_await transitionProvider->StartTransitionAsync();
    if (!self)
        co_return;
    co_await UnloadAllBut(slot);
    if (!self)
        co_return;
    const bool loaded = co_await LoadAndActivateAsync(slot);
    if (!self)
        co_return;
    if (!loaded) {
        // Nobody will end a transition for a scene that never came.
        if (transitionProvider)
            co_await transitionProvider->EndTransitionAsync();
        co_return;
    }
    Notify(slot);
    if (autoEndTransition && transitionProvider)
        co_await transitionProvider->EndTransitionAsync();
}

Engine::Task<void> SceneService::LoadSplashScreenAsync() {
    if (IsTransitioning()) {
        Engine::Debug::LogWarning(fmt::format(
            "SceneService ignored the load of scene {0} during a scene transition.", splashIndex));
        co_return;
    }
    Engine::Ref<SceneService> self(this);
    co_await UnloadAllBut(Slot::Splash);
    if (!self)
        co_return;
    co_await LoadAndActivateAsync(Slot::Splash);
}

Engine::Task<void> SceneService::UnloadSplashScreenAsync() {
    return UnloadAsync(Slot::Splash);
}
Engine::Task<void> SceneService::LoadMySessionsAsync(bool autoEnd) {
    return LoadContentSceneAsync(Slot::MySessions, autoEnd);
}
Engine::Task<void> SceneService::UnloadMySessionsAsync() {
    return UnloadAsync(Slot::MySessions);
}
Engine::Task<void> SceneService::LoadSessionAsync(bool autoEnd) {
    return LoadContentSceneAsync(Slot::Session, autoEnd);
}
Engine::Task<void> SceneService::UnloadSessionAsync() {
    return UnloadAsync(Slot::Session);
}
Engine::Task<void> SceneService::LoadPostSessionAsync(bool autoEnd) {
    return LoadContentSceneAsync(Slot::PostSession, autoEnd);
}
Engine::Task<void> SceneService::UnloadPostSessionAsync() {
    return UnloadAsync(Slot::PostSession);
}

Engine::Task<void> SceneService::EndTransitionAsync() {
    if (transitionProvider)
        co_await transitionProvider->EndTransitionAsync();
}

} // namespace Corvane
