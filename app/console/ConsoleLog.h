#pragma once
// Where the headless program's log lines go: the console (standard output)
// and a log file in the data folder, both with the time since start-up in
// front of each line ("  12.345 [info] ..."), so a reader can tell what
// happened when.
//
// The console leaves out detail lines (LogDetail: the configuration reader's
// settings dump, the signalling traffic) at information and warning level
// unless verbose; detail errors are shown, and the file keeps every line. Write may be called from any
// thread; a line is written whole.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/engine/base/Debug.h"

namespace Corvane::Console {

// "%8.3f [level] text\n": seconds since start with milliseconds.
std::string FormatLine(double secondsSinceStart, const Engine::LogLine& line);

// "<data>/logs/corvane-guest-YYYYMMDD-HHMMSS.log", local time of the start.
std::filesystem::path LogFilePath(const std::filesystem::path& dataFolder, std::time_t start);

class ConsoleLog final : public Engine::ILogSink {
public:
    using Clock = std::chrono::steady_clock;

    // console: where the shown lines go (not owned); logFile: opened for
    // appending, its folder created; empty for no file.
    ConsoleLog(std::FILE* console, const std::filesystem::path& logFile, bool verbose,
               Clock::time_point start = Clock::now());
    ~ConsoleLog() override;
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;

    // False when a file was asked for and could not be opened.
    bool HasFile() const { return file != nullptr; }
    const std::filesystem::path& FilePath() const { return path; }

    void Write(const Engine::LogLine& line) override;

private:
    std::mutex mutex;
    std::FILE* console;
    std::FILE* file = nullptr;
    std::filesystem::path path;
    bool verbose;
    Clock::time_point start;
};

} // namespace Corvane::Console
