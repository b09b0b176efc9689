/*
 * Serves HTTP or HTTPS connections on non-blocking sockets, holding clients to fixed deadlines and
 * byte limits. The library hands an accepted socket to process_and_close_socket, which wraps it in
 * a DeadlineStream, does the TLS handshake if there is one and has the library process a single
 * request through the stream. Once the headers are parsed, the pre-routing handler finds the same
 * stream through a thread-local pointer and switches it to the body's deadline and size limit.
 * Waits go through poll in short slices, so a stopping server is noticed, and a recorded failure
 * is logged before the socket is closed.
 */
#include "tools/common/HttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace Tools {

using Clock = std::chrono::steady_clock;

// Owned through a unique_ptr member, so the context is also freed when the HttpServer constructor
// throws after creating it.
struct HttpServer::Tls {
    SSL_CTX* context = nullptr;
    ~Tls() {
        if (context)
            SSL_CTX_free(context);
    }
};

namespace {

// How long one wait lasts at most, so a stopping server is noticed between waits.
constexpr auto WaitSlice = std::chrono::milliseconds(100);
// Chunk headers and trailers around a chunked body's data.
constexpr std::size_t ChunkedSlack = 64 * 1024;

enum class Phase { Headers, Body };
// What a wait is for, to say in the log which of them ran out of time.
enum class Stage { Handshake, Headers, Body, Answer };

// The one connection's socket (and TLS session), read and written against deadlines.
class DeadlineStream final : public httplib::Stream {
public:
    DeadlineStream(socket_t sock, SSL* ssl, const std::atomic<socket_t>& listening, const HttpLimits& limits,
                   std::size_t maxBodyBytes, Clock::time_point accepted)
        : sock(sock), ssl(ssl), listening(listening), limits(limits), maxBodyBytes(maxBodyBytes),
          readDeadline(accepted + limits.headerTimeout) {}

    // The headers are in: the body has its own deadline and bound from here.
    void StartBody() {
        // Bytes read along with the headers stay in the buffer and are still handed out; the count
        // and the deadline start afresh.
        phase = Phase::Body;
        readBytes = 0;
        readDeadline = Clock::now() + limits.bodyTimeout;
    }

    // Why the connection was given up, if it was: for the log.
    const std::string& Failure() const { return failure; }

    bool Handshake() {
        while (true) {
            // SSL_get_error also looks at the thread's error queue, so an entry left by an earlier
            // call could make a mere wait look like a failure.
            ERR_clear_error();
            const int result = SSL_accept(ssl);
            if (result == 1)
                return true;
            if (!WaitFor(SSL_get_error(ssl, result), readDeadline, Stage::Handshake))
                return false;
        }
    }

    bool is_readable() const override {
        // Buffered bytes come first: the socket may stay silent although part of the request is
        // already here.
        return head < buffer.size() || Wait(POLLIN, readDeadline) == Waited::Ready;
    }
    bool is_writable() const override { return Wait(POLLOUT, WriteDeadline()) == Waited::Ready; }

    ssize_t read(char* ptr, size_t size) override {
        // 0 tells the library that the client closed in order, -1 that the read failed, timed out
        // or passed a limit.
        if (head == buffer.size() && !Fill())
            return ended ? 0 : -1;
        const auto n = std::min(size, buffer.size() - head);
        std::copy_n(buffer.data() + head, n, ptr);
        head += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        const auto deadline = WriteDeadline();
        while (true) {
            if (ssl) {
                ERR_clear_error();
                // SSL_write takes an int, so a larger size is cut to 1 << 30 and the count
                // returned tells the caller how much went out.
                const int n = SSL_write(ssl, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
                if (n > 0)
                    return n;
                if (!WaitFor(SSL_get_error(ssl, n), deadline, Stage::Answer))
                    return -1;
            } else {
                // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise
                // SIGPIPE and could end the whole process.
                const auto n = ::send(sock, ptr, size, MSG_NOSIGNAL);
                if (n >= 0)
                    return n;
                if ((errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ||
                    !Await(POLLOUT, deadline, Stage::Answer))
                    return -1;
            }
        }
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            Describe(addr, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            Describe(addr, ip, port);
    }
    socket_t socket() const override { return sock; }

private:
    static void Describe(const sockaddr_storage& addr, std::string& ip, int& port) {
        char text[INET6_ADDRSTRLEN] = {};
        if (addr.ss_family == AF_INET) {
            const auto& in = reinterpret_cast<const sockaddr_in&>(addr);
            inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
            port = ntohs(in.sin_port);
        } else if (addr.ss_family == AF_INET6) {
            const auto& in = reinterpret_cast<const sockaddr_in6&>(addr);
            inet_ntop(AF_INET6, &in.sin6_addr, text, sizeof text);
            port = ntohs(in.sin6_port);
        }
        ip = text;
    }

    Clock::time_point WriteDeadline() const {
        // The clock starts at the first write or writability check and is not restarted: with a 30
        // s limit and a first write at 2 s, the deadline stays at 32 s however many pieces the
        // answer has.
        if (!writeStarted)
            writeStarted = Clock::now();
        return *writeStarted + limits.writeTimeout;
    }

    // Reads what the socket has into the buffer; false at the end, on an error or past a limit.
    bool Fill() {
        const std::size_t limit =
            phase == Phase::Headers ? limits.maxHeaderBytes : maxBodyBytes + ChunkedSlack;
        if (readBytes >= limit) {
            failure = phase == Phase::Headers ? "the request headers passed their size limit"
                                              : "the request body passed its size limit";
            return false;
        }
        // Never asks for more than the limit leaves: with 65536 allowed and 60000 read, the buffer
        // shrinks to 5536 bytes, so readBytes can reach the limit but not pass it.
        buffer.resize(std::min<std::size_t>(16 * 1024, limit - readBytes));
        head = 0;
        while (true) {
            if (ssl) {
                ERR_clear_error();
                const int n = SSL_read(ssl, buffer.data(), static_cast<int>(buffer.size()));
                if (n > 0) {
                    buffer.resize(static_cast<std::size_t>(n));
                    readBytes += buffer.size();
                    return true;
                }
                const int error = SSL_get_error(ssl, n);
                if (error == SSL_ERROR_ZERO_RETURN) {
                    ended = true;
                    // The buffer was resized before any data came; emptied, it cannot pass its
                    // filler bytes off as received data.
                    buffer.clear();
                    return false;
                }
                if (!WaitFor(error, readDeadline, ReadStage())) {
                    buffer.clear();
                    return false;
                }
            } else {
                const auto n = ::recv(sock, buffer.data(), buffer.size(), 0);
                if (n > 0) {
                    buffer.resize(static_cast<std::size_t>(n));
                    readBytes += buffer.size();
                    return true;
                }
                if (n == 0) {
                    ended = true;
                    buffer.clear();
                    return false;
                }
                // EINTR goes through the wait too and is then retried, so a signal does not cost
                // the client its connection.
                if ((errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ||
                    !Await(POLLIN, readDeadline, ReadStage())) {
                    buffer.clear();
                    return false;
                }
            }
        }
    }

    Stage ReadStage() const { return phase == Phase::Headers ? Stage::Headers : Stage::Body; }

    // After an SSL call that could not finish: waits for what it needs. False on a real error.
    bool WaitFor(int sslError, Clock::time_point deadline, Stage stage) {
        // The error decides the direction, not the caller: a TLS read may have to send first, and
        // a write may have to receive.
        if (sslError == SSL_ERROR_WANT_READ)
            return Await(POLLIN, deadline, stage);
        if (sslError == SSL_ERROR_WANT_WRITE)
            return Await(POLLOUT, deadline, stage);
        return false;
    }

    // Waits as Wait does and, past the deadline, notes why the connection is given up.
    bool Await(short events, Clock::time_point deadline, Stage stage) {
        const auto result = Wait(events, deadline);
        if (result == Waited::Ready)
            return true;
        // The first reason is kept. A stopped server or a failed poll adds no note of its own to
        // the log.
        if (result == Waited::TimedOut && failure.empty()) {
            auto within = [](std::chrono::milliseconds bound) {
                return " within " + std::to_string(bound.count()) + " ms";
            };
            switch (stage) {
            case Stage::Handshake:
                failure = "the TLS handshake did not finish" + within(limits.headerTimeout);
                break;
            case Stage::Headers:
                failure = "the request headers did not arrive" + within(limits.headerTimeout);
                break;
            case Stage::Body:
                failure = "the request body did not arrive" + within(limits.bodyTimeout);
                break;
            case Stage::Answer:
                failure = "the answer was not taken" + within(limits.writeTimeout);
                break;
            }
        }
        return false;
    }

    enum class Waited { Ready, TimedOut, Stopped, Failed };

    // Until the socket is ready, the deadline passes or the server stops.
    Waited Wait(short events, Clock::time_point deadline) const {
        // The library's listening socket doubles as the stop signal, read again before each slice.
        while (listening.load() != INVALID_SOCKET) {
            const auto now = Clock::now();
            if (now >= deadline)
                return Waited::TimedOut;
            // Rounded up, because 0.4 ms cut to 0 would make poll return at once and the loop spin
            // until the deadline.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
            pollfd p{sock, events, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(std::min(left, WaitSlice).count()));
            if (ready > 0)
                return Waited::Ready;
            if (ready < 0 && errno != EINTR)
                return Waited::Failed;
        }
        return Waited::Stopped;
    }

    socket_t sock;
    SSL* ssl;
    const std::atomic<socket_t>& listening;
    const HttpLimits& limits;
    std::size_t maxBodyBytes;
    Clock::time_point readDeadline;
    mutable std::optional<Clock::time_point> writeStarted;
    Phase phase = Phase::Headers;
    std::size_t readBytes = 0;
    std::string buffer;
    std::size_t head = 0;
    bool ended = false;
    std::string failure;
};

// The connection a worker serves: the pre-routing handler, on the same worker, moves it
// on to the body.
thread_local DeadlineStream* currentStream = nullptr;

// A Content-Length is digits and nothing else, and fits.
std::optional<std::uint64_t> ParseLength(const std::string& text) {
    std::uint64_t value = 0;
    const auto* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, value);
    // "12abc" stops short of the end and 18446744073709551616 overflows 64 bits; both give null.
    if (text.empty() || ec != std::errc() || at != end || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    return value;
}

} // namespace

HttpServer::HttpServer(HttpLimits limitsIn, std::size_t maxBodyBytesIn, std::optional<HttpTls> tlsFiles,
                       std::function<void(const std::string&)> logIn)
    : limits(limitsIn), maxBodyBytes(maxBodyBytesIn), log(std::move(logIn)) {
    if (tlsFiles) {
        tls = std::make_unique<Tls>();
        tls->context = SSL_CTX_new(TLS_server_method());
        if (!tls->context || SSL_CTX_set_min_proto_version(tls->context, TLS1_2_VERSION) != 1 ||
            SSL_CTX_use_certificate_chain_file(tls->context, tlsFiles->certificateFile.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(tls->context, tlsFiles->privateKeyFile.c_str(), SSL_FILETYPE_PEM) !=
                1 ||
            SSL_CTX_check_private_key(tls->context) != 1)
            throw std::invalid_argument("The certificate or its key cannot be read");
        // Lets a write that has to be repeated come from another address with the same bytes,
        // which OpenSSL otherwise refuses.
        SSL_CTX_set_mode(tls->context, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    }
    set_payload_max_length(maxBodyBytes);
    // At least one worker, since a pool of none would never serve a request.
    const auto workers = static_cast<std::size_t>(std::max(1, limits.workers));
    new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (currentStream)
            currentStream->StartBody();
        // A request can carry the header several times, so each one is checked. With a limit of
        // 1000, "1000" passes, "1001" gives 413 and "1e3" gives 400, and Handled ends the request
        // before the routes are tried.
        const auto lengths = req.headers.equal_range("Content-Length");
        for (auto it = lengths.first; it != lengths.second; ++it) {
            const auto length = ParseLength(it->second);
            if (!length) {
                res.status = 400;
                return HandlerResponse::Handled;
            }
            if (*length > maxBodyBytes) {
                res.status = 413;
                return HandlerResponse::Handled;
            }
        }
        return HandlerResponse::Unhandled;
    });
}

HttpServer::~HttpServer() = default;

bool HttpServer::is_valid() const {
    return !tls || tls->context;
}

int HttpServer::BindLoopback(int port) {
    const int bound =
        port == 0 ? bind_to_any_port("127.0.0.1") : (bind_to_port("127.0.0.1", port) ? port : -1);
    // Listening again on a listening socket only changes the length of its queue; should it
    // fail, the library's short queue stays, which serves, only slower under a burst.
    if (bound > 0)
        (void)::listen(svr_sock_, SOMAXCONN);
    return bound;
}

bool HttpServer::process_and_close_socket(socket_t sock) {
    // Taken before the TLS session is set up, so that work and the handshake count against
    // headerTimeout. The socket is made non-blocking because a blocking accept, read or write
    // would wait inside the call, where no deadline applies.
    const auto accepted = Clock::now();
    ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
    SSL* ssl = nullptr;
    if (tls) {
        ssl = SSL_new(tls->context);
        if (ssl)
            SSL_set_fd(ssl, sock);
    }
    bool served = false;
    std::string remote = "?";
    {
        // The inner scope ends the stream before SSL_free, as it holds the raw ssl pointer.
        DeadlineStream stream(sock, ssl, svr_sock_, limits, maxBodyBytes, accepted);
        int port = 0;
        // If the peer's address cannot be read, remote keeps its "?" and the log shows "?:0".
        stream.get_remote_ip_and_port(remote, port);
        remote += ":" + std::to_string(port);
        // When SSL_new gave null the request is skipped; it must not go on in plain text.
        if (!tls || (ssl && stream.Handshake())) {
            currentStream = &stream;
            bool closed = false;
            // Called once per connection: the stream's deadlines are not rewound, so a second
            // request would start with the first one's time used up.
            served = process_request(stream, true, closed, [](httplib::Request& req) {
                // A request without a length has no body (the library would read one until the
                // connection closes).
                if (!req.has_header("Content-Length") && !req.has_header("Transfer-Encoding"))
                    req.set_header("Content-Length", "0");
            });
            // Cleared while the stream still exists, since the worker thread lives on and would
            // keep a dangling pointer.
            currentStream = nullptr;
        }
        if (!stream.Failure().empty() && log)
            log(remote + ": " + stream.Failure() + "; connection closed");
    }
    if (ssl) {
        // Sends the TLS closing notice, so it has to come while the socket is still open.
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

} // namespace Tools
