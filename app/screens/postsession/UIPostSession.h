#pragma once
// The post-session scene's coordinator: shows the one panel that fits why the
// last session ended (the guest left: the rating; the session was full: the
// session-full notice; the connections were lost: the connection-lost
// notice) and hides the other two.
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Corvane::Sessions::UI {

class UIExperienceRating;
class UIFullSession;
class UIConnectionLost;

class UIPostSession : public Engine::ComponentT<UIPostSession> {
public:
    std::string_view TypeName() const override { return "UIPostSession"; }

    UIExperienceRating* ratingUI = nullptr;
    UIFullSession* fullSessionUI = nullptr;
    UIConnectionLost* connectionLostUI = nullptr;

    void Awake() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;
};

} // namespace Corvane::Sessions::UI
