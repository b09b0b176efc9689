/*
 * Puts an object store and a signed-link front on one loopback HTTP server. Each request enters
 * through Handle, which sends it either to ServeS3, where VerifySigV4 must pass before the store
 * is touched, or to ServeLink, where ContentDelivery must accept the link first. Refusals from
 * both go out as XML through Reply. Buckets and key pairs are set up in the constructor, before
 * Start launches the listening thread, and the handlers then read that setup from the server's
 * threads. Start and Stop share one mutex, and a server that was stopped does not start again.
 */
#include "tools/objectstore/Server.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>
#include <httplib.h>

#include "platform/engine/base/Debug.h"
#include "platform/net/Url.h"
#include "tools/common/HttpServer.h"
#include "tools/objectstore/ContentDelivery.h"
#include "tools/objectstore/Crypto.h"
#include "tools/objectstore/SigV4.h"
#include "tools/objectstore/Store.h"

namespace ObjectStore {
namespace {

constexpr const char* XmlType = "application/xml";

// Error documents repeat the request path, so markup characters in it must be escaped to keep the
// XML well formed. The apostrophe and quote are covered too, which makes the result fit for
// attribute values.
std::string XmlEscape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

// Returns the first parameter whose decoded name matches; later duplicates are ignored. A name
// without "=" gives an empty string, which callers can tell from an absent parameter. For "a=1&b",
// "b" gives "" and "c" gives null.
std::optional<std::string> QueryValue(std::string_view rawQuery, std::string_view name) {
    std::size_t start = 0;
    while (start <= rawQuery.size() && !rawQuery.empty()) {
        auto end = rawQuery.find('&', start);
        if (end == std::string_view::npos)
            end = rawQuery.size();
        const auto item = rawQuery.substr(start, end - start);
        const auto eq = item.find('=');
        if (Net::UrlDecode(item.substr(0, eq), true) == name)
            return eq == std::string_view::npos ? std::string() : Net::UrlDecode(item.substr(eq + 1), true);
        // After the last item this moves past the size and ends the loop, while a trailing "&"
        // still yields one empty item.
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace

std::string ErrorXml(const std::string& code, const std::string& message, const std::string& resource,
                     const std::string& requestId) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + XmlEscape(code) +
           "</Code><Message>" + XmlEscape(message) + "</Message><Resource>" + XmlEscape(resource) +
           "</Resource><RequestId>" + XmlEscape(requestId) + "</RequestId></Error>";
}

// Holds the server's state at a fixed address: the handlers capture this pointer, so an Impl must
// not be copied or moved. The options are declared before the store because the store is built
// from them.
struct Server::Impl {
    ServerOptions options;
    Store store;
    ContentDelivery delivery;
    std::unique_ptr<Tools::HttpServer> server;
    std::thread thread;
    std::atomic<bool> listenEnded{false};
    // Guards started and stopped, and the start and join of the thread.
    std::mutex stopMutex;
    bool started = false;
    bool stopped = false;
    int port = 0;

    explicit Impl(ServerOptions opts) : options(std::move(opts)), store(options.root) {
        if (!options.clock)
            options.clock = [] { return std::chrono::system_clock::now(); };
        for (const auto& bucket : options.buckets)
            store.CreateBucket(bucket);
        if (!options.cdnBucket.empty())
            store.CreateBucket(options.cdnBucket);
        // The key map has no lock of its own. It is filled here, before a thread can read it, and
        // must not change while the server runs.
        for (const auto& [id, pem] : options.keyPairs)
            delivery.AddKeyPair(id, pem);

        // Writing to a connection the client has closed raises SIGPIPE, whose default action ends
        // the process. The setting applies to the whole process, not just this server.
        std::signal(SIGPIPE, SIG_IGN);
        std::optional<Tools::HttpTls> tls;
        if (!options.certificateFile.empty() || !options.privateKeyFile.empty())
            tls = Tools::HttpTls{options.certificateFile, options.privateKeyFile};
        // Throws std::invalid_argument "The certificate or its key cannot be read".
        server = std::make_unique<Tools::HttpServer>(options.http, options.maxObjectBytes, tls, options.log);
        // One request per connection: stopping never waits on an idle keep-alive connection.
        server->set_keep_alive_max_count(1);
        // An exception thrown inside a handler, for example when hashing fails, becomes a plain
        // 500 answer. The exception text is not passed on to the client.
        server->set_exception_handler([](const httplib::Request& req, httplib::Response& res,
                                         std::exception_ptr) {
            Reply(res, Refusal{500, "InternalError", "We encountered an internal error. Please try again."},
                  req.path);
        });
        server->set_error_handler([](const httplib::Request& req, httplib::Response& res) {
            // The library also calls this for error answers that a handler has already written.
            // Without the check, a 400 such as AuthorizationHeaderMalformed would be overwritten
            // by the general BadRequest.
            if (!res.body.empty())
                return;
            // A body over the limit is refused by the library with 413; S3 clients know this case
            // as status 400 with the code EntityTooLarge.
            if (res.status == 413)
                Reply(res,
                      Refusal{400, "EntityTooLarge", "Your proposed upload exceeds the maximum allowed size"},
                      req.path);
            else if (res.status == 400)
                Reply(res, Refusal{400, "BadRequest", "An error occurred when parsing the HTTP request."},
                      req.path);
        });
        if (options.log) {
            server->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
                this->options.log(fmt::format("{} {} {}", Engine::EscapeForLog(req.method),
                                              Engine::EscapeForLog(req.path), res.status));
            });
        }
        auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
        server->Get(".*", handler);
        server->Put(".*", handler);
        server->Post(".*", handler);
        server->Delete(".*", handler);
    }

    // Stops and joins before the members are destroyed; a std::thread that is still joinable when
    // destroyed would terminate the program.
    ~Impl() { Stop(); }

    static void Reply(httplib::Response& res, const Refusal& refusal, const std::string& resource) {
        res.status = refusal.status;
        // Each refusal gets a fresh request id of 16 hexadecimal digits.
        res.set_content(ErrorXml(refusal.code, refusal.message, resource, RandomHex(8)), XmlType);
    }

    // Binds in the caller's thread, so a port that is taken is reported as an exception here and
    // not lost in the background. A second call returns the same port without binding again.
    int Start() {
        std::lock_guard lock(stopMutex);
        if (started)
            return port;
        port = server->BindLoopback(options.port);
        if (port <= 0)
            throw std::runtime_error(options.port == 0
                                         ? std::string("Cannot bind a port on 127.0.0.1")
                                         : fmt::format("Cannot bind 127.0.0.1:{}", options.port));
        started = true;
        thread = std::thread([this] {
            server->listen_after_bind();
            listenEnded = true;
        });
        // Waits until the server is accepting, so a caller may connect as soon as Start returns.
        // The listenEnded flag ends the wait if listening fails at once and is_running never
        // becomes true. The mutex stays held meanwhile, so a Stop from another thread has to wait
        // for this to settle.
        while (!server->is_running() && !listenEnded)
            std::this_thread::yield();
        return port;
    }

    void Stop() {
        std::lock_guard lock(stopMutex);
        if (stopped || !started)
            return;
        stopped = true;
        server->stop();
        // The join happens under the lock, so a second caller of Stop returns only after the
        // thread has ended.
        if (thread.joinable())
            thread.join();
    }

    // Works on the raw target, because both signature schemes cover the path as the client encoded
    // it. Any of the three link parameters selects the link check, even beside an Authorization
    // header. A GET with neither also goes there and is refused, while other methods without link
    // parameters go to the S3 side.
    void Handle(const httplib::Request& req, httplib::Response& res) {
        const auto q = req.target.find('?');
        const std::string rawPath = req.target.substr(0, q);
        const std::string rawQuery = q == std::string::npos ? std::string() : req.target.substr(q + 1);
        const bool signedLink = QueryValue(rawQuery, "Signature") || QueryValue(rawQuery, "Key-Pair-Id") ||
                                QueryValue(rawQuery, "Expires");
        const bool s3 = req.has_header("Authorization") || req.method != "GET";
        if (signedLink || !s3)
            ServeLink(req, res, rawPath, rawQuery);
        else
            ServeS3(req, res, rawPath, rawQuery);
    }

    void ServeS3(const httplib::Request& req, httplib::Response& res, const std::string& rawPath,
                 const std::string& rawQuery) {
        const std::string path = Net::UrlDecode(rawPath);
        SignedRequest signedRequest{req.method, rawPath, rawQuery, {}, req.body};
        for (const auto& [name, value] : req.headers)
            signedRequest.headers.emplace_back(name, value);
        auto secretOf = [this](std::string_view id) -> std::optional<std::string> {
            auto it = options.credentials.find(std::string(id));
            if (it == options.credentials.end())
                return std::nullopt;
            return it->second;
        };
        // Comes before the bucket and key are looked at, so a caller without a valid signature
        // cannot learn which buckets exist.
        if (auto refusal = VerifySigV4(signedRequest, secretOf, options.region, options.clock()))
            return Reply(res, *refusal, path);

        // Path style: /bucket/key.
        const auto slash = path.find('/', 1);
        // For "/media/a/b.bin" the second slash is at index 6, so the bucket is the 5 characters
        // "media" and the key is "a/b.bin". Later slashes stay part of the key.
        const std::string bucket = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        const std::string key = slash == std::string::npos ? std::string() : path.substr(slash + 1);
        if (!store.HasBucket(bucket))
            return Reply(res, Refusal{404, "NoSuchBucket", "The specified bucket does not exist"}, path);
        if (!Store::IsSafeKey(key))
            return Reply(res, Refusal{400, "InvalidArgument", "The object key is not allowed"}, path);
        if (req.method == "PUT") {
            store.Put(bucket, key, req.body);
            res.status = 200;
            // The tag is the first 32 hexadecimal digits of the content's SHA-256, so equal
            // contents get equal tags.
            res.set_header("ETag", "\"" + Sha256Hex(req.body).substr(0, 32) + "\"");
            return;
        }
        if (req.method == "GET") {
            auto bytes = store.Get(bucket, key);
            if (!bytes)
                return Reply(res, Refusal{404, "NoSuchKey", "The specified key does not exist."}, path);
            res.status = 200;
            res.set_content(std::move(*bytes), "application/octet-stream");
            return;
        }
        Reply(res,
              Refusal{405, "MethodNotAllowed", "The specified method is not allowed against this resource."},
              path);
    }

    void ServeLink(const httplib::Request& req, httplib::Response& res, const std::string& rawPath,
                   const std::string& rawQuery) {
        const std::string path = Net::UrlDecode(rawPath);
        const std::string domain =
            options.cdnDomain.empty() ? req.get_header_value("Host") : options.cdnDomain;
        if (delivery.Empty() || options.cdnBucket.empty())
            return Reply(res, Refusal{403, "AccessDenied", "Access denied"}, path);
        // The link is checked against the undecoded path, since a signature made over "%20" would
        // not match a path holding a space.
        if (auto refusal = delivery.Verify("https://" + domain + rawPath, QueryValue(rawQuery, "Expires"),
                                           QueryValue(rawQuery, "Signature"),
                                           QueryValue(rawQuery, "Key-Pair-Id"), options.clock()))
            return Reply(res, *refusal, path);
        // The leading slash gives way to the origin prefix: with "public/", the path "/a/b.bin"
        // reads the key "public/a/b.bin".
        const std::string key = options.cdnOriginPath + (path.empty() ? path : path.substr(1));
        // A key that is not allowed is answered like a missing one, with the same 404.
        auto bytes = Store::IsSafeKey(key) ? store.Get(options.cdnBucket, key) : std::nullopt;
        if (!bytes)
            return Reply(res, Refusal{404, "NoSuchKey", "The specified key does not exist."}, path);
        res.status = 200;
        res.set_content(std::move(*bytes), "application/octet-stream");
    }
};

Server::Server(ServerOptions options) : impl(std::make_unique<Impl>(std::move(options))) {}
Server::~Server() = default;
int Server::Start() {
    return impl->Start();
}
void Server::Stop() {
    impl->Stop();
}
int Server::Port() const {
    return impl->port;
}
std::string Server::Origin() const {
    const bool tls = !impl->options.certificateFile.empty();
    return fmt::format("{}://127.0.0.1:{}", tls ? "https" : "http", impl->port);
}

} // namespace ObjectStore
