/*
 * Writes the state of a presentation into the room's properties through a borrowed RoomClient.
 * Command reads a line, checks that the guide is in the room and calls Present, Share, Stop or
 * SetPlayback. Each of these is a series of separate writes in a fixed order: the first one
 * refused ends it with false, and the writes before it stay in place.
 */
#include "tools/guide/GuideRoom.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/room/RoomClient.h"

namespace Guide {

namespace {

// Web hooks get the change with the room state, as a presenting participant sends it.
constexpr std::uint8_t WebForward = 9;

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

GuideRoom::GuideRoom(Room::RoomClient& client, GuideRoomOptions options)
    : client(client), options(std::move(options)) {}

void GuideRoom::Log(const std::string& line) const {
    if (options.log)
        options.log(line);
}

bool GuideRoom::InRoom() const {
    return client.InRoom();
}

std::int32_t GuideRoom::ActorNumber() const {
    // 0 stands for having no local player.
    auto player = client.LocalPlayer();
    return player ? player->ActorNumber() : 0;
}

bool GuideRoom::Write(const std::string& key, const std::string& text, std::uint8_t webFlags) {
    // Logged only once the client has taken the write, so the log shows no refused ones.
    if (!client.SetRoomProperties({{key, Room::RoomValue(text)}}, webFlags))
        return false;
    Log("room: " + key + " = \"" + text + "\"");
    return true;
}

bool GuideRoom::Present(const std::string& nameOrId) {
    // A known asset name wins; any other text is used as the id just as given, without a check
    // that such an asset exists.
    const auto named = options.assets.find(nameOrId);
    const std::string id = named != options.assets.end() ? named->second : nameOrId;
    return Write("playSessionAssetID", id, WebForward) &&
           Write("playbackMasterId", std::to_string(ActorNumber()));
}

bool GuideRoom::Share(const std::string& userId) {
    return Write("sharePeerId", userId) && Write("shareType", "WebRTC");
}

bool GuideRoom::Stop() {
    // The asset is cleared first, and each later write depends on the one before it having been
    // taken.
    if (!Write("playSessionAssetID", "", WebForward) || !Write("sharePeerId", "-1") ||
        !Write("playbackMasterId", ""))
        return false;
    // Write sends text only, so the number goes to the client directly and is logged separately,
    // as is the flag in SetPlayback.
    if (!client.SetRoomProperties({{"playbackTimestamp", Room::RoomValue(0.0f)}}))
        return false;
    Log("room: playbackTimestamp = 0");
    return true;
}

bool GuideRoom::SetPlayback(bool paused) {
    if (!Write("sessionAssetVideoMasterSyncCommand", paused ? "Pause" : "Play"))
        return false;
    if (!client.SetRoomProperties({{"assetPaused", Room::RoomValue(paused)}}, WebForward))
        return false;
    Log(std::string("room: assetPaused = ") + (paused ? "true" : "false"));
    return true;
}

bool GuideRoom::Command(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    // Takes the first word and skips blanks before it; the remainder may hold blanks of its own,
    // so "present  Big Hall " gives "Big Hall".
    words >> command;
    std::string rest;
    std::getline(words, rest);
    rest = Trimmed(rest);
    // present and share need an argument, the other three must have none: "stop now" is not a
    // command here and returns false.
    const bool known = (command == "present" || command == "share")
                           ? !rest.empty()
                           : (command == "stop" || command == "pause" || command == "play") && rest.empty();
    if (!known)
        return false;
    // True means that the line was recognised, not that it took effect; the results of the calls
    // below are not passed on either.
    if (!InRoom()) {
        Log("room: not in the room yet; " + command + " ignored");
        return true;
    }
    if (command == "present")
        Present(rest);
    else if (command == "share")
        Share(rest);
    else if (command == "stop")
        Stop();
    else
        SetPlayback(command == "pause");
    return true;
}

std::map<std::string, std::string> GuideRoom::AssetsOfDemoSet(const std::string& path) {
    std::map<std::string, std::string> assets;
    std::ifstream in(path);
    if (!in)
        return assets;
    // Parsing without exceptions turns a broken file into a discarded value, which ends in an
    // empty map like a missing file.
    const auto demo = nlohmann::json::parse(in, nullptr, false);
    if (demo.is_discarded() || !demo.is_object())
        return assets;
    const auto records = demo.find("records");
    // The lookup by key below is on a const value, where a missing key is undefined behaviour, so
    // its presence is settled here.
    if (records == demo.end() || !records->is_object() || !records->contains("object_33"))
        return assets;
    for (const auto& asset : (*records)["object_33"]) {
        if (!asset.is_object())
            continue;
        // Entries without both an id and a name as text are skipped. If two assets share a name,
        // the later one's id is kept.
        const auto id = asset.find("id");
        const auto name = asset.find("field_279");
        if (id != asset.end() && id->is_string() && name != asset.end() && name->is_string())
            assets[name->get<std::string>()] = id->get<std::string>();
    }
    return assets;
}

} // namespace Guide
