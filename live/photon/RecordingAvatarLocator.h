#pragma once
// Holds the avatar locator's place until avatars are built: it keeps which
// members would have an avatar and records every request, so the room
// client's announcements can be followed in logs and tests. Main thread only.
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "live/photon/INuvokAvatarLocator.h"

namespace Corvane::Photon {

class RecordingAvatarLocator final : public INuvokAvatarLocator {
public:
    void DestroyAll() override {
        calls.push_back("DestroyAll");
        avatars.clear();
    }
    void GetOrCreate(std::int32_t actor) override {
        calls.push_back(fmt::format("GetOrCreate {0}", actor));
        avatars[actor];
    }
    void DestroyAvatarIfExists(std::int32_t actor) override {
        calls.push_back(fmt::format("DestroyAvatarIfExists {0}", actor));
        avatars.erase(actor);
    }
    std::optional<LocalAvatarInfo> LocalAvatar(std::int32_t localActor) override {
        avatars[localActor];
        return LocalAvatarInfo{localType, {}};
    }
    void OnAvatarUpdated(std::int32_t actor, std::int32_t type, const std::string& url,
                         const std::string& username) override {
        calls.push_back(fmt::format("OnAvatarUpdated {0} {1} {2} {3}", actor, type, url, username));
        auto& avatar = avatars[actor];
        avatar.type = type;
        avatar.username = username;
        // Only an address of a model replaces the model; anything else refreshes the labels.
        if (url != avatar.avatarUrl && url.find(".glb") != std::string::npos) {
            avatar.avatarUrl = url;
            calls.push_back(fmt::format("ReloadAvatar {0}", actor));
        } else {
            calls.push_back(fmt::format("ReloadAvatarUI {0}", actor));
        }
    }
    void SetClientPlatform(std::int32_t actor, std::int32_t platform) override {
        auto it = avatars.find(actor);
        if (it == avatars.end())
            return;
        it->second.clientPlatform = platform;
        calls.push_back(fmt::format("SetClientPlatform {0} {1}", actor, platform));
    }

    struct Avatar {
        std::int32_t type = 0;
        std::string avatarUrl;
        std::string username;
        std::int32_t clientPlatform = 0;
    };
    Core::Guests::GuestType localType = Core::Guests::GuestType::VR;
    std::map<std::int32_t, Avatar> avatars;
    std::vector<std::string> calls;
};

} // namespace Corvane::Photon
