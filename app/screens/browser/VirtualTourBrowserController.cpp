#include "app/screens/browser/VirtualTourBrowserController.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/interfaces/IAuthenticationService.h"
#include "app/screens/browser/HeldReads.h"
#include "app/screens/browser/LoadedTourData.h"
#include "data/core/Text.h"
#include "data/models/Tour.h"
#include "data/models/TourVisitor.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "platform/device/DeviceId.h"
#include "platform/framework/ServiceRegistry.h"

namespace Nuvok::VirtualTour {

namespace Data = Corvane::Core::Data;
namespace Models = Corvane::Core::Models;
namespace Text = Corvane::Core::Text;

namespace {

std::shared_ptr<Data::IVirtualTourRepository> NewRepository() {
    return std::make_shared<Data::KnackVirtualTourRepository>();
}

// Joins the returned sessions to their tours, configurations and providers, in place.
void AttachTours(const std::vector<std::shared_ptr<Models::CorvaneSession>>& sessions,
                 const Data::RecordList<Models::Tour>& tours, const LoadedTourData& cache) {
    for (const auto& session : sessions) {
        std::shared_ptr<Models::Tour> tour;
        for (const auto& candidate : tours)
            if (candidate && candidate->Id && candidate->Id == session->TourId) {
                tour = candidate;
                break;
            }
        if (!tour)
            continue;
        session->Tour = tour;
        tour->ServerConfiguration = cache.getTourConfigByID(tour->ServerConfigurationId);
        // The tour only observes its sessions; the sessions own the tour.
        tour->Sessions.clear();
        for (const auto& sibling : sessions)
            if (sibling->TourId == tour->Id) {
                tour->Sessions.push_back(sibling);
                sibling->Tour = tour;
            }
        const auto& account = tour->CustomerAccount;
        if (!account || !account->Id)
            continue;
        for (const auto& provider : cache.tourProviders)
            if (provider && provider->Id == account->Id) {
                account->LogoUrl = provider->LogoUrl;
                account->CoverArtUrl = provider->CoverArtUrl;
                break;
            }
    }
}

// The device's reservations, their sessions and the sessions' tours.
struct Reservations {
    Data::RecordList<Models::VisitorAssignment> assignments;
    std::optional<Data::RecordList<Models::CorvaneSession>> sessions;
    std::optional<Data::RecordList<Models::Tour>> tours;
};

// Reservations, then sessions, then tours: each read goes out as soon as the
// one before it has answered. Nothing more is sent once the load has stopped
// waiting or the controller is gone; no read it started is left in flight when
// it ends.
Engine::Task<Reservations> ReadReservations(std::shared_ptr<Data::IVirtualTourRepository> repository,
                                            std::string userId, bool signedIn,
                                            Engine::Ref<VirtualTourBrowserController> owner,
                                            Engine::CancelTokenPtr stop) {
    Reservations read;
    if (signedIn) {
        auto viewRead = StartHeld([&] { return repository->GetVisitorAssignmentView(); });
        auto taking = TakeInOrder(std::move(viewRead));
        read.assignments = co_await std::move(taking);
    } else {
        // The reservations are asked for by the device's id, beside its visitor
        // record; they count only when that record exists.
        auto visitorRead = StartHeld([&] { return repository->GetTourVisitorByOculusId(userId); });
        auto assignmentsRead = StartHeld([&] { return repository->GetVisitorAssignmentsAsync(userId); });
        auto takingVisitor = TakeInOrder(std::move(visitorRead));
        auto visitor = co_await std::move(takingVisitor);
        if (visitor) {
            auto takingAssignments = TakeInOrder(std::move(assignmentsRead));
            read.assignments = co_await std::move(takingAssignments);
        } else {
            auto settling = Settle(assignmentsRead);
            co_await std::move(settling);
        }
    }
    if (!owner || stop->IsCancelled())
        co_return read;
    std::erase(read.assignments, nullptr);

    std::vector<std::string> sessionIds;
    for (const auto& assignment : read.assignments)
        if (assignment->TourSessionId)
            sessionIds.push_back(*assignment->TourSessionId);
    auto sessionsRead =
        StartHeld([&] { return repository->GetTourSessionsByTourSessionId(std::move(sessionIds)); });
    auto takingSessions = TakeInOrder(std::move(sessionsRead));
    read.sessions = co_await std::move(takingSessions);
    if (!read.sessions || !owner || stop->IsCancelled())
        co_return read;

    std::erase(*read.sessions, nullptr);
    std::vector<std::string> tourIds;
    for (const auto& session : *read.sessions)
        if (session->TourId)
            tourIds.push_back(*session->TourId);
    auto toursRead = StartHeld([&] { return repository->GetAllToursByIDs(std::move(tourIds)); });
    auto takingTours = TakeInOrder(std::move(toursRead));
    read.tours = co_await std::move(takingTours);
    co_return read;
}

} // namespace

// The reads of one load, each started as soon as what it needs is known.
struct ReservedToursReads {
    std::optional<HeldRead<Engine::Task<std::optional<Data::RecordList<Models::TourConfig>>>>> configs;
    std::optional<HeldRead<Engine::Task<Data::RecordList<Models::CustomerAccount>>>> providers;
    std::optional<HeldRead<Engine::Task<Reservations>>> reservations;
    // Set when the load no longer waits: the reservations send nothing more.
    Engine::CancelTokenPtr stop = std::make_shared<Engine::CancelToken>();
};

VirtualTourBrowserController::VirtualTourBrowserController() : _repository(NewRepository()) {}

VirtualTourBrowserController::VirtualTourBrowserController(const VirtualTourBrowserController& other)
    : SingletonComponent(other), myTicketList(other.myTicketList), _repository(NewRepository()) {}

void VirtualTourBrowserController::Awake() {
    SingletonComponent::Awake();
    if (auto* registry = Framework::ServiceRegistry::Instance())
        authenticationService = registry->GetService<Corvane::IAuthenticationService>();
}

void VirtualTourBrowserController::RemapReferences(const Engine::InstantiateMap& map) {
    myTicketList = map.Map(myTicketList.Get());
}

std::string VirtualTourBrowserController::UserId() const {
    return authenticationService ? authenticationService->UserId() : Device::DeviceId::Get();
}

bool VirtualTourBrowserController::IsSignedIn() const {
    return authenticationService && authenticationService->IsSignedIn();
}

void VirtualTourBrowserController::BindList() {
    if (auto* list = myTicketList.Get())
        list->Bind(reservedTours);
}

Engine::Task<void> VirtualTourBrowserController::UpdateSessionsAsync(bool clearCache) {
    Engine::Ref<VirtualTourBrowserController> self = this;
    Engine::Ref<LoadedTourData> cache = LoadedTourData::GetOrCreate();
    if (clearCache)
        cache->SetTourSessionLoaded(false);
    try {
        if (cache->TourSessionLoaded()) {
            // The cache keeps its own list, so refilling ours from it is safe.
            reservedTours = cache->reservedTourSessions;
            BindList();
            getReservedToursDone = true;
            co_return;
        }
        auto load = LoadReservedTours(true);
        co_await std::move(load);
        if (self && cache)
            cache->SetTourSessionLoaded(true);
    } catch (...) {
        if (cache)
            cache->SetTourSessionLoaded(false);
        throw;
    }
}

Engine::Task<void> VirtualTourBrowserController::UpdateReservedTours() {
    return LoadReservedTours(false);
}

Engine::Task<void> VirtualTourBrowserController::LoadReservedTours(bool readConfigs) {
    auto repository = _repository;
    const std::string userId = UserId();
    const bool readReservations = !Text::IsBlank(userId);
    // Every read that needs only what is known now goes out at once.
    ReservedToursReads reads;
    if (readConfigs)
        reads.configs.emplace(StartHeld([&] { return repository->GetAllTourConfigs(); }));
    if (readReservations && LoadedTourData::GetOrCreate()->tourProviders.empty())
        reads.providers.emplace(StartHeld([&] { return repository->GetAllTourProviders(); }));
    if (readReservations)
        reads.reservations.emplace(StartHeld([&] {
            return ReadReservations(repository, userId, IsSignedIn(),
                                    Engine::Ref<VirtualTourBrowserController>(this), reads.stop);
        }));

    std::exception_ptr failure;
    try {
        auto taking = TakeReservedTours(reads);
        co_await std::move(taking);
    } catch (...) {
        failure = std::current_exception();
    }
    // A load that gave up early still ends only after what it sent, so no
    // reply outlives it.
    reads.stop->Cancel();
    auto settlingConfigs = Settle(reads.configs);
    co_await std::move(settlingConfigs);
    auto settlingProviders = Settle(reads.providers);
    co_await std::move(settlingProviders);
    auto settlingReservations = Settle(reads.reservations);
    co_await std::move(settlingReservations);
    if (failure)
        std::rethrow_exception(failure);
}

Engine::Task<void> VirtualTourBrowserController::TakeReservedTours(ReservedToursReads& reads) {
    // Results are taken, and their log lines written, in the order of a load
    // that sent one read after another.
    Engine::Ref<VirtualTourBrowserController> self = this;
    Engine::Ref<LoadedTourData> cache = LoadedTourData::GetOrCreate();
    if (reads.configs) {
        auto taking = TakeInOrder(std::move(*reads.configs));
        auto configs = co_await std::move(taking);
        if (!self || !cache)
            co_return;
        // The read answers null for any failure; without configurations no
        // session could be entered, so this is a failed load, not an empty one.
        if (!configs)
            throw std::runtime_error("The tour configurations could not be loaded.");
        cache->tourConfigs = std::move(*configs);
    }
    if (!reads.reservations)
        co_return;

    if (reads.providers) {
        auto taking = TakeInOrder(std::move(*reads.providers));
        auto providers = co_await std::move(taking);
        if (!self || !cache)
            co_return;
        cache->tourProviders = std::move(providers);
    }

    auto taking = TakeInOrder(std::move(*reads.reservations));
    Reservations read = co_await std::move(taking);
    if (!self || !cache)
        co_return;
    auto& assignments = read.assignments;
    auto& sessions = read.sessions;
    auto& tours = read.tours;
    if (!sessions || !tours) {
        // Nothing to list: the list and the cache must not keep sessions that
        // are no longer reserved.
        reservedTours.clear();
        BindList();
        cache->reservedTourSessions.clear();
        cache->visitorAssignments.clear();
        getReservedToursDone = true;
        co_return;
    }

    AttachTours(*sessions, *tours, *cache);

    std::vector<SessionPtr> reserved;
    for (const auto& session : *sessions) {
        const bool isReserved =
            std::any_of(assignments.begin(), assignments.end(),
                        [&](const auto& assignment) { return assignment->TourSessionId == session->Id; });
        if (isReserved)
            reserved.push_back(session);
    }
    std::stable_sort(reserved.begin(), reserved.end(),
                     [](const SessionPtr& a, const SessionPtr& b) { return a->StartsAt < b->StartsAt; });

    reservedTours = std::move(reserved);
    BindList();
    cache->reservedTourSessions = reservedTours;
    cache->visitorAssignments = std::move(assignments);
    getReservedToursDone = true;
}

Engine::Task<void> VirtualTourBrowserController::ReserveTourSession(SessionPtr tourSession) {
    if (!tourSession)
        throw std::invalid_argument("Argument tourSession cannot be null.");
    auto repository = _repository;
    const std::string oculusId = UserId();

    Models::VisitorAssignment assignment;
    assignment.TourSessionId = tourSession->Id;
    if (IsSignedIn()) {
        auto user = authenticationService->SignedInUser();
        assignment.GuestId = user ? user->Id : std::nullopt;
        auto write = repository->AddVisitorAssignment(std::move(assignment));
        co_await std::move(write);
        co_return;
    }

    auto visitorRead = repository->GetTourVisitorByOculusId(oculusId);
    auto visitor = co_await std::move(visitorRead);
    if (!visitor) {
        Models::TourVisitor newVisitor;
        newVisitor.OculusId = oculusId;
        auto create = repository->AddTourVisitor(std::move(newVisitor));
        auto visitorId = co_await std::move(create);
        // A reservation without its guest would be lost to the device.
        if (Text::IsNullOrWhiteSpace(visitorId))
            throw std::runtime_error("The visitor record of this device could not be created.");
        visitor = std::make_shared<Models::TourVisitor>();
        visitor->Id = visitorId;
        visitor->OculusId = oculusId;
    }
    assignment.GuestId = visitor->Id;
    auto write = repository->AddVisitorAssignment(std::move(assignment));
    co_await std::move(write);
}

Engine::Task<void> VirtualTourBrowserController::RemoveVisitorAssignmentAsync(std::string assignmentId) {
    if (Text::IsBlank(assignmentId))
        co_return;
    auto repository = _repository;
    auto remove = repository->DeleteVisitorAssignment(std::move(assignmentId));
    co_await std::move(remove);
}

} // namespace Nuvok::VirtualTour
