#pragma once
// Shared pieces of the fuzz targets: quiet logs, a reader over the fuzzer's bytes
// and a check that stops the run with a message when an invariant breaks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Fuzz {

// Keeps logging on, so the code that formats log lines runs, but sends the lines to
// a sink that only looks at them instead of the console. Call once, from
// LLVMFuzzerInitialize or the first input.
void QuietLogs();

// Reports the broken invariant with the input's size and aborts, which libFuzzer
// records as a crash with the input that caused it.
[[noreturn]] void Fail(const char* what, const char* file, int line);

// Consumes the fuzzer's bytes front to back; reading past the end gives zeros and
// empty texts, never an error.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : bytes(reinterpret_cast<const char*>(data), size) {}

    bool Empty() const { return bytes.empty(); }
    std::size_t Size() const { return bytes.size(); }
    std::uint8_t Byte();
    // Up to n bytes.
    std::string_view Take(std::size_t n);
    // The bytes up to the first separator (which is consumed), or all that is left.
    std::string_view Until(char separator);
    // Everything not read yet.
    std::string_view Rest();

private:
    std::string_view bytes;
};

} // namespace Fuzz

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::Fuzz::Fail(#condition, __FILE__, __LINE__);                                                    \
    } while (false)
