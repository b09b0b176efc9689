/*
 * Turns command-line arguments into server options and runs the signalling server until it is told
 * to stop. Run hands ParseOptions to the shared command-line reader; ParseOptions sends port texts
 * through ParsePort and a listen address through ApplyListenUrl, and bad input is thrown before a
 * server exists. Options apply in the order given, so a later one overwrites what an earlier one
 * set. Once they are read, Run starts the server, prints its address, blocks in waitForStop and
 * then stops it.
 */
#include "tools/signalserver/CommandLine.h"

#include <charconv>
#include <iostream>
#include <limits>
#include <stdexcept>

#include "tools/common/CommandLine.h"

namespace SignalServer {

namespace {

// from_chars skips no spaces and stops at the first non-digit, so "80x" fails the end check,
// "70000" the range check and an empty text the ec check. 0 is accepted.
std::uint16_t ParsePort(const std::string& text) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value > 65535)
        throw std::invalid_argument("not a port: " + text);
    return static_cast<std::uint16_t>(value);
}

// "ws://127.0.0.1:9100/" or "wss://host:port/": where a client is told to connect.
void ApplyListenUrl(ServerOptions& options, const std::string& url) {
    std::string rest;
    if (url.starts_with("ws://")) {
        options.tls = false;
        rest = url.substr(5);
    } else if (url.starts_with("wss://")) {
        options.tls = true;
        rest = url.substr(6);
    } else {
        throw std::invalid_argument("--listen needs a ws:// or wss:// address: " + url);
    }
    rest = rest.substr(0, rest.find('/'));
    // The last colon is the split, so a host that contains colons itself stays in one piece.
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos)
        throw std::invalid_argument("--listen needs an address with a port: " + url);
    options.host = rest.substr(0, colon);
    options.port = ParsePort(rest.substr(colon + 1));
}

} // namespace

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    Tools::Arguments reader(args);
    while (reader.Next()) {
        const std::string& arg = reader.Option();
        // A lambda, so that a value is consumed only in the branches of options that take one.
        auto value = [&] { return reader.Value(); };
        if (arg == "--help" || arg == "-h")
            options.help = true;
        else if (arg == "--host")
            options.server.host = value();
        else if (arg == "--port")
            options.server.port = ParsePort(value());
        else if (arg == "--listen")
            ApplyListenUrl(options.server, value());
        else if (arg == "--tls")
            options.server.tls = true;
        else if (arg == "--cert")
            options.server.certificateFile = value();
        else if (arg == "--key")
            options.server.keyFile = value();
        else if (arg == "--data")
            options.server.dataDir = value();
        else if (arg == "--max-send-queue-bytes") {
            const auto text = value();
            const auto bytes = Tools::ParseInt(text, 64 * 1024, std::numeric_limits<int>::max());
            if (!bytes)
                throw std::invalid_argument("--max-send-queue-bytes needs a number from 65536 up, not " +
                                            text);
            options.server.maxSendQueueBytes = static_cast<std::size_t>(*bytes);
        } else
            throw std::invalid_argument("unknown option: " + arg);
    }
    return options;
}

std::string Usage() {
    return "usage: corvane-signalserver [--listen ws://HOST:PORT/ | --host HOST --port PORT] [--tls]\n"
           "                            [--cert FILE --key FILE] [--data DIR] [--max-send-queue-bytes N]\n"
           "  --listen  the address clients are given (wss:// turns TLS on); port 0 picks a free one\n"
           "  --tls     serve TLS; without --cert/--key a self-signed pair is made in --data\n"
           "  --max-send-queue-bytes  a client with more unsent than this is disconnected (4194304)\n";
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::function<void()>& waitForStop) {
    Options options;
    if (auto status =
            Tools::ReadCommandLine(ParseOptions, args, {"corvane-signalserver", Usage()}, out, err, options))
        return *status;
    // Has to come before the Server is made, because the Server keeps its own copy of the options.
    options.server.log = Tools::LineWriter(err, "signalserver: ");
    Server server(options.server);
    try {
        server.Start();
    } catch (const std::exception& e) {
        err << "corvane-signalserver: " << e.what() << std::endl;
        return 1;
    }
    // Printed after Start, so a requested port 0 appears as the port really bound; endl flushes it
    // at once for a program reading the output.
    out << "corvane-signalserver listening on " << server.Url() << std::endl;
    if (!server.CertificateFile().empty())
        out << "certificate: " << server.CertificateFile() << std::endl;
    waitForStop();
    server.Stop();
    return 0;
}

} // namespace SignalServer
