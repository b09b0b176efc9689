#include "tools/roomserver/CommandLine.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "tools/common/CommandLine.h"
#include "tools/common/SelfSignedCertificate.h"
#include "tools/roomserver/RoomServer.h"

namespace RoomServer {

namespace {

std::filesystem::path DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "corvane-roomserver";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "corvane-roomserver";
    return std::filesystem::current_path() / "corvane-roomserver-data";
}

// The limits' flags: "--max-room-property-bytes N" and the like, each a whole number.
struct LimitFlag {
    const char* name;
    std::int64_t min;
    std::int64_t max;
    std::function<void(ServerOptions&, std::int64_t)> set;
};

const std::vector<LimitFlag>& LimitFlags() {
    constexpr std::int64_t Big = std::int64_t{1} << 40;
    static const std::vector<LimitFlag> flags = {
        {"--max-room-property-bytes", 0, Big,
         [](auto& o, auto v) { o.maxRoomPropertyBytes = static_cast<std::size_t>(v); }},
        {"--max-player-property-bytes", 0, Big,
         [](auto& o, auto v) { o.maxPlayerPropertyBytes = static_cast<std::size_t>(v); }},
        {"--max-room-state-bytes", 0, Big,
         [](auto& o, auto v) { o.maxRoomStateBytes = static_cast<std::size_t>(v); }},
        {"--max-player-ttl-ms", 0, INT32_MAX,
         [](auto& o, auto v) { o.maxPlayerTtlMs = static_cast<std::int32_t>(v); }},
        {"--max-empty-room-ttl-ms", 0, INT32_MAX,
         [](auto& o, auto v) { o.maxEmptyRoomTtlMs = static_cast<std::int32_t>(v); }},
        {"--max-players-per-room", 1, INT32_MAX,
         [](auto& o, auto v) { o.maxPlayersPerRoom = static_cast<std::int32_t>(v); }},
        {"--max-rooms-per-connection", 0, INT32_MAX,
         [](auto& o, auto v) { o.maxRoomsPerConnection = static_cast<int>(v); }},
        {"--max-created-room-bytes", 0, Big,
         [](auto& o, auto v) { o.maxCreatedRoomBytesPerConnection = static_cast<std::size_t>(v); }},
        {"--hello-timeout-ms", 1, INT32_MAX, [](auto& o, auto v) { o.helloTimeoutMs = v; }},
        {"--udp-peers", 1, 4095, [](auto& o, auto v) { o.maxUdpPeers = static_cast<int>(v); }},
        {"--max-messages-per-second", 1, Big,
         [](auto& o, auto v) { o.maxMessagesPerSecond = static_cast<double>(v); }},
        {"--max-bytes-per-second", 1, Big,
         [](auto& o, auto v) { o.maxBytesPerSecond = static_cast<double>(v); }},
        {"--max-waiting-bytes", 0, Big,
         [](auto& o, auto v) { o.maxWaitingBytes = static_cast<std::size_t>(v); }},
        {"--max-send-queue-bytes", 64 * 1024, Big,
         [](auto& o, auto v) { o.maxSendQueueBytes = static_cast<std::size_t>(v); }},
        {"--drop-unreliable-above-bytes", 0, Big,
         [](auto& o, auto v) { o.dropUnreliableAboveBytes = static_cast<std::size_t>(v); }},
        {"--wss-idle-timeout-ms", 1000, INT32_MAX, [](auto& o, auto v) { o.wssIdleTimeoutMs = v; }},
        {"--io-threads", 0, 64, [](auto& o, auto v) { o.ioThreads = static_cast<int>(v); }},
    };
    return flags;
}

bool ParseLimit(const LimitFlag& flag, const std::string& text, ServerOptions& options) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < flag.min ||
        value > flag.max)
        return false;
    flag.set(options, value);
    return true;
}

const LimitFlag* FindLimit(const std::string& name) {
    for (const auto& flag : LimitFlags())
        if (name == flag.name)
            return &flag;
    return nullptr;
}

bool ParsePort(const std::string& text, int& port) {
    auto value = Tools::ParseInt(text, -1, 65535);
    if (value)
        port = *value;
    return value.has_value();
}

} // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::function<void()>& waitForStop) {
    ServerOptions options;
    std::string certFile, keyFile, dataFolder;
    bool printPorts = false, quiet = false;
    Tools::Arguments reader(args);
    while (reader.Next()) {
        const auto& a = reader.Option();
        auto value = [&](std::string& target) { return reader.TryValue(target); };
        std::string v;
        if (a == "--host" && value(options.host)) {
        } else if (a == "--wss-port" && value(v) && ParsePort(v, options.wssPort)) {
        } else if (a == "--udp-port" && value(v) && ParsePort(v, options.udpPort)) {
        } else if (a == "--app-id" && value(options.appId)) {
        } else if (a == "--chat-app-id" && value(options.chatAppId)) {
        } else if (a == "--cert" && value(certFile)) {
        } else if (a == "--key" && value(keyFile)) {
        } else if (a == "--data" && value(dataFolder)) {
        } else if (const auto* limit = FindLimit(a); limit && value(v) && ParseLimit(*limit, v, options)) {
        } else if (a == "--print-ports") {
            printPorts = true;
        } else if (a == "--quiet") {
            quiet = true;
        } else {
            err << "corvane-roomserver: bad argument " << a << "\n"
                << "usage: corvane-roomserver [--host A] [--wss-port N] [--udp-port N] [--app-id ID]\n"
                << "       [--chat-app-id ID]\n"
                << "       [--cert FILE --key FILE] [--data DIR] [--print-ports] [--quiet] [limits]\n"
                << "limits (whole numbers; see the program's documentation):";
            for (const auto& flag : LimitFlags())
                err << " " << flag.name;
            err << "\n";
            return 2;
        }
    }
    if (certFile.empty() != keyFile.empty()) {
        err << "corvane-roomserver: --cert and --key go together\n";
        return 2;
    }
    try {
        if (options.wssPort >= 0) {
            Tools::SelfSignedCertificate cert;
            if (!certFile.empty()) {
                cert = Tools::SelfSignedCertificate::ReadFrom(certFile, keyFile);
            } else {
                auto folder = dataFolder.empty() ? DefaultDataFolder() : std::filesystem::path(dataFolder);
                auto crt = folder / "room-server.crt";
                auto key = folder / "room-server.key";
                if (std::filesystem::exists(crt) && std::filesystem::exists(key)) {
                    cert = Tools::SelfSignedCertificate::ReadFrom(crt, key);
                    err << "corvane-roomserver: certificate " << crt.string() << "\n";
                } else {
                    cert = Tools::SelfSignedCertificate::Generate();
                    cert.WriteTo(crt, key);
                    err << "corvane-roomserver: made a certificate for 127.0.0.1 and localhost: "
                        << crt.string() << " (trust it as the CA file)\n";
                }
            }
            options.certificatePem = cert.certificatePem;
            options.privateKeyPem = cert.privateKeyPem;
        }
        if (!quiet)
            options.log = Tools::LineWriter(err, "corvane-roomserver: ");
        Server server(options);
        server.Start();
        err << "corvane-roomserver: listening on " << options.host << " (secure WebSocket "
            << (server.WssPort() < 0 ? std::string("off") : std::to_string(server.WssPort())) << ", UDP "
            << (server.UdpPort() < 0 ? std::string("off") : std::to_string(server.UdpPort()))
            << "), application id " << options.appId
            << (options.chatAppId.empty() ? std::string() : ", chat application id " + options.chatAppId)
            << "\n"
            << std::flush;
        if (printPorts)
            out << "ports wss=" << server.WssPort() << " udp=" << server.UdpPort() << "\n" << std::flush;
        waitForStop();
        server.Stop();
    } catch (const std::exception& e) {
        err << "corvane-roomserver: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace RoomServer
