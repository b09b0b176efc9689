#pragma once
// Tags that log lines start with, so one area's lines can be picked out of the
// device log. Most callers put one blank between the tag and the message; the
// configuration reader puts none (its lines are read by existing tooling).
#include <string>

namespace Nuvok::VirtualTour {

struct LogTags {
    static inline const std::string TAG_GALLERY = "[gallery]";
    static inline const std::string TAG_KALTURA = "[kaltura]";
    static inline const std::string TAG_NUVOK_LIVE = "[NUVOK_LIVE]";
    static inline const std::string TAG_CONFIG = "[config]";
    static inline const std::string TAG_PLAYER_POSITION = "[player_position]";
    static inline const std::string TAG_PHOTON = "[photon]";
    static inline const std::string TAG_SCENES = "[scene]";
    static inline const std::string TAG_SPEEDTEST = "[speed test]";
    static inline const std::string TAG_WEBRTC = "[WEBRTC]";
    static inline const std::string TAG_WebSyncMesage = "[WEBRTCSyncMessage]";
    static inline const std::string TAG_PhotonSyncMesage = "[PhotonSyncMesage]";
    static inline const std::string TAG_NuvokLiveSyncMesage = "[NuvokLiveSyncMesage]";
    static inline const std::string TAG_WebPosSyncMesage = "[EVENT_WEB_SYNC_POS]";
    static inline const std::string TAG_WebPosSyncMesageORIENTATION = "[EVENT_WEB_SYNC_ORIENTATION]";
    static inline const std::string TAG_WebAvatarDirverORIENTATION = "[EVENT_WEB_AVATAR_DRIVER_ORIENTATION]";
    static inline const std::string TAG_AVATAR_SYNC = "[AVATAR_SYNC]";
    static inline const std::string TAG_LOCAL_HANDS = "[LOCAL_HANDS]";
    static inline const std::string TAG_CHECK_BACK = "[TAG_CHECK_BACK]";
    static inline const std::string TAB_VIDEO_PLAYBACK_MANAGER = "[TAB_VIDEO_PLAYBACK_MANAGER]";
    static inline const std::string TAG_VIDEO_PLAYER = "[TAG_VIDEO_PLAYER]";
};

} // namespace Nuvok::VirtualTour
