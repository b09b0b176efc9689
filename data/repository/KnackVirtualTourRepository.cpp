/*
 * Builds requests to the database's REST address, sends them and turns the answers into JSON rows,
 * record ids or plain text. A read passes from ReadRows through Handle to SendAndHandle, which
 * parses the body on the worker pool and brings the outcome back to the awaiting context. Writes
 * go through SendAndParse and deletions through DeleteAndLog, without that trip to the pool.
 * NewRequest is the common start: it joins the path to the address and copies the default headers
 * under their lock. The sending helpers are free functions that own their request and path, so
 * they need nothing from the repository object once started.
 */
#include "data/repository/KnackVirtualTourRepository.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "data/core/JsonRead.h"
#include "data/core/Text.h"
#include "platform/engine/base/ByteBuffer.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/net/Url.h"

namespace Corvane::Core::Data {
namespace {

constexpr const char* ApplicationIdHeader = "X-Knack-Application-Id";
constexpr const char* RestApiKeyHeader = "X-Knack-REST-API-KEY";
// Logout and SetAuthorization find the header by comparing names with this constant, so code that
// adds it must use the same spelling.
constexpr const char* AuthorizationHeader = "Authorization";

// NewRequest joins address and path by plain concatenation, and the paths start without a slash.
// "api/v1" becomes "api/v1/", while an address that already ends in a slash is left alone.
std::string WithTrailingSlash(std::string url) {
    if (url.empty() || url.back() != '/')
        url.push_back('/');
    return url;
}

// The status is 0 although the server did answer: this failure is about the content of a 2xx body,
// not about the exchange.
KnackRequestException InvalidResponse(std::string_view method, std::string_view path,
                                      std::string_view detail) {
    return KnackRequestException(KnackRequestError::InvalidResponse, std::string(method), path, 0,
                                 Net::HttpError::None, detail);
}

// Sends the request and hands back the body of a 2xx answer. The path names the
// request in failures; nothing is logged here.
Engine::Task<Engine::ByteBuffer> SendForBody(Net::HttpClient* client, Net::HttpRequest request,
                                             std::string path) {
    // Copied first, because the request is moved into the client on the next line and the failures
    // below still name the method.
    const std::string method = request.method;
    Net::HttpResponse response = co_await client->SendAsync(std::move(request));
    // Tested before the status, so a broken exchange is reported as Transport with its own error
    // and message, whatever status it carries.
    if (response.error != Net::HttpError::None)
        throw KnackRequestException(KnackRequestError::Transport, method, path, response.status,
                                    response.error, response.errorMessage);
    // 200 and 299 pass, 199 and 300 do not. A redirect that reaches this point is therefore a
    // failure too.
    if (response.status < 200 || response.status > 299)
        throw KnackRequestException(KnackRequestError::Status, method, path, response.status,
                                    Net::HttpError::None);
    co_return std::move(response.body);
}

Engine::Task<std::string> SendForText(Net::HttpClient* client, Net::HttpRequest request, std::string path) {
    auto sending = SendForBody(client, std::move(request), std::move(path));
    Engine::ByteBuffer body = co_await std::move(sending);
    co_return body.ToString();
}

// A body as JSON; an empty body reads as null (no record).
nlohmann::json ParseBody(const std::string& body, std::string_view method, std::string_view path) {
    // Null instead of a failure lets a write whose answer has no content succeed; ReadRecordId
    // then simply finds no id.
    if (Text::IsBlank(body))
        return nullptr;
    auto parsed = JsonRead::Parse(body);
    if (!parsed)
        throw InvalidResponse(method, path, {});
    return std::move(*parsed);
}

Engine::Task<nlohmann::json> SendAndParse(Net::HttpClient* client, Net::HttpRequest request, std::string path,
                                          bool logResponse) {
    const std::string method = request.method;
    std::string body = co_await SendForText(client, std::move(request), path);
    // Logged before parsing, so a body that turns out not to be JSON can still be seen in the log.
    // The exception from ParseBody carries only method and path, not the text.
    if (logResponse)
        Engine::Debug::Log(fmt::format("{0} response JSON: {1}", method, body));
    co_return ParseBody(body, method, path);
}

// The response pre-pass: the first row always has a text "field_72", and image
// objects in "field_287" are flattened to their address.
nlohmann::json PrePass(std::string_view responseText, std::string_view path, bool* rewritten = nullptr) {
    auto document = JsonRead::Parse(responseText);
    // Stricter than ParseBody: a blank body gets no special treatment here, and a top-level list
    // or bare value is refused like broken JSON.
    if (!document || !document->is_object()) {
        Engine::Debug::LogError("ERROR! tried parsing JSON in returned respnce form knack");
        throw InvalidResponse("GET", path, {});
    }
    // A document without usable rows goes back unchanged; RowsOf decides whether that means no
    // rows or a failure.
    auto records = document->find("records");
    if (records == document->end() || !records->is_array() || records->empty())
        return std::move(*document);

    auto& first = records->front();
    if (first.is_object()) {
        // Only a missing or null value is filled in: {"id":"a"} gains "field_72":"", while a value
        // of another kind stays as it is. Later rows are not touched.
        auto field72 = first.find("field_72");
        // An empty text already is what the rewrite would write.
        if (field72 == first.end() || field72->is_null()) {
            first["field_72"] = "";
            if (rewritten)
                *rewritten = true;
        }
    }
    for (auto& row : *records) {
        if (!row.is_object())
            continue;
        // {"field_287":{"url":"a.png"}} becomes {"field_287":"a.png"}. A row whose field is
        // already text, or whose object has no text "url", keeps what it has.
        auto field287 = row.find("field_287");
        if (field287 == row.end() || !field287->is_object())
            continue;
        auto url = field287->find("url");
        if (url == field287->end() || !url->is_string())
            continue;
        // This has to be a copy: the assignment below replaces the object that holds the "url"
        // text, which would destroy the source while it is being read.
        std::string address = url->get<std::string>();
        Engine::Debug::Log(" checkValidField url " + address);
        *field287 = std::move(address);
        if (rewritten)
            *rewritten = true;
    }
    return std::move(*document);
}

// The "records" list of a body after the pre-pass; empty when there is none.
nlohmann::json RowsOf(std::string_view body, std::string_view path) {
    nlohmann::json document = PrePass(body, path);
    auto records = document.find("records");
    if (records == document.end() || records->is_null())
        return nlohmann::json::array();
    // A null or missing list means no rows, but {"records":{}} fails here; otherwise an answer of
    // the wrong shape would look like an empty result.
    if (!records->is_array())
        throw InvalidResponse("GET", path, "\"records\" is not a list");
    return std::move(*records);
}

// What the pool hands back to the awaiting context: the lines to write there
// and the failure to raise there.
struct PoolOutcome {
    std::vector<Engine::LogLine> lines;
    // Null on success. The failure travels as a value because an exception leaving SendAndHandle
    // would lose the lines collected before it.
    std::exception_ptr error;
};

// While it lives, the awaitables started on this thread take the given
// executor for the context that awaits them: a request sent inside resumes
// there, whichever thread sent it.
class AwaitingContext {
public:
    explicit AwaitingContext(const Engine::ExecutorPtr& executor) : previous(Engine::Executor::Current()) {
        Engine::Executor::SetCurrent(executor);
    }
    // Restoring in the destructor also covers an exception while the request is being started;
    // without it the thread would keep the pool as its current executor.
    ~AwaitingContext() { Engine::Executor::SetCurrent(previous); }
    AwaitingContext(const AwaitingContext&) = delete;
    AwaitingContext& operator=(const AwaitingContext&) = delete;

private:
    Engine::ExecutorPtr previous;
};

// Finishes the awaiting coroutine through its context's queue. A pool that was
// quicker than its caller would otherwise complete the read inline, inside the
// very call (a click) that started it, before the caller has shown it loading.
struct HopTo {
    Engine::ExecutorPtr executor;
    // Suspends unconditionally; SendAndHandle checks beforehand whether a hop is needed at all.
    bool await_ready() const noexcept { return false; }
    // A closed context takes nothing: the read then ends here and its
    // resumption is dropped with that context.
    bool await_suspend(std::coroutine_handle<> h) {
        // True keeps the coroutine suspended until the queue runs the lambda; false resumes it at
        // once on this thread. After a successful Post another thread may already have resumed the
        // coroutine and destroyed this object with its frame, so no member may be used after the
        // call.
        return executor->Post([h] { h.resume(); });
    }
    void await_resume() const noexcept {}
};

// Started under the pool's context: the reply resumes this coroutine on the
// pool, where the body is parsed and handled; only the outcome goes back.
Engine::Task<PoolOutcome> SendAndHandle(Net::HttpClient* client, Net::HttpRequest request, std::string path,
                                        std::function<void(nlohmann::json&)> handler,
                                        Engine::ExecutorPtr awaiting) {
    PoolOutcome outcome;
    try {
        auto sending = SendForBody(client, std::move(request), path);
        Engine::ByteBuffer body = co_await std::move(sending);
        // Created after the await, so it covers only the parsing and the handler, which run
        // without a suspension in between.
        Engine::HeldLogLines held;
        // The inner try ends while the held lines still exist. When PrePass logs an error and then
        // throws, that line is still taken below and travels with the exception.
        try {
            // The parsed rows own their strings, so releasing the body afterwards leaves nothing
            // pointing into it.
            nlohmann::json rows = RowsOf(body.view(), path);
            // The body can go as soon as it is parsed, and on this thread.
            body.Reset();
            handler(rows);
        } catch (...) {
            outcome.error = std::current_exception();
        }
        outcome.lines = held.Take();
    } catch (...) {
        outcome.error = std::current_exception();
    }
    // Placed after the try blocks because the language forbids co_await inside a catch handler,
    // and success and failure alike must return to the caller's context. With no awaiting executor
    // there is no queue to post to, so the coroutine finishes on the thread it is on.
    if (awaiting && !Engine::Executor::IsCurrent(awaiting.get())) {
        // Named, not a temporary: g++ 12 destroys a temporary of a co_await twice.
        HopTo hop{awaiting};
        co_await hop;
    }
    co_return outcome;
}

Engine::Task<void> Handle(Net::HttpClient* client, Net::HttpRequest request, std::string path,
                          std::function<void(nlohmann::json&)> handler) {
    // Without a runtime there is no pool: everything runs where the reply lands.
    auto* runtime = Engine::Runtime::Current();
    Engine::ExecutorPtr pool = runtime ? runtime->Pool().shared_from_this() : Engine::Executor::Current();
    // Must be read before the block below, where the current executor is the pool's and the
    // caller's context could no longer be found.
    Engine::ExecutorPtr awaiting = Engine::Executor::Current();
    // The optional lets the task be created inside the block and awaited after it.
    std::optional<Engine::Task<PoolOutcome>> started;
    {
        // The block must close before the co_await. Otherwise this coroutine would itself resume
        // on the pool, and the calling thread would keep the wrong executor while it is suspended.
        AwaitingContext onPool(pool);
        started.emplace(SendAndHandle(client, std::move(request), std::move(path), std::move(handler),
                                      std::move(awaiting)));
    }
    PoolOutcome outcome = co_await std::move(*started);
    // Written before the rethrow, so a failed read still shows the lines that led up to its
    // failure.
    Engine::Debug::WriteAll(outcome.lines);
    if (outcome.error)
        std::rethrow_exception(outcome.error);
}

// The handler fills the shared value during the read, so it may be taken only after the await. A
// failed read throws there and the rows are never looked at.
Engine::Task<nlohmann::json> KeepRows(Engine::Task<void> read, std::shared_ptr<nlohmann::json> rows) {
    co_await std::move(read);
    co_return std::move(*rows);
}

// The answer is returned as the text received, without parsing, so an empty or non-JSON body does
// not make a deletion fail.
Engine::Task<std::string> DeleteAndLog(Net::HttpClient* client, Net::HttpRequest request, std::string path) {
    std::string body = co_await SendForText(client, std::move(request), path);
    Engine::Debug::Log("Delete records response JSON: " + body);
    co_return body;
}

} // namespace

// ---- Construction ----

KnackVirtualTourRepository::KnackVirtualTourRepository()
    : KnackVirtualTourRepository(KnackRepositoryOptions{}) {}

// A delegating constructor can run nothing before the one it calls, so the options are filled by a
// lambda invoked on the spot.
KnackVirtualTourRepository::KnackVirtualTourRepository(std::string authToken)
    : KnackVirtualTourRepository([&] {
          KnackRepositoryOptions options;
          // This sets the optional even for an empty token, so the Authorization header is then
          // sent with an empty value, unlike with the default constructor.
          options.authToken = std::move(authToken);
          return options;
      }()) {}

KnackVirtualTourRepository::KnackVirtualTourRepository(std::string cloudFrontDomain,
                                                       std::string cloudFrontKeyPairId,
                                                       std::string cloudFrontPrivateKey)
    : KnackVirtualTourRepository([&] {
          KnackRepositoryOptions options;
          options.cloudFrontDomain = std::move(cloudFrontDomain);
          options.cloudFrontKeyPairId = std::move(cloudFrontKeyPairId);
          options.cloudFrontPrivateKey = std::move(cloudFrontPrivateKey);
          return options;
      }()) {}

KnackVirtualTourRepository::KnackVirtualTourRepository(KnackRepositoryOptions options)
    : client(options.client ? options.client : &Net::HttpClient::Default()),
      cloudFrontDomain(std::move(options.cloudFrontDomain)),
      cloudFrontKeyPairId(std::move(options.cloudFrontKeyPairId)),
      cloudFrontPrivateKey(std::move(options.cloudFrontPrivateKey)) {
    // Explicit settings are moved out of the options; the current ones are consulted only when
    // none were given.
    KnackSettings settings = options.settings ? std::move(*options.settings) : KnackSettings::Current();
    restUrl = WithTrailingSlash(std::move(settings.restUrl));
    // Copied here because the same string is moved into the header list below; swapping the two
    // steps would leave ApplicationPath without its id.
    applicationId = settings.applicationId;
    requestTimeout = settings.requestTimeout;
    // No lock is taken: no other thread can reach the instance while it is being constructed.
    headers.push_back({ApplicationIdHeader, std::move(settings.applicationId)});
    headers.push_back({RestApiKeyHeader, std::move(settings.restApiKey)});
    if (options.authToken)
        headers.push_back({AuthorizationHeader, std::move(*options.authToken)});
}

KnackVirtualTourRepository::~KnackVirtualTourRepository() = default;

KnackVirtualTourRepository& KnackVirtualTourRepository::Default() {
    // The language makes this initialization thread-safe. If the constructor throws, the next call
    // tries again.
    static KnackVirtualTourRepository instance;
    return instance;
}

// ---- Default headers ----

void KnackVirtualTourRepository::Logout() {
    std::lock_guard lock(headersMutex);
    // The two database headers stay, so requests keep working without a signed-in user. With no
    // Authorization header present this does nothing.
    std::erase_if(headers, [](const Net::HttpHeader& h) { return h.name == AuthorizationHeader; });
}

void KnackVirtualTourRepository::SetAuthorization(std::string token) {
    std::lock_guard lock(headersMutex);
    // Replacing in place keeps at most one Authorization header, however many sign-ins follow each
    // other.
    for (auto& h : headers) {
        if (h.name == AuthorizationHeader) {
            h.value = std::move(token);
            return;
        }
    }
    headers.push_back({AuthorizationHeader, std::move(token)});
}

Net::HttpHeaders KnackVirtualTourRepository::DefaultHeaders() const {
    std::lock_guard lock(headersMutex);
    // The copy is complete before the lock is released, so a simultaneous sign-in cannot change it
    // halfway.
    return headers;
}

// ---- Paths ----

std::string KnackVirtualTourRepository::EncodeSegment(std::string_view segment) {
    return Net::UrlEncode(segment);
}

std::string KnackVirtualTourRepository::ObjectPath(std::string_view objectId) {
    return "objects/" + EncodeSegment(objectId);
}

std::string KnackVirtualTourRepository::ViewPath(std::string_view sceneId, std::string_view viewId) {
    return "pages/" + EncodeSegment(sceneId) + "/views/" + EncodeSegment(viewId);
}

// Only the application id is encoded. The rest is appended as given, so the caller must pass it
// ready for use in a path.
std::string KnackVirtualTourRepository::ApplicationPath(std::string_view rest) const {
    return "applications/" + EncodeSegment(applicationId) + "/" + std::string(rest);
}

std::string KnackVirtualTourRepository::ObjectRecordsPath(std::string_view objectId,
                                                          std::string_view queryParams) {
    // The text ends in "&" even when there is no query, unlike ViewRecordsPath, which adds the
    // separator only together with a query.
    return ObjectPath(objectId) + "/records?format=raw&rows_per_page=500&" + std::string(queryParams);
}

std::string KnackVirtualTourRepository::ViewRecordsPath(std::string_view sceneId, std::string_view viewId,
                                                        std::string_view queryParams) {
    std::string path = ViewPath(sceneId, viewId) + "/records?format=raw&rows_per_page=50";
    if (!Text::IsBlank(queryParams))
        path += "&" + std::string(queryParams);
    return path;
}

// ---- Requests ----

Net::HttpRequest KnackVirtualTourRepository::NewRequest(std::string method, std::string_view path) const {
    Net::HttpRequest request;
    request.method = std::move(method);
    // The address is known to end in a slash, so the path must not begin with one.
    request.url = restUrl + std::string(path);
    // DefaultHeaders takes headersMutex, which is not recursive; a caller that already holds it
    // must not call this method.
    request.headers = DefaultHeaders();
    request.timeout = requestTimeout;
    return request;
}

Engine::Task<void> KnackVirtualTourRepository::ReadRows(std::string endpointUri, RowsHandler handler) {
    // Not a coroutine, so the headers are captured when the read is called, not when it is
    // awaited. The request is built before the path is moved away on the next line.
    auto request = NewRequest("GET", endpointUri);
    return Handle(client, std::move(request), std::move(endpointUri), std::move(handler));
}

Engine::Task<nlohmann::json> KnackVirtualTourRepository::GetRowsInternal(std::string endpointUri) {
    // Shared by the handler, which fills it on the pool, and KeepRows, which empties it
    // afterwards; both can outlive this call.
    auto rows = std::make_shared<nlohmann::json>();
    RowsHandler keep = [rows](nlohmann::json& read) { *rows = std::move(read); };
    return KeepRows(ReadRows(std::move(endpointUri), std::move(keep)), rows);
}

std::string KnackVirtualTourRepository::checkValidField(const std::string& responseText) {
    bool rewritten = false;
    auto document = PrePass(responseText, {}, &rewritten);
    // Unchanged text goes back exactly as received. {"records": [{"id":"a"}]} instead returns as
    // {"records":[{"field_72":"","id":"a"}]}: compact, and with its keys sorted by the JSON
    // library.
    if (!rewritten)
        return responseText;
    // The replace handler matters because the library's default is to throw on invalid UTF-8 when
    // writing text.
    return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Engine::Task<nlohmann::json> KnackVirtualTourRepository::SendJsonText(std::string method, std::string path,
                                                                      std::string jsonBody,
                                                                      bool logResponse) {
    // Comes first because method and path are both moved away further down.
    Engine::Debug::Log(fmt::format("{0} request to: {1}", method, path));
    auto request = NewRequest(std::move(method), path);
    request.body = std::move(jsonBody);
    request.SetHeader("Content-Type", "application/json");
    return SendAndParse(client, std::move(request), std::move(path), logResponse);
}

Engine::Task<nlohmann::json> KnackVirtualTourRepository::Send(Net::HttpRequest requestMessage,
                                                              bool logResponse) {
    // The url of a prepared request holds only the path; NewRequest puts the REST address in front
    // of it.
    std::string path = std::move(requestMessage.url);
    auto request = NewRequest(std::move(requestMessage.method), path);
    for (auto& h : requestMessage.headers)
        request.SetHeader(std::move(h.name), std::move(h.value));
    request.body = std::move(requestMessage.body);
    // An unset timeout keeps the one from the settings that NewRequest filled in. The response
    // limit below has no such fallback: the prepared request's value is always taken.
    if (requestMessage.timeout)
        request.timeout = requestMessage.timeout;
    if (requestMessage.connectTimeout)
        request.connectTimeout = requestMessage.connectTimeout;
    request.maxResponseBytes = requestMessage.maxResponseBytes;
    return SendAndParse(client, std::move(request), std::move(path), logResponse);
}

Engine::Task<std::optional<std::string>> KnackVirtualTourRepository::CreateRecord(std::string path,
                                                                                  std::string jsonBody) {
    // Creations always log their answer. Data whose answer holds a secret must go through Post
    // with logResponse false instead.
    return ReadRecordId(SendJsonText("POST", std::move(path), std::move(jsonBody), true), "POST");
}

// A failed request throws at the await, so an empty result means that the write was accepted but
// its answer named no text id. The method is taken by value because the coroutine may outlive the
// caller's string.
Engine::Task<std::optional<std::string>>
KnackVirtualTourRepository::ReadRecordId(Engine::Task<nlohmann::json> response, std::string method) {
    nlohmann::json record = co_await std::move(response);
    std::optional<std::string> id;
    if (record.is_object())
        id = JsonRead::OptionalString(record, "id");
    Engine::Debug::Log(fmt::format("{} response record ID: {}", method, id.value_or("")));
    co_return id;
}

Engine::Task<std::string> KnackVirtualTourRepository::DeleteRecordInternal(std::string endpointUri) {
    Engine::Debug::Log("Delete records request " + endpointUri);
    auto request = NewRequest("DELETE", endpointUri);
    return DeleteAndLog(client, std::move(request), std::move(endpointUri));
}

Engine::Task<std::string> KnackVirtualTourRepository::DeleteObjectRecord(std::string_view objectId,
                                                                         std::string_view recordId) {
    // The error arrives through the returned task, not as an exception from the call.
    // delTourVisitor relies on this check: a visitor without an id arrives here as an empty
    // string, and no request is sent.
    if (!ValidRecordId(std::string(recordId)))
        return Engine::Task<std::string>::FromException(MissingIdError("recordId"));
    return DeleteRecordInternal(ObjectPath(objectId) + "/records/" + EncodeSegment(recordId));
}

bool KnackVirtualTourRepository::ValidRecordId(const std::optional<std::string>& id) {
    return !Text::IsNullOrWhiteSpace(id);
}

// Returned rather than thrown, so callers can place it in a failed task. For "recordId" the text
// reads "Argument recordId cannot be null or empty."
std::exception_ptr KnackVirtualTourRepository::MissingIdError(std::string_view argument) {
    return std::make_exception_ptr(
        std::invalid_argument(fmt::format("Argument {} cannot be null or empty.", argument)));
}

// MapRows calls this and goes on with the next row, so a read can return fewer models than the
// answer had rows. Only the id and the error text are written, not the row.
void KnackVirtualTourRepository::LogUnreadableRow(const nlohmann::json& row, const std::exception& error) {
    const auto id = row.is_object() ? JsonRead::OptionalString(row, "id") : std::nullopt;
    Engine::Debug::LogError(
        fmt::format("Skipped a record that could not be read ({}): {}", id.value_or("no id"), error.what()));
}

// ---- Date-time value ----

nlohmann::ordered_json KnackVirtualTourRepository::newDateTimeFieldFromDateTime(Core::DateTime inputTime) {
    // Everything below is formatted from this one UTC value; the explicit kind goes with the "Z"
    // at the end of the "o" form.
    const auto utc = Core::DateTime::SpecifyKind(inputTime.ToUniversalTime(), Core::DateTimeKind::Utc);
    const std::string date = utc.Format("MM/dd/yyyy");
    nlohmann::ordered_json value = nlohmann::ordered_json::object();
    value["date"] = date;
    // The clock has twelve hours. 14:07 UTC gives hours "02", minutes "07" and am_pm "PM", while
    // the timestamp below ends in "2:07 PM" without the leading zero. Seven minutes past midnight
    // gives "12" and "AM".
    value["hours"] = utc.Format("hh");
    value["minutes"] = utc.Format("mm");
    value["am_pm"] = utc.Format("tt");
    value["timestamp"] = date + " " + utc.Format("h:mm tt");
    value["iso_timestamp"] = utc.Format("o");
    return value;
}

// ---- Host accounts ----

std::optional<std::string> KnackVirtualTourRepository::FindHostAccount(const std::string& hostId) const {
    std::lock_guard lock(hostAccountsMutex);
    auto it = hostAccounts.find(hostId);
    if (it == hostAccounts.end())
        return std::nullopt;
    // Returned as a copy, since a reference into the map would be used after the lock is gone.
    return it->second;
}

void KnackVirtualTourRepository::StoreHostAccount(const std::string& hostId, std::string accountId) {
    std::lock_guard lock(hostAccountsMutex);
    // Replaces an existing entry. The lock does not span a look-up and the store after it, so two
    // threads can both miss the same host and both store; the later value stays.
    hostAccounts[hostId] = std::move(accountId);
}

} // namespace Corvane::Core::Data
