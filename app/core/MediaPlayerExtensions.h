#pragma once
// The video player component's times in milliseconds: the component reports
// seconds, the video player service and the room's followers count in
// milliseconds.
#include "platform/vlc/MediaPlayerComponent.h"

namespace Nuvok::VirtualTour {

struct MediaControlExtensions {
    static double GetCurrentTimeMs(const Vlc::IMediaControl& control) {
        return control.GetCurrentTime() * 1000.0;
    }
};

struct MediaInfoExtensions {
    static double GetDurationMs(const Vlc::IMediaInfo& info) { return info.GetDuration() * 1000.0; }
};

} // namespace Nuvok::VirtualTour
