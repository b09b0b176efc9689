#include "live/ui/SessionUIScene.h"

#include "app/core/InstanceLocator.h"
#include "app/interfaces/IUIKit.h"
#include "live/chat/CanvasGuestChat.h"
#include "live/seats/UIPlayerPositionMiniMapHeader.h"
#include "live/seats/UIPlayerPositionsMiniMap.h"
#include "live/ui/UISession.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/World.h"

namespace Corvane::UI {
namespace {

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
    // After the application's own builder of the scene, whose toast it takes over.
    UISession::Install();
    return session;
}

} // namespace Corvane::UI
