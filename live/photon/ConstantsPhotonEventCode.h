#pragma once
// The codes of the room events the live session raises and reads. The
// numbers travel between headsets, web clients and the guide: they must stay.
#include <cstdint>
#include <string_view>

namespace Corvane::Photon {

struct ConstantsPhotonEventCode {
    static constexpr std::uint8_t Event_SYNC_MESSAGE = 0;
    static constexpr std::uint8_t EVENT_HOST_MUTE_CLIENT = 11;
    static constexpr std::uint8_t EVENT_WEB_STATS = 15;
    // Raised by the screenshot service: no payload asks, true cancels.
    static constexpr std::uint8_t eventCodeRequestSuperFreeze = 16;
    static constexpr std::uint8_t EVENT_APPROVE_SUPERFREEZE = 17;
    static constexpr std::uint8_t EVENT_ANIM_HEAD_WEB = 20;
    static constexpr std::uint8_t EVENT_ANIM_HEAD_WEB_CARDBOARD = 21;
    static constexpr std::uint8_t EVENT_ANIM_HEAD = 101;
    static constexpr std::uint8_t EVENT_ANIM_ANDROID_HEAD_HANDS = 102;
    static constexpr std::uint8_t EVENT_ANIM_HAND_VISIBILITY = 103;
    static constexpr std::uint8_t EVENT_ANIM_CONTROLLER_VISIBILITY = 104;
    static constexpr std::uint8_t EVENT_ANIM_RIFT_HEAD_HANDS = 105;
    static constexpr std::uint8_t EVENT_ANIM_LASER_TRIGGERED = 106;
    static constexpr std::uint8_t EVENT_ANIM_HEAD_Rot_To_WEB = 107;
    static constexpr std::string_view EVENT_WEB_SYNC_TEST_PHOTONID_KEY = "testPhotonID";
};

} // namespace Corvane::Photon
