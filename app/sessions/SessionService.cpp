/*
 * Carries a guest through one session: entering records it, loads its scene, connects, picks a sky
 * and opens the fade, while quitting disconnects, clears the state and loads the next screen. A
 * failed connect falls through into the quit path, so both ways out share one teardown. In
 * between, the per-frame update copies the room's tour state into the service's own. The service
 * pointers found in Initialize may stay null, and their uses are guarded for that. Coroutines that
 * touch members after a wait first bind to the weak handle.
 */
#include "app/sessions/SessionService.h"

#include <exception>
#include <string_view>

#include <fmt/format.h>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/IAuthenticationService.h"
#include "app/interfaces/ISessionConnectivityProvider.h"
#include "app/services/ISceneService.h"
#include "app/sessions/SceneSkybox.h"
#include "capture/interfaces/IAssetLibraryService.h"
#include "capture/interfaces/IFileService.h"
#include "capture/interfaces/IPresentingService.h"
#include "data/core/Text.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "live/interfaces/INativeVolumeService.h"
#include "live/interfaces/IPhotonRoomProperties.h"
#include "live/interfaces/IPhotonService.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Sessions {

using Core::Models::Asset;
using Core::Models::CorvaneSession;

namespace {

// Later code uses the sky materials without a null check, for instance when it sets the main
// texture of the custom one, so a material the profile leaves empty is replaced here by a plain
// one that carries a recognisable name.
std::shared_ptr<Engine::Material> OrStandIn(std::shared_ptr<Engine::Material> material, const char* name,
                                            const char* shader) {
    if (material)
        return material;
    auto standIn = Engine::Material::Create(shader);
    standIn->SetName(name);
    return standIn;
}

// The cache folder and file name come from the tour database (account id,
// object-store key): only a single plain path component may name a file, so
// that no record can point the cache outside its folder, and only one the file
// system can hold (at most 255 bytes) without control characters, which would
// also reach log lines and file listings.
bool IsPlainPathComponent(const std::optional<std::string>& part) {
    constexpr std::size_t kMaxNameBytes = 255;
    // The two dot names need their own test because they contain no separator: "sky.jpg" passes,
    // "../sky.jpg" fails on its slash in the loop below, and ".." is caught here.
    if (Core::Text::IsNullOrWhiteSpace(part) || *part == "." || *part == ".." || part->size() > kMaxNameBytes)
        return false;
    for (char c : *part) {
        // Plain char may be signed, and then the bytes of a non-ASCII UTF-8 name would be negative
        // and fall below 0x20. The cast keeps such names acceptable.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

// Gives the text for log lines. User shares the final return with any value outside the
// enumeration, so the function has a result on every path.
std::string_view ReasonName(DisconnectReason reason) {
    switch (reason) {
    case Sessions::DisconnectReason::FullSession:
        return "FullSession";
    case Sessions::DisconnectReason::ConnectionLost:
        return "ConnectionLost";
    case Sessions::DisconnectReason::User:
        break;
    }
    return "User";
}

// Looked up at each use instead of being stored, because the room client belongs to the session
// scene and comes and goes with it. The result can be null, which callers have to handle.
Photon::IPhotonService* RoomClient() {
    return InstanceLocator<Photon::IPhotonService>::Find();
}

} // namespace

// Only the repository and the three skies get substitutes here. The service pointers stay null
// until Initialize finds them in the registry.
SessionService::SessionService(SessionServiceProfile profile, Core::Data::IVirtualTourRepository* repo)
    : BaseService("SessionService"),
      repository(repo ? repo : &Core::Data::KnackVirtualTourRepository::Default()),
      defaultSkyboxMaterial(
          OrStandIn(std::move(profile.defaultSkyboxMaterial), "DefaultSkybox", "Skybox/Procedural")),
      defaultLobbySkyboxMaterial(
          OrStandIn(std::move(profile.defaultLobbySkyboxMaterial), "DefaultLobbySkybox", "Skybox/Panoramic")),
      customSkyboxMaterial(
          OrStandIn(std::move(profile.customSkyboxMaterial), "CustomSkybox", "Skybox/Panoramic")),
      maxPlayersInRoom(profile.maxUsersInRoom) {}

SessionService::~SessionService() = default;

void SessionService::Initialize() {
    // Without a running application or a registry nothing is resolved, and the methods then skip
    // the steps whose service is null.
    if (!Framework::ServiceRegistry::IsApplicationPlaying())
        return;
    auto* registry = Registry();
    if (!registry)
        return;
    sceneService = registry->GetService<ISceneService>();
    presentingService = registry->GetService<Presenting::IPresentingService>();
    assetLibraryService = registry->GetService<AssetLibrary::IAssetLibraryService>();
    fileService = registry->GetService<Files::IFileService>();
    // Without a transition provider, EnterSessionAsync refuses nothing and QuitSessionAsync does
    // not wait before it loads the next scene.
    transitionProvider = registry->TryGetDataProvider<ISceneTransitionProvider>();

    auto providers = registry->GetDataProviders<ISessionConnectivityProvider>(this);
    // The service keeps working without a provider, but then no session can be entered:
    // EnterSessionAsync treats the missing provider as a failed connect and quits with
    // ConnectionLost.
    if (providers.empty()) {
        Engine::Debug::LogError("SessionService requires an active ISessionConnectivityProvider.");
        return;
    }
    if (providers.size() > 1)
        Engine::Debug::LogWarning("SessionService found multiple active ISessionConnectivityProviders. The "
                                  "first found instance will be used.");
    connectivityProvider = providers.front();
}

void SessionService::Enable() {
    EnsureCustomSkyboxTexture();
    if (sceneService)
        sceneService->Register(this);
}

void SessionService::Disable() {
    if (sceneService)
        sceneService->Unregister(this);
}

// Repeated calls do nothing once the texture exists. The material is tied to this one texture
// object, so later pictures are loaded into it and show up without setting the material's texture
// again.
void SessionService::EnsureCustomSkyboxTexture() {
    if (customSkyboxTexture)
        return;
    customSkyboxTexture = Engine::Texture2D::Create(1, 1);
    customSkyboxTexture->SetName("CustomSkyboxTexture");
    customSkyboxTexture->filterMode = Engine::FilterMode::Trilinear;
    customSkyboxTexture->wrapMode = Engine::TextureWrapMode::Clamp;
    customSkyboxMaterial->SetMainTexture(customSkyboxTexture);
}

void SessionService::Update() {
    // QuitSessionAsync resets the state and clears the session. Without this check, a room that is
    // still connected would turn the reset state back into LOBBY on the next frame.
    if (!currentSession)
        return;
    // While the room is away the last known state stands, so a short connection loss does not look
    // like a change of the tour.
    auto* room = RoomClient();
    if (!room || !room->IsConnectedToServer() || !room->InRoom())
        return;
    auto* properties = room->RoomProperties();
    const SessionState tourState = properties ? properties->RoomTourState() : SessionState::UNDEFINED;
    switch (tourState) {
    case SessionState::UNDEFINED:
        // A fresh session without a tour state yet is in the lobby; a state
        // that disappears later leaves the session as it was.
        if (state == SessionState::UNDEFINED)
            state = SessionState::LOBBY;
        break;
    case SessionState::LOBBY:
    case SessionState::TOUR_STARTED:
        // The room's state is followed in either direction: a room that goes from TOUR_ENDED back
        // to LOBBY takes the service with it, and a later end then stops presenting once more.
        state = tourState;
        break;
    case SessionState::TOUR_ENDED:
        // Acts on the change, not on the state: a room that reports TOUR_ENDED for three frames in
        // a row stops presenting once, on the first of them.
        if (state != SessionState::TOUR_ENDED) {
            if (presentingService)
                presentingService->StopPresenting(true);
            state = SessionState::TOUR_ENDED;
        }
        break;
    }
}

void SessionService::MySessionsSceneLoaded() {
    // The environment is refreshed after the sky is replaced, so that it follows the new sky. The
    // other sky changes in this service keep the same order.
    SceneSkybox::Set(defaultSkyboxMaterial);
    SceneSkybox::UpdateEnvironment();
}

void SessionService::LoadDefaultLobbySkybox() {
    SceneSkybox::Set(defaultLobbySkyboxMaterial);
    SceneSkybox::UpdateEnvironment();
}

Engine::Task<void> SessionService::EndTransitionAsync() {
    if (sceneService)
        co_await sceneService->EndTransitionAsync();
}

void SessionService::SetMediaVolumeToMaximum() {
    if (auto* volume = InstanceLocator<WebRTC::INativeVolumeService>::Find())
        volume->SetSystemVolume(1.0f);
}

// A missing room client or missing properties count as no tour state. For a guest who leaves by
// choice, that leads to the session list and not to the post-session screen.
bool SessionService::RoomCarriesTourState() const {
    auto* room = RoomClient();
    auto* properties = room ? room->RoomProperties() : nullptr;
    return properties && properties->RoomTourState() != SessionState::UNDEFINED;
}

Engine::Task<void> SessionService::EnterSessionAsync(std::shared_ptr<CorvaneSession> session,
                                                     bool joinAsSpectator) {
    if (!session || Core::Text::IsNullOrWhiteSpace(session->Id)) {
        Engine::Debug::LogError("Cannot enter CorvaneSession. Invalid session provided.");
        co_return;
    }
    // The scene service would drop the session scene's load without telling
    // us, and the connect and the fade's end would then run against another
    // transition's scene: nothing is entered, and nothing recorded.
    if (transitionProvider && transitionProvider->IsTransitioning()) {
        Engine::Debug::LogWarning(fmt::format(
            "SessionService ignored entering session {0} during a scene transition.", *session->Id));
        co_return;
    }
    co_await Engine::BindToOwner(weakFactory.GetWeakPtr());
    // Recorded before the scene loads, so that whatever the scene starts can already read the
    // session, and so that LoadSessionSkyboxAsync finds it further down.
    currentSession = session;
    isSpectator = joinAsSpectator;

    if (sceneService)
        co_await sceneService->LoadSessionAsync(false);

    // Whatever happens while connecting, the fade must open again: a connect
    // that throws counts as a failed one.
    bool connected = false;
    try {
        if (connectivityProvider)
            connected = co_await connectivityProvider->ConnectAsync();
    } catch (...) {
        // A cancellation is passed on and ends the coroutine here. Other errors are logged, and
        // connected stays false.
        Engine::RethrowCancelOrLog(std::current_exception());
    }

    if (connected) {
        // The sky is not essential: when loading it throws, the guest still enters the session,
        // under the lobby sky.
        bool skyboxFailed = false;
        try {
            co_await LoadSessionSkyboxAsync();
        } catch (...) {
            Engine::RethrowCancelOrLog(std::current_exception());
            skyboxFailed = true;
        }
        if (skyboxFailed)
            LoadDefaultLobbySkybox();
        // The fade opens after the sky is chosen, so the guest does not see one sky replaced by
        // another.
        co_await EndTransitionAsync();
        SetMediaVolumeToMaximum();
        co_return;
    }

    // Comes before the quit, because QuitSessionAsync waits until no transition runs, and a fade
    // left closed here could keep it waiting.
    co_await EndTransitionAsync();
    co_await QuitSessionAsync(Sessions::DisconnectReason::ConnectionLost);
    SetMediaVolumeToMaximum();
}

Engine::Task<void> SessionService::QuitSessionAsync(Sessions::DisconnectReason reason) {
    if (isQuitting) {
        Engine::Debug::LogWarning(fmt::format(
            "SessionService ignored a quit with reason {0} while another quit runs.", ReasonName(reason)));
        co_return;
    }
    // Kept as a local so that it lives in the coroutine's own frame, where the handler below can
    // ask it whether the service still exists.
    const auto life = weakFactory.GetWeakPtr();
    co_await Engine::BindToOwner(life);
    // Set before the first wait, so the watchdog sees it on the next frame.
    isQuitting = true;
    disconnectReason = reason;
    try {
        // Presenting is stopped while the connection is still up, ahead of the disconnect request.
        if (presentingService && presentingService->IsPresenting())
            presentingService->StopPresenting(presentingService->IsOtherUserPresenting());
        if (connectivityProvider)
            connectivityProvider->Disconnect();
        // RateSessionAsync works from this copy, because the rating is sent after the current
        // session has been cleared.
        previousSession = currentSession;
        isSpectator = false;
        state = SessionState::UNDEFINED;
        currentSession.reset();

        // Read after the disconnect request, from the room's last known properties.
        const bool postSession = reason != Sessions::DisconnectReason::User || RoomCarriesTourState();

        // The scene service drops a load asked for during a transition (a quit
        // while the session is still being entered), which would leave the
        // guest in a session scene without a session.
        while (transitionProvider && transitionProvider->IsTransitioning()) {
            // The condition is tested again after each frame. During the wait isQuitting stays
            // true, so a second quit is turned away.
            co_await Engine::NextFrame();
        }
        if (sceneService) {
            // FullSession and ConnectionLost lead to the post-session screen. User leads there
            // only if the room carried a tour state, LOBBY included; a guest who leaves before any
            // state was set returns to the session list.
            if (postSession)
                co_await sceneService->LoadPostSessionAsync(true);
            else
                co_await sceneService->LoadMySessionsAsync(true);
        }
    } catch (...) {
        // Unwinding may follow the service's end: only the handle is read.
        if (life)
            isQuitting = false;
        // The caller still learns of the failure, and with the flag cleared it may ask for another
        // quit.
        throw;
    }
    isQuitting = false;
}

Engine::Task<void> SessionService::RateSessionAsync(Core::Models::SessionRating rating) {
    if (!previousSession)
        co_return;
    auto* registry = Registry();
    auto* authentication = registry ? registry->TryGetService<IAuthenticationService>() : nullptr;
    if (!authentication)
        co_return;
    try {
        const auto session = previousSession;
        // The identity fields are overwritten from the signed-in user and the session just left,
        // so whatever the caller put into them has no effect.
        rating.UserId = authentication->UserId();
        rating.Username = authentication->Username();
        // Either link of the chain may be missing. The rating is then sent without an account id.
        rating.AccountId = session->Tour && session->Tour->CustomerAccount
                               ? session->Tour->CustomerAccount->Id
                               : std::nullopt;
        rating.HostId = session->TourGuideId;
        rating.SessionId = session->Id;
        rating.SessionInstanceId = session->SessionInstanceId;
        co_await repository->SendSessionRatingAsync(std::move(rating));
    } catch (...) {
        Engine::RethrowCancelOrLog(std::current_exception(), "Unexpected error sending session rating.");
    }
}

Engine::Task<void> SessionService::LoadSessionSkyboxAsync() {
    co_await Engine::BindToOwner(weakFactory.GetWeakPtr());
    // Held locally because a quit during the waits below clears currentSession, and the asset and
    // its cache folder must come from the same session.
    const auto session = currentSession;
    std::shared_ptr<Asset> asset;
    if (assetLibraryService)
        asset = co_await assetLibraryService->GetSessionSkyboxAssetAsync(session);
    if (!asset) {
        LoadDefaultLobbySkybox();
        co_return;
    }
    const SkyboxPicture picture = co_await GetOrUpdateSkyboxAsync(session, asset);
    // A picture that does not decode shows the lobby sky too: leaving the sky as
    // it was could keep another session's custom sky on screen.
    if (picture == SkyboxPicture::None || picture == SkyboxPicture::Undecodable) {
        LoadDefaultLobbySkybox();
        co_return;
    }
    // The picture is already in this material's texture when GetOrUpdateSkyboxAsync returns Shown,
    // so only the material has to be put in place.
    SceneSkybox::Set(customSkyboxMaterial);
    SceneSkybox::UpdateEnvironment();
}

Engine::Task<bool> SessionService::DecodeSkyboxAsync(std::span<const std::uint8_t> bytes) {
    co_await Engine::BindToOwner(weakFactory.GetWeakPtr());
    EnsureCustomSkyboxTexture();
    // The picture keeps its file's row order, the fastest to decode; the texture takes it as it comes.
    auto image = co_await Engine::ImageConversion::DecodeAsync(bytes, Engine::RowOrder::TopDown);
    // Failures are reported as false and not thrown, which lets the caller choose: after a cached
    // picture it downloads again, after a download it gives up.
    if (!image)
        co_return false;
    if (!Engine::ImageConversion::LoadImage(*customSkyboxTexture, std::move(*image)))
        co_return false;
    customSkyboxTexture->Apply();
    co_return true;
}

Engine::Task<SessionService::SkyboxPicture>
SessionService::GetOrUpdateSkyboxAsync(std::shared_ptr<CorvaneSession> session,
                                       std::shared_ptr<Asset> asset) {
    co_await Engine::BindToOwner(weakFactory.GetWeakPtr());
    // The account id serves as the cache folder, so two accounts that both use "sky.jpg" do not
    // overwrite each other's picture.
    const std::optional<std::string> folder = session && session->Tour && session->Tour->CustomerAccount
                                                  ? session->Tour->CustomerAccount->Id
                                                  : std::nullopt;
    const std::optional<std::string> name = asset->FileName();
    const bool cacheable = fileService && IsPlainPathComponent(folder) && IsPlainPathComponent(name);
    // The warning is meant for names that were given but refused. A session without an account or
    // a file name is merely not cached, without a log line.
    if (fileService && !cacheable && !Core::Text::IsNullOrWhiteSpace(folder) &&
        !Core::Text::IsNullOrWhiteSpace(name))
        Engine::Debug::LogWarning(
            fmt::format("The skybox {0} is not cached: its folder or name is not a plain file name.",
                        Engine::EscapeForLog(*name)));

    if (cacheable) {
        std::shared_ptr<Files::LocalFile> file;
        if (fileService->TryGetFile(*folder, *name, file)) {
            auto cached = co_await fileService->ReadFileAsync(*folder, *name);
            // A cached picture is used unchanged, never compared with the server's;
            // one that cannot be shown is replaced by a fresh download.
            if (cached && !cached->empty()) {
                const bool shown = co_await DecodeSkyboxAsync(*cached);
                if (shown)
                    co_return SkyboxPicture::Shown;
            }
            Engine::Debug::LogWarning(
                fmt::format("The cached skybox {0} could not be shown; it is downloaded again.",
                            Engine::EscapeForLog(*name)));
        }
    }

    auto bytes = co_await repository->DownloadFileAsync(asset->Url.value_or(std::string()));
    if (!bytes || bytes->empty())
        co_return SkyboxPicture::None;
    const bool shown = co_await DecodeSkyboxAsync(*bytes);
    if (!shown) {
        Engine::Debug::LogWarning(fmt::format("The skybox {0} could not be decoded.",
                                              Engine::EscapeForLog(name.value_or("without a name"))));
        co_return SkyboxPicture::Undecodable;
    }
    // Saving comes last because it moves the bytes away, which the decoding above still had to
    // read. After an unreadable cached copy, it writes to that copy's folder and name.
    if (cacheable && fileService) {
        co_await fileService->SaveFileAsync(*folder, *name, std::move(*bytes));
    }
    co_return SkyboxPicture::Shown;
}

} // namespace Corvane::Sessions
