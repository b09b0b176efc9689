#pragma once

namespace Corvane {

// Told which content scene arrived, after it became the active scene and
// before the fade opens. Handlers run in registration order.
class ISceneServiceHandler {
public:
    virtual ~ISceneServiceHandler() = default;
    virtual void SessionSceneLoaded() = 0;
    virtual void MySessionsSceneLoaded() = 0;
    virtual void PostSessionSceneLoaded() = 0;
};

} // namespace Corvane
