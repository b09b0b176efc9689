// Tours, sessions, providers, server configurations, stream settings and
// recordings. Each read builds one query text, runs one object or view read and
// maps the rows; single-result reads take the first row (null when none).
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "data/core/JsonRead.h"
#include "data/core/Text.h"
#include "data/repository/KnackQuery.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "data/schema/KnackMapping.h"
#include "data/schema/KnackRecords.h"
#include "data/schema/KnackSchema.h"
#include "platform/engine/base/Debug.h"

namespace Corvane::Core::Data {
namespace {

using Models::CorvaneSession;
using Models::CustomerAccount;
using Models::StreamingSettings;
using Models::Tour;
using Models::TourConfig;
using Models::TourRecording;

constexpr const char* StartField = "field_79";

template <typename T> RecordPtr<T> FirstOf(const RecordList<T>& list) {
    return list.empty() ? nullptr : list.front();
}

// filters=[{"field": "id", "value": ID}]
std::string ById(const std::string& id) {
    return KnackQuery::Filters(KnackQuery::AllOf({KnackQuery::Rule("id", id)}));
}

// Sorted by session start, any of the ids (duplicates and order kept).
std::string AnyOfIds(const std::vector<std::string>& ids) {
    std::vector<nlohmann::ordered_json> rules;
    rules.reserve(ids.size());
    for (const auto& id : ids)
        rules.push_back(KnackQuery::Rule("id", id));
    const std::string filters = KnackQuery::Filters(KnackQuery::AnyOf(std::move(rules)));
    return KnackQuery::Join({KnackQuery::SortAscending(StartField), filters});
}

// Sorted by session start, sessions whose connection field links to the id.
std::string SessionsLinkedBy(const char* field, const std::string& id) {
    const std::string filters = KnackQuery::Filters(KnackQuery::AllOf({KnackQuery::Rule(field, id)}));
    return KnackQuery::Join({KnackQuery::SortAscending(StartField), filters});
}

DateTimeField ToDateTimeField(const nlohmann::ordered_json& value) {
    DateTimeField field;
    field.date = value.at("date").get<std::string>();
    field.hours = value.at("hours").get<std::string>();
    field.minutes = value.at("minutes").get<std::string>();
    field.am_pm = value.at("am_pm").get<std::string>();
    field.timestamp = value.at("timestamp").get<std::string>();
    field.iso_timestamp = value.at("iso_timestamp").get<std::string>();
    return field;
}

// The invited addresses as one text: blank entries dropped, no blanks added.
std::string JoinAttendees(const std::vector<std::optional<std::string>>& emails) {
    std::string joined;
    for (const auto& email : emails) {
        if (Text::IsNullOrWhiteSpace(email))
            continue;
        if (!joined.empty())
            joined += ',';
        joined += *email;
    }
    return joined;
}

std::string FailureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

// ---- Sessions ----

Engine::Task<RecordList<CorvaneSession>>
KnackVirtualTourRepository::GetTourSessions(std::string queryParams) {
    return GetRecords<TourSessionRecord, RecordPtr<CorvaneSession>>(
        tourSessionRecordId, &KnackMapping::ToSession, std::move(queryParams));
}

Engine::Task<RecordList<CorvaneSession>> KnackVirtualTourRepository::GetAllTourSessions() {
    return GetTourSessions(KnackQuery::Param("page", "1"));
}

Engine::Task<RecordList<CorvaneSession>>
KnackVirtualTourRepository::GetTourSessionsByTourId(std::string tourId) {
    return GetTourSessions(SessionsLinkedBy("field_27", tourId));
}

Engine::Task<RecordList<CorvaneSession>>
KnackVirtualTourRepository::GetTourSessionsByTourGuideId(std::string guideId) {
    return GetTourSessions(SessionsLinkedBy("field_61", guideId));
}

Engine::Task<RecordPtr<CorvaneSession>>
KnackVirtualTourRepository::GetTourSessionById(std::string sessionId) {
    auto read = GetTourSessions(ById(sessionId));
    auto sessions = co_await std::move(read);
    co_return FirstOf(sessions);
}

Engine::Task<RecordPtr<CorvaneSession>>
KnackVirtualTourRepository::GetSessionByCode(std::string code, bool includeSpectatorCode) {
    std::vector<nlohmann::ordered_json> rules{KnackQuery::Rule("field_98", code)};
    if (includeSpectatorCode)
        rules.push_back(KnackQuery::Rule("field_371", code));
    auto read = GetTourSessions(KnackQuery::Filters(KnackQuery::AnyOf(std::move(rules))));
    auto sessions = co_await std::move(read);
    co_return FirstOf(sessions);
}

Engine::Task<std::optional<RecordList<CorvaneSession>>>
KnackVirtualTourRepository::GetTourSessionsByTourSessionId(std::vector<std::string> sessionIds) {
    if (sessionIds.empty())
        co_return std::nullopt;
    auto read = GetTourSessions(AnyOfIds(sessionIds));
    auto sessions = co_await std::move(read);
    co_return std::optional<RecordList<CorvaneSession>>(std::move(sessions));
}

Engine::Task<std::optional<std::string>> KnackVirtualTourRepository::AddTourSession(CorvaneSession session,
                                                                                    std::string guideId) {
    // A session always belongs to a tour; without one nothing is sent.
    if (!session.Tour || Text::IsNullOrWhiteSpace(session.Tour->Id))
        return Engine::Task<std::optional<std::string>>::FromException(MissingIdError("session.Tour"));

    TourSessionRecord record;
    record.Tour = ConnectionField::ListOf(session.Tour->Id);
    record.TourGuide = ConnectionField::ListOf(std::move(guideId));
    record.StartsAt = ToDateTimeField(newDateTimeFieldFromDateTime(session.StartsAt));
    record.EndsAt = ToDateTimeField(newDateTimeFieldFromDateTime(session.EndsAt));
    record.Duration = JsonRead::NumberText(session.DurationInMinutes);
    record.MeetingTitle = session.MeetingTitle;
    record.MeetingDescription = session.MeetingDescription;
    record.iconIndex = std::to_string(session.IconIndex);
    record.isRecordingSession = session.IsRecordingSession;
    record.AttendeeEmails = JoinAttendees(session.AttendeeEmails);
    return PostViewRecord(KnackSchema::sessionFormSceneId, KnackSchema::sessionFormViewId, record);
}

Engine::Task<std::string> KnackVirtualTourRepository::DeleteTourSession(std::string sessionId) {
    return DeleteObjectRecord(tourSessionRecordId, sessionId);
}

// ---- Tours ----

Engine::Task<RecordList<Tour>> KnackVirtualTourRepository::GetTours(std::string queryParams) {
    return GetRecords<TourRecord, RecordPtr<Tour>>(tourRecordId, &KnackMapping::ToTour,
                                                   std::move(queryParams));
}

Engine::Task<RecordList<Tour>> KnackVirtualTourRepository::GetAllTours() {
    return GetViewRecords<TourRecord, RecordPtr<Tour>>(KnackSchema::toursSceneId, KnackSchema::toursViewId,
                                                       &KnackMapping::ToTourWithoutStreamingSettings);
}

Engine::Task<std::optional<RecordList<Tour>>>
KnackVirtualTourRepository::GetAllToursByIDs(std::vector<std::string> tourIds) {
    if (tourIds.empty())
        co_return std::nullopt;
    auto read = GetTours(AnyOfIds(tourIds));
    auto tours = co_await std::move(read);
    co_return std::optional<RecordList<Tour>>(std::move(tours));
}

Engine::Task<RecordList<Tour>> KnackVirtualTourRepository::GetAllTourRecords() {
    return GetRecords<TourRecord, RecordPtr<Tour>>(tourRecordId, &KnackMapping::ToTourOrNull);
}

Engine::Task<RecordPtr<Tour>> KnackVirtualTourRepository::GetTourById(std::string tourId) {
    auto read = GetTours(ById(tourId));
    auto tours = co_await std::move(read);
    co_return FirstOf(tours);
}

Engine::Task<RecordPtr<Tour>> KnackVirtualTourRepository::GetTourByName(std::string name) {
    auto read = GetTours(KnackQuery::Filters(KnackQuery::AllOf({KnackQuery::Rule("field_13", "is", name)})));
    auto tours = co_await std::move(read);
    co_return FirstOf(tours);
}

Engine::Task<std::optional<std::string>> KnackVirtualTourRepository::AddTour(Tour tour) {
    TourRecord record;
    record.Title = tour.Title;
    record.Description = tour.Description;
    record.Gallery = LinkField{tour.GalleryUrl};
    record.Duration = JsonRead::NumberText(tour.DurationInMinutes);
    record.Visibity = tour.Visibility;
    return PostObjectRecord(tourRecordId, record);
}

// ---- Providers ----

Engine::Task<RecordList<CustomerAccount>>
KnackVirtualTourRepository::GetTourProviders(std::string queryParams) {
    return GetRecords<TourProviderRecord, RecordPtr<CustomerAccount>>(
        customerAccountRecordId, &KnackMapping::ToCustomerAccount, std::move(queryParams));
}

Engine::Task<RecordList<CustomerAccount>> KnackVirtualTourRepository::GetAllTourProviders() {
    return GetTourProviders({});
}

Engine::Task<RecordPtr<CustomerAccount>> KnackVirtualTourRepository::GetTourProviderById(std::string id) {
    auto read = GetTourProviders(ById(id));
    auto providers = co_await std::move(read);
    co_return FirstOf(providers);
}

// ---- Server configurations and stream settings ----

Engine::Task<std::optional<RecordList<TourConfig>>> KnackVirtualTourRepository::GetAllTourConfigs() {
    std::exception_ptr failure;
    try {
        auto read = GetRecords<TourConfigRecord, RecordPtr<TourConfig>>(tourConfigRecordId,
                                                                        &KnackMapping::ToTourConfig);
        auto configs = co_await std::move(read);
        co_return std::optional<RecordList<TourConfig>>(std::move(configs));
    } catch (...) {
        failure = std::current_exception();
    }
    // Callers only see null; the reason must reach the log, or a broken
    // configuration looks like a tour without one.
    Engine::Debug::LogWarning("GetAllTourConfigs failed: " + FailureText(failure));
    co_return std::nullopt;
}

Engine::Task<RecordList<StreamingSettings>>
KnackVirtualTourRepository::GetStreamingSettings(std::string queryParams) {
    return GetRecords<StreamingSettingsRecord, RecordPtr<StreamingSettings>>(
        streamSettingsRecordId, &KnackMapping::ToStreamingSettings, std::move(queryParams));
}

Engine::Task<RecordPtr<StreamingSettings>>
KnackVirtualTourRepository::getStreamingSettingById(std::string id) {
    auto read = GetStreamingSettings(ById(id));
    auto settings = co_await std::move(read);
    co_return FirstOf(settings);
}

// ---- Recordings ----

Engine::Task<std::optional<RecordList<TourRecording>>> KnackVirtualTourRepository::GetAllRecording() {
    std::exception_ptr failure;
    try {
        auto read = GetViewRecords<TourRecordingRecord, RecordPtr<TourRecording>>(
            KnackSchema::recordingsSceneId, KnackSchema::recordingsViewId, &KnackMapping::ToTourRecording);
        auto recordings = co_await std::move(read);
        co_return std::optional<RecordList<TourRecording>>(std::move(recordings));
    } catch (...) {
        failure = std::current_exception();
    }
    Engine::Debug::LogWarning("GetAllRecording failed: " + FailureText(failure));
    co_return std::nullopt;
}

Engine::Task<std::string> KnackVirtualTourRepository::DeleteRecordingAssignment(std::string id) {
    return DeleteObjectRecord(KnackSchema::recordingAssignmentRecordId, id);
}

} // namespace Corvane::Core::Data
