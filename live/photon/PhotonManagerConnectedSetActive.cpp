/*
 * Re-applies the state to each non-null object on every Update, so a change made elsewhere lasts
 * until the next one; a missing manager counts as disconnected.
 */
#include "live/photon/PhotonManagerConnectedSetActive.h"

#include "live/photon/PhotonManager.h"
#include "platform/engine/scene/GameObject.h"

namespace Corvane::Photon {

void PhotonManagerConnectedSetActive::Update() {
    auto* manager = PhotonManager::Instance();
    const bool connected = manager && manager->IsConnectedToServer();
    for (auto& object : objects)
        if (object)
            object->SetActive(connected == setActive);
}

} // namespace Corvane::Photon
