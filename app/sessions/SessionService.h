#pragma once
// The registry system that owns the session the guest is in. It enters a
// session (records it, loads the session scene under the fade, has the
// connectivity provider connect room and conference, loads the tour
// provider's skybox, opens the fade), follows the guide's tour state from the
// room every frame, leaves the session with a reason that picks the next
// screen, and sends the guest's rating of the session just left.
//
// It reaches the session scene's room client through
// InstanceLocator<Photon::IPhotonService> and the device volume through
// InstanceLocator<WebRTC::INativeVolumeService>. Main thread only; its tasks
// resume on the main thread and stop quietly when the service is destroyed
// while they wait.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/interfaces/ISessionService.h"
#include "app/interfaces/ISessionServiceHandler.h"
#include "app/services/ISceneServiceHandler.h"
#include "app/sessions/SessionServiceProfile.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/tasks/WeakPtr.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/HandlerList.h"

namespace Corvane {
class ISceneService;
class ISceneTransitionProvider;
} // namespace Corvane
namespace Corvane::Core::Data {
class IVirtualTourRepository;
}
namespace Corvane::Core::Models {
struct Asset;
}
namespace Corvane::Presenting {
class IPresentingService;
}
namespace Corvane::AssetLibrary {
class IAssetLibraryService;
}
namespace Corvane::Files {
class IFileService;
}

namespace Corvane::Sessions {

class ISessionConnectivityProvider;

class SessionService final : public Framework::BaseService,
                             public ISessionService,
                             public ISceneServiceHandler {
public:
    // A null repository means the shared default one.
    explicit SessionService(SessionServiceProfile profile = {},
                            Core::Data::IVirtualTourRepository* repository = nullptr);
    ~SessionService() override;

    void Initialize() override;
    void Enable() override;
    // The tour-state rule.
    void Update() override;
    void Disable() override;

    bool IsQuitting() const override { return isQuitting; }
    SessionState State() const override { return state; }
    std::shared_ptr<Core::Models::CorvaneSession> CurrentSession() const override { return currentSession; }
    std::shared_ptr<Core::Models::CorvaneSession> PreviousSession() const override { return previousSession; }
    Sessions::DisconnectReason DisconnectReason() const override { return disconnectReason; }
    bool IsSpectator() const override { return isSpectator; }
    std::uint8_t MaxPlayersInRoom() const override { return maxPlayersInRoom; }

    Engine::Task<void> EnterSessionAsync(std::shared_ptr<Core::Models::CorvaneSession> session,
                                         bool joinAsSpectator) override;
    // A quit asked for while another one runs is ignored, so the session
    // being left and its reason stay those of the first.
    Engine::Task<void> QuitSessionAsync(Sessions::DisconnectReason reason) override;
    Engine::Task<void> RateSessionAsync(Core::Models::SessionRating rating) override;

    void Register(ISessionServiceHandler* handler) override { handlers.Register(handler); }
    void Unregister(ISessionServiceHandler* handler) override { handlers.Unregister(handler); }

    void SessionSceneLoaded() override {}
    // Back to the default sky.
    void MySessionsSceneLoaded() override;
    void PostSessionSceneLoaded() override {}

    // The current session's skybox: the tour provider's picture when it has
    // one, the lobby skybox when it has none or its bytes cannot be had; a
    // picture that does not decode leaves the sky as it was.
    Engine::Task<void> LoadSessionSkyboxAsync();
    void LoadDefaultLobbySkybox();

    const std::shared_ptr<Engine::Material>& DefaultSkyboxMaterial() const { return defaultSkyboxMaterial; }
    const std::shared_ptr<Engine::Material>& DefaultLobbySkyboxMaterial() const {
        return defaultLobbySkyboxMaterial;
    }
    const std::shared_ptr<Engine::Material>& CustomSkyboxMaterial() const { return customSkyboxMaterial; }
    // Receives the skybox picture; made when the service is enabled.
    const std::shared_ptr<Engine::Texture2D>& CustomSkyboxTexture() const { return customSkyboxTexture; }
    const Framework::HandlerList<ISessionServiceHandler>& Handlers() const { return handlers; }

private:
    enum class SkyboxPicture { None, Undecodable, Shown };
    // Decodes the skybox of the asset into customSkyboxTexture: the cached
    // picture when it decodes, else a fresh download, kept in the cache only
    // when it decodes. None when no bytes came; Undecodable when the bytes
    // that came could not be decoded.
    Engine::Task<SkyboxPicture> GetOrUpdateSkyboxAsync(std::shared_ptr<Core::Models::CorvaneSession> session,
                                                       std::shared_ptr<Core::Models::Asset> asset);
    // Decodes on the pool and shows the picture in the custom skybox texture on
    // the main thread; the bytes must outlive the task (await it at once).
    Engine::Task<bool> DecodeSkyboxAsync(std::span<const std::uint8_t> bytes);
    void EnsureCustomSkyboxTexture();
    Engine::Task<void> EndTransitionAsync();
    bool RoomCarriesTourState() const;
    void SetMediaVolumeToMaximum();

    Framework::HandlerList<ISessionServiceHandler> handlers;
    ISceneService* sceneService = nullptr;
    Presenting::IPresentingService* presentingService = nullptr;
    AssetLibrary::IAssetLibraryService* assetLibraryService = nullptr;
    Files::IFileService* fileService = nullptr;
    ISessionConnectivityProvider* connectivityProvider = nullptr;
    // Told apart from the scene service so that a quit can wait for a running
    // transition, which would drop its scene load.
    ISceneTransitionProvider* transitionProvider = nullptr;
    Core::Data::IVirtualTourRepository* repository;
    std::shared_ptr<Engine::Material> defaultSkyboxMaterial;
    std::shared_ptr<Engine::Material> defaultLobbySkyboxMaterial;
    std::shared_ptr<Engine::Material> customSkyboxMaterial;
    std::shared_ptr<Engine::Texture2D> customSkyboxTexture;

    bool isQuitting = false;
    SessionState state = SessionState::UNDEFINED;
    std::shared_ptr<Core::Models::CorvaneSession> currentSession;
    std::shared_ptr<Core::Models::CorvaneSession> previousSession;
    Sessions::DisconnectReason disconnectReason = Sessions::DisconnectReason::User;
    bool isSpectator = false;
    std::uint8_t maxPlayersInRoom;

    // Last: tasks hold its handles and stop once they read as gone.
    Engine::WeakPtrFactory<SessionService> weakFactory{this};
};

} // namespace Corvane::Sessions
