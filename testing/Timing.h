#pragma once
// The bound of the few tests that assert how soon something happens over real
// sockets: a well-behaved member's events while an attacker runs must arrive
// within 100 ms. ThreadSanitizer runs the server several times slower, so in
// its build the bound is stretched by TimingSlack: a stall of the kind these
// tests catch (seconds) still fails them, the tool's own cost does not.
#include <chrono>

namespace Testing {

#if defined(__SANITIZE_THREAD__)
inline constexpr int TimingSlack = 3;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr int TimingSlack = 3;
#else
inline constexpr int TimingSlack = 1;
#endif
#else
inline constexpr int TimingSlack = 1;
#endif

inline constexpr std::chrono::milliseconds BystanderBound{100 * TimingSlack};

} // namespace Testing
