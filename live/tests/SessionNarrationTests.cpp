/*
 * Feeds one narrator a scripted run of session views and compares the lines it returns for each
 * view with the expected ones. The helper builds a view from the room flag, the participants and
 * the stream flag, and the table pairs each view with its lines. What a view yields depends on the
 * views before it, so the steps form one story and their order matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "live/narration/SessionNarration.h"

using Corvane::WebRTC::SessionNarrator;
using Corvane::WebRTC::SessionView;
using Lines = std::vector<std::string>;

namespace {

// Both inRoom and inConference follow the one flag, so no step here covers a view where the two
// differ.
SessionView View(bool inRoom, std::vector<SessionView::Participant> participants = {}, bool stream = false) {
    SessionView view;
    view.inRoom = inRoom;
    view.inConference = inRoom;
    view.participants = std::move(participants);
    view.streamShowing = stream;
    return view;
}

} // namespace

// A session as a guest lives it, frame by frame: each frame's view and the
// lines it must say (nothing when nothing changed for the user).
TEST(SessionNarrator, TellsTheSessionAsAGuestSeesItOnceAChange) {
    // Shares id "0" with guide2: when the name arrives in a later view, the host has already been
    // announced and nothing is said again.
    const SessionView::Participant guide{"0", "", true};
    const SessionView::Participant guide2{"0", "Robin Guide", true};
    const SessionView::Participant anna{"1", "Anna", false};
    // Shares id "2" with bo and boHost. The empty name holds the announcement back until bo's view
    // supplies one.
    const SessionView::Participant unnamed{"2", "", false};
    const SessionView::Participant bo{"2", "Bo \"the\" guest", false};
    const SessionView::Participant boHost{"2", "Bo \"the\" guest", true};
    struct Step {
        const char* what;
        SessionView view;
        Lines said;
    };
    const std::vector<Step> steps{
        {"before the room", View(false), {}},
        {"the room joined", View(true), {"session room joined"}},
        {"peers who say who they are are named together",
         View(true, {guide, anna}),
         {"participants present: the guide (host), \"Anna\""}},
        {"the same view says nothing", View(true, {guide2, anna}), {}},
        {"a peer not yet named is not announced", View(true, {guide2, anna, unnamed}), {}},
        {"once named it joined, its name quoted safely",
         View(true, {guide2, anna, bo}),
         {"participant joined: \"Bo \\\"the\\\" guest\""}},
        {"the first frame of the stream",
         View(true, {guide2, anna, bo}, true),
         {"the guide's stream shows on the sphere"}},
        {"frames keep coming", View(true, {guide2, anna, bo}, true), {}},
        {"a peer leaves and the stream stops",
         View(true, {guide2, bo}),
         {"participant left: \"Anna\"", "the guide's stream stopped"}},
        {"the stream comes back, a peer becomes host",
         View(true, {guide2, boHost}, true),
         {"participant is the host: \"Bo \\\"the\\\" guest\" (host)", "the guide's stream shows again"}},
        {"the room lost",
         View(false),
         {"session room left", "participant left: \"Robin Guide\" (host)",
          "participant left: \"Bo \\\"the\\\" guest\" (host)", "the guide's stream stopped"}},
        {"back in the room: present again",
         View(true, {guide2}),
         {"session room joined", "participants present: \"Robin Guide\" (host)"}},
    };
    // Kept across the whole table; a new narrator per step would greet everybody again in each
    // view.
    SessionNarrator narrator;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(narrator.Observe(step.view), step.said);
    }
}
