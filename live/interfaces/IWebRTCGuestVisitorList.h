#pragma once
// The conference's participant list (WebRTCGuestVisitorList) as the other
// subsystems look participants up in it. Found through
// Sessions::InstanceLocator<IWebRTCGuestVisitorList>, null while the session
// scene is not loaded. Main thread only.
#include <memory>
#include <string_view>

#include "live/interfaces/WebRTCClient.h"

namespace Corvane::WebRTC {

class IWebRTCGuestVisitorList {
public:
    virtual ~IWebRTCGuestVisitorList() = default;
    // The first peer whose UserId is the text; a blank text finds nothing.
    virtual std::shared_ptr<WebRTCClient> TryGet(std::string_view userId) const = 0;
};

} // namespace Corvane::WebRTC
