#pragma once
// ENet on an Asio I/O context: the host is serviced when its socket turns
// readable and every 10 ms for ENet's own resends, pings and time-outs, so
// sends go out at once and an idle host costs almost nothing.
//
// Private to platform/room and tools/roomserver (it includes ENet and Asio).
// Threads: every member runs on the context's thread; the owner creates and
// destroys the host and calls Stop before enet_host_destroy.
#include <chrono>
#include <functional>
#include <mutex>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <enet/enet.h>

namespace Room::detail {

// enet_initialize once for the process; false when it failed.
inline bool EnsureEnetInitialized() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok)
            std::atexit(enet_deinitialize);
    });
    return ok;
}

// ENet channels of the room: one reliable and ordered, one unreliable.
inline constexpr enet_uint8 ReliableChannel = 0;
inline constexpr enet_uint8 UnreliableChannel = 1;
inline constexpr std::size_t ChannelCount = 2;

inline ENetPacket* MakePacket(const std::string& bytes, bool reliable) {
    return enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
}

class EnetDriver {
public:
    using Handler = std::function<void(ENetEvent&)>;

    EnetDriver(boost::asio::io_context& ioc, ENetHost* host, Handler handler)
        : host(host), handler(std::move(handler)), readable(ioc), tick(ioc) {
        readable.assign(host->socket);
    }
    ~EnetDriver() { Stop(); }

    void Start() {
        WaitReadable();
        Tick();
    }

    // Stops servicing; the socket stays ENet's to close.
    void Stop() {
        if (stopped)
            return;
        stopped = true;
        boost::system::error_code ignored;
        readable.cancel(ignored);
        readable.release();
        tick.cancel();
    }

    // Services the host until no event is left; handlers may send and flush.
    void Pump() {
        if (stopped)
            return;
        ENetEvent event;
        while (!stopped && enet_host_service(host, &event, 0) > 0) {
            handler(event);
            if (event.type == ENET_EVENT_TYPE_RECEIVE && event.packet)
                enet_packet_destroy(event.packet);
        }
    }

    void Flush() {
        if (!stopped)
            enet_host_flush(host);
    }

private:
    void WaitReadable() {
        readable.async_wait(boost::asio::posix::stream_descriptor::wait_read,
                            [this](boost::system::error_code ec) {
                                if (ec || stopped)
                                    return;
                                Pump();
                                WaitReadable();
                            });
    }

    void Tick() {
        tick.expires_after(std::chrono::milliseconds(10));
        tick.async_wait([this](boost::system::error_code ec) {
            if (ec || stopped)
                return;
            Pump();
            Tick();
        });
    }

    ENetHost* host;
    Handler handler;
    boost::asio::posix::stream_descriptor readable;
    boost::asio::steady_timer tick;
    bool stopped = false;
};

} // namespace Room::detail
