/*
 * Keeps the local participant's pose and the scene's seats in step with what the server
 * broadcasts. A request leaves through the conference and changes nothing here; the result comes
 * back as a map that HandlePositionMapUpdate walks entry by entry, passing changes to
 * UpdatePositionAssignment. That method works on the active provider and then either reports the
 * member or refreshes the cached local pose. Start must run first, because until then no session
 * service is known and nobody counts as a spectator.
 */
#include "live/seats/PlayerPositionController.h"

#include <charconv>
#include <fmt/format.h>

#include "app/core/InstanceLocator.h"
#include "app/core/LogTags.h"
#include "app/interfaces/ISessionService.h"
#include "live/photon/PhotonManager.h"
#include "live/seats/IPlayerPositionProvider.h"
#include "live/seats/PlayerPosition.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/room/Player.h"
#include "platform/room/RoomClient.h"

namespace Corvane::Seats {

namespace {

// Decimal text of a whole number, nothing around it.
std::optional<std::int32_t> ParseActorNumber(const std::string& text) {
    // from_chars accepts no leading blank or plus sign, so "7" gives 7 and "-1" gives -1, while "
    // 7" and "+7" give nothing. A number too large for 32 bits fails through ec.
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // For "7a" the conversion succeeds with 7 and stops at the "a"; only the comparison with end
    // rejects it.
    if (text.empty() || ec != std::errc{} || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

// The finders hold no pointer: Instance() is evaluated when a finder runs, so no controller has to
// exist yet when they are set.
void PlayerPositionController::Install() {
    Sessions::InstanceLocator<IPlayerPositionService>::SetFinder(
        []() -> IPlayerPositionService* { return Instance(); });
    Sessions::InstanceLocator<IPlayerPositionController>::SetFinder(
        []() -> IPlayerPositionController* { return Instance(); });
}

// The service is looked up before IsSpectator, which answers false without it. A spectator's pose
// is stored without raising LocalPlayerPositionChanged; if spectatorPosition is not set, the pose
// stays identity.
void PlayerPositionController::Start() {
    auto* registry = Framework::ServiceRegistry::Instance();
    sessionService = registry ? registry->TryGetService<Sessions::ISessionService>() : nullptr;
    if (IsSpectator()) {
        if (auto* spectator = spectatorPosition.Get())
            localPlayerPosition = {spectator->position(), spectator->rotation()};
    }
}

bool PlayerPositionController::IsSpectator() const {
    return sessionService && sessionService->IsSpectator();
}

std::vector<PlayerPosition*> PlayerPositionController::Positions() const {
    return activeProvider ? activeProvider->Positions() : std::vector<PlayerPosition*>{};
}

// The output is cleared first, so without a provider the caller gets false and a null seat, not a
// leftover pointer.
bool PlayerPositionController::TryGetPosition(const Room::Player& member, PlayerPosition*& position) const {
    position = nullptr;
    return activeProvider && activeProvider->TryGetPosition(member, position);
}

// Both numbers travel as decimal text, so seat 3 is sent as "3". Without a conference the request
// is dropped without a log line.
void PlayerPositionController::RequestPositionChange(const Room::Player& member, int positionId) {
    PlayerPositionRequestData request;
    request.UserId = fmt::format("{0}", member.ActorNumber());
    request.PositionId = fmt::format("{0}", positionId);
    if (auto* conference = WebRTC::CorvaneWebRTCConference::Instance())
        conference->SendPlayerPositionChangeRequest(request);
}

// The index is the seat number and the text is the sitter's actor number: {"5", "-1", "7"} names
// actor 5 for seat 0, frees seat 1 and names actor 7 for seat 2. Seats beyond the end of a short
// list are not touched, and an entry that cannot be applied is logged and skipped without stopping
// the rest.
void PlayerPositionController::HandlePositionMapUpdate(const PlayerPositionMapData& data) {
    // A move within one broadcast frees the old seat before it takes the new one: the
    // local pose is told once, as the broadcast leaves it.
    const Engine::Pose before = localPlayerPosition;
    applyingBroadcast = true;
    // Clears the flag even when something in the loop throws; left set, it would silence later
    // announcements from UpdatePositionAssignment.
    struct EndOfBroadcast {
        bool& flag;
        ~EndOfBroadcast() { flag = false; }
    } end{applyingBroadcast};
    for (std::size_t i = 0; i < data.Data.size(); ++i) {
        const int seatNumber = static_cast<int>(i);
        PlayerPosition* seat = nullptr;
        if (!activeProvider || !activeProvider->TryGetPosition(seatNumber, seat)) {
            Engine::Debug::LogError(fmt::format(
                "Cannot update position {0}. Position does not exist on local client. Version or seat layout "
                "mismatch?",
                seatNumber));
            continue;
        }
        const auto actorNumber = ParseActorNumber(data.Data[i]);
        if (!actorNumber) {
            Engine::Debug::LogError(fmt::format(
                "Cannot update position {0}. Invalid player actor number format detected.", seatNumber));
            continue;
        }
        if (*actorNumber == unassignedPositionIdentifier) {
            // Reading the sitter drops an inactive one; an active one is freed and told.
            if (auto sitter = seat->Player())
                UpdatePositionAssignment(sitter, nullptr);
            continue;
        }
        std::shared_ptr<Room::Player> member;
        if (!Photon::PhotonManager::TryFindPlayerByActorNumber(*actorNumber, member)) {
            Engine::Debug::LogError(
                fmt::format("Cannot update position for player {0}. Player does not exist on local client.",
                            *actorNumber));
            continue;
        }
        // The member leaves its present seat before the new one is assigned. If an actor number is
        // listed twice, the later entry therefore takes it off the earlier seat.
        PlayerPosition* current = nullptr;
        if (activeProvider->TryGetPosition(*member, current))
            current->SetPlayer(nullptr);
        UpdatePositionAssignment(member, seat);
    }
    // Cleared by hand because the guard acts only at the end of the function, and subscribers of
    // the announcement should not run with the flag still set.
    applyingBroadcast = false;
    // If local actor 5 moves from seat 0 to seat 1 with {"-1", "5"}, entry 0 sets the pose to
    // identity, entry 1 sets it to seat 1's pose, and one announcement follows. A map that leaves
    // the pose as it was announces nothing.
    if (localPlayerPosition != before)
        AnnounceLocalPlayerPosition();
}

void PlayerPositionController::UpdatePositionAssignment(const std::shared_ptr<Room::Player>& member,
                                                        PlayerPosition* position) {
    if (!member || !activeProvider)
        return;
    if (position)
        activeProvider->AssignPosition(member, *position);
    else
        activeProvider->ClearPosition(*member);

    // Raised for each entry, even inside a broadcast and even if the member already had that seat,
    // so subscribers must cope with repeats. Returning here also keeps a spectator's pose as Start
    // set it.
    if (!member->IsLocal() || IsSpectator()) {
        PlayerPositionChanged.Invoke(member);
        return;
    }
    // The seat may have kept another member who is still active: the local pose is the
    // seat's only when the local participant really sits there.
    PlayerPosition* seat = nullptr;
    activeProvider->TryGetPosition(*member, seat);
    const Engine::Pose pose = seat ? seat->Pose() : Engine::Pose::identity;
    if (pose == localPlayerPosition)
        return;
    // Stored before the announcement, because the event carries no pose and subscribers have to
    // read LocalPlayerPosition.
    localPlayerPosition = pose;
    if (!applyingBroadcast)
        AnnounceLocalPlayerPosition();
}

// Looks the seat up again through the room's local player, since the end of a broadcast has only
// poses at hand. The event is raised whether or not a seat is found.
void PlayerPositionController::AnnounceLocalPlayerPosition() {
    using Nuvok::VirtualTour::LogTags;
    PlayerPosition* seat = nullptr;
    auto* photon = Photon::PhotonManager::Instance();
    auto local = photon ? photon->Client().LocalPlayer() : nullptr;
    if (local && activeProvider && activeProvider->TryGetPosition(*local, seat))
        Engine::Debug::Log(fmt::format("{0} The local participant sits on seat {1} now.",
                                       LogTags::TAG_PLAYER_POSITION, seat->Id()));
    else
        Engine::Debug::Log(
            fmt::format("{0} The local participant has no seat now.", LogTags::TAG_PLAYER_POSITION));
    LocalPlayerPositionChanged.Invoke();
}

void PlayerPositionController::HandlePositionMapError(const std::string& text) {
    Engine::Debug::LogError("Player positioning error received: " + text);
}

} // namespace Corvane::Seats
