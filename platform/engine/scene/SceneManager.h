#pragma once
// Loading and unloading of scenes by build index, over the current runtime's
// world, in the engine's style.
//
// A scene is made by a builder function registered in the SceneCatalog under
// its build index (our stand-in for the engine's scene files). Scene 0 is the
// base scene: opened first (LoadBaseScene at start-up) and never unloaded.
//
// Loads and unloads are asynchronous: the request returns an AsyncOperation at
// once and the work happens in the routine phase of a later frame. A load
// builds the scene's objects with their components, wakes them all (Awake,
// OnEnable) once every object of the scene exists, then raises sceneLoaded and
// completes the operation; Start follows on the next frame. An unload destroys
// the scene's objects (OnDisable, OnDestroy), raises sceneUnloaded and
// completes. A request that cannot be served (an index the catalog does not
// know, a scene that is not loaded) is logged as an error and returns an
// operation that is already done and marked failed; nothing waits for it.
//
// Main thread only: while a runtime runs, debug builds abort a call from any
// other thread. The catalog and the events are process-wide; the scenes
// belong to the current runtime's world.
#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/base/Event.h"
#include "platform/engine/scene/World.h"
#include "platform/engine/tasks/Task.h"

namespace Engine {

enum class LoadSceneMode {
    // Unloads every other loaded scene except the base scene, and makes the new one active.
    Single,
    // Adds the scene beside the loaded ones; the active scene stays as it is.
    Additive,
};

// What a builder receives: the scene being built, and a way to create its root
// objects so that they wake together once the whole scene exists, with the
// fields the builder set on their components, as objects of a scene file do.
// Objects created with GameObject::Create(name) while a builder runs also land
// in this scene, but wake at once.
class SceneBuildContext {
public:
    SceneBuildContext(Scene& scene, GameObject* staging) : target(scene), staging(staging) {}

    Scene& scene() const { return target; }
    // A root object of the scene; its components wake with the rest of the scene.
    GameObject* CreateObject(std::string name) const;

private:
    Scene& target;
    GameObject* staging;
};

using SceneBuilder = std::function<void(SceneBuildContext&)>;

struct SceneDefinition {
    std::string name;
    SceneBuilder build;
};

// The scenes of the build, by build index.
class SceneCatalog {
public:
    // Adds or replaces the scene at buildIndex (0 or more).
    SceneCatalog& Add(int buildIndex, std::string name, SceneBuilder builder);
    const SceneDefinition* Find(int buildIndex) const;
    std::size_t size() const { return scenes.size(); }

private:
    std::map<int, SceneDefinition> scenes;
};

// The handle of a load or unload request. Copies share one state. Awaiting it
// resumes the awaiting coroutine when the operation is done, on the context
// that awaited; a failed operation resumes normally (check failed()), one
// abandoned because the runtime shut down resumes with OperationCanceled.
class AsyncOperation {
public:
    AsyncOperation();

    bool isDone() const { return state->done; }
    // 0 when requested, rising to 0.9 over the loading frames, 1 when done.
    float progress() const { return state->progress; }
    // Done without doing its work: rejected at once, or the builder threw.
    bool failed() const { return state->failed; }
    const std::string& error() const { return state->error; }
    // The scene loaded or unloaded (while it still exists), else null.
    Scene* scene() const;
    // Two handles of the same request.
    bool operator==(const AsyncOperation& other) const { return state == other.state; }

    // A task that completes with the operation, for WhenAll and the like.
    Task<void> ToTask() const;

    auto operator co_await() const { return Awaiter{state, nullptr}; }

    // Used by the scene manager.
    static AsyncOperation Failed(std::string error);
    void SetProgress(float value) const { state->progress = value; }
    void SetScene(const Scene* scene) const;
    void Complete() const;
    void Fail(std::string error) const;
    void Cancel() const;

private:
    struct Waiter {
        std::coroutine_handle<> handle;
        ExecutorPtr executor;
    };
    struct State {
        bool done = false;
        bool failed = false;
        bool canceled = false;
        float progress = 0;
        std::string error;
        int sceneHandle = 0;
        std::vector<Waiter> waiters;
    };
    struct Awaiter {
        std::shared_ptr<State> state;
        CancelTokenPtr token;
        bool await_ready() const noexcept { return state->done; }
        template <typename P> void await_suspend(std::coroutine_handle<P> h) {
            token = detail::TokenOf(h);
            state->waiters.push_back({h, Executor::Current()});
        }
        void await_resume() const {
            if (state->canceled || (token && token->IsCancelled()))
                throw OperationCanceled();
        }
    };
    void Finish() const;

    std::shared_ptr<State> state;
};

class SceneManager {
public:
    SceneManager() = delete;

    // The build's scenes. Set before the base scene is opened; requests copy
    // the definition they need, so later changes leave them alone.
    static void SetCatalog(SceneCatalog catalog);
    static const SceneCatalog& Catalog();
    static int sceneCountInBuildSettings();

    // Frames an asynchronous load or unload takes before its work is done
    // (1 by default; at least 1).
    static void SetLoadFrames(int frames);
    static int LoadFrames();

    // Opens the base scene (build index 0) at once, as the engine opens its
    // first scene, makes it active and raises sceneLoaded with Single.
    // Null (and an error logged) when the catalog has no scene 0 or it is
    // already loaded.
    static Scene* LoadBaseScene();

    static AsyncOperation LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloading a scene that is already unloading returns that same operation.
    static AsyncOperation UnloadSceneAsync(Scene& scene);
    static AsyncOperation UnloadSceneAsync(int buildIndex);

    static Scene* GetActiveScene();
    // Only a loaded scene can become active; false (and an error) otherwise.
    static bool SetActiveScene(Scene& scene);
    // Loaded scenes only (not ones being built or unloaded).
    static Scene* GetSceneByBuildIndex(int buildIndex);
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetSceneByHandle(int handle);
    static int sceneCount();
    static Scene* GetSceneAt(int index);

    // Moves a root object into a loaded scene; false (and an error) for a child
    // object or a scene that is not loaded.
    static bool MoveGameObjectToScene(GameObject* object, Scene& scene);
    // Moves the object's root into the scene that survives every load.
    static void DontDestroyOnLoad(GameObject* object);

    // After a scene's objects are built and awake. A handler that throws is
    // logged and the others still run.
    static Event<Scene&, LoadSceneMode> sceneLoaded;
    // After a scene's objects are destroyed, just before the scene itself goes:
    // handlers may read its name and build index but must not keep it.
    static Event<Scene&> sceneUnloaded;
};

} // namespace Engine
