/*
 * Keeps the seat map as a vector whose index is the seat number and whose value is the actor
 * sitting there, or Free. A guest's request is read by Parse, checked for range and guest status,
 * and then carried out by Grant. The changing methods together keep one rule: an actor holds at
 * most one seat. The text methods turn the map or an error into what the guests or the guide's
 * user read.
 */
#include "tools/guide/SeatAssignments.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Guide {

namespace {

// lower must already be in lower case, as only name is converted. Names of different lengths never
// match.
bool NameIs(std::string_view name, std::string_view lower) {
    return std::equal(name.begin(), name.end(), lower.begin(), lower.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Decimal text, or a whole number sent as a number.
std::optional<std::int32_t> WholeNumber(const nlohmann::json& value) {
    // A number with a fraction part, even 5.0, is not an integer to the parser and ends up
    // refused.
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        // Checked before narrowing: 3000000000 is refused rather than wrapped into some other
        // actor or seat.
        if (n < INT32_MIN || n > INT32_MAX)
            return std::nullopt;
        return static_cast<std::int32_t>(n);
    }
    if (!value.is_string())
        return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    std::int32_t n = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, n);
    // The whole text has to be the number: "12" gives 12, while "12a" stops early and " 12" does
    // not start.
    if (text.empty() || ec != std::errc{} || ptr != end)
        return std::nullopt;
    return n;
}

} // namespace

// A negative count gives a map without seats instead of a huge size.
SeatAssignments::SeatAssignments(int seatCount)
    : seats(static_cast<std::size_t>(std::max(seatCount, 0)), Free) {}

std::optional<int> SeatAssignments::SeatOf(std::int32_t actor) const {
    auto it = std::find(seats.begin(), seats.end(), actor);
    // Free is no actor. Without this test, asking for it would find the first empty seat.
    if (actor == Free || it == seats.end())
        return std::nullopt;
    return static_cast<int>(it - seats.begin());
}

std::optional<int> SeatAssignments::SeatOnFirstFree(std::int32_t actor) {
    if (actor == Free || SeatOf(actor))
        return std::nullopt;
    auto it = std::find(seats.begin(), seats.end(), Free);
    if (it == seats.end())
        return std::nullopt;
    *it = actor;
    return static_cast<int>(it - seats.begin());
}

std::optional<int> SeatAssignments::Release(std::int32_t actor) {
    auto seat = SeatOf(actor);
    if (seat)
        seats[static_cast<std::size_t>(*seat)] = Free;
    return seat;
}

bool SeatAssignments::Renumber(std::int32_t from, std::int32_t to) {
    auto seat = SeatOf(from);
    // Refusing a new number that already sits keeps one actor from holding two seats. It also
    // makes renumbering an actor to itself return false.
    if (!seat || to == Free || SeatOf(to))
        return false;
    seats[static_cast<std::size_t>(*seat)] = to;
    return true;
}

std::optional<SeatAssignments::Parsed> SeatAssignments::Parse(std::string_view text) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    auto value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    // A member that is missing or unreadable stays empty here, and Request then refuses the text.
    Parsed parsed;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (NameIs(it.key(), "userid"))
            parsed.actor = WholeNumber(*it);
        else if (NameIs(it.key(), "positionid"))
            parsed.seat = WholeNumber(*it);
    }
    return parsed;
}

// seat must be in range, which Request has checked, since it is used as an index unchecked.
SeatAssignments::Outcome SeatAssignments::Grant(std::int32_t actor, std::int32_t seat) {
    auto& sitter = seats[static_cast<std::size_t>(seat)];
    // Tested before anything changes, so a refused actor keeps the seat it had.
    if (sitter != Free && sitter != actor)
        return {fmt::format("seat {0} is taken", seat), actor, seat};
    // Moves the actor: with seats [5, -1], actor 5 asking for seat 1 leaves [-1, 5]. Asking for
    // its own seat frees and refills it, so the map stays the same.
    Release(actor);
    sitter = actor;
    return {"", actor, seat};
}

std::string SeatAssignments::BroadcastText() const {
    auto data = nlohmann::ordered_json::array();
    for (auto actor : seats)
        data.push_back(std::to_string(actor));
    return nlohmann::ordered_json{{"type", "SEAT_BROADCAST"}, {"Data", data}}.dump();
}

std::string SeatAssignments::ErrorText(const std::string& reason) {
    // The first three arguments are the defaults, given to reach the fourth: invalid UTF-8 in the
    // reason is replaced instead of making dump() throw.
    return nlohmann::ordered_json{{"type", "SEAT_ERROR"}, {"reason", reason}}.dump(
        -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::vector<std::string> SeatAssignments::Describe() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < seats.size(); ++i)
        lines.push_back(seats[i] == Free ? fmt::format("seat {0}: free", i)
                                         : fmt::format("seat {0}: actor {1}", i, seats[i]));
    return lines;
}

} // namespace Guide
