#include "platform/net/WebSocketClient.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <deque>
#include <exception>
#include <optional>
#include <thread>
#include <type_traits>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <fmt/format.h>

#include "platform/engine/base/Debug.h"

namespace Net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;
using error_code = boost::system::error_code;

std::string_view WebSocketCloseCauseName(WebSocketCloseCause cause) {
    switch (cause) {
    case WebSocketCloseCause::ClosedByClient:
        return "ClosedByClient";
    case WebSocketCloseCause::ClosedByServer:
        return "ClosedByServer";
    case WebSocketCloseCause::InvalidUrl:
        return "InvalidUrl";
    case WebSocketCloseCause::ResolveFailed:
        return "ResolveFailed";
    case WebSocketCloseCause::ConnectFailed:
        return "ConnectFailed";
    case WebSocketCloseCause::TlsFailed:
        return "TlsFailed";
    case WebSocketCloseCause::HandshakeRejected:
        return "HandshakeRejected";
    case WebSocketCloseCause::Timeout:
        return "Timeout";
    case WebSocketCloseCause::MessageTooLarge:
        return "MessageTooLarge";
    case WebSocketCloseCause::ConnectionLost:
        return "ConnectionLost";
    }
    return "Unknown";
}

std::string WebSocketClose::Describe() const {
    std::string out(WebSocketCloseCauseName(cause));
    if (code != 0)
        out += fmt::format(" (code {})", code);
    if (httpStatus != 0)
        out += fmt::format(" (HTTP {})", httpStatus);
    if (!message.empty())
        out += ": " + message;
    return out;
}

namespace {

struct ParsedUrl {
    bool tls = false;
    std::string host; // without brackets for IPv6 literals
    std::string port;
    std::string hostHeader;
    std::string target;
};

std::optional<ParsedUrl> ParseUrl(std::string_view url) {
    ParsedUrl out;
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos)
        return std::nullopt;
    std::string scheme(url.substr(0, schemeEnd));
    for (auto& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "wss")
        out.tls = true;
    else if (scheme != "ws")
        return std::nullopt;
    auto rest = url.substr(schemeEnd + 3);
    auto authorityEnd = rest.find_first_of("/?#");
    auto authority = rest.substr(0, authorityEnd);
    auto tail = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    if (authority.find('@') != std::string_view::npos)
        return std::nullopt; // credentials in the address would go out in the clear in logs
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        out.host = std::string(authority.substr(1, close - 1));
        auto after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return std::nullopt;
            port = after.substr(1);
        }
    } else {
        auto colon = authority.rfind(':');
        out.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos)
            port = authority.substr(colon + 1);
    }
    if (out.host.empty())
        return std::nullopt;
    if (!port.empty()) {
        int value = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (ec != std::errc{} || end != port.data() + port.size() || value < 1 || value > 65535)
            return std::nullopt;
        out.port = std::string(port);
    } else {
        out.port = out.tls ? "443" : "80";
    }
    out.hostHeader = std::string(authority);
    auto fragment = tail.find('#');
    out.target = std::string(tail.substr(0, fragment));
    if (out.target.empty() || out.target.front() != '/')
        out.target.insert(out.target.begin(), '/');
    return out;
}

bool IsIpLiteral(const std::string& host) {
    error_code ec;
    asio::ip::make_address(host, ec);
    return !ec;
}

} // namespace

// State shared between the client's public face and its I/O thread.
struct WebSocketClient::Impl {
    explicit Impl(const WebSocketSettings& settings) : settings(settings), tls(ssl::context::tls_client) {
        tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                        ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
        error_code ec;
        tls.set_default_verify_paths(ec);
        if (!settings.caFile.empty()) {
            tls.load_verify_file(settings.caFile, ec);
            if (ec)
                tlsError = fmt::format("cannot read the CA file {}: {}", settings.caFile, ec.message());
        }
        tls.set_verify_mode(ssl::verify_peer);
        thread = std::thread([this] { ioc.run(); });
    }

    ~Impl() {
        stopping = true;
        asio::post(ioc, [this] {
            if (session)
                session->Kill();
            session.reset();
            ioc.stop();
        });
        work.reset();
        thread.join();
    }

    struct Session {
        virtual ~Session() = default;
        virtual void Start() = 0;
        virtual void Send(std::string payload, bool binary) = 0;
        virtual void Close(int code, std::string reason) = 0;
        virtual void Abort() = 0;
        // Ends quietly: the client is going away, no handler may run.
        virtual void Kill() = 0;
    };

    template <bool Tls> class TypedSession;

    WebSocketSettings settings;
    std::string tlsError;
    // Declared before the I/O context: sessions that die with the context's
    // pending work still reference it.
    ssl::context tls;
    asio::io_context ioc{1};
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(ioc);
    std::thread thread;

    // I/O thread only.
    std::shared_ptr<Session> session;
    // Any thread.
    std::atomic<std::uint64_t> currentId{0};
    std::atomic<bool> open{false};
    std::atomic<bool> active{false};
    std::atomic<bool> stopping{false};
};

template <bool Tls>
class WebSocketClient::Impl::TypedSession final : public Session,
                                                  public std::enable_shared_from_this<TypedSession<Tls>> {
public:
    using Lowest = beast::tcp_stream;
    using Next = std::conditional_t<Tls, beast::ssl_stream<Lowest>, Lowest>;

    TypedSession(Impl& impl, std::uint64_t id, ParsedUrl url, Handlers handlers,
                 std::vector<WebSocketHeader> headers)
        : impl(impl), id(id), url(std::move(url)), handlers(std::move(handlers)), headers(std::move(headers)),
          resolver(impl.ioc), deadline(impl.ioc), ws(MakeStream(impl)) {}

    void Start() override {
        auto self = this->shared_from_this();
        deadline.expires_after(impl.settings.connectTimeout);
        deadline.async_wait([self](error_code ec) {
            if (!ec && !self->opened && !self->finished) {
                self->timedOut = true;
                self->Fail(ec, WebSocketCloseCause::Timeout);
            }
        });
        resolver.async_resolve(
            url.host, url.port, [self](error_code ec, tcp::resolver::results_type results) {
                // Cancelling cannot stop a lookup already under way: it may
                // still succeed after the connect ended, and connecting then
                // would open a new socket nobody closes.
                if (self->finished)
                    return;
                if (ec)
                    return self->Fail(ec, WebSocketCloseCause::ResolveFailed);
                self->Transport().async_connect(
                    results, [self](error_code ec2, const tcp::endpoint&) { self->OnConnected(ec2); });
            });
    }

    void Send(std::string payload, bool binary) override {
        if (finished || closeRequested)
            return;
        outbox.emplace_back(std::move(payload), binary);
        if (opened)
            WriteNext();
    }

    void Close(int code, std::string reason) override {
        if (finished || closeRequested)
            return;
        closeRequested = true;
        closeCode = code;
        closeReason = std::move(reason);
        impl.open = false;
        if (!opened)
            return StopConnect();
        if (!writing)
            StartClose();
    }

    void Abort() override {
        if (finished)
            return;
        closedByUs = true;
        impl.open = false;
        if (!opened)
            return StopConnect();
        CutTransport();
    }

    void Kill() override {
        silent = true;
        finished = true;
        CutTransport();
    }

private:
    static websocket::stream<Next> MakeStream(Impl& impl) {
        if constexpr (Tls)
            return websocket::stream<Next>(impl.ioc, impl.tls);
        else
            return websocket::stream<Next>(impl.ioc);
    }

    Lowest& Transport() { return beast::get_lowest_layer(ws); }

    // Nothing to say goodbye to yet: the connect ends here and is reported at
    // once. Waiting for the step under way to fail instead is not enough: its
    // completion may already be queued with success, and the connect would
    // then carry on (or stop) without ever reporting its end. Every step
    // checks finished before going on.
    void StopConnect() {
        closedByUs = true;
        auto self = this->shared_from_this(); // Finish may drop the client's reference
        Fail({}, WebSocketCloseCause::ClosedByClient);
    }

    void CutTransport() {
        error_code ignored;
        resolver.cancel();
        deadline.cancel();
        Transport().socket().shutdown(tcp::socket::shutdown_both, ignored);
        Transport().socket().close(ignored);
    }

    void OnConnected(error_code ec) {
        if (finished)
            return;
        if (ec)
            return Fail(ec, WebSocketCloseCause::ConnectFailed);
        // Messages are small and latency matters: no waiting for more bytes to fill a segment.
        error_code ignored;
        Transport().socket().set_option(tcp::no_delay(true), ignored);
        auto self = this->shared_from_this();
        if constexpr (Tls) {
            if (!impl.tlsError.empty()) {
                WebSocketClose close{WebSocketCloseCause::TlsFailed, 0, 0, impl.tlsError};
                CutTransport();
                return Finish(std::move(close));
            }
            auto& stream = ws.next_layer();
            if (!IsIpLiteral(url.host))
                SSL_set_tlsext_host_name(stream.native_handle(), url.host.c_str());
            stream.set_verify_mode(ssl::verify_peer);
            stream.set_verify_callback(ssl::host_name_verification(url.host));
            stream.async_handshake(ssl::stream_base::client, [self](error_code ec2) {
                if (self->finished)
                    return;
                if (ec2)
                    return self->Fail(ec2, WebSocketCloseCause::TlsFailed);
                self->Upgrade();
            });
        } else {
            Upgrade();
        }
    }

    void Upgrade() {
        auto self = this->shared_from_this();
        auto extra = headers;
        ws.set_option(websocket::stream_base::decorator([extra](websocket::request_type& req) {
            req.set(beast::http::field::user_agent, "corvane-guest");
            for (const auto& h : extra)
                req.set(h.name, h.value);
        }));
        ws.read_message_max(impl.settings.maxMessageBytes);
        ws.async_handshake(response, url.hostHeader, url.target, [self](error_code ec) {
            if (self->finished)
                return;
            if (ec) {
                if (ec == websocket::error::upgrade_declined) {
                    WebSocketClose close{WebSocketCloseCause::HandshakeRejected, 0,
                                         static_cast<int>(self->response.result_int()),
                                         std::string(self->response.reason())};
                    self->CutTransport();
                    return self->Finish(std::move(close));
                }
                return self->Fail(ec, WebSocketCloseCause::HandshakeRejected);
            }
            self->OnOpen();
        });
    }

    void OnOpen() {
        deadline.cancel();
        if (finished)
            return;
        opened = true;
        // Beast's own timer takes over from the connect deadline.
        Transport().expires_never();
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout =
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(impl.settings.connectTimeout);
        if (impl.settings.keepAlive.count() > 0) {
            timeouts.idle_timeout =
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(impl.settings.keepAlive * 2);
            timeouts.keep_alive_pings = true;
        } else {
            timeouts.idle_timeout = websocket::stream_base::none();
            timeouts.keep_alive_pings = false;
        }
        ws.set_option(timeouts);
        if (impl.currentId == id)
            impl.open = true;
        Call([this] {
            if (handlers.OnOpen)
                handlers.OnOpen();
        });
        ReadNext();
        WriteNext();
    }

    void ReadNext() {
        auto self = this->shared_from_this();
        ws.async_read(buffer, [self](error_code ec, std::size_t) {
            if (ec)
                return self->OnReadError(ec);
            if (self->finished)
                return;
            std::string payload = beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            bool binary = !self->ws.got_text();
            self->Call([&] {
                if (self->handlers.OnMessage)
                    self->handlers.OnMessage(std::move(payload), binary);
            });
            self->ReadNext();
        });
    }

    void WriteNext() {
        if (writing || finished || outbox.empty())
            return;
        writing = true;
        ws.text(!outbox.front().second);
        auto self = this->shared_from_this();
        ws.async_write(asio::buffer(outbox.front().first), [self](error_code ec, std::size_t) {
            self->writing = false;
            if (ec)
                return; // the read side reports the failure
            self->outbox.pop_front();
            if (!self->outbox.empty())
                self->WriteNext();
            else if (self->closeRequested)
                self->StartClose();
        });
    }

    void StartClose() {
        if (closing || finished)
            return;
        closing = true;
        closedByUs = true;
        auto self = this->shared_from_this();
        websocket::close_reason reason;
        reason.code = static_cast<std::uint16_t>(closeCode);
        // A close frame holds at most 123 bytes of reason.
        reason.reason = closeReason.substr(0, reason.reason.max_size()).c_str();
        ws.async_close(reason, [self](error_code) {
            // The pending read ends now (or has ended) and reports the close.
            self->CutTransport();
        });
    }

    void OnReadError(error_code ec) {
        if (finished)
            return;
        if (closedByUs) {
            WebSocketClose close{WebSocketCloseCause::ClosedByClient, closeRequested ? closeCode : 0, 0,
                                 closeReason};
            CutTransport();
            return Finish(std::move(close));
        }
        if (ec == websocket::error::closed) {
            const auto& reason = ws.reason();
            WebSocketClose close{WebSocketCloseCause::ClosedByServer, static_cast<int>(reason.code), 0,
                                 std::string(reason.reason.c_str())};
            CutTransport();
            return Finish(std::move(close));
        }
        if (ec == websocket::error::message_too_big)
            return Fail(ec, WebSocketCloseCause::MessageTooLarge);
        if (ec == beast::error::timeout)
            return Fail(ec, WebSocketCloseCause::Timeout);
        Fail(ec, WebSocketCloseCause::ConnectionLost);
    }

    void Fail(error_code ec, WebSocketCloseCause cause) {
        if (finished)
            return;
        WebSocketClose close;
        if (closedByUs) {
            close.cause = WebSocketCloseCause::ClosedByClient;
            close.code = closeRequested ? closeCode : 0;
            close.message = closeReason;
        } else if (timedOut) {
            close.cause = WebSocketCloseCause::Timeout;
            close.message = fmt::format("no answer within {} ms", impl.settings.connectTimeout.count());
        } else {
            close.cause = cause;
            close.message = ec.message();
        }
        CutTransport();
        Finish(std::move(close));
    }

    void Finish(WebSocketClose close) {
        if (finished)
            return;
        finished = true;
        outbox.clear();
        if (impl.currentId == id) {
            impl.open = false;
            impl.active = false;
        }
        Call([&] {
            if (handlers.OnClose)
                handlers.OnClose(close);
        });
        if (impl.session.get() == this)
            impl.session.reset(); // may destroy this object: nothing may follow
    }

    template <typename F> void Call(F&& f) {
        if (silent || impl.stopping)
            return;
        try {
            f();
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        } catch (...) {
            Engine::Debug::LogException(std::current_exception());
        }
    }

    Impl& impl;
    std::uint64_t id;
    ParsedUrl url;
    Handlers handlers;
    std::vector<WebSocketHeader> headers;
    tcp::resolver resolver;
    asio::steady_timer deadline;
    websocket::stream<Next> ws;
    websocket::response_type response;
    beast::flat_buffer buffer;
    std::deque<std::pair<std::string, bool>> outbox;
    bool opened = false;
    bool writing = false;
    bool closing = false;
    bool closeRequested = false;
    bool closedByUs = false;
    bool timedOut = false;
    bool finished = false;
    bool silent = false;
    int closeCode = 1000;
    std::string closeReason;
};

WebSocketClient::WebSocketClient(WebSocketSettings settings)
    : settings(std::move(settings)), impl(std::make_unique<Impl>(this->settings)) {}

WebSocketClient::~WebSocketClient() = default;

void WebSocketClient::Connect(std::string url, Handlers handlers, std::vector<WebSocketHeader> headers) {
    auto id = ++impl->currentId;
    impl->active = true;
    impl->open = false;
    asio::post(impl->ioc, [impl = impl.get(), id, url = std::move(url), handlers = std::move(handlers),
                           headers = std::move(headers)]() mutable {
        if (impl->session) {
            // Keep the old session alive through its close: it finishes on its own handlers.
            auto old = impl->session;
            impl->session.reset();
            old->Abort();
        }
        auto parsed = ParseUrl(url);
        if (!parsed) {
            if (impl->currentId == id)
                impl->active = false;
            WebSocketClose close{WebSocketCloseCause::InvalidUrl, 0, 0, "not a ws:// or wss:// address"};
            try {
                if (handlers.OnClose)
                    handlers.OnClose(close);
            } catch (const std::exception& e) {
                Engine::Debug::LogException(e);
            }
            return;
        }
        std::shared_ptr<Impl::Session> session;
        if (parsed->tls)
            session = std::make_shared<Impl::TypedSession<true>>(*impl, id, std::move(*parsed),
                                                                 std::move(handlers), std::move(headers));
        else
            session = std::make_shared<Impl::TypedSession<false>>(*impl, id, std::move(*parsed),
                                                                  std::move(handlers), std::move(headers));
        impl->session = session;
        session->Start();
    });
}

bool WebSocketClient::SendText(std::string text) {
    if (!impl->active)
        return false;
    auto id = impl->currentId.load();
    asio::post(impl->ioc, [impl = impl.get(), id, text = std::move(text)]() mutable {
        if (impl->session && impl->currentId == id)
            impl->session->Send(std::move(text), false);
    });
    return true;
}

bool WebSocketClient::SendBinary(std::string bytes) {
    if (!impl->active)
        return false;
    auto id = impl->currentId.load();
    asio::post(impl->ioc, [impl = impl.get(), id, bytes = std::move(bytes)]() mutable {
        if (impl->session && impl->currentId == id)
            impl->session->Send(std::move(bytes), true);
    });
    return true;
}

void WebSocketClient::Close(int code, std::string reason) {
    auto id = impl->currentId.load();
    impl->open = false;
    asio::post(impl->ioc, [impl = impl.get(), id, code, reason = std::move(reason)]() mutable {
        if (impl->session && impl->currentId == id)
            impl->session->Close(code, std::move(reason));
    });
}

void WebSocketClient::Abort() {
    auto id = impl->currentId.load();
    impl->open = false;
    asio::post(impl->ioc, [impl = impl.get(), id] {
        if (impl->session && impl->currentId == id)
            impl->session->Abort();
    });
}

bool WebSocketClient::IsOpen() const {
    return impl->open;
}
bool WebSocketClient::IsActive() const {
    return impl->active;
}

} // namespace Net
