// Tours, sessions and configurations: not built yet. Each operation fails its task with
// std::logic_error until this file is replaced by the real operations.
#include <stdexcept>

#include "data/repository/KnackVirtualTourRepository.h"

namespace Corvane::Core::Data {
namespace {

template <typename T> Engine::Task<T> NotImplemented() {
    return Engine::Task<T>::FromException(std::make_exception_ptr(std::logic_error("not implemented")));
}

} // namespace

Engine::Task<RecordList<Models::CustomerAccount>> KnackVirtualTourRepository::GetAllTourProviders() {
    return NotImplemented<RecordList<Models::CustomerAccount>>();
}

Engine::Task<RecordPtr<Models::CustomerAccount>>
KnackVirtualTourRepository::GetTourProviderById(std::string) {
    return NotImplemented<RecordPtr<Models::CustomerAccount>>();
}

Engine::Task<RecordList<Models::Tour>> KnackVirtualTourRepository::GetAllTours() {
    return NotImplemented<RecordList<Models::Tour>>();
}

Engine::Task<std::optional<RecordList<Models::Tour>>>
KnackVirtualTourRepository::GetAllToursByIDs(std::vector<std::string>) {
    return NotImplemented<std::optional<RecordList<Models::Tour>>>();
}

Engine::Task<RecordList<Models::Tour>> KnackVirtualTourRepository::GetAllTourRecords() {
    return NotImplemented<RecordList<Models::Tour>>();
}

Engine::Task<RecordPtr<Models::Tour>> KnackVirtualTourRepository::GetTourById(std::string) {
    return NotImplemented<RecordPtr<Models::Tour>>();
}

Engine::Task<RecordPtr<Models::Tour>> KnackVirtualTourRepository::GetTourByName(std::string) {
    return NotImplemented<RecordPtr<Models::Tour>>();
}

Engine::Task<std::optional<std::string>> KnackVirtualTourRepository::AddTour(Models::Tour) {
    return NotImplemented<std::optional<std::string>>();
}

Engine::Task<RecordList<Models::CorvaneSession>> KnackVirtualTourRepository::GetAllTourSessions() {
    return NotImplemented<RecordList<Models::CorvaneSession>>();
}

Engine::Task<RecordList<Models::CorvaneSession>>
KnackVirtualTourRepository::GetTourSessionsByTourId(std::string) {
    return NotImplemented<RecordList<Models::CorvaneSession>>();
}

Engine::Task<RecordList<Models::CorvaneSession>>
KnackVirtualTourRepository::GetTourSessionsByTourGuideId(std::string) {
    return NotImplemented<RecordList<Models::CorvaneSession>>();
}

Engine::Task<RecordPtr<Models::CorvaneSession>> KnackVirtualTourRepository::GetTourSessionById(std::string) {
    return NotImplemented<RecordPtr<Models::CorvaneSession>>();
}

Engine::Task<RecordPtr<Models::CorvaneSession>> KnackVirtualTourRepository::GetSessionByCode(std::string,
                                                                                             bool) {
    return NotImplemented<RecordPtr<Models::CorvaneSession>>();
}

Engine::Task<std::optional<RecordList<Models::CorvaneSession>>>
KnackVirtualTourRepository::GetTourSessionsByTourSessionId(std::vector<std::string>) {
    return NotImplemented<std::optional<RecordList<Models::CorvaneSession>>>();
}

Engine::Task<std::optional<std::string>> KnackVirtualTourRepository::AddTourSession(Models::CorvaneSession,
                                                                                    std::string) {
    return NotImplemented<std::optional<std::string>>();
}

Engine::Task<std::string> KnackVirtualTourRepository::DeleteTourSession(std::string) {
    return NotImplemented<std::string>();
}

Engine::Task<std::optional<RecordList<Models::TourConfig>>> KnackVirtualTourRepository::GetAllTourConfigs() {
    return NotImplemented<std::optional<RecordList<Models::TourConfig>>>();
}

Engine::Task<RecordPtr<Models::StreamingSettings>>
KnackVirtualTourRepository::getStreamingSettingById(std::string) {
    return NotImplemented<RecordPtr<Models::StreamingSettings>>();
}

Engine::Task<RecordList<Models::CorvaneSession>> KnackVirtualTourRepository::GetTourSessions(std::string) {
    return NotImplemented<RecordList<Models::CorvaneSession>>();
}

Engine::Task<RecordList<Models::Tour>> KnackVirtualTourRepository::GetTours(std::string) {
    return NotImplemented<RecordList<Models::Tour>>();
}

Engine::Task<RecordList<Models::CustomerAccount>> KnackVirtualTourRepository::GetTourProviders(std::string) {
    return NotImplemented<RecordList<Models::CustomerAccount>>();
}

Engine::Task<RecordList<Models::StreamingSettings>>
KnackVirtualTourRepository::GetStreamingSettings(std::string) {
    return NotImplemented<RecordList<Models::StreamingSettings>>();
}

Engine::Task<std::optional<RecordList<Models::TourRecording>>> KnackVirtualTourRepository::GetAllRecording() {
    return NotImplemented<std::optional<RecordList<Models::TourRecording>>>();
}

Engine::Task<std::string> KnackVirtualTourRepository::DeleteRecordingAssignment(std::string) {
    return NotImplemented<std::string>();
}

} // namespace Corvane::Core::Data
