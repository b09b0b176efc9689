#include "tools/roomserver/CommandLine.h"

#include <cstdlib>
#include <filesystem>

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
        } else if (a == "--print-ports") {
            printPorts = true;
        } else if (a == "--quiet") {
            quiet = true;
        } else {
            err << "corvane-roomserver: bad argument " << a << "\n"
                << "usage: corvane-roomserver [--host A] [--wss-port N] [--udp-port N] [--app-id ID]\n"
                << "       [--chat-app-id ID]\n"
                << "       [--cert FILE --key FILE] [--data DIR] [--print-ports] [--quiet]\n";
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
