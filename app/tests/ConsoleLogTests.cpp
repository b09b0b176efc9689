/*
 * Tests how log lines are stamped, where the log file goes and which lines reach the console or
 * the file. A line written inside a LogDetail scope counts as detail; the console drops it unless
 * verbose or an error, while the file takes it regardless. A temporary stream stands in for the
 * console, so the tests can read back what was shown.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "app/console/ConsoleLog.h"
#include "app/core/LogDetail.h"

using namespace Corvane::Console;
using Engine::LogLevel;
using Engine::LogLine;
using Nuvok::VirtualTour::LogDetail;

namespace {

// The log has just written to this same stream, so reading must start with a rewind to the
// beginning.
std::string ReadAll(std::FILE* f) {
    std::rewind(f);
    std::string out;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, f))
        out.append(buffer, n);
    return out;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(ConsoleLog, LinesCarryTheTimeSinceStartWithMilliseconds) {
    // Seconds are right-aligned in eight columns with three decimals: 0 becomes three spaces and
    // 0.000. A longer value such as 12345.679 takes nine columns and is not cut.
    EXPECT_EQ(FormatLine(0.0, LogLine{LogLevel::Info, "corvane-guest: starting"}),
              "   0.000 [info] corvane-guest: starting\n");
    EXPECT_EQ(FormatLine(75.0125, LogLine{LogLevel::Error, "x"}), "  75.013 [error] x\n");
    EXPECT_EQ(FormatLine(12345.6789, LogLine{LogLevel::Warning, "y"}), "12345.679 [warning] y\n");
}

TEST(ConsoleLog, TheFileIsNamedInTheDataFolderByTheStartTime) {
    std::tm at{};
    // Years in std::tm count from 1900 and months from 0, so month 11 is December and the name
    // reads 20261230.
    at.tm_year = 2026 - 1900;
    at.tm_mon = 11;
    at.tm_mday = 30;
    at.tm_hour = 9;
    at.tm_min = 5;
    at.tm_sec = 7;
    // Leaves daylight saving for mktime to work out, so the local time in the file name matches in
    // any time zone.
    at.tm_isdst = -1;
    EXPECT_EQ(LogFilePath("/data", std::mktime(&at)),
              std::filesystem::path("/data/logs/corvane-guest-20261230-090507.log"));
}

// Detail lines (the configuration reader's settings, the signalling traffic)
// reach the console only when verbose, warnings that tell of normal events
// included; the file has every line, and detail errors are never hidden.
TEST(ConsoleLog, DetailLinesAreLeftOffTheConsoleUnlessVerboseAndAlwaysFiled) {
    // The process id keeps test runs that happen at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("corvane-console-" + std::to_string(::getpid()));
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        // Each pass starts without a file, so lines from the quiet pass cannot add to the count of
        // the verbose one.
        std::filesystem::remove_all(folder);
        std::FILE* console = std::tmpfile();
        ASSERT_NE(console, nullptr);
        const auto path = folder / "logs" / "run.log";
        {
            // The start is set 1.5 seconds back, so the first stamp reads 1.5 and something; the
            // pattern below leaves the last two digits open for the time the test itself takes.
            // The block ends the log's life before the file is read.
            ConsoleLog log(console, path, verbose,
                           ConsoleLog::Clock::now() - std::chrono::milliseconds(1500));
            ASSERT_TRUE(log.HasFile());
            log.Write({LogLevel::Info, "SceneService loaded scene MySessions (2)."});
            {
                // Lines count as detail until this object leaves its block, so "after" is an
                // ordinary line again.
                LogDetail::Scope detail;
                log.Write({LogLevel::Info, "[config]serverPort = 4520"});
                log.Write({LogLevel::Warning, "Listening on address room-1"});
                log.Write({LogLevel::Error, "ERROR! a detail failure"});
            }
            log.Write({LogLevel::Info, "after"});
        }
        const std::string shown = ReadAll(console);
        const std::string filed = ReadFile(path);
        std::fclose(console);

        EXPECT_TRUE(std::regex_search(shown, std::regex(R"(^   1\.5\d\d \[info\] SceneService loaded)")))
            << shown;
        EXPECT_EQ(shown.find("serverPort") != std::string::npos, verbose) << shown;
        EXPECT_EQ(shown.find("Listening on address") != std::string::npos, verbose) << shown;
        EXPECT_NE(shown.find("[error] ERROR! a detail failure"), std::string::npos);
        EXPECT_NE(shown.find("[info] after"), std::string::npos);
        EXPECT_NE(filed.find("[info] [config]serverPort = 4520"), std::string::npos) << filed;
        EXPECT_NE(filed.find("[warning] Listening on address room-1"), std::string::npos) << filed;
        // One line before the scope, three inside and one after: five in the file whether verbose
        // or not.
        EXPECT_EQ(std::count(filed.begin(), filed.end(), '\n'), 5);
    }
    std::filesystem::remove_all(folder);
}

TEST(ConsoleLog, AFileThatCannotBeOpenedLeavesTheConsoleWorking) {
    std::FILE* console = std::tmpfile();
    // Folders cannot be created under /proc, so opening the file fails whichever user runs the
    // test.
    ConsoleLog log(console, "/proc/corvane-no-such/logs/x.log", false);
    EXPECT_FALSE(log.HasFile());
    log.Write({LogLevel::Info, "still here"});
    EXPECT_NE(ReadAll(console).find("still here"), std::string::npos);
    std::fclose(console);
}
