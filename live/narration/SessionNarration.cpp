/*
 * Turns the state of the session scene into log lines, written when something changes. On
 * LateUpdate, Read takes a snapshot of the room, the conference, the participants and the guide's
 * stream, and Observe compares it with what the narrator has already told. The narrator keeps that
 * memory between calls, so it has to see the snapshots in order. Whether the stream shows is
 * judged from the time of the last host frame, which a conference subscription records.
 */
#include "live/narration/SessionNarration.h"

#include <set>

#include "live/photon/PhotonManager.h"
#include "live/stream/HostStreamPlayer.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "live/webrtc/WebRTCGuestVisitorList.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"

namespace Corvane::WebRTC {

namespace {

// As the other screens quote what they show: a name from outside cannot end
// the quotes early or forge a line.
std::string Quote(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size());
    for (char c : text) {
        // Quotes and backslashes are escaped before the outer quotes go on, so the name A"B leaves
        // this loop as A\"B.
        if (c == '"' || c == '\\')
            quoted.push_back('\\');
        quoted.push_back(c);
    }
    return "\"" + Engine::EscapeForLog(quoted) + "\"";
}

} // namespace

// ---- SessionNarrator ----

std::string SessionNarrator::Describe(const SessionView::Participant& participant) {
    const std::string name =
        participant.name.empty() ? (participant.host ? "the guide" : "a guest") : Quote(participant.name);
    return participant.host ? name + " (host)" : name;
}

std::vector<std::string> SessionNarrator::Observe(const SessionView& view) {
    std::vector<std::string> lines;
    if (view.inRoom != inRoom) {
        inRoom = view.inRoom;
        lines.push_back(inRoom ? "session room joined" : "session room left");
    }

    // A peer is named once it has said who it is, or is known as the guide.
    std::vector<const SessionView::Participant*> known;
    // Holds unnamed peers too, so a guest whose name turns blank is not reported as having left.
    std::set<std::string> present;
    for (const auto& participant : view.participants) {
        present.insert(participant.key);
        if (!participant.name.empty() || participant.host)
            known.push_back(&participant);
    }
    // Departures come first and use the stored record, because the view no longer holds the peer.
    // Taking the iterator from erase keeps the walk valid.
    for (auto it = said.begin(); it != said.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        lines.push_back("participant left: " + Describe(it->second));
        it = said.erase(it);
    }
    // The opening list waits for the first known peer and fills said, so the next view does not
    // report the same peers as joined.
    if (!participantsSaid && view.inConference && !known.empty()) {
        std::string list;
        for (const auto* participant : known) {
            list += (list.empty() ? "" : ", ") + Describe(*participant);
            said[participant->key] = *participant;
        }
        participantsSaid = true;
        lines.push_back("participants present: " + list);
    } else if (participantsSaid) {
        for (const auto* participant : known) {
            auto it = said.find(participant->key);
            if (it == said.end()) {
                said[participant->key] = *participant;
                lines.push_back("participant joined: " + Describe(*participant));
            } else if (participant->host && !it->second.host) {
                // The host mark is only ever added: if the flag drops later, the branch below
                // leaves it standing.
                it->second = *participant;
                lines.push_back("participant is the host: " + Describe(*participant));
            } else {
                // A new name is stored without a line, to be used when the peer leaves.
                it->second.name = participant->name;
            }
        }
    }
    // Reset only once the departures are told; the next conference then opens with a list again.
    if (!view.inConference && participantsSaid && said.empty())
        participantsSaid = false;

    if (view.streamShowing != streamShowing) {
        streamShowing = view.streamShowing;
        if (streamShowing)
            lines.push_back(streamEverShown ? "the guide's stream shows again"
                                            : "the guide's stream shows on the sphere");
        else
            lines.push_back("the guide's stream stopped");
        // The first change can only be a start, since streamShowing begins false.
        streamEverShown = true;
    }
    return lines;
}

// ---- SessionNarration ----

void SessionNarration::OnDestroy() {
    frames.Disconnect();
}

SessionView SessionNarration::Read() {
    SessionView view;
    auto* manager = Photon::PhotonManager::Instance();
    view.inRoom = manager && manager->InRoom();
    auto* conference = CorvaneWebRTCConference::Instance();
    view.inConference = conference && conference->IsConnected();
    // Subscribing from here allows the conference to appear after this component, and the check
    // avoids a second handler.
    if (conference && !frames.IsConnected()) {
        Engine::Ref<SessionNarration> self = this;
        frames = conference->OnUpdateFrame.Subscribe(
            [self](Call::ConnectionId id, const Call::ProcessedFrame& frame) {
                auto* player = HostStreamPlayer::Instance();
                if (self && player && frame.Texture && id.IsValid() && id == player->HostVideoConnectionId())
                    self->lastHostFrame = Engine::Time::time();
            });
    }
    if (auto* list = WebRTCGuestVisitorList::Instance())
        for (const auto& client : list->Clients())
            if (client)
                view.participants.push_back({client->id.ToString(), client->Username, client->IsHost});
    auto* player = HostStreamPlayer::Instance();
    // With a gap of 2 seconds, a last frame at 10.0 counts as showing up to 12.0.
    view.streamShowing = player && player->IsOpen() && lastHostFrame &&
                         Engine::Time::time() - *lastHostFrame <= streamGapSeconds;
    return view;
}

void SessionNarration::LateUpdate() {
    for (const auto& line : narrator.Observe(Read()))
        Engine::Debug::Log("Screen | " + line);
}

} // namespace Corvane::WebRTC
