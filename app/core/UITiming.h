#pragma once
// Time tests shared by the fades and timers of the UI kit. Game time is a sum
// of frame times, so it drifts by rounding (72 frames of 1/72 s are not
// exactly 1 s); the tests forgive that drift so that a 1 s fade ends on the
// frame that reaches 1 s and a 2 s time-out fires on the first frame past
// 2 s, never a frame early or late.
namespace Corvane::UI {

inline constexpr double kUITimeTolerance = 1e-6;

// (now - start) / duration; a duration of zero or less is done at once.
inline float FadeProgress(double now, double start, float duration) {
    if (!(duration > 0.0f))
        return 1.0f;
    return static_cast<float>((now - start) / static_cast<double>(duration));
}

// The fade has reached its end (t >= 1).
inline bool FadeFinished(double now, double start, float duration) {
    if (!(duration > 0.0f))
        return true;
    return now - start + kUITimeTolerance >= static_cast<double>(duration);
}

// More than duration seconds lie between start and now.
inline bool ElapsedMoreThan(double now, double start, double duration) {
    return now - start > duration + kUITimeTolerance;
}

} // namespace Corvane::UI
