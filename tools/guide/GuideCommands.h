#pragma once
// The guide's commands, one a line (standard input or a script file):
//   disconnect [reason]   "DISCONNECT" to every guest (reason MAX_PARTICIPANTS_REACHED by default)
//   seats                 who sits on which seat, on standard output
//   chat TEXT             TEXT on the session's chat, in the guests' format
//   stats bad|good        a web client's statistics report (event 15), 3 dropped frames or none
//   wait S                the next line waits S seconds
// Each is reported in one line; an unknown or impossible one is skipped with
// a line that says why. Blank lines and lines starting with "#" are skipped
// quietly.
//
// Threads: the thread that runs the guide's loop.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Guide {

class GuideRoomMember;

struct CommandOutcome {
    std::string report; // empty for a skipped blank or comment line
    double waitSeconds = 0;
    // Lines for standard output (the seat map).
    std::vector<std::string> output;
};

// What the commands act on; a part left empty makes its commands impossible.
struct GuideParts {
    // Tells every guest; answers how many.
    std::function<std::size_t(const std::string& reason)> disconnect;
    std::function<std::vector<std::string>()> seats;
    GuideRoomMember* member = nullptr;
};

class GuideCommands {
public:
    explicit GuideCommands(GuideParts parts);

    CommandOutcome Run(const std::string& line);

private:
    GuideParts parts;
};

} // namespace Guide
