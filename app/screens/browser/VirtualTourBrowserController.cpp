#include "app/screens/browser/VirtualTourBrowserController.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/auth/IAuthenticationService.h"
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

} // namespace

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
        auto repository = _repository;
        auto configsRead = repository->GetAllTourConfigs();
        auto configs = co_await std::move(configsRead);
        if (!self || !cache)
            co_return;
        // The read answers null for any failure; without configurations no
        // session could be entered, so this is a failed load, not an empty one.
        if (!configs)
            throw std::runtime_error("The tour configurations could not be loaded.");
        cache->tourConfigs = std::move(*configs);

        auto load = UpdateReservedTours();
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
    Engine::Ref<VirtualTourBrowserController> self = this;
    Engine::Ref<LoadedTourData> cache = LoadedTourData::GetOrCreate();
    auto repository = _repository;
    const std::string userId = UserId();
    if (Text::IsBlank(userId))
        co_return;

    if (cache->tourProviders.empty()) {
        auto providersRead = repository->GetAllTourProviders();
        auto providers = co_await std::move(providersRead);
        if (!self || !cache)
            co_return;
        cache->tourProviders = std::move(providers);
    }

    Data::RecordList<Models::VisitorAssignment> assignments;
    if (IsSignedIn()) {
        auto viewRead = repository->GetVisitorAssignmentView();
        assignments = co_await std::move(viewRead);
    } else {
        auto visitorRead = repository->GetTourVisitorByOculusId(userId);
        auto visitor = co_await std::move(visitorRead);
        if (visitor) {
            auto assignmentsRead = repository->GetVisitorAssignmentsAsync(userId);
            assignments = co_await std::move(assignmentsRead);
        }
    }
    if (!self || !cache)
        co_return;
    std::erase(assignments, nullptr);

    std::vector<std::string> sessionIds;
    for (const auto& assignment : assignments)
        if (assignment->TourSessionId)
            sessionIds.push_back(*assignment->TourSessionId);
    auto sessionsRead = repository->GetTourSessionsByTourSessionId(std::move(sessionIds));
    auto sessions = co_await std::move(sessionsRead);
    if (!self || !cache)
        co_return;

    std::optional<Data::RecordList<Models::Tour>> tours;
    if (sessions) {
        std::erase(*sessions, nullptr);
        std::vector<std::string> tourIds;
        for (const auto& session : *sessions)
            if (session->TourId)
                tourIds.push_back(*session->TourId);
        auto toursRead = repository->GetAllToursByIDs(std::move(tourIds));
        tours = co_await std::move(toursRead);
        if (!self || !cache)
            co_return;
    }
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
