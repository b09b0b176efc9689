// Visitors, assignments, sign-in, session logs and ratings: not built yet. Each operation fails its task with
// std::logic_error until this file is replaced by the real operations.
#include <stdexcept>

#include "data/repository/KnackVirtualTourRepository.h"

namespace Corvane::Core::Data {
namespace {

template <typename T> Engine::Task<T> NotImplemented() {
    return Engine::Task<T>::FromException(std::make_exception_ptr(std::logic_error("not implemented")));
}

} // namespace

Engine::Task<RecordList<Models::VisitorAssignment>>
KnackVirtualTourRepository::GetVisitorAssignmentsAsync(std::string) {
    return NotImplemented<RecordList<Models::VisitorAssignment>>();
}

Engine::Task<RecordList<Models::VisitorAssignment>>
KnackVirtualTourRepository::GetVisitorAssignmentsByTourSession(std::string) {
    return NotImplemented<RecordList<Models::VisitorAssignment>>();
}

Engine::Task<RecordList<Models::VisitorAssignment>> KnackVirtualTourRepository::GetVisitorAssignmentView() {
    return NotImplemented<RecordList<Models::VisitorAssignment>>();
}

Engine::Task<std::optional<std::string>>
KnackVirtualTourRepository::AddVisitorAssignment(Models::VisitorAssignment) {
    return NotImplemented<std::optional<std::string>>();
}

Engine::Task<std::string> KnackVirtualTourRepository::DeleteVisitorAssignment(std::string) {
    return NotImplemented<std::string>();
}

Engine::Task<RecordPtr<Models::TourVisitor>>
KnackVirtualTourRepository::GetTourVisitorByOculusId(std::string) {
    return NotImplemented<RecordPtr<Models::TourVisitor>>();
}

Engine::Task<RecordPtr<Models::TourVisitor>> KnackVirtualTourRepository::GetTourVisitorByEmail(std::string) {
    return NotImplemented<RecordPtr<Models::TourVisitor>>();
}

Engine::Task<std::optional<std::string>> KnackVirtualTourRepository::AddTourVisitor(Models::TourVisitor) {
    return NotImplemented<std::optional<std::string>>();
}

Engine::Task<std::string> KnackVirtualTourRepository::delTourVisitor(Models::TourVisitor) {
    return NotImplemented<std::string>();
}

Engine::Task<void> KnackVirtualTourRepository::updateVisitor(Models::TourVisitor) {
    return NotImplemented<void>();
}

Engine::Task<RecordPtr<Models::UserAccount>> KnackVirtualTourRepository::Login(std::string, std::string) {
    return NotImplemented<RecordPtr<Models::UserAccount>>();
}

Engine::Task<RecordPtr<Models::UserAccount>> KnackVirtualTourRepository::ClientLogin(std::string,
                                                                                     std::string) {
    return NotImplemented<RecordPtr<Models::UserAccount>>();
}

Engine::Task<std::optional<std::string>> KnackVirtualTourRepository::AddSessionLog(std::string, std::string,
                                                                                   std::string, std::string) {
    return NotImplemented<std::optional<std::string>>();
}

Engine::Task<void> KnackVirtualTourRepository::SendSessionRatingAsync(Models::SessionRating) {
    return NotImplemented<void>();
}

} // namespace Corvane::Core::Data
