#pragma once
// The guide's tour state of a session, as the session service follows it and
// as the room's "tourState" property carries it (a name or a number).
#include <charconv>
#include <optional>
#include <string_view>

namespace Corvane::Sessions {

enum class SessionState { UNDEFINED = 0, LOBBY = 1, TOUR_STARTED = 2, TOUR_ENDED = 3 };

constexpr std::string_view SessionStateName(SessionState state) {
    switch (state) {
    case SessionState::LOBBY:
        return "LOBBY";
    case SessionState::TOUR_STARTED:
        return "TOUR_STARTED";
    case SessionState::TOUR_ENDED:
        return "TOUR_ENDED";
    case SessionState::UNDEFINED:
        break;
    }
    return "UNDEFINED";
}

// A state from the text of the room property: the exact (case-sensitive) name
// or the decimal number of a state, surrounding blanks ignored. Anything
// else, including a number that names no state, gives none.
inline std::optional<SessionState> TryParseSessionState(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    for (auto state :
         {SessionState::UNDEFINED, SessionState::LOBBY, SessionState::TOUR_STARTED, SessionState::TOUR_ENDED})
        if (text == SessionStateName(state))
            return state;
    int number = -1;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || number < 0 || number > 3)
        return std::nullopt;
    return static_cast<SessionState>(number);
}

} // namespace Corvane::Sessions
