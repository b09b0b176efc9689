#include "app/ui/widgets/UISoundFX.h"

namespace Nuvok::VirtualTour {

void UISoundFX::Update() {
    auto* source = audio.Get();
    if (!source || soundToPlay <= -1.0f || source->isPlaying())
        return;
    PlaySound(static_cast<int>(soundToPlay));
    soundToPlay = -1.0f;
}

void UISoundFX::PlaySound(int index) {
    auto* source = audio.Get();
    if (!source || index < 0 || static_cast<std::size_t>(index) >= audioClip.size() || !audioClip[index])
        return;
    source->PlayOneShot(audioClip[static_cast<std::size_t>(index)], volumeScale);
}

} // namespace Nuvok::VirtualTour
