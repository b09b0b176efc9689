#include "testing/LogCapture.h"

namespace Testing {

class LogCapture::Sink : public Engine::ILogSink {
public:
    void Write(const Engine::LogLine& line) override {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    }
    mutable std::mutex mutex;
    std::vector<Engine::LogLine> lines;
};

LogCapture::LogCapture() : sink(std::make_shared<Sink>()) {
    Engine::Debug::SetEnabled(true);
    Engine::Debug::AddSink(sink);
}

LogCapture::~LogCapture() { Engine::Debug::RemoveSink(sink); }

std::vector<Engine::LogLine> LogCapture::Entries() const {
    std::lock_guard lock(sink->mutex);
    return sink->lines;
}

std::vector<std::string> LogCapture::Lines() const {
    std::vector<std::string> out;
    for (auto& l : Entries())
        out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::Lines(Engine::LogLevel level) const {
    std::vector<std::string> out;
    for (auto& l : Entries())
        if (l.level == level)
            out.push_back(l.text);
    return out;
}

bool LogCapture::Contains(const std::string& text) const {
    for (auto& l : Entries())
        if (l.text.find(text) != std::string::npos)
            return true;
    return false;
}

bool LogCapture::Has(Engine::LogLevel level, const std::string& exactLine) const {
    for (auto& l : Entries())
        if (l.level == level && l.text == exactLine)
            return true;
    return false;
}

std::string LogCapture::Joined() const {
    std::string out;
    for (auto& l : Entries()) {
        out += l.text;
        out += '\n';
    }
    return out;
}

void LogCapture::Clear() {
    std::lock_guard lock(sink->mutex);
    sink->lines.clear();
}

} // namespace Testing
