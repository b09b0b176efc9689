#pragma once
// The floating text that tells the guest whether the guide has started: the
// session's title and, while nothing else has the guest's attention (no
// presentation, no screenshot preview, no guide's stream sphere, no asset
// carousel) in this session's room, the lobby text (the start time and
// "HostNotStarted") or "SessionStarted". Hidden while its status is blank.
//
// A component of the session scene; main thread only.
#include <string>
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Text;
}
namespace Corvane::Presenting {
class IPresentingService;
}
namespace Corvane::Screenshots {
class IScreenshotService;
}
namespace Corvane::Sessions {
class ISessionService;
}

namespace Corvane::UI {

class UISessionStatus final : public Engine::ComponentT<UISessionStatus> {
public:
    static constexpr std::string_view startTimeFormat = "M/dd/yyyy   hh:mm tt";
    static constexpr std::string_view lobbyKey = "HostNotStarted";
    static constexpr std::string_view startedKey = "SessionStarted";

    std::string_view TypeName() const override { return "UISessionStatus"; }

    // Set with the scene.
    Engine::Ref<Engine::UI::Text> sessionTitleText;
    Engine::Ref<Engine::UI::Text> statusText;
    Engine::Ref<Engine::GameObject> canvas;

    bool IsOpen() const;
    const std::string& LobbyText() const { return lobbyText; }
    const std::string& StartedText() const { return startedText; }

protected:
    void Start() override;
    void Update() override;

private:
    std::string Status() const;

    std::string lobbyText;
    std::string startedText;
    Presenting::IPresentingService* presentingService = nullptr;
    Screenshots::IScreenshotService* screenshotService = nullptr;
    Sessions::ISessionService* sessionService = nullptr;
};

} // namespace Corvane::UI
