/*
 * Loads and unloads scenes over several frames, and tells callers which scenes count as loaded. A
 * request checks its arguments, then starts a coroutine that waits the configured number of
 * frames, does the work in one step and finishes the AsyncOperation the caller already holds. The
 * catalog, the frame count and the list of unloads in flight are shared by these calls. Scenes are
 * remembered by handle and looked up again after builders, wake hooks or listeners have run,
 * because such code may remove them. A scene's isLoaded flag is raised only after a full build and
 * cleared as soon as its unload is asked for.
 */
#include "platform/engine/scene/SceneManager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/engine/tasks/MainThread.h"

namespace Engine {

Event<Scene&, LoadSceneMode> SceneManager::sceneLoaded;
Event<Scene&> SceneManager::sceneUnloaded;

namespace {

constexpr int kBaseSceneIndex = 0;

// Release builds still refuse a load from another thread (logged below);
// debug builds stop it at once.
void CheckThread() {
    ENGINE_CHECK_MAIN_THREAD("Engine::SceneManager");
}

SceneCatalog& CatalogStorage() {
    static SceneCatalog catalog;
    return catalog;
}

int& LoadFramesStorage() {
    // SetLoadFrames keeps this at 1 or more, so a load or unload awaits at least one frame before
    // it touches the scene.
    static int frames = 1;
    return frames;
}

// Unloads in flight, so that asking twice returns the same operation. Entries
// leave when their unload finishes or the runtime abandons it, so none
// outlives the world its scene belonged to.
struct PendingUnload {
    int handle;
    // Compared but never dereferenced, so it may outlive the scene; together with the handle it
    // identifies one exact scene.
    const Scene* scene;
    AsyncOperation operation;
};
std::vector<PendingUnload>& PendingUnloads() {
    static std::vector<PendingUnload> pending;
    return pending;
}

// Drops the entry without finishing its operation; the caller cancels that itself.
void ForgetPendingUnload(int handle) {
    std::erase_if(PendingUnloads(), [handle](const PendingUnload& p) { return p.handle == handle; });
}

// Scenes this manager loaded and has not started to unload. The scene that
// survives loads and scenes made on the fly by object creation have build
// index -1 and never count.
bool IsLoaded(const Scene* scene) {
    // Null is accepted, so results of ActiveScene() and FindScene() can be passed unchecked.
    return scene && scene->isLoaded && scene->buildIndex() >= 0;
}

// Refusals reach the caller as an already finished, failed operation rather than an exception. The
// message is logged first because the return moves it away.
AsyncOperation Reject(std::string message) {
    Debug::LogError(message);
    return AsyncOperation::Failed(std::move(message));
}

// Two different failures: without a runtime this throws, while a wrong thread gives false so that
// the caller can refuse politely.
bool OnMainThread() {
    auto* runtime = Runtime::Current();
    if (!runtime)
        throw std::logic_error("No runtime: scenes need a running Runtime.");
    return IsMainThread();
}

// After the active scene went away, the base scene (else the first loaded
// scene) takes over, rather than whatever the world happens to list first.
void RepairActiveScene(World& world) {
    if (IsLoaded(world.ActiveScene()))
        return;
    // With loaded scenes listed as 3, 0, 2, scene 3 is kept as a fallback and then replaced by 0,
    // which ends the search; with 3, 2 the result stays 3. When none is loaded, the active scene
    // is left as it is.
    Scene* next = nullptr;
    for (auto& s : world.Scenes()) {
        if (!IsLoaded(s.get()))
            continue;
        if (s->buildIndex() == kBaseSceneIndex) {
            next = s.get();
            break;
        }
        if (!next)
            next = s.get();
    }
    if (next)
        world.SetActiveScene(*next);
}

void CompletePendingUnload(int handle, const Scene* scene) {
    auto& pending = PendingUnloads();
    auto it = std::find_if(pending.begin(), pending.end(), [handle](auto& p) { return p.handle == handle; });
    // Normal for a scene that a single-mode load removes without anybody having asked to unload
    // it.
    if (it == pending.end())
        return;
    // Copied out and erased before Complete(), because resumed waiters may start or finish other
    // unloads and change the list under the iterator.
    AsyncOperation op = it->operation;
    pending.erase(it);
    op.SetScene(scene);
    op.Complete();
}

// Destroys the scene's objects, tells the listeners, then removes the scene.
void DestroyLoadedScene(World& world, Scene& scene) {
    // Kept aside because the scene may no longer exist once the listeners have run.
    const int handle = scene.handle;
    // Cleared first, so code that runs during the destruction no longer finds the scene among the
    // loaded ones.
    scene.isLoaded = false;
    while (!scene.rootObjects().empty()) {
        // Guards against looping forever: with 3 roots, a destroy that leaves 2 goes on, but if a
        // hook adds a new root meanwhile the count is still 3 and the loop stops.
        const std::size_t before = scene.rootObjects().size();
        GameObject::DestroyImmediate(scene.rootObjects().back().get());
        if (scene.rootObjects().size() >= before)
            break; // World::DestroyScene below takes whatever is left
    }
    // The scene itself still exists here, so listeners can read its name and build index.
    SceneManager::sceneUnloaded.Invoke(scene);
    // A listener may have destroyed it already; look it up again.
    if (Scene* still = world.FindScene(handle); still == &scene)
        world.DestroyScene(scene);
    RepairActiveScene(world);
    // Comes last, so that waiters resume with the scene gone and the active scene already
    // repaired.
    CompletePendingUnload(handle, nullptr);
}

void UnloadContentScenes(World& world) {
    // Handles are collected first because each destruction changes the world's list. Scenes
    // already waiting for their own unload are included, which finishes their operations early;
    // the base scene and those with index -1 stay.
    std::vector<int> handles;
    for (auto& s : world.Scenes())
        if (s->buildIndex() > kBaseSceneIndex)
            handles.push_back(s->handle);
    for (int handle : handles)
        if (Scene* s = world.FindScene(handle))
            DestroyLoadedScene(world, *s);
}

// Builds the scene, wakes its objects, raises sceneLoaded. Null when the
// builder (or a wake hook) threw: the partial scene is removed again.
Scene* BuildScene(int buildIndex, const SceneDefinition& definition, LoadSceneMode mode, std::string& error) {
    World& world = CurrentWorld();
    if (mode == LoadSceneMode::Single)
        UnloadContentScenes(world);

    Scene* previous = world.ActiveScene();
    // Handle 0 stands for no scene. A handle is kept rather than the pointer because the builder
    // could remove that scene.
    const int previousHandle = previous ? previous->handle : 0;
    auto restoreActive = [&] {
        if (Scene* p = previousHandle ? world.FindScene(previousHandle) : nullptr)
            world.SetActiveScene(*p);
        else
            RepairActiveScene(world);
    };

    Scene& scene = world.CreateScene(definition.name, buildIndex);
    const int handle = scene.handle;
    // The builder's own GameObject::Create(name) calls land in the new scene...
    world.SetActiveScene(scene);
    // ...and its context objects wait, inactive, until the whole scene exists.
    GameObject* staging = GameObject::Create(definition.name, scene);
    staging->SetActive(false);
    // Reads as null if the builder or a wake hook destroys the staging object, which the later
    // steps check.
    Ref<GameObject> stagingRef = staging;

    try {
        SceneBuildContext context(scene, staging);
        if (definition.build)
            definition.build(context);
        // Objects created by wake hooks belong to the active scene, as in the
        // engine, so the previous active scene comes back before they run.
        if (mode == LoadSceneMode::Additive)
            restoreActive();
        // Wakes everything built under the staging object in one go, inside the try so that a
        // throwing hook fails the load too. In Single mode the new scene is still the active one
        // here.
        if (stagingRef)
            stagingRef->SetActive(true);
    } catch (const std::exception& e) {
        error = fmt::format("Loading the scene {0} (build index {1}) failed: {2}", definition.name,
                            buildIndex, e.what());
    } catch (...) {
        error = fmt::format("Loading the scene {0} (build index {1}) failed.", definition.name, buildIndex);
    }
    // The text doubles as the failure flag, so callers must pass in an empty string.
    if (!error.empty()) {
        Debug::LogError(error);
        if (Scene* s = world.FindScene(handle))
            world.DestroyScene(*s);
        restoreActive();
        return nullptr;
    }

    // The woken objects become the scene's roots, in the order they were built.
    if (GameObject* stage = stagingRef.Get()) {
        // Each move takes the first child out of the list, so index 0 is always the next one and
        // the build order is kept: A, B, C leave as A, then B, then C.
        while (stage->childCount() > 0)
            stage->GetChild(0)->SetParent(nullptr, true);
        // Removed before the listeners are told, so they see only the builder's own objects.
        GameObject::DestroyImmediate(stage);
    }
    // A wake hook may have removed the scene even though nothing threw.
    Scene* built = world.FindScene(handle);
    if (!built) {
        error = fmt::format(
            "Loading the scene {0} (build index {1}) failed: the scene was removed while it loaded.",
            definition.name, buildIndex);
        Debug::LogError(error);
        return nullptr;
    }
    // Set before the event, so listeners can already find the scene through the lookups below.
    built->isLoaded = true;
    if (mode == LoadSceneMode::Single)
        world.SetActiveScene(*built);
    SceneManager::sceneLoaded.Invoke(*built, mode);
    // Looked up once more because a listener may have removed it; the result is then null.
    return world.FindScene(handle);
}

// The definition is taken by value: the coroutine outlives the request, and SetCatalog may replace
// the catalog entry while it waits.
Task<void> RunLoad(AsyncOperation op, int buildIndex, SceneDefinition definition, LoadSceneMode mode,
                   int frames) {
    try {
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame();
            // The wait covers the first 90 percent: with 3 frames progress reads 0.3, 0.6, 0.9,
            // and finishing sets it to 1.
            op.SetProgress(0.9f * static_cast<float>(i + 1) / static_cast<float>(frames));
        }
    } catch (const OperationCanceled&) {
        op.Cancel();
        co_return;
    }
    std::string error;
    Scene* scene = BuildScene(buildIndex, definition, mode, error);
    if (!scene) {
        op.Fail(std::move(error));
        co_return;
    }
    // Must precede Complete(), which resumes the waiters that will ask for scene().
    op.SetScene(scene);
    op.Complete();
}

Task<void> RunUnload(AsyncOperation op, int handle, const Scene* target, int frames) {
    try {
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame();
            op.SetProgress(0.9f * static_cast<float>(i + 1) / static_cast<float>(frames));
        }
    } catch (const OperationCanceled&) {
        // Otherwise a later request for this scene would be handed the canceled operation.
        ForgetPendingUnload(handle);
        op.Cancel();
        co_return;
    }
    if (op.isDone())
        co_return; // a single-mode load took the scene with it
    World& world = CurrentWorld();
    Scene* scene = world.FindScene(handle);
    if (scene != target || !scene) {
        // Removed behind the manager's back: nothing left to unload.
        CompletePendingUnload(handle, nullptr);
        co_return;
    }
    // Also completes the operation, through its pending entry, so nothing is left to do here.
    DestroyLoadedScene(world, *scene);
}

} // namespace

// ---- SceneBuildContext ----

GameObject* SceneBuildContext::CreateObject(std::string name) const {
    // Children of the staging object stay asleep with it; once it is gone, new objects go straight
    // into the target scene.
    if (staging && staging->IsAlive())
        return GameObject::Create(std::move(name), staging);
    return GameObject::Create(std::move(name), target);
}

// ---- SceneCatalog ----

SceneCatalog& SceneCatalog::Add(int buildIndex, std::string name, SceneBuilder builder) {
    // Negative indices are kept for scenes outside the catalog, which IsLoaded ignores. The
    // catalog stays unchanged and calls can still be chained.
    if (buildIndex < 0) {
        Debug::LogError(fmt::format("A scene's build index cannot be negative ({0}).", buildIndex));
        return *this;
    }
    // Adding an index again replaces the earlier definition.
    scenes[buildIndex] = SceneDefinition{std::move(name), std::move(builder)};
    return *this;
}

// The pointer leads into the catalog's own storage, so it must not be kept across a SetCatalog
// call.
const SceneDefinition* SceneCatalog::Find(int buildIndex) const {
    auto it = scenes.find(buildIndex);
    return it == scenes.end() ? nullptr : &it->second;
}

// ---- AsyncOperation ----

AsyncOperation::AsyncOperation() : state(std::make_shared<State>()) {}

AsyncOperation AsyncOperation::Failed(std::string error) {
    AsyncOperation op;
    op.state->failed = true;
    op.state->error = std::move(error);
    // Set directly rather than through Finish(), since a new operation has no waiters yet.
    op.state->done = true;
    op.state->progress = 1;
    return op;
}

Scene* AsyncOperation::scene() const {
    // Only the handle is stored and it is resolved on each call, so a scene destroyed since then
    // reads as null.
    if (!state->sceneHandle || !Runtime::Current())
        return nullptr;
    return CurrentWorld().FindScene(state->sceneHandle);
}

void AsyncOperation::SetScene(const Scene* scene) const {
    state->sceneHandle = scene ? scene->handle : 0;
}

void AsyncOperation::Complete() const {
    // The first outcome wins: Complete, Fail and Cancel do nothing once the operation is done.
    if (state->done)
        return;
    state->progress = 1;
    Finish();
}

void AsyncOperation::Fail(std::string error) const {
    if (state->done)
        return;
    state->failed = true;
    state->error = std::move(error);
    state->progress = 1;
    Finish();
}

// A canceled operation also counts as failed, but its progress stays where the wait had brought
// it.
void AsyncOperation::Cancel() const {
    if (state->done)
        return;
    state->failed = true;
    state->canceled = true;
    state->error = "The operation was canceled.";
    Finish();
}

void AsyncOperation::Finish() const {
    state->done = true;
    // The list is moved to a local before anyone is resumed, so a waiter that touches this
    // operation again, or drops it, cannot disturb the loop. The done flag is already set by then.
    auto waiters = std::move(state->waiters);
    state->waiters.clear();
    for (auto& w : waiters)
        detail::ResumeOn(w.executor, w.handle);
}

namespace {
// Takes the operation by value, so the coroutine holds it for as long as it waits.
Task<void> AwaitOperation(AsyncOperation op) {
    co_await op;
}
} // namespace

Task<void> AsyncOperation::ToTask() const {
    return AwaitOperation(*this);
}

// ---- SceneManager ----

void SceneManager::SetCatalog(SceneCatalog catalog) {
    CheckThread();
    CatalogStorage() = std::move(catalog);
}
const SceneCatalog& SceneManager::Catalog() {
    CheckThread();
    return CatalogStorage();
}
int SceneManager::sceneCountInBuildSettings() {
    CheckThread();
    return static_cast<int>(CatalogStorage().size());
}

void SceneManager::SetLoadFrames(int frames) {
    CheckThread();
    // Zero or a negative count becomes 1. Loads and unloads already waiting keep the count they
    // started with.
    LoadFramesStorage() = std::max(1, frames);
}
int SceneManager::LoadFrames() {
    CheckThread();
    return LoadFramesStorage();
}

// Builds the scene within the call, without waiting for a frame. Null means it failed and the
// reason was logged.
Scene* SceneManager::LoadBaseScene() {
    CheckThread();
    if (!OnMainThread()) {
        Debug::LogError("Scenes are loaded on the main thread only.");
        return nullptr;
    }
    const SceneDefinition* definition = CatalogStorage().Find(kBaseSceneIndex);
    if (!definition) {
        Debug::LogError("Cannot open the base scene: the scene catalog has no scene with build index 0.");
        return nullptr;
    }
    if (CurrentWorld().FindSceneByBuildIndex(kBaseSceneIndex)) {
        Debug::LogError("The base scene (build index 0) is already loaded.");
        return nullptr;
    }
    std::string error;
    return BuildScene(kBaseSceneIndex, *definition, LoadSceneMode::Single, error);
}

AsyncOperation SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    CheckThread();
    if (!OnMainThread())
        return Reject("Scenes are loaded on the main thread only.");
    const SceneDefinition* definition = CatalogStorage().Find(buildIndex);
    if (!definition)
        return Reject(fmt::format(
            "Cannot load the scene with build index {0}: the scene catalog has no such scene.", buildIndex));
    if (buildIndex == kBaseSceneIndex && CurrentWorld().FindSceneByBuildIndex(kBaseSceneIndex))
        return Reject("The base scene (build index 0) is already loaded.");
    AsyncOperation op;
    // The coroutine has its own copy of the operation, so the load goes on even if the caller
    // drops the returned one.
    FireAndForget(RunLoad(op, buildIndex, *definition, mode, LoadFramesStorage()));
    return op;
}

AsyncOperation SceneManager::UnloadSceneAsync(Scene& scene) {
    CheckThread();
    if (!OnMainThread())
        return Reject("Scenes are unloaded on the main thread only.");
    // Must come before the loaded check: a scene being unloaded has isLoaded cleared and would be
    // rejected there.
    for (auto& p : PendingUnloads())
        if (p.handle == scene.handle && p.scene == &scene)
            return p.operation;
    if (CurrentWorld().FindScene(scene.handle) != &scene || !IsLoaded(&scene))
        return Reject(fmt::format("Cannot unload the scene {0}: it is not loaded.", scene.name()));
    if (scene.buildIndex() == kBaseSceneIndex)
        return Reject("The base scene (build index 0) is never unloaded.");
    AsyncOperation op;
    // Until the unload finishes, the operation's scene() still gives the scene; afterwards it
    // gives null.
    op.SetScene(&scene);
    // No longer counted as loaded while its objects wait for the unload frame.
    scene.isLoaded = false;
    // RunUnload finishes the operation by finding this entry, so it has to be listed before the
    // coroutine starts.
    PendingUnloads().push_back({scene.handle, &scene, op});
    FireAndForget(RunUnload(op, scene.handle, &scene, LoadFramesStorage()));
    return op;
}

AsyncOperation SceneManager::UnloadSceneAsync(int buildIndex) {
    CheckThread();
    if (!OnMainThread())
        return Reject("Scenes are unloaded on the main thread only.");
    // If index 3 is loaded twice, the first call unloads the first copy and the second call the
    // other; a third call made meanwhile gets the first copy's operation back.
    if (Scene* scene = GetSceneByBuildIndex(buildIndex))
        return UnloadSceneAsync(*scene);
    // Asked twice: the scene no longer counts as loaded but is still unloading.
    World& world = CurrentWorld();
    for (auto& p : PendingUnloads())
        if (Scene* s = world.FindScene(p.handle); s == p.scene && s && s->buildIndex() == buildIndex)
            return p.operation;
    // Reached when the base scene is not loaded; a loaded one is refused by the overload above
    // with the same message.
    if (buildIndex == kBaseSceneIndex)
        return Reject("The base scene (build index 0) is never unloaded.");
    return Reject(fmt::format("Cannot unload the scene with build index {0}: it is not loaded.", buildIndex));
}

Scene* SceneManager::GetActiveScene() {
    CheckThread();
    // The lookups return null or 0 without a runtime, whereas load and unload requests throw.
    return Runtime::Current() ? CurrentWorld().ActiveScene() : nullptr;
}

bool SceneManager::SetActiveScene(Scene& scene) {
    CheckThread();
    World& world = CurrentWorld();
    // Refuses a scene that belongs to no current world list, and also one whose unload was
    // requested but has not run yet.
    if (world.FindScene(scene.handle) != &scene || !IsLoaded(&scene)) {
        Debug::LogError(fmt::format("Cannot make the scene {0} active: it is not loaded.", scene.name()));
        return false;
    }
    world.SetActiveScene(scene);
    return true;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
    CheckThread();
    if (!Runtime::Current())
        return nullptr;
    for (auto& s : CurrentWorld().Scenes())
        if (IsLoaded(s.get()) && s->buildIndex() == buildIndex)
            return s.get();
    return nullptr;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    CheckThread();
    if (!Runtime::Current())
        return nullptr;
    for (auto& s : CurrentWorld().Scenes())
        if (IsLoaded(s.get()) && s->name() == name)
            return s.get();
    return nullptr;
}

Scene* SceneManager::GetSceneByHandle(int handle) {
    CheckThread();
    if (!Runtime::Current())
        return nullptr;
    Scene* s = CurrentWorld().FindScene(handle);
    return IsLoaded(s) ? s : nullptr;
}

int SceneManager::sceneCount() {
    CheckThread();
    if (!Runtime::Current())
        return 0;
    int count = 0;
    for (auto& s : CurrentWorld().Scenes())
        if (IsLoaded(s.get()))
            ++count;
    return count;
}

Scene* SceneManager::GetSceneAt(int index) {
    CheckThread();
    if (!Runtime::Current() || index < 0)
        return nullptr;
    // The index counts loaded scenes only, since it is decremented only after IsLoaded passes.
    // With scenes of build index -1, 0, 3 in the world, position 0 is the base scene, 1 is scene
    // 3, and 2 gives null.
    for (auto& s : CurrentWorld().Scenes())
        if (IsLoaded(s.get()) && index-- == 0)
            return s.get();
    return nullptr;
}

bool SceneManager::MoveGameObjectToScene(GameObject* object, Scene& scene) {
    CheckThread();
    if (!object || object->IsDestroyed()) {
        Debug::LogError("MoveGameObjectToScene: the object does not exist.");
        return false;
    }
    // A child is owned by its parent, so only a root can change scenes on its own.
    if (object->parent()) {
        Debug::LogError(fmt::format("MoveGameObjectToScene: {0} is not a root object.", object->name()));
        return false;
    }
    World& world = CurrentWorld();
    if (world.FindScene(scene.handle) != &scene || !IsLoaded(&scene)) {
        Debug::LogError(fmt::format("MoveGameObjectToScene: the scene {0} is not loaded.", scene.name()));
        return false;
    }
    world.MoveToScene(object, scene);
    return true;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    CheckThread();
    // Ignored silently, unlike in MoveGameObjectToScene, which logs an error.
    if (!object || object->IsDestroyed())
        return;
    CurrentWorld().DontDestroyOnLoad(object);
}

} // namespace Engine
