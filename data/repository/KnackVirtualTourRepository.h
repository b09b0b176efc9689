#pragma once
// The client of the hosted tour database over its REST interface.
//
// Every operation goes through the transport below: record and view reads (one
// page of 500 or 50 rows in raw format), creations, updates and deletions, with
// the response pre-pass and the log lines of the database client. Failures of the
// transport (no answer, a status outside 200-299, a body that is not the JSON
// expected) fault the operation's task with KnackRequestException.
//
// Threads: operations may start on any thread and may be in flight together; a
// task resumes on the context that awaited it. The default headers are copied
// when a request starts, so a sign-in or Logout changes only requests started
// after it. Request bodies are never logged, nor the responses a caller marks as
// secret (sign-in, visitor update); the REST API key and tokens never reach a log.
//
// Lifetime: the HTTP client (HttpClient::Default() unless the options name one)
// must outlive every request, and holders keep an instance alive while its
// operations run (Default lives for the process). The transport itself keeps
// what it needs in its tasks. The operations of the interface are split by area
// into KnackVirtualTourRepository.Tours.cpp, .Visitors.cpp and .Assets.cpp.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/core/DateTime.h"
#include "data/models/TourRecording.h"
#include "data/repository/IVirtualTourRepository.h"
#include "data/repository/KnackRequestException.h"
#include "data/repository/KnackSettings.h"
#include "platform/engine/tasks/Task.h"
#include "platform/net/HttpClient.h"

namespace Corvane::Core::Data {

// The response of a file or image upload; defined with the record classes.
struct FileUploadResponse;
// Signs download links (CloudFrontSigner.h).
class CloudFrontSigner;

struct KnackRepositoryOptions {
    // Unset: KnackSettings::Current() at construction.
    std::optional<KnackSettings> settings;
    // Not owned; null: Net::HttpClient::Default().
    Net::HttpClient* client = nullptr;
    // Sent as the Authorization header from the start.
    std::optional<std::string> authToken;
    // Content-delivery signing settings; only the asset library's instance has them.
    std::optional<std::string> cloudFrontDomain;
    std::optional<std::string> cloudFrontKeyPairId;
    std::optional<std::string> cloudFrontPrivateKey;
};

namespace detail {

template <typename T>
inline constexpr bool IsJsonValue =
    std::is_same_v<T, nlohmann::json> || std::is_same_v<T, nlohmann::ordered_json>;

// The JSON text of a record (every member under its database name) or of a JSON value.
template <typename T> std::string ToJsonText(const T& data) {
    // Invalid UTF-8 in outside text is replaced rather than failing the request.
    if constexpr (IsJsonValue<T>)
        return data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    else
        return data.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <typename T> std::optional<std::string> RecordIdOf(const T& record) {
    if constexpr (IsJsonValue<T>) {
        if (record.is_object()) {
            auto it = record.find("id");
            if (it != record.end() && it->is_string())
                return it->template get<std::string>();
        }
        return std::nullopt;
    } else {
        return record.id;
    }
}

} // namespace detail

class KnackVirtualTourRepository : public IVirtualTourRepository {
public:
    static constexpr const char* customerAccountRecordId = "object_1";
    static constexpr const char* tourRecordId = "object_2";
    static constexpr const char* tourSessionRecordId = "object_3";
    static constexpr const char* tourGuideRecordId = "object_6";
    static constexpr const char* tourVisitorRecordId = "object_7";
    static constexpr const char* visitorAssignmentRecordId = "object_8";
    static constexpr const char* sessionAssetReocrdId = "object_21";
    static constexpr const char* tourConfigRecordId = "object_19";
    static constexpr const char* streamSettingsRecordId = "object_23";

    // Settings from KnackSettings::Current(), the shared HTTP client, and exactly the
    // two database headers.
    KnackVirtualTourRepository();
    // The same, plus the Authorization header with the given value.
    explicit KnackVirtualTourRepository(std::string authToken);
    // The same as without arguments, plus the content-delivery signing settings.
    KnackVirtualTourRepository(std::string cloudFrontDomain, std::string cloudFrontKeyPairId,
                               std::string cloudFrontPrivateKey);
    // Explicit settings and client (tests, tools).
    explicit KnackVirtualTourRepository(KnackRepositoryOptions options);
    ~KnackVirtualTourRepository() override;
    KnackVirtualTourRepository(const KnackVirtualTourRepository&) = delete;
    KnackVirtualTourRepository& operator=(const KnackVirtualTourRepository&) = delete;

    // The process-wide instance, built without arguments on first use.
    static KnackVirtualTourRepository& Default();

    // ---- Default headers ----

    void Logout() override;
    // Sets (or replaces) the Authorization header, the token exactly as given.
    void SetAuthorization(std::string token);
    // A copy of the headers a request started now would carry.
    Net::HttpHeaders DefaultHeaders() const;

    // ---- Transport ----

    // GET objects/{object}/records?format=raw&rows_per_page=500&{queryParams}
    // (the query text appended verbatim). A row the record class cannot read is
    // skipped with a logged error; a mapper that throws fails the read.
    template <typename TRecord, typename TModel>
    Engine::Task<std::vector<TModel>> GetRecords(std::string_view recordId,
                                                 std::function<TModel(const TRecord&)> mapper,
                                                 std::string queryParams = {}) {
        return GetRecordsInternal<TRecord, TModel>(ObjectRecordsPath(recordId, queryParams),
                                                   std::move(mapper));
    }

    // GET pages/{scene}/views/{view}/records?format=raw&rows_per_page=50, then
    // "&" and the query text unless it is blank.
    template <typename TRecord, typename TModel>
    Engine::Task<std::vector<TModel>> GetViewRecords(std::string_view sceneId, std::string_view viewId,
                                                     std::function<TModel(const TRecord&)> mapper,
                                                     std::string queryParams = {}) {
        return GetRecordsInternal<TRecord, TModel>(ViewRecordsPath(sceneId, viewId, queryParams),
                                                   std::move(mapper));
    }

    // The body is parsed, pre-passed and mapped on the worker pool, so the
    // mapper must not touch main-thread state; the task still resumes on the
    // context that awaited it, and the lines that the parse and the mapper log
    // are written there when it resumes, in their order.
    template <typename TRecord, typename TModel>
    Engine::Task<std::vector<TModel>> GetRecordsInternal(std::string endpointUri,
                                                         std::function<TModel(const TRecord&)> mapper) {
        auto models = std::make_shared<std::vector<TModel>>();
        RowsHandler map = [models, mapper = std::move(mapper)](nlohmann::json& rows) {
            *models = MapRows<TRecord, TModel>(rows, mapper);
        };
        return TakeResult(ReadRows(std::move(endpointUri), std::move(map)), std::move(models));
    }

    // The rows of a read after the pre-pass, unmapped (a JSON array; empty when the
    // body has no "records").
    Engine::Task<nlohmann::json> GetRowsInternal(std::string endpointUri);
    // Path builders of the reads above (ids percent-encoded).
    static std::string ObjectRecordsPath(std::string_view objectId, std::string_view queryParams);
    static std::string ViewRecordsPath(std::string_view sceneId, std::string_view viewId,
                                       std::string_view queryParams);

    // The response pre-pass of every read; throws KnackRequestException (after
    // logging) when the text is not a JSON object.
    static std::string checkValidField(const std::string& responseText);

    // POST of the data as JSON; the answer parsed (null for an empty body).
    // logResponse false keeps a secret-bearing response out of the log.
    template <typename TData>
    Engine::Task<nlohmann::json> Post(std::string endpointUrl, const TData& data, bool logResponse = true) {
        return SendJsonText("POST", std::move(endpointUrl), detail::ToJsonText(data), logResponse);
    }

    // Creation in an object; the new record's id, empty when the answer held none.
    template <typename TRecord>
    Engine::Task<std::optional<std::string>> PostObjectRecord(std::string_view recordId,
                                                              const TRecord& record) {
        return CreateRecord(ObjectPath(recordId) + "/records?format=raw", detail::ToJsonText(record));
    }

    // Creation through a view's form.
    template <typename TRecord>
    Engine::Task<std::optional<std::string>> PostViewRecord(std::string_view sceneId, std::string_view viewId,
                                                            const TRecord& record) {
        return CreateRecord(ViewPath(sceneId, viewId) + "/records?format=raw", detail::ToJsonText(record));
    }

    // Update of the record's own id in an object; fails with std::invalid_argument,
    // sending nothing, when the record has no id.
    template <typename TRecord>
    Engine::Task<std::optional<std::string>> PutObjectRecord(std::string_view recordId, const TRecord& record,
                                                             bool logResponse = true) {
        auto id = detail::RecordIdOf(record);
        if (!ValidRecordId(id))
            return Engine::Task<std::optional<std::string>>::FromException(MissingIdError("record.id"));
        return PutRecord(ObjectPath(recordId) + "/records/" + EncodeSegment(*id) + "?format=raw", record,
                         logResponse);
    }

    template <typename TRecord>
    Engine::Task<std::optional<std::string>> PutRecord(std::string endpointUri, const TRecord& record,
                                                       bool logResponse = true) {
        return ReadRecordId(
            SendJsonText("PUT", std::move(endpointUri), detail::ToJsonText(record), logResponse), "PUT");
    }

    template <typename TData>
    Engine::Task<nlohmann::json> Send(std::string httpMethod, std::string endpointUrl, const TData& data,
                                      bool logResponse = true) {
        return SendJsonText(std::move(httpMethod), std::move(endpointUrl), detail::ToJsonText(data),
                            logResponse);
    }

    // Sends a prepared request (method, path relative to the REST address, body
    // and its own headers such as a multipart content type); the default headers
    // are put in front of its own. Logs the response, not the request line.
    Engine::Task<nlohmann::json> Send(Net::HttpRequest requestMessage, bool logResponse = true);

    // DELETE of a path; the response text.
    Engine::Task<std::string> DeleteRecordInternal(std::string endpointUri);
    // DELETE objects/{object}/records/{id}; fails with std::invalid_argument,
    // sending nothing, for an empty id.
    Engine::Task<std::string> DeleteObjectRecord(std::string_view objectId, std::string_view recordId);

    // The database's date-time object for a point in time, in UTC: "date"
    // (MM/dd/yyyy), "hours" (hh), "minutes" (mm), "am_pm" (AM/PM), "timestamp"
    // (date, a blank, h:mm AM/PM) and "iso_timestamp" (seven fractional digits and
    // "Z"). The forms are fixed, whatever the process locale.
    static nlohmann::ordered_json newDateTimeFieldFromDateTime(Core::DateTime inputTime);

    // "objects/{object}", "pages/{scene}/views/{view}", "applications/{application}/{rest}".
    static std::string ObjectPath(std::string_view objectId);
    static std::string ViewPath(std::string_view sceneId, std::string_view viewId);
    std::string ApplicationPath(std::string_view rest) const;
    static std::string EncodeSegment(std::string_view segment);

    const std::string& RestUrl() const { return restUrl; }

    // ---- Tours, sessions and configurations (KnackVirtualTourRepository.Tours.cpp) ----

    Engine::Task<RecordList<Models::CustomerAccount>> GetAllTourProviders() override;
    Engine::Task<RecordPtr<Models::CustomerAccount>> GetTourProviderById(std::string id) override;
    Engine::Task<RecordList<Models::Tour>> GetAllTours() override;
    Engine::Task<std::optional<RecordList<Models::Tour>>>
    GetAllToursByIDs(std::vector<std::string> tourIds) override;
    Engine::Task<RecordList<Models::Tour>> GetAllTourRecords() override;
    Engine::Task<RecordPtr<Models::Tour>> GetTourById(std::string tourId) override;
    Engine::Task<RecordPtr<Models::Tour>> GetTourByName(std::string name) override;
    Engine::Task<std::optional<std::string>> AddTour(Models::Tour tour) override;
    Engine::Task<RecordList<Models::CorvaneSession>> GetAllTourSessions() override;
    Engine::Task<RecordList<Models::CorvaneSession>> GetTourSessionsByTourId(std::string tourId) override;
    Engine::Task<RecordList<Models::CorvaneSession>>
    GetTourSessionsByTourGuideId(std::string guideId) override;
    Engine::Task<RecordPtr<Models::CorvaneSession>> GetTourSessionById(std::string sessionId) override;
    Engine::Task<RecordPtr<Models::CorvaneSession>> GetSessionByCode(std::string code,
                                                                     bool includeSpectatorCode) override;
    Engine::Task<std::optional<RecordList<Models::CorvaneSession>>>
    GetTourSessionsByTourSessionId(std::vector<std::string> sessionIds) override;
    Engine::Task<std::optional<std::string>> AddTourSession(Models::CorvaneSession session,
                                                            std::string guideId) override;
    Engine::Task<std::string> DeleteTourSession(std::string sessionId) override;
    Engine::Task<std::optional<RecordList<Models::TourConfig>>> GetAllTourConfigs() override;
    Engine::Task<RecordPtr<Models::StreamingSettings>> getStreamingSettingById(std::string id) override;
    Engine::Task<RecordList<Models::CorvaneSession>> GetTourSessions(std::string queryParams);
    Engine::Task<RecordList<Models::Tour>> GetTours(std::string queryParams);
    Engine::Task<RecordList<Models::CustomerAccount>> GetTourProviders(std::string queryParams);
    Engine::Task<RecordList<Models::StreamingSettings>> GetStreamingSettings(std::string queryParams);
    Engine::Task<std::optional<RecordList<Models::TourRecording>>> GetAllRecording();
    Engine::Task<std::string> DeleteRecordingAssignment(std::string id);

    // ---- Visitors, assignments, sign-in, logs and ratings (KnackVirtualTourRepository.Visitors.cpp) ----

    Engine::Task<RecordList<Models::VisitorAssignment>>
    GetVisitorAssignmentsAsync(std::string deviceId) override;
    Engine::Task<RecordList<Models::VisitorAssignment>>
    GetVisitorAssignmentsByTourSession(std::string sessionId) override;
    Engine::Task<RecordList<Models::VisitorAssignment>> GetVisitorAssignmentView() override;
    Engine::Task<std::optional<std::string>>
    AddVisitorAssignment(Models::VisitorAssignment assignment) override;
    Engine::Task<std::string> DeleteVisitorAssignment(std::string recordId) override;
    Engine::Task<RecordPtr<Models::TourVisitor>> GetTourVisitorByOculusId(std::string deviceId) override;
    Engine::Task<RecordPtr<Models::TourVisitor>> GetTourVisitorByEmail(std::string email) override;
    Engine::Task<std::optional<std::string>> AddTourVisitor(Models::TourVisitor visitor) override;
    Engine::Task<std::string> delTourVisitor(Models::TourVisitor visitor) override;
    Engine::Task<void> updateVisitor(Models::TourVisitor visitor) override;
    Engine::Task<RecordPtr<Models::UserAccount>> Login(std::string email, std::string password) override;
    Engine::Task<RecordPtr<Models::UserAccount>> ClientLogin(std::string email,
                                                             std::string password) override;
    Engine::Task<std::optional<std::string>> AddSessionLog(std::string sessionId, std::string eventType,
                                                           std::string eventData,
                                                           std::string tourGuideId) override;
    Engine::Task<void> SendSessionRatingAsync(Models::SessionRating rating) override;

    // ---- Assets, uploads, downloads and signed links (KnackVirtualTourRepository.Assets.cpp) ----

    Engine::Task<std::optional<Bytes>> DownloadFileAsync(std::string address) override;
    Engine::Task<std::optional<std::string>> AddTourSessionAsset(Models::Asset asset,
                                                                 Models::CorvaneSession session,
                                                                 std::string uploadId, std::string fileName,
                                                                 std::string downloadAddress) override;
    Engine::Task<std::string> DeleteSharedAsset(std::string recordId) override;
    Engine::Task<std::optional<std::string>> GetTourGuideIdByEmail(std::string email) override;
    Engine::Task<RecordPtr<Models::Asset>> GetSessionAssetAsync(std::string sessionId,
                                                                std::string assetId) override;
    Engine::Task<std::optional<RecordList<Models::Asset>>> GetSessionAssetsAsync(std::string sessionId,
                                                                                 bool useView) override;
    Engine::Task<std::optional<std::string>> AddAsset(std::shared_ptr<Models::Asset> asset) override;
    Engine::Task<std::optional<std::string>> AddSessionAsset(std::string sessionId,
                                                             std::string assetId) override;
    Engine::Task<std::pair<std::optional<std::string>, std::optional<std::string>>>
    postImage(Bytes bytes, std::string fileName) override;
    Engine::Task<RecordPtr<Models::Asset>> GetCustomSkyboxAssetAsync(std::string customerAccountId) override;
    Engine::Task<std::optional<RecordList<Models::Asset>>> GetAssetsBySessionIdAsync(std::string sessionId);
    Engine::Task<std::optional<RecordList<Models::Asset>>>
    GetAssetsBySessionIdUsingViewAsync(std::string sessionId);
    std::optional<std::string> GenerateSignedUrl(const std::optional<std::string>& key) const;
    void GenerateSignedUrls(Models::Asset& asset) const;
    Engine::Task<std::shared_ptr<FileUploadResponse>> UploadFile(std::string name, Bytes bytes);
    Engine::Task<std::shared_ptr<FileUploadResponse>> UploadImage(std::string name, Bytes bytes);

private:
    // Runs on the rows of a read, on the pool; may move them away.
    using RowsHandler = std::function<void(nlohmann::json& rows)>;

    // Sends the GET; the pre-pass and the handler run on the pool (inline
    // where no runtime exists), and the task completes on the awaiting context.
    Engine::Task<void> ReadRows(std::string endpointUri, RowsHandler handler);

    template <typename T>
    static Engine::Task<std::vector<T>> TakeResult(Engine::Task<void> read,
                                                   std::shared_ptr<std::vector<T>> out) {
        co_await std::move(read);
        co_return std::move(*out);
    }

    template <typename TRecord, typename TModel>
    static std::vector<TModel> MapRows(const nlohmann::json& rows,
                                       const std::function<TModel(const TRecord&)>& mapper) {
        std::vector<TModel> models;
        models.reserve(rows.size());
        for (const auto& row : rows) {
            std::optional<TRecord> record;
            try {
                record.emplace(TRecord::FromJson(row));
            } catch (const std::exception& e) {
                LogUnreadableRow(row, e);
                continue;
            }
            models.push_back(mapper(*record));
        }
        return models;
    }

    static void LogUnreadableRow(const nlohmann::json& row, const std::exception& error);
    static bool ValidRecordId(const std::optional<std::string>& id);
    static std::exception_ptr MissingIdError(std::string_view argument);

    // A request to a path relative to the REST address, carrying a copy of the
    // default headers taken now.
    Net::HttpRequest NewRequest(std::string method, std::string_view path) const;
    // Logs "{method} request to: {path}" and sends the JSON body.
    Engine::Task<nlohmann::json> SendJsonText(std::string method, std::string path, std::string jsonBody,
                                              bool logResponse);
    Engine::Task<std::optional<std::string>> CreateRecord(std::string path, std::string jsonBody);
    static Engine::Task<std::optional<std::string>> ReadRecordId(Engine::Task<nlohmann::json> response,
                                                                 std::string method);

    std::string restUrl;
    std::string applicationId;
    std::optional<std::chrono::milliseconds> requestTimeout;
    Net::HttpClient* client;

    mutable std::mutex headersMutex;
    Net::HttpHeaders headers;

    // Used by the signing of download links.
    std::optional<std::string> cloudFrontDomain;
    std::optional<std::string> cloudFrontKeyPairId;
    std::optional<std::string> cloudFrontPrivateKey;

    // Guide record id -> customer account id, filled by AddAsset and never emptied.
    // Every access takes the lock for the single look-up or store.
    std::optional<std::string> FindHostAccount(const std::string& hostId) const;
    void StoreHostAccount(const std::string& hostId, std::string accountId);
    mutable std::mutex hostAccountsMutex;
    std::map<std::string, std::string> hostAccounts;

    // Made from the content-delivery settings on the first signing and shared by every
    // thread after it, so the key is parsed once; when that fails, every signing
    // fails with the same error.
    std::shared_ptr<const CloudFrontSigner> Signer() const;
    mutable std::once_flag signerOnce;
    mutable std::shared_ptr<const CloudFrontSigner> signer;
    mutable std::exception_ptr signerError;
};

} // namespace Corvane::Core::Data
