#include "app/console/ConsoleLog.h"

#include <system_error>

#include <fmt/format.h>

#include "app/core/LogDetail.h"

namespace Corvane::Console {

std::string FormatLine(double secondsSinceStart, const Engine::LogLine& line) {
    return fmt::format("{:8.3f} [{}] {}\n", secondsSinceStart, Engine::LogLevelName(line.level), line.text);
}

std::filesystem::path LogFilePath(const std::filesystem::path& dataFolder, std::time_t start) {
    std::tm local{};
    localtime_r(&start, &local);
    return dataFolder / "logs" /
           fmt::format("corvane-guest-{:04}{:02}{:02}-{:02}{:02}{:02}.log", local.tm_year + 1900,
                       local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

ConsoleLog::ConsoleLog(std::FILE* console, const std::filesystem::path& logFile, bool verbose,
                       Clock::time_point start)
    : console(console), path(logFile), verbose(verbose), start(start) {
    if (logFile.empty())
        return;
    std::error_code ignored;
    std::filesystem::create_directories(logFile.parent_path(), ignored);
    file = std::fopen(logFile.c_str(), "a");
}

ConsoleLog::~ConsoleLog() {
    if (file)
        std::fclose(file);
}

void ConsoleLog::Write(const Engine::LogLine& line) {
    // A detail warning describes a normal event (a listening address, a new
    // signalling connection); errors and exceptions always reach the console.
    const bool detail = Nuvok::VirtualTour::LogDetail::Active() &&
                        (line.level == Engine::LogLevel::Info || line.level == Engine::LogLevel::Warning);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::string text = FormatLine(seconds, line);
    std::lock_guard lock(mutex);
    if (console && (verbose || !detail)) {
        std::fwrite(text.data(), 1, text.size(), console);
        std::fflush(console);
    }
    if (file) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fflush(file);
    }
}

} // namespace Corvane::Console
