#pragma once
#include "platform/engine/tasks/Task.h"

namespace Corvane {

class ISceneServiceHandler;

// Loads the content scenes one at a time behind the fade sphere.
class ISceneService {
public:
    virtual ~ISceneService() = default;
    virtual int SplashScreenSceneIndex() const = 0;
    virtual int MySessionsSceneIndex() const = 0;
    virtual int SessionSceneIndex() const = 0;
    virtual int PostSessionSceneIndex() const = 0;

    virtual Engine::Task<void> LoadSplashScreenAsync() = 0;
    virtual Engine::Task<void> UnloadSplashScreenAsync() = 0;
    virtual Engine::Task<void> LoadMySessionsAsync(bool autoEndTransition = true) = 0;
    virtual Engine::Task<void> UnloadMySessionsAsync() = 0;
    virtual Engine::Task<void> LoadSessionAsync(bool autoEndTransition = true) = 0;
    virtual Engine::Task<void> UnloadSessionAsync() = 0;
    virtual Engine::Task<void> LoadPostSessionAsync(bool autoEndTransition = true) = 0;
    virtual Engine::Task<void> UnloadPostSessionAsync() = 0;
    virtual Engine::Task<void> EndTransitionAsync() = 0;

    virtual void Register(ISceneServiceHandler* handler) = 0;
    virtual void Unregister(ISceneServiceHandler* handler) = 0;
};

// The fade sphere and the one-transition-at-a-time flag.
class ISceneTransitionProvider {
public:
    virtual ~ISceneTransitionProvider() = default;
    virtual bool IsTransitioning() const = 0;
    virtual Engine::Task<void> StartTransitionAsync() = 0;
    virtual Engine::Task<void> EndTransitionAsync() = 0;
};

// How the head camera clears its background in each scene; no members.
class ISceneCameraConfigurationProvider {
public:
    virtual ~ISceneCameraConfigurationProvider() = default;
};

} // namespace Corvane
