#pragma once
// The seat map the guide owns as the conference's server side: who sits on
// which of the seats around it, by room actor number, with the seat numbers
// the guests' session scene lays out. It answers the guests' seat requests
// and writes the messages that tell them the map. Plain logic: the guide's
// host sends what it returns.
//
// Threads: the thread that owns it (the guide's Update thread).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Guide {

class SeatAssignments {
public:
    // The actor number of a free seat in the broadcast.
    static constexpr std::int32_t Free = -1;

    explicit SeatAssignments(int seatCount);

    int SeatCount() const { return static_cast<int>(seats.size()); }
    // The actor on each seat, Free for a free one.
    const std::vector<std::int32_t>& Seats() const { return seats; }
    // The seat the actor sits on.
    std::optional<int> SeatOf(std::int32_t actor) const;

    // Seats the actor on the first free seat unless it sits already; the seat given,
    // none when it sat already or every seat is taken.
    std::optional<int> SeatOnFirstFree(std::int32_t actor);
    // Frees the actor's seat; the seat freed, if any.
    std::optional<int> Release(std::int32_t actor);
    // The seat of from goes to to (a member back under a new actor number), unless
    // to sits already; whether it moved.
    bool Renumber(std::int32_t from, std::int32_t to);

    struct Outcome {
        // Empty when the request was granted (the map may be unchanged).
        std::string error;
        std::int32_t actor = Free;
        int seat = -1;
    };
    // A "SEAT_REQUEST" text, its members read without regard to case. isGuest tells
    // whether an actor number belongs to a guest of the conference.
    template <typename IsGuest> Outcome Request(std::string_view text, IsGuest isGuest);

    // {"type":"SEAT_BROADCAST","Data":[actor number text of each seat, "-1" when free]}.
    std::string BroadcastText() const;
    // {"type":"SEAT_ERROR","reason":...}.
    static std::string ErrorText(const std::string& reason);
    // One line per seat: "seat 0: actor 5" or "seat 1: free".
    std::vector<std::string> Describe() const;

private:
    struct Parsed {
        std::optional<std::int32_t> actor;
        std::optional<std::int32_t> seat;
    };
    static std::optional<Parsed> Parse(std::string_view text);
    Outcome Grant(std::int32_t actor, std::int32_t seat);

    std::vector<std::int32_t> seats;
};

template <typename IsGuest>
SeatAssignments::Outcome SeatAssignments::Request(std::string_view text, IsGuest isGuest) {
    auto parsed = Parse(text);
    if (!parsed || !parsed->actor || !parsed->seat)
        return {"unreadable seat request", Free, -1};
    const auto actor = *parsed->actor;
    const auto seat = *parsed->seat;
    if (seat < 0 || seat >= SeatCount())
        return {"seat " + std::to_string(seat) + " does not exist", actor, seat};
    if (!isGuest(actor))
        return {"actor " + std::to_string(actor) + " is not a guest of this session", actor, seat};
    return Grant(actor, seat);
}

} // namespace Guide
