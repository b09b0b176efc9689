#pragma once
// Engine log: information, warning, error and exception lines sent to sinks.
// Thread-safe; any thread may log. Lines are dropped while logging is off
// (release builds switch it off at start-up).
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    // Writes lines held back by HeldLogLines, in their order.
    static void WriteAll(const std::vector<LogLine>& lines);

    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // Sinks receive every line while logging is on. The stderr sink is
    // installed by default; RemoveDefaultSink() silences it (tests, headless runs).
    static void AddSink(std::shared_ptr<ILogSink> sink);
    static void RemoveSink(const std::shared_ptr<ILogSink>& sink);
    static void SetDefaultSinkEnabled(bool enabled);
};

// Holds back the lines that its thread writes while it lives, for work moved to
// another thread than the one it serves: the lines travel back with the result
// and are written there (Debug::WriteAll), so they keep the place they had
// before the work moved. Lines written while logging is off are not held.
// Lives on one thread, in one scope without a suspension; scopes nest.
class HeldLogLines {
public:
    HeldLogLines();
    ~HeldLogLines();
    HeldLogLines(const HeldLogLines&) = delete;
    HeldLogLines& operator=(const HeldLogLines&) = delete;

    // The lines held so far, oldest first; holding goes on.
    std::vector<LogLine> Take();

private:
    std::vector<LogLine> lines;
    std::vector<LogLine>* outer;
};

std::string_view LogLevelName(LogLevel level);
// "[level] text" and a line break: how the console sinks write a line.
std::string FormatLogLine(const LogLine& line);
// Outside text (names and addresses from records, peers' texts) as it goes into a
// log line: control characters become escapes ("\n", "\r", "\t", "\x1b"), so the
// text can neither end its line nor forge another. Other bytes stay as they are.
std::string EscapeForLog(std::string_view text);

} // namespace Engine
