#pragma once
// The asynchronous interface to the tour database. Every operation but Logout
// returns a task; transport failures surface as exceptions of the task
// (KnackRequestException) unless an operation says it returns null instead.
//
// Results: a single record is a shared_ptr that is null when nothing matched; a
// list is a vector (empty when nothing matched), wrapped in std::optional where
// the operation can answer null instead of a list; a new record id is empty when
// the database answered no record. Arguments are taken by value, so callers may
// pass temporaries to operations that outlive the call.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/models/Asset.h"
#include "data/models/CorvaneSession.h"
#include "data/models/CustomerAccount.h"
#include "data/models/SessionRating.h"
#include "data/models/StreamingSettings.h"
#include "data/models/Tour.h"
#include "data/models/TourConfig.h"
#include "data/models/TourVisitor.h"
#include "data/models/UserAccount.h"
#include "data/models/VisitorAssignment.h"
#include "platform/engine/tasks/Task.h"

namespace Corvane::Core::Data {

template <typename T> using RecordPtr = std::shared_ptr<T>;
template <typename T> using RecordList = std::vector<std::shared_ptr<T>>;
using Bytes = std::vector<std::uint8_t>;

class IVirtualTourRepository {
public:
    virtual ~IVirtualTourRepository() = default;

    virtual Engine::Task<RecordList<Models::CustomerAccount>> GetAllTourProviders() = 0;
    virtual Engine::Task<RecordPtr<Models::CustomerAccount>> GetTourProviderById(std::string id) = 0;
    virtual Engine::Task<RecordList<Models::Tour>> GetAllTours() = 0;
    // Null for an empty id list.
    virtual Engine::Task<std::optional<RecordList<Models::Tour>>>
    GetAllToursByIDs(std::vector<std::string> tourIds) = 0;
    // Rows that cannot be mapped give null entries.
    virtual Engine::Task<RecordList<Models::Tour>> GetAllTourRecords() = 0;
    virtual Engine::Task<RecordPtr<Models::Tour>> GetTourById(std::string tourId) = 0;
    virtual Engine::Task<RecordPtr<Models::Tour>> GetTourByName(std::string name) = 0;
    virtual Engine::Task<std::optional<std::string>> AddTour(Models::Tour tour) = 0;
    // Null on any failure.
    virtual Engine::Task<std::optional<Bytes>> DownloadFileAsync(std::string address) = 0;
    virtual Engine::Task<RecordList<Models::CorvaneSession>> GetAllTourSessions() = 0;
    virtual Engine::Task<RecordList<Models::CorvaneSession>> GetTourSessionsByTourId(std::string tourId) = 0;
    virtual Engine::Task<RecordList<Models::CorvaneSession>>
    GetTourSessionsByTourGuideId(std::string guideId) = 0;
    virtual Engine::Task<RecordPtr<Models::CorvaneSession>> GetTourSessionById(std::string sessionId) = 0;
    virtual Engine::Task<RecordPtr<Models::CorvaneSession>> GetSessionByCode(std::string code,
                                                                             bool includeSpectatorCode) = 0;
    // Null for an empty id list.
    virtual Engine::Task<std::optional<RecordList<Models::CorvaneSession>>>
    GetTourSessionsByTourSessionId(std::vector<std::string> sessionIds) = 0;
    virtual Engine::Task<std::optional<std::string>> AddTourSession(Models::CorvaneSession session,
                                                                    std::string guideId) = 0;
    virtual Engine::Task<std::string> DeleteTourSession(std::string sessionId) = 0;
    virtual Engine::Task<std::optional<std::string>>
    AddTourSessionAsset(Models::Asset asset, Models::CorvaneSession session, std::string uploadId,
                        std::string fileName, std::string downloadAddress) = 0;
    virtual Engine::Task<std::string> DeleteSharedAsset(std::string recordId) = 0;
    virtual Engine::Task<std::optional<std::string>> GetTourGuideIdByEmail(std::string email) = 0;
    virtual Engine::Task<RecordPtr<Models::Asset>> GetSessionAssetAsync(std::string sessionId,
                                                                        std::string assetId) = 0;
    virtual Engine::Task<std::optional<RecordList<Models::Asset>>>
    GetSessionAssetsAsync(std::string sessionId, bool useView) = 0;
    // Fills the asset's AccountId when it resolves the owner's account.
    virtual Engine::Task<std::optional<std::string>> AddAsset(std::shared_ptr<Models::Asset> asset) = 0;
    virtual Engine::Task<std::optional<std::string>> AddSessionAsset(std::string sessionId,
                                                                     std::string assetId) = 0;
    virtual Engine::Task<RecordList<Models::VisitorAssignment>>
    GetVisitorAssignmentsAsync(std::string deviceId) = 0;
    // Rows without a guest give null entries.
    virtual Engine::Task<RecordList<Models::VisitorAssignment>>
    GetVisitorAssignmentsByTourSession(std::string sessionId) = 0;
    virtual Engine::Task<RecordList<Models::VisitorAssignment>> GetVisitorAssignmentView() = 0;
    virtual Engine::Task<std::optional<std::string>>
    AddVisitorAssignment(Models::VisitorAssignment assignment) = 0;
    virtual Engine::Task<std::string> DeleteVisitorAssignment(std::string recordId) = 0;
    virtual Engine::Task<RecordPtr<Models::TourVisitor>> GetTourVisitorByOculusId(std::string deviceId) = 0;
    virtual Engine::Task<RecordPtr<Models::TourVisitor>> GetTourVisitorByEmail(std::string email) = 0;
    virtual Engine::Task<std::optional<std::string>> AddTourVisitor(Models::TourVisitor visitor) = 0;
    virtual Engine::Task<std::string> delTourVisitor(Models::TourVisitor visitor) = 0;
    virtual Engine::Task<void> updateVisitor(Models::TourVisitor visitor) = 0;
    // Null on any failure.
    virtual Engine::Task<std::optional<RecordList<Models::TourConfig>>> GetAllTourConfigs() = 0;
    virtual Engine::Task<RecordPtr<Models::StreamingSettings>> getStreamingSettingById(std::string id) = 0;
    virtual Engine::Task<RecordPtr<Models::UserAccount>> Login(std::string email, std::string password) = 0;
    virtual Engine::Task<RecordPtr<Models::UserAccount>> ClientLogin(std::string email,
                                                                     std::string password) = 0;
    // Removes the Authorization header: later requests of this instance carry only
    // the application id and the REST API key.
    virtual void Logout() = 0;
    // Written as: field_136 = eventType, field_137 = eventData, field_138 = the
    // session, field_140 = the guide.
    virtual Engine::Task<std::optional<std::string>> AddSessionLog(std::string sessionId,
                                                                   std::string eventType,
                                                                   std::string eventData,
                                                                   std::string tourGuideId) = 0;
    // The upload id and the public address.
    virtual Engine::Task<std::pair<std::optional<std::string>, std::optional<std::string>>>
    postImage(Bytes bytes, std::string fileName) = 0;
    virtual Engine::Task<RecordPtr<Models::Asset>>
    GetCustomSkyboxAssetAsync(std::string customerAccountId) = 0;
    virtual Engine::Task<void> SendSessionRatingAsync(Models::SessionRating rating) = 0;
};

} // namespace Corvane::Core::Data
