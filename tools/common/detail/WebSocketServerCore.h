#pragma once
// The accept loop and connections of the local WebSocket servers. Private to
// tools/: it includes Boost; the public face is
// Tools::WebSocketServer (its own thread) and the room server.
//
// Writes: the frames sent to a connection wait in one buffer, and whatever
// gathered while the previous write was on its way goes out in one write (a
// few TLS records, one system call); the library's own frames (pongs, pings,
// the close) join the same line, so nothing interleaves. What waits unsent is
// bounded: a droppable message is dropped while more than dropAboveBytes
// wait, and a connection whose unsent bytes would pass maxQueuedBytes is cut,
// so a client that never reads costs its bound and delays nobody.
//
// Liveness: a connection must finish its TLS handshake and upgrade within
// handshakeTimeout; one that sends nothing for half of idleTimeout is pinged
// and cut when the other half passes in silence. Connections stop being
// accepted while they hold all the descriptors the open-file limit leaves
// them (a reserve stays for the process), and the accept loop survives
// running out of descriptors anyway: it pauses, logs once and tries again.
//
// Threads: the owner's context runs the accept loop and every handler, and
// every member is called on it. With ioThreads > 0 each connection's socket,
// TLS and frames run on one of that many threads of the core's own, so the
// owner's thread only decodes and routes; with 0 they share the owner's.
// Stop (and the destructor) joins the core's threads; no handler runs after.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "tools/common/SelfSignedCertificate.h"

namespace Tools::detail {

// What waits to be written to one connection, shared by the owner's thread (which
// adds messages) and the connection's thread (which adds the library's frames and
// writes it all out).
struct Outgoing {
    std::mutex mutex;
    std::string pending;
    std::size_t inFlight = 0;
    bool writing = false;
    bool flushPosted = false;
    // No more messages (a close was asked for, or the connection is gone); the
    // library's own frames still go.
    bool shut = false;
    // The connection has ended: nothing will be written any more.
    bool dead = false;
    // Posts a flush to the connection's thread; called with the mutex held.
    std::function<void()> postFlush;
    // Run on the connection's thread once nothing waits or is on its way (teardown).
    std::function<void()> whenDrained;

    std::size_t Unsent() const { return pending.size() + inFlight; }
    void RequestFlush() {
        if (!writing && !flushPosted && postFlush) {
            flushPosted = true;
            postFlush();
        }
    }
};

// The layer under the WebSocket stream: reads pass through; writes join the
// connection's Outgoing, which the connection writes to the next layer itself.
template <class Next> class QueuedStream {
public:
    using executor_type = typename Next::executor_type;
    using next_layer_type = Next;

    template <class... Args>
    explicit QueuedStream(Outgoing& out, Args&&... args) : out(&out), next(std::forward<Args>(args)...) {}

    executor_type get_executor() noexcept { return next.get_executor(); }
    Next& next_layer() noexcept { return next; }
    const Next& next_layer() const noexcept { return next; }
    Outgoing& Queue() { return *out; }

    template <class MutableBuffers, class Handler>
    auto async_read_some(const MutableBuffers& buffers, Handler&& handler) {
        return next.async_read_some(buffers, std::forward<Handler>(handler));
    }

    // The library's writes: queued behind what waits, done at once as far as it knows.
    template <class ConstBuffers, class Handler>
    auto async_write_some(const ConstBuffers& buffers, Handler&& handler) {
        const std::size_t n = boost::asio::buffer_size(buffers);
        {
            std::lock_guard lock(out->mutex);
            if (!out->dead) {
                for (auto b : boost::beast::buffers_range_ref(buffers))
                    out->pending.append(static_cast<const char*>(b.data()), b.size());
                out->RequestFlush();
            }
        }
        return boost::asio::async_initiate<Handler, void(boost::system::error_code, std::size_t)>(
            [this, n](auto h) {
                boost::asio::post(next.get_executor(), boost::beast::bind_front_handler(
                                                           std::move(h), boost::system::error_code{}, n));
            },
            handler);
    }

private:
    Outgoing* out;
    Next next;
};

// The WebSocket library tears a connection down once its close handshake is done:
// first everything queued goes out.
template <class Next, class Handler>
void async_teardown(boost::beast::role_type role, QueuedStream<Next>& stream, Handler&& handler) {
    auto& out = stream.Queue();
    // The library's handler moves but does not copy, and the wait holds a std::function.
    auto held = std::make_shared<std::decay_t<Handler>>(std::forward<Handler>(handler));
    // From here the TLS layer closes: nothing more may be written beside it.
    auto go = [role, &stream, &out, held] {
        {
            std::lock_guard lock(out.mutex);
            out.dead = true;
            out.pending.clear();
        }
        using boost::beast::websocket::async_teardown;
        async_teardown(role, stream.next_layer(), std::move(*held));
    };
    std::unique_lock lock(out.mutex);
    // No message after the close; what is queued before it (the close frame) goes first.
    out.shut = true;
    // Once the connection has ended nothing more drains: the teardown goes on over the closed
    // socket as soon as no write is on its way (two writes at once would break the stream).
    if (!out.writing && (out.dead || out.pending.empty())) {
        lock.unlock();
        go();
        return;
    }
    out.whenDrained = std::move(go);
}

template <class Next>
void teardown(boost::beast::role_type role, QueuedStream<Next>& stream, boost::system::error_code& ec) {
    using boost::beast::websocket::teardown;
    teardown(role, stream.next_layer(), ec);
}

class WebSocketServerCore {
public:
    using ConnectionId = std::uint64_t;

    struct Handlers {
        // A connection finished its upgrade to the given target (path and query).
        std::function<void(ConnectionId, const std::string& target)> OnOpen;
        std::function<void(ConnectionId, std::string payload, bool binary)> OnMessage;
        // Set: called for each message on the connection's thread instead (it must touch
        // nothing of the owner's), and what it returns runs on the owner's thread in order:
        // a message can be decoded there, leaving the owner's thread to route.
        std::function<std::function<void()>(ConnectionId, std::string payload, bool binary)> Prepare;
        // The connection is gone; why says how (for logs).
        std::function<void(ConnectionId, const std::string& why)> OnClose;
        // A message outgrew maxMessageBytes and its connection stopped reading; the owner
        // closes it (with its own last word). Unset: the core closes it with 1009.
        std::function<void(ConnectionId)> OnTooLarge;
    };

    struct Options {
        std::string host = "127.0.0.1";
        std::uint16_t port = 0;
        std::optional<SelfSignedCertificate> tls;
        std::size_t maxMessageBytes = 16 * 1024 * 1024;
        std::size_t maxQueuedBytes = 16 * 1024 * 1024;
        std::size_t dropAboveBytes = 256 * 1024;
        std::chrono::milliseconds handshakeTimeout{10000};
        std::chrono::milliseconds idleTimeout{15000};
        std::chrono::milliseconds closeTimeout{5000};
        int ioThreads = 0;
        // Connections at once; 0: what the open-file limit leaves room for, less a reserve
        // the process needs for itself. Beyond it the accept loop waits for one to end.
        std::size_t maxConnections = 0;
        // The accept loop's trouble (out of descriptors), once per pause; owner's thread.
        std::function<void(const std::string&)> log;
    };

    // What Send did with a message: Refused when the connection is unknown or closing,
    // Overflowed when it was cut for what waits unsent.
    enum class Sent { Queued, Dropped, Refused, Overflowed };

    WebSocketServerCore(boost::asio::io_context& ioc, Options options, Handlers handlers)
        : ioc(ioc), options(std::move(options)), handlers(std::move(handlers)),
          tlsContext(boost::asio::ssl::context::tls_server), acceptor(ioc), acceptRetry(ioc) {
        if (this->options.tls) {
            tlsContext.set_options(boost::asio::ssl::context::default_workarounds |
                                   boost::asio::ssl::context::no_sslv2 | boost::asio::ssl::context::no_sslv3);
            const auto& cert = this->options.tls->certificatePem;
            const auto& key = this->options.tls->privateKeyPem;
            tlsContext.use_certificate_chain(boost::asio::buffer(cert.data(), cert.size()));
            tlsContext.use_private_key(boost::asio::buffer(key.data(), key.size()),
                                       boost::asio::ssl::context::pem);
        }
        namespace ip = boost::asio::ip;
        ip::tcp::endpoint endpoint(ip::make_address(this->options.host), this->options.port);
        acceptor.open(endpoint.protocol());
        acceptor.set_option(boost::asio::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen();
        port = acceptor.local_endpoint().port();
        for (int i = 0; i < this->options.ioThreads; ++i)
            workers.push_back(std::make_unique<Worker>());
    }

    ~WebSocketServerCore() { Stop(); }

    std::uint16_t Port() const { return port; }

    void Start() {
        if (options.maxConnections == 0) {
            rlimit limit{};
            const rlim_t files = getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : 1024;
            options.maxConnections = files > 2 * FileReserve ? files - FileReserve : FileReserve;
        }
        for (auto& w : workers)
            w->thread = std::thread([c = &w->context] { c->run(); });
        Accept();
    }

    // Stops accepting, cuts every connection without their close handlers and joins the
    // core's threads.
    void Stop() {
        if (stopped)
            return;
        stopped = true;
        boost::system::error_code ignored;
        acceptor.close(ignored);
        acceptRetry.cancel();
        auto all = std::move(connections);
        connections.clear();
        for (auto& [id, c] : all)
            c->Shutdown();
        all.clear();
        // What the connections' threads still had to do is dropped: their sockets close
        // when the core goes.
        for (auto& w : workers) {
            w->guard.reset();
            w->context.stop();
        }
        for (auto& w : workers)
            if (w->thread.joinable())
                w->thread.join();
    }

    // A message for the connection: Refused when it is unknown or closing, Overflowed when
    // its unsent bytes would pass maxQueuedBytes (it is cut, and its OnClose says so).
    Sent Send(ConnectionId id, std::string_view payload, bool binary, bool droppable = false) {
        auto it = connections.find(id);
        if (it == connections.end())
            return Sent::Refused;
        return it->second->Queue(payload, binary, droppable);
    }

    // Closing handshake with code and reason, after what is queued.
    void Close(ConnectionId id, int code, std::string reason) {
        if (auto it = connections.find(id); it != connections.end())
            it->second->RequestClose(code, std::move(reason));
    }

    // Cuts the TCP connection at once, as a lost network would.
    void Drop(ConnectionId id) {
        if (auto it = connections.find(id); it != connections.end())
            it->second->RequestCut();
    }

    std::size_t ConnectionCount() const { return connections.size(); }
    bool IsTls() const { return options.tls.has_value(); }
    // Messages dropped so far because too much waited unsent (benchmarks).
    std::uint64_t DroppedMessages() const { return dropped.load(); }

    // CPU time the core's own threads have used (benchmarks); zero without them.
    std::chrono::nanoseconds CpuTime() const {
        std::chrono::nanoseconds total{};
        for (const auto& w : workers) {
            clockid_t clock;
            timespec ts{};
            if (w->thread.joinable() && pthread_getcpuclockid(w->thread.native_handle(), &clock) == 0 &&
                clock_gettime(clock, &ts) == 0)
                total += std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
        }
        return total;
    }

private:
    struct Worker {
        boost::asio::io_context context{1};
        boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard =
            boost::asio::make_work_guard(context);
        std::thread thread;
    };

    struct Connection {
        virtual ~Connection() = default;
        // Connection's thread.
        virtual void Begin() = 0;
        // Owner's thread.
        virtual Sent Queue(std::string_view payload, bool binary, bool droppable) = 0;
        virtual void RequestClose(int code, std::string reason) = 0;
        virtual void RequestCut() = 0;
        virtual void Shutdown() = 0;
    };

    template <bool Tls> class TypedConnection;

    // The context a new connection lives on: the owner's, or the next of the core's threads.
    boost::asio::io_context& NextContext() {
        if (workers.empty())
            return ioc;
        return workers[nextWorker++ % workers.size()]->context;
    }

    // At most this many of a connection's messages wait for the owner's thread; then its
    // reading pauses, so a flooding client waits for its own turn instead of queueing
    // ahead of everyone else's.
    static constexpr int MaxAtOwner = 8;
    // Descriptors kept free of connections: the process's own files, sockets and pipes
    // (the sanitizers' among them) must still open when the clients take all they may.
    static constexpr rlim_t FileReserve = 64;

    void Accept();
    void AcceptLater(const boost::system::error_code& ec);

    void Log(const std::string& line) {
        if (options.log)
            options.log(line);
    }

    // From the connections' threads to the owner's; nothing runs once stopped.
    template <typename F> void OnOwner(F&& f) {
        boost::asio::post(ioc, [this, f = std::forward<F>(f)]() mutable {
            if (!stopped)
                f();
        });
    }

    void Opened(ConnectionId id, const std::string& target) {
        if (connections.count(id) && handlers.OnOpen)
            handlers.OnOpen(id, target);
    }
    void Received(ConnectionId id, std::string payload, bool binary) {
        if (connections.count(id) && handlers.OnMessage)
            handlers.OnMessage(id, std::move(payload), binary);
    }
    void TooLarge(ConnectionId id) {
        if (!connections.count(id))
            return;
        if (handlers.OnTooLarge)
            handlers.OnTooLarge(id);
        else
            Close(id, 1009, "Message too big");
    }
    // wasOpen: the upgrade had finished, so the owner knew the connection.
    void Ended(ConnectionId id, const std::string& why, bool wasOpen) {
        if (connections.erase(id) == 0)
            return;
        if (full && connections.size() < options.maxConnections) {
            full = false;
            Log("accepting connections again");
            Accept();
        }
        if (wasOpen && handlers.OnClose)
            handlers.OnClose(id, why);
    }

    boost::asio::io_context& ioc;
    Options options;
    Handlers handlers;
    boost::asio::ssl::context tlsContext;
    boost::asio::ip::tcp::acceptor acceptor;
    boost::asio::steady_timer acceptRetry;
    std::chrono::milliseconds acceptBackoff{0};
    // At maxConnections: the loop waits for one to end.
    bool full = false;
    std::uint16_t port = 0;
    ConnectionId lastId = 0;
    bool stopped = false;
    std::atomic<std::uint64_t> dropped{0};
    std::map<ConnectionId, std::shared_ptr<Connection>> connections;
    std::vector<std::unique_ptr<Worker>> workers;
    std::size_t nextWorker = 0;
};

template <bool Tls>
class WebSocketServerCore::TypedConnection final : public Connection,
                                                   public std::enable_shared_from_this<TypedConnection<Tls>> {
public:
    using Lowest = boost::beast::tcp_stream;
    using Secure = std::conditional_t<Tls, boost::beast::ssl_stream<Lowest>, Lowest>;
    using Next = QueuedStream<Secure>;

    TypedConnection(WebSocketServerCore& server, ConnectionId id, boost::asio::ip::tcp::socket socket)
        : server(server), id(id), ws(MakeStream(server, out, std::move(socket))) {}

    void Begin() override {
        {
            std::lock_guard lock(out.mutex);
            std::weak_ptr<TypedConnection> weak = this->shared_from_this();
            auto executor = ws.get_executor();
            out.postFlush = [weak, executor] {
                boost::asio::post(executor, [weak] {
                    if (auto self = weak.lock())
                        self->Flush();
                });
            };
        }
        auto self = this->shared_from_this();
        // Messages are small and latency matters: no waiting for more bytes to fill a segment.
        boost::system::error_code ignored;
        Transport().socket().set_option(boost::asio::ip::tcp::no_delay(true), ignored);
        Transport().expires_after(server.options.handshakeTimeout);
        if constexpr (Tls) {
            Secured().async_handshake(boost::asio::ssl::stream_base::server,
                                      [self](boost::system::error_code ec) {
                                          if (ec)
                                              return self->End("TLS handshake failed: " + ec.message());
                                          self->Upgrade();
                                      });
        } else {
            Upgrade();
        }
    }

    Sent Queue(std::string_view payload, bool binary, bool droppable) override {
        std::lock_guard lock(out.mutex);
        if (out.shut)
            return Sent::Refused;
        const auto unsent = out.Unsent();
        if (droppable && unsent > server.options.dropAboveBytes) {
            server.dropped.fetch_add(1, std::memory_order_relaxed);
            return Sent::Dropped;
        }
        if (unsent + payload.size() + 10 > server.options.maxQueuedBytes) {
            out.shut = true;
            auto self = this->shared_from_this();
            boost::asio::post(ws.get_executor(), [self, unsent] {
                self->End("more than " + std::to_string(self->server.options.maxQueuedBytes) +
                          " bytes waited unsent (" + std::to_string(unsent) + " already)");
            });
            return Sent::Overflowed;
        }
        AppendFrame(out.pending, payload, binary);
        // The owner knows a connection once its upgrade is done, so this never precedes the
        // upgrade's answer.
        out.RequestFlush();
        return Sent::Queued;
    }

    void RequestClose(int code, std::string reason) override {
        {
            std::lock_guard lock(out.mutex);
            if (out.shut)
                return;
            out.shut = true;
        }
        auto self = this->shared_from_this();
        boost::asio::post(ws.get_executor(), [self, code, reason = std::move(reason)] {
            self->closeReason.code = static_cast<std::uint16_t>(code);
            // A close frame holds at most 123 bytes of reason.
            self->closeReason.reason = reason.substr(0, self->closeReason.reason.max_size()).c_str();
            self->closeRequested = true;
            if (!self->open)
                return self->Cut(false);
            self->CloseWhenDrained();
        });
    }

    void RequestCut() override {
        auto self = this->shared_from_this();
        boost::asio::post(ws.get_executor(), [self] { self->Cut(false); });
    }

    void Shutdown() override {
        {
            std::lock_guard lock(out.mutex);
            out.shut = true;
            out.dead = true;
            // A close waiting for the queue to drain holds the connection itself; once the
            // connection's thread stops, nothing else would let it go.
            out.whenDrained = nullptr;
        }
        auto self = this->shared_from_this();
        // At once when the connection shares the caller's thread.
        boost::asio::dispatch(ws.get_executor(), [self] {
            self->quiet = true;
            self->Cut(true);
        });
    }

private:
    static boost::beast::websocket::stream<Next> MakeStream(WebSocketServerCore& server, Outgoing& out,
                                                            boost::asio::ip::tcp::socket socket) {
        if constexpr (Tls)
            return boost::beast::websocket::stream<Next>(out, std::move(socket), server.tlsContext);
        else
            return boost::beast::websocket::stream<Next>(out, std::move(socket));
    }

    // An unmasked frame of the whole message, as a server sends it.
    static void AppendFrame(std::string& to, std::string_view payload, bool binary) {
        to.push_back(static_cast<char>(0x80 | (binary ? 0x2 : 0x1)));
        const auto n = payload.size();
        if (n < 126) {
            to.push_back(static_cast<char>(n));
        } else if (n <= 0xFFFF) {
            to.push_back(static_cast<char>(126));
            to.push_back(static_cast<char>((n >> 8) & 0xFF));
            to.push_back(static_cast<char>(n & 0xFF));
        } else {
            to.push_back(static_cast<char>(127));
            for (int shift = 56; shift >= 0; shift -= 8)
                to.push_back(static_cast<char>((static_cast<std::uint64_t>(n) >> shift) & 0xFF));
        }
        to.append(payload);
    }

    Lowest& Transport() { return boost::beast::get_lowest_layer(ws); }
    Secure& Secured() { return ws.next_layer().next_layer(); }

    void Upgrade() {
        auto self = this->shared_from_this();
        // The request is read here, before the upgrade, so its target reaches OnOpen.
        boost::beast::http::async_read(Secured(), buffer, request,
                                       [self](boost::system::error_code ec, std::size_t) {
                                           if (ec)
                                               return self->End("upgrade request failed: " + ec.message());
                                           self->AcceptUpgrade();
                                       });
    }

    void AcceptUpgrade() {
        auto self = this->shared_from_this();
        Transport().expires_never();
        boost::beast::websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = server.options.closeTimeout;
        timeouts.idle_timeout = server.options.idleTimeout;
        timeouts.keep_alive_pings = true;
        ws.set_option(timeouts);
        // ReadNext enforces the limit piece by piece, with an answer of the owner's.
        ws.read_message_max(0);
        target = std::string(request.target());
        ws.async_accept(request, [self](boost::system::error_code ec) {
            if (ec)
                return self->End("upgrade failed: " + ec.message());
            self->open = true;
            self->server.OnOwner(
                [s = &self->server, id = self->id, target = self->target] { s->Opened(id, target); });
            self->ReadNext();
            std::lock_guard lock(self->out.mutex);
            if (!self->out.pending.empty())
                self->out.RequestFlush();
        });
    }

    // Reads a message piece by piece, so one over the limit is noticed here
    // (and its sender told so) before the whole of it has arrived.
    void ReadNext() {
        auto self = this->shared_from_this();
        ws.async_read_some(buffer, 64 * 1024, [self](boost::system::error_code ec, std::size_t) {
            if (ec) {
                if (ec == boost::beast::websocket::error::closed)
                    return self->End(self->closing ? "closed by the server" : "closed by the client");
                return self->End(ec.message());
            }
            if (self->ended)
                return;
            if (self->buffer.size() > self->server.options.maxMessageBytes) {
                self->buffer.consume(self->buffer.size());
                self->tooLarge = true;
                self->server.OnOwner([s = &self->server, id = self->id] { s->TooLarge(id); });
                return;
            }
            if (!self->ws.is_message_done())
                return self->ReadNext();
            auto payload = boost::beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            const bool binary = !self->ws.got_text();
            self->atOwner.fetch_add(1);
            if (self->server.handlers.Prepare) {
                auto job = self->server.handlers.Prepare(self->id, std::move(payload), binary);
                self->server.OnOwner(
                    [s = &self->server, id = self->id, job = std::move(job), weak = self->weak_from_this()] {
                        if (s->connections.count(id))
                            job();
                        if (auto c = weak.lock())
                            c->Handled();
                    });
            } else {
                self->server.OnOwner([s = &self->server, id = self->id, payload = std::move(payload), binary,
                                      weak = self->weak_from_this()]() mutable {
                    s->Received(id, std::move(payload), binary);
                    if (auto c = weak.lock())
                        c->Handled();
                });
            }
            if (self->atOwner.load() >= MaxAtOwner) {
                self->readPaused = true;
                return;
            }
            self->ReadNext();
        });
    }

    // Owner's thread: one message was handled; the reading goes on if it waited for that.
    void Handled() {
        if (atOwner.fetch_sub(1) != MaxAtOwner)
            return;
        auto self = this->shared_from_this();
        boost::asio::post(ws.get_executor(), [self] {
            if (self->readPaused && !self->ended) {
                self->readPaused = false;
                self->ReadNext();
            }
        });
    }

    // Writes what waits, all of it at once.
    void Flush() {
        {
            std::lock_guard lock(out.mutex);
            out.flushPosted = false;
            if (out.writing || out.pending.empty() || ended)
                return;
            std::swap(writing, out.pending);
            out.pending.clear();
            out.inFlight = writing.size();
            out.writing = true;
        }
        auto self = this->shared_from_this();
        boost::asio::async_write(Secured(), boost::asio::buffer(writing),
                                 [self](boost::system::error_code ec, std::size_t) {
                                     std::function<void()> drained;
                                     {
                                         std::lock_guard lock(self->out.mutex);
                                         self->out.writing = false;
                                         self->out.inFlight = 0;
                                         if (ec || self->out.dead || self->out.pending.empty())
                                             drained = std::move(self->out.whenDrained);
                                     }
                                     // A big message should not keep its buffer for the connection's life.
                                     if (self->writing.capacity() > 256 * 1024)
                                         std::string().swap(self->writing);
                                     else
                                         self->writing.clear();
                                     if (ec)
                                         self->End(ec.message());
                                     if (drained)
                                         return drained();
                                     if (!ec)
                                         self->Flush();
                                 });
    }

    void CloseWhenDrained() {
        std::unique_lock lock(out.mutex);
        if (out.writing || !out.pending.empty()) {
            std::weak_ptr<TypedConnection> weak = this->shared_from_this();
            out.whenDrained = [weak] {
                if (auto self = weak.lock())
                    self->StartClose();
            };
            return;
        }
        lock.unlock();
        StartClose();
    }

    void StartClose() {
        if (closing || ended)
            return;
        closing = true;
        auto self = this->shared_from_this();
        ws.async_close(closeReason, [self](boost::system::error_code) {
            self->Cut(false);
            // Without a read pending (a message over the limit stopped reading) nothing else ends it.
            self->End(self->tooLarge ? "message too big" : "closed by the server");
        });
    }

    void Cut(bool quietly) {
        if (quietly)
            quiet = true;
        boost::system::error_code ignored;
        Transport().socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
        Transport().socket().close(ignored);
    }

    void End(const std::string& why) {
        if (ended)
            return;
        ended = true;
        std::function<void()> drained;
        {
            std::lock_guard lock(out.mutex);
            out.shut = true;
            out.dead = true;
            out.pending.clear();
            // What waited for the queue to drain goes on now, or after the write on its way.
            if (!out.writing)
                drained = std::move(out.whenDrained);
        }
        Cut(quiet);
        if (!quiet)
            server.OnOwner([s = &server, id = id, why, wasOpen = open] { s->Ended(id, why, wasOpen); });
        if (drained)
            drained();
    }

    WebSocketServerCore& server;
    ConnectionId id;
    Outgoing out;
    boost::beast::websocket::stream<Next> ws;
    boost::beast::flat_buffer buffer;
    boost::beast::http::request<boost::beast::http::string_body> request;
    std::string target;
    // The bytes of the write on its way (connection's thread).
    std::string writing;
    boost::beast::websocket::close_reason closeReason;
    // Messages posted to the owner and not yet handled.
    std::atomic<int> atOwner{0};
    // Connection's thread only.
    bool readPaused = false;
    bool open = false;
    bool closing = false;
    bool closeRequested = false;
    bool ended = false;
    bool quiet = false;
    bool tooLarge = false;
};

inline void WebSocketServerCore::Accept() {
    acceptor.async_accept([this](boost::system::error_code ec, boost::asio::ip::tcp::socket accepted) {
        if (stopped)
            return;
        if (ec)
            return AcceptLater(ec);
        if (acceptBackoff.count() != 0) {
            acceptBackoff = std::chrono::milliseconds(0);
            Log("accepting connections again");
        }
        auto id = ++lastId;
        // The connection and its socket live on one context; the accept itself stays on the
        // owner's, so nothing of a connection's context waits in the owner's when they stop.
        auto& context = NextContext();
        boost::system::error_code moveEc;
        const auto protocol = accepted.local_endpoint(moveEc).protocol();
        boost::asio::ip::tcp::socket socket(context);
        if (!moveEc)
            socket.assign(protocol, accepted.release(moveEc), moveEc);
        if (moveEc)
            return Accept();
        auto executor = socket.get_executor();
        std::shared_ptr<Connection> c;
        if (options.tls)
            c = std::make_shared<TypedConnection<true>>(*this, id, std::move(socket));
        else
            c = std::make_shared<TypedConnection<false>>(*this, id, std::move(socket));
        connections[id] = c;
        boost::asio::post(executor, [c] { c->Begin(); });
        if (connections.size() >= options.maxConnections) {
            full = true;
            Log("accepting paused: " + std::to_string(connections.size()) +
                " connections, the most the open-file limit leaves room for");
            return;
        }
        Accept();
    });
}

// Out of descriptors (or memory) the listening socket is still good: the loop waits a
// moment, longer each time in a row, and tries again, logging once per pause.
inline void WebSocketServerCore::AcceptLater(const boost::system::error_code& ec) {
    if (ec == boost::asio::error::operation_aborted || !acceptor.is_open())
        return;
    if (acceptBackoff.count() == 0)
        Log("accepting paused: " + ec.message());
    acceptBackoff =
        std::min(std::chrono::milliseconds(1000), std::max(std::chrono::milliseconds(50), acceptBackoff * 2));
    acceptRetry.expires_after(acceptBackoff);
    acceptRetry.async_wait([this](boost::system::error_code waitEc) {
        if (!waitEc && !stopped)
            Accept();
    });
}

} // namespace Tools::detail
