#pragma once
// Collects the playback statistics other participants report: web clients
// raise theirs as room event 15, other headsets call "OnStatsUpdated" (read
// only when the configuration's virtualGuide is on). It answers whether any
// participant currently has a bad connection (the dock's stream-status strip)
// and writes each report as text.
//
// Web reports age out on the engine's monotonic clock: each new one removes
// those registered more than StatsLifetime before it, so an old report stays
// until a newer one arrives. Headset reports are kept one per OculusId, with
// no lifetime. A payload that cannot be read is logged once and changes
// nothing.
//
// A singleton component of the session scene; it listens to the room client
// while enabled (subscribing as soon as the room client is there, whichever
// of the two wakes first). Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "app/core/SingletonComponent.h"
#include "live/stats/HeadsetClientStats.h"
#include "live/stats/WebClientStats.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Object.h"

namespace Room {
struct EventData;
struct RpcCall;
} // namespace Room
namespace Corvane::Photon {
class PhotonManager;
}

namespace Nuvok::VirtualTour {

class VirtualTourStatsController final : public SingletonComponent<VirtualTourStatsController> {
public:
    static constexpr double StatsLifetime = 15.0;
    static constexpr std::string_view OnStatsUpdatedRpc = "OnStatsUpdated";

    VirtualTourStatsController() = default;
    VirtualTourStatsController(const VirtualTourStatsController&) = delete;
    VirtualTourStatsController& operator=(const VirtualTourStatsController&) = delete;
    std::string_view TypeName() const override { return "VirtualTourStatsController"; }

    // Some web report in the registry shows a bad connection.
    bool GetConnectionQuality() const;
    // The headset report's connectionQuality for that OculusId; else 1 when a
    // web report of that user is bad, else 0.
    int GetRemoteConnectionQuality(std::string_view userId) const;
    // The text of the user's newest web report; "" without one.
    std::string GetStats(std::string_view userId) const;

    // The remote call of another headset, with its statistics JSON.
    void OnStatsUpdated(std::string_view json);

    const std::vector<WebClientStats>& StatsRegistry() const { return statsRegistry; }
    const std::vector<HeadsetClientStats>& HeadsetStatsList() const { return headsetStatsList; }

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Subscribe(Corvane::Photon::PhotonManager* manager);
    void OnEvent(const Room::EventData& data);
    void OnRpc(const Room::RpcCall& call);
    void RegisterWebStats(WebClientStats stats);

    std::vector<WebClientStats> statsRegistry;
    std::vector<HeadsetClientStats> headsetStatsList;
    // The room client the subscriptions belong to.
    Engine::Ref<Corvane::Photon::PhotonManager> subscribedTo;
    std::vector<Engine::Connection> subscriptions;
};

} // namespace Nuvok::VirtualTour
