#pragma once
// Engine log: information, warning, error and exception lines sent to sinks.
// Thread-safe; any thread may log. Lines are dropped while logging is off
// (release builds switch it off at start-up).
#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogLine {
    LogLevel level;
    std::string text;
};

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(const LogLine& line) = 0;
};

class Debug {
public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    // Logs the exception's message (what()).
    static void LogException(const std::exception& e);
    // Logs a stored exception; an unknown one logs "Unknown exception".
    static void LogException(std::exception_ptr e);
    static void Write(LogLevel level, std::string_view text);

    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // Sinks receive every line while logging is on. The stderr sink is
    // installed by default; RemoveDefaultSink() silences it (tests, headless runs).
    static void AddSink(std::shared_ptr<ILogSink> sink);
    static void RemoveSink(const std::shared_ptr<ILogSink>& sink);
    static void SetDefaultSinkEnabled(bool enabled);
};

std::string_view LogLevelName(LogLevel level);
// "[level] text" and a line break: how the console sinks write a line.
std::string FormatLogLine(const LogLine& line);

} // namespace Engine
