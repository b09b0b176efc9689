#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/engine/base/Debug.h"

namespace Fuzz {
namespace {

class CheckingSink final : public Engine::ILogSink {
public:
    void Write(const Engine::LogLine& line) override {
        // Formatting walks every byte, as a console sink would.
        volatile std::size_t length = Engine::FormatLogLine(line).size();
        (void)length;
    }
};

} // namespace

void QuietLogs() {
    static std::once_flag once;
    std::call_once(once, [] {
        Engine::Debug::SetDefaultSinkEnabled(false);
        Engine::Debug::SetEnabled(true);
        Engine::Debug::AddSink(std::make_shared<CheckingSink>());
    });
}

void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

std::uint8_t Input::Byte() {
    if (bytes.empty())
        return 0;
    auto value = static_cast<std::uint8_t>(bytes.front());
    bytes.remove_prefix(1);
    return value;
}

std::string_view Input::Take(std::size_t n) {
    auto part = bytes.substr(0, n);
    bytes.remove_prefix(part.size());
    return part;
}

std::string_view Input::Until(char separator) {
    auto at = bytes.find(separator);
    if (at == std::string_view::npos)
        return Rest();
    auto part = bytes.substr(0, at);
    bytes.remove_prefix(at + 1);
    return part;
}

std::string_view Input::Rest() {
    auto part = bytes;
    bytes = {};
    return part;
}

} // namespace Fuzz
