// Visitors, their assignments, the two sign-ins, session logs and ratings.
//
// Two things here hold secrets: the sign-in answer (the account token) and the
// visitor update (its body and possibly its answer hold the password). Neither
// answer is logged, and the token only ever goes into this instance's headers.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "data/core/Text.h"
#include "data/repository/KnackQuery.h"
#include "data/repository/KnackVirtualTourRepository.h"
#include "data/schema/KnackMapping.h"
#include "data/schema/KnackRecords.h"
#include "data/schema/KnackResponses.h"
#include "data/schema/KnackSchema.h"
#include "platform/engine/base/Debug.h"

namespace Corvane::Core::Data {
namespace {

using Models::SessionRating;
using Models::TourVisitor;
using Models::UserAccount;
using Models::VisitorAssignment;
using AssignmentMapper = std::function<RecordPtr<VisitorAssignment>(const VisitorAssignmentRecord&)>;
using VisitorMapper = std::function<RecordPtr<TourVisitor>(const TourVisitorRecord&)>;

constexpr const char* SessionPath = "session";

std::string VisitorQuery(std::string field, std::optional<std::string> op, std::string value) {
    auto rule = op ? KnackQuery::Rule(std::move(field), std::move(*op), std::move(value))
                   : KnackQuery::Rule(std::move(field), std::move(value));
    return KnackQuery::Filters(KnackQuery::AllOf({std::move(rule)}));
}

// Waits for a write whose answer the caller has no use for.
Engine::Task<void> Completion(Engine::Task<std::optional<std::string>> write) {
    co_await std::move(write);
}

template <typename T> RecordPtr<T> FirstOrNull(const RecordList<T>& list) {
    return list.empty() ? nullptr : list.front();
}

// The signed-in user of a sign-in answer; null when the answer, its session or
// its user is missing. An answer that is JSON of another shape fails the sign-in.
std::optional<Account> SignedInUser(const nlohmann::json& body, const std::string& path) {
    if (body.is_null())
        return std::nullopt;
    if (!body.is_object())
        throw KnackRequestException(KnackRequestError::InvalidResponse, "POST", path, 0,
                                    Net::HttpError::None);
    LoginResponse response = LoginResponse::FromJson(body);
    if (!response.Session || !response.Session->Account)
        return std::nullopt;
    return std::move(response.Session->Account);
}

// Posts the credentials (neither they nor the answer reach the log) and, when
// the answer holds a token, makes it this instance's Authorization header as
// received, with no scheme word. No user: null, and the headers stay as they are.
Engine::Task<std::optional<Account>> SignIn(KnackVirtualTourRepository& repository, std::string email,
                                            std::string password) {
    Credentials credentials;
    credentials.email = std::move(email);
    credentials.password = std::move(password);
    const std::string path = repository.ApplicationPath(SessionPath);
    auto send = repository.Post(path, credentials, false);
    nlohmann::json body = co_await std::move(send);
    std::optional<Account> user = SignedInUser(body, path);
    if (user && !Text::IsNullOrWhiteSpace(user->token))
        repository.SetAuthorization(*user->token);
    co_return user;
}

std::optional<std::string> GuideProfileId(const Account& user) {
    if (!user.profile_objects)
        return std::nullopt;
    for (const AccountProfile& profile : *user.profile_objects)
        if (profile.object && *profile.object == KnackSchema::tourGuideRecordId)
            return profile.entry_id;
    return std::nullopt;
}

bool IsCompleteRating(const SessionRating& rating) {
    for (const auto* text : {&rating.SessionInstanceId, &rating.UserId, &rating.SessionId, &rating.HostId,
                             &rating.AccountId, &rating.Username})
        if (Text::IsNullOrWhiteSpace(*text))
            return false;
    return true;
}

SessionRatingRecord ToRecord(const SessionRating& rating) {
    SessionRatingRecord record;
    record.SessionInstanceId = rating.SessionInstanceId;
    record.UserId = rating.UserId;
    record.SessionId = rating.SessionId;
    record.HostId = rating.HostId;
    record.AccountId = rating.AccountId;
    record.Username = rating.Username;
    record.DidLike = rating.DidLike;
    record.DidNotHearHost = rating.DidNotHearHost;
    record.DidNotHearOthers = rating.DidNotHearOthers;
    // The rating screen has no such answer; the database field is always false.
    record.OthersDidNotHear = false;
    record.HadPoorAudio = rating.HadPoorAudio;
    record.HadQuietAudio = rating.HadQuietAudio;
    record.HadPoorVideo = rating.HadPoorVideo;
    record.HadVideoLag = rating.HadVideoLag;
    record.HadVideoFreeze = rating.HadVideoFreeze;
    record.DidNotLikeControls = rating.DidNotLikeControls;
    record.CouldNotShareVideo = rating.CouldNotShareVideo;
    return record;
}

} // namespace

// ---- Visitor assignments ----

Engine::Task<RecordList<VisitorAssignment>>
KnackVirtualTourRepository::GetVisitorAssignmentsAsync(std::string deviceId) {
    // Only assignments still valid; the flag is compared as JSON true, not as text.
    const auto query = KnackQuery::Filters(KnackQuery::AllOf(
        {KnackQuery::Rule("field_72", std::move(deviceId)), KnackQuery::Rule("field_272", true)}));
    return GetRecords<VisitorAssignmentRecord, RecordPtr<VisitorAssignment>>(
        visitorAssignmentRecordId, AssignmentMapper(&KnackMapping::ToDeviceVisitorAssignment), query);
}

Engine::Task<RecordList<VisitorAssignment>>
KnackVirtualTourRepository::GetVisitorAssignmentsByTourSession(std::string sessionId) {
    return GetRecords<VisitorAssignmentRecord, RecordPtr<VisitorAssignment>>(
        visitorAssignmentRecordId, AssignmentMapper(&KnackMapping::ToSessionVisitorAssignment),
        VisitorQuery("field_55", std::nullopt, std::move(sessionId)));
}

Engine::Task<RecordList<VisitorAssignment>> KnackVirtualTourRepository::GetVisitorAssignmentView() {
    return GetViewRecords<VisitorAssignmentRecord, RecordPtr<VisitorAssignment>>(
        KnackSchema::visitorAssignmentsSceneId, KnackSchema::visitorAssignmentsViewId,
        AssignmentMapper(&KnackMapping::ToViewVisitorAssignment), "");
}

Engine::Task<std::optional<std::string>>
KnackVirtualTourRepository::AddVisitorAssignment(VisitorAssignment assignment) {
    VisitorAssignmentRecord record;
    record.Guest = ConnectionField::ListOf(assignment.GuestId);
    record.TourSession = ConnectionField::ListOf(assignment.TourSessionId);
    // A reservation made here is always valid; the seat is assigned later, in the session.
    record.isValid = true;
    return PostObjectRecord(visitorAssignmentRecordId, record);
}

Engine::Task<std::string> KnackVirtualTourRepository::DeleteVisitorAssignment(std::string recordId) {
    return DeleteObjectRecord(visitorAssignmentRecordId, recordId);
}

// ---- Visitors ----

Engine::Task<RecordPtr<TourVisitor>>
KnackVirtualTourRepository::GetTourVisitorByOculusId(std::string deviceId) {
    try {
        auto read = GetRecords<TourVisitorRecord, RecordPtr<TourVisitor>>(
            tourVisitorRecordId, VisitorMapper(&KnackMapping::ToTourVisitor),
            VisitorQuery("field_72", std::nullopt, std::move(deviceId)));
        auto visitors = co_await std::move(read);
        co_return FirstOrNull(visitors);
    } catch (...) {
        // Callers read null as "no visitor for this device yet"; this read never fails.
        co_return nullptr;
    }
}

Engine::Task<RecordPtr<TourVisitor>> KnackVirtualTourRepository::GetTourVisitorByEmail(std::string email) {
    try {
        auto read = GetRecords<TourVisitorRecord, RecordPtr<TourVisitor>>(
            tourVisitorRecordId, VisitorMapper(&KnackMapping::ToTourVisitor),
            VisitorQuery("field_50", std::string("is"), std::move(email)));
        auto visitors = co_await std::move(read);
        co_return FirstOrNull(visitors);
    } catch (const std::exception& e) {
        // Request failures name the method and path only, never the filter.
        Engine::Debug::Log(std::string(" retunr null Exception: ") + e.what());
    } catch (...) {
        Engine::Debug::Log(" retunr null Exception: ");
    }
    co_return nullptr;
}

Engine::Task<std::optional<std::string>> KnackVirtualTourRepository::AddTourVisitor(TourVisitor visitor) {
    TourVisitorRecord record;
    record.OculusId = visitor.OculusId;
    return PostObjectRecord(tourVisitorRecordId, record);
}

Engine::Task<std::string> KnackVirtualTourRepository::delTourVisitor(TourVisitor visitor) {
    return DeleteObjectRecord(tourVisitorRecordId, visitor.Id.value_or(""));
}

Engine::Task<void> KnackVirtualTourRepository::updateVisitor(TourVisitor visitor) {
    // Only these members: the name and the generated code stay as stored.
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["id"] = KnackQuery::Value(visitor.Id);
    body["field_72"] = KnackQuery::Value(visitor.OculusId);
    body["field_50"] = {{"email", KnackQuery::Value(visitor.Email)}};
    body["field_51"] = KnackQuery::Value(visitor.Password);
    body["field_210"] = {{"url", KnackQuery::Value(visitor.ReadyPlayerURL)}};
    // The answer is the stored visitor, password included: keep it out of the log.
    return Completion(PutObjectRecord(tourVisitorRecordId, body, false));
}

// ---- Sign-in ----

Engine::Task<RecordPtr<UserAccount>> KnackVirtualTourRepository::Login(std::string email,
                                                                       std::string password) {
    auto signIn = SignIn(*this, std::move(email), std::move(password));
    std::optional<Account> user = co_await std::move(signIn);
    if (!user)
        co_return nullptr;
    auto account = std::make_shared<UserAccount>();
    account->Id = user->id;
    account->Token = user->token;
    account->TourGuideId = GuideProfileId(*user);
    if (user->values && user->values->Name) {
        account->firstName = user->values->Name->first;
        account->lastName = user->values->Name->last;
    }
    co_return account;
}

Engine::Task<RecordPtr<UserAccount>> KnackVirtualTourRepository::ClientLogin(std::string email,
                                                                             std::string password) {
    auto signIn = SignIn(*this, std::move(email), std::move(password));
    std::optional<Account> user = co_await std::move(signIn);
    if (!user)
        co_return nullptr;
    Engine::Debug::Log("  account " + user->approval_status.value_or(""));
    auto account = std::make_shared<UserAccount>();
    account->Id = user->id;
    account->approval_status = user->approval_status;
    account->authToken = user->token;
    co_return account;
}

// ---- Session logs and ratings ----

Engine::Task<std::optional<std::string>> KnackVirtualTourRepository::AddSessionLog(std::string sessionId,
                                                                                   std::string eventType,
                                                                                   std::string eventData,
                                                                                   std::string tourGuideId) {
    SessionLogRecord record;
    record.EventType = std::move(eventType);
    record.EventData = std::move(eventData);
    record.Session = ConnectionField::ListOf(std::move(sessionId));
    record.TourGuide = ConnectionField::ListOf(std::move(tourGuideId));
    return PostViewRecord(KnackSchema::sessionLogSceneId, KnackSchema::sessionLogViewId, record);
}

Engine::Task<void> KnackVirtualTourRepository::SendSessionRatingAsync(SessionRating rating) {
    if (!IsCompleteRating(rating))
        return Engine::Task<void>::FromException(
            std::make_exception_ptr(std::invalid_argument("Invalid rating argument.")));
    return Completion(PostObjectRecord(SessionRatingRecord::ObjectId, ToRecord(rating)));
}

} // namespace Corvane::Core::Data
