/*
 * Gathers statistics reports from the room client and answers questions about them. Two
 * subscriptions feed it: room events go through OnEvent into a registry of web reports that grows
 * and is trimmed by age, and remote calls go through OnRpc into a list that holds the latest
 * headset report per id. Parsing comes before any change to either list, so a refused report
 * leaves them as they were. The queries scan these lists directly and rely on the web registry
 * being in order of arrival.
 */
#include "live/stats/VirtualTourStatsController.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "live/photon/ConstantsPhotonEventCode.h"
#include "live/photon/PhotonManager.h"
#include "media/core/NuvokConfig.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/room/RoomClient.h"

namespace Nuvok::VirtualTour {

namespace {

constexpr std::string_view logPrefix = "VirtualTourStatsController | ";

} // namespace

void VirtualTourStatsController::OnEnable() {
    Subscribe(Corvane::Photon::PhotonManager::Instance());
}

void VirtualTourStatsController::Start() {
    // Reports stored before Start ran are dropped here; the subscriptions made in OnEnable stay.
    statsRegistry.clear();
    headsetStatsList.clear();
}

void VirtualTourStatsController::Update() {
    // The scene may wake the room client after this component, or replace it.
    auto* manager = Corvane::Photon::PhotonManager::Instance();
    // Also true when the room client has gone: Subscribe(nullptr) then drops the old connections,
    // and a later frame picks up the new client. While nothing changes, no frame resubscribes.
    if (manager != subscribedTo.Get())
        Subscribe(manager);
}

void VirtualTourStatsController::OnDisable() {
    subscriptions.clear();
    subscribedTo.Reset();
}

void VirtualTourStatsController::OnDestroy() {
    subscriptions.clear();
    subscribedTo.Reset();
    SingletonComponent::OnDestroy();
}

void VirtualTourStatsController::Subscribe(Corvane::Photon::PhotonManager* manager) {
    // Cleared first, so that a report is not handled twice after a change of room client.
    subscriptions.clear();
    subscribedTo = manager;
    if (!manager)
        return;
    // The handlers hold a bare this, so the connections must not outlive the component; OnDisable
    // and OnDestroy clear them.
    subscriptions.push_back(
        manager->EventReceived.Subscribe([this](const Room::EventData& data) { OnEvent(data); }));
    subscriptions.push_back(
        manager->Client().RpcReceived.Subscribe([this](const Room::RpcCall& call) { OnRpc(call); }));
}

void VirtualTourStatsController::OnEvent(const Room::EventData& data) {
    if (data.code != Corvane::Photon::ConstantsPhotonEventCode::EVENT_WEB_STATS)
        return;
    const auto* text = data.payload.Get<std::string>();
    if (!text) {
        Engine::Debug::LogError(
            fmt::format("{0}Statistics of actor {1} ignored: the payload is {2}, not a text.", logPrefix,
                        data.sender, Room::RoomValueTypeName(data.payload.Type())));
        return;
    }
    try {
        RegisterWebStats(WebClientStats::FromJson(*text));
    } catch (const StatsReadError& e) {
        Engine::Debug::LogError(
            fmt::format("{0}Statistics of actor {1} ignored: {2}.", logPrefix, data.sender, e.what()));
    }
}

void VirtualTourStatsController::RegisterWebStats(WebClientStats stats) {
    stats.ReceivedAt = Engine::Time::realtimeSinceStartup();
    // With a lifetime of 15 s, a report registered at 26 gives a limit of 11: one from 10 is
    // removed, one from 12 or exactly 11 stays. The new report cannot remove itself.
    const double oldest = stats.ReceivedAt - StatsLifetime;
    statsRegistry.push_back(std::move(stats));
    std::erase_if(statsRegistry, [oldest](const WebClientStats& s) { return s.ReceivedAt < oldest; });
}

void VirtualTourStatsController::OnRpc(const Room::RpcCall& call) {
    if (call.method != OnStatsUpdatedRpc)
        return;
    // The empty check must come first, since front() on an empty list is undefined.
    const auto* json = call.args.empty() ? nullptr : call.args.front().Get<std::string>();
    if (!json) {
        if (NuvokConfig::get().virtualGuide)
            Engine::Debug::LogError(fmt::format("{0}{1} of actor {2} ignored: its argument is not a text.",
                                                logPrefix, OnStatsUpdatedRpc, call.sender));
        return;
    }
    OnStatsUpdated(*json);
}

void VirtualTourStatsController::OnStatsUpdated(std::string_view json) {
    // Checked here as well as in OnRpc because this method is public and can be called directly.
    if (!NuvokConfig::get().virtualGuide)
        return;
    HeadsetClientStats stats;
    try {
        stats = HeadsetClientStats::FromJson(json);
    } catch (const StatsReadError& e) {
        Engine::Debug::LogError(fmt::format("{0}{1} ignored: {2}.", logPrefix, OnStatsUpdatedRpc, e.what()));
        return;
    }
    stats.ReceivedAt = Engine::Time::realtimeSinceStartup();
    // A report without an OculusId keeps the empty text as its id, so all such reports share one
    // entry.
    auto it = std::find_if(headsetStatsList.begin(), headsetStatsList.end(),
                           [&](const HeadsetClientStats& s) { return s.OculusId == stats.OculusId; });
    if (it != headsetStatsList.end())
        *it = std::move(stats);
    else
        headsetStatsList.push_back(std::move(stats));
}

bool VirtualTourStatsController::GetConnectionQuality() const {
    return std::any_of(statsRegistry.begin(), statsRegistry.end(),
                       [](const WebClientStats& s) { return s.IsBadConnection(); });
}

// A headset report wins even when its value is 0 and a web report under the same id is bad.
int VirtualTourStatsController::GetRemoteConnectionQuality(std::string_view userId) const {
    for (const auto& headset : headsetStatsList)
        if (headset.OculusId == userId)
            return headset.connectionQuality;
    const bool bad = std::any_of(statsRegistry.begin(), statsRegistry.end(), [&](const WebClientStats& s) {
        return s.userName == userId && s.IsBadConnection();
    });
    return bad ? 1 : 0;
}

std::string VirtualTourStatsController::GetStats(std::string_view userId) const {
    // Searched from the back because new reports are appended. The result is also empty when the
    // newest report has no "stats", even if an older one has.
    const auto newest = std::find_if(statsRegistry.rbegin(), statsRegistry.rend(),
                                     [&](const WebClientStats& s) { return s.userName == userId; });
    return newest == statsRegistry.rend() ? std::string() : newest->ToString();
}

} // namespace Nuvok::VirtualTour
