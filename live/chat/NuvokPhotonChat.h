#pragma once
// The session's chat: its one channel is named by the current session's id;
// it connects the chat (ChatGui) once per room join, again after every room
// reconnect, and formats what the guest sends: the text, "#$#" and the UTC
// send time in RFC 1123 form (a blank text, or one that holds "#$#" already,
// goes unchanged). One per session scene.
//
// Main thread only.
#include <functional>
#include <string>
#include <string_view>

#include "data/core/DateTime.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
}

namespace Nuvok::VirtualTour {

class ChatGui;

class NuvokPhotonChat final : public Engine::ComponentT<NuvokPhotonChat> {
public:
    static constexpr std::string_view messageSeparator = "#$#";

    std::string_view TypeName() const override { return "NuvokPhotonChat"; }

    // Set with the scene.
    Engine::Ref<ChatGui> chatGUi;
    Engine::Ref<Engine::GameObject> mainPanel;
    // The send time's clock (tests pin it).
    std::function<Corvane::Core::DateTime()> utcNow = [] { return Corvane::Core::DateTime::UtcNow(); };

    static NuvokPhotonChat* Instance() { return instance.Get(); }
    bool IsConnected() const { return isConnected; }

    void Connect();
    // False when nothing was sent (the chat refused the text, or is not there).
    bool sendMessage(const std::string& text);
    void reconnectWithUserName(const std::string& name);
    void show();
    void hide();
    void toggle();

    // What sendMessage sends for text at the moment now.
    static std::string FormatMessage(const std::string& text, const Corvane::Core::DateTime& now);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool isConnected = false;
    static inline Engine::Ref<NuvokPhotonChat> instance;
};

} // namespace Nuvok::VirtualTour
