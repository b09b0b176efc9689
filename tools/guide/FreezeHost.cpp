/*
 * Runs one super freeze at a time as a state machine whose state is mirrored in the room's
 * properties. Room events are only queued when they arrive; Update pumps the client, handles the
 * queue, takes the still when the countdown is over and polls the upload. SetState changes the
 * local state and the room together. Start has to be called first, and Update regularly after it,
 * or nothing moves on.
 */
#include "tools/guide/FreezeHost.h"

#include <exception>

#include <fmt/format.h>

namespace Guide {

std::optional<FreezeAnswer> ParseFreezeAnswer(std::string_view text) {
    if (text == "accept")
        return FreezeAnswer::Accept;
    if (text == "decline")
        return FreezeAnswer::Decline;
    if (text == "ignore")
        return FreezeAnswer::Ignore;
    return std::nullopt;
}

FreezeHost::FreezeHost(FreezeOptions o) : options(std::move(o)) {
    options.room.authUserId = options.userId;
    // Queued rather than handled here, because OnEvent needs the time that Update is given.
    subscriptions.push_back(client.EventReceived.Subscribe([this](const Room::EventData& e) {
        if (e.code == EventRequest)
            pending.push_back(e);
    }));
    // The requester puts the room back to "Ready" once it has the still; so may anyone else.
    subscriptions.push_back(client.RoomPropertiesUpdate.Subscribe([this](const Room::RoomValueMap& changes) {
        // The last test skips a "Ready" that changes nothing, such as the echo of this host's own
        // write. Otherwise the requester and countdown are dropped, so a still not yet taken is no
        // longer due.
        if (const auto* v = Room::Find(changes, "superFreezeState");
            v && v->ToText() == "Ready" && state != "Ready") {
            state = "Ready";
            requester = 0;
            countdownEnds.reset();
            Log("super freeze Ready");
        }
    }));
    // The flag limits this to the first entry; once the room is joined, a later return to the
    // master server does not join again.
    subscriptions.push_back(client.ConnectedToMaster.Subscribe([this] {
        if (joining)
            client.JoinRoom(options.roomName);
    }));
    // Any failed join is taken to mean that the room is missing, and it is created under the same
    // name.
    subscriptions.push_back(client.JoinRoomFailed.Subscribe([this](int, const std::string&) {
        Room::RoomOptions room;
        room.maxPlayers = options.maxPlayers;
        room.publishUserId = true;
        room.playerTtl = 5000;
        room.emptyRoomTtl = 5000;
        if (!options.sessionId.empty())
            room.customRoomProperties["sessionId"] = Room::RoomValue(options.sessionId);
        client.CreateRoom(options.roomName, room);
    }));
    subscriptions.push_back(client.JoinedRoom.Subscribe([this] {
        joining = false;
        Log("in room " + options.roomName + " for super freezes");
    }));
}

FreezeHost::~FreezeHost() {
    // The handlers capture this, so they are released before Disconnect can raise further events.
    subscriptions.clear();
    client.Disconnect();
}

bool FreezeHost::Start() {
    // Set before connecting, because the ConnectedToMaster handler joins only when it finds the
    // flag set.
    joining = true;
    return client.ConnectUsingSettings(options.room);
}

void FreezeHost::Log(const std::string& line) const {
    if (options.log)
        options.log(line);
}

// The local state changes before the room is written, so a handler that runs because of the write
// already sees the new one. The map is a copy, to which the state is added so that everything goes
// out in one update.
void FreezeHost::SetState(const std::string& next, Room::RoomValueMap more) {
    state = next;
    more["superFreezeState"] = Room::RoomValue(next);
    client.SetRoomProperties(more);
    Log("super freeze " + next);
}

void FreezeHost::Fail() {
    // Two separate writes, so that the room sees "Error" before "Ready" opens it for the next
    // request.
    SetState("Error");
    requester = 0;
    SetState("Ready", {{"superFreezeRequesterPhotonId", Room::RoomValue(std::int32_t{0})}});
}

void FreezeHost::Answer(bool approved) {
    Room::RaiseEventOptions to;
    to.receivers = Room::EventReceivers::All;
    to.reliable = true;
    client.RaiseEvent(EventApproval, Room::RoomValue(approved ? "True" : "False"), to);
}

void FreezeHost::OnEvent(const Room::EventData& event, Clock::time_point now) {
    const bool cancel = !event.payload.IsNull();
    if (cancel) {
        // Only a request not yet taken can be withdrawn, and only by its requester.
        if (event.sender != requester || (state != "Requesting" && state != "CountdownTimer"))
            return;
        Log(fmt::format("super freeze canceled by actor {0}", event.sender));
        countdownEnds.reset();
        requester = 0;
        SetState("Ready", {{"superFreezeRequesterPhotonId", Room::RoomValue(std::int32_t{0})}});
        return;
    }
    // A second request does not disturb the running one; it is logged and gets no answer event.
    if (state != "Ready") {
        Log(fmt::format("super freeze asked by actor {0} while {1}: not taken", event.sender, state));
        return;
    }
    requester = event.sender;
    Log(fmt::format("super freeze asked by actor {0}", requester));
    SetState("Requesting", {{"superFreezeRequesterPhotonId", Room::RoomValue(requester)}});
    switch (options.answer) {
    case FreezeAnswer::Accept:
        Answer(true);
        SetState("CountdownTimer");
        // Update checks the countdown right after the events, so a countdown of zero takes the
        // still in the same call.
        countdownEnds = now + options.countdown;
        break;
    case FreezeAnswer::Decline:
        Answer(false);
        requester = 0;
        SetState("Ready", {{"superFreezeRequesterPhotonId", Room::RoomValue(std::int32_t{0})}});
        break;
    // The state stays "Requesting" until the requester cancels or someone sets the room to
    // "Ready".
    case FreezeAnswer::Ignore:
        break;
    }
}

void FreezeHost::Update(Clock::time_point now) {
    client.Service();
    // The queue is emptied before any event is handled, so events that arrive meanwhile wait for
    // the next Update. The clear is needed because a moved-from vector has no promised content.
    auto events = std::move(pending);
    pending.clear();
    for (const auto& e : events)
        OnEvent(e, now);
    if (countdownEnds && now >= *countdownEnds) {
        // Cleared first, so that one countdown takes one still.
        countdownEnds.reset();
        SetState("Taking");
        std::vector<std::uint8_t> jpeg = options.still ? options.still() : std::vector<std::uint8_t>{};
        SetState("Uploading");
        // A missing still function gives empty bytes, so that case and a missing upload function
        // both end in Fail.
        if (jpeg.empty() || !options.upload) {
            Log("super freeze: no still to upload");
            Fail();
            return;
        }
        Log(fmt::format("super freeze still of {0} bytes", jpeg.size()));
        uploading.emplace(options.upload(std::move(jpeg)));
    }
    if (uploading && uploading->IsCompleted()) {
        std::optional<std::string> assetId;
        // Result passes on an exception from the upload. It is logged and leaves assetId empty, so
        // it ends in Fail just like an upload that gave no id.
        try {
            assetId = uploading->Result();
        } catch (const std::exception& e) {
            Log(std::string("super freeze upload failed: ") + e.what());
        }
        uploading.reset();
        if (!assetId) {
            Fail();
            return;
        }
        Log("super freeze asset " + *assetId);
        // The host stays in "Opening" and takes no new request until the room is set back to
        // "Ready".
        SetState("Opening", {{"superFreezeAssetId", Room::RoomValue(*assetId)}});
    }
}

} // namespace Guide
