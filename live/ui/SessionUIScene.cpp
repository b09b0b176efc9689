/*
 * Creates the UISession coordinator and connects it to panels already in the scene. The toast and
 * dialog come from the UI kit, the rest from a search of the scene's roots, so those panels must
 * have been built before. The profile window is reached through an adapter that implements
 * IProfileWindow. Last, the coordinator is installed as the session's ISessionUI.
 */
#include "live/ui/SessionUIScene.h"

#include "app/core/InstanceLocator.h"
#include "app/interfaces/IUIKit.h"
#include "live/chat/CanvasGuestChat.h"
#include "live/seats/UIPlayerPositionMiniMapHeader.h"
#include "live/seats/UIPlayerPositionsMiniMap.h"
#include "live/ui/CanvasAvatarSetup.h"
#include "live/ui/UISession.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/World.h"

namespace Corvane::UI {
namespace {

// The profile window as the coordinator sees it; lives with the coordinator.
class ProfileWindowView final : public Engine::ComponentT<ProfileWindowView>, public IProfileWindow {
public:
    std::string_view TypeName() const override { return "ProfileWindowView"; }
    Engine::Ref<CanvasAvatarSetup> window;
    // Stands in for the window's event when the window is gone, so OpenedEvent can still return a
    // valid reference; nothing in this class raises it.
    Engine::Event<> unused;
    // A window that no longer exists counts as closed.
    bool IsOpen() const override { return window && window->IsOpen(); }
    void Show() override {
        if (auto* w = window.Get())
            w->show();
    }
    void Hide() override {
        if (auto* w = window.Get())
            w->Hide();
    }
    Engine::Event<>& OpenedEvent() override { return window ? window->Opened : unused; }
};

// Takes the first match in root order. Passing true includes inactive objects, which matters
// because panels may be hidden while the scene is built.
template <typename T> T* FindInScene(Engine::SceneBuildContext& ctx) {
    for (const auto& root : ctx.scene().rootObjects())
        if (auto* found = root->GetComponentInChildren<T>(true))
            return found;
    return nullptr;
}

} // namespace

UISession* BuildSessionUI(Engine::SceneBuildContext& ctx) {
    auto* session = ctx.CreateObject("UISession")->AddComponent<UISession>();
    if (auto* kit = Sessions::InstanceLocator<IUIKit>::Find()) {
        session->toast = kit->SceneToast(ctx);
        session->dialog = kit->SceneDialog(ctx);
    }
    session->chat = FindInScene<Nuvok::VirtualTour::CanvasGuestChat>(ctx);
    session->seatMap = FindInScene<Seats::UIPlayerPositionsMiniMap>(ctx);
    session->seatMapHeader = FindInScene<Seats::UIPlayerPositionMiniMapHeader>(ctx);
    // The adapter sits on the coordinator's own object, so both share one lifetime. Without a
    // profile window avatarSetup is left unset, which UISession tests before each use.
    if (auto* profile = FindInScene<CanvasAvatarSetup>(ctx)) {
        auto* view = session->gameObject()->AddComponent<ProfileWindowView>();
        view->window = profile;
        session->avatarSetup = view;
    }
    // After the application's own builder of the scene, whose toast it takes over.
    UISession::Install();
    return session;
}

} // namespace Corvane::UI
