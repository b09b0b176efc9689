#include "tools/signalserver/Server.h"

// Boost 1.74 uses std::exchange without including it.
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <condition_variable>
#include <deque>
#include <fmt/format.h>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/call/SignalingFrame.h"
#include "platform/call/Utf16.h"
#include "tools/signalserver/SelfSignedCertificate.h"

namespace SignalServer {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Call::ConnectionId;
using Call::NetEventType;
using Frame = std::shared_ptr<const std::vector<std::uint8_t>>;

std::optional<std::string> ReceivedMessage::Text() const { return Call::Utf16LE::Decode(bytes); }

namespace {

// Room names are session ids (at most 256 characters); this leaves room for any UTF-8.
constexpr std::size_t MaxAddressBytes = 1024;

Frame MakeFrame(NetEventType type, ConnectionId id, std::span<const std::uint8_t> payload = {}) {
    return std::make_shared<const std::vector<std::uint8_t>>(Call::SignalingFrame::Encode(type, id, payload));
}

class Client : public std::enable_shared_from_this<Client> {
public:
    explicit Client(ClientId id) : id(id) {}
    virtual ~Client() = default;
    virtual void Start() = 0;
    // Server thread only.
    virtual void Send(Frame frame) = 0;
    virtual void Close() = 0;
    const ClientId id;
};

} // namespace

struct Server::Impl {
    struct Link {
        ClientId peer = 0;
        ConnectionId peerId;
    };
    struct ClientState {
        std::shared_ptr<Client> client;
        std::string room;
        bool listening = false;
        ConnectionId serverConnection;
        std::int16_t nextIncoming = 0;
        std::map<ConnectionId, Link> links;
        // Ids of connections that ended: a late message for one is dropped, not a fault.
        std::set<ConnectionId> ended;
    };
    // What a state change sends and closes, carried out after the lock is released.
    struct Outbox {
        std::vector<std::pair<std::shared_ptr<Client>, Frame>> frames;
        std::vector<std::pair<std::shared_ptr<Client>, std::string>> closes;
    };

    explicit Impl(ServerOptions options) : options(std::move(options)) {}

    ServerOptions options;
    asio::io_context io{1};
    std::optional<ssl::context> tls;
    tcp::acceptor acceptor{io};
    std::thread thread;
    std::uint16_t port = 0;
    std::string certificateFile;
    bool started = false;
    bool stopped = false;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::map<ClientId, ClientState> clients;
    std::map<std::string, std::vector<ClientId>> rooms;
    std::vector<ReceivedMessage> received;
    std::function<void(const ReceivedMessage&)> onServerMessage;
    ClientId nextClient = 1;
    // Counts state changes, so a waiter never misses one between its check and its wait.
    std::uint64_t version = 0;

    void Log(const std::string& line) {
        if (options.log)
            options.log(line);
    }

    void Flush(Outbox& out) {
        {
            std::lock_guard lock(mutex);
            ++version;
        }
        for (auto& [client, frame] : out.frames)
            asio::post(io, [client, frame] { client->Send(frame); });
        for (auto& [client, reason] : out.closes) {
            Log(fmt::format("closing client {}: {}", client->id, reason));
            asio::post(io, [client] { client->Close(); });
        }
        changed.notify_all();
    }

    static ConnectionId Allocate(ClientState& state) {
        for (int tries = 0; tries < Call::SignalingFrame::FirstOutgoingId; ++tries) {
            ConnectionId id(state.nextIncoming);
            state.nextIncoming = static_cast<std::int16_t>((state.nextIncoming + 1) % Call::SignalingFrame::FirstOutgoingId);
            if (state.links.count(id) == 0 && id != state.serverConnection && state.ended.count(id) == 0)
                return id;
        }
        // Every id was used once: forget the ended ones and reuse them.
        state.ended.clear();
        return Allocate(state);
    }

    void Connect(ClientId a, ConnectionId aId, ClientId b, Outbox& out) {
        auto& sa = clients.at(a);
        auto& sb = clients.at(b);
        const ConnectionId bId = Allocate(sb);
        sa.links[aId] = Link{b, bId};
        sb.links[bId] = Link{a, aId};
        const std::uint8_t offers = 1, answers = 0;
        out.frames.emplace_back(sa.client, MakeFrame(NetEventType::NewConnection, aId, std::span(&offers, 1)));
        out.frames.emplace_back(sb.client, MakeFrame(NetEventType::NewConnection, bId, std::span(&answers, 1)));
    }

    void EndLink(ClientState& state, ConnectionId id, Outbox& out) {
        auto it = state.links.find(id);
        if (it == state.links.end())
            return;
        const Link link = it->second;
        state.links.erase(it);
        state.ended.insert(id);
        auto peer = clients.find(link.peer);
        if (peer != clients.end()) {
            peer->second.links.erase(link.peerId);
            peer->second.ended.insert(link.peerId);
            out.frames.emplace_back(peer->second.client, MakeFrame(NetEventType::Disconnected, link.peerId));
        }
    }

    void Unlisten(ClientId id, ClientState& state, Outbox& out) {
        while (!state.links.empty())
            EndLink(state, state.links.begin()->first, out);
        if (state.listening) {
            auto& members = rooms[state.room];
            std::erase(members, id);
            if (members.empty())
                rooms.erase(state.room);
            Log(fmt::format("client {} left room {}", id, state.room));
        }
        state.listening = false;
        state.room.clear();
        state.serverConnection = ConnectionId::Invalid();
    }

    // Server thread. Returns why the client must be closed, or nothing.
    std::optional<std::string> HandleFrame(ClientId id, std::span<const std::uint8_t> bytes) {
        auto event = Call::SignalingFrame::Decode(bytes);
        if (!event)
            return "malformed frame";
        Outbox out;
        std::optional<std::string> fault;
        std::optional<ReceivedMessage> toServer;
        std::function<void(const ReceivedMessage&)> handler;
        {
            std::lock_guard lock(mutex);
            auto found = clients.find(id);
            if (found == clients.end())
                return std::nullopt;
            auto& state = found->second;
            switch (event->type) {
            case NetEventType::ServerInitialized: {
                std::string address(event->data.begin(), event->data.end());
                if (state.listening || address.empty() || address.size() > MaxAddressBytes) {
                    out.frames.emplace_back(state.client, MakeFrame(NetEventType::ServerInitFailed, event->connectionId));
                    break;
                }
                state.listening = true;
                state.room = address;
                state.serverConnection = Allocate(state);
                out.frames.emplace_back(state.client, MakeFrame(NetEventType::ServerInitialized, state.serverConnection,
                                                                event->data));
                auto& members = rooms[address];
                for (ClientId other : members)
                    Connect(id, Allocate(state), other, out);
                members.push_back(id);
                Log(fmt::format("client {} listens in room {} ({} listeners)", id, address, members.size()));
                break;
            }
            case NetEventType::ServerClosed:
                if (state.listening) {
                    Unlisten(id, state, out);
                    out.frames.emplace_back(state.client, MakeFrame(NetEventType::ServerClosed, ConnectionId::Invalid()));
                }
                break;
            case NetEventType::NewConnection: {
                const ConnectionId wanted = event->connectionId;
                if (wanted.id < Call::SignalingFrame::FirstOutgoingId || state.links.count(wanted) != 0) {
                    fault = fmt::format("connect with an unusable connection id {}", wanted.id);
                    break;
                }
                std::string address(event->data.begin(), event->data.end());
                auto room = rooms.find(address);
                std::optional<ClientId> target;
                if (room != rooms.end())
                    for (ClientId other : room->second)
                        if (other != id) {
                            target = other;
                            break;
                        }
                if (!target) {
                    out.frames.emplace_back(state.client, MakeFrame(NetEventType::ConnectionFailed, wanted));
                    break;
                }
                state.ended.erase(wanted);
                Connect(id, wanted, *target, out);
                break;
            }
            case NetEventType::Disconnected:
                EndLink(state, event->connectionId, out);
                break;
            case NetEventType::ReliableMessageReceived:
            case NetEventType::UnreliableMessageReceived: {
                const bool reliable = event->type == NetEventType::ReliableMessageReceived;
                if (state.listening && event->connectionId == state.serverConnection) {
                    ReceivedMessage message{id, state.room, std::move(event->data), reliable};
                    received.push_back(message);
                    toServer = std::move(message);
                    handler = onServerMessage;
                    break;
                }
                auto link = state.links.find(event->connectionId);
                if (link == state.links.end()) {
                    if (state.ended.count(event->connectionId) == 0)
                        fault = fmt::format("message for connection {}, which is not the sender's",
                                            event->connectionId.id);
                    break;
                }
                auto& peer = clients.at(link->second.peer);
                out.frames.emplace_back(peer.client, MakeFrame(event->type, link->second.peerId, event->data));
                break;
            }
            default:
                fault = fmt::format("unexpected frame type {}", Call::ToString(event->type));
                break;
            }
        }
        Flush(out);
        if (toServer && handler)
            handler(*toServer);
        return fault;
    }

    std::shared_ptr<Client> Add(std::function<std::shared_ptr<Client>(ClientId)> make) {
        std::lock_guard lock(mutex);
        const ClientId id = nextClient++;
        auto client = make(id);
        clients[id].client = client;
        ++version;
        changed.notify_all();
        return client;
    }

    void Gone(ClientId id, const std::string& reason) {
        Outbox out;
        {
            std::lock_guard lock(mutex);
            auto it = clients.find(id);
            if (it == clients.end())
                return;
            Unlisten(id, it->second, out);
            clients.erase(it);
        }
        Log(fmt::format("client {} gone: {}", id, reason));
        Flush(out);
    }

    // A fault: the client is removed at once (its peers learn now) and its socket closed.
    void Fault(ClientId id, const std::string& reason) {
        std::shared_ptr<Client> client;
        {
            std::lock_guard lock(mutex);
            auto it = clients.find(id);
            if (it != clients.end())
                client = it->second.client;
        }
        if (!client)
            return;
        Log(fmt::format("closing client {}: {}", id, reason));
        Gone(id, reason);
        client->Close();
    }

    void Accept();
};

namespace {

template <typename Stream> class Session final : public Client {
public:
    Session(ClientId id, Server::Impl& server, Stream stream)
        : Client(id), server(server), ws(std::move(stream)) {}

    void Start() override {
        if constexpr (IsTls) {
            beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(30));
            ws.next_layer().async_handshake(ssl::stream_base::server,
                                            [self = Self()](beast::error_code ec) {
                                                if (ec)
                                                    return self->server.Gone(self->id, "TLS handshake failed: " + ec.message());
                                                self->Accept();
                                            });
        } else {
            Accept();
        }
    }

    void Send(Frame frame) override {
        if (closing)
            return;
        queue.push_back(std::move(frame));
        if (queue.size() == 1)
            WriteNext();
    }

    void Close() override {
        if (closing)
            return;
        closing = true;
        if (!writing)
            CloseNow();
    }

private:
    static constexpr bool IsTls = !std::is_same_v<Stream, beast::tcp_stream>;

    std::shared_ptr<Session> Self() { return std::static_pointer_cast<Session>(shared_from_this()); }

    void Accept() {
        beast::get_lowest_layer(ws).expires_never();
        ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws.read_message_max(server.options.maxFrameBytes);
        ws.binary(true);
        ws.async_accept([self = Self()](beast::error_code ec) {
            if (ec)
                return self->server.Gone(self->id, "WebSocket handshake failed: " + ec.message());
            self->server.Log(fmt::format("client {} connected", self->id));
            self->Read();
        });
    }

    void Read() {
        ws.async_read(buffer, [self = Self()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec) {
            if (ec == websocket::error::message_too_big) {
                server.Fault(id, fmt::format("frame over {} bytes", server.options.maxFrameBytes));
                return;
            }
            server.Gone(id, ec == websocket::error::closed ? "closed" : ec.message());
            return;
        }
        if (closing)
            return;
        if (!ws.got_binary()) {
            server.Fault(id, "text frame");
            return;
        }
        std::vector<std::uint8_t> bytes(buffer.size());
        asio::buffer_copy(asio::buffer(bytes), buffer.data());
        buffer.consume(buffer.size());
        if (auto fault = server.HandleFrame(id, bytes)) {
            server.Fault(id, *fault);
            return;
        }
        Read();
    }

    void WriteNext() {
        writing = true;
        ws.async_write(asio::buffer(*queue.front()), [self = Self()](beast::error_code ec, std::size_t) {
            self->writing = false;
            self->queue.pop_front();
            if (ec) {
                self->queue.clear();
                return;
            }
            if (self->closing)
                return self->CloseNow();
            if (!self->queue.empty())
                self->WriteNext();
        });
    }

    void CloseNow() {
        queue.clear();
        if (!ws.is_open()) {
            beast::error_code ignored;
            beast::get_lowest_layer(ws).socket().close(ignored);
            return;
        }
        ws.async_close(websocket::close_code::policy_error, [self = Self()](beast::error_code) {
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        });
    }

    Server::Impl& server;
    websocket::stream<Stream> ws;
    beast::flat_buffer buffer;
    std::deque<Frame> queue;
    bool writing = false;
    bool closing = false;
};

} // namespace

void Server::Impl::Accept() {
    acceptor.async_accept(asio::make_strand(io), [self = this](beast::error_code ec, tcp::socket socket) {
        if (ec)
            return; // the acceptor was closed
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::shared_ptr<Client> client;
        if (self->tls) {
            using TlsStream = beast::ssl_stream<beast::tcp_stream>;
            client = self->Add([&](ClientId id) {
                return std::make_shared<Session<TlsStream>>(id, *self,
                                                            TlsStream(beast::tcp_stream(std::move(socket)), *self->tls));
            });
        } else {
            client = self->Add([&](ClientId id) {
                return std::make_shared<Session<beast::tcp_stream>>(id, *self, beast::tcp_stream(std::move(socket)));
            });
        }
        client->Start();
        self->Accept();
    });
}

Server::Server(ServerOptions options) : impl(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() { Stop(); }

std::uint16_t Server::Start() {
    if (impl->started)
        return impl->port;
    auto& options = impl->options;
    if (options.tls) {
        std::string cert = options.certificateFile, key = options.keyFile;
        if (cert.empty() || key.empty()) {
            auto made = SelfSignedCertificate::Ensure(options.dataDir);
            cert = made.certificateFile;
            key = made.keyFile;
        }
        impl->tls.emplace(ssl::context::tls_server);
        try {
            impl->tls->use_certificate_chain_file(cert);
            impl->tls->use_private_key_file(key, ssl::context::pem);
        } catch (const std::exception& e) {
            throw std::runtime_error(fmt::format("cannot load the certificate {}: {}", cert, e.what()));
        }
        impl->certificateFile = cert;
    }
    beast::error_code ec;
    const auto address = asio::ip::make_address(options.host, ec);
    if (ec)
        throw std::runtime_error(fmt::format("cannot listen on {}: {}", options.host, ec.message()));
    tcp::endpoint endpoint(address, options.port);
    impl->acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        impl->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        impl->acceptor.bind(endpoint, ec);
    if (!ec)
        impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error(fmt::format("cannot listen on {}:{}: {}", options.host, options.port, ec.message()));
    impl->port = impl->acceptor.local_endpoint().port();
    impl->started = true;
    impl->Accept();
    impl->thread = std::thread([impl = impl.get()] { impl->io.run(); });
    return impl->port;
}

void Server::Stop() {
    if (!impl->started || impl->stopped)
        return;
    impl->stopped = true;
    asio::post(impl->io, [impl = impl.get()] {
        beast::error_code ignored;
        impl->acceptor.close(ignored);
        std::vector<std::shared_ptr<Client>> all;
        {
            std::lock_guard lock(impl->mutex);
            for (auto& [id, state] : impl->clients)
                all.push_back(state.client);
        }
        for (auto& client : all)
            client->Close();
    });
    // Let the closing handshakes run briefly, then end the loop whatever is left.
    asio::steady_timer timer(impl->io, std::chrono::milliseconds(200));
    timer.async_wait([impl = impl.get()](beast::error_code) { impl->io.stop(); });
    if (impl->thread.joinable())
        impl->thread.join();
    std::lock_guard lock(impl->mutex);
    impl->clients.clear();
    impl->rooms.clear();
}

std::uint16_t Server::Port() const { return impl->port; }

std::string Server::Url() const {
    return fmt::format("{}://{}:{}/", impl->tls ? "wss" : "ws", impl->options.host, impl->port);
}

std::string Server::CertificateFile() const { return impl->certificateFile; }

std::size_t Server::ClientCount() const {
    std::lock_guard lock(impl->mutex);
    return impl->clients.size();
}

std::vector<ListenerInfo> Server::Listeners(const std::string& room) const {
    std::lock_guard lock(impl->mutex);
    std::vector<ListenerInfo> out;
    auto it = impl->rooms.find(room);
    if (it == impl->rooms.end())
        return out;
    for (ClientId id : it->second)
        out.push_back({id, impl->clients.at(id).serverConnection});
    return out;
}

bool Server::Send(ClientId client, std::span<const std::uint8_t> bytes, bool reliable) {
    Impl::Outbox out;
    {
        std::lock_guard lock(impl->mutex);
        auto it = impl->clients.find(client);
        if (it == impl->clients.end() || !it->second.listening)
            return false;
        out.frames.emplace_back(it->second.client,
                                MakeFrame(reliable ? NetEventType::ReliableMessageReceived
                                                   : NetEventType::UnreliableMessageReceived,
                                          it->second.serverConnection, bytes));
    }
    impl->Flush(out);
    return true;
}

bool Server::SendText(ClientId client, std::string_view text, bool reliable) {
    return Send(client, Call::Utf16LE::Encode(text), reliable);
}

std::vector<ReceivedMessage> Server::Received() const {
    std::lock_guard lock(impl->mutex);
    return impl->received;
}

bool Server::Drop(ClientId client) {
    std::shared_ptr<Client> target;
    {
        std::lock_guard lock(impl->mutex);
        auto it = impl->clients.find(client);
        if (it == impl->clients.end())
            return false;
        target = it->second.client;
    }
    asio::post(impl->io, [impl = impl.get(), target] {
        impl->Gone(target->id, "dropped");
        target->Close();
    });
    return true;
}

void Server::OnServerMessage(std::function<void(const ReceivedMessage&)> handler) {
    std::lock_guard lock(impl->mutex);
    impl->onServerMessage = std::move(handler);
}

bool Server::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(impl->mutex);
    while (true) {
        const auto seen = impl->version;
        lock.unlock();
        if (condition())
            return true;
        lock.lock();
        if (!impl->changed.wait_until(lock, deadline, [&] { return impl->version != seen; })) {
            lock.unlock();
            return condition();
        }
    }
}

} // namespace SignalServer
