#pragma once
// Shows scene objects while the room client is on a server (setActive true)
// or while it is not (false). Reads the client's plain connection state, not
// whether the device is in the session's room. Main thread only.
#include <string_view>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Corvane::Photon {

class PhotonManagerConnectedSetActive final : public Engine::ComponentT<PhotonManagerConnectedSetActive> {
public:
    std::string_view TypeName() const override { return "PhotonManagerConnectedSetActive"; }

    std::vector<Engine::Ref<Engine::GameObject>> objects;
    bool setActive = true;

protected:
    void Update() override;
};

} // namespace Corvane::Photon
