#pragma once
// Beside the room client: the local avatar address the sync payloads carry.
#include <string>
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Corvane::Photon {

class PhotonManagerPhotonEvents final : public Engine::ComponentT<PhotonManagerPhotonEvents> {
public:
    std::string_view TypeName() const override { return "PhotonManagerPhotonEvents"; }
    // The signed-in account's avatar address, else the chosen avatar's.
    static std::string LocalReadyPlayerURL();
};

} // namespace Corvane::Photon
