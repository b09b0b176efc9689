#include <fmt/format.h>

#include "platform/net/WebSocketClient.h"
#include "platform/room/detail/Transport.h"

namespace Room::detail {

namespace {

class WebSocketTransport final : public Transport {
public:
    explicit WebSocketTransport(const TransportOptions& options) : client(MakeSettings(options)) {}

    void Connect(const std::string& host, int port, TransportHandlers handlers) override {
        bool ipv6 = host.find(':') != std::string::npos;
        auto url = fmt::format("wss://{}{}{}:{}/", ipv6 ? "[" : "", host, ipv6 ? "]" : "", port);
        Net::WebSocketClient::Handlers h;
        h.OnOpen = std::move(handlers.OnOpen);
        auto onMessage = std::move(handlers.OnMessage);
        h.OnMessage = [onMessage = std::move(onMessage)](std::string payload, bool) {
            onMessage(std::move(payload));
        };
        auto onClose = std::move(handlers.OnClose);
        h.OnClose = [onClose = std::move(onClose)](const Net::WebSocketClose& close) {
            onClose(EndOf(close.cause), close.Describe());
        };
        client.Connect(url, std::move(h));
    }

    void Send(std::string bytes, bool) override { client.SendBinary(std::move(bytes)); }

    void Disconnect() override { client.Close(1000, "client disconnect"); }

private:
    static Net::WebSocketSettings MakeSettings(const TransportOptions& options) {
        Net::WebSocketSettings s;
        s.caFile = options.caFile;
        s.maxMessageBytes = options.maxMessageBytes;
        s.connectTimeout = options.connectTimeout;
        return s;
    }

    static TransportEnd EndOf(Net::WebSocketCloseCause cause) {
        using C = Net::WebSocketCloseCause;
        switch (cause) {
        case C::ClosedByClient:
            return TransportEnd::ClosedByClient;
        case C::ClosedByServer:
            return TransportEnd::ClosedByServer;
        case C::InvalidUrl:
        case C::ResolveFailed:
        case C::ConnectFailed:
        case C::HandshakeRejected:
            return TransportEnd::ConnectFailed;
        case C::TlsFailed:
            return TransportEnd::TlsFailed;
        case C::Timeout:
            return TransportEnd::Timeout;
        case C::MessageTooLarge:
            return TransportEnd::TooLarge;
        case C::ConnectionLost:
            return TransportEnd::Lost;
        }
        return TransportEnd::Lost;
    }

    Net::WebSocketClient client;
};

} // namespace

std::unique_ptr<Transport> MakeWebSocketTransport(const TransportOptions& options) {
    return std::make_unique<WebSocketTransport>(options);
}

} // namespace Room::detail
