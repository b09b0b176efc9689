#include "app/input/GlobalInputActionHandler.h"

#include <fmt/format.h>

#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/World.h"

namespace Corvane::Input {

GlobalInputActionHandler* GlobalInputActionHandler::Instance() {
    if (!instance && searchForInstance && Engine::Runtime::Current()) {
        searchForInstance = false;
        auto found = Engine::CurrentWorld().FindObjectsOfType<GlobalInputActionHandler>(false);
        if (found.size() == 1)
            instance = found.front();
        else if (found.size() > 1)
            Engine::Debug::LogError(fmt::format("Expected exactly 1 {0} but found {1}.",
                                                found.front()->TypeName(), found.size()));
    }
    return instance.Get();
}

void GlobalInputActionHandler::Awake() {
    if (instance && instance.Get() != this) {
        Engine::GameObject::Destroy(this);
        Engine::Debug::LogError(fmt::format("Trying to instantiate a second instance of singleton class {0}. "
                                            "Additional Instance was destroyed",
                                            TypeName()));
    } else if (!instance) {
        instance = this;
        searchForInstance = false;
    }
}

void GlobalInputActionHandler::OnDestroy() {
    if (instance && instance.Get() == this) {
        instance.Reset();
        searchForInstance = true;
    }
    InputHelper::OnDestroy();
}

} // namespace Corvane::Input
