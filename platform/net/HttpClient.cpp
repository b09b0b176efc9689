#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <coroutine>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "platform/engine/runtime/Runtime.h"

namespace Net {
namespace {

// Adds the certificates of the client's CA file to the system's roots that
// libcurl has already loaded into the TLS context.
CURLcode TrustLocalCa(CURL*, void* sslContext, void* caFile) {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    const auto* path = static_cast<const std::string*>(caFile);
    const bool loaded = store && X509_STORE_load_file(store, path->c_str()) == 1;
    ERR_clear_error();
    return loaded ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// RFC 9110 token characters: what a method or a header name may hold.
bool IsToken(std::string_view text) {
    if (text.empty())
        return false;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c))
            continue;
        if (!std::strchr("!#$%&'*+-.^_`|~", ch) || ch == '\0')
            return false;
    }
    return true;
}

// A line break in a value would let settings or outside text smuggle in
// headers of their own.
bool IsSafeHeaderValue(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

void Validate(const HttpRequest& request) {
    if (!IsToken(request.method))
        throw std::invalid_argument("Invalid HTTP method: \"" + request.method + "\"");
    for (const auto& h : request.headers) {
        if (!IsToken(h.name))
            throw std::invalid_argument("Invalid HTTP header name: \"" + h.name + "\"");
        if (!IsSafeHeaderValue(h.value))
            throw std::invalid_argument("HTTP header " + h.name + " holds a line break.");
    }
}

// Empty when the address may be sent, else why not.
std::string CheckUrl(const std::string& url) {
    CURLU* u = curl_url();
    if (!u)
        return "Out of memory.";
    std::string why;
    if (CURLUcode rc = curl_url_set(u, CURLUPART_URL, url.c_str(), 0); rc != CURLUE_OK) {
        why = curl_url_strerror(rc);
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        bool httpScheme = scheme && (std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0);
        bool hasHost = curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host;
        if (!httpScheme)
            why = "Only http and https addresses are allowed.";
        else if (!hasHost)
            why = "The address has no host.";
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return why;
}

HttpError MapError(CURLcode code) {
    switch (code) {
    case CURLE_OK:
        return HttpError::None;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::Timeout;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:   // a malformed answer is told apart in MapFailure
    case CURLE_PARTIAL_FILE: // the connection dropped before the body was whole
    case CURLE_GOT_NOTHING:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        return HttpError::ConnectionFailed;
    case CURLE_URL_MALFORMAT:
        return HttpError::InvalidUrl;
    case CURLE_FILESIZE_EXCEEDED:
        return HttpError::TooLarge;
    case CURLE_ABORTED_BY_CALLBACK:
        return HttpError::Canceled;
    default:
        // Unsupported scheme on a redirect, too many redirects, malformed answers.
        return HttpError::Protocol;
    }
}

// libcurl reports a body it cannot decode (bad chunk sizes or framing) with the
// same code as a failed read from the socket; its message names the cause.
HttpError MapFailure(CURLcode code, const char* message) {
    if (code == CURLE_RECV_ERROR && message && std::strstr(message, "chunk"))
        return HttpError::Protocol;
    return MapError(code);
}

long Milliseconds(std::chrono::milliseconds ms) {
    auto count = std::max<std::chrono::milliseconds::rep>(0, ms.count());
    return static_cast<long>(
        std::min<std::chrono::milliseconds::rep>(count, std::numeric_limits<long>::max()));
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Operation {
    HttpRequest request;
    HttpResponse response;
    std::coroutine_handle<> handle;
    // Shared with the runtime that awaited: closed at its shutdown, so a late
    // answer is dropped instead of resuming through freed memory.
    Engine::ExecutorPtr executor;

    // Network thread only.
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::size_t maxBytes = std::numeric_limits<std::size_t>::max();
    bool tooLarge = false;
    bool headersDone = false; // a headers-only request has what it asked for

    ~Operation() { Release(); }
    void Release() {
        if (easy)
            curl_easy_cleanup(std::exchange(easy, nullptr));
        if (headerList)
            curl_slist_free_all(std::exchange(headerList, nullptr));
    }
};
using OperationPtr = std::shared_ptr<Operation>;

// The request's own frame, suspended in SendAsync, on its way back to the
// context that awaited. When the hand-over is dropped without running (that
// context refused it, or closed with it still queued at its runtime's
// shutdown), nobody can await the answer any more: the frame is freed then
// instead of staying suspended forever. SendAsync's frame is a task's, which
// nothing else owns.
struct PendingResume {
    std::coroutine_handle<> handle;
    explicit PendingResume(std::coroutine_handle<> h) : handle(h) {}
    PendingResume(const PendingResume&) = delete;
    PendingResume& operator=(const PendingResume&) = delete;
    ~PendingResume() {
        if (handle)
            handle.destroy();
    }
    void Resume() { std::exchange(handle, nullptr).resume(); }
};

// Hands the coroutine back to the context that awaited; after this the
// operation belongs to the resumed coroutine.
void Resume(const OperationPtr& op) {
    auto handle = op->handle;
    if (auto executor = std::move(op->executor)) {
        auto pending = std::make_shared<PendingResume>(handle);
        executor->Post([pending] { pending->Resume(); });
    } else {
        handle.resume();
    }
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* op = static_cast<Operation*>(user);
    std::size_t length = size * count;
    if (length > op->maxBytes - op->response.body.size()) {
        op->tooLarge = true;
        return 0; // anything but length aborts the transfer
    }
    op->response.body.Append(data, length);
    return length;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* op = static_cast<Operation*>(user);
    std::size_t length = size * count;
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.empty() && op->request.headersOnly) {
        long status = 0;
        curl_easy_getinfo(op->easy, CURLINFO_RESPONSE_CODE, &status);
        const bool followed = op->request.followRedirects && status >= 300 && status < 400 &&
                              FindHeader(op->response.headers, "Location");
        if (status >= 200 && !followed) {
            op->headersDone = true;
            return 0; // ends the transfer before the body
        }
        return length;
    }
    if (line.starts_with("HTTP/")) {
        // A new status line: an interim (100) or redirect answer came before; keep the final one's headers.
        op->response.headers.clear();
        return length;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return length;
    auto name = line.substr(0, colon);
    auto value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    op->response.headers.push_back({std::string(name), std::string(value)});
    return length;
}

} // namespace

std::string_view HttpErrorName(HttpError error) {
    switch (error) {
    case HttpError::None:
        return "None";
    case HttpError::ConnectionFailed:
        return "ConnectionFailed";
    case HttpError::Timeout:
        return "Timeout";
    case HttpError::Protocol:
        return "Protocol";
    case HttpError::TooLarge:
        return "TooLarge";
    case HttpError::Canceled:
        return "Canceled";
    case HttpError::InvalidUrl:
        return "InvalidUrl";
    }
    return "Unknown";
}

std::optional<std::string> FindHeader(const HttpHeaders& headers, std::string_view name) {
    for (const auto& h : headers)
        if (EqualsNoCase(h.name, name))
            return h.value;
    return std::nullopt;
}

void HttpRequest::SetHeader(std::string name, std::string value) {
    for (auto& h : headers) {
        if (EqualsNoCase(h.name, name)) {
            h.value = std::move(value);
            return;
        }
    }
    headers.push_back({std::move(name), std::move(value)});
}

// ---- The network thread ----

struct HttpClient::Impl {
    explicit Impl(HttpClientSettings settings) : settings(settings) {
        GlobalInit();
        multi = curl_multi_init();
        if (!multi)
            throw std::runtime_error("HttpClient: curl_multi_init failed.");
        thread = std::thread([this] { Loop(); });
        threadId = thread.get_id();
    }

    ~Impl() {
        if (multi)
            curl_multi_cleanup(multi);
    }

    // False once the client is shutting down: the caller completes the request itself.
    bool Submit(OperationPtr op) {
        std::lock_guard lock(mutex);
        if (stopping)
            return false;
        incoming.push_back(std::move(op));
        ++pending;
        // Under the lock, so Shutdown cannot clean the multi handle up meanwhile.
        curl_multi_wakeup(multi);
        return true;
    }

    void Stop() {
        std::lock_guard lock(mutex);
        if (!stopping) {
            stopping = true;
            curl_multi_wakeup(multi);
        }
    }

    void Loop() {
        for (;;) {
            std::deque<OperationPtr> batch;
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    break;
                batch.swap(incoming);
            }
            for (auto& op : batch)
                Start(op);
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE)
                    continue;
                CURL* easy = msg->easy_handle;
                CURLcode code = msg->data.result;
                auto it = active.find(easy);
                if (it == active.end())
                    continue;
                auto op = std::move(it->second);
                active.erase(it);
                Finish(op, code);
            }
            // Returns early for socket activity, curl's own timers or a wakeup.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& [easy, op] : active) {
            curl_multi_remove_handle(multi, easy);
            op->Release();
            leftovers.push_back(op);
        }
        active.clear();
        std::lock_guard lock(mutex);
        for (auto& op : incoming)
            leftovers.push_back(op);
        incoming.clear();
    }

    void Start(const OperationPtr& op) {
        const HttpRequest& req = op->request;
        CURL* easy = curl_easy_init();
        if (!easy) {
            Fail(op, HttpError::ConnectionFailed, "curl_easy_init failed.");
            return;
        }
        op->easy = easy;
        auto connectTimeout = req.connectTimeout.value_or(settings.connectTimeout);
        // A request always ends: zero (or less) takes the client's time-out, and a
        // client set to zero the built-in one, never libcurl's "wait forever".
        auto timeout = req.timeout && req.timeout->count() > 0 ? *req.timeout : settings.timeout;
        if (timeout.count() <= 0)
            timeout = HttpClientSettings{}.timeout;
        const std::size_t maxBytes = req.maxResponseBytes.value_or(settings.maxResponseBytes);
        bool ok = true;
        auto set = [&](CURLoption option, auto value) {
            ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
        };
        set(CURLOPT_URL, req.url.c_str());
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(connectTimeout));
        set(CURLOPT_TIMEOUT_MS, Milliseconds(timeout));
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        if (!settings.caFile.empty()) {
            set(CURLOPT_SSL_CTX_FUNCTION, &TrustLocalCa);
            set(CURLOPT_SSL_CTX_DATA, static_cast<void*>(&settings.caFile));
        }
        set(CURLOPT_FOLLOWLOCATION, req.followRedirects ? 1L : 0L);
        set(CURLOPT_MAXREDIRS, settings.maxRedirects);
        set(CURLOPT_WRITEFUNCTION, &OnBody);
        set(CURLOPT_WRITEDATA, static_cast<void*>(op.get()));
        set(CURLOPT_HEADERFUNCTION, &OnHeader);
        set(CURLOPT_HEADERDATA, static_cast<void*>(op.get()));
        set(CURLOPT_ERRORBUFFER, op->errorBuffer);
        if (req.awsSigV4) {
            set(CURLOPT_AWS_SIGV4, req.awsSigV4->provider.c_str());
            set(CURLOPT_USERNAME, req.awsSigV4->accessKeyId.c_str());
            set(CURLOPT_PASSWORD, req.awsSigV4->secretAccessKey.c_str());
        }
        // Every body is capped: a server (or an address from a record) cannot make
        // the client hold gigabytes.
        op->maxBytes = maxBytes;
        // A headers-only request reads no body, whatever length it announces.
        if (!req.headersOnly)
            set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min<std::size_t>(
                                               maxBytes, std::numeric_limits<curl_off_t>::max())));

        bool sendsBody = false;
        if (req.method == "GET" && req.body.empty()) {
            set(CURLOPT_HTTPGET, 1L);
        } else if (req.method == "HEAD") {
            set(CURLOPT_NOBODY, 1L);
        } else {
            sendsBody =
                !req.body.empty() || req.method == "POST" || req.method == "PUT" || req.method == "PATCH";
            if (req.method != "POST")
                set(CURLOPT_CUSTOMREQUEST, req.method.c_str());
            if (sendsBody) {
                set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
                set(CURLOPT_POSTFIELDS, req.body.data());
            }
        }

        bool hasContentType = false;
        bool hasExpect = false;
        for (const auto& h : req.headers) {
            hasContentType = hasContentType || EqualsNoCase(h.name, "Content-Type");
            hasExpect = hasExpect || EqualsNoCase(h.name, "Expect");
            // "Name;" is libcurl's way of sending a header with an empty value.
            std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
            op->headerList = curl_slist_append(op->headerList, line.c_str());
        }
        // Send only the caller's content type: libcurl would add a form type of its own.
        if (sendsBody && !hasContentType)
            op->headerList = curl_slist_append(op->headerList, "Content-Type:");
        // No "Expect: 100-continue" round trip before large bodies.
        if (!hasExpect)
            op->headerList = curl_slist_append(op->headerList, "Expect:");
        set(CURLOPT_HTTPHEADER, op->headerList);

        if (!ok) {
            Fail(op, HttpError::Protocol, "The request could not be prepared.");
            return;
        }
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            Fail(op, HttpError::ConnectionFailed, "The request could not be started.");
            return;
        }
        active.emplace(easy, op);
    }

    void Finish(const OperationPtr& op, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(op->easy, CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(multi, op->easy);
        op->response.status = static_cast<int>(status);
        op->response.error = op->headersDone ? HttpError::None
                             : op->tooLarge  ? HttpError::TooLarge
                                             : MapFailure(code, op->errorBuffer);
        if (op->response.error != HttpError::None) {
            op->response.errorMessage = op->errorBuffer[0] ? op->errorBuffer : curl_easy_strerror(code);
            op->response.body.Reset();
        }
        op->Release();
        Complete(op);
    }

    void Fail(const OperationPtr& op, HttpError error, std::string message) {
        op->response.error = error;
        op->response.errorMessage = std::move(message);
        op->Release();
        Complete(op);
    }

    void Complete(const OperationPtr& op) {
        {
            std::lock_guard lock(mutex);
            --pending;
        }
        Resume(op);
    }

    HttpClientSettings settings;
    CURLM* multi = nullptr;
    std::thread thread;
    std::thread::id threadId;
    std::mutex shutdownMutex;

    mutable std::mutex mutex;
    std::deque<OperationPtr> incoming;
    std::size_t pending = 0;
    bool stopping = false;

    std::unordered_map<CURL*, OperationPtr> active; // network thread only
    std::vector<OperationPtr> leftovers;            // handed over when the thread ends
};

struct HttpClient::Awaiter {
    Impl* impl;
    OperationPtr op;

    bool await_ready() {
        if (auto why = CheckUrl(op->request.url); !why.empty()) {
            op->response.error = HttpError::InvalidUrl;
            op->response.errorMessage = std::move(why);
            return true;
        }
        return false;
    }

    bool await_suspend(std::coroutine_handle<> handle) {
        op->handle = handle;
        op->executor = Engine::Executor::Current();
        Impl* target = impl;
        OperationPtr handed = op;
        if (!target->Submit(std::move(handed))) {
            op->response.error = HttpError::Canceled;
            op->response.errorMessage = "The client has shut down.";
            return false;
        }
        // From here the request may already have completed on another thread:
        // nothing of this awaiter is touched any more.
        return true;
    }

    HttpResponse await_resume() { return std::move(op->response); }
};

HttpClient::HttpClient(HttpClientSettings settings)
    : settings(settings), impl(std::make_unique<Impl>(settings)) {}

HttpClient::~HttpClient() {
    if (impl && std::this_thread::get_id() == impl->threadId) {
        // Destroyed from a continuation running on its own network thread: the
        // thread cannot join itself, so it is left to end on its own.
        impl->Stop();
        impl->thread.detach();
        (void)impl.release();
        return;
    }
    Shutdown();
}

HttpClient& HttpClient::Default() {
    static HttpClient client([] {
        HttpClientSettings settings;
        if (const char* ca = std::getenv("CORVANE_CA_FILE"); ca && *ca)
            settings.caFile = ca;
        return settings;
    }());
    return client;
}

Engine::Task<HttpResponse> HttpClient::SendAsync(HttpRequest request) {
    Validate(request);
    auto op = std::make_shared<Operation>();
    op->request = std::move(request);
    // A named awaiter: g++ 12 destroys a temporary one in a co_await expression twice.
    Awaiter awaiter{impl.get(), std::move(op)};
    HttpResponse response = co_await awaiter;
    co_return response;
}

void HttpClient::Shutdown() {
    if (!impl)
        return;
    impl->Stop();
    if (std::this_thread::get_id() == impl->threadId)
        return; // the destructor, on another thread, finishes the job
    std::lock_guard guard(impl->shutdownMutex);
    if (impl->thread.joinable())
        impl->thread.join();
    auto leftovers = std::move(impl->leftovers);
    impl->leftovers.clear();
    for (auto& op : leftovers) {
        op->response.error = HttpError::Canceled;
        op->response.errorMessage = "The request was canceled.";
        {
            std::lock_guard lock(impl->mutex);
            --impl->pending;
        }
        Resume(op);
    }
}

std::size_t HttpClient::PendingCount() const {
    std::lock_guard lock(impl->mutex);
    return impl->pending;
}

} // namespace Net
