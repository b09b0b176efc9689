/*
 * Picks one avatar address from the services registered at the moment of the call and keeps
 * nothing between calls; without a registry the result is an empty string.
 */
#include "live/photon/PhotonManagerPhotonEvents.h"

#include "app/interfaces/IAuthenticationService.h"
#include "app/interfaces/IAvatarService.h"
#include "data/models/TourVisitor.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Photon {

std::string PhotonManagerPhotonEvents::LocalReadyPlayerURL() {
    auto* registry = Framework::ServiceRegistry::Instance();
    if (!registry)
        return {};
    auto* auth = registry->TryGetService<IAuthenticationService>();
    if (auth && auth->IsSignedIn()) {
        auto user = auth->SignedInUser();
        // A signed-in user without an address ends here with an empty string; the avatar service
        // is not asked.
        return user && user->ReadyPlayerURL ? *user->ReadyPlayerURL : std::string();
    }
    auto* avatars = registry->TryGetService<Avatars::IAvatarService>();
    return avatars ? avatars->AvatarUrl() : std::string();
}

} // namespace Corvane::Photon
