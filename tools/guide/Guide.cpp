/*
 * Runs a conference host from a single loop: Start sets up the media side and opens the first
 * call, and Update drives everything after that. Pumping the call fills two queues, guest texts in
 * messages and call events in happened, which Update then drains in that order. Guests are tracked
 * twice: guests and seen are filled when a call is accepted, actors when a guest announces its
 * number, and either may come first. Handlers change seatMap and then broadcast it. Losing the
 * signalling link resets all of this, and later Updates listen again.
 */
#include "tools/guide/Guide.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/call/CallFactory.h"
#include "platform/call/Utf16.h"
#include "platform/call/WebsocketNetwork.h"
#include "tools/guide/TestPicture.h"

namespace Guide {

using nlohmann::ordered_json;

// The guide's signalling link: the guests' application messages (texts behind one
// blank) are kept for the guide and never reach the call.
class GuideHost::Network final : public Call::WebsocketNetwork {
public:
    // The owner is held by plain reference, so the network must not be dequeued once the GuideHost
    // is gone.
    Network(std::string url, GuideHost& owner) : WebsocketNetwork(std::move(url)), owner(owner) {}
    bool Dequeue(Call::NetworkEvent& event) override {
        // A guest's text is taken out and the loop moves on to the next event, so false still
        // means that the queue is empty, not that something was swallowed.
        while (WebsocketNetwork::Dequeue(event)) {
            if (event.type == Call::NetEventType::ReliableMessageReceived) {
                auto text = Call::Utf16LE::Decode(event.data);
                // Only the first blank is removed. A message that does not decode, or has no
                // leading blank, goes on to the call like any other event.
                if (text && text->starts_with(' ')) {
                    owner.messages.emplace_back(event.connectionId, text->substr(1));
                    continue;
                }
            }
            return true;
        }
        return false;
    }

private:
    GuideHost& owner;
};

namespace {

// Only the first argument is folded, so the second must be lower case already. Lengths are
// compared too: "Type" matches "type", "types" does not. The cast is needed because tolower is
// undefined for negative char values.
bool NameIs(std::string_view name, std::string_view lower) {
    return std::equal(name.begin(), name.end(), lower.begin(), lower.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// The member's text, its name matched without regard to case.
std::optional<std::string> TextMember(const nlohmann::json& value, std::string_view lowerName) {
    // Text that failed to parse arrives here as a discarded value, which is no object either, so
    // callers need no check of their own.
    if (!value.is_object())
        return std::nullopt;
    // Keys are visited in sorted order, capitals first: with both "Type" and "type" present,
    // "Type" wins if it holds a string. A matching name with another kind of value is passed over.
    for (auto it = value.begin(); it != value.end(); ++it)
        if (NameIs(it.key(), lowerName) && it->is_string())
            return it->get<std::string>();
    return std::nullopt;
}

} // namespace

// An ordered_json keeps the members in the order written here, so "type" comes first in the text.
// The same holds for the other texts below.
std::string HostBroadcastText(const std::string& photonId) {
    return ordered_json{{"type", "QUILL_BROADCAST_HOST"}, {"photonId", photonId}}.dump();
}

std::string SessionInformationText(const std::string& sessionId, const std::string& userId) {
    return ordered_json{{"type", "SESSION_INFORMATION"}, {"SessionId", sessionId}, {"UserId", userId}}.dump();
}

std::string ActiveSpeakersText(const std::vector<std::string>& userIds) {
    auto speakers = ordered_json::array();
    for (const auto& id : userIds)
        speakers.push_back(ordered_json{{"id", id}, {"volumes", ordered_json::array()}});
    // The list goes in as a string that itself holds JSON, not as a nested array, so a reader has
    // to parse twice. For the one id "a" that inner text is [{"id":"a","volumes":[]}].
    return ordered_json{{"type", "ACTIVE_SPEAKERS"}, {"data", speakers.dump()}}.dump();
}

std::string DisconnectText(const std::string& reason) {
    return ordered_json{{"type", "DISCONNECT"}, {"reason", reason}}.dump();
}

// The seat count is read from the member, because o has been moved from by then. This relies on
// options being declared before seatMap in the class.
GuideHost::GuideHost(GuideOptions o, std::shared_ptr<Call::ICallFactory> callFactory)
    : options(std::move(o)), factory(std::move(callFactory)), seatMap(options.seatCount) {}

// The call is disposed while the members still exist, so an event raised on the way finds the
// queue it is stored in.
GuideHost::~GuideHost() {
    if (call)
        call->Dispose();
}

void GuideHost::Start() {
    Call::GstMediaSettings settings;
    settings.AudioSource =
        fmt::format("audiotestsrc is-live=true wave=sine freq={} volume=0.3", options.tone);
    // The guide does not play what its guests say, only measures it.
    settings.AudioSink = Call::GstMediaSettings::LevelOnlyOutput;
    settings.PaintVideo = TestPicture::Paint;
    settings.Width = options.width;
    settings.Height = options.height;
    settings.FrameRate = options.frameRate;
    settings.IceAddresses = options.iceAddresses;
    // The settings above matter only here. With a factory passed in, engine stays null and
    // ListenToGuests has nothing to measure.
    if (!factory) {
        engine = Call::GstMediaEngine::Create(settings);
        // The factory keeps its own share of the engine and hands out the same one each time, so a
        // call made after a loss uses the engine whose level ListenToGuests reads.
        factory = std::make_shared<Call::CallFactory>([engine = engine] { return engine; });
    }
    if (!factory->IsInitialized())
        factory->Initialize({}, {});
    Listen();
    if (!call)
        return;
    Log(fmt::format("streaming {}x{} at {} fps, {} kbit/s, and a {} Hz tone in room {}", options.width,
                    options.height, options.frameRate,
                    options.bitrateKbps.value_or(
                        Call::DefaultVideoBitrateKbps(options.width, options.height, options.frameRate)),
                    options.tone, options.room));
    // Opens the first one-second window; left at its default, the first Update would close a
    // window at once.
    levelSince = std::chrono::steady_clock::now();
}

// Used for the first call and for each retry, with a new network every time. On return, either
// call is set or failed is.
void GuideHost::Listen() {
    network = std::make_shared<Network>(options.signalingUrl, *this);
    call = factory->CreateCall({options.signalingUrl, true, {}, true, 2}, network);
    if (!call) {
        // Nothing clears this flag, so Update stops retrying for good, even if an earlier call had
        // worked.
        failed = true;
        return;
    }
    Call::MediaConfig media;
    media.IdealWidth = options.width;
    media.IdealHeight = options.height;
    media.IdealFrameRate = options.frameRate;
    media.VideoBitrateKbps = options.bitrateKbps;
    media.UseDataChannels = options.dataChannels;
    call->Configure(media);
    // Events are only stored here, since handling one can lead to disposing the call, which must
    // not happen while it is being pumped. Subscribing comes before Listen so that no answer to it
    // is missed.
    subscription = call->CallEvent.Subscribe([this](const Call::CallEventArgs& e) { happened.push_back(e); });
    call->Listen(options.room);
}

// The signalling server went (or is not back yet): the call and its guests
// are gone with it; a new call listens again after a pause, as often as it
// takes, the way guests reconnect.
void GuideHost::LoseSignalling() {
    // Each failed retry comes through here again; lost is still set then, so the line is logged
    // once per outage.
    if (!lost)
        Log(fmt::format("the signalling server is gone; listening again in room {} once it is back",
                        options.room));
    lost = true;
    listening = false;
    subscription = {};
    if (call)
        call->Dispose();
    call.reset();
    // With the network gone, the seat broadcasts that End makes below stop in SendText instead of
    // going out on a dead link.
    network.reset();
    // What is still queued belongs to the old connections and would otherwise be taken for the
    // next call's.
    happened.clear();
    messages.clear();
    // Its guests went with it; they sit anew when they are back.
    for (auto guest : std::vector(guests))
        End(guest);
    // End removed the numbers of accepted guests; those left were announced by connections that
    // were never accepted.
    actors.clear();
    seatMap = SeatAssignments(options.seatCount);
    // Set anew on each failure, so the pause lies between all tries, not just before the first.
    retryAt = std::chrono::steady_clock::now() + options.relistenPause;
}

void GuideHost::Log(const std::string& line) const {
    if (options.log)
        options.log(line);
}

void GuideHost::SendText(Call::ConnectionId id, const std::string& text) {
    // Without a signalling server there is nobody to tell.
    if (!network)
        return;
    // Application messages travel behind one blank.
    auto bytes = Call::Utf16LE::Encode(" " + text);
    network->SendData(id, bytes.data(), 0, bytes.size(), true);
}

void GuideHost::Update() {
    if (!call) {
        // The pause is checked, not slept through, so the caller's loop keeps running during an
        // outage.
        if (!factory || failed || std::chrono::steady_clock::now() < retryAt)
            return;
        Listen();
        if (!call)
            return;
    }
    call->Update();
    // Texts go before events: a number sent just before a guest's end is recorded first and then
    // removed by End, where the other order would leave it behind in actors. Swapping the queue
    // out lets handlers run without changing the list being walked.
    for (auto& [id, text] : std::exchange(messages, {}))
        OnGuestMessage(id, text);
    // Acted on after the loop, so the remaining events are still handled and several failures in
    // one pump count as one loss.
    bool signallingLost = false;
    for (auto& e : std::exchange(happened, {})) {
        switch (e.Type) {
        case Call::CallEventType::WaitForIncomingCall:
            listening = true;
            everListened = true;
            if (lost)
                Log(fmt::format("listening again in room {}", options.room));
            lost = false;
            break;
        case Call::CallEventType::ListeningFailed:
        case Call::CallEventType::ConnectionFailed:
            // Only a guide that listened once waits for the server: one that
            // never could is misconfigured.
            if (everListened)
                signallingLost = true;
            else
                failed = true;
            break;
        case Call::CallEventType::CallAccepted:
            if (e.ConnectionId.IsValid())
                Greet(e.ConnectionId);
            break;
        case Call::CallEventType::FrameUpdate:
            Watch(e);
            break;
        case Call::CallEventType::CallEnded:
            End(e.ConnectionId);
            break;
        default:
            break;
        }
    }
    if (signallingLost) {
        LoseSignalling();
        return;
    }
    ListenToGuests();
}

void GuideHost::Greet(Call::ConnectionId id) {
    guests.push_back(id);
    // The size starts at 0x0, so the first real frame differs and gets logged by Watch.
    seen[id] = Guest{std::chrono::steady_clock::now()};
    Log(fmt::format("guest {} accepted", id.ToString()));
    SendText(id, HostBroadcastText(options.photonId));
    if (!options.sessionId.empty())
        SendText(id, SessionInformationText(options.sessionId, options.userId));
    if (!options.activeSpeakers.empty())
        SendText(id, ActiveSpeakersText(options.activeSpeakers));
    // A newcomer learns who sits where.
    SendText(id, seatMap.BroadcastText());
}

void GuideHost::Watch(const Call::CallEventArgs& e) {
    auto guest = seen.find(e.ConnectionId);
    if (e.IsLocalFrame || !e.Frame || guest == seen.end())
        return;
    // Each frame counts, but only a new size is logged: 640x480 twice and then 1280x720 gives
    // three frames and two lines.
    ++guest->second.frames;
    if (e.Frame->Width == guest->second.width && e.Frame->Height == guest->second.height)
        return;
    guest->second.width = e.Frame->Width;
    guest->second.height = e.Frame->Height;
    Log(fmt::format("guest {} sends video {}x{}", e.ConnectionId.ToString(), e.Frame->Width,
                    e.Frame->Height));
}

// Copes with a connection known in only some of the records: one that never announced a number,
// one never accepted, or one already ended.
void GuideHost::End(Call::ConnectionId id) {
    std::erase(guests, id);
    if (auto actor = actors.find(id); actor != actors.end()) {
        const auto number = actor->second;
        // Erased before the check below, which would otherwise find this very connection and never
        // free the seat. The number was copied first because erasing invalidates the iterator.
        actors.erase(actor);
        // The same member may be back on a new connection already.
        if (!IsGuestActor(number)) {
            // If actor 7 came back on connection B before A ended, B still holds 7 and the seat
            // stays taken.
            if (auto seat = seatMap.Release(number)) {
                Log(fmt::format("seat {} freed: actor {} left", *seat, number));
                BroadcastSeats();
            }
        }
    }
    auto guest = seen.find(id);
    if (guest == seen.end())
        return;
    const std::chrono::duration<double> lasted = std::chrono::steady_clock::now() - guest->second.since;
    Log(fmt::format("guest {} ended after {:.0f} s, {} video frames received", id.ToString(), lasted.count(),
                    guest->second.frames));
    seen.erase(guest);
}

// Every guest's voice reaches the one mix: whether anyone is heard is told once a second,
// when it changes.
void GuideHost::ListenToGuests() {
    const auto now = std::chrono::steady_clock::now();
    if (!engine)
        return;
    if (now - levelSince < std::chrono::seconds(1)) {
        levelPeak = std::max(levelPeak, engine->TakeOutputLevel().Peak);
        return;
    }
    // The loudest reading of the window decides: 0.0002, 0.4 and 0.0003 within a second give 0.4,
    // so a short word between quiet readings counts as heard.
    const double peak = std::max(levelPeak, engine->TakeOutputLevel().Peak);
    levelSince = now;
    levelPeak = 0;
    // A silent microphone's mix reads 0; the faintest real voice is well above this.
    const bool heard = peak > 0.001;
    // As hearing starts out false, a tour that begins in silence logs nothing.
    if (heard == hearing)
        return;
    hearing = heard;
    Log(heard ? fmt::format("hearing guests (peak {:.2f})", peak) : std::string("guests are silent"));
}

std::optional<std::int32_t> GuideHost::ActorOf(Call::ConnectionId id) const {
    auto it = actors.find(id);
    if (it == actors.end())
        return std::nullopt;
    return it->second;
}

// Searches the values, since the map is keyed by connection and two connections may hold the same
// number for a while.
bool GuideHost::IsGuestActor(std::int32_t actor) const {
    return std::any_of(actors.begin(), actors.end(), [actor](const auto& a) { return a.second == actor; });
}

void GuideHost::OnGuestMessage(Call::ConnectionId id, const std::string& text) {
    // Exceptions are turned off: malformed text leaves type empty, matches no branch and is
    // ignored quietly.
    auto value = nlohmann::json::parse(text, nullptr, false);
    // The guests' dispatchers read "type" by that exact name; a guest writes "Type" too.
    const auto type = TextMember(value, "type");
    if (type == "GET_PHOTON_ID") {
        const auto photonId = TextMember(value, "photonid");
        std::int32_t actor = 0;
        if (photonId) {
            const char* end = photonId->data() + photonId->size();
            // The whole text has to be the number: "12" passes, "12a" stops short of the end, ""
            // and "99999999999" give an error, and "-3" fails the range test.
            auto [ptr, ec] = std::from_chars(photonId->data(), end, actor);
            // Room actor numbers start at 1: 0 is a guest not in the room yet.
            if (ec == std::errc{} && ptr == end && actor > 0) {
                OnActorNumber(id, actor);
                return;
            }
        }
        Log(fmt::format("guest {} sent no usable actor number", id.ToString()));
    } else if (type == "SEAT_REQUEST") {
        OnSeatRequest(id, text);
    }
}

void GuideHost::OnActorNumber(Call::ConnectionId id, std::int32_t actor) {
    auto known = actors.find(id);
    // A repeated announcement changes nothing, so it causes no new seating and no broadcast.
    if (known != actors.end() && known->second == actor)
        return;
    // A plain flag and number: GCC's -O1 (the ThreadSanitizer build) calls an optional here
    // maybe-uninitialized.
    const bool hadActor = known != actors.end();
    // Read before the assignment below overwrites the same entry. After it, IsGuestActor(previous)
    // tells whether some other connection still uses the old number: going from 4 to 9 moves the
    // seat only if nobody else is 4.
    const std::int32_t previous = hadActor ? known->second : 0;
    actors[id] = actor;
    Log(fmt::format("guest {} is actor {}", id.ToString(), actor));
    bool changed = false;
    // A guest that rejoined the room under a new number keeps its seat.
    if (hadActor && !IsGuestActor(previous) && seatMap.Renumber(previous, actor))
        changed = true;
    if (options.autoSeat) {
        // Runs after the renumbering, so a kept seat is already in place. No seat from this call
        // does not by itself mean a full map, hence the second look with SeatOf.
        if (auto seat = seatMap.SeatOnFirstFree(actor)) {
            Log(fmt::format("actor {} seated on seat {}", actor, *seat));
            changed = true;
        } else if (!seatMap.SeatOf(actor)) {
            Log(fmt::format("no free seat for actor {}", actor));
        }
    }
    // One broadcast covers both a renumbering and a new seat.
    if (changed)
        BroadcastSeats();
}

void GuideHost::OnSeatRequest(Call::ConnectionId id, const std::string& text) {
    // The seat map knows nothing of connections, so it is handed a way to ask whether an actor is
    // a guest's.
    auto outcome = seatMap.Request(text, [this](std::int32_t actor) { return IsGuestActor(actor); });
    if (!outcome.error.empty()) {
        Log(fmt::format("seat request of guest {} refused: {}", id.ToString(), outcome.error));
        // Only the asker hears of a refusal; a granted move is told to everyone, the asker
        // included, by the broadcast.
        SendText(id, SeatAssignments::ErrorText(outcome.error));
        return;
    }
    Log(fmt::format("actor {} moved to seat {}", outcome.actor, outcome.seat));
    BroadcastSeats();
}

// The two loops together reach each guest once: with numbers known for A and B, and B and C
// accepted, the first tells A and B, the second only C.
void GuideHost::BroadcastSeats() {
    const auto text = seatMap.BroadcastText();
    // Every guest whose link is up, greeted or not yet.
    for (const auto& [id, actor] : actors)
        SendText(id, text);
    for (auto guest : guests)
        if (!actors.count(guest))
            SendText(guest, text);
}

// An invalid id, the default, means every accepted guest. This only sends the text; the connection
// and the guest's records stay until its call ends.
void GuideHost::SendDisconnect(const std::string& reason, Call::ConnectionId id) {
    for (auto guest : guests)
        if (!id.IsValid() || guest == id)
            SendText(guest, DisconnectText(reason));
}

} // namespace Guide
