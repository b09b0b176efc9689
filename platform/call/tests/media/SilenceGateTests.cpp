// The microphone's silence gate on buffers as a microphone hands them over: 10 ms each.
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <vector>

#include "platform/call/gst/SendPath.h"

namespace {

constexpr GstClockTime kBuffer = 10 * GST_MSECOND;

enum class Kind { Zeros, Gap, Sound, Untimed };

// A buffer of 480 stereo 16-bit samples at pts.
GstBuffer* Buffer(Kind kind, GstClockTime pts) {
    std::vector<std::uint8_t> bytes(480 * 4, 0);
    if (kind == Kind::Sound || kind == Kind::Gap)
        bytes[1001] = 1; // a gap passes as silence whatever it holds
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes.size(), nullptr);
    gst_buffer_fill(buffer, 0, bytes.data(), bytes.size());
    GST_BUFFER_PTS(buffer) = kind == Kind::Untimed ? GST_CLOCK_TIME_NONE : pts;
    if (kind == Kind::Gap)
        GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_GAP);
    return buffer;
}

// Which of a run of buffers, one every 10 ms, the gate lets through.
std::vector<int> Passed(const std::vector<Kind>& run) {
    Call::Gst::SilenceGate gate;
    std::vector<int> passed;
    for (std::size_t i = 0; i < run.size(); ++i) {
        GstBuffer* buffer = Buffer(run[i], i * kBuffer);
        if (gate.Pass(buffer))
            passed.push_back(static_cast<int>(i));
        gst_buffer_unref(buffer);
    }
    return passed;
}

std::vector<Kind> Buffers(std::initializer_list<std::pair<Kind, int>> parts) {
    std::vector<Kind> run;
    for (auto [kind, count] : parts)
        run.insert(run.end(), static_cast<std::size_t>(count), kind);
    return run;
}

TEST(SilenceGate, SilencePassesOnlyEveryFourHundredMillisecondsAndSoundAtOnce) {
    gst_init(nullptr, nullptr);
    struct Case {
        const char* what;
        std::vector<Kind> run;
        std::vector<int> passed;
    };
    const std::vector<Case> cases = {
        {"a second of zeros", Buffers({{Kind::Zeros, 100}}), {0, 40, 80}},
        {"a second of gaps", Buffers({{Kind::Gap, 100}}), {0, 40, 80}},
        {"sound, all of it", Buffers({{Kind::Sound, 5}}), {0, 1, 2, 3, 4}},
        {"sound, then silence from its first buffer",
         Buffers({{Kind::Zeros, 10}, {Kind::Sound, 2}, {Kind::Zeros, 45}}),
         {0, 10, 11, 12, 52}},
        {"untimed silence cannot be spaced out", Buffers({{Kind::Untimed, 3}}), {0, 1, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Passed(c.run), c.passed) << c.what;
}

} // namespace
