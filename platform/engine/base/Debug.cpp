/*
 * Routes log lines to stderr and to the registered sinks. The logging calls funnel into Write,
 * which drops the line while logging is off, appends it to the innermost HeldLogLines of the
 * calling thread if there is one, and otherwise sends it out. The switches and the sink list sit
 * in one process-wide state, whereas held lines belong to a single thread and need no lock. Held
 * lines reach the sinks only when someone takes them and passes them to WriteAll.
 */
#include "platform/engine/base/Debug.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace Engine {
namespace {

// The mutex guards the sink list alone; the two flags are atomic, so Write can test them without
// locking.
struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<ILogSink>> sinks;
    std::atomic<bool> enabled{true};
    std::atomic<bool> defaultSink{true};
};

// The lines of the innermost HeldLogLines of this thread, if any.
thread_local std::vector<LogLine>* t_held = nullptr;

LogState& State() {
    static LogState* state = new LogState(); // never destroyed: threads may log during exit
    return *state;
}

} // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Exception:
        return "exception";
    }
    return "info";
}

std::string FormatLogLine(const LogLine& line) {
    return "[" + std::string(LogLevelName(line.level)) + "] " + line.text + "\n";
}

std::string EscapeForLog(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Through a signed char, bytes from 0x80 up would compare as negative and be escaped;
        // unsigned, UTF-8 sequences pass through whole.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out.push_back(c);
            continue;
        }
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\x";
            // One hex digit per half byte: 0x1B gives digits 1 and 11, written "\x1b".
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

void Debug::Write(LogLevel level, std::string_view text) {
    auto& state = State();
    if (!state.enabled.load())
        return;
    LogLine line{level, std::string(text)};
    // A held line skips stderr as well as the sinks, so writing it later does not show it twice.
    if (t_held) {
        t_held->push_back(std::move(line));
        return;
    }
    // The list is copied so that sinks run outside the lock: a sink may log, add or remove sinks
    // without deadlock. The copy also keeps a sink alive if it is removed meanwhile, though it may
    // still receive this line.
    std::vector<std::shared_ptr<ILogSink>> sinks;
    {
        std::lock_guard lock(state.mutex);
        sinks = state.sinks;
    }
    if (state.defaultSink.load()) {
        std::string out = FormatLogLine(line);
        std::fwrite(out.data(), 1, out.size(), stderr);
    }
    for (auto& sink : sinks) {
        try {
            sink->Write(line);
        } catch (...) {
            // A failing sink must not take the caller down with it.
        }
    }
}

// Replaying goes through Write, so the lines are dropped if logging is off by now, and held again
// if this thread has its own HeldLogLines.
void Debug::WriteAll(const std::vector<LogLine>& lines) {
    for (const auto& line : lines)
        Write(line.level, line.text);
}

// The thread keeps a pointer to this object's own vector, which is why the class cannot be copied.
HeldLogLines::HeldLogLines() : outer(std::exchange(t_held, &lines)) {}

// Scopes must end in reverse order of creation for the right outer one to return. Lines not taken
// by now are discarded.
HeldLogLines::~HeldLogLines() {
    t_held = outer;
}

std::vector<LogLine> HeldLogLines::Take() {
    return std::exchange(lines, {});
}

void Debug::Log(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Debug::LogWarning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Debug::LogError(std::string_view text) {
    Write(LogLevel::Error, text);
}
void Debug::LogException(const std::exception& e) {
    Write(LogLevel::Exception, e.what());
}

void Debug::LogException(std::exception_ptr e) {
    // Rethrowing a null exception_ptr is undefined, so nothing is logged for one.
    if (!e)
        return;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        LogException(ex);
    } catch (...) {
        Write(LogLevel::Exception, "Unknown exception");
    }
}

void Debug::SetEnabled(bool enabled) {
    State().enabled = enabled;
}
bool Debug::IsEnabled() {
    return State().enabled;
}

void Debug::AddSink(std::shared_ptr<ILogSink> sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.push_back(std::move(sink));
}

void Debug::RemoveSink(const std::shared_ptr<ILogSink>& sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Removes every entry for this sink, even if it was added twice; an unknown sink changes
    // nothing.
    state.sinks.erase(std::remove(state.sinks.begin(), state.sinks.end(), sink), state.sinks.end());
}

void Debug::SetDefaultSinkEnabled(bool enabled) {
    State().defaultSink = enabled;
}

} // namespace Engine
