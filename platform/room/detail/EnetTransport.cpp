#include <atomic>
#include <memory>
#include <thread>

#include <boost/asio/post.hpp>
#include <fmt/format.h>

#include "platform/room/detail/EnetDriver.h"
#include "platform/room/detail/Transport.h"

namespace Room::detail {

namespace {

class EnetTransport final : public Transport {
public:
    explicit EnetTransport(const TransportOptions& options)
        : maxMessageBytes(options.maxMessageBytes), connectTimeout(options.connectTimeout),
          disconnectFallback(ioc), connectDeadline(ioc) {
        thread = std::thread([this] { ioc.run(); });
    }

    ~EnetTransport() override {
        stopping = true;
        boost::asio::post(ioc, [this] {
            disconnectFallback.cancel();
            connectDeadline.cancel();
            if (driver)
                driver->Stop();
            if (peer)
                enet_peer_reset(peer);
            peer = nullptr;
            if (host)
                enet_host_destroy(host);
            host = nullptr;
            ioc.stop();
        });
        work.reset();
        thread.join();
    }

    void Connect(const std::string& address, int port, TransportHandlers h) override {
        boost::asio::post(ioc, [this, address, port, h = std::move(h)]() mutable {
            handlers = std::move(h);
            if (!EnsureEnetInitialized())
                return Finish(TransportEnd::ConnectFailed, "ENet could not be initialised");
            if (port < 1 || port > 65535)
                return Finish(TransportEnd::ConnectFailed, fmt::format("invalid UDP port {}", port));
            host = enet_host_create(nullptr, 1, ChannelCount, 0, 0);
            if (!host)
                return Finish(TransportEnd::ConnectFailed, "cannot open a UDP socket");
            ENetAddress target{};
            if (enet_address_set_host(&target, address.c_str()) != 0)
                return Finish(TransportEnd::ConnectFailed, fmt::format("cannot resolve {}", address));
            target.port = static_cast<enet_uint16>(port);
            peer = enet_host_connect(host, &target, ChannelCount, 0);
            if (!peer)
                return Finish(TransportEnd::ConnectFailed, "cannot start the UDP connect");
            // Notice a silent server within seconds rather than ENet's half minute.
            enet_peer_timeout(peer, 0, 3000, 10000);
            driver = std::make_unique<EnetDriver>(ioc, host, [this](ENetEvent& e) { OnEvent(e); });
            driver->Start();
            driver->Flush();
            // ENet itself would try for much longer than anyone waits for a UDP connect.
            connectDeadline.expires_after(connectTimeout);
            connectDeadline.async_wait([this](boost::system::error_code ec) {
                if (ec || opened || finished)
                    return;
                if (peer)
                    enet_peer_reset(peer);
                peer = nullptr;
                Finish(TransportEnd::Timeout,
                       fmt::format("no answer from the UDP server within {} ms", connectTimeout.count()));
            });
        });
    }

    void Send(std::string bytes, bool reliable) override {
        boost::asio::post(ioc, [this, bytes = std::move(bytes), reliable] {
            if (!opened || finished || closingByUs || !peer)
                return;
            auto* packet = MakePacket(bytes, reliable);
            if (enet_peer_send(peer, reliable ? ReliableChannel : UnreliableChannel, packet) != 0)
                enet_packet_destroy(packet);
            driver->Flush();
        });
    }

    void Disconnect() override {
        boost::asio::post(ioc, [this] {
            if (finished || closingByUs)
                return;
            closingByUs = true;
            if (!peer || !opened) {
                if (peer)
                    enet_peer_reset(peer);
                peer = nullptr;
                return Finish(TransportEnd::ClosedByClient, "client disconnect");
            }
            // After what is queued (a leave) has been acknowledged: a plain disconnect drops the
            // queues, and a server that gets both at once may drop the leave too.
            enet_peer_disconnect_later(peer, 0);
            driver->Flush();
            // The server acknowledges at once on a working network; do not wait on a dead one.
            disconnectFallback.expires_after(std::chrono::seconds(1));
            disconnectFallback.async_wait([this](boost::system::error_code ec) {
                if (ec || finished)
                    return;
                if (peer)
                    enet_peer_reset(peer);
                peer = nullptr;
                Finish(TransportEnd::ClosedByClient, "client disconnect");
            });
        });
    }

private:
    void OnEvent(ENetEvent& e) {
        if (finished)
            return;
        switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT:
            opened = true;
            connectDeadline.cancel();
            if (!stopping && handlers.OnOpen)
                handlers.OnOpen();
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            if (e.packet->dataLength > maxMessageBytes) {
                enet_peer_reset(peer);
                peer = nullptr;
                Finish(TransportEnd::TooLarge,
                       fmt::format("the server sent {} bytes, over the limit", e.packet->dataLength));
                return;
            }
            if (!stopping && handlers.OnMessage)
                handlers.OnMessage(
                    std::string(reinterpret_cast<const char*>(e.packet->data), e.packet->dataLength));
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            peer = nullptr; // ENet has reset it
            if (closingByUs)
                Finish(TransportEnd::ClosedByClient, "client disconnect");
            else if (!opened)
                Finish(TransportEnd::ConnectFailed, "no answer from the UDP server");
            else if (e.data != 0)
                Finish(TransportEnd::ClosedByServer, fmt::format("server disconnect (code {})", e.data));
            else
                Finish(TransportEnd::Lost, "the UDP connection timed out");
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }

    void Finish(TransportEnd end, std::string message) {
        if (finished)
            return;
        finished = true;
        disconnectFallback.cancel();
        connectDeadline.cancel();
        if (!stopping && handlers.OnClose)
            handlers.OnClose(end, std::move(message));
    }

    std::size_t maxMessageBytes;
    std::chrono::milliseconds connectTimeout;
    boost::asio::io_context ioc{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work =
        boost::asio::make_work_guard(ioc);
    boost::asio::steady_timer disconnectFallback;
    boost::asio::steady_timer connectDeadline;
    std::thread thread;
    std::atomic<bool> stopping{false};
    // I/O thread only.
    TransportHandlers handlers;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    std::unique_ptr<EnetDriver> driver;
    bool opened = false;
    bool finished = false;
    bool closingByUs = false;
};

} // namespace

std::unique_ptr<Transport> MakeEnetTransport(const TransportOptions& options) {
    return std::make_unique<EnetTransport>(options);
}

} // namespace Room::detail
