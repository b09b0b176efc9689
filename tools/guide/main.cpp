// corvane-guide: the guide's side of a session, on this machine. Streams a test picture and
// a tone into the session's conference room and greets every guest as the host would.
// A line "disconnect [reason]" on standard input sends "DISCONNECT" to every guest; a line
// "seats" prints who sits on which seat.
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <limits>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tools/common/CommandLine.h"
#include "tools/guide/Guide.h"

namespace {

std::atomic<bool> stopping{false};

void Stop(int) {
    stopping = true;
}

const char* UsageText =
    "usage: corvane-guide --signal URL --room NAME [--photon-id ID] [--session-id ID] [--user-id ID]\n"
    "                     [--speaker ID]... [--width N] [--height N] [--fps N] [--tone HZ]\n"
    "                     [--bitrate KBIT/S] [--data-channels] [--ice-address IP]...\n"
    "                     [--no-auto-seat]\n"
    "Logs each guest accepted, what it sends, its seat and its end on standard error.\n"
    "Owns the seat map: seats each guest on the first free seat (not with --no-auto-seat)\n"
    "and answers the guests' seat requests.\n"
    "Commands on standard input: disconnect [REASON], seats.\n";

int PositiveInt(const std::string& flag, const std::string& value) {
    auto number = Tools::ParseInt(value, 1, std::numeric_limits<int>::max());
    if (!number)
        throw std::invalid_argument(flag + " must be a positive whole number");
    return *number;
}

Guide::GuideOptions Parse(const std::vector<std::string>& args) {
    Guide::GuideOptions o;
    Tools::Arguments reader(args);
    while (reader.Next()) {
        const std::string& flag = reader.Option();
        if (flag == "--data-channels") {
            o.dataChannels = true;
            continue;
        }
        if (flag == "--no-auto-seat") {
            o.autoSeat = false;
            continue;
        }
        const std::string value = reader.Value();
        if (flag == "--signal")
            o.signalingUrl = value;
        else if (flag == "--room")
            o.room = value;
        else if (flag == "--photon-id")
            o.photonId = value;
        else if (flag == "--session-id")
            o.sessionId = value;
        else if (flag == "--user-id")
            o.userId = value;
        else if (flag == "--speaker")
            o.activeSpeakers.push_back(value);
        else if (flag == "--width")
            o.width = PositiveInt(flag, value);
        else if (flag == "--height")
            o.height = PositiveInt(flag, value);
        else if (flag == "--fps")
            o.frameRate = PositiveInt(flag, value);
        else if (flag == "--bitrate")
            o.bitrateKbps = PositiveInt(flag, value);
        else if (flag == "--tone")
            o.tone = std::stod(value);
        else if (flag == "--ice-address")
            o.iceAddresses.push_back(value);
        else
            throw std::invalid_argument("unknown option " + flag);
    }
    if (o.signalingUrl.empty() || o.room.empty())
        throw std::invalid_argument("--signal and --room are needed");
    return o;
}

// The complete lines waiting on standard input, without blocking.
std::vector<std::string> ReadCommands(std::string& partial) {
    std::vector<std::string> lines;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    while (::poll(&in, 1, 0) > 0 && (in.revents & POLLIN)) {
        char buffer[256];
        const auto n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0)
            break;
        partial.append(buffer, static_cast<std::size_t>(n));
    }
    for (auto end = partial.find('\n'); end != std::string::npos; end = partial.find('\n')) {
        lines.push_back(partial.substr(0, end));
        partial.erase(0, end + 1);
    }
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    Guide::GuideOptions options;
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
            std::cout << UsageText;
            return 0;
        }
        options = Parse(args);
        options.log = Tools::LineWriter(std::cerr, "corvane-guide: ");
    } catch (const std::exception& e) {
        std::cerr << "corvane-guide: " << e.what() << "\n" << UsageText;
        return 2;
    }
    try {
        Guide::GuideHost host(options);
        host.Start();
        std::string partial;
        bool announced = false;
        while (!stopping && !host.Failed()) {
            host.Update();
            if (host.IsListening() && !announced) {
                std::cout << "listening in " << options.room << std::endl;
                announced = true;
            }
            for (const auto& line : ReadCommands(partial)) {
                std::istringstream words(line);
                std::string command, reason;
                words >> command >> reason;
                if (command == "disconnect")
                    host.SendDisconnect(reason.empty() ? "MAX_PARTICIPANTS_REACHED" : reason);
                else if (command == "seats") {
                    for (const auto& seat : host.Seats().Describe())
                        std::cout << seat << "\n";
                    std::cout << std::flush;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (host.Failed()) {
            std::cerr << "corvane-guide: could not listen in the room\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "corvane-guide: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
