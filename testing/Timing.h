#pragma once
// How the tests of the local servers under attack judge a well-behaved member:
// its events must keep arriving within 100 ms while the attacker runs. The
// member's samples are judged by their 90th percentile against that bound and
// by the slowest against a stall bound of a second: an attack that harms
// others (the seconds of delay these tests were written for, or a lag that
// builds up) fails either, while one late sample, when the shared machine did
// not schedule the test's threads for a moment, fails neither. The sanitizers
// run the server several times slower, so in their builds both bounds are
// stretched by TimingSlack (AddressSanitizer twice, ThreadSanitizer three
// times). The room benchmark measures the real figures in an optimised build.
//
// Threads: LatencySamples may be added to from one thread and read from another.
#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Testing {

#if defined(__SANITIZE_THREAD__)
inline constexpr int TimingSlack = 3;
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr int TimingSlack = 2;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr int TimingSlack = 3;
#elif __has_feature(address_sanitizer)
inline constexpr int TimingSlack = 2;
#else
inline constexpr int TimingSlack = 1;
#endif
#else
inline constexpr int TimingSlack = 1;
#endif

inline constexpr std::chrono::milliseconds BystanderBound{100 * TimingSlack};
inline constexpr std::chrono::milliseconds StallBound{1000 * TimingSlack};

class LatencySamples {
public:
    using Duration = std::chrono::steady_clock::duration;

    void Add(Duration d) {
        std::lock_guard lock(mutex);
        samples.push_back(d);
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex);
        return samples.size();
    }
    // The p-quantile (0 to 1) of the samples; zero without any.
    std::chrono::milliseconds Quantile(double p) const {
        std::lock_guard lock(mutex);
        if (samples.empty())
            return {};
        auto sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        const auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
        return std::chrono::duration_cast<std::chrono::milliseconds>(sorted[at]);
    }
    std::chrono::milliseconds Slowest() const { return Quantile(1.0); }

private:
    mutable std::mutex mutex;
    std::vector<Duration> samples;
};

// The judgement above, with the figures in its message.
inline ::testing::AssertionResult KeptUp(const LatencySamples& samples) {
    const auto typical = samples.Quantile(0.9);
    const auto slowest = samples.Slowest();
    const auto figures =
        std::to_string(samples.Count()) + " events, 90% within " + std::to_string(typical.count()) +
        " ms, the slowest " + std::to_string(slowest.count()) + " ms (bounds " +
        std::to_string(BystanderBound.count()) + " and " + std::to_string(StallBound.count()) + " ms)";
    if (samples.Count() == 0 || typical >= BystanderBound || slowest >= StallBound)
        return ::testing::AssertionFailure() << figures;
    return ::testing::AssertionSuccess() << figures;
}

} // namespace Testing
