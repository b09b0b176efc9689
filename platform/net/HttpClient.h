#pragma once
// Asynchronous HTTP over libcurl.
//
// One HttpClient owns one network thread that drives every request in flight
// (a curl multi handle), so requests never block the thread that sends them and
// any number may be in flight at once. SendAsync returns a task that completes
// on the context that awaited it: awaited on the main thread it resumes through
// the runtime's main-thread queue (phase 1 of the next frame); awaited on a pool
// thread it resumes on the pool; awaited on a thread with no executor it resumes
// on the network thread itself (keep such continuations short).
//
// Network failures are results, not exceptions: the response carries an
// HttpError and callers decide whether that fails their operation. Only a
// request that could never be sent as given (a header holding a line break, a
// method that is not a token) faults the task with std::invalid_argument.
// The client logs nothing; addresses may carry secrets in their query, so
// callers log them through UrlWithoutQuery.
//
// Lifetime: Shutdown (and the destructor) complete every pending request with
// HttpError::Canceled, posting the resumptions to their executors. A request
// holds the executor that awaited it (shared, never a raw pointer): when that
// runtime has shut down, its answer is dropped and the request's frame freed.
// Default() lives for the process; the application still shuts it down before
// it destroys its runtime, so nothing it awaits is left unanswered.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/base/ByteBuffer.h"
#include "platform/engine/tasks/Task.h"

namespace Net {

enum class HttpError {
    None,             // a response arrived (any status)
    ConnectionFailed, // name resolution, connect, TLS handshake or a dropped connection
    Timeout,          // the connect or the whole-request time-out ran out
    Protocol,         // a malformed answer, too many redirects, a redirect to a refused scheme
    TooLarge,         // the body outgrew the request's maxResponseBytes
    Canceled,         // the client shut down before the request finished
    InvalidUrl,       // not an absolute http or https address; nothing was sent
};

// "None", "ConnectionFailed", ... for messages.
std::string_view HttpErrorName(HttpError error);

struct HttpHeader {
    std::string name;
    std::string value;
    bool operator==(const HttpHeader&) const = default;
};
using HttpHeaders = std::vector<HttpHeader>;

// Value of the first header of that name (compared without case), if any.
std::optional<std::string> FindHeader(const HttpHeaders& headers, std::string_view name);

// Request signing by libcurl with AWS Signature Version 4, as object stores
// expect it. The secret stays in memory; the client never logs it.
struct AwsSigV4Signing {
    std::string provider; // "aws:amz:REGION:SERVICE"
    std::string accessKeyId;
    std::string secretAccessKey;
};

struct HttpRequest {
    std::string method = "GET"; // sent as given ("GET", "POST", "PUT", "DELETE", ...)
    std::string url;            // absolute http:// or https:// address
    HttpHeaders headers;        // sent in this order, names and values exactly as given
    std::string body;           // raw bytes (may hold NULs); sent when non-empty, or always for POST and PUT
    // Time-outs of this request; unset takes the client's settings. A whole-request
    // time-out of zero takes them too: no request waits forever.
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> timeout;
    // A longer body ends the request with HttpError::TooLarge; unset takes the
    // client's cap.
    std::optional<std::size_t> maxResponseBytes;
    // Redirects (to http and https only) are followed only when asked for.
    bool followRedirects = false;
    // The request ends once the final answer's headers have arrived: the
    // response carries its status and headers and no body. For probing an
    // address that may stream without end.
    bool headersOnly = false;
    // Signs the request (its headers and the x-amz-content-sha256 payload hash
    // the caller sets) just before it is sent.
    std::optional<AwsSigV4Signing> awsSigV4;

    // Replaces the first header of that name (without case), else appends it.
    void SetHeader(std::string name, std::string value);
};

struct HttpResponse {
    HttpError error = HttpError::None;
    std::string errorMessage; // libcurl's description of a failure; empty on success
    int status = 0;           // 0 when no status line arrived
    HttpHeaders headers;      // of the final response, in arrival order
    Engine::ByteBuffer body;  // empty when error is not None; move it on, it is never copied

    bool IsSuccess() const { return error == HttpError::None && status >= 200 && status <= 299; }
    std::optional<std::string> Header(std::string_view name) const { return FindHeader(headers, name); }
};

struct HttpClientSettings {
    std::chrono::milliseconds connectTimeout{10000};
    // Zero takes the built-in 30 s.
    std::chrono::milliseconds timeout{30000};
    long maxRedirects = 10;
    // PEM file of certificates trusted in addition to the system's roots, for
    // local servers with a self-made certificate. Default() takes it from the
    // environment variable CORVANE_CA_FILE.
    std::string caFile{};
    // The body cap of requests that set none: database answers and pictures stay
    // far below it.
    std::size_t maxResponseBytes = std::size_t{32} * 1024 * 1024;
};

class HttpClient {
public:
    explicit HttpClient(HttpClientSettings settings = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The process-wide client shared by the services; tests make their own.
    static HttpClient& Default();

    // Starts the request at once; the task completes when the answer (or the
    // failure) is known. Safe from any thread.
    Engine::Task<HttpResponse> SendAsync(HttpRequest request);

    // Completes every pending request with Canceled and stops the network
    // thread; later requests complete with Canceled at once. Idempotent.
    void Shutdown();

    const HttpClientSettings& Settings() const { return settings; }
    // Requests started and not yet completed.
    std::size_t PendingCount() const;

private:
    struct Impl;
    struct Awaiter;
    HttpClientSettings settings;
    std::unique_ptr<Impl> impl;
};

} // namespace Net
