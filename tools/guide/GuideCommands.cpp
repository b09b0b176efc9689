/*
 * Turns one typed line into one action and a CommandOutcome. Run cleans the line, splits it at the
 * first blank into a command word and the rest, and tries the commands in turn. It acts only
 * through the callbacks and the member in GuideParts, and neither prints nor sleeps: the outcome
 * carries the text to show and the seconds to wait.
 */
#include "tools/guide/GuideCommands.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "tools/guide/GuideRoomMember.h"

namespace Guide {

namespace {

// Shown after an unknown command, so a new branch in Run needs its entry here.
constexpr const char* Usage = "disconnect [reason], seats, chat TEXT, stats bad|good, wait S";

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

CommandOutcome Report(std::string line) {
    CommandOutcome outcome;
    outcome.report = std::move(line);
    return outcome;
}

} // namespace

GuideCommands::GuideCommands(GuideParts parts) : parts(std::move(parts)) {}

CommandOutcome GuideCommands::Run(const std::string& raw) {
    std::string line = raw;
    // A line from a file with CRLF ends keeps its carriage return, and "seats" would not match
    // with it.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const std::string trimmed = Trimmed(line);
    if (trimmed.empty() || trimmed.front() == '#')
        return {};
    // Always finds something, because lines that trim to nothing have returned above.
    const auto start = line.find_first_not_of(" \t");
    // For "chat  hi" the command is "chat" and the rest is " hi", with the second blank kept.
    const auto blank = line.find(' ', start);
    const std::string command =
        line.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
    // The rest as typed: a chat text keeps its own blanks.
    const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);

    if (command == "disconnect") {
        const std::string reason = Trimmed(rest).empty() ? "MAX_PARTICIPANTS_REACHED" : Trimmed(rest);
        if (!parts.disconnect)
            return Report("disconnect: not possible, the guide has no conference");
        const auto told = parts.disconnect(reason);
        return Report(fmt::format("disconnect sent: {} to {} guest{}", reason, told, told == 1 ? "" : "s"));
    }
    if (command == "seats") {
        if (!parts.seats)
            return Report("seats: not possible, the guide has no conference");
        CommandOutcome outcome;
        outcome.output = parts.seats();
        return outcome;
    }
    if (command == "chat") {
        if (!parts.member)
            return Report("chat: not possible, the guide is not in the session's room (--room-server)");
        return Report(parts.member->Chat(rest));
    }
    if (command == "stats") {
        const auto kind = Trimmed(rest);
        // Checked before the member, so a mistyped kind is reported as such even outside the room.
        if (kind != "bad" && kind != "good")
            return Report(fmt::format("stats: \"{}\" skipped, say stats bad or stats good", kind));
        if (!parts.member)
            return Report("stats: not possible, the guide is not in the session's room (--room-server)");
        return Report(parts.member->Stats(kind == "bad"));
    }
    if (command == "wait") {
        const auto text = Trimmed(rest);
        double seconds = -1;
        // The number must fill the whole text: "2.5" passes, "2s" stops early. "inf" and "nan" do
        // parse, which is why isfinite is asked as well; 0 is allowed.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
            !std::isfinite(seconds) || seconds < 0)
            return Report(fmt::format("wait: \"{}\" skipped, say wait and the seconds (wait 2)", text));
        auto outcome = Report(fmt::format("waiting {} s", seconds));
        outcome.waitSeconds = seconds;
        return outcome;
    }
    return Report(fmt::format("unknown command \"{}\" skipped (commands: {})", command, Usage));
}

} // namespace Guide
