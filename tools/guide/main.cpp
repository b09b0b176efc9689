// corvane-guide: the guide's side of a session, on this machine. Streams a test picture and
// a tone into the session's conference room and greets every guest as the host would.
// A line "disconnect [reason]" on standard input sends "DISCONNECT" to every guest; a line
// "seats" prints who sits on which seat. In the session's room (--room-port) the lines
// "present NAME|ID", "share USER_ID", "pause", "play" and "stop" present as a presenting
// participant does. --write-demo-pictures DIR writes the local demo's asset pictures and exits.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "data/repository/KnackVirtualTourRepository.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ObjectStoreClient.h"
#include "tools/common/CommandLine.h"
#include "tools/guide/DemoPictures.h"
#include "tools/guide/FreezeHost.h"
#include "tools/guide/Guide.h"
#include "tools/guide/GuideCommands.h"
#include "tools/guide/GuideRoom.h"
#include "tools/guide/GuideRoomMember.h"
#include "tools/guide/HostAnnouncement.h"
#include "tools/guide/StillUpload.h"

namespace {

// Set by the signal handler and read by main's loop. It only goes from false to true, so a signal
// that comes before the loop begins still ends it at its first check.
std::atomic<bool> stopping{false};

// Only sets the flag, since very little may be called from a signal handler. The hosts are torn
// down on main's normal path, once the loop has seen the flag.
void Stop(int) {
    stopping = true;
}

// Goes to standard output for --help, and to standard error after the message of a startup error.
// Parse matches the flags one by one, so a new flag has to be added both there and here.
const char* UsageText =
    "usage: corvane-guide --signal URL --room NAME [--photon-id ID] [--session-id ID] [--user-id ID]\n"
    "                     [--speaker ID]... [--width N] [--height N] [--fps N] [--tone HZ]\n"
    "                     [--bitrate KBIT/S] [--data-channels] [--ice-address IP]...\n"
    "                     [--no-auto-seat]\n"
    "                     [--room-port N [--room-host HOST] [--room-ca FILE] [--room-app ID]\n"
    "                      [--freeze accept|decline|ignore] [--db URL --db-app ID] [--store URL --bucket "
    "NAME]\n"
    "                      [--host-id ID] [--name NAME] [--assets DEMO_SET.json]\n"
    "                      [--chat-app-id ID] [--max-players N]] [--script FILE]\n"
    "       corvane-guide --write-demo-pictures DIR\n"
    "Logs each guest accepted, what it sends, its seat and its end on standard error.\n"
    "Owns the seat map: seats each guest on the first free seat (not with --no-auto-seat)\n"
    "and answers the guests' seat requests.\n"
    "With --room-port it is in the session's room too, as the host of super freezes: it answers\n"
    "a guest's request (by --freeze, default accept), counts down, and uploads a still of its\n"
    "picture as a session asset (to --store and --db; the keys from the environment, as the\n"
    "guest's: CORVANE_OBJECTSTORE_ACCESS_KEY_ID, CORVANE_OBJECTSTORE_SECRET_ACCESS_KEY,\n"
    "CORVANE_KNACK_API_KEY). There it also announces itself as the host (\"onAvatar\", by --name,\n"
    "default Guide) when it joins and whenever a guest enters.\n"
    "--room-server HOST:PORT, --room-app-id ID and --ca-file FILE are --room-host and --room-port,\n"
    "--room-app and --room-ca. A room it is first in it creates as a guest would (--max-players,\n"
    "default 30, published user ids, 5000 ms lifetimes, the room property sessionId); with\n"
    "--chat-app-id it joins the session's chat.\n"
    "Commands, one a line, on standard input or in the script (each reported on standard error):\n"
    "disconnect [REASON], seats, chat TEXT, stats bad|good, wait S; in the room also\n"
    "present NAME|ID (names from --assets), share USER_ID, pause, play, stop.\n";

// The super-freeze host's settings; the room port turns it on.
struct FreezeFlags {
    // Empty means no freeze host, and with it no announcement, no presentations and no chat
    // member. Both --room-port and --room-server fill it.
    std::optional<int> roomPort;
    std::string roomHost = "127.0.0.1";
    std::string roomCa;
    std::string roomApp = "local-room-app";
    Guide::FreezeAnswer answer = Guide::FreezeAnswer::Accept;
    // Uploads are set up only when both db and store are given; with just one of them
    // MakeFreezeHost leaves the upload callback unset.
    std::string db;
    std::string dbApp;
    std::string store;
    std::string bucket;
    // Goes into the upload settings only; in the room the guide is known by the user id of
    // GuideOptions.
    std::string hostId = "guide";
    // The name the guide announces itself by in the room.
    std::string name = "Guide";
    // The demo set whose asset names "present" takes.
    std::string assets;
    std::string chatAppId;
    int maxPlayers = 30;
    // Path of a command file that main reads whole before anything starts. Its lines queue ahead
    // of those from standard input.
    std::string script;
};

// Asks for a number from 1 up to the largest int. The exception names the flag, and main prints it
// above the usage text and exits with 2.
int PositiveInt(const std::string& flag, const std::string& value) {
    auto number = Tools::ParseInt(value, 1, std::numeric_limits<int>::max());
    if (!number)
        throw std::invalid_argument(flag + " must be a positive whole number");
    return *number;
}

// Fills the conference options it returns and, through the reference, the room settings. Flags are
// taken in order and a later one overwrites an earlier one, so "--room-server a:1 --room-port 2"
// ends as host a, port 2; --speaker and --ice-address add to their lists instead. Whatever it
// throws ends the program before anything connects.
Guide::GuideOptions Parse(const std::vector<std::string>& args, FreezeFlags& freeze) {
    Guide::GuideOptions o;
    Tools::Arguments reader(args);
    while (reader.Next()) {
        const std::string& flag = reader.Option();
        // Flags without a value must be settled before reader.Value() below, which is asked for a
        // value for every other flag.
        if (flag == "--data-channels") {
            o.dataChannels = true;
            continue;
        }
        if (flag == "--no-auto-seat") {
            o.autoSeat = false;
            continue;
        }
        const std::string value = reader.Value();
        if (flag == "--name")
            freeze.name = value;
        else if (flag == "--signal")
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
        else if (flag == "--room-port")
            freeze.roomPort = PositiveInt(flag, value);
        else if (flag == "--room-server") {
            // The last colon splits the two, so a host may hold colons itself: "[::1]:5055" gives
            // host "[::1]" and port 5055.
            const auto colon = value.rfind(':');
            // The npos test has to come first: npos + 1 wraps to 0, so a bare "5055" would
            // otherwise be parsed whole as the port. A colon at 0 means an empty host and is
            // refused as well.
            const auto port = colon == std::string::npos || colon == 0
                                  ? std::nullopt
                                  : Tools::ParseInt(value.substr(colon + 1), 1, 65535);
            if (!port)
                throw std::invalid_argument("--room-server must be HOST:PORT");
            freeze.roomHost = value.substr(0, colon);
            freeze.roomPort = *port;
        } else if (flag == "--room-app-id")
            freeze.roomApp = value;
        else if (flag == "--ca-file")
            freeze.roomCa = value;
        else if (flag == "--chat-app-id")
            freeze.chatAppId = value;
        else if (flag == "--max-players")
            freeze.maxPlayers = PositiveInt(flag, value);
        else if (flag == "--script")
            freeze.script = value;
        else if (flag == "--room-host")
            freeze.roomHost = value;
        else if (flag == "--room-ca")
            freeze.roomCa = value;
        else if (flag == "--room-app")
            freeze.roomApp = value;
        else if (flag == "--freeze") {
            auto answer = Guide::ParseFreezeAnswer(value);
            if (!answer)
                throw std::invalid_argument("--freeze must be accept, decline or ignore");
            freeze.answer = *answer;
        } else if (flag == "--db")
            freeze.db = value;
        else if (flag == "--db-app")
            freeze.dbApp = value;
        else if (flag == "--store")
            freeze.store = value;
        else if (flag == "--bucket")
            freeze.bucket = value;
        else if (flag == "--host-id")
            freeze.hostId = value;
        else if (flag == "--assets")
            freeze.assets = value;
        else
            throw std::invalid_argument("unknown option " + flag);
    }
    // Checked after the loop because the flags may come in any order.
    if (o.signalingUrl.empty() || o.room.empty())
        throw std::invalid_argument("--signal and --room are needed");
    return o;
}

// std::getenv gives null for an unset variable, and a std::string must not be built from null. An
// unset key therefore becomes an empty string and does not stop the start.
const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The host of super freezes in the session's room, or none without --room-port.
std::unique_ptr<Guide::FreezeHost> MakeFreezeHost(const FreezeFlags& flags,
                                                  const Guide::GuideOptions& guide) {
    // main tests the returned pointer before it makes anything else that belongs to the room. Past
    // this line *flags.roomPort holds a value.
    if (!flags.roomPort)
        return nullptr;
    Guide::FreezeOptions o;
    o.room.appIdRealtime = flags.roomApp;
    o.room.server = flags.roomHost;
    o.room.port = *flags.roomPort;
    o.room.caFile = flags.roomCa;
    o.roomName = guide.room;
    o.userId = guide.userId;
    o.maxPlayers = flags.maxPlayers;
    // Without --session-id the room's name stands in: "--room tour-session-7" alone gives the
    // session id "tour-session-7". MakeRoomMember uses the same rule, and the two must agree
    // because both describe one room.
    o.sessionId = guide.sessionId.empty() ? guide.room : guide.sessionId;
    o.answer = flags.answer;
    o.log = Tools::LineWriter(std::cerr, "corvane-guide: ");
    const int width = guide.width, height = guide.height;
    const auto started = std::chrono::steady_clock::now();
    // Runs long after this function has returned, so size and start time are captured by value.
    // The picture is asked for by its age: a still wanted 12.5 seconds after this point passes
    // 12.5.
    o.still = [width, height, started] {
        const std::chrono::duration<double> since = std::chrono::steady_clock::now() - started;
        return Guide::StillOfTestPicture(width, height, since.count());
    };
    if (!flags.store.empty() && !flags.db.empty()) {
        Net::ObjectStoreSettings store;
        store.endpoint = flags.store;
        store.pathStyle = true;
        // Shared, because the upload callback below keeps its own reference and passes one on with
        // each still. The client thus lives on after this function returns.
        auto client = std::make_shared<Net::ObjectStoreClient>(
            store, Net::ObjectStoreCredentials{Environment("CORVANE_OBJECTSTORE_ACCESS_KEY_ID"),
                                               Environment("CORVANE_OBJECTSTORE_SECRET_ACCESS_KEY")});
        Corvane::Core::Data::KnackRepositoryOptions database;
        Corvane::Core::Data::KnackSettings settings;
        settings.restUrl = flags.db;
        settings.applicationId = flags.dbApp;
        settings.restApiKey = Environment("CORVANE_KNACK_API_KEY");
        database.settings = settings;
        // Typed as the interface, so the callback depends on the repository's interface and not on
        // the Knack class behind it.
        std::shared_ptr<Corvane::Core::Data::IVirtualTourRepository> records =
            std::make_shared<Corvane::Core::Data::KnackVirtualTourRepository>(std::move(database));
        Guide::StillUploadSettings upload{flags.bucket, flags.hostId, guide.sessionId};
        // Takes the JPEG by value and moves it on, so the bytes are not copied again here. Every
        // still is handed over under the same file name.
        o.upload = [client, records, upload](std::vector<std::uint8_t> jpeg) {
            return Guide::UploadStill(client, records, upload, "SuperFreeze.jpg", std::move(jpeg));
        };
    }
    return std::make_unique<Guide::FreezeHost>(std::move(o));
}

// The guide's chat and its statistics reports, through the super-freeze host's room client.
std::unique_ptr<Guide::GuideRoomMember>
MakeRoomMember(const FreezeFlags& flags, const Guide::GuideOptions& guide, Guide::FreezeHost* freeze) {
    // A freeze host exists only if a room port was given, so this test also covers the
    // *flags.roomPort below.
    if (!freeze)
        return nullptr;
    Guide::RoomMemberOptions o;
    o.server = flags.roomHost;
    o.port = *flags.roomPort;
    o.caFile = flags.roomCa;
    o.roomAppId = flags.roomApp;
    o.chatAppId = flags.chatAppId;
    o.userId = guide.userId;
    o.sessionId = guide.sessionId.empty() ? guide.room : guide.sessionId;
    o.maxPlayers = flags.maxPlayers;
    o.log = Tools::LineWriter(std::cerr, "corvane-guide: ");
    // The member gets a plain pointer to the freeze host's client and shares that one connection.
    // The freeze host must outlive it, so main declares the member later and thereby destroys it
    // first.
    return std::make_unique<Guide::GuideRoomMember>(std::move(o), &freeze->Client());
}

// The complete lines waiting on standard input, without blocking.
std::vector<std::string> ReadCommands(std::string& partial) {
    std::vector<std::string> lines;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    // A timeout of 0 makes poll return at once, so the caller's loop never stalls here. Input
    // longer than the buffer is gathered over several rounds.
    while (::poll(&in, 1, 0) > 0 && (in.revents & POLLIN)) {
        char buffer[256];
        const auto n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // At the end of input poll may go on reporting it as readable while read returns 0;
        // without this break the loop would not end.
        if (n <= 0)
            break;
        partial.append(buffer, static_cast<std::size_t>(n));
    }
    // Takes off every finished line and leaves the rest for the next call. If "sea" arrives first
    // and "ts\npla" later, the second call returns "seats" and keeps "pla" in partial.
    for (auto end = partial.find('\n'); end != std::string::npos; end = partial.find('\n')) {
        lines.push_back(partial.substr(0, end));
        partial.erase(0, end + 1);
    }
    return lines;
}

} // namespace

// Works in two stages with different exit codes: an error while reading arguments or script prints
// the usage and gives 2, one while running gives 1. A stop by signal gives 0. All the updates and
// commands run on this one thread.
int main(int argc, char** argv) {
    // Writing to a pipe or socket whose reader has gone then fails with an error, where by default
    // the signal would end the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    Guide::GuideOptions options;
    // One queue for script and standard input, so commands run strictly in the order they were
    // added.
    std::deque<std::string> pending;
    FreezeFlags freezeFlags;
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        // Help and the demo pictures are handled before Parse, which would refuse them for lack of
        // --signal and --room. Both count only as the first argument.
        if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
            std::cout << UsageText;
            return 0;
        }
        if (args.size() == 2 && args[0] == "--write-demo-pictures") {
            Guide::DemoPictures::WriteTo(args[1]);
            std::cout << "demo pictures written to " << args[1] << std::endl;
            return 0;
        }
        options = Parse(args, freezeFlags);
        // Read here so that an unreadable script is reported as a usage error before any
        // connection is made.
        if (!freezeFlags.script.empty()) {
            std::ifstream script(freezeFlags.script);
            if (!script)
                throw std::invalid_argument("cannot read the script " + freezeFlags.script);
            for (std::string line; std::getline(script, line);)
                pending.push_back(line);
        }
        // Must follow Parse, whose result replaces the whole options object, and precede the
        // GuideHost, which is built from it.
        options.log = Tools::LineWriter(std::cerr, "corvane-guide: ");
    } catch (const std::exception& e) {
        std::cerr << "corvane-guide: " << e.what() << "\n" << UsageText;
        return 2;
    }
    try {
        // The room objects and callbacks below refer to one another, and destruction runs in
        // reverse order. Keep the host and then the freeze host declared ahead of whatever uses
        // them.
        Guide::GuideHost host(options);
        host.Start();
        auto freeze = MakeFreezeHost(freezeFlags, options);
        // A failed start is only reported: the conference side goes on, and freeze stays non-null,
        // so the objects below are still made on its client.
        if (freeze && !freeze->Start())
            std::cerr << "corvane-guide: cannot reach the room server for super freezes\n";
        // In the room the guide is the host, as the guests learn from its announcement.
        std::unique_ptr<Guide::HostAnnouncement> hostAnnouncement;
        if (freeze)
            hostAnnouncement = std::make_unique<Guide::HostAnnouncement>(freeze->Client(), freezeFlags.name);
        // Its presentations go through the same membership of the room.
        std::unique_ptr<Guide::GuideRoom> presenter;
        if (freeze) {
            Guide::GuideRoomOptions presenting;
            if (!freezeFlags.assets.empty())
                presenting.assets = Guide::GuideRoom::AssetsOfDemoSet(freezeFlags.assets);
            presenting.log = options.log;
            presenter = std::make_unique<Guide::GuideRoom>(freeze->Client(), std::move(presenting));
        }
        auto member = MakeRoomMember(freezeFlags, options, freeze.get());
        if (member && !member->Start())
            std::cerr << "corvane-guide: cannot reach the room server for the chat\n";
        Guide::GuideParts parts;
        // The guests are counted before the send, so the number returned does not depend on what
        // sending does to the list.
        parts.disconnect = [&host](const std::string& reason) {
            const auto guests = host.Guests().size();
            host.SendDisconnect(reason);
            return guests;
        };
        parts.seats = [&host] { return host.Seats().Describe(); };
        // Null without a room port.
        parts.member = member.get();
        Guide::GuideCommands commands(parts);
        std::string partial;
        bool announced = false;
        // Starting at the present moment lets the first queued command run in the first pass.
        auto waitUntil = std::chrono::steady_clock::now();
        while (!stopping && !host.Failed()) {
            host.Update();
            if (freeze)
                freeze->Update(std::chrono::steady_clock::now());
            if (member)
                member->Update();
            // Printed once, and flushed by std::endl so that a program reading through a pipe sees
            // it right away. BrowserPeerTests waits for exactly this line, so its wording must
            // stay.
            if (host.IsListening() && !announced) {
                std::cout << "listening in " << options.room << std::endl;
                announced = true;
            }
            for (auto& line : ReadCommands(partial))
                pending.push_back(std::move(line));
            // The time is checked again before each command, so a wait holds back those behind it
            // while the updates go on. After "wait 2", a following "seats" stays queued for about
            // two seconds.
            while (!pending.empty() && std::chrono::steady_clock::now() >= waitUntil) {
                // Copied, since pop_front destroys the element that a reference would point to.
                const std::string line = pending.front();
                pending.pop_front();
                // The presenter sees each line first; what it does not take goes on to the general
                // commands.
                if (presenter && presenter->Command(line))
                    continue;
                auto outcome = commands.Run(line);
                // Reports go to the log on standard error and results to standard output, so a
                // reader of the results gets no log lines among them.
                if (!outcome.report.empty())
                    options.log(outcome.report);
                for (const auto& text : outcome.output)
                    std::cout << text << "\n";
                std::cout << std::flush;
                // A duration in fractional seconds does not convert to the clock's whole ticks by
                // itself, hence the cast; on a nanosecond clock 1.5 becomes 1,500,000,000 ticks.
                if (outcome.waitSeconds > 0)
                    waitUntil = std::chrono::steady_clock::now() +
                                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(outcome.waitSeconds));
            }
            // Keeps the loop from spinning, at no more than about 200 passes a second. New input
            // and a stop signal are noticed with about this much delay.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The loop ends on a signal or on a failure; asking again here gives a failure its own
        // exit code even if a signal came at the same time.
        if (host.Failed()) {
            std::cerr << "corvane-guide: could not listen in the room\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "corvane-guide: " << e.what() << "\n";
        return 1;
    }
    // The still's uploads ran on the shared client; it ends before the program does.
    if (freezeFlags.roomPort)
        Net::HttpClient::Default().Shutdown();
    return 0;
}
