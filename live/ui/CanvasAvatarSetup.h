#pragma once
// The profile window: the guest types the name the others see and pages
// through the selectable avatars (previous, current and next preview, the
// side ones under their "avatarIconOverlay" veil). Done stores both with the
// authentication service, renames the guest in the session's chat (under the
// name without its surrounding blanks) and announces avatar and name to the
// room; the title bar's close discards what was typed and paged.
//
// A name holds at most 18 characters as the engine's text counts them
// (UTF-16 units); a key that would pass the limit is refused whole, and
// backspace removes a whole character, never half of one.
//
// One per session scene, found through Instance; the session's coordinator
// opens and closes it. Main thread only.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/SingletonComponent.h"
#include "app/interfaces/IUIKit.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
class Transform;
} // namespace Engine
namespace Engine::UI {
class Text;
}
namespace Corvane {
class IAuthenticationService;
}
namespace Corvane::Avatars {
class IAvatarService;
}

namespace Corvane::UI {

class CanvasAvatarSetup final : public Nuvok::VirtualTour::SingletonComponent<CanvasAvatarSetup> {
public:
    static constexpr std::size_t maxNameLength = 18;
    static constexpr std::string_view titleKey = "Button.EditProfile";
    static constexpr std::string_view overlayName = "avatarIconOverlay";

    std::string_view TypeName() const override { return "CanvasAvatarSetup"; }

    // Set with the scene, before it wakes.
    Engine::Ref<Engine::UI::Text> inputNameText;
    // The window is open while it is active.
    Engine::Ref<Engine::GameObject> wrapper;
    KitRef<IWindowFrame> avatarSetupWindow;
    Engine::Ref<Engine::Transform> avatarPrevTransform;
    Engine::Ref<Engine::Transform> avatarCurrTransform;
    Engine::Ref<Engine::Transform> avatarNextTransform;
    // One per selectable avatar, in the avatar service's order.
    std::vector<Engine::Ref<Engine::GameObject>> avatarObjects;
    Engine::Ref<Engine::GameObject> participantOnlyUI;
    Engine::Ref<Engine::GameObject> spectatorOnlyUI;
    KitRef<ITagalong> tagalong;
    KitRef<ISharedKeyboard> keyboard;
    Engine::Ref<Engine::GameObject> keyboardAnchor;

    Engine::Event<> Opened;
    Engine::Event<> Closed;

    bool IsOpen() const;
    void show();
    void Hide();

    void nextAvatar();
    void prevAvatar();
    void clickDone();

    // What the name field holds.
    const std::string& InputName() const { return inputName; }
    // The avatar paged to; -1 for none.
    int AvatarIndex() const { return avatarIndex; }

    // The neighbours of i among n previews, wrapping around; -1 when i is no preview.
    static int PreviousIndex(int i, int n);
    static int NextIndex(int i, int n);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Keyboard_KeyPressed(const std::string& key);
    void Keyboard_BackspacePressed();
    void SetInputName(std::string text);
    void HideAllPreviews();
    void ShowPreviews(int index);
    void ShowPreview(int index, const Engine::Ref<Engine::Transform>& spot, bool overlay);
    void UnsubscribeKeyboard();
    int AvatarCount() const { return static_cast<int>(avatarObjects.size()); }

    IAuthenticationService* authenticationService = nullptr;
    Avatars::IAvatarService* avatarService = nullptr;
    std::string inputName;
    int avatarIndex = -1;
    Engine::Connection closeConnection;
    std::vector<Engine::Connection> keyboardConnections;
};

} // namespace Corvane::UI
