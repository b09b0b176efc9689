#pragma once
// The accept loop and connections of the local WebSocket servers, on an I/O
// context their owner runs. Private to tools/: it includes Boost;
// the public face is Tools::WebSocketServer (its own thread) and the room
// server (which shares its thread with the UDP transport).
//
// Threads: every member, and every handler, runs on the context's one thread.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "tools/common/SelfSignedCertificate.h"

namespace Tools::detail {

class WebSocketServerCore {
public:
    using ConnectionId = std::uint64_t;

    struct Handlers {
        // A connection finished its upgrade to the given target (path and query).
        std::function<void(ConnectionId, const std::string& target)> OnOpen;
        std::function<void(ConnectionId, std::string payload, bool binary)> OnMessage;
        // The connection is gone; why says how (for logs).
        std::function<void(ConnectionId, const std::string& why)> OnClose;
        // A message outgrew maxMessageBytes; the connection closes with 1009 next.
        std::function<void(ConnectionId)> OnTooLarge;
    };

    struct Options {
        std::string host = "127.0.0.1";
        std::uint16_t port = 0;
        std::optional<SelfSignedCertificate> tls;
        std::size_t maxMessageBytes = 16 * 1024 * 1024;
    };

    WebSocketServerCore(boost::asio::io_context& ioc, Options options, Handlers handlers)
        : ioc(ioc), options(std::move(options)), handlers(std::move(handlers)),
          tlsContext(boost::asio::ssl::context::tls_server), acceptor(ioc) {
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
    }

    ~WebSocketServerCore() { Stop(); }

    std::uint16_t Port() const { return port; }

    void Start() { Accept(); }

    // Stops accepting and cuts every connection without their close handlers.
    void Stop() {
        boost::system::error_code ignored;
        acceptor.close(ignored);
        auto all = std::move(connections);
        connections.clear();
        for (auto& [id, c] : all)
            c->Cut(true);
    }

    bool Send(ConnectionId id, std::string payload, bool binary) {
        auto it = connections.find(id);
        if (it == connections.end())
            return false;
        it->second->Send(std::move(payload), binary);
        return true;
    }

    // Closing handshake with code and reason, after what is queued.
    void Close(ConnectionId id, int code, std::string reason) {
        if (auto it = connections.find(id); it != connections.end())
            it->second->Close(code, std::move(reason));
    }

    // Cuts the TCP connection at once, as a lost network would.
    void Drop(ConnectionId id) {
        if (auto it = connections.find(id); it != connections.end())
            it->second->Cut(false);
    }

    std::size_t ConnectionCount() const { return connections.size(); }
    bool IsTls() const { return options.tls.has_value(); }

private:
    struct Connection {
        virtual ~Connection() = default;
        virtual void Begin() = 0;
        virtual void Send(std::string payload, bool binary) = 0;
        virtual void Close(int code, std::string reason) = 0;
        virtual void Cut(bool quiet) = 0;
    };

    template <bool Tls> class TypedConnection;

    void Accept();

    void Opened(ConnectionId id, const std::string& target) {
        if (handlers.OnOpen)
            handlers.OnOpen(id, target);
    }
    void Received(ConnectionId id, std::string payload, bool binary) {
        if (handlers.OnMessage)
            handlers.OnMessage(id, std::move(payload), binary);
    }
    void TooLarge(ConnectionId id) {
        if (handlers.OnTooLarge)
            handlers.OnTooLarge(id);
    }
    // wasOpen: the upgrade had finished, so the owner knew the connection.
    void Ended(ConnectionId id, const std::string& why, bool wasOpen) {
        if (connections.erase(id) == 0)
            return;
        if (wasOpen && handlers.OnClose)
            handlers.OnClose(id, why);
    }

    boost::asio::io_context& ioc;
    Options options;
    Handlers handlers;
    boost::asio::ssl::context tlsContext;
    boost::asio::ip::tcp::acceptor acceptor;
    std::uint16_t port = 0;
    ConnectionId lastId = 0;
    std::map<ConnectionId, std::shared_ptr<Connection>> connections;
};

template <bool Tls>
class WebSocketServerCore::TypedConnection final : public Connection,
                                                   public std::enable_shared_from_this<TypedConnection<Tls>> {
public:
    using Lowest = boost::beast::tcp_stream;
    using Next = std::conditional_t<Tls, boost::beast::ssl_stream<Lowest>, Lowest>;

    TypedConnection(WebSocketServerCore& server, ConnectionId id, boost::asio::ip::tcp::socket socket)
        : server(server), id(id), ws(MakeStream(server, std::move(socket))) {}

    void Begin() override {
        auto self = this->shared_from_this();
        // Messages are small and latency matters: no waiting for more bytes to fill a segment.
        boost::system::error_code ignored;
        Transport().socket().set_option(boost::asio::ip::tcp::no_delay(true), ignored);
        Transport().expires_after(std::chrono::seconds(30));
        if constexpr (Tls) {
            ws.next_layer().async_handshake(boost::asio::ssl::stream_base::server,
                                            [self](boost::system::error_code ec) {
                                                if (ec)
                                                    return self->End("TLS handshake failed: " + ec.message());
                                                self->Upgrade();
                                            });
        } else {
            Upgrade();
        }
    }

    void Send(std::string payload, bool binary) override {
        if (ended || closeRequested)
            return;
        outbox.emplace_back(std::move(payload), binary);
        if (open)
            WriteNext();
    }

    void Close(int code, std::string reason) override {
        if (ended || closeRequested)
            return;
        closeRequested = true;
        closeReason.code = static_cast<std::uint16_t>(code);
        // A close frame holds at most 123 bytes of reason.
        closeReason.reason = reason.substr(0, closeReason.reason.max_size()).c_str();
        if (open && !writing)
            StartClose();
        else if (!open)
            Cut(false);
    }

    void Cut(bool quiet) override {
        if (quiet)
            this->quiet = true;
        boost::system::error_code ignored;
        Transport().socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
        Transport().socket().close(ignored);
    }

private:
    static boost::beast::websocket::stream<Next> MakeStream(WebSocketServerCore& server,
                                                            boost::asio::ip::tcp::socket socket) {
        if constexpr (Tls)
            return boost::beast::websocket::stream<Next>(std::move(socket), server.tlsContext);
        else
            return boost::beast::websocket::stream<Next>(std::move(socket));
    }

    Lowest& Transport() { return boost::beast::get_lowest_layer(ws); }

    void Upgrade() {
        auto self = this->shared_from_this();
        // The request is read here, before the upgrade, so its target reaches OnOpen.
        boost::beast::http::async_read(ws.next_layer(), buffer, request,
                                       [self](boost::system::error_code ec, std::size_t) {
                                           if (ec)
                                               return self->End("upgrade request failed: " + ec.message());
                                           self->AcceptUpgrade();
                                       });
    }

    void AcceptUpgrade() {
        auto self = this->shared_from_this();
        Transport().expires_never();
        ws.set_option(
            boost::beast::websocket::stream_base::timeout::suggested(boost::beast::role_type::server));
        // ReadNext enforces the limit with a clear answer; this only bounds a runaway frame.
        ws.read_message_max(server.options.maxMessageBytes + 64 * 1024);
        target = std::string(request.target());
        ws.async_accept(request, [self](boost::system::error_code ec) {
            if (ec)
                return self->End("upgrade failed: " + ec.message());
            self->open = true;
            self->server.Opened(self->id, self->target);
            self->ReadNext();
            self->WriteNext();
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
                self->server.TooLarge(self->id);
                self->Close(1009, "Message too big");
                return;
            }
            if (!self->ws.is_message_done())
                return self->ReadNext();
            auto payload = boost::beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            bool binary = !self->ws.got_text();
            if (!self->ended)
                self->server.Received(self->id, std::move(payload), binary);
            if (!self->ended)
                self->ReadNext();
        });
    }

    void WriteNext() {
        if (writing || ended || outbox.empty())
            return;
        writing = true;
        ws.text(!outbox.front().second);
        auto self = this->shared_from_this();
        ws.async_write(boost::asio::buffer(outbox.front().first),
                       [self](boost::system::error_code ec, std::size_t) {
                           self->writing = false;
                           if (ec)
                               return;
                           self->outbox.pop_front();
                           if (!self->outbox.empty())
                               self->WriteNext();
                           else if (self->closeRequested)
                               self->StartClose();
                       });
    }

    void StartClose() {
        if (closing)
            return;
        closing = true;
        auto self = this->shared_from_this();
        ws.async_close(closeReason, [self](boost::system::error_code) {
            self->Cut(false);
            // Without a read pending (a message over the limit stopped reading) nothing else ends it.
            self->End(self->tooLarge ? "message too big" : "closed by the server");
        });
    }

    void End(const std::string& why) {
        if (ended)
            return;
        ended = true;
        Cut(quiet);
        if (!quiet)
            server.Ended(id, why, open);
    }

    WebSocketServerCore& server;
    ConnectionId id;
    boost::beast::websocket::stream<Next> ws;
    boost::beast::flat_buffer buffer;
    boost::beast::http::request<boost::beast::http::string_body> request;
    std::string target;
    std::deque<std::pair<std::string, bool>> outbox;
    boost::beast::websocket::close_reason closeReason;
    bool open = false;
    bool writing = false;
    bool closing = false;
    bool closeRequested = false;
    bool ended = false;
    bool quiet = false;
    bool tooLarge = false;
};

inline void WebSocketServerCore::Accept() {
    acceptor.async_accept(ioc, [this](boost::system::error_code ec, boost::asio::ip::tcp::socket socket) {
        if (ec)
            return; // closed
        auto id = ++lastId;
        std::shared_ptr<Connection> c;
        if (options.tls)
            c = std::make_shared<TypedConnection<true>>(*this, id, std::move(socket));
        else
            c = std::make_shared<TypedConnection<false>>(*this, id, std::move(socket));
        connections[id] = c;
        c->Begin();
        Accept();
    });
}

} // namespace Tools::detail
