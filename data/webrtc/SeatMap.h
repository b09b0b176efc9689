#pragma once
// The seats around the guide as both sides of the conference number them: the
// guest's session scene lays out SeatCount seats numbered 0 .. SeatCount - 1,
// and the server side that owns the seat map (the local guide) hands out the
// same numbers. Header only; any thread.
namespace Corvane::Core::WebRTC {

struct SeatMap {
    static constexpr int SeatCount = 16;
};

} // namespace Corvane::Core::WebRTC
