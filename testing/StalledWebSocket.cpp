#include "testing/StalledWebSocket.h"

#include <optional>
#include <variant>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace Testing {

namespace net = boost::asio;
namespace beast = boost::beast;
using Plain = beast::websocket::stream<beast::tcp_stream>;
using Secure = beast::websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

constexpr auto StepBound = std::chrono::seconds(5);

struct StalledWebSocket::Impl {
    net::io_context ioc;
    net::ssl::context tlsContext{net::ssl::context::tls_client};
    int port;
    bool tls;
    int receiveBufferBytes;
    std::optional<Plain> plain;
    std::optional<Secure> secure;

    // Runs the context until done or bound; false when the bound passed first (what was
    // under way is cancelled).
    template <typename Done> bool RunUntil(Done&& done, std::chrono::steady_clock::duration bound) {
        ioc.restart();
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline || ioc.stopped()) {
                if (done())
                    break;
                beast::get_lowest_layer(Stream()).cancel();
                ioc.restart();
                ioc.run_for(std::chrono::milliseconds(100));
                return false;
            }
            ioc.run_one_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    // The lowest layer of whichever stream is in use.
    beast::tcp_stream& Lowest() {
        return tls ? beast::get_lowest_layer(*secure) : beast::get_lowest_layer(*plain);
    }
    beast::tcp_stream& Stream() { return Lowest(); }

    template <typename F> auto With(F&& f) {
        if (tls)
            return f(*secure);
        return f(*plain);
    }
};

StalledWebSocket::StalledWebSocket(int port, bool tls, int receiveBufferBytes)
    : impl(std::make_unique<Impl>()) {
    impl->port = port;
    impl->tls = tls;
    impl->receiveBufferBytes = receiveBufferBytes;
    impl->tlsContext.set_verify_mode(net::ssl::verify_none);
    if (tls)
        impl->secure.emplace(impl->ioc, impl->tlsContext);
    else
        impl->plain.emplace(impl->ioc);
}

StalledWebSocket::~StalledWebSocket() {
    beast::error_code ignored;
    impl->Lowest().socket().close(ignored);
}

bool StalledWebSocket::Open(const std::string& target) {
    auto& socket = impl->Lowest().socket();
    beast::error_code ec;
    socket.open(net::ip::tcp::v4(), ec);
    if (ec)
        return false;
    socket.set_option(net::socket_base::receive_buffer_size(impl->receiveBufferBytes), ec);
    bool done = false;
    bool ok = false;
    const net::ip::tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"),
                                          static_cast<unsigned short>(impl->port));
    impl->Lowest().async_connect(endpoint, [&](beast::error_code connectEc) {
        if (connectEc) {
            done = true;
            return;
        }
        auto upgrade = [&] {
            impl->With([&](auto& ws) {
                ws.async_handshake("127.0.0.1:" + std::to_string(impl->port), target,
                                   [&](beast::error_code e) {
                                       ok = !e;
                                       done = true;
                                   });
                return 0;
            });
        };
        if (impl->tls) {
            impl->secure->next_layer().async_handshake(net::ssl::stream_base::client,
                                                       [&, upgrade](beast::error_code e) {
                                                           if (e) {
                                                               done = true;
                                                               return;
                                                           }
                                                           upgrade();
                                                       });
        } else {
            upgrade();
        }
    });
    return impl->RunUntil([&] { return done; }, StepBound) && ok;
}

bool StalledWebSocket::Send(std::string_view bytes) {
    bool done = false;
    bool ok = false;
    impl->With([&](auto& ws) {
        ws.binary(true);
        ws.async_write(net::buffer(bytes.data(), bytes.size()), [&](beast::error_code ec, std::size_t) {
            ok = !ec;
            done = true;
        });
        return 0;
    });
    return impl->RunUntil([&] { return done; }, StepBound) && ok;
}

bool StalledWebSocket::WaitClosedByServer(std::chrono::milliseconds bound) {
    bool ended = false;
    beast::flat_buffer buffer;
    std::function<void()> readMore;
    readMore = [&] {
        impl->With([&](auto& ws) {
            ws.async_read(buffer, [&](beast::error_code ec, std::size_t) {
                if (ec) {
                    ended = true;
                    return;
                }
                buffer.consume(buffer.size());
                readMore();
            });
            return 0;
        });
    };
    readMore();
    return impl->RunUntil([&] { return ended; }, bound);
}

} // namespace Testing
