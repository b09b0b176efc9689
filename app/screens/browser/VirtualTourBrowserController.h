#pragma once
// Loads the sessions reserved for this device from the tour database, joins
// each to its tour, the tour's server configuration and the tour provider's
// pictures, keeps the result in LoadedTourData and hands the sorted list to
// the reserved-sessions list view. Also writes and deletes the device's
// reservations.
//
// The controller talks to its own repository instance (the current database
// settings, no sign-in header), built with the component. Its tasks resume
// on the main thread; one that outlives the controller stops at its next
// step without touching it. Database failures fault the tasks; the callers
// show the dialogs.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/SingletonComponent.h"
#include "app/screens/browser/IReservedToursListView.h"
#include "data/models/CorvaneSession.h"
#include "data/models/VisitorAssignment.h"
#include "data/repository/IVirtualTourRepository.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/Task.h"

namespace Corvane {
class IAuthenticationService;
}

namespace Nuvok::VirtualTour {

class LoadedTourData;
struct ReservedToursReads;

class VirtualTourBrowserController : public SingletonComponent<VirtualTourBrowserController> {
public:
    using SessionPtr = std::shared_ptr<Corvane::Core::Models::CorvaneSession>;

    VirtualTourBrowserController();
    VirtualTourBrowserController(const VirtualTourBrowserController& other);

    std::string_view TypeName() const override { return "VirtualTourBrowserController"; }

    // The list view that shows the reserved sessions (set with the scene).
    Engine::Ref<IReservedToursListView> myTicketList;

    // Fills the list from the cache, or (clearCache, or nothing cached) from
    // the database, and binds the list view. Each read goes out as soon as
    // what it needs is known: only reservations, their sessions and the
    // sessions' tours wait for one another; log lines keep the order of reads
    // sent one after another. A failure clears the cache's loaded flag and
    // faults the task, once every read sent has ended.
    Engine::Task<void> UpdateSessionsAsync(bool clearCache);
    // The full load of the reserved sessions, without the configurations.
    Engine::Task<void> UpdateReservedTours();
    // Registers the device as a visitor when it has no record yet and writes
    // its reservation of the session. The cache is not updated: callers reload.
    Engine::Task<void> ReserveTourSession(SessionPtr tourSession);
    // Deletes one reservation; a blank id sends nothing.
    Engine::Task<void> RemoveVisitorAssignmentAsync(std::string assignmentId);

    // The reserved sessions, sorted by start time.
    const std::vector<SessionPtr>& ReservedTours() const { return reservedTours; }
    bool isGetReservedToursDone() const { return getReservedToursDone; }

    // The repository this controller reads and writes through.
    const std::shared_ptr<Corvane::Core::Data::IVirtualTourRepository>& Repository() const {
        return _repository;
    }

    void Awake() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    // The configurations (when asked) and the reserved sessions, each read sent
    // as soon as what it needs is known.
    Engine::Task<void> LoadReservedTours(bool readConfigs);
    Engine::Task<void> TakeReservedTours(ReservedToursReads& reads);

    // The identity the reservations are made for: the authentication
    // service's, or the device's own when no such service runs.
    std::string UserId() const;
    bool IsSignedIn() const;
    void BindList();

    std::shared_ptr<Corvane::Core::Data::IVirtualTourRepository> _repository;
    std::vector<SessionPtr> reservedTours;
    bool getReservedToursDone = false;
    Corvane::IAuthenticationService* authenticationService = nullptr;
};

} // namespace Nuvok::VirtualTour
