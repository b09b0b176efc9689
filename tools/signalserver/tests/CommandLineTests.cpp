/*
 * Checks the command line at two levels. The first test hands argument lists to the parser and
 * compares the resulting options, or expects an exception. The second, built only when the path of
 * the executable is defined, starts the real program on a port the system chooses, reads the
 * address from its first line of output, talks to it through a RawClient, and ends it with
 * SIGTERM, expecting exit status 0.
 */
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/signalserver/CommandLine.h"
#include "tools/signalserver/tests/RawClient.h"

extern char** environ;

namespace {

TEST(SignalServerCommandLine, ListenAddressesHostsAndPortsParse) {
    auto demo = SignalServer::ParseOptions({"--listen", "ws://127.0.0.1:9100/"});
    EXPECT_EQ(demo.server.host, "127.0.0.1");
    EXPECT_EQ(demo.server.port, 9100);
    EXPECT_FALSE(demo.server.tls);

    // Port 0 is valid in an address, and the slash at the end may be missing.
    auto secure = SignalServer::ParseOptions({"--listen", "wss://127.0.0.1:0", "--data", "d"});
    EXPECT_TRUE(secure.server.tls);
    EXPECT_EQ(secure.server.port, 0);
    EXPECT_EQ(secure.server.dataDir, "d");

    auto plain = SignalServer::ParseOptions({"--port", "0", "--tls", "--cert", "c.pem", "--key", "k.pem"});
    EXPECT_EQ(plain.server.host, "127.0.0.1");
    EXPECT_TRUE(plain.server.tls);
    EXPECT_EQ(plain.server.certificateFile, "c.pem");

    const std::vector<std::vector<std::string>> refused = {
        {"--port", "65536"},
        {"--port", "9x"},
        {"--port"},
        {"--listen", "http://127.0.0.1:1/"},
        {"--listen", "ws://127.0.0.1/"},
        {"--bogus"},
        {"--max-send-queue-bytes", "1000"},
    };
    for (const auto& args : refused)
        EXPECT_THROW(SignalServer::ParseOptions(args), std::invalid_argument) << args.back();
    EXPECT_EQ(SignalServer::ParseOptions({"--max-send-queue-bytes", "1048576"}).server.maxSendQueueBytes,
              1048576u);
}

#ifdef CORVANE_SIGNALSERVER_EXECUTABLE
TEST(SignalServerProgram, PrintsItsAddressFirstServesAndStopsOnTerm) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("signalserver-program-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    int outPipe[2];
    ASSERT_EQ(pipe(outPipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    const std::string errFile = (dir / "stderr.txt").string();
    // Errors go to a file, so nobody has to drain a second pipe while the program runs, and the
    // text can be shown if the exit check fails.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> args = {CORVANE_SIGNALSERVER_EXECUTABLE, "--listen", "ws://127.0.0.1:0/"};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this copy of the write end stayed open, the read below would never see the end of the
    // output if the program died early.
    close(outPipe[1]);
    ASSERT_EQ(spawned, 0);

    std::string line;
    char c = 0;
    // Byte by byte, so that reading stops right at the end of the first line.
    while (read(outPipe[0], &c, 1) == 1 && c != '\n')
        line.push_back(c);
    close(outPipe[0]);
    std::smatch match;
    // The match refers into line, which therefore has to outlive it.
    const bool listening = std::regex_match(
        line, match, std::regex(R"(corvane-signalserver listening on (ws://127\.0\.0\.1:\d+/))"));
    if (listening) {
        SignalServerTests::RawClient client(match[1].str());
        ASSERT_TRUE(client.WaitOpen());
        client.Listen("room");
        auto answer = client.Next();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->type, Call::NetEventType::ServerInitialized);
    }
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::ifstream errors(errFile);
    const std::string errorText((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(dir);
    // Checked only now, so that a program with a wrong first line is still ended and reaped.
    EXPECT_TRUE(listening) << "first line: " << line;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << errorText;
}
#endif

} // namespace
