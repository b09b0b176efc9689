#pragma once
// The headset platform of a participant's client, as the room carries it
// ("onAvatarPlatform"). The numbers travel on the wire and must stay.
#include <cstdint>

#include "platform/device/Headset.h"

namespace Corvane {

enum class AppPlatform : std::int32_t { Unknown = 0, Meta = 1, Pico = 2 };

// The platform a headset model belongs to; a model neither vendor makes (the
// desktop's stand-in) is Unknown.
constexpr AppPlatform PlatformOfHeadset(Device::HeadsetType type) {
    switch (type) {
    case Device::HeadsetType::Quest:
    case Device::HeadsetType::Quest2:
    case Device::HeadsetType::QuestPro:
    case Device::HeadsetType::Quest3:
    case Device::HeadsetType::LinkQuest:
    case Device::HeadsetType::LinkQuest2:
        return AppPlatform::Meta;
    case Device::HeadsetType::PicoG24K:
    case Device::HeadsetType::PicoNeo3:
    case Device::HeadsetType::Pico4:
        return AppPlatform::Pico;
    case Device::HeadsetType::Unknown:
        break;
    }
    return AppPlatform::Unknown;
}

} // namespace Corvane
