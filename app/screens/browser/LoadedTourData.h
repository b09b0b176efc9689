#pragma once
// The process cache of the tour browser: every tour server configuration, the
// tour providers, and the device's reservations and reserved sessions of the
// last full load. The my-sessions screen, its session cards and the
// session-code entry read it through Instance().
//
// The browser controller creates one that survives scene loads when the
// scenes hold none, so the cached path of a reload pays off after a session.
// The lists hold records shared with the controller and the screens; the
// cache owns its lists, never another object's. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/SingletonComponent.h"
#include "data/models/CorvaneSession.h"
#include "data/models/CustomerAccount.h"
#include "data/models/TourConfig.h"
#include "data/models/VisitorAssignment.h"
#include "platform/engine/base/Event.h"

namespace Engine::UI {
class Sprite;
}

namespace Nuvok::VirtualTour {

class LoadedTourData : public SingletonComponent<LoadedTourData> {
public:
    using SessionPtr = std::shared_ptr<Corvane::Core::Models::CorvaneSession>;

    std::string_view TypeName() const override { return "LoadedTourData"; }

    // Only the picture handler walks it; nothing in this system fills it.
    std::vector<SessionPtr> toursessons;
    // Replaced at each full load.
    std::vector<std::shared_ptr<Corvane::Core::Models::TourConfig>> tourConfigs;
    // Fetched once, while empty.
    std::vector<std::shared_ptr<Corvane::Core::Models::CustomerAccount>> tourProviders;
    // The device's reservations of the last full load.
    std::vector<std::shared_ptr<Corvane::Core::Models::VisitorAssignment>> visitorAssignments;
    // The reserved sessions of the last full load, sorted by start time.
    std::vector<SessionPtr> reservedTourSessions;

    // A full load succeeded and no reload with clearCache or failed load followed.
    bool TourSessionLoaded() const { return tourSessionLoaded; }
    void SetTourSessionLoaded(bool value) { tourSessionLoaded = value; }

    // A session with the same Id is among the reserved sessions.
    bool isTourSessionReserved(const Corvane::Core::Models::CorvaneSession& tourSession) const;
    // Null for a null id, else the first configuration with that Id.
    std::shared_ptr<Corvane::Core::Models::TourConfig>
    getTourConfigByID(const std::optional<std::string>& id) const;
    // The first reservation of the session, else null.
    std::shared_ptr<Corvane::Core::Models::VisitorAssignment>
    getVistorAssignmentByTourSession(const Corvane::Core::Models::CorvaneSession& tourSession) const;
    // A picture finished loading: tours of toursessons whose landscape (else
    // square) cover address is url keep it for display.
    void onLoadImageURL(const std::string& url, const std::shared_ptr<Engine::UI::Sprite>& sprite);

    // The cache of the current world, created on an object that survives scene
    // loads when none exists.
    static LoadedTourData* GetOrCreate();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool tourSessionLoaded = false;
    Engine::Connection imageLoaded;
};

} // namespace Nuvok::VirtualTour
