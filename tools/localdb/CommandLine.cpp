#include "tools/localdb/CommandLine.h"

#include <chrono>
#include <ostream>
#include <stdexcept>

#include "tools/common/CommandLine.h"
#include "tools/localdb/Database.h"
#include "tools/localdb/Server.h"

namespace LocalDb {
namespace {

int ParsePort(const std::string& text, const std::string& option = "--port") {
    if (auto port = Tools::ParseInt(text, 0, 65535))
        return *port;
    throw std::invalid_argument(option + " needs a number from 0 to 65535, not \"" + text + "\"");
}

Reservation ParseReservation(const std::string& text) {
    // Device ids may hold colons themselves; session codes never do.
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        throw std::invalid_argument("--reserve needs DEVICE_ID:SESSION_CODE, not \"" + text + "\"");
    return {text.substr(0, colon), text.substr(colon + 1)};
}

} // namespace

std::string Usage() {
    return "Usage: corvane-localdb [options]\n"
           "A local stand-in of the tour database's REST interface on 127.0.0.1, kept in SQLite.\n"
           "\n"
           "  --port N                    port to listen on (default 0: the system chooses)\n"
           "  --db PATH                   SQLite file (default ./localdb.sqlite); uploads go to the\n"
           "                              folder <name>-files beside it\n"
           "  --app-id ID                 expected X-Knack-Application-Id (default local-app)\n"
           "  --api-key KEY               expected X-Knack-REST-API-KEY (default local-key)\n"
           "  --reserve DEVICE_ID:CODE    reserve the session with that session or spectator code for\n"
           "                              the device, as the session-code entry does (repeatable)\n"
           "  --room-port N               point every server configuration's room address at\n"
           "                              127.0.0.1:N (a room server on a port of its own)\n"
           "  --reset                     drop every record and upload and load the demo set again\n"
           "  --no-serve                  apply --reset and --reserve, then exit\n" +
           Tools::HttpLimitsUsage() + "  --help                      this text\n";
}

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    Tools::Arguments reader(args, true);
    while (reader.Next()) {
        const std::string& arg = reader.Option();
        if (arg == "--port") {
            options.port = ParsePort(reader.Value());
        } else if (arg == "--db") {
            options.db = reader.Value();
            if (options.db.empty())
                throw std::invalid_argument("--db needs a path");
        } else if (arg == "--app-id") {
            options.appId = reader.Value();
        } else if (arg == "--api-key") {
            options.apiKey = reader.Value();
        } else if (arg == "--room-port") {
            options.roomPort = ParsePort(reader.Value(), "--room-port");
            if (options.roomPort == 0)
                throw std::invalid_argument("--room-port needs a port from 1 to 65535");
        } else if (arg == "--reserve") {
            options.reservations.push_back(ParseReservation(reader.Value()));
        } else if (arg == "--reset") {
            reader.NoValue();
            options.reset = true;
        } else if (arg == "--no-serve") {
            reader.NoValue();
            options.serve = false;
        } else if (Tools::ReadHttpLimitOption(
                       arg, [&] { return reader.Value(); }, options.http)) {
        } else if (arg == "--help" || arg == "-h") {
            reader.NoValue();
            options.help = true;
        } else {
            throw std::invalid_argument("Unknown option \"" + arg + "\"");
        }
    }
    if (options.appId.empty() || options.apiKey.empty())
        throw std::invalid_argument("--app-id and --api-key need non-empty values");
    return options;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::function<void()>& waitForStop) {
    Options options;
    if (auto status = Tools::ReadCommandLine(ParseOptions, args, {"corvane-localdb", Usage(), "\n\n"}, out,
                                             err, options))
        return *status;
    try {
        Database database(options.db);
        auto now = std::chrono::system_clock::now();
        if (options.reset) {
            database.Reset(now);
            err << "corvane-localdb: " << options.db.string() << " recreated from the demo set\n";
        } else if (database.IsEmpty()) {
            database.SeedDemo(now);
            err << "corvane-localdb: " << options.db.string() << " seeded with the demo set\n";
        }
        if (options.roomPort != 0) {
            const std::string address = "ws://127.0.0.1:" + std::to_string(options.roomPort) + "/";
            for (const auto& config : database.List("object_19"))
                database.Update("object_19", config.value("id", ""),
                                {{"field_211", {{"url", address}}}, {"field_215", options.roomPort}});
            err << "corvane-localdb: the room address of every server configuration is " << address << "\n";
        }
        for (const auto& reservation : options.reservations) {
            auto result = database.Reserve(reservation.deviceId, reservation.sessionCode);
            err << "corvane-localdb: session " << reservation.sessionCode << " (" << result.sessionId
                << ") reserved for device " << reservation.deviceId << ": visitor " << result.visitorId
                << (result.visitorCreated ? " created" : " found") << ", assignment " << result.assignmentId
                << (result.assignmentCreated ? " created" : " already there") << "\n";
        }
        err.flush();
        if (!options.serve)
            return 0;

        ServerOptions serverOptions;
        serverOptions.appId = options.appId;
        serverOptions.apiKey = options.apiKey;
        serverOptions.port = options.port;
        serverOptions.http = options.http;
        serverOptions.log = Tools::LineWriter(err, "corvane-localdb: ");
        Server server(database, serverOptions);
        int port = server.Start();
        out << "corvane-localdb listening on http://127.0.0.1:" << port << "/v1/" << std::endl;
        waitForStop();
        server.Stop();
        return 0;
    } catch (const RequestError& e) {
        err << "corvane-localdb: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "corvane-localdb: " << e.what() << "\n";
        return 1;
    }
}

} // namespace LocalDb
