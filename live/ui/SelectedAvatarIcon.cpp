/*
 * Polls the authentication service's avatar index and puts the matching sprite into the image.
 */
#include "live/ui/SelectedAvatarIcon.h"

#include "app/interfaces/IAuthenticationService.h"
#include "platform/framework/Services.h"
#include "platform/ui/Image.h"

namespace Corvane::UI {

void SelectedAvatarIcon::Awake() {
    authenticationService = Framework::Services::Get<IAuthenticationService>();
}

void SelectedAvatarIcon::Update() {
    if (!image || !authenticationService)
        return;
    const int index = authenticationService->AvatarIndex();
    // The sign is tested before the cast, since -1 as std::size_t would become a huge number; with
    // four pictures, 0 to 3 are valid.
    if (index >= 0 && static_cast<std::size_t>(index) < avatarImages.size())
        image->SetSprite(avatarImages[static_cast<std::size_t>(index)]);
    else
        image->SetSprite(nullptr);
}

} // namespace Corvane::UI
