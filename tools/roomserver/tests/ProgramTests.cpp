// corvane-roomserver as scripts start it: a child process on free ports that
// prints them, makes its certificate, serves both transports and stops on TERM.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/ChatPeer.h"
#include "testing/RoomPeer.h"
#include "tools/roomserver/CommandLine.h"

// Checks the server's command line at two levels. One test hands refused argument lists straight
// to RoomServer::Run in this process. The other, compiled only when the executable's path is
// defined, spawns the real program with its output on a pipe and reads the ports from the first
// line. It then joins a room and a chat channel over each transport using those ports and the
// certificate from the data directory, and ends the child with a signal.
extern char** environ;

TEST(RoomServerCommandLine, BadArgumentsAreRefused) {
    // Each list must give status 2 and some error text. 65536 is one past the highest port, 65535,
    // and the third list names an option but gives no value.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--wss-port", "65536"},
                                                                  {"--udp-port", "x"},
                                                                  {"--udp-port"},
                                                                  {"--cert", "c.pem"},
                                                                  {"--max-room-property-bytes", "-1"},
                                                                  {"--udp-peers", "5000"},
                                                                  {"--io-threads", "many"},
                                                                  {"--bogus"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(RoomServer::Run(args, out, err, [] {}), 2) << args.front();
        EXPECT_FALSE(err.str().empty());
    }
}

#ifdef CORVANE_ROOMSERVER_EXECUTABLE
TEST(RoomServerProgram, PrintsItsPortsMakesItsCertificateServesAndStopsOnTerm) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("roomserver-program-" + std::to_string(getpid()));
    // Clears what an earlier process with the same pid may have left, so the certificate found
    // later comes from this run.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int outPipe[2];
    ASSERT_EQ(pipe(outPipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in the order they were added, before the program starts.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    const std::string errFile = (dir / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> args = {CORVANE_ROOMSERVER_EXECUTABLE,
                                     "--wss-port",
                                     "0",
                                     "--udp-port",
                                     "0",
                                     "--app-id",
                                     "local-room-app",
                                     "--chat-app-id",
                                     "local-chat-app",
                                     "--data",
                                     dir.string(),
                                     "--print-ports"};
    // These pointers lead into the strings of args, so args must stay unchanged until the spawn;
    // the null marks the end of the list.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, the read loop would never see end of file if the child
    // exited without printing a line.
    close(outPipe[1]);
    ASSERT_EQ(spawned, 0);

    // The first line of standard output names the ports (a blocking read: the child writes it or exits).
    std::string line;
    char c;
    while (read(outPipe[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(outPipe[0]);
    std::smatch m;
    // The matches point into line, which must outlive them: "ports wss=5001 udp=5002" gives m[1]
    // "5001" and m[2] "5002".
    bool matched = std::regex_match(line, m, std::regex("ports wss=(\\d+) udp=(\\d+)"));
    if (matched) {
        const auto ca = (dir / "room-server.crt").string();
        EXPECT_TRUE(std::filesystem::exists(ca));
        EXPECT_EQ(std::filesystem::status(dir / "room-server.key").permissions() &
                      std::filesystem::perms::others_read,
                  std::filesystem::perms::none);
        for (auto protocol : {Room::ConnectionProtocol::WebSocketSecure, Room::ConnectionProtocol::Udp}) {
            Room::AppSettings s;
            s.protocol = protocol;
            s.appIdRealtime = "local-room-app";
            s.server = "127.0.0.1:9101/";
            s.port = std::stoi(protocol == Room::ConnectionProtocol::Udp ? m[2].str() : m[1].str());
            s.caFile = ca;
            Testing::RoomPeer peer("program-peer", s);
            Room::RoomOptions options;
            options.maxPlayers = 2;
            // The protocol's number in the name gives each pass a room of its own.
            EXPECT_TRUE(peer.Join("program-room-" + std::to_string(static_cast<int>(protocol)), options));
            EXPECT_TRUE(peer.DisconnectAndWait());
            s.appIdChat = "local-chat-app";
            Testing::ChatPeer chatter("program-chatter", s);
            EXPECT_TRUE(chatter.Join("program-channel"));
            EXPECT_TRUE(chatter.DisconnectAndWait());
        }
    }
    // Runs before the check of matched, whose failure leaves the test, so the child is stopped and
    // reaped either way.
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(matched) << "first line: " << line;
    // False if the signal itself killed the child; a handled TERM ends in a normal exit with
    // status 0.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::filesystem::remove_all(dir);
}
#endif
