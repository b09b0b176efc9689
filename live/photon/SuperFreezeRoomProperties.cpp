/*
 * Mirrors the room's freeze properties into local fields and passes status changes and the guide's
 * answer on to the screenshot service. An update is applied in the order asset, requester, status.
 * When a finished asset arrives and the local member is the known requester, the asset is shown
 * through the owner and the room's properties are reset. That reset comes back as an ordinary
 * update, which is what empties the local copies.
 */
#include "live/photon/SuperFreezeRoomProperties.h"

#include <array>
#include <stdexcept>

#include "capture/interfaces/IScreenshotService.h"
#include "data/core/Text.h"
#include "live/photon/PhotonRoomProperties.h"
#include "live/photon/RoomText.h"
#include "platform/engine/base/Debug.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Photon {

using Core::SuperFreeze::SuperFreezeApprovalResult;
using Core::SuperFreeze::SuperFreezeStatus;

namespace {

Screenshots::IScreenshotService* ScreenshotService() {
    auto* registry = Framework::ServiceRegistry::Instance();
    // Looked up afresh on every use; without a registry the result is null, and callers then drop
    // the notification.
    return registry ? registry->TryGetService<Screenshots::IScreenshotService>() : nullptr;
}

} // namespace

std::optional<SuperFreezeStatus> TryParseSuperFreezeStatus(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, SuperFreezeStatus>, 7> names{{
        {"Ready", SuperFreezeStatus::Ready},
        {"Taking", SuperFreezeStatus::Taking},
        {"Uploading", SuperFreezeStatus::Uploading},
        {"Error", SuperFreezeStatus::Error},
        {"CountdownTimer", SuperFreezeStatus::CountdownTimer},
        {"Requesting", SuperFreezeStatus::Requesting},
        {"Opening", SuperFreezeStatus::Opening},
    }};
    // The match is exact and case-sensitive: "Ready" is found, "ready" is not.
    for (const auto& [name, status] : names)
        if (name == text)
            return status;
    return std::nullopt;
}

bool SuperFreezeRoomProperties::LocalIsRequester() const {
    return requesterId && *requesterId == owner.LocalActorText();
}

void SuperFreezeRoomProperties::UpdateRoomProperties(const Room::RoomValueMap& properties) {
    if (const auto* v = Room::Find(properties, PROPERTY_SUPERFREEZE_ASSET_ID)) {
        assetId = v->ToText();
        // This runs before the requester is read below, so the check uses the requester known from
        // an earlier update.
        if (LocalIsRequester() && !Core::Text::IsBlank(assetId) && owner.IsInRightPhotonPropertyRoomName()) {
            owner.ShowSessionAsset(assetId);
            ClearSuperFreezeProperties();
        }
    }
    if (const auto* v = Room::Find(properties, PROPERTY_SUPERFREEZE_REQUESTER))
        requesterId = RoomText::NormaliseActor(*v);
    if (const auto* v = Room::Find(properties, PROPERTY_SUPERFREEZE_STATE)) {
        const auto text = v->ToText();
        // A blank status counts as Ready, so a removed property ends a freeze just as the written
        // "Ready" does.
        auto parsed = Core::Text::IsBlank(text) ? std::optional(SuperFreezeStatus::Ready)
                                                : TryParseSuperFreezeStatus(text);
        if (!parsed) {
            Engine::Debug::LogException(
                std::invalid_argument("Requested value '" + text + "' was not found."));
            // An unknown status leaves the old one in place; the asset and requester read above
            // stay applied.
            return;
        }
        if (*parsed != state) {
            // Stored before the service is told, so a listener that asks for State() sees the new
            // value. A repeated status raises nothing.
            state = *parsed;
            if (auto* screenshots = ScreenshotService())
                screenshots->RaiseSuperFreezeStateChanged(state);
        }
    }
}

void SuperFreezeRoomProperties::ClearSuperFreezeProperties() {
    if (!LocalIsRequester())
        return;
    // 0 stands for nobody: when it comes back, NormaliseActor turns it into no requester, and
    // LocalIsRequester is false from then on.
    owner.SetCurrentRoomProperty(PROPERTY_SUPERFREEZE_REQUESTER, Room::RoomValue(std::int32_t{0}), false);
    owner.SetCurrentRoomProperty(PROPERTY_SUPERFREEZE_ASSET_ID, Room::RoomValue(nullptr), false);
    owner.SetCurrentRoomProperty(PROPERTY_SUPERFREEZE_STATE, Room::RoomValue("Ready"), false);
}

void SuperFreezeRoomProperties::EventReceived(const Room::EventData& data) {
    if (data.code != EVENT_APPROVE_SUPERFREEZE)
        return;
    // A payload that is neither a bool nor the text of one is ignored rather than taken as a
    // refusal.
    auto approved = RoomText::ParseBool(data.payload);
    if (!approved)
        return;
    if (auto* screenshots = ScreenshotService())
        screenshots->RaiseSuperFreezeApprovalResultChanged(*approved ? SuperFreezeApprovalResult::Accepted
                                                                     : SuperFreezeApprovalResult::Declined);
}

} // namespace Corvane::Photon
