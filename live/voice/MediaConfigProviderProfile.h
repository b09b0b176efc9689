#pragma once
// What the conference sends and how its media is processed, as prepared with
// the project; the settings file may override each member.
#include <string_view>

#include "platform/framework/Profile.h"

namespace Corvane::WebRTC {

struct MediaConfigProviderProfile {
    static constexpr std::string_view ProfileName = "MediaConfigProviderProfile";

    bool Audio = true;
    bool Video = false;
    bool ParallelProcessing = true;
    bool UseDataChannels = false;
    bool EchoCancellation = true;
    bool NoiseSuppression = true;

    void FromJson(const Framework::ProfileReader& reader) {
        reader.Read("Audio", Audio);
        reader.Read("Video", Video);
        reader.Read("ParallelProcessing", ParallelProcessing);
        reader.Read("UseDataChannels", UseDataChannels);
        reader.Read("EchoCancellation", EchoCancellation);
        reader.Read("NoiseSuppression", NoiseSuppression);
    }
};

} // namespace Corvane::WebRTC
