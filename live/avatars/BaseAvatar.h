#pragma once
// The model object placed under an avatar rig. CleanUp gives the model back
// where it came from: a pooled model returns to its pool, a web participant's
// model destroys itself. Main thread only; owned by the model's object.
#include "platform/engine/scene/Component.h"

namespace Corvane::Avatars {

class BaseAvatar : public Engine::Component {
public:
    virtual void CleanUp() = 0;
};

// A web participant's model: nobody pools it.
class WebAvatar final : public Engine::ComponentT<WebAvatar, BaseAvatar> {
public:
    std::string_view TypeName() const override { return "WebAvatar"; }
    void CleanUp() override { Engine::GameObject::Destroy(gameObject()); }
};

} // namespace Corvane::Avatars
