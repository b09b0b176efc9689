#pragma once
// Captures engine log lines for a test's lifetime, so tests compare exact texts.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/base/Debug.h"

namespace Testing {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    std::vector<std::string> Lines(Engine::LogLevel level) const;
    std::vector<Engine::LogLine> Entries() const;
    // True when some line holds the text anywhere.
    bool Contains(const std::string& text) const;
    bool Has(Engine::LogLevel level, const std::string& exactLine) const;
    std::string Joined() const;
    void Clear();

private:
    class Sink;
    std::shared_ptr<Sink> sink;
};

} // namespace Testing
