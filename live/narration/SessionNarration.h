#pragma once
// The console's account of the session scene, as a guest would see it: the
// room joined (and lost), the participants present when the guest arrives,
// each one who joins or leaves later, which of them is the guide, the
// guide's stream on the sphere (when its first frame shows, when it stops,
// when it comes back). Each line starts with "Screen | ", as the other
// screens' lines do; the watchdog's reconnect toasts narrate themselves.
//
// SessionNarrator decides the lines from what the scene shows each frame;
// SessionNarration is the component that reads the scene for it. Main thread
// only; SessionNarration belongs to the session scene.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/call/ConnectionId.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Corvane::WebRTC {

struct SessionView {
    struct Participant {
        // The peer's key in the conference.
        std::string key;
        // Empty until the peer has told who it is.
        std::string name;
        bool host = false;
    };
    bool inRoom = false;
    // The guest has entered the conference (its signalling is up).
    bool inConference = false;
    std::vector<Participant> participants;
    bool streamShowing = false;
};

class SessionNarrator {
public:
    // The lines (without the prefix) that the change from the last view to
    // this one tells the user, in order.
    std::vector<std::string> Observe(const SessionView& view);

private:
    static std::string Describe(const SessionView::Participant& participant);

    bool inRoom = false;
    bool participantsSaid = false;
    // Participants already named to the user, by key: name and host mark said.
    std::map<std::string, SessionView::Participant> said;
    bool streamShowing = false;
    bool streamEverShown = false;
};

class SessionNarration final : public Engine::ComponentT<SessionNarration> {
public:
    SessionNarration() = default;
    SessionNarration(const SessionNarration&) = delete;
    SessionNarration& operator=(const SessionNarration&) = delete;
    std::string_view TypeName() const override { return "SessionNarration"; }

    // The guide's stream counts as shown while its frames keep coming:
    // a gap longer than this (engine seconds) is a stop.
    double streamGapSeconds = 2.0;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    SessionView Read();

    SessionNarrator narrator;
    Engine::Connection frames;
    std::optional<double> lastHostFrame;
};

} // namespace Corvane::WebRTC
