#pragma once
// The seat map's header in the dock's header strip: how many participants
// and spectators the session has (the guide not counted), the elements shown
// only in sessions that allow spectators, and the button that closes the map.
// Main thread only; owned by its object in the session scene.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class AudioClip;
}
namespace Engine::UI {
class Button;
class Text;
} // namespace Engine::UI
namespace Corvane::Sessions {
class ISessionService;
}

namespace Corvane::Seats {

class UIPlayerPositionMiniMapHeader final : public Engine::ComponentT<UIPlayerPositionMiniMapHeader> {
public:
    std::string_view TypeName() const override { return "UIPlayerPositionMiniMapHeader"; }

    // Set with the scene.
    Engine::Ref<Engine::UI::Text> participantCountText;
    Engine::Ref<Engine::UI::Text> spectatorCountText;
    std::shared_ptr<Engine::AudioClip> clickSound;
    std::vector<Engine::Ref<Engine::GameObject>> spectatorSpecificElements;
    // Calls Close_Click.
    Engine::Ref<Engine::UI::Button> closeButton;

    int ParticipantCount() const { return participants; }
    int SpectatorCount() const { return spectators; }

    void Open();
    void Hide();
    void Close_Click();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Connection closeClicked;
    Sessions::ISessionService* sessionService = nullptr;
    int participants = 0;
    int spectators = 0;
};

} // namespace Corvane::Seats
